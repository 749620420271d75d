// The main window's update check against a loopback update server: the
// question at start, the Check Update command with its wizard in the active
// language, and the whole game updated through its own executable and
// restarted once.
#include "files/DataFolder.h"
#include "forms/uUpdateWizard.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/ExeInfo.h"
#include "platform/LangDispatcher.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"
#include "support/UpdateServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <cctype>

using namespace tovik;
using namespace tovik::test;

namespace {

const QString kInf = QStringLiteral("/wuTovikSudoku/TovikSudoku.INF");
const QString kSig = QStringLiteral("/wuTovikSudoku/TovikSudoku.INF.sig");

QString runningVersion() { return TExeInfo().FileVersion(); }

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void questionAtStart_data();
    void questionAtStart();
    void nothingAskedAtStart_data();
    void nothingAskedAtStart();
    void commandWithNothingNewer_data();
    void commandWithNothingNewer();
    void commandAnsweredNo();
    void commandOpensTheWizardInTheActiveLanguage_data();
    void commandOpensTheWizardInTheActiveLanguage();
    void updatedAndRestartedOnce();
    void shippedProgramsHoldNoHookName_data();
    void shippedProgramsHoldNoHookName();
    void shippedGameHeedsNoHook();

private:
    // The settings of the next window: language and the Sounds switch.
    void settings(int language, bool sounds);
    // A newer version on the server: one harmless file, never installed
    // here (every in-process test answers No or leaves the wizard).
    void offerNewer();

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<UpdateServer> server_;
    std::unique_ptr<SignedUpdate> update_;
    QString savedCurrent_;
};

void TestUpdateCheck::initTestCase()
{
    data_ = std::make_unique<TempDataFolder>();
    ScriptedDialogs quiet; // no databases here: the data module's notices
    dm_ = std::make_unique<TdlgDM>();
    savedCurrent_ = QDir::currentPath();
}

void TestUpdateCheck::init()
{
    server_ = std::make_unique<UpdateServer>();
    update_ = std::make_unique<SignedUpdate>();
    update_->addFile(QStringLiteral("tovik-update-test.txt"), "never installed");
    update_->info.Version = *TFileVersion::Parse(runningVersion()); // nothing newer unless offerNewer
    update_->publish(*server_);
    qputenv("TOVIK_UPDATE_URL", server_->url().toEncoded());
    qputenv("TOVIK_UPDATE_KEY", update_->publicKey.toBase64());
    settings(3, true);
}

void TestUpdateCheck::cleanup()
{
    qunsetenv("TOVIK_UPDATE_URL");
    qunsetenv("TOVIK_UPDATE_KEY");
    QDir::setCurrent(savedCurrent_);
    server_.reset();
    QVERIFY(!QFile::exists(BinDir() + QStringLiteral("/tovik-update-test.txt")));
}

void TestUpdateCheck::settings(int language, bool sounds)
{
    QDir().mkpath(WorkFolder());
    WriteAll(WorkFolder() + QStringLiteral("/Tovik.dat"),
             QStringLiteral("[General]\nTipDay=0\nTaskDialog=0\nSugest=0\nNumeric=0\nSounds=%1\nActiveLang=%2\n")
                 .arg(sounds ? 1 : 0)
                 .arg(language)
                 .toUtf8());
}

void TestUpdateCheck::offerNewer()
{
    auto v = *TFileVersion::Parse(runningVersion());
    v.parts[3] += 1;
    update_->info.Version = v;
    update_->publish(*server_);
}

void TestUpdateCheck::questionAtStart_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("English, sounds on") << 3 << true << "Confirmation" << "A new version is available.\r\rUpdate now?";
    QTest::newRow("Portuguese, sounds off") << 1 << false << "Confirmação"
                                           << "Está disponível uma nova versão.\r\rActualizar agora?";
}

// Answered No: nothing happens, and the next start asks again.
void TestUpdateCheck::questionAtStart()
{
    QFETCH(int, language);
    QFETCH(bool, sounds);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    offerNewer();
    for (int start = 1; start <= 2; ++start) {
        settings(language, sounds); // the last run removed the working folder
        ScriptedDialogs dialogs;
        dialogs.answer(DialogButton::No);
        auto w = std::make_unique<TdlgMainMenu>();
        QCOMPARE(dialogs.shown().size(), 1);
        const DialogRequest& q = dialogs.shown().first();
        QCOMPARE(q.caption, caption);
        QCOMPARE(q.text, text);
        QCOMPARE(q.buttons, QList<DialogButton>({DialogButton::Yes, DialogButton::No}));
        QCOMPARE(q.defaultButton, DialogButton::Yes);
        QCOMPARE(q.icon, DialogIcon::Question);
        QCOMPARE(q.sound, sounds ? int(sndDingDong) : -1);
        // Only the description file and its signature were asked for.
        QCOMPARE(server_->requests().size(), 2 * start);
        QCOMPARE(server_->requests().mid(2 * start - 2), QStringList({kInf, kSig}));
        w.reset();
    }
}

