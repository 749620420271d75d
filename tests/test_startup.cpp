// The whole start-up and shut-down, run in the real executable as a child
// process (see platform/TestHooks.h for the hooks it reads).
#include "files/CryptFile.h"
#include "files/Passphrases.h"
#include "game/DbSchema.h"
#include "platform/NamedMutex.h"
#include "program/LevelArchive.h"
#include "support/GameProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using namespace tovik;
using namespace tovik::test;

using Entries = QList<QPair<QString, QByteArray>>;
Q_DECLARE_METATYPE(Entries)

namespace {

QJsonObject taskDialog(const char* title, const char* text, const char* expandCaption, const char* expanded)
{
    return QJsonObject{
        {QStringLiteral("kind"), QStringLiteral("TaskDialog")},
        {QStringLiteral("caption"), QStringLiteral("TovikSudoku")},
        {QStringLiteral("title"), QString::fromUtf8(title)},
        {QStringLiteral("text"), QString::fromUtf8(text)},
        {QStringLiteral("icon"), QStringLiteral("Warning")},
        {QStringLiteral("buttons"), QJsonArray{QStringLiteral("Close")}},
        {QStringLiteral("defaultButton"), QStringLiteral("Close")},
        {QStringLiteral("expandCaption"), QString::fromUtf8(expandCaption)},
        {QStringLiteral("expandedText"), QString::fromUtf8(expanded)},
    };
}

QJsonObject messageBox(const char* caption, const char* text, const char* icon)
{
    return QJsonObject{
        {QStringLiteral("kind"), QStringLiteral("MessageBox")},
        {QStringLiteral("caption"), QString::fromUtf8(caption)},
        {QStringLiteral("text"), QString::fromUtf8(text)},
        {QStringLiteral("icon"), QString::fromUtf8(icon)},
        {QStringLiteral("buttons"), QJsonArray{QStringLiteral("Ok")}},
        {QStringLiteral("defaultButton"), QStringLiteral("Ok")},
    };
}

const QJsonObject kGuardMessage = messageBox("TovikSudoku", "TovikSudoku is running already!", "None");
const QJsonObject kSecondInstance =
    taskDialog("Attention", "The program is already in use.", "Additional Information",
               "Only one instance of the program is allowed at a time.\r"
               "When the program is running, you have to close it and run it again.");

// The fields expected, out of what was logged.
QJsonObject pick(const QJsonObject& logged, const QJsonObject& like)
{
    QJsonObject out;
    for (auto it = like.begin(); it != like.end(); ++it)
        out.insert(it.key(), logged.value(it.key()));
    return out;
}

bool isStartupWarning(const QJsonObject& d)
{
    return d.value(QStringLiteral("text")).toString().contains(QStringLiteral("was not founded on computer"))
        || d.value(QStringLiteral("text")).toString() == QStringLiteral("The program is already in use.")
        || d.value(QStringLiteral("text")).toString() == QStringLiteral("TovikSudoku is running already!");
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void missingFiles_data();
    void missingFiles();
    void allFilesPresent();
    void splashStaysItsWholeTime();
    void secondInstanceRefused_data();
    void secondInstanceRefused();
    void guardHeldElsewhere();
    void restartStartsOneInstance();
    void lockThatIsNoFileEndsStart_data();
    void lockThatIsNoFileEndsStart();
    void brokenFileEndsStart_data();
    void brokenFileEndsStart();
    void writeBackSurvivesKill();
    void endOfSessionShutsDownNormally_data();
    void endOfSessionShutsDownNormally();
    void hangUpIgnoredUnderNohup();
};

void TestStartup::missingFiles_data()
{
    QTest::addColumn<bool>("styles");
    QTest::addColumn<QList<QJsonObject>>("expected");
    const char* more = "Contact the author to replace the missing file.";
    auto level = [more](const char* text, const char* lvl) {
        return taskDialog("Warning", text, "Additional Information",
                          (QByteArray("You will not be able to play the puzzles of level ") + lvl + ".\r" + more).constData());
    };
    // The data module then names each missing database once more, styles or not.
    const QList<QJsonObject> dataModule{
        messageBox("Information", "File 'Sets.dll' was not founded on computer.", "Warning"),
        messageBox("Information", "File 'easy.dll' was not founded on computer.", "Warning"),
        messageBox("Information", "File 'evil.dll' was not founded on computer.", "Warning"),
        messageBox("Information", "File 'hard.dll' was not founded on computer.", "Warning"),
        messageBox("Information", "File 'medium.dll' was not founded on computer.", "Warning"),
    };
    QTest::newRow("visual styles")
        << true
        << QList<QJsonObject>{
               taskDialog("Attention",
                          "File 'Tovik.ini' was not founded on computer.\rPlease, do not change nor delete the file!",
                          "More Information",
                          "The default settings will be used.\rThe file will be created when you close the program."),
               taskDialog("Warning", "File 'Sets.dll' was not founded on computer.", "Additional Information",
                          "Options for printing and scores will be limited.\rContact the author to replace the missing file."),
               level("File 'Easy.dll' was not founded on computer.", "Easy"),
               level("File 'evil.dll' was not founded on computer.", "Evil"),
               level("File 'hard.dll' was not founded on computer.", "Hard"),
               level("File 'medium.dll' was not founded on computer.", "Medium"),
           } + dataModule;
    QTest::newRow("no visual styles")
        << false
        << QList<QJsonObject>{
               messageBox("Information", "File 'easy.dll' was not founded on computer.", "Warning"),
               messageBox("Information", "File 'evil.dll' was not founded on computer.", "Warning"),
               messageBox("Information", "File 'hard.dll' was not founded on computer.", "Warning"),
               messageBox("Information", "File 'medium.dll' was not founded on computer.", "Warning"),
           } + dataModule;
}

// The start-up warnings come first, in table order, then the data module's;
// later windows may add their own messages after them.
void TestStartup::missingFiles()
{
    QFETCH(bool, styles);
    QFETCH(QList<QJsonObject>, expected);
    GameSandbox box;
    QProcessEnvironment extra;
    if (!styles)
        extra.insert(QStringLiteral("TOVIK_NO_STYLES"), QStringLiteral("1"));
    QCOMPARE(box.run(0, extra), 0);

    const QList<QJsonObject> shown = box.dialogs();
    QVERIFY(shown.size() >= expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(pick(shown[i], expected[i]), expected[i]);
    for (int i = expected.size(); i < shown.size(); ++i)
        QVERIFY(!isStartupWarning(shown[i]));
    QVERIFY(!QFileInfo::exists(box.workDir()));
    QCOMPARE(box.pidsOf(QStringLiteral("loop")).size(), 1);
}

void TestStartup::allFilesPresent()
{
    GameSandbox box;
    const QByteArray sets = setsDatabase();
    installAllFiles(box, sets);
    const QStringList levelsBefore = snapshot(box.dataDir()).filter(QRegularExpression(QStringLiteral("^(easy|evil|hard|medium)\\.dll ")));
    QCOMPARE(levelsBefore.size(), 4);

    // Long enough to look into the working folder while it runs.
    auto game = box.start(3000);
    QVERIFY(box.waitForEvent(QStringLiteral("loop"), game->processId(), 30000));
    QStringList work = fileNames(box.workDir());
    for (const char* f : {"Tovik.dat", "AllSets.mdb", "Easy.mdb", "Evil.mdb", "Hard.mdb", "Medium.mdb"})
        QVERIFY2(work.contains(QString::fromLatin1(f)), f);
    QVERIFY(ReadAll(box.workDir() + QStringLiteral("/Tovik.dat")).startsWith("[General]"));
    QVERIFY(ReadAll(box.workDir() + QStringLiteral("/Easy.mdb")).startsWith("SQLite format 3"));
    const QStringList data = fileNames(box.dataDir());
    for (const char* f : {"Easy.mdb", "Evil.mdb", "Hard.mdb", "Medium.mdb"})
        QVERIFY2(!data.contains(QString::fromLatin1(f)), f);

    QVERIFY(game->waitForFinished(30000));
    QCOMPARE(game->exitCode(), 0);

    for (const QJsonObject& d : box.dialogs())
        QVERIFY2(!isStartupWarning(d), qPrintable(d.value(QStringLiteral("text")).toString()));
    QVERIFY(!QFileInfo::exists(box.workDir()));
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").startsWith("[General]"));
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll").startsWith("SQLite format 3"));
    QCOMPARE(snapshot(box.dataDir()).filter(QRegularExpression(QStringLiteral("^(easy|evil|hard|medium)\\.dll "))),
             levelsBefore);
    QCOMPARE(fileNames(box.dataDir()),
             (QStringList{QStringLiteral("Sets.dll"), QStringLiteral("Tovik.ini"), QStringLiteral("easy.dll"),
                          QStringLiteral("evil.dll"), QStringLiteral("hard.dll"), QStringLiteral("medium.dll")}));
}

// At half speed the splash stays 3 s, a wait long enough for a coarse timer
// to end it up to 150 ms early or late, by the clock's phase: two runs.
void TestStartup::splashStaysItsWholeTime()
{
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("TOVIK_TIME_SCALE"), QStringLiteral("0.5"));
    for (int run = 0; run < 2; ++run) {
        auto game = box.start(0, extra);
        QVERIFY(box.waitForEvent(QStringLiteral("splash"), game->processId(), 30000));
        QElapsedTimer shown;
        shown.start();
        QVERIFY(box.waitForEvent(QStringLiteral("splash gone"), game->processId(), 30000));
        const qint64 ms = shown.elapsed();
        QVERIFY(game->waitForFinished(30000));
        // The log is polled every few milliseconds: the splash may be seen late.
        QVERIFY2(ms >= 2985, qPrintable(QString::number(ms)));
    }
}

void TestStartup::secondInstanceRefused_data()
{
    QTest::addColumn<bool>("styles");
    QTest::addColumn<bool>("otherSession");
    QTest::newRow("visual styles") << true << false;
    QTest::newRow("no visual styles") << false << false;
    QTest::newRow("another session, visual styles") << true << true;
    QTest::newRow("another session, no visual styles") << false << true;
}

// A real second process on the data folder of a running game: the notice of
// the guard, the refusal (with styles), and the first one's files stay
// exactly as they were; the first, which played meanwhile, writes its
// records back at its end. From another session (a desktop login and an ssh
// or su one) each has its own runtime folder, so the instance mutexes never
// meet: the second start is refused all the same.
void TestStartup::secondInstanceRefused()
{
    QFETCH(bool, styles);
    QFETCH(bool, otherSession);
    GameSandbox box;
    InstallShippedFiles(box);
    QProcessEnvironment session;
    if (otherSession)
        session.insert(QStringLiteral("TOVIK_MUTEX_DIR"), QString()); // the mutexes follow the runtime folder
    QProcessEnvironment firstEnv = session;
    firstEnv.insert(QStringLiteral("TOVIK_TEST_AUTOPLAY"), QStringLiteral("3"));
    firstEnv.insert(QStringLiteral("TOVIK_DIALOG_TEXT"), QStringLiteral("Ana"));
    auto first = box.start(-1, firstEnv);
    QVERIFY(box.waitForEvent(QStringLiteral("played"), first->processId(), 30000));
    const QStringList before = snapshot(box.dataDir());
    QVERIFY(before.contains(QStringLiteral("@")));

    QProcessEnvironment secondEnv = session;
    const QString otherRuntime = box.runtimeDir() + QStringLiteral("-other");
    if (otherSession) {
        QVERIFY(QDir().mkpath(otherRuntime));
        secondEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    }
    if (!styles)
        secondEnv.insert(QStringLiteral("TOVIK_NO_STYLES"), QStringLiteral("1"));
    auto second = box.start(0, secondEnv);
    const qint64 secondPid = second->processId();
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 0);
    if (otherSession)
        QVERIFY(QFileInfo::exists(otherRuntime + QStringLiteral("/tovik-mutex"))); // its own mutexes
    const QList<QJsonObject> shown = box.dialogs(secondPid);
    QCOMPARE(shown.size(), styles ? 2 : 1);
    QCOMPARE(pick(shown[0], kGuardMessage), kGuardMessage);
    if (styles)
        QCOMPARE(pick(shown[1], kSecondInstance), kSecondInstance);
    QVERIFY(!box.pidsOf(QStringLiteral("loop")).contains(secondPid));
    QCOMPARE(snapshot(box.dataDir()), before);

