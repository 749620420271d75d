// The Language menu's switches and the Help command on the real main window:
// the confirmation as shown, what a Yes changes and what anything else leaves
// alone, the settings the shut-down writes, a switch in the middle of a
// search, and the help file the viewer is started on.
#include "HelpLauncher.h"
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/IniFile.h"
#include "platform/LangDispatcher.h"
#include "platform/RestartOnExit.h"
#include "platform/StrList.h"
#include "platform/uSets.h"
#include "support/GameProcess.h"
#include "support/MainWindowWidgets.h"
#include "support/Puzzles.h"
#include "support/TestSupport.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

struct LanguageRow {
    const char* action;
    int number;
    const char* helpFile;
    const char* menuCaption; // idioma1 in that language
};

const LanguageRow kLanguages[] = {
    {"APortuguese", 1, "TovikSudoku-Portuguese.chm", "Idioma"},
    {"AGerman", 2, "TovikSudoku-Deutsch.chm", "Sprache"},
    {"AEnglish", 3, "TovikSudoku-English.chm", "Language"},
    {"ASpanish", 4, "TovikSudoku-Spanish.chm", "Idioma"},
    {"AFrench", 5, "TovikSudoku-French.chm", "Langage"},
    {"AItalian", 6, "TovikSudoku-Italian.chm", "Linguaggio"},
    {"AHungary", 7, "TovikSudoku-Magyar.chm", "Nyelv"},
    {"APolish", 8, "TovikSudoku-Polski.chm", "Język"},
    {"ARomanian", 9, "TovikSudoku-Roman.chm", "Limba"},
    {"AFinish", 10, "TovikSudoku-Suomalainen.chm", "Kieli"},
    {"ASwedish", 11, "TovikSudoku-Svensk.chm", "Språk"},
    {"ATurkish", 12, "TovikSudoku-Türk.chm", "Dil"},
};

const char* const kLongSearch =
    "400900000010000000000700010000000000000001050000000000007010020050000900000000060";

void WriteSettings(const QByteArray& content)
{
    QFile f(SettingsFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A key of the settings as the shut-down left them, protected in Tovik.ini.
QString Stored(const char* key)
{
    QTemporaryDir dir;
    const QString clear = dir.filePath(QStringLiteral("Tovik.dat"));
    WriteAll(clear, decrypt(DataFolder() + QStringLiteral("/Tovik.ini"), "Tovik.ini"));
    return TIniFile(clear).ReadString(QStringLiteral("General"), QLatin1String(key), QStringLiteral("<none>"));
}

// Runs drive on the next modal window once it is up.
void OnNextModal(std::function<void(QWidget*)> drive)
{
    QTimer::singleShot(0, [drive = std::move(drive)] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY(w);
        drive(w);
    });
}

DialogResult Answer(DialogButton b)
{
    DialogResult d;
    d.button = b;
    return d;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<TdlgMainMenu> w_;
    QList<QStringList> viewerStarts_;
    bool viewerStarts_ok_ = true;
    QString currentDir_;

    // A window whose settings file holds these lines; a null text: no file,
    // a first start.
    void Start(const QByteArray& settings)
    {
        w_.reset();
        if (!settings.isNull())
            WriteSettings(settings);
        w_ = std::make_unique<TdlgMainMenu>();
        DialogService::clearShown();
    }
    void StartIn(int language)
    {
        Start("[General]\r\nTipDay=0\r\nSounds=1\r\nActiveLang=" + QByteArray::number(language) + "\r\n");
        QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), language);
    }
    TAction* Action(const char* name) const { return w_->ActionManager->Find(QLatin1String(name)); }
    int Language() const { return dm_->siLangDispatcher->ActiveLanguage(); }
    QString Msg(TMsg m) const { return w_->StrList->Fetch(m); }
    // Ends the run the way the shut-down does: the window saves the settings.
    void ShutDown() { w_.reset(); }

