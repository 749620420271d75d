// Checks translation tables: tovik-langcheck [--help FOLDER ...] [TABLE.tsv ...]
// With no tables it checks the tables built into the program. The main
// window's table and those of the statistics, best-scores, About and preview
// windows are also checked against the names their code uses. Each help folder
// (resources/help/<language>) is checked against the tables: its words and
// the captions it cites.
#include "LangWording.h"
#include "forms/AboutMessages.h"
#include "forms/MainMenuMessages.h"
#include "forms/PontosMessages.h"
#include "forms/StatisticsMessages.h"
#include "forms/ViewRelTexts.h"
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

// The message tables of the secondary windows hold exactly the entries their
// enums name.
QStringList CheckWindowMessages(const tovik::LangTable& table, const QString& fileName)
{
    using namespace tovik;
    struct WindowTable {
        const char* file;
        const char* row; // the multi-line row the window reads by name
        int names;
    };
    static constexpr WindowTable kTables[] = {
        {"TdlgStatistics.tsv", "StrList.Items", stsCount},
        {"TdlgPontos.tsv", "StrList.Items", pntCount},
        {"TdlgAbout.tsv", "StrList.Items", abtCount},
        {"TViewRel.tsv", "JvStrHolder.Strings", txtCount},
    };
    for (const WindowTable& t : kTables) {
        if (fileName != QLatin1String(t.file))
            continue;
        const QString rowName = QLatin1String(t.row);
        const LangEntry* row = table.Find(LangKind::MultiLine, rowName);
        if (!row)
            return {QStringLiteral("no %1 row").arg(rowName)};
        const auto messages = CommaTextToList(row->Value(3)).size();
        if (messages != t.names)
            return {QStringLiteral("line %1: %2 has %3 messages, the window names %4")
                        .arg(row->line)
                        .arg(rowName)
                        .arg(messages)
                        .arg(t.names)};
    }
    return {};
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
        problems += CheckWindowMessages(table, QFileInfo(path).fileName());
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
