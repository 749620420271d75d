// The main window's message table in its twelve languages.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/StrList.h"
#include "platform/uSets.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace tovik;

namespace {

QStringList Placeholders(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("%[-0-9.]*[a-zA-Z%]"));
    QStringList found;
    for (auto it = re.globalMatch(s); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

qsizetype QuotationMarks(const QString& s)
{
    return s.count(QStringLiteral("''")) + s.count(u'"');
}

QStringList AllEntries(const TStrList& list)
{
    QStringList all;
    for (int i = 0; i < list.Count(); ++i)
        all << list.Fetch(i);
    return all;
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fetchInLanguage_data();
    void fetchInLanguage();
    void everyLanguageHasTheEnglishShape_data();
    void everyLanguageHasTheEnglishShape();
    void designListAtCreation();
    void windowCreatedAfterChangeStartsTranslated();
    void outsideRangeKeepsTheList();
    void indexOutsideTableIsEmpty();

private:
    void SetLanguage(int n) { dlgDM->siLangDispatcher->SetActiveLanguage(n); }

    std::unique_ptr<tovik::test::ScriptedDialogs> dialogs_;
    std::unique_ptr<tovik::test::TempDataFolder> folder_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<TdlgMainMenu> window_;
};

void TestMessages::init()
{
    dialogs_ = std::make_unique<tovik::test::ScriptedDialogs>();
    folder_ = std::make_unique<tovik::test::TempDataFolder>();
    dm_ = std::make_unique<TdlgDM>();
    window_ = std::make_unique<TdlgMainMenu>();
}

void TestMessages::cleanup()
{
    window_.reset();
    dm_.reset();
    folder_.reset();
    dialogs_.reset();
}

void TestMessages::fetchInLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("31 English") << 3 << int(msgDeadEndMove) << "Move is legal but will likely lead to a dead end.";
    QTest::newRow("31 Portuguese, final blank")
        << 1 << int(msgDeadEndMove) << "O movimento é legal, mas provavelmente levará a um beco sem saída. ";
    QTest::newRow("0 Portuguese") << 1 << int(msgVersion) << "Versão";
    QTest::newRow("1 English") << 3 << int(msgError) << "Error";
    QTest::newRow("9 Portuguese") << 1 << int(msgOpenFileFilter) << "Ficheiros csv (*.csv)|*.csv|Ficheiros txt (*.txt)|*.txt";
    QTest::newRow("9 English") << 3 << int(msgOpenFileFilter) << "CSV files|*.csv|TXT files (*.txt)|*.txt";
    QTest::newRow("10 English") << 3 << int(msgSaveFileFilter) << "CSV files|*.csv";
    QTest::newRow("12 English") << 3 << int(msgTheFile) << "The file";
    QTest::newRow("13 Portuguese") << 1 << int(msgNotNineColumns) << "não tem 9 colunas (separadas por '' ; '').";
    QTest::newRow("27 English") << 3 << int(msgUserPlaced) << "User placed %d at column %d, row %d.";
    QTest::newRow("39 English") << 3 << int(msgSwitchOn) << "Connected";
    QTest::newRow("40 English") << 3 << int(msgSwitchOff) << "Disconnected";
    QTest::newRow("41 English") << 3 << int(msgSetsFileMissing) << "The file '' Sets.dll '' is missing from the computer.";
    QTest::newRow("45 Portuguese") << 1 << int(msgMediumFileMissing) << "Falta o ficheiro '' Medium.dll '' no computador.";
    QTest::newRow("50 Portuguese") << 1 << int(msgNotSolved) << "Puzzle: Não solucionado";
    QTest::newRow("50 English") << 3 << int(msgNotSolved) << "Not solved";
    QTest::newRow("58 English") << 3 << int(msgPuzzle) << "Puzzle:";
    QTest::newRow("59 English") << 3 << int(msgFilled) << "Filled";
    QTest::newRow("65 English") << 3 << int(msgContinue) << "Do you wish to continue?";
    QTest::newRow("65 Portuguese") << 1 << int(msgContinue) << "Deseja continuar?";
}

void TestMessages::fetchInLanguage()
{
    QFETCH(int, language);
    QFETCH(int, index);
    QFETCH(QString, text);
    // Through a change of language and back, so both directions replace the list.
    SetLanguage(language == 1 ? 3 : 1);
    SetLanguage(language);
    QCOMPARE(window_->StrList->Fetch(index), text);
}

void TestMessages::everyLanguageHasTheEnglishShape_data()
{
    QTest::addColumn<int>("language");
    const QStringList names = TsiLangDispatcher().LangNames();
    for (int n = 1; n <= 12; ++n)
        QTest::newRow(qPrintable(names.at(n - 1))) << n;
}

void TestMessages::everyLanguageHasTheEnglishShape()
{
    QFETCH(int, language);
    SetLanguage(3);
    const QStringList english = AllEntries(*window_->StrList);
    QCOMPARE(english.size(), 66);
    SetLanguage(1);
    const QStringList portuguese = AllEntries(*window_->StrList);

    SetLanguage(language);
    const QStringList list = AllEntries(*window_->StrList);
    QCOMPARE(list.size(), 66);
    for (int i = 0; i < 66; ++i) {
        const QString& s = list.at(i);
        const QByteArray where = QByteArray::number(i) + ": " + s.toUtf8();
        QVERIFY2(!s.trimmed().isEmpty(), where);
        QVERIFY2(!s.contains(u'\r') && !s.contains(u'\n'), where);
        QVERIFY2(Placeholders(s) == Placeholders(english.at(i)), where);
        // A quoted name is set off by '' pairs or, in some languages, by double quotes.
        QVERIFY2(QuotationMarks(s) == QuotationMarks(english.at(i)), where);
        QVERIFY2(s.count(u'|') == english.at(i).count(u'|'), where);
    }
    // Entries 41..45 name the files in the same order in every language.
    const char* files[] = {"Sets.dll", "Easy.dll", "Evil.dll", "Hard.dll", "Medium.dll"};
    for (int i = 0; i < 5; ++i)
        QVERIFY2(list.at(41 + i).contains(QLatin1String(files[i])), qPrintable(list.at(41 + i)));
    // A real translation, not the Portuguese column again.
    if (language != 1)
        QVERIFY(list != portuguese);
}

void TestMessages::designListAtCreation()
{
    QCOMPARE(dlgDM->siLangDispatcher->ActiveLanguage(), 1);
    QCOMPARE(window_->StrList->Count(), 66);
    QCOMPARE(window_->StrList->Fetch(msgError), QStringLiteral("Erro"));
    QCOMPARE(window_->siLang->LangDispatcher(), dlgDM->siLangDispatcher);
    QVERIFY(window_->siLang->LoadErrors().isEmpty());
}

void TestMessages::windowCreatedAfterChangeStartsTranslated()
{
    SetLanguage(3);
    window_.reset();
    // A settings file without ActiveLang keeps the language of the moment
    // (without any file the first-start defaults would bring language 1).
    QDir().mkpath(tovik::WorkFolder());
    QFile settings(tovik::SettingsFilePath());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\r\n");
    settings.close();
    window_ = std::make_unique<TdlgMainMenu>();
    QCOMPARE(window_->StrList->Fetch(msgLanguageChange), QStringLiteral("Language change"));
    SetLanguage(2);
    QCOMPARE(window_->StrList->Fetch(msgLanguageChange), QStringLiteral("Sprachwechsel"));
}

void TestMessages::outsideRangeKeepsTheList()
{
    SetLanguage(5);
    const QStringList french = AllEntries(*window_->StrList);
    for (int n : {0, 13, -3, 5}) {
        SetLanguage(n);
        QCOMPARE(dlgDM->siLangDispatcher->ActiveLanguage(), 5);
        QCOMPARE(AllEntries(*window_->StrList), french);
    }
}

void TestMessages::indexOutsideTableIsEmpty()
{
    QCOMPARE(window_->StrList->Fetch(-1), QString());
    QCOMPARE(window_->StrList->Fetch(msgCount), QString());
}

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