    ::kill(static_cast<pid_t>(first->processId()), SIGTERM); // the end of its session: a normal shut-down
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(box.workDir()));
    const Records records = ReadRecordsOf(decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll"));
    QVERIFY(records.sound);
    QCOMPARE(records.solved, (QStringList{QStringLiteral("Easy_00001"), QStringLiteral("Easy_00002"),
                                          QStringLiteral("Easy_00003")}));
    QCOMPARE(records.points.value(QStringLiteral("Ana")), 30);
    QCOMPARE(fileNames(box.dataDir()),
             (QStringList{QStringLiteral("Sets.dll"), QStringLiteral("Tovik.ini"), QStringLiteral("easy.dll"),
                          QStringLiteral("evil.dll"), QStringLiteral("hard.dll"), QStringLiteral("medium.dll")}));
}

// Another process holds the guard mutex alone: the notice, then a normal start.
void TestStartup::guardHeldElsewhere()
{
    GameSandbox box;
    qputenv("TOVIK_MUTEX_DIR", box.mutexDir().toUtf8());
    bool existed = true;
    auto guard = NamedMutex::create(QStringLiteral("ANY UNIQUE NAME YOU WANT"), false, &existed);
    QVERIFY(guard && !existed);

    QCOMPARE(box.run(0, QProcessEnvironment{}), 0);
    const QList<QJsonObject> shown = box.dialogs();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(pick(shown[0], kGuardMessage), kGuardMessage);
    for (const QJsonObject& d : shown)
        QVERIFY(d.value(QStringLiteral("text")).toString() != QStringLiteral("The program is already in use."));
    QCOMPARE(box.pidsOf(QStringLiteral("loop")).size(), 1);
    QVERIFY(!QFileInfo::exists(box.workDir()));
}

