// Checks translation tables: tovik-langcheck [--help FOLDER ...] [TABLE.tsv ...]
// With no tables it checks the tables built into the program. The main
// window's table is also checked against the names its code uses. Each help
// folder (resources/help/<language>) is checked against the tables: its
// words and the captions it cites.
#include "LangWording.h"
#include "forms/MainMenuMessages.h"
#include "platform/LangTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The message table holds exactly the entries TMsg names, and the entries
// the window fills in hold their numbers.
QStringList CheckMainMenuMessages(const tovik::LangTable& table)
{
    using namespace tovik;
    const LangEntry* row = table.Find(LangKind::MultiLine, QStringLiteral("StrList.Items"));
    if (!row)
        return {QStringLiteral("no StrList.Items row")};
    QStringList problems;
    const QStringList english = CommaTextToList(row->Value(3));
    if (english.size() != msgCount)
        problems << QStringLiteral("line %1: StrList.Items has %2 messages, the window names %3")
                        .arg(row->line)
                        .arg(english.size())
                        .arg(int(msgCount));
    for (const TMsgFormat& f : kMsgFormats) {
        const int numbers = static_cast<int>(english.value(f.msg).count(QStringLiteral("%d")));
        if (numbers != f.numbers)
            problems << QStringLiteral("line %1: message %2 holds %3 numbers, the window fills in %4")
                            .arg(row->line)
                            .arg(int(f.msg))
                            .arg(numbers)
                            .arg(f.numbers);
    }
    return problems;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList paths;
    QStringList helpFolders;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--help") && i + 1 < args.size())
            helpFolders << args.at(++i);
        else
            paths << args.at(i);
    }
    if (paths.isEmpty()) {
        const QDir dir(QStringLiteral(":/translations"));
        for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
            paths << dir.filePath(name);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    int faults = 0;
    QList<tovik::LangTable> tables;
    for (const QString& path : paths) {
        QStringList problems;
        const tovik::LangTable table = tovik::LangTable::Load(path, &problems);
        tables << table;
        problems += tovik::CheckTable(table);
        problems += tovik::wording::AvoidedTermsInTable(table);
        problems += tovik::wording::BrokenNumbersInTable(table);
        if (QFileInfo(path).fileName() == QLatin1String("TdlgMainMenu.tsv"))
            problems += CheckMainMenuMessages(table);
        for (const QString& p : problems)
            err << path << ": " << p << Qt::endl;
        faults += static_cast<int>(problems.size());
        if (problems.isEmpty())
            out << path << ": " << table.Entries().size() << " rows, well-formed" << Qt::endl;
    }
    for (const QString& folder : helpFolders) {
        const int language = tovik::wording::HelpFolderLanguage(folder);
        QStringList problems;
        if (language == 0) {
            problems << QStringLiteral("the folder's name is no language of the game");
        } else {
            problems += tovik::wording::AvoidedTermsInHelp(folder, language);
            problems += tovik::wording::BrokenNumbersInHelp(folder, language);
            problems += tovik::wording::UncitedCaptionsInHelp(folder, language, tables);
        }
        for (const QString& p : problems)
            err << folder << ": " << p << Qt::endl;
        faults += static_cast<int>(problems.size());
        if (problems.isEmpty())
            out << folder << ": words and cited captions as in the game" << Qt::endl;
    }
    return faults == 0 ? 0 : 1;
}