void TestUpdateCheck::nothingAskedAtStart_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("nothing newer") << "same";
    QTest::newRow("server down") << "down";
    QTest::newRow("no description file") << "404";
}

void TestUpdateCheck::nothingAskedAtStart()
{
    QFETCH(QString, server);
    if (server == QLatin1String("down"))
        qputenv("TOVIK_UPDATE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(ClosedLoopbackPort()) + kInf.toLatin1());
    if (server == QLatin1String("404"))
        server_->remove(kInf);
    ScriptedDialogs dialogs;
    QElapsedTimer clock;
    clock.start();
    auto w = std::make_unique<TdlgMainMenu>();
    QVERIFY(dialogs.shown().isEmpty());
    QVERIFY(clock.elapsed() < 2500); // never the whole time-out for an answer that came
}

void TestUpdateCheck::commandWithNothingNewer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("atLeastMs");
    QTest::newRow("nothing newer") << "same" << 0;
    QTest::newRow("server down") << "down" << 0;
    // The command waits at most 10 s, under the hourglass.
    QTest::newRow("silent server") << "silent" << 9000;
}

void TestUpdateCheck::commandWithNothingNewer()
{
    QFETCH(QString, server);
    QFETCH(int, atLeastMs);
    ScriptedDialogs dialogs;
    auto w = std::make_unique<TdlgMainMenu>();
    if (server == QLatin1String("down"))
        w->WebUpdate->URL.setPort(ClosedLoopbackPort());
    if (server == QLatin1String("silent"))
        server_->set(kInf, UpdateServer::Route{200, {}, UpdateServer::Behaviour::Silent});
    DialogService::clearShown();

    bool hourglass = false;
    QTimer::singleShot(200, [&] {
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    QElapsedTimer clock;
    clock.start();
    w->ActionUpdates->trigger();
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= atLeastMs && waited < 12000, qPrintable(QString::number(waited)));
    QVERIFY(!QApplication::overrideCursor());
    if (atLeastMs > 0)
        QVERIFY(hourglass);

    QCOMPARE(dialogs.shown().size(), 1);
    const DialogRequest& r = dialogs.shown().first();
    QCOMPARE(r.caption, QStringLiteral("Information"));
    QCOMPARE(r.text, QStringLiteral("There is no new version.\r\rThe program is up to date."));
    QCOMPARE(r.buttons, QList<DialogButton>({DialogButton::Ok}));
    QCOMPARE(r.defaultButton, DialogButton::Ok);
    QCOMPARE(r.icon, DialogIcon::Information);
    QCOMPARE(r.sound, int(sndOkay));
}

void TestUpdateCheck::commandAnsweredNo()
{
    ScriptedDialogs dialogs;
    auto w = std::make_unique<TdlgMainMenu>();
    offerNewer();
    dialogs.answer(DialogButton::No);
    w->ActionUpdates->trigger();
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().text, QStringLiteral("A new version is available.\r\rUpdate now?"));
    QCOMPARE(dialogs.shown().first().defaultButton, DialogButton::Yes);
    QVERIFY(w->WebUpdate->LanguageID.isEmpty()); // set only on the way to the wizard
}

void TestUpdateCheck::commandOpensTheWizardInTheActiveLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("object");
    QTest::newRow("Romanian") << 9 << "RO" << "Actualizare program" << "WebUpdateWizardRomanian";
    QTest::newRow("Finnish") << 10 << "FI" << "Ohjelman päivitys" << "WebUpdateWizardFinish";
    QTest::newRow("English") << 3 << "EN" << "Program Update" << "WebUpdateWizardEnglish";
    QTest::newRow("Portuguese") << 1 << "PT" << "Actualização do programa" << "WebUpdateWizardPortugese";
}