// The restarted instance starts once, after the first has written its files
// back and closed both mutexes, and sees no running instance.
void TestStartup::restartStartsOneInstance()
{
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("TOVIK_RESTART_ON_EXIT"), QStringLiteral("1"));
    auto first = box.start(0, extra);
    const qint64 firstPid = first->processId();
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);

    // The new instance is detached: follow it through the log.
    QElapsedTimer t;
    t.start();
    while (box.pidsOf(QStringLiteral("exit")).size() < 2 && t.elapsed() < 30000)
        QThread::msleep(10);
    QThread::msleep(500); // room for a wrong third start to show
    const QList<qint64> starts = box.pidsOf(QStringLiteral("start"));
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts[0], firstPid);
    const qint64 secondPid = starts[1];
    QVERIFY(secondPid != firstPid);
    QCOMPARE(box.pidsOf(QStringLiteral("exit")), (QList<qint64>{firstPid, secondPid}));

    // Order in the log: the first's end comes before the second's start.
    const QList<QJsonObject> lines = box.lines();
    int firstExit = -1, secondStart = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const qint64 pid = lines[i].value(QStringLiteral("pid")).toInteger();
        const QString ev = lines[i].value(QStringLiteral("event")).toString();
        if (pid == firstPid && ev == QStringLiteral("exit"))
            firstExit = i;
        if (pid == secondPid && ev == QStringLiteral("start"))
            secondStart = i;
    }
    QVERIFY(firstExit >= 0 && firstExit < secondStart);
    for (const QJsonObject& d : box.dialogs(secondPid))
        QVERIFY(!isStartupWarning(d));
    QCOMPARE(box.pidsOf(QStringLiteral("loop")).size(), 2);
    QVERIFY(!QFileInfo::exists(box.workDir()));
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").startsWith("[General]"));
}

void TestStartup::lockThatIsNoFileEndsStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link") << QStringLiteral("link");
    QTest::newRow("a pipe") << QStringLiteral("pipe");
}

// The data folder's lock file planted as a link (which would have the game
// create or lock a file elsewhere) or as a pipe (which would block the
// start): the start ends with the error, touching nothing.
void TestStartup::lockThatIsNoFileEndsStart()
{
    QFETCH(QString, kind);
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    const QString lock = box.dataFile(QStringLiteral(".TovikSudoku.lock"));
    const QString elsewhere = QFileInfo(box.dataDir()).absolutePath() + QStringLiteral("/elsewhere");
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, lock));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    const QStringList before = snapshot(box.dataDir());

    QCOMPARE(box.run(0), 1);

    const QList<QJsonObject> shown = box.dialogs();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(QStringLiteral("kind")).toString(), QStringLiteral("ErrorReport"));
    QVERIFY2(shown[0].value(QStringLiteral("text")).toString().contains(box.dataDir()),
             qPrintable(shown[0].value(QStringLiteral("text")).toString()));
    QVERIFY(!QFileInfo::exists(elsewhere));
    QCOMPARE(snapshot(box.dataDir()), before);
}

void TestStartup::brokenFileEndsStart_data()
{
    QTest::addColumn<Entries>("entries");   // of the Easy archive; none: not an archive at all
    QTest::addColumn<qint64>("declared");   // the size its headers claim; -1: the truth
    QTest::addColumn<QString>("errorPart"); // what the error box names
    const QPair<QString, QByteArray> db{QStringLiteral("Easy.mdb"), QByteArray("db")};
    const auto with = [&db](const char* name) { return Entries{db, {QString::fromUtf8(name), QByteArray("garbage")}}; };
    // Zeros pack small: a bomb that inflates to just more than a level database may be.
    const Entries bomb{{QStringLiteral("Easy.mdb"), QByteArray(kMaxLevelDatabaseBytes + (1 << 20), '\0')}};
    QTest::newRow("entry climbing out") << with("../../escaped.txt") << qint64(-1) << QStringLiteral("../../escaped.txt");
    QTest::newRow("absolute entry") << with("/tmp/tovik-startup-escaped.txt") << qint64(-1)
                                    << QStringLiteral("/tmp/tovik-startup-escaped.txt");
    QTest::newRow("sets database inside") << with("AllSets.mdb") << qint64(-1) << QStringLiteral("\"AllSets.mdb\"");
    QTest::newRow("settings inside") << with("Tovik.dat") << qint64(-1) << QStringLiteral("\"Tovik.dat\"");
    QTest::newRow("damaged archive") << Entries{} << qint64(-1) << QStringLiteral("Easy.mdb");
    QTest::newRow("bomb") << bomb << qint64(-1)
                          << QStringLiteral("unpacks to more than %1 bytes").arg(kMaxLevelDatabaseBytes);
    QTest::newRow("bomb declaring the limit") << bomb << kMaxLevelDatabaseBytes
                                              << QStringLiteral("unpacks to more than the %1 bytes it declares")
                                                     .arg(kMaxLevelDatabaseBytes);
}

