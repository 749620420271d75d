// The settings file @/Tovik.dat as the main window loads and saves it.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/IniFile.h"
#include "platform/LangDispatcher.h"
#include "platform/StrList.h"
#include "platform/Switch.h"
#include "platform/uSets.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

void writeSettings(const QByteArray& content)
{
    QFile f(SettingsFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString readSettings()
{
    QFile f(SettingsFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;

    static TSwitch* sw(const char* name) { return dlgMainMenu->findChild<TSwitch*>(QLatin1String(name)); }
    static QString label(const char* name) { return dlgMainMenu->findChild<QLabel*>(QLatin1String(name))->text(); }
    static bool sugest() { return sw("swtSugest")->StateOn(); }
    static bool numeric() { return sw("swtNumeric")->StateOn(); }
    static bool sounds() { return sw("swtSounds")->StateOn(); }

private slots:
    void init()
    {
        data_ = std::make_unique<TempDataFolder>();
        QDir().mkpath(WorkFolder());
        dialogs_ = std::make_unique<ScriptedDialogs>();
        dm_ = std::make_unique<TdlgDM>(); // no databases: five notices, not under test
        DialogService::clearShown();
    }
    void cleanup()
    {
        dm_.reset();
        dialogs_.reset();
        data_.reset();
    }

    void freshStartWritesTheDefaults()
    {
        TdlgMainMenu window;
        const QString help = QFile::exists(DefaultHelpFile()) ? DefaultHelpFile() : QString();
        QCOMPARE(readSettings(), QStringLiteral("[General]\r\nLeft=5\r\nTop=5\r\nCB=1\r\nIndex=1\r\nHelp=%1\r\n"
                                                "TipDay=1\r\nTaskDialog=0\r\nSugest=0\r\nNumeric=0\r\n"
                                                "Sounds=1\r\nActiveLang=1\r\n")
                                     .arg(help));
        QCOMPARE(window.BoxCode(), 1);
        QCOMPARE(window.BoxEntry(), 1);
        QVERIFY(window.TipOfDayAtStart());
        QVERIFY(!window.SaveQuestionOff());
        QVERIFY(!sugest());
        QVERIFY(!numeric());
        QVERIFY(sounds());
        QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), 1);
        QVERIFY(dialogs_->shown().isEmpty());
    }

    // Every key missing: flags on, the rest keeps the new window's values.
    void keysMissingFromAnExistingFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("section line only") << QByteArray("[General]\r\n");
        QTest::newRow("empty file") << QByteArray();
        static const char notIni[] = "\x8f\x02\xff=\x10\x00\x7f[xx"; // a NUL inside
        QTest::newRow("not INI text") << QByteArray(notIni, sizeof notIni - 1);
        QTest::newRow("other section") << QByteArray("[Other]\nSounds=0\nTaskDialog=0\n");
    }
    void keysMissingFromAnExistingFile()
    {
        QFETCH(QByteArray, content);
        writeSettings(content);
        TdlgMainMenu window;
        QVERIFY(window.SaveQuestionOff());
        QVERIFY(window.TipOfDayAtStart());
        QVERIFY(sugest());
        QVERIFY(numeric());
        QVERIFY(sounds());
        QCOMPARE(window.BoxCode(), 0);
        QCOMPARE(window.BoxEntry(), 0);
        QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), 1);
        QCOMPARE(window.HelpFile(), DefaultHelpFile());
        QVERIFY(dialogs_->shown().isEmpty());
    }

    void flagValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("-1") << QByteArray("-1") << false;
        QTest::newRow("word") << QByteArray("yes") << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("decimal point") << QByteArray("1.0") << true;
        QTest::newRow("blanks around") << QByteArray("  1  ") << true;
        QTest::newRow("hex one") << QByteArray("$1") << true;
        QTest::newRow("hex two") << QByteArray("0x2") << false;
        QTest::newRow("too large") << QByteArray("99999999999") << true;
    }
    void flagValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        writeSettings("[General]\nSugest=0\nNumeric=1\nSounds=" + value + "\n");
        TdlgMainMenu window;
        QCOMPARE(sounds(), on);
        QVERIFY(!sugest());
        QVERIFY(numeric());
    }

    void helpFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("help");
        QTest::newRow("empty") << QByteArray("Help=") << DefaultHelpFile();
        QTest::newRow("blanks") << QByteArray("Help=   ") << DefaultHelpFile();
        QTest::newRow("missing") << QByteArray("") << DefaultHelpFile();
        QTest::newRow("kept even if absent") << QByteArray("Help=/nowhere/Ajuda é.chm")
                                             << QStringLiteral("/nowhere/Ajuda é.chm");
        QTest::newRow("bare name") << QByteArray("Help=TovikSudoku-English.chm")
                                   << QStringLiteral("TovikSudoku-English.chm");
    }
    void helpFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, help);
        writeSettings("[General]\n" + line + "\n");
        TdlgMainMenu window;
        QCOMPARE(window.HelpFile(), help);
    }

    void storedValuesAreRead()
    {
        writeSettings("[general]\r\nleft=40\r\nTop=-3\r\nCB=25\r\nIndex=4999\r\nTipDay=0\r\n"
                      "TaskDialog=1\r\nActiveLang=7\r\n");
        TdlgMainMenu window;
        QCOMPARE(window.x(), 40);
        QCOMPARE(window.y(), -3);
        QCOMPARE(window.BoxCode(), 25);
        QCOMPARE(window.BoxEntry(), 4999);
        QVERIFY(!window.TipOfDayAtStart());
        QVERIFY(window.SaveQuestionOff());
        QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), 7);
    }

    void languageOutsideTheRangeChangesNothing()
    {
        dm_->siLangDispatcher->SetActiveLanguage(5);
        writeSettings("[General]\nActiveLang=13\n");
        TdlgMainMenu window;
        QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), 5);
    }

    // The labels are written after the language is set, in that language.
    void switchLabelsFollowTheStatesInTheNewLanguage()
    {
        TdlgMainMenu window;
        connect(dm_->siLangDispatcher, &TsiLangDispatcher::languageChanged, &window, [&window](int lang) {
            QStringList items(66);
            items[39] = lang == 3 ? QStringLiteral("Connected") : QStringLiteral("Ligado");
            items[40] = lang == 3 ? QStringLiteral("Disconnected") : QStringLiteral("Desligado");
            window.StrList->SetItems(items);
        });
        writeSettings("[General]\nSugest=0\nNumeric=0\nSounds=1\nActiveLang=3\n");
        window.ApplyStoredSettings();
        QCOMPARE(label("lblSugest"), window.StrList->Fetch(msgSwitchOff));
        QCOMPARE(label("lblNumeric"), QStringLiteral("Disconnected"));
        QCOMPARE(label("lblSounds"), QStringLiteral("Connected"));
    }

    void savedStateReadsBackTheSame()
    {
        TdlgMainMenu window;
        window.move(12, 34);
        TSettings kept = window.CollectSettings();
        kept.CB = 17;
        kept.Index = 0;
        kept.Help = QStringLiteral("TovikSudoku-Türk.chm");
        kept.TipDay = false;
        kept.TaskDialog = true;
        window.ApplySettings(kept);
        sw("swtSugest")->SetStateOn(true);
        sw("swtSounds")->SetStateOn(false);
        dm_->siLangDispatcher->SetActiveLanguage(12);
        SaveSettings(window.CollectSettings());
        const TIniFile ini(SettingsFilePath());
        QCOMPARE(ini.ReadInteger("General", "ActiveLang", 0), 12);
        QCOMPARE(ini.ReadString("General", "Help", {}), QStringLiteral("TovikSudoku-Türk.chm"));

        TSettings changed = window.CollectSettings();
        changed.CB = 1;
        changed.Help.clear();
        window.ApplySettings(changed);
        sw("swtSugest")->SetStateOn(false);
        sw("swtSounds")->SetStateOn(true);
        dm_->siLangDispatcher->SetActiveLanguage(1);
        window.move(0, 0);
        window.ApplyStoredSettings();
        QCOMPARE(window.pos(), QPoint(12, 34));
        QCOMPARE(window.BoxCode(), 17);
        QCOMPARE(window.BoxEntry(), 0);
        QCOMPARE(window.HelpFile(), QStringLiteral("TovikSudoku-Türk.chm"));
        QVERIFY(!window.TipOfDayAtStart());
        QVERIFY(window.SaveQuestionOff());
        QVERIFY(sugest());
        QVERIFY(!numeric());
        QVERIFY(!sounds());
        QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), 12);
        QCOMPARE(readSettings().count(QStringLiteral("Sounds=")), 1);
    }

    void unwritableFileIsReportedAndTheWindowLives()
    {
        QDir(WorkFolder()).removeRecursively();
        auto* window = new TdlgMainMenu;
        QCOMPARE(dialogs_->shown().size(), 1);
        QCOMPARE(dialogs_->shown().constFirst().kind, DialogKind::ErrorReport);
        QVERIFY(dialogs_->shown().constFirst().text.contains(QStringLiteral("Tovik.dat")));
        delete window; // its own save fails the same way, reported again
        QCOMPARE(dialogs_->shown().size(), 2);
        QCOMPARE(dialogs_->shown().at(1).kind, DialogKind::ErrorReport);
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
