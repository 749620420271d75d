// Files planted in the data folder by someone who can write there: a link or
// a foreign folder as "@", links under the names the game writes, a disk
// that fills up. Each runs the real game as a child process.
#include "game/DbSchema.h"
#include "support/GameProcess.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace tovik;
using namespace tovik::test;

namespace {

const QByteArray kVictimBytes("the player's own file: must never change\n");

// A sets database holding one player's points.
QByteArray setsWithRecord()
{
    QList<const char*> statements(std::begin(schema::kSetsTables), std::end(schema::kSetsTables));
    statements << "INSERT INTO AScore (APoints, AName) VALUES (1234, 'Ana')";
    return MakeDatabase(statements);
}

// Ana's points in a protected sets file; -1 when it holds none.
int pointsIn(const QString& setsDll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sets.sqlite"));
    WriteAll(path, decrypt(setsDll, "Sets.dll"));
    int points = -1;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT APoints FROM AScore WHERE AName = 'Ana'")) && q.next())
                points = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return points;
}

QList<QJsonObject> errorReports(const GameSandbox& box)
{
    QList<QJsonObject> out;
    for (const QJsonObject& d : box.dialogs()) {
        if (d.value(QStringLiteral("kind")).toString() == QStringLiteral("ErrorReport"))
            out.append(d);
    }
    return out;
}

const QStringList kProtectedFiles{QStringLiteral("Sets.dll"), QStringLiteral("Tovik.ini"), QStringLiteral("easy.dll"),
                                  QStringLiteral("evil.dll"), QStringLiteral("hard.dll"), QStringLiteral("medium.dll")};

// A small tmpfs over folder for the life of the object, when this machine
// lets us mount one.
class SmallDisk {
public:
    SmallDisk(const QString& folder, const char* size)
        : folder_(QFile::encodeName(folder))
    {
        const QByteArray options = QByteArray("size=") + size + ",mode=0755";
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
        if (!mounted_)
            why_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    qint64 freeBytes() const
    {
        struct statvfs s {};
        ::statvfs(folder_.constData(), &s);
        return qint64(s.f_bfree) * qint64(s.f_frsize);
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
    QString why_;
};

} // namespace

class TestPlantedFiles : public QObject {
    Q_OBJECT
private slots:
    void workFolderRefused_data();
    void workFolderRefused();
    void plantedLinksNotWrittenThrough_data();
    void plantedLinksNotWrittenThrough();
    void fullDisk_data();
    void fullDisk();
};

void TestPlantedFiles::workFolderRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // in the error
    QTest::newRow("link to a folder elsewhere") << QStringLiteral("absolute link") << QStringLiteral("is a link");
    QTest::newRow("relative link out") << QStringLiteral("relative link") << QStringLiteral("is a link");
    QTest::newRow("link to the data folder") << QStringLiteral("link to .") << QStringLiteral("is a link");
    QTest::newRow("dangling link") << QStringLiteral("dangling link") << QStringLiteral("is a link");
    QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("is not a folder");
    QTest::newRow("another user's folder") << QStringLiteral("foreign folder")
                                           << QStringLiteral("belongs to another user");
}

// "@" that is not a real folder of the player's: one error naming it, exit
// code 1, and nothing decrypted, written or removed anywhere.
void TestPlantedFiles::workFolderRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    GameSandbox box;
    installAllFiles(box, setsWithRecord());
    const QString root = QFileInfo(box.dataDir()).absolutePath();
    const QString victim = root + QStringLiteral("/victim");
    QDir().mkpath(victim);
    for (const char* name : {"Tovik.dat", "AllSets.mdb", "Easy.mdb", "keep.txt"})
        WriteAll(victim + QLatin1Char('/') + QLatin1String(name), kVictimBytes);

    const QString work = box.workDir();
    if (kind == QStringLiteral("absolute link"))
        QVERIFY(QFile::link(victim, work));
    else if (kind == QStringLiteral("relative link"))
        QCOMPARE(::symlink("../victim", QFile::encodeName(work).constData()), 0);
    else if (kind == QStringLiteral("link to ."))
        QCOMPARE(::symlink(".", QFile::encodeName(work).constData()), 0);
    else if (kind == QStringLiteral("dangling link"))
        QCOMPARE(::symlink("../nowhere", QFile::encodeName(work).constData()), 0);
    else if (kind == QStringLiteral("file"))
        WriteAll(work, kVictimBytes);
    else {
        QDir().mkpath(work);
        WriteAll(work + QStringLiteral("/keep.txt"), kVictimBytes);
        if (::chown(QFile::encodeName(work).constData(), 65534, 65534) != 0 || ::geteuid() == 65534)
            QSKIP("this user cannot give a folder to another user");
    }
    const QStringList dataBefore = snapshot(box.dataDir());
    const QStringList victimBefore = snapshot(victim);
    const QStringList rootBefore = QStringList(fileNames(root) << QStringLiteral("dialogs.jsonl"));

    QCOMPARE(box.run(0), 1);

    const QList<QJsonObject> shown = box.dialogs();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(QStringLiteral("kind")).toString(), QStringLiteral("ErrorReport"));
    const QString text = shown[0].value(QStringLiteral("text")).toString();
    QVERIFY2(text.contains(QLatin1Char('"') + work + QLatin1Char('"')) && text.contains(why), qPrintable(text));
    QVERIFY(box.pidsOf(QStringLiteral("loop")).isEmpty());
    QCOMPARE(snapshot(box.dataDir()), dataBefore);
    QCOMPARE(snapshot(victim), victimBefore);
    QStringList rootAfter = fileNames(root);
    QStringList rootExpected = rootBefore;
    rootAfter.sort();
    rootExpected.sort();
    QCOMPARE(rootAfter, rootExpected);
    QCOMPARE(pointsIn(box.dataFile(QStringLiteral("Sets.dll"))), 1234);
}