// A level archive that cannot be extracted: one error box naming why, exit
// code 1, and the start leaves nothing behind: no @ (the clear settings and
// sets went with it), no clear archive, the protected files as they were,
// nothing written outside the data folder.
void TestStartup::brokenFileEndsStart()
{
    QFETCH(Entries, entries);
    QFETCH(qint64, declared);
    QFETCH(QString, errorPart);
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    QFile::remove(QStringLiteral("/tmp/tovik-startup-escaped.txt"));
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("Easy.mdb"));
    if (entries.isEmpty())
        WriteAll(zip, QByteArray(3000, 'z'));
    else
        WriteZip(zip, entries);
    if (declared >= 0)
        WriteAll(zip, WithDeclaredSize(ReadAll(zip), static_cast<quint32>(declared)));
    protect(ReadAll(zip), box.dataFile(QStringLiteral("easy.dll")), "easy.dll");
    const QStringList dataBefore = snapshot(box.dataDir());
    const QString sandboxRoot = QFileInfo(box.dataDir()).absolutePath();
    QStringList rootBefore = fileNames(sandboxRoot) << QStringLiteral("dialogs.jsonl");
    rootBefore.sort();

    QCOMPARE(box.run(0), 1);

    const QList<QJsonObject> shown = box.dialogs();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(QStringLiteral("kind")).toString(), QStringLiteral("ErrorReport"));
    const QString text = shown[0].value(QStringLiteral("text")).toString();
    QVERIFY2(text.contains(errorPart) && text.contains(box.dataFile(QStringLiteral("Easy.mdb"))), qPrintable(text));
    QVERIFY(!box.pidsOf(QStringLiteral("loop")).size());
    QVERIFY(!QFileInfo::exists(box.workDir()));
    QCOMPARE(snapshot(box.dataDir()), dataBefore); // no clear archive either
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/tovik-startup-escaped.txt")));
    QCOMPARE(fileNames(sandboxRoot), rootBefore);
}

