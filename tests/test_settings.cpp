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
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// Checks the way from the settings file to the main window and back. Most tests put raw bytes in
// the file and then build a TdlgMainMenu, which loads them while it is constructed; the results
// are read from the window, its switches and labels, and the language dispatcher. A file written
// after the window exists takes effect through ApplyStoredSettings. The mutation test leaves the
// window out and calls LoadSettings and SaveSettings directly. The tests share no state, because
// init gives each a new data folder, dialog recorder and TdlgDM.
void writeSettings(const QByteArray& content)
{
    QFile f(SettingsFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString readSettings()
{
    QFile f(SettingsFilePath());
    // A file that cannot be opened reads as empty text, so a comparison with the expected content
    // fails and shows it.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The values a load leaves, in a form QCOMPARE shows.
QList<qint64> valuesOf(const TSettings& s)
{
    // Flags become 0 or 1. Help is not in the list, so comparisons made through it say nothing
    // about the help path.
    return {s.Left, s.Top, s.CB, s.Index, s.TipDay, s.TaskDialog, s.Sugest, s.Numeric, s.Sounds, s.ActiveLang};
}

// One damaged form of a settings file: bytes changed, removed, inserted or
// repeated (sometimes far past the size bound), a few times over.
QByteArray mutated(QByteArray bytes, QRandomGenerator& rng)
{
    // Mostly pieces that mean something to an INI reader: brackets, line ends, number prefixes, a
    // second section head, a number too large for 32 bits. The NUL is built with a length because
    // a plain "\0" literal would give an empty array.
    static const QList<QByteArray> pieces = {
        "[", "]", "=", "\r", "\n", QByteArray(1, '\0'), "\"", "'", ";", " ", "\t", "[General]", "\xEF\xBB\xBF",
        "\xFF\xFE", "\xC3", "\xE9", "-", "$", "0x", "99999999999", "Sounds", "Help=", "\r\n[General]\r\n"};
    const int changes = 1 + int(rng.bounded(8));
    for (int c = 0; c < changes; ++c) {
        // An earlier change may have emptied the array, for example a truncate at 0; the position
        // is then 0, where inserting still works.
        const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(rng.bounded(quint32(bytes.size())));
        switch (rng.bounded(5)) {
        case 0:
            if (!bytes.isEmpty())
                bytes[at] = char(rng.bounded(256));
            break;
        case 1:
            bytes.remove(at, qsizetype(rng.bounded(16)));
            break;
        case 2:
            bytes.insert(at, pieces.at(qsizetype(rng.bounded(quint32(pieces.size())))));
            break;
        case 3: {
            const QByteArray chunk = bytes.mid(at, 1 + qsizetype(rng.bounded(64)));
            // One time in four the chunk is repeated up to 4000 times, so 64 bytes can grow to
            // 256000; otherwise 8 copies, or 512 bytes, are the most.
            const int times = rng.bounded(4) == 0 ? 1 + int(rng.bounded(4000)) : 1 + int(rng.bounded(8));
            bytes.insert(at, chunk.repeated(times));
            break;
        }
        default:
            // The fifth choice cuts off everything from the position on; position 0 leaves an
            // empty file.
            bytes.truncate(at);
        }
    }
    return bytes;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;

    // Looks through the global dlgMainMenu, so a main window must be alive. The name has to be the
    // widget's object name, since callers use the result at once.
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
        // The recorder has to exist before TdlgDM, whose constructor raises notices. They are
        // cleared afterwards so that the tests count from 0.
        dialogs_ = std::make_unique<ScriptedDialogs>();
        dm_ = std::make_unique<TdlgDM>(); // no databases: five notices, not under test
        DialogService::clearShown();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init, so the recorder and the folder outlast TdlgDM.
        dm_.reset();
        dialogs_.reset();
        data_.reset();
    }

    void freshStartWritesTheDefaults()
    {
        TdlgMainMenu window;
        // The expected Help value depends on the machine: the default path is written when that
        // file exists, an empty value otherwise.
        const QString help = QFile::exists(DefaultHelpFile()) ? DefaultHelpFile() : QString();
        // Building the window was enough to write the file. The whole text is compared, so key
        // order, CRLF line ends and the absence of extra lines count too.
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
        // The explicit length keeps the bytes after the inner NUL, where a plain C string would
        // end after five; the 1 taken off is the literal's own terminator.
        QTest::newRow("not INI text") << QByteArray(notIni, sizeof notIni - 1);
        QTest::newRow("other section") << QByteArray("[Other]\nSounds=0\nTaskDialog=0\n");
    }
    void keysMissingFromAnExistingFile()
    {
        QFETCH(QByteArray, content);
        writeSettings(content);
        TdlgMainMenu window;
        // This is off on a fresh start without a file. An existing file that lacks the key turns
        // it on, as it does the other flags.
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
        // A value that reads as a number is on for 1 and off for the other numbers here, hex forms
        // included. Text that does not read as a whole number, such as "yes", "1.0" or
        // 99999999999, counts as a missing key, which means on.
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
        // Fixed values before the tested line show that an odd Sounds value does not disturb its
        // neighbours.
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
        // The path is taken as it stands, without a check that the file exists, and its accented
        // letter must survive the reading.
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
        // The lower-case section and key show that names match whatever their case, and Top shows
        // that negative positions are kept.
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
        // Starting from 5 rather than the default 1 tells "left alone" apart from "reset to the
        // default".
        dm_->siLangDispatcher->SetActiveLanguage(5);
        writeSettings("[General]\nActiveLang=13\n");
        TdlgMainMenu window;
        QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), 5);
    }

    // The labels are written after the language is set, in that language.
    void switchLabelsFollowTheStatesInTheNewLanguage()
    {
        TdlgMainMenu window;
        // The window is the connection's context, so the lambda, which holds a reference to it, is
        // disconnected when the window goes.
        connect(dm_->siLangDispatcher, &TsiLangDispatcher::languageChanged, &window, [&window](int lang) {
            QStringList items(66);
            items[39] = lang == 3 ? QStringLiteral("Connected") : QStringLiteral("Ligado");
            items[40] = lang == 3 ? QStringLiteral("Disconnected") : QStringLiteral("Desligado");
            window.StrList->SetItems(items);
        });
        // Language 3 makes the handler refill StrList during the load. Labels written before that
        // would still carry the earlier texts, so "Disconnected" proves the order.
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
        // The switches and the language are set on the live objects, and CollectSettings picks
        // them up from there for the save.
        sw("swtSugest")->SetStateOn(true);
        sw("swtSounds")->SetStateOn(false);
        dm_->siLangDispatcher->SetActiveLanguage(12);
        SaveSettings(window.CollectSettings());
        const TIniFile ini(SettingsFilePath());
        QCOMPARE(ini.ReadInteger("General", "ActiveLang", 0), 12);
        QCOMPARE(ini.ReadString("General", "Help", {}), QStringLiteral("TovikSudoku-Türk.chm"));

        // Box code, help file, both switches, language and position are now moved away from what
        // was saved, so that finding them again proves they came from the file: CB goes 17, 1, 17.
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
        // Saving over an existing file replaces the key's line instead of adding a second one.
        QCOMPARE(readSettings().count(QStringLiteral("Sounds=")), 1);
    }

    // Damaged settings files through the reader and the writer, as the main
    // window's start and close use them: no crash and no wait; what a load
    // read is what the file written from it reads back; a file past the
    // bound reads as every key missing and is written afresh. The figures
    // go to the log; TOVIK_SETTINGS_MUTATIONS sets how many (a long run by hand).
    void mutatedFiles()
    {
        const int runs = qEnvironmentVariableIsSet("TOVIK_SETTINGS_MUTATIONS")
            ? qEnvironmentVariableIntValue("TOVIK_SETTINGS_MUTATIONS")
            : 150;
        TSettings defaults;
        ResetSettings(defaults);
        defaults.Help = QStringLiteral("/usr/share/tovik/Ajuda é.chm");
        SaveSettings(defaults);
        const QByteArray base = FileBytes(SettingsFilePath());
        // The fixed seed gives the same mutations on each run, so a failure can be repeated by its
        // number. Damage does not pile up, since each round starts again from base.
        QRandomGenerator rng(20261227);
        int pastBound = 0, slow = 0;
        qint64 slowest = 0;
        for (int run = 0; run < runs; ++run) {
            const QByteArray bytes = mutated(base, rng);
            QFile::remove(SettingsFilePath());
            writeSettings(bytes);
            QElapsedTimer clock;
            clock.start();
            TSettings loaded;
            // Damage does not make a load fail: it must return true whatever the bytes are.
            QVERIFY(LoadSettings(loaded));
            SaveSettings(loaded);
            TSettings again;
            QVERIFY(LoadSettings(again));
            const qint64 took = clock.elapsed();
            slowest = qMax(slowest, took);
            slow += took > 2000;
            const QString where = QStringLiteral("mutation %1, %2 bytes").arg(run).arg(bytes.size());
            if (bytes.size() > kIniFileMaxBytes) {
                ++pastBound;
                // What a load gives with no key present: a new TSettings with the five flags on,
                // as in the missing-key test.
                TSettings missing;
                missing.TipDay = missing.TaskDialog = missing.Sugest = missing.Numeric = missing.Sounds = true;
                QVERIFY2(valuesOf(loaded) == valuesOf(missing), qPrintable(where));
                // The small size shows that the oversized content was dropped rather than kept
                // with the keys added.
                QVERIFY2(FileBytes(SettingsFilePath()).size() < 1024, qPrintable(where));
            }
            // A save may leave a file larger than the bound, which the second load would read as
            // every key missing; such a pair is not compared.
            if (FileBytes(SettingsFilePath()).size() <= kIniFileMaxBytes) {
                QVERIFY2(valuesOf(again) == valuesOf(loaded), qPrintable(where));
            }
        }
        qInfo("settings mutations: %d tried, %d past the size bound, %d slow (over 2 s), slowest %lld ms", runs,
              pastBound, slow, slowest);
        // Checked after the log line, so the figures are there even when this fails.
        QCOMPARE(slow, 0);
    }

    void unwritableFileIsReportedAndTheWindowLives()
    {
        // Without its folder the file cannot be created, so the save made while the window is
        // built fails.
        QDir(WorkFolder()).removeRecursively();
        // Created on the heap so that the destructor, with its own save, runs at a chosen point
        // and its report can be counted.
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