void TestPlantedFiles::plantedLinksNotWrittenThrough_data()
{
    QTest::addColumn<QString>("name");         // of the planted link, in the data folder
    QTest::addColumn<bool>("withoutSettings"); // Tovik.ini missing: the settings are made in @ during the run
    QTest::newRow("temporary file of the sets write-back") << QStringLiteral("Sets.dll.tmp") << false;
    QTest::newRow("temporary file of the settings write-back") << QStringLiteral("Tovik.ini.tmp") << false;
    QTest::newRow("clear level archive") << QStringLiteral("Easy.mdb") << false;
    QTest::newRow("clear settings") << QStringLiteral("@/Tovik.dat") << false;
    QTest::newRow("clear settings, made during the run") << QStringLiteral("@/Tovik.dat") << true;
    QTest::newRow("temporary file of the settings") << QStringLiteral("@/Tovik.dat.tmp") << true;
    QTest::newRow("clear sets database") << QStringLiteral("@/AllSets.mdb") << false;
    QTest::newRow("journal of the sets database") << QStringLiteral("@/AllSets.mdb-journal") << false;
    QTest::newRow("clear level database") << QStringLiteral("@/Medium.mdb") << false;
}

// A link planted under a name the game writes: the game runs as usual, the
// link's target keeps every byte, the records are written back, and nothing
// but the protected files stays in the data folder.
void TestPlantedFiles::plantedLinksNotWrittenThrough()
{
    QFETCH(QString, name);
    QFETCH(bool, withoutSettings);
    GameSandbox box;
    installAllFiles(box, setsWithRecord());
    if (withoutSettings)
        QFile::remove(box.dataFile(QStringLiteral("Tovik.ini")));
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim.txt"));
    WriteAll(victim, kVictimBytes);
    if (name.startsWith(QStringLiteral("@/")))
        QDir().mkpath(box.workDir()); // left over from an earlier run
    QVERIFY(QFile::link(victim, box.dataFile(name)));

    QCOMPARE(box.run(0), 0);

    QCOMPARE(ReadAll(victim), kVictimBytes);
    QCOMPARE(QFileInfo(victim).size(), qint64(kVictimBytes.size()));
    QVERIFY2(errorReports(box).isEmpty(), qPrintable(errorReports(box).value(0).value(QStringLiteral("text")).toString()));
    QVERIFY(!QFileInfo::exists(box.workDir()) && !QFileInfo(box.workDir()).isSymLink());
    QCOMPARE(pointsIn(box.dataFile(QStringLiteral("Sets.dll"))), 1234);
    QCOMPARE(fileNames(box.dataDir()), kProtectedFiles);
    QVERIFY(!QFileInfo(box.dataFile(QStringLiteral("Sets.dll"))).isSymLink());
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").startsWith("[General]"));
}

void TestPlantedFiles::fullDisk_data()
{
    QTest::addColumn<bool>("atStart"); // true: the level database does not fit; false: the sets write-back
    QTest::newRow("unpacking a level database") << true;
    QTest::newRow("writing the sets file back") << false;
}

// The data folder on a 5 MiB disk. A write that does not fit says why in
// words, leaves no partial file and no clear copy behind, and the protected
// files keep their bytes.
void TestPlantedFiles::fullDisk()
{
    QFETCH(bool, atStart);
    GameSandbox box;
    SmallDisk disk(box.dataDir(), "5m");
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here (%1): run as root to test a full disk")
                             .arg(disk.why())));

    QByteArray sets = setsWithRecord();
    if (!atStart)
        sets.append(QByteArray(2 * 1024 * 1024, '\x5a')); // @ holds it once, the write-back needs it a second time
    installAllFiles(box, sets);
    if (atStart) {
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("Easy.mdb"));
        WriteZip(zip, {{QStringLiteral("Easy.mdb"), QByteArray(8 * 1024 * 1024, '\0')}});
        protect(ReadAll(zip), box.dataFile(QStringLiteral("easy.dll")), "easy.dll");
    }
    const QByteArray setsBefore = ReadAll(box.dataFile(QStringLiteral("Sets.dll")));
    const qint64 freeBefore = disk.freeBytes();

    const int code = box.run(0);

    const QList<QJsonObject> errors = errorReports(box);
    QCOMPARE(errors.size(), 1);
    const QString text = errors[0].value(QStringLiteral("text")).toString();
    const QString file = atStart ? box.workDir() + QStringLiteral("/Easy.mdb") : box.dataFile(QStringLiteral("Sets.dll.tmp"));
    QVERIFY2(text.contains(QStringLiteral("No space left on device")) && text.contains(file), qPrintable(text));
    QCOMPARE(ReadAll(box.dataFile(QStringLiteral("Sets.dll"))), setsBefore);
    QCOMPARE(pointsIn(box.dataFile(QStringLiteral("Sets.dll"))), 1234);
    if (atStart) {
        QCOMPARE(code, 1);
        QCOMPARE(fileNames(box.dataDir()), kProtectedFiles);
        QCOMPARE(disk.freeBytes(), freeBefore);
    } else {
        // The session's sets stay in @ for the next start; beside the
        // protected files nothing else is left.
        QCOMPARE(code, 0);
        QCOMPARE(fileNames(box.dataDir()), QStringList{QStringLiteral("@")} + kProtectedFiles);
        QVERIFY(QFileInfo(box.workDir() + QStringLiteral("/AllSets.mdb")).isFile());
    }
}

QTEST_GUILESS_MAIN(TestPlantedFiles)
#include "test_plantedfiles.moc"
