// Starts of the real game on what may lie in its way: a pipe in place of a
// data file, a planted mutex folder, a read-only data folder, an oversized
// settings file. A start that cannot go on ends at once with an error that
// names the file or folder and the system's own reason, and leaves the data
// folder free for the next start.
#include "files/FreshFile.h"
#include "platform/IniFile.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tovik;
using namespace tovik::test;

namespace {

const QStringList kDataFiles = {QStringLiteral("Tovik.ini"), QStringLiteral("Sets.dll"), QStringLiteral("easy.dll"),
                                QStringLiteral("evil.dll"),  QStringLiteral("hard.dll"), QStringLiteral("medium.dll")};

// Waits for the end of a start; a start that hangs is killed and fails.
int finish(QProcess& game, int timeoutMs = 20000)
{
    if (!game.waitForFinished(timeoutMs)) {
        game.kill();
        game.waitForFinished();
        return -1;
    }
    return game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -1;
}

QString textOf(const QJsonObject& dialog)
{
    return dialog.value(QStringLiteral("text")).toString();
}

QString modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QString::number(st.st_mode & 07777, 8);
}

// A settings text of exactly size bytes: two keys that differ from what a
// missing key reads as, then a comment that fills the rest.
QByteArray settingsOfSize(qint64 size)
{
    QByteArray text("[General]\r\nSounds=0\r\nTipDay=0\r\n;");
    text += QByteArray(size - text.size() - 2, 'x');
    return text + "\r\n";
}

} // namespace

class TestStartFailures : public QObject {
    Q_OBJECT
private slots:
    void pipeInPlaceOfADataFile_data();
    void pipeInPlaceOfADataFile();
    void instanceLockFolder_data();
    void instanceLockFolder();
    void readOnlyDataFolder_data();
    void readOnlyDataFolder();
    void oversizedSettingsFile_data();
    void oversizedSettingsFile();
};

void TestStartFailures::pipeInPlaceOfADataFile_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : kDataFiles)
        QTest::newRow(qPrintable(name)) << name;
}

// A pipe with no writer under a data file's name would block open() for
// ever, with the data folder locked: the start ends with the error naming
// it, and the next start, the file back in place, runs.
void TestStartFailures::pipeInPlaceOfADataFile()
{
    QFETCH(QString, name);
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    const QString pipe = box.dataFile(name);
    QVERIFY(QFile::remove(pipe));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    auto game = box.start(0);
    QCOMPARE(finish(*game), 1);
    const QList<QJsonObject> shown = box.dialogs();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(QStringLiteral("kind")).toString(), QStringLiteral("ErrorReport"));
    QCOMPARE(textOf(shown[0]), QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(pipe));
    QVERIFY(box.pidsOf(QStringLiteral("loop")).isEmpty());
    QVERIFY(!QFileInfo::exists(box.workDir()));

    QVERIFY(QFile::remove(pipe));
    installAllFiles(box, setsDatabase());
    auto next = box.start(0);
    const qint64 pid = next->processId();
    QCOMPARE(finish(*next), 0);
    QCOMPARE(box.pidsOf(QStringLiteral("loop")), QList<qint64>{pid});
    for (const QJsonObject& d : box.dialogs(pid))
        QVERIFY2(d.value(QStringLiteral("kind")).toString() != QStringLiteral("ErrorReport")
                     && textOf(d) != QStringLiteral("The program is already in use."),
                 qPrintable(textOf(d)));
}

void TestStartFailures::instanceLockFolder_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("reason"); // empty: the start runs
    QTest::newRow("nothing there") << "none" << "";
    QTest::newRow("a link to another folder") << "link" << "it is a link";
    QTest::newRow("a folder open to everyone") << "open" << "it is open to other users";
    QTest::newRow("a file") << "file" << "it is not a folder";
    QTest::newRow("another user's folder") << "foreign" << "it belongs to another user";
}

