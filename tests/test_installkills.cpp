// A real install killed at random moments. The program folder holds the
// game, tovik-updater and 300 data files; the update replaces the executable
// and every data file. tovik-updater is killed (SIGKILL) at a random moment
// of its run (every other kill while its journal stands); when it left a
// journal, now and then the game is killed too, at a random moment of its
// start-up, its recovery of the journal included. Each time the next start of the game
// works, the set is whole (all old or all new, by hash) and nothing of the
// installer is left.
//
// TOVIK_INSTALL_KILL_RUNS=<n> makes n kills (default 4) and prints figures.
#include "support/GameProcess.h"
#include "support/UpdateServer.h"
#include "update/Installer.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <csignal>

using namespace tovik;
using namespace tovik::test;

namespace {

constexpr int kDataFiles = 300;
constexpr int kFileBytes = 80 * 1024;
const QString kStartedScript = QStringLiteral("started.sh");

QByteArray randomBytes(QRandomGenerator& random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

class TestInstallKills : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedInstallsLeaveAWholeSet();

private:
    QString program() const { return box_.programDir(); }
    void putOldSet();
    // The downloaded update as the game hands it over: the staging folder's path.
    QString stageUpdate(QByteArray* sha);
    std::unique_ptr<QProcess> startUpdater(const QString& staging, const QByteArray& sha);
    // "old", "new" or what is wrong with the set.
    QString setState() const;
    int newFiles() const;
    // Files still waiting in a staging folder's install tree.
    int stagedFiles() const;
    QStringList leftovers() const;
    bool journalPresent() const { return QFile::exists(program() + QStringLiteral("/.tovik-journal")); }

    GameSandbox box_;
    QString game_; // the executable's name in the program folder
    QMap<QString, QByteArray> old_, new_;
    SignedUpdate update_;
};

void TestInstallKills::initTestCase()
{
    box_.useOwnProgramFolder();
    installAllFiles(box_, setsDatabase());
    game_ = QFile::exists(program() + QStringLiteral("/TovikSudoku-test")) ? QStringLiteral("TovikSudoku-test")
                                                                           : QStringLiteral("TovikSudoku");
    QRandomGenerator random(26);
    const QByteArray exe = ReadAll(program() + QLatin1Char('/') + game_);
    old_.insert(game_, exe);
    new_.insert(game_, exe + "\ntovik new build\n");
    for (int i = 0; i < kDataFiles; ++i) {
        const QString name = QStringLiteral("levels/d%1.bin").arg(i, 3, 10, QLatin1Char('0'));
        old_.insert(name, randomBytes(random, kFileBytes));
        new_.insert(name, randomBytes(random, kFileBytes));
    }
    for (auto it = new_.begin(); it != new_.end(); ++it)
        update_.addFile(it.key(), it.value());
    // The updater starts this in place of the game: the test starts the game itself.
    WriteAll(program() + QLatin1Char('/') + kStartedScript, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(program() + QLatin1Char('/') + kStartedScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestInstallKills::putOldSet()
{
    for (auto it = old_.begin(); it != old_.end(); ++it) {
        const QString path = program() + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        WriteAll(path, it.value());
    }
    QFile::setPermissions(program() + QLatin1Char('/') + game_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                   | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

QString TestInstallKills::stageUpdate(QByteArray* sha)
{
    auto staging = TStagingFolder::Create(program(), nullptr);
    Q_ASSERT(staging);
    for (auto it = update_.contents.begin(); it != update_.contents.end(); ++it) {
        const QString path = staging->filePath(QStringLiteral("download/") + it.key());
        QDir().mkpath(QFileInfo(path).path());
        WriteAll(path, it.value());
    }
    WriteAll(staging->filePath(QLatin1String(kStagedDescription)), update_.description());
    *sha = sha256(update_.description()).toHex();
    staging->keep();
    return staging->path();
}

std::unique_ptr<QProcess> TestInstallKills::startUpdater(const QString& staging, const QByteArray& sha)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(program() + QStringLiteral("/tovik-updater"),
             {QStringLiteral("--pid"), QStringLiteral("999999999"), QStringLiteral("--folder"), program(),
              QStringLiteral("--staging"), staging, QStringLiteral("--start"), kStartedScript,
              QStringLiteral("--description-sha256"), QString::fromLatin1(sha)});
    if (!p->waitForStarted(10000))
        qFatal("tovik-updater did not start");
    return p;
}

QString TestInstallKills::setState() const
{
    int olds = 0, news = 0;
    QStringList wrong;
    for (auto it = old_.begin(); it != old_.end(); ++it) {
        const QByteArray now = sha256(ReadAll(program() + QLatin1Char('/') + it.key()));
        if (now == sha256(it.value()))
            ++olds;
        else if (now == sha256(new_.value(it.key())))
            ++news;
        else
            wrong.append(it.key());
    }
    if (olds == old_.size())
        return QStringLiteral("old");
    if (news == new_.size())
        return QStringLiteral("new");
    return QStringLiteral("mixed: %1 old, %2 new, damaged: %3").arg(olds).arg(news).arg(wrong.join(QLatin1Char(' ')));
}

int TestInstallKills::newFiles() const
{
    int n = 0;
    for (auto it = new_.begin(); it != new_.end(); ++it)
        n += sha256(ReadAll(program() + QLatin1Char('/') + it.key())) == sha256(it.value());
    return n;
}

int TestInstallKills::stagedFiles() const
{
    int n = 0;
    for (const QString& staging : QDir(program()).entryList({QStringLiteral(".tovik-update-*")}, QDir::Dirs | QDir::Hidden)) {
        QDirIterator it(program() + QLatin1Char('/') + staging + QStringLiteral("/install/levels"), QDir::Files);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
    }
    return n;
}

QStringList TestInstallKills::leftovers() const
{
    QStringList out;
    QDirIterator it(program(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/.tovik-")))
            out.append(QDir(program()).relativeFilePath(path));
    }
    return out;
}

void TestInstallKills::killedInstallsLeaveAWholeSet()
{
    const int runs = qEnvironmentVariableIsSet("TOVIK_INSTALL_KILL_RUNS") ? qEnvironmentVariableIntValue("TOVIK_INSTALL_KILL_RUNS") : 4;
    QRandomGenerator random(QRandomGenerator::global()->generate());

    // One install to its end: how long the updater takes.
    putOldSet();
    QByteArray sha;
    QElapsedTimer clock;
    clock.start();
    auto whole = startUpdater(stageUpdate(&sha), sha);
    // When the journal stands: the moments that matter most.
    qint64 journalFrom = -1, journalTo = -1;
    while (!whole->waitForFinished(0)) {
        if (journalPresent()) {
            journalTo = clock.nsecsElapsed() / 1000;
            if (journalFrom < 0)
                journalFrom = journalTo;
        }
        QThread::usleep(50);
    }
    const qint64 installUs = clock.nsecsElapsed() / 1000;
    QVERIFY(journalFrom >= 0);
    QCOMPARE(whole->exitCode(), 0);
    QCOMPARE(setState(), QStringLiteral("new"));
    QCOMPARE(leftovers(), QStringList());

    int finished = 0, withJournal = 0, endedOld = 0, endedNew = 0, gameKills = 0, gameKillsInRecovery = 0,
        gameKillsMidRecovery = 0;
    for (int run = 0; run < runs; ++run) {
        putOldSet();
        auto updater = startUpdater(stageUpdate(&sha), sha);
        // Every other kill falls while the journal stands, the rest anywhere.
        if (run % 2) {
            QThread::usleep(random.bounded(quint32(installUs * 11 / 10)));
        } else {
            while (!journalPresent() && updater->state() != QProcess::NotRunning)
                QThread::usleep(20);
            QThread::usleep(random.bounded(quint32((journalTo - journalFrom) / 2 + 1)));
        }
        ::kill(static_cast<pid_t>(updater->processId()), SIGKILL);
        QVERIFY(updater->waitForFinished(10000));
        finished += updater->exitStatus() == QProcess::NormalExit;
        const bool journal = journalPresent();
        withJournal += journal;

        if (journal && run % 4 != 2) {
            // The game killed at a random moment of its start.
            const int before = newFiles();
            const int staged = stagedFiles();
            auto game = box_.start(0);
            if (run % 8 < 4 && staged > 0) {
                // As soon as its recovery puts the first file in place.
                QElapsedTimer waited;
                waited.start();
                while (stagedFiles() == staged && waited.elapsed() < 5000 && game->state() != QProcess::NotRunning)
                    QThread::usleep(20);
            } else {
                QThread::usleep(random.bounded(400000u));
            }
            ::kill(static_cast<pid_t>(game->processId()), SIGKILL);
            QVERIFY(game->waitForFinished(10000));
            ++gameKills;
            gameKillsInRecovery += journalPresent();
            gameKillsMidRecovery += journalPresent() && newFiles() != before;
        }

        // The next start: it works, the set is whole, nothing is left.
        auto game = box_.start(0);
        const qint64 pid = game->processId();
        QVERIFY(game->waitForFinished(60000));
        QCOMPARE(game->exitStatus(), QProcess::NormalExit);
        QCOMPARE(game->exitCode(), 0);
        QVERIFY(box_.pidsOf(QStringLiteral("start")).contains(pid));
        const QString state = setState();
        QVERIFY2(state == QLatin1String("old") || state == QLatin1String("new"), qPrintable(state));
        (state == QLatin1String("new") ? endedNew : endedOld) += 1;
        QCOMPARE(leftovers(), QStringList());
    }
    qInfo("install %lld ms, journal from %lld to %lld ms; %d kills: %d after the updater had finished, %d with a journal left; "
          "%d game kills at start, %d of them before its recovery had finished (%d while it put files back); sets after the next start: %d old, %d new",
          static_cast<long long>(installUs / 1000), static_cast<long long>(journalFrom / 1000),
          static_cast<long long>(journalTo / 1000), runs, finished, withJournal, gameKills, gameKillsInRecovery, gameKillsMidRecovery, endedOld, endedNew);
}

QTEST_GUILESS_MAIN(TestInstallKills)
#include "test_installkills.moc"