private slots:
    void init()
    {
        data_ = std::make_unique<TempDataFolder>();
        QDir().mkpath(WorkFolder());
        dialogs_ = std::make_unique<ScriptedDialogs>();
        dm_ = std::make_unique<TdlgDM>(); // no databases: its notices are not under test
        RestartOnExit = false;
        viewerStarts_.clear();
        viewerStarts_ok_ = true;
        help::SetViewerStart([this](const QString& program, const QStringList& arguments) {
            viewerStarts_.append(QStringList{program} + arguments);
            return viewerStarts_ok_;
        });
        currentDir_ = QDir::currentPath();
    }
    void cleanup()
    {
        w_.reset();
        dm_.reset();
        dialogs_.reset();
        data_.reset();
        help::SetViewerStart({});
        RestartOnExit = false;
        QDir::setCurrent(currentDir_);
    }

    // Each of the twelve switches: its language and its help file, the open
    // window translated at once, the restart asked for, and the settings the
    // shut-down writes.
    void yesSwitches_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < 12; ++i)
            QTest::newRow(kLanguages[i].action) << i;
    }
    void yesSwitches()
    {
        QFETCH(int, row);
        const LanguageRow& l = kLanguages[row];
        StartIn(l.number == 1 ? 3 : 1);
        dialogs_->answer(DialogButton::Yes);
        Action(l.action)->trigger();
        QCOMPARE(dialogs_->shown().size(), 1);
        QCOMPARE(Language(), l.number);
        QCOMPARE(w_->HelpFile(), QString::fromUtf8(l.helpFile));
        QCOMPARE(w_->idioma1->title(), QString::fromUtf8(l.menuCaption));
        QVERIFY(RestartOnExit);
        ShutDown();
        QCOMPARE(Stored("Help"), QString::fromUtf8(l.helpFile));
        QCOMPARE(Stored("ActiveLang"), QString::number(l.number));
    }

    // The question in the active language, its button titles from
    // mgDlg.ButtonTitles, No the default, the ding-dong only with sounds on.
    void confirmation_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("Portuguese, sounds on")
            << 1 << true << QStringLiteral("Alteração de idioma")
            << QStringLiteral("O programa vai ser reiniciado.\r\rAlgumas alterações nos puzzles podem ser "
                              "perdidas.\r\rDeseja continuar?")
            << QStringList{QStringLiteral("Sim"), QStringLiteral("Não")};
        QTest::newRow("English, sounds off")
            << 3 << false << QStringLiteral("Language change")
            << QStringLiteral("The program will be restarted.\r\rSome puzzle changes may be lost.\r\r"
                              "Do you wish to continue?")
            << QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
        QTest::newRow("Turkish, sounds on") << 12 << true << QString() << QString()
                                            << QStringList{QStringLiteral("Evet"), QStringLiteral("Değil")};
    }
    void confirmation()
    {
        QFETCH(int, language);
        QFETCH(bool, sounds);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        StartIn(language);
        Widgets(w_.get()).swtSounds->SetStateOn(sounds);
        Action(language == 2 ? "AFrench" : "AGerman")->trigger();
        QCOMPARE(dialogs_->shown().size(), 1);
        const DialogRequest& r = dialogs_->shown().constFirst();
        QCOMPARE(r.kind, DialogKind::MessageBox);
        QCOMPARE(r.caption, caption.isEmpty() ? Msg(msgLanguageChange) : caption);
        if (!text.isEmpty())
            QCOMPARE(r.text, text);
        QCOMPARE(r.text, Msg(msgWillRestart) + QStringLiteral("\r\r") + Msg(msgChangesMayBeLost)
                             + QStringLiteral("\r\r") + Msg(msgContinue));
        QCOMPARE(r.buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
        QCOMPARE(r.buttonTitles, titles);
        QCOMPARE(r.defaultButton, DialogButton::No);
        QCOMPARE(r.icon, DialogIcon::Question);
        QCOMPARE(r.sound, sounds ? int(sndDingDong) : -1);
    }

    // No, or the box closed: the language, the help file, the restart flag
    // and the game in play stay as they were, and so does what the shut-down
    // writes.
    void declinedChangesNothing_data()
    {
        QTest::addColumn<DialogButton>("answer");
        QTest::newRow("No") << DialogButton::No;
        QTest::newRow("closed") << DialogButton::None;
        QTest::newRow("Close") << DialogButton::Close;
    }
    void declinedChangesNothing()
    {
        QFETCH(DialogButton, answer);
        Start("[General]\r\nHelp=TovikSudoku-Svensk.chm\r\nActiveLang=11\r\n");
        LoadPuzzle(w_->Game(), kSample.puzzle);
        w_->Game().board(3, 1).Value = 4;
        w_->AddUndoMove(3, 1, 0, true);
        const std::string board = BoardText(w_->Game().board);
        const int undo = w_->Game().nbrUndoMoves;
        const QString title = w_->idioma1->title();
        dialogs_->answer(answer);
        Action("AEnglish")->trigger();
        QCOMPARE(dialogs_->shown().size(), 1);
        QCOMPARE(Language(), 11);
        QCOMPARE(w_->HelpFile(), QStringLiteral("TovikSudoku-Svensk.chm"));
        QVERIFY(!RestartOnExit);
        QCOMPARE(BoardText(w_->Game().board), board);
        QCOMPARE(w_->Game().nbrUndoMoves, undo);
        QCOMPARE(w_->idioma1->title(), title);
        ShutDown();
        QCOMPARE(Stored("ActiveLang"), QStringLiteral("11"));
        QCOMPARE(Stored("Help"), QStringLiteral("TovikSudoku-Svensk.chm"));
    }

    // The real box: No holds the focus and is the default, so Enter answers
    // No; the carriage returns show as line breaks.
    void enterAnswersNo()
    {
        StartIn(1);
        dialogs_.reset(); // the real dialogs from here on
        QString focused, defaultTitle, shownText;
        OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowActive(box));
            if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()))
                focused = b->text();
            if (box->defaultButton())
                defaultTitle = box->defaultButton()->text();
            shownText = box->text();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        });
        Action("AEnglish")->trigger();
        QCOMPARE(focused, QStringLiteral("Não"));
        QCOMPARE(defaultTitle, QStringLiteral("Não"));
        QCOMPARE(shownText, QStringLiteral("O programa vai ser reiniciado.\n\nAlgumas alterações nos puzzles podem "
                                           "ser perdidas.\n\nDeseja continuar?"));
        QCOMPARE(Language(), 1);
        QVERIFY(!RestartOnExit);
        dialogs_ = std::make_unique<ScriptedDialogs>();
    }

    // Confirmed while the computer searches: the windows are translated at
    // once, and the run ends when the search has handed control back to the
    // message loop. The search leaves at its next step, as it does whenever
    // the program ends under it: no completion, no stopped message.
    void switchDuringSearch()
    {
        StartIn(1);
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        LoadPuzzle(w_->Game(), kLongSearch);
        bool searchingAtQuestion = false;
        int questions = 0;
        const QString solveCaption = Msg(msgConfirmation);
        dialogs_->setHandler([&](const DialogRequest& r) {
            ++questions;
            if (r.caption == solveCaption) {
                // Chosen from the menu while the search runs.
                QTimer::singleShot(0, Action("AEnglish"), &QAction::trigger);
                return Answer(DialogButton::Yes);
            }
            if (r.caption == Msg(msgLanguageChange))
                searchingAtQuestion = w_->SolverSearching();
            return Answer(DialogButton::Yes);
        });
        QTimer::singleShot(0, Action("ActionSolve"), &QAction::trigger);
        bool endedByTest = false; // a run the switch did not end
        QTimer::singleShot(30000, qApp, [&endedByTest] {
            endedByTest = true;
            QCoreApplication::quit();
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!endedByTest);
        QVERIFY(searchingAtQuestion);
        QVERIFY(!w_->SolverSearching());
        QCOMPARE(questions, 2);
        QVERIFY(!w_->Game().solved);
        QCOMPARE(Language(), 3);
        QVERIFY(RestartOnExit);
    }

    // A stored language outside 1..12 starts in Portuguese and is written
    // back as 1.
    void storedLanguageOutsideTheRange_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("0") << QByteArray("0");
        QTest::newRow("13") << QByteArray("13");
        QTest::newRow("-4") << QByteArray("-4");
    }
    void storedLanguageOutsideTheRange()
    {
        QFETCH(QByteArray, stored);
        Start("[General]\r\nActiveLang=" + stored + "\r\n");
        QCOMPARE(Language(), 1);
        QCOMPARE(w_->idioma1->title(), QStringLiteral("Idioma"));
        w_->ActionManager->UpdateActions();
        QVERIFY(!w_->APortuguese->isEnabled());
        QVERIFY(w_->AEnglish->isEnabled());
        ShutDown();
        QCOMPARE(Stored("ActiveLang"), QStringLiteral("1"));
    }

    // The Help command: the viewer on an existing file, a bare name looked up
    // in the current folder of the moment, else in the program's folder, the
    // default full path found from anywhere; the missing-file message
    // otherwise. Paths: <bin> the program's folder, <tmp> an empty folder.
    void help_data()
    {
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("currentDir");
        QTest::addColumn<QString>("viewerOn"); // empty: the message instead
        QTest::newRow("bare name in the current folder")
            << "TovikSudoku-English.chm" << "<bin>" << "<bin>/TovikSudoku-English.chm";
        QTest::newRow("bare name, the program's folder")
            << "TovikSudoku-English.chm" << "<tmp>" << "<bin>/TovikSudoku-English.chm";
        QTest::newRow("bare name of no file") << "TovikSudoku-Klingon.chm" << "<tmp>" << "";
        QTest::newRow("full path from anywhere")
            << "<bin>/TovikSudoku-Türk.chm" << "<tmp>" << "<bin>/TovikSudoku-Türk.chm";
        QTest::newRow("missing full path") << "<bin>/TovikSudoku-Klingon.chm" << "<bin>" << "";
        QTest::newRow("a folder") << "<tmp>" << "<bin>" << "";
        QTest::newRow("empty") << "" << "<bin>" << "";
    }
    void help()
    {
        QFETCH(QString, help);
        QFETCH(QString, currentDir);
        QFETCH(QString, viewerOn);
        QTemporaryDir tmp;
        const auto path = [&](QString s) {
            return s.replace(QStringLiteral("<bin>"), BinDir()).replace(QStringLiteral("<tmp>"), tmp.path());
        };
        StartIn(3);
        TSettings s = w_->CollectSettings();
        s.Help = path(help);
        w_->ApplySettings(s);
        QDir::setCurrent(path(currentDir));
        w_->ActionHelp->trigger();
        if (viewerOn.isEmpty()) {
            QVERIFY(viewerStarts_.isEmpty());
            QCOMPARE(dialogs_->texts(),
                     QStringList{QStringLiteral("The help file is missing.\r\r"
                                                "Contact the author to restore the missing file.")});
        } else {
            QVERIFY(dialogs_->shown().isEmpty());
            QCOMPARE(viewerStarts_, (QList<QStringList>{{help::HelpViewerPath(), path(viewerOn)}}));
        }
        QCOMPARE(w_->HelpFile(), path(help));
    }

    // A first start takes the Portuguese file beside the program, found
    // whatever the current folder; a viewer that cannot start shows nothing.
    void helpAtFirstStart()
    {
        QTemporaryDir tmp;
        Start(QByteArray());
        QCOMPARE(w_->HelpFile(), BinDir() + QStringLiteral("/TovikSudoku-Portuguese.chm"));
        QDir::setCurrent(tmp.path());
        viewerStarts_ok_ = false;
        w_->ActionHelp->trigger();
        QCOMPARE(viewerStarts_, (QList<QStringList>{{help::HelpViewerPath(), w_->HelpFile()}}));
        QVERIFY(dialogs_->shown().isEmpty());
    }

    // The missing-file message: title "Information", one OK button, the
    // oooh sound only with sounds on.
    void missingHelpMessage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("Portuguese, sounds on")
            << 1 << true << QStringLiteral("Informação")
            << QStringLiteral("Falta o ficheiro de ajuda.\r\rContacte o autor para repôr o ficheiro em falta.");
        QTest::newRow("English, sounds off")
            << 3 << false << QStringLiteral("Information")
            << QStringLiteral("The help file is missing.\r\rContact the author to restore the missing file.");
    }
    void missingHelpMessage()
    {
        QFETCH(int, language);
        QFETCH(bool, sounds);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        StartIn(language);
        Widgets(w_.get()).swtSounds->SetStateOn(sounds);
        TSettings s = w_->CollectSettings();
        s.Help = QStringLiteral("TovikSudoku-Nowhere.chm");
        w_->ApplySettings(s);
        w_->ActionHelp->trigger();
        QCOMPARE(dialogs_->shown().size(), 1);
        const DialogRequest& r = dialogs_->shown().constFirst();
        QCOMPARE(r.caption, caption);
        QCOMPARE(r.text, text);
        QCOMPARE(r.buttons, QList<DialogButton>{DialogButton::Ok});
        QCOMPARE(r.defaultButton, DialogButton::Ok);
        QCOMPARE(r.icon, DialogIcon::Information);
        QCOMPARE(r.sound, sounds ? int(sndOooh) : -1);
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