void TestUpdateCheck::commandOpensTheWizardInTheActiveLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, object);
    settings(language, true);
    ScriptedDialogs dialogs;
    auto w = std::make_unique<TdlgMainMenu>();
    QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), language);
    // Not set before the command runs: the wizard's declared language.
    QCOMPARE(w->WebUpdateWizard->Language->objectName(), QStringLiteral("WebUpdateWizardPortugese"));
    offerNewer();
    const auto* texts = w->findChild<TWebUpdateWizardLanguage*>(object);
    QVERIFY(texts);

    QString title, welcome, start;
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.kind != DialogKind::Custom) {
            DialogResult yes; // the question: Yes, its default
            yes.button = r.defaultButton;
            return yes;
        }
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<TdlgWebUpdateWizard*>(QApplication::activeModalWidget());
            QVERIFY(wizard);
            title = wizard->windowTitle();
            welcome = wizard->lblWelcome->text();
            start = wizard->button(QWizard::NextButton)->text();
            wizard->reject();
        });
        return r.run(r.parent);
    });
    w->ActionUpdates->trigger();
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().at(1).name, QStringLiteral("TWebUpdateWizard"));
    QCOMPARE(dialogs.shown().at(1).caption, caption);
    QCOMPARE(w->WebUpdate->LanguageID, code);
    QCOMPARE(w->WebUpdateWizard->Language, texts);
    QCOMPARE(title, caption);
    QCOMPARE(welcome, texts->Welcome);
    QCOMPARE(start, texts->StartButton);
    // Cancelled, and the executable's folder is the current directory.
    QCOMPARE(QDir::currentPath(), QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
}

// The real executable from a program folder of its own: the update question
// answered Yes (the default), a signed update holding the new executable,
// the restart, and the new version's file version in its caption.
void TestUpdateCheck::updatedAndRestartedOnce()
{
    GameSandbox box;
    box.useOwnProgramFolder();
    installAllFiles(box, setsDatabase());

    // The maker's side: the real game, made recognisable, signed with the
    // build's test key as the running version; the running copy pretends
    // to be older.
    QTemporaryDir maker;
    const QString in = maker.filePath(QStringLiteral("in"));
    QDir().mkpath(in);
    const QByteArray newGame = ReadAll(BinDir() + QLatin1Char('/') + kGameExecutable) + "\ntovik new build\n";
    WriteAll(in + QLatin1Char('/') + kGameExecutable, newGame);
    WriteAll(in + QStringLiteral("/whatsnew.txt"), "Better.");
    const QString failed = SignWithTestKey(in, maker.filePath(QStringLiteral("serve")), runningVersion(),
                                           {QStringLiteral("--replaces-executable"), QStringLiteral("--whatsnew"),
                                            QStringLiteral("whatsnew.txt")});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    UpdateServer server;
    server.serveFolder(maker.filePath(QStringLiteral("serve")));

    QProcessEnvironment env;
    env.insert(QStringLiteral("TOVIK_UPDATE_URL"), server.url().toString());
    env.insert(QStringLiteral("TOVIK_UPDATE_KEY"), QString::fromLatin1(TestPublicKey().toBase64()));
    env.insert(QStringLiteral("TOVIK_FILE_VERSION"), QStringLiteral("0.9.0.0"));
    auto old = box.start(1000, env);
    const qint64 oldPid = old->processId();
    // The server answers on this thread: wait with events.
    QTRY_VERIFY_WITH_TIMEOUT(box.pidsOf(QStringLiteral("exit")).size() == 2, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(old->state(), QProcess::NotRunning, 10000);
    QTest::qWait(1500);

    // Two runs: the old one and the new one, started once.
    const QList<qint64> starts = box.pidsOf(QStringLiteral("start"));
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts.first(), oldPid);
    const qint64 newPid = starts.last();
    QCOMPARE(box.pidsOf(QStringLiteral("exit")), QList<qint64>({oldPid, newPid}));

    // The old one asked, downloaded, asked before its restart and ended
    // before its window showed, through its normal shut-down.
    const QList<QJsonObject> asked = box.dialogs(oldPid);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].value(QStringLiteral("caption")).toString(), QStringLiteral("Confirmação"));
    QCOMPARE(asked[0].value(QStringLiteral("text")).toString(), QStringLiteral("Está disponível uma nova versão.\r\rActualizar agora?"));
    QCOMPARE(asked[1].value(QStringLiteral("caption")).toString(), QStringLiteral("Actualização do programa"));
    QVERIFY(!box.pidsOf(QStringLiteral("loop")).contains(oldPid));
    // Its shut-down ran to its end before the new version started.
    const QList<QJsonObject> lines = box.lines();
    const auto at = [&](const char* event, qint64 pid) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].value(QStringLiteral("event")).toString() == QLatin1String(event)
                && lines[i].value(QStringLiteral("pid")).toInteger() == pid)
                return i;
        return -1;
    };
    QVERIFY(at("exit", oldPid) >= 0 && at("exit", oldPid) < at("start", newPid));

    // The new one: the new file, its own version, nothing more to offer.
    QCOMPARE(ReadAll(box.programDir() + QLatin1Char('/') + kGameExecutable), newGame);
    QVERIFY(QFileInfo(box.programDir() + QLatin1Char('/') + kGameExecutable).isExecutable());
    QVERIFY(!QFile::exists(box.programDir() + QStringLiteral("/whatsnew.txt")));
    for (const QJsonObject& d : box.dialogs(newPid)) // the sandbox's empty level tables may be reported
        QVERIFY(d.value(QStringLiteral("caption")).toString() != QLatin1String("Confirmação"));
    QString caption;
    for (const QJsonObject& line : lines)
        if (line.value(QStringLiteral("event")).toString() == QLatin1String("loop")
            && line.value(QStringLiteral("pid")).toInteger() == newPid)
            caption = line.value(QStringLiteral("caption")).toString();
    QCOMPARE(caption, QStringLiteral("TovikSudoku (Versão ") + runningVersion() + QStringLiteral(")"));
    QCOMPARE(fileNames(box.programDir()).filter(QStringLiteral(".tovik-")), QStringList());
}