// The mutex folder lies where others may have made it first (/tmp without a
// runtime folder): it is used only when it is a private folder of the
// player's, else the start says so and ends, touching nothing elsewhere.
void TestStartFailures::instanceLockFolder()
{
    QFETCH(QString, planted);
    QFETCH(QString, reason);
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    const QString folder = box.runtimeDir() + QStringLiteral("/tovik-mutex");
    const QString victim = QFileInfo(box.dataDir()).absolutePath() + QStringLiteral("/victim");
    QVERIFY(QDir().mkpath(victim));
    WriteAll(victim + QStringLiteral("/keep.txt"), "kept");
    QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0755) == 0);
    if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(victim, folder));
    } else if (planted == QLatin1String("open")) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    } else if (planted == QLatin1String("file")) {
        WriteAll(folder, "x");
    } else if (planted == QLatin1String("foreign")) {
        if (::geteuid() != 0)
            QSKIP("only root can make a folder of another user");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    }
    const QStringList victimBefore = snapshot(victim);
    const QStringList dataBefore = snapshot(box.dataDir());

    QProcessEnvironment env;
    env.insert(QStringLiteral("TOVIK_MUTEX_DIR"), QString()); // the folder the game finds itself
    auto game = box.start(0, env);
    const int code = finish(*game);

    QCOMPARE(snapshot(victim), victimBefore);
    QCOMPARE(modeOf(victim), QStringLiteral("755"));
    if (reason.isEmpty()) {
        QCOMPARE(code, 0);
        QCOMPARE(modeOf(folder), QStringLiteral("700"));
        QCOMPARE(box.pidsOf(QStringLiteral("loop")).size(), 1);
        return;
    }
    QCOMPARE(code, 1);
    const QList<QJsonObject> shown = box.dialogs();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(QStringLiteral("kind")).toString(), QStringLiteral("ErrorReport"));
    QCOMPARE(textOf(shown[0]), QStringLiteral("Cannot create the instance lock in %1: %2.").arg(folder, reason));
    QCOMPARE(snapshot(box.dataDir()), dataBefore);
}

void TestStartFailures::readOnlyDataFolder_data()
{
    QTest::addColumn<bool>("staleLock");
    QTest::addColumn<QString>("error");
    QTest::newRow("lock file left by a crash") << true << "The working folder \"%1/@\" cannot be created (%2).";
    QTest::newRow("no lock file") << false << "Cannot lock the data folder \"%1\". %2";
}

// A data folder on a read-only file system (a private read-only mount of
// the sandbox's): the error gives the reason of the step that failed.
void TestStartFailures::readOnlyDataFolder()
{
    QFETCH(bool, staleLock);
    QFETCH(QString, error);
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    if (staleLock)
        WriteAll(box.dataFile(QStringLiteral(".TovikSudoku.lock")), {});
    // Mounts the folder read-only in a mount namespace of its own (in a user
    // namespace of its own too, unless root), then runs the rest.
    const QString unshare = ::geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm");
    const QString readOnly = QStringLiteral("mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"");
    const QStringList probe{unshare, QStringLiteral("sh"), QStringLiteral("-c"), readOnly,
                            box.dataDir(), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("! touch \"$0/probe\" 2>/dev/null"), box.dataDir()};
    if (QProcess::execute(QStringLiteral("unshare"), probe) != 0)
        QSKIP("no private read-only mount can be made here");

    QProcessEnvironment env = box.environment();
    env.insert(QStringLiteral("TOVIK_QUIT_AFTER_MS"), QStringLiteral("0"));
    QProcess game;
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start(QStringLiteral("unshare"), {unshare, QStringLiteral("sh"), QStringLiteral("-c"), readOnly,
                                           box.dataDir(), BinDir() + QLatin1Char('/') + kGameExecutable});
    QCOMPARE(finish(game), 1);
    const QList<QJsonObject> shown = box.dialogs();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(QStringLiteral("kind")).toString(), QStringLiteral("ErrorReport"));
    QCOMPARE(textOf(shown[0]), error.arg(box.dataDir(), SystemReason(EROFS)));
}

void TestStartFailures::oversizedSettingsFile_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("at the bound") << kIniFileMaxBytes;
    QTest::newRow("a byte past the bound") << kIniFileMaxBytes + 1;
    QTest::newRow("20 MiB") << qint64(20) * 1024 * 1024;
}

// Every key is read from the settings file anew at start and written back
// at close: a file past the bound is damaged, reads as every key missing
// (the flags on) and is written afresh at the close.
void TestStartFailures::oversizedSettingsFile()
{
    QFETCH(qint64, size);
    GameSandbox box;
    installAllFiles(box, setsDatabase(), settingsOfSize(size));

    QCOMPARE(box.run(0), 0);
    const QByteArray after = decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini");
    QCOMPARE(after.count("Sounds="), 1);
    QCOMPARE(after.count("ActiveLang="), 1);
    if (size <= kIniFileMaxBytes) {
        QVERIFY(after.contains("Sounds=0\r\n"));
        QVERIFY(after.contains("TipDay=0\r\n"));
        QVERIFY2(after.size() > size, qPrintable(QString::number(after.size())));
    } else {
        QVERIFY(after.contains("Sounds=1\r\n"));
        QVERIFY(after.contains("TipDay=1\r\n"));
        QVERIFY2(after.size() < 1024, qPrintable(QString::number(after.size())));
    }
}

QTEST_GUILESS_MAIN(TestStartFailures)
#include "test_startfailures.moc"