// Killed while Sets.dll is being written back, the game leaves the previous
// Sets.dll whole: the new one goes to a temporary file first.
void TestStartup::writeBackSurvivesKill()
{
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    // A big sets file keeps the write-back busy long enough to be caught.
    QByteArray big = setsDatabase();
    big.append(QByteArray(48 * 1024 * 1024, '\x5a'));
    protect(big, box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll");
    const QByteArray before = ReadAll(box.dataFile(QStringLiteral("Sets.dll")));

    auto game = box.start(0);
    const QString temp = box.dataFile(QStringLiteral("Sets.dll.tmp"));
    QElapsedTimer t;
    t.start();
    bool caught = false;
    while (t.elapsed() < 60000 && game->state() != QProcess::NotRunning) {
        if (QFile::exists(temp)) {
            ::kill(static_cast<pid_t>(game->processId()), SIGKILL);
            caught = true;
            break;
        }
        QThread::usleep(200);
    }
    game->waitForFinished(10000);
    QVERIFY2(caught, "the write-back was not caught under way");
    QCOMPARE(game->exitStatus(), QProcess::CrashExit);
    const QByteArray after = ReadAll(box.dataFile(QStringLiteral("Sets.dll")));
    QCOMPARE(after.size(), before.size());
    QVERIFY(after == before);

    // The next run starts from the intact file and writes it back whole.
    QCOMPARE(box.run(0), 0);
    QVERIFY(ReadAll(box.dataFile(QStringLiteral("Sets.dll"))) == before);
    QVERIFY(!QFileInfo::exists(box.workDir()));
}

void TestStartup::endOfSessionShutsDownNormally_data()
{
    QTest::addColumn<QString>("when"); // the event after which the signal comes
    QTest::addColumn<int>("signal");
    QTest::newRow("logout while playing") << QStringLiteral("loop") << int(SIGTERM);
    QTest::newRow("terminal closed while playing") << QStringLiteral("loop") << int(SIGHUP);
    QTest::newRow("Ctrl+C during the splash") << QStringLiteral("splash") << int(SIGINT);
}

// Ending the session or the terminal is no crash: the settings and the sets
// database are written back and the working folder goes, as on Close.
void TestStartup::endOfSessionShutsDownNormally()
{
    QFETCH(QString, when);
    QFETCH(int, signal);
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("TOVIK_TIME_SCALE"), QStringLiteral("100")); // a splash that would stay 10 minutes
    if (when == QStringLiteral("loop"))
        extra.insert(QStringLiteral("TOVIK_TIME_SCALE"), QStringLiteral("0"));

    auto game = box.start(-1, extra); // no close of its own
    QVERIFY(box.waitForEvent(when, game->processId(), 30000));
    ::kill(static_cast<pid_t>(game->processId()), signal);
    const bool ended = game->waitForFinished(30000);
    if (!ended)
        game->kill();
    QVERIFY(ended);
    QCOMPARE(game->exitStatus(), QProcess::NormalExit);
    QCOMPARE(game->exitCode(), 0);

    QCOMPARE(box.pidsOf(QStringLiteral("exit")).size(), 1);
    QCOMPARE(box.pidsOf(QStringLiteral("loop")).size(), when == QStringLiteral("loop") ? 1 : 0);
    QVERIFY(!QFileInfo::exists(box.workDir()));
    // Written back by the shut-down: the settings file now holds every key.
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").contains("ActiveLang="));
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll").startsWith("SQLite format 3"));
}

// Started with the hang-up ignored (nohup), the game keeps running when its
// terminal goes away.
void TestStartup::hangUpIgnoredUnderNohup()
{
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &previous); // the child inherits it
    auto game = box.start(-1);
    ::sigaction(SIGHUP, &previous, nullptr);
    QVERIFY(box.waitForEvent(QStringLiteral("loop"), game->processId(), 30000));
    ::kill(static_cast<pid_t>(game->processId()), SIGHUP);
    QVERIFY(!game->waitForFinished(1000));
    ::kill(static_cast<pid_t>(game->processId()), SIGTERM);
    QVERIFY(game->waitForFinished(30000));
    QCOMPARE(game->exitStatus(), QProcess::NormalExit);
    QVERIFY(!QFileInfo::exists(box.workDir()));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
