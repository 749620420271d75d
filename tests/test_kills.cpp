// The game killed at the moments that matter (start-up, a record write,
// shut-down), in the real executable that a test player drives: after each
// kill the next start works, Sets.dll holds a sound database, and every
// record committed before the kill is in it.
//
// TOVIK_KILL_RUNS=<n> adds n kills at random moments of whole runs and
// prints where they landed.
#include "support/GameProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <functional>

using namespace tovik;
using namespace tovik::test;

namespace {

// Must stay above the largest count given to recordWrite, 20 now: that moment needs 20 solves and
// then one more record write in the same run.
constexpr int kPuzzles = 40; // a run plays Easy 1 .. 40 of the first box

// Signals the game only while it runs: a finished one has no pid of its own.
void Signal(QProcess& game, int signal)
{
    // The pid test matters because kill() with pid 0 would send the signal to the test's own
    // process group.
    if (game.state() != QProcess::NotRunning && game.processId() > 0)
        ::kill(static_cast<pid_t>(game.processId()), signal);
}

bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// The build's protected files, with a sets database big enough that
// decrypting it and writing it back take a while.
void InstallFixture(const GameSandbox& box)
{
    InstallShippedFiles(box);
    // The clear copy lives only in this temporary folder, which goes when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sets.mdb"));
    WriteAll(path, decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll"));
    {
        // The inner braces end the life of db and q before removeDatabase below. Qt warns and
        // leaves queries broken if a connection is removed while objects still use it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kills-fixture"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Padding (Bytes BLOB)")));
        // One row of 16 MiB of random bytes. The added table takes no part in the record checks;
        // it only gives the file its bulk.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Padding VALUES (randomblob(16 * 1024 * 1024))")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kills-fixture"));
    // Comes after the close, so the file read here holds the added table in full.
    protect(ReadAll(path), box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll");
}

// What a dead run left committed: the leftover database as SQLite recovers
// it, on a copy; without a sound leftover (none, or only the beginning of
// the start-up's copy), Sets.dll as it stands.
Records CommittedBeforeKill(const GameSandbox& box)
{
    const QString leftover = box.workDir() + QStringLiteral("/AllSets.mdb");
    if (Exists(leftover)) {
        // SQLite rolls an interrupted write back as soon as the database is read, which changes
        // the file and removes the journal. Working on a copy keeps the leftover just as the next
        // start must find it.
        QTemporaryDir dir;
        QFile::copy(leftover, dir.filePath(QStringLiteral("AllSets.mdb")));
        // The journal has to keep the database's name plus "-journal", or SQLite would not find it
        // and would read a half-done write as if it were complete.
        if (Exists(leftover + QStringLiteral("-journal")))
            QFile::copy(leftover + QStringLiteral("-journal"), dir.filePath(QStringLiteral("AllSets.mdb-journal")));
        const Records r = ReadRecords(dir.filePath(QStringLiteral("AllSets.mdb")));
        if (r.sound)
            return r;
    }
    // Also reached when a leftover exists but is not sound. Sets.dll then still holds the last
    // state that was written back.
    return ReadRecordsOf(decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll"));
}

// A protected file's temporary twin during its write-back.
bool WritingBack(const GameSandbox& box, const QString& file)
{
    // Without QDir::Hidden, a twin whose name marks it as hidden would not be listed. The dot
    // after the name keeps Sets.dll itself from matching, and names ending in .damaged do not
    // count as a write in progress.
    for (const QString& name : QDir(box.dataDir()).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(file + QLatin1Char('.')) && !name.endsWith(QLatin1String(".damaged")))
            return true;
    return false;
}

QString LastEvent(const GameSandbox& box, qint64 pid)
{
    // The sandbox's log holds the lines of several runs, so the pid picks out one of them. The
    // result is empty until that run has logged an event, and an earlier event no longer shows
    // once a later one follows.
    QString last;
    for (const QJsonObject& o : box.lines())
        if (o.value(QStringLiteral("pid")).toInteger() == pid && o.contains(QStringLiteral("event")))
            last = o.value(QStringLiteral("event")).toString();
    return last;
}

int SolvedCount(const GameSandbox& box, qint64 pid)
{
    int n = 0;
    // The two comparisons are joined first, so each line adds 1 or 0.
    for (const QJsonObject& o : box.lines())
        n += o.value(QStringLiteral("pid")).toInteger() == pid && o.value(QStringLiteral("event")) == QStringLiteral("solved");
    return n;
}

// The names of the tables a run reported as solved, in the form the records use: entry 7 gives
// Easy_00007.
QStringList SolvedTables(const GameSandbox& box, qint64 pid)
{
    QStringList out;
    for (const QJsonObject& o : box.lines())
        if (o.value(QStringLiteral("pid")).toInteger() == pid && o.value(QStringLiteral("event")) == QStringLiteral("solved"))
            out << QStringLiteral("Easy_%1").arg(o.value(QStringLiteral("entry")).toInt(), 5, 10, QChar('0'));
    return out;
}

// Polls until done() holds or the game has ended; true when it holds.
bool PollUntil(QProcess& game, const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs && game.state() != QProcess::NotRunning) {
        if (done())
            return true;
        // Fifty microseconds between looks, because a journal or a temporary twin may exist only
        // briefly.
        QThread::usleep(50);
    }
    // A timeout gives false too, so callers cannot tell it from a game that ended.
    return false;
}

} // namespace

// Every test repeats one cycle: start a playing game, wait for a moment, then let killAndCheck
// kill it, start the game again and compare the records. The sandbox is shared, so each cycle
// builds on the database the cycle before it left.
class TestKills : public QObject {
    Q_OBJECT

    GameSandbox box_;
    // Moves forward only after a run has passed its checks, and carries over from one test
    // function to the next.
    Records committed_; // what every run so far committed

    std::unique_ptr<QProcess> startPlaying()
    {
        // Kim is the text given to the game's dialogs and also the player whose points
        // killAndCheck compares, so the two must stay the same.
        QProcessEnvironment env;
        env.insert(QStringLiteral("TOVIK_TEST_AUTOPLAY"), QString::number(kPuzzles));
        env.insert(QStringLiteral("TOVIK_DIALOG_TEXT"), QStringLiteral("Kim"));
        return box_.start(-1, env);
    }

    // Kills the game; then the next start must work and keep every record.
    void killAndCheck(QProcess& game, const QString& moment)
    {
        // Read before the kill, since QProcess reports 0 once the process has ended, and the log
        // lines are looked up by this pid.
        const qint64 pid = game.processId();
        Signal(game, SIGKILL);
        // waitForFinished also returns false for a process that had already ended, which is fine
        // here, hence the second test.
        QVERIFY(game.waitForFinished(10000) || game.state() == QProcess::NotRunning);
        // Has to happen before the next start, which takes over the leftover and clears it away.
        const Records before = CommittedBeforeKill(box_);
        QVERIFY2(before.sound, qPrintable(moment));
        // A solve the game has logged must be in the records. The reverse is not asked, as the
        // kill can fall between the commit and the log line.
        for (const QString& t : SolvedTables(box_, pid))
            QVERIFY2(before.solved.contains(t), qPrintable(moment + QStringLiteral(": ") + t));
        // Nothing committed earlier is lost, and points only grow.
        for (const QString& t : committed_.solved)
            QVERIFY2(before.solved.contains(t), qPrintable(moment + QStringLiteral(": ") + t));
        QVERIFY2(before.points.value(QStringLiteral("Kim")) >= committed_.points.value(QStringLiteral("Kim")),
                 qPrintable(moment));

        // Dialogs of earlier runs stay in the list, so only those from this index on belong to the
        // next start.
        const int shownBefore = box_.dialogs().size();
        QCOMPARE(box_.run(0), 0);
        // If the new run had not reached its message loop, the last pid here could still be that
        // of the killed one.
        const qint64 next = box_.pidsOf(QStringLiteral("loop")).constLast();
        QVERIFY2(next != pid, qPrintable(moment));
        for (const QJsonObject& d : box_.dialogs().mid(shownBefore)) {
            QVERIFY2(d.value(QStringLiteral("kind")).toString() != QStringLiteral("ErrorReport"), qPrintable(moment));
            QVERIFY2(!d.value(QStringLiteral("text")).toString().contains(QStringLiteral("Sets.dll.")), qPrintable(moment));
        }
        QVERIFY(!Exists(box_.workDir()));
        const Records after = ReadRecordsOf(decrypt(box_.dataFile(QStringLiteral("Sets.dll")), "Sets.dll"));
        QVERIFY2(after.sound, qPrintable(moment));
        // Stricter than the checks above: the restart may neither lose a record nor add one.
        QCOMPARE(after, before);
        committed_ = after;
    }

private slots:
    void initTestCase()
    {
        InstallFixture(box_);
        committed_ = ReadRecordsOf(decrypt(box_.dataFile(QStringLiteral("Sets.dll")), "Sets.dll"));
        QVERIFY(committed_.sound);
    }

    void killedAtTheMomentsThatMatter()
    {
        const QString work = box_.workDir();
        // Upper limit for the moment in which the start-up's copy is only partly written.
        const qint64 setsSize = QFileInfo(box_.dataFile(QStringLiteral("Sets.dll"))).size();
        struct Moment {
            const char* name;
            std::function<bool(QProcess&)> reach; // false: missed, the game was past it
        };
        // The returned function outlives this call, so it holds e by value; the inner lambda may
        // use references because it is used only while PollUntil runs.
        const auto event = [this](const char* e) {
            return [this, e](QProcess& g) {
                return PollUntil(g, [&] { return LastEvent(box_, g.processId()) == QLatin1String(e); });
            };
        };
        // Two waits in order: first for the number of solves in this run, then for a journal,
        // which in SQLite's default mode exists only while a write is under way. With 0 the first
        // wait ends at once.
        const auto recordWrite = [this, work](int solvedBefore) {
            return [this, work, solvedBefore](QProcess& g) {
                return PollUntil(g, [&] { return SolvedCount(box_, g.processId()) >= solvedBefore; })
                    && PollUntil(g, [&] { return Exists(work + QStringLiteral("/AllSets.mdb-journal")); });
            };
        };
        const auto shutDown = [this](std::function<bool()> done) {
            return [this, done](QProcess& g) {
                if (!PollUntil(g, [&] { return LastEvent(box_, g.processId()) == QLatin1String("played"); }))
                    return false;
                // The shut-down is asked for only after the last puzzle, so that all of the run's
                // records are there to be written back.
                Signal(g, SIGTERM);
                return PollUntil(g, done);
            };
        };
        const QDateTime setsTime = QFileInfo(box_.dataFile(QStringLiteral("Sets.dll"))).lastModified();
        const Moment moments[] = {
            {"at its start", event("start")},
            {"decrypting Sets.dll",
             [&](QProcess& g) {
                 return PollUntil(g, [&] {
                     // A missing file has size 0, so the lower limit also means that the copy has
                     // begun. An old copy cannot match, because killAndCheck makes sure the work
                     // folder is gone.
                     const qint64 n = QFileInfo(work + QStringLiteral("/AllSets.mdb")).size();
                     return n > 0 && n < setsSize;
                 });
             }},
            {"unpacking a level", [&](QProcess& g) { return PollUntil(g, [&] { return Exists(work + QStringLiteral("/Easy.mdb")); }); }},
            {"on the splash", event("splash")},
            {"in the first record write", recordWrite(0)},
            {"in a record write after 5 solves", recordWrite(5)},
            {"in a record write after 20 solves", recordWrite(20)},
            {"writing Sets.dll back", shutDown([this] { return WritingBack(box_, QStringLiteral("Sets.dll")); })},
            {"right after Sets.dll was written back",
             shutDown([this, setsTime] {
                 return QFileInfo(box_.dataFile(QStringLiteral("Sets.dll"))).lastModified() != setsTime
                     && !WritingBack(box_, QStringLiteral("Sets.dll"));
             })},
            {"removing @", shutDown([this] { return !Exists(box_.workDir() + QStringLiteral("/Tovik.dat")); })},
        };
        // Timing decides whether a moment is caught, so a miss gives only a warning; the kill and
        // its checks still take place.
        int missed = 0;
        for (const Moment& m : moments) {
            auto game = startPlaying();
            if (!m.reach(*game))
                ++missed;
            killAndCheck(*game, QLatin1String(m.name));
            // A failed QVERIFY inside killAndCheck leaves only that function, so the loop has to
            // stop by itself.
            if (QTest::currentTestFailed())
                return;
        }
        if (missed)
            qWarning("%d of the kills came too late for their moment", missed);
    }

    void killedAtRandomMoments()
    {
        // Gives 0 when the variable is unset or not a number, which skips the test.
        const int runs = qEnvironmentVariableIntValue("TOVIK_KILL_RUNS");
        if (runs <= 0)
            QSKIP("TOVIK_KILL_RUNS is not set");
        enum Phase { StartUp, Play, ShutDown };
        const char* const phaseNames[] = {"start-up", "play", "shut-down"};
        // How long each phase of a whole run takes: start-up until the
        // message loop, play until the last puzzle, shut-down until @ is gone.
        qint64 length[3] = {};
        {
            QElapsedTimer t;
            t.start();
            auto game = startPlaying();
            QVERIFY(PollUntil(*game, [&] { return LastEvent(box_, game->processId()) == QLatin1String("loop"); }));
            // restart() returns the time so far and begins again at zero in one step, so the
            // phases follow each other without a gap.
            length[StartUp] = t.restart();
            QVERIFY(PollUntil(*game, [&] { return LastEvent(box_, game->processId()) == QLatin1String("played"); }));
            length[Play] = t.restart();
            Signal(*game, SIGTERM);
            PollUntil(*game, [&] { return !Exists(box_.workDir()); });
            length[ShutDown] = t.elapsed();
            QVERIFY(game->waitForFinished(30000));
            // The measuring run solves puzzles as well, so the baseline has to include them before
            // the first kill.
            committed_ = ReadRecordsOf(decrypt(box_.dataFile(QStringLiteral("Sets.dll")), "Sets.dll"));
        }
        QMap<QString, int> found;
        int perPhase[3] = {};
        for (int i = 0; i < runs; ++i) {
            // Each phase is equally likely however short it is; picking from the whole run's time
            // would seldom hit the shorter ones.
            const Phase phase = Phase(QRandomGenerator::global()->bounded(3));
            // The upper limit of bounded() is excluded, hence the + 1: a phase of 1500 ms gives 0
            // to 1500.
            const qint64 at = QRandomGenerator::global()->bounded(length[phase] + 1);
            auto game = startPlaying();
            const qint64 pid = game->processId();
            // For start-up there is no wait, as its time counts from the launch itself.
            if (phase == Play)
                PollUntil(*game, [&] { return LastEvent(box_, pid) == QLatin1String("loop"); });
            if (phase == ShutDown) {
                PollUntil(*game, [&] { return LastEvent(box_, pid) == QLatin1String("played"); });
                Signal(*game, SIGTERM);
            }
            // Serves as the delay before the kill and returns early if the game ends by itself.
            game->waitForFinished(static_cast<int>(at));
            ++perPhase[phase];
            // What the kill left behind.
            const QString work = box_.workDir();
            // Looked at before killAndCheck, whose next start would clear these traces.
            const bool aside = !QDir(box_.dataDir()).entryList({QStringLiteral("Sets.dll.*"), QStringLiteral("Tovik.ini.*")}).isEmpty();
            // The first match wins, so the journal is tested before the database it lies beside.
            QString left = game->state() == QProcess::NotRunning ? QStringLiteral("ended before the kill")
                         : !Exists(work)                         ? QStringLiteral("no @")
                         : Exists(work + QStringLiteral("/AllSets.mdb-journal")) ? QStringLiteral("@ with a journal")
                         : Exists(work + QStringLiteral("/AllSets.mdb")) ? QStringLiteral("@ with the sets database")
                                                                          : QStringLiteral("@ without the sets database");
            if (aside)
                left += QStringLiteral(", a file being written back");
            ++found[left];
            // A failure then names its place, such as "run 3, 120 ms into play".
            killAndCheck(*game, QStringLiteral("run %1, %2 ms into %3").arg(i + 1).arg(at).arg(QLatin1String(phaseNames[phase])));
            if (QTest::currentTestFailed())
                return;
        }
        for (int p = 0; p < 3; ++p)
            qInfo("%d kills in %s (%lld ms long)", perPhase[p], phaseNames[p], static_cast<long long>(length[p]));
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            qInfo("%d left %s", it.value(), qPrintable(it.key()));
        // These totals cover the whole test program, including the runs of the fixed moments.
        qInfo("the player Kim has %d points, %lld puzzles solved", committed_.points.value(QStringLiteral("Kim")),
              static_cast<long long>(committed_.solved.size()));
    }
};

// No GUI application is needed here, since the windows belong to the game's own process.
QTEST_GUILESS_MAIN(TestKills)
#include "test_kills.moc"