// The programs as shipped hold no hook's name at all (the game only its data
// folder's): no environment variable can reach a hook there.
void TestUpdateCheck::shippedProgramsHoldNoHookName_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QSet<QByteArray>>("names");
    QTest::newRow("game") << "TovikSudoku" << QSet<QByteArray>{"TOVIK_DATA_DIR"};
    QTest::newRow("help viewer") << "tovik-help" << QSet<QByteArray>{};
    QTest::newRow("updater") << "tovik-updater" << QSet<QByteArray>{};
    // Against a scan that finds nothing: the test game has them.
    QTest::newRow("test game") << kGameExecutable
                               << QSet<QByteArray>{"TOVIK_DATA_DIR", "TOVIK_DIALOG_LOG", "TOVIK_UPDATE_URL",
                                                   "TOVIK_UPDATE_KEY", "TOVIK_MUTEX_DIR"};
}

void TestUpdateCheck::shippedProgramsHoldNoHookName()
{
    QFETCH(QString, program);
    QFETCH(QSet<QByteArray>, names);
    const QByteArray bytes = ReadAll(BinDir() + QLatin1Char('/') + program);
    QVERIFY(!bytes.isEmpty());
    QSet<QByteArray> found;
    for (qsizetype at = bytes.indexOf("TOVIK_"); at >= 0; at = bytes.indexOf("TOVIK_", at + 1)) {
        qsizetype end = at + 6;
        while (end < bytes.size() && (std::isupper(uchar(bytes[end])) || bytes[end] == '_'))
            ++end;
        found.insert(bytes.mid(at, end - at));
    }
    if (program == kGameExecutable)
        QVERIFY(found.contains(names));
    else
        QCOMPARE(found, names);
}

// The shipped executable under the hooks that point the test game at a
// server and a key: it asks nobody, logs no dialog and does not quit by
// itself. The test game under the same environment does ask, and how long
// it took bounds the wait (the shipped one also shows its splash for 6 s).
void TestUpdateCheck::shippedGameHeedsNoHook()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TOVIK_UPDATE_URL"), server_->url().toString());
    env.insert(QStringLiteral("TOVIK_UPDATE_KEY"), QString::fromLatin1(update_->publicKey.toBase64()));
    QElapsedTimer took;
    {
        GameSandbox box;
        box.useOwnProgramFolder();
        installAllFiles(box, setsDatabase());
        took.start();
        auto game = box.start(0, env);
        QTRY_VERIFY_WITH_TIMEOUT(server_->requests().contains(kInf), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(game->state(), QProcess::NotRunning, 30000);
    }
    const qint64 asked = took.elapsed();

    offerNewer();
    const qsizetype before = server_->requests().size();
    GameSandbox box;
    box.useShippedGame();
    box.useOwnProgramFolder();
    installAllFiles(box, setsDatabase());
    auto game = box.start(0, env);
    QTest::qWait(int(asked) + 10000); // the server answers on this thread
    QCOMPARE(server_->requests().size(), before);
    QCOMPARE(game->state(), QProcess::Running);
    QVERIFY(!QFile::exists(box.logPath()));
    game->kill();
    game->waitForFinished();
}

QTEST_MAIN(TestUpdateCheck)
#include "test_updatecheck.moc"
