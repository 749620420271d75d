// A start after a run that died before its shut-down, in the real
// executable: what the dead run left in @ is checked and written back (or
// kept aside when damaged) before the normal start.
#include "support/DbFixtures.h"
#include "support/GameProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace tovik;
using namespace tovik::test;

namespace {

const QByteArray kSettings = "[General]\r\nCB=1\r\nIndex=1\r\nTipDay=0\r\nActiveLang=3\r\n";

// The clear sets database of a fixture: three puzzles, one player.
QByteArray BaseSets()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sets.mdb"));
    CreateSetsDatabase(path, {QStringLiteral("Easy_00001"), QStringLiteral("Easy_00002"), QStringLiteral("Easy_00003")},
                       {{QStringLiteral("Ana"), 10}});
    return ReadAll(path);
}

void Exec(const QString& path, const QStringList& statements)
{
    const QString connection = QStringLiteral("recovery-fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements)
            QVERIFY2(q.exec(s), qPrintable(s));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// What the dead run had committed: a solve, points, 300 new players.
QStringList CommittedWork()
{
    QStringList s{QStringLiteral("BEGIN"),
                  QStringLiteral("UPDATE ASets SET isUser = 1, Atime = '00h 01m 02s 003ms' WHERE ATable = 'Easy_00002'"),
                  QStringLiteral("UPDATE AScore SET APoints = 20 WHERE AName = 'Ana'")};
    for (int i = 1; i <= 300; ++i)
        s << QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (0, 'Player %1')").arg(i);
    s << QStringLiteral("COMMIT");
    return s;
}

// Child mode of this test executable: a write transaction that gets its
// pages into the file and its journal beside it, then waits to be killed.
int WriteAndWait(const char* path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(path));
    if (!db.open())
        return 2;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size = 1")); // spill to the file before the commit
    q.exec(QStringLiteral("BEGIN"));
    q.exec(QStringLiteral("UPDATE AScore SET APoints = -1"));
    q.exec(QStringLiteral("UPDATE ASets SET isPC = 1"));
    for (int i = 0; i < 3000; ++i)
        q.exec(QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (-1, 'Ghost %1')").arg(i));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

// Leaves the journal of a killed write transaction beside path.
void KillMidTransaction(const QString& path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-and-wait"), path});
    QVERIFY(child.waitForStarted(10000));
    QVERIFY(child.waitForReadyRead(30000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QVERIFY(QFileInfo(path + QStringLiteral("-journal")).size() > 0);
}

// The protected files of a fixture, and @ as a dead run left it: its sets
// database with the committed work. Returns the leftover's path.
QString LeaveCommittedWork(const GameSandbox& box, const QByteArray& base)
{
    installAllFiles(box, base, kSettings);
    QDir().mkpath(box.workDir());
    const QString leftover = box.workDir() + QStringLiteral("/AllSets.mdb");
    WriteAll(leftover, base);
    Exec(leftover, CommittedWork());
    return leftover;
}

QStringList Kept(const GameSandbox& box)
{
    return fileNames(box.dataDir()).filter(QRegularExpression(QStringLiteral("^Sets\\.dll\\..*\\.damaged$")));
}

QStringList Texts(const QList<QJsonObject>& dialogs)
{
    QStringList out;
    for (const QJsonObject& d : dialogs)
        out << d.value(QStringLiteral("text")).toString();
    return out;
}

bool ToldOfDamage(const QList<QJsonObject>& dialogs)
{
    return Texts(dialogs).join(QLatin1Char('\n')).contains(QStringLiteral("could not be recovered"));
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void interruptedWriteKeepsCommittedRecords();
    void damagedLeftoverIsKeptAside();
    void unfinishedStartupCopiesAreDropped();
    void workFolderThatIsNoFolderIsLeftAlone();
};

// The dead run's committed records survive, the transaction it was in does
// not, and its settings come back; the old Sets.dll is never decrypted over
// the journal.
void TestRecovery::interruptedWriteKeepsCommittedRecords()
{
    GameSandbox box;
    const QByteArray base = BaseSets();
    const QString leftover = LeaveCommittedWork(box, base);
    QTemporaryDir expectedDir;
    QFile::copy(leftover, expectedDir.filePath(QStringLiteral("x.mdb")));
    const Records committed = ReadRecords(expectedDir.filePath(QStringLiteral("x.mdb")));
    QCOMPARE(committed.points.size(), 301);
    KillMidTransaction(leftover);
    WriteAll(box.workDir() + QStringLiteral("/Tovik.dat"), "[General]\r\nCB=7\r\nIndex=3\r\nTipDay=0\r\nActiveLang=3\r\n");
    WriteAll(box.workDir() + QStringLiteral("/Easy.mdb"), "left over");

    QCOMPARE(box.run(0), 0);

    QVERIFY(!QFileInfo::exists(box.workDir()));
    QCOMPARE(ReadRecordsOf(decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll")), committed);
    const QByteArray settings = decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini");
    QVERIFY2(settings.contains("CB=7") && settings.contains("Index=3"), settings.constData());
    QVERIFY(Kept(box).isEmpty());
    QCOMPARE(box.pidsOf(QStringLiteral("loop")).size(), 1);
    QVERIFY(!ToldOfDamage(box.dialogs()));
}

// A leftover that SQLite finds damaged never replaces Sets.dll: it is kept
// beside it, protected, and the player is told once, in the game's language.
void TestRecovery::damagedLeftoverIsKeptAside()
{
    GameSandbox box;
    const QByteArray base = BaseSets();
    const QString leftover = LeaveCommittedWork(box, base);
    QByteArray damaged = ReadAll(leftover);
    damaged.replace(4096, 2 * 4096, QByteArray(2 * 4096, '\x5a')); // pages 2 and 3
    WriteAll(leftover, damaged);
    QVERIFY(!ReadRecords(leftover).sound);
    WriteAll(leftover, damaged);

    QCOMPARE(box.run(0), 0);

    QVERIFY(!QFileInfo::exists(box.workDir()));
    QCOMPARE(ReadRecordsOf(decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll")), ReadRecordsOf(base));
    const QStringList kept = Kept(box);
    QCOMPARE(kept.size(), 1);
    QVERIFY(decrypt(box.dataFile(kept.first()), "Sets.dll") == damaged);
    const QString told = QStringLiteral("The game was not closed normally last time, and the records of that game"
                                        " could not be recovered. The damaged copy was kept as '%1'; your earlier"
                                        " records are unchanged.")
                             .arg(kept.first());
    const QList<QJsonObject> shown = box.dialogs();
    QCOMPARE(Texts(shown).count(told), 1);
    for (const QJsonObject& d : shown) {
        if (d.value(QStringLiteral("text")).toString() != told)
            continue;
        QCOMPARE(d.value(QStringLiteral("caption")).toString(), QStringLiteral("Attention"));
        QCOMPARE(d.value(QStringLiteral("icon")).toString(), QStringLiteral("Warning"));
    }

    // Told once: the next start has nothing to say and keeps nothing more.
    const int before = box.dialogs().size();
    QCOMPARE(box.run(0), 0);
    QVERIFY(!ToldOfDamage(box.dialogs().mid(before)));
    QCOMPARE(Kept(box), kept);
}

// Killed while the start-up was still decrypting: the clear files in @ are
// just the beginning of the protected ones. Nothing to recover, nothing to
// say; the protected files stay as they are.
void TestRecovery::unfinishedStartupCopiesAreDropped()
{
    GameSandbox box;
    const QByteArray base = BaseSets();
    installAllFiles(box, base, kSettings);
    QVERIFY(QDir().mkpath(box.workDir()));
    WriteAll(box.workDir() + QStringLiteral("/Tovik.dat"), kSettings.left(kSettings.size() / 2));
    WriteAll(box.workDir() + QStringLiteral("/AllSets.mdb"), base.left(base.size() * 2 / 5));

    QCOMPARE(box.run(0), 0);

    QVERIFY(!QFileInfo::exists(box.workDir()));
    QCOMPARE(ReadRecordsOf(decrypt(box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll")), ReadRecordsOf(base));
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").contains("ActiveLang=3"));
    QVERIFY(Kept(box).isEmpty());
    QVERIFY(!ToldOfDamage(box.dialogs()));
}

// "@" as something other than a real folder is not the game's to recover
// or to empty.
void TestRecovery::workFolderThatIsNoFolderIsLeftAlone()
{
    GameSandbox box;
    const QByteArray base = BaseSets();
    installAllFiles(box, base, kSettings);
    WriteAll(box.workDir(), "not a folder");
    const QByteArray sets = ReadAll(box.dataFile(QStringLiteral("Sets.dll")));

    box.run(0);

    QVERIFY(QFileInfo(box.workDir()).isFile());
    QVERIFY(ReadAll(box.workDir()) == "not a folder");
    QVERIFY(ReadAll(box.dataFile(QStringLiteral("Sets.dll"))) == sets);
    QVERIFY(Kept(box).isEmpty());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--write-and-wait") == 0)
        return WriteAndWait(argv[2]);
    TestRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
