/*
 * Builds small zip archives in temporary folders and checks what ExtractZipFile leaves on disk,
 * both when it succeeds and when it throws ArchiveError. Where a test has a slot of the same name
 * ending in _data, Qt Test runs that first and then the test once per row. A run makes its own
 * QTemporaryDir, so rows don't see each other's files. The refusal tests compare the error text
 * and then list the folder with filesBelow, because an error alone would not prove that nothing
 * was written.
 */
#include "program/LevelArchive.h"
#include "support/GameProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovik;
using namespace tovik::test;

using Entries = QList<QPair<QString, QByteArray>>;
// Test data columns travel through QVariant, so the type must be registered. The alias is needed
// as well: the comma in QPair<QString, QByteArray> would split the macro's argument.
Q_DECLARE_METATYPE(Entries)

namespace {
// Every file below root, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList out;
    // Hidden adds dot files and System adds broken links, so such leftovers count too. Folders are
    // not listed, so an empty folder left behind goes unnoticed here.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, while the tests compare with fixed lists. Sorted,
    // "data/@/AllSets.mdb" comes before "data/Easy.mdb", as '@' (64) is below 'E' (69).
    out.sort();
    return out;
}

QByteArray patterned(int size)
{
    QByteArray b(size, '\0');
    // Gives 0, 31, 62 and so on; byte 9 is 279 % 251 = 28. The pattern repeats every 251 bytes,
    // which fits no power-of-two buffer, so a lost, doubled or swapped block changes the result. i
    // * 31 stays within int up to about 69 million bytes.
    for (int i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>((i * 31) % 251);
    return b;
}

const QString kDb = QStringLiteral("Easy.mdb");
} // namespace

class TestLevelArchive : public QObject {
    Q_OBJECT
private slots:
    void extracts_data();
    void extracts();
    void refusesForeignEntries_data();
    void refusesForeignEntries();
    void sizeLimit_data();
    void sizeLimit();
    void refusesLinkedFolder();
    void damagedArchive_data();
    void damagedArchive();
};

void TestLevelArchive::extracts_data()
{
    QTest::addColumn<QString>("lying"); // what lies in @ under the database's name: "", "file", "link"
    QTest::newRow("nothing") << QString();
    QTest::newRow("left over from the last run") << QStringLiteral("file");
    QTest::newRow("planted link") << QStringLiteral("link");
}

// The database is made afresh: a file of its name is replaced, a link of its
// name too, and the link's target keeps its bytes.
void TestLevelArchive::extracts()
{
    QFETCH(QString, lying);
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("@"));
    QDir().mkpath(work);
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    // Lies outside the work folder. If the extraction wrote through the link, these bytes would
    // change.
    WriteAll(victim, QByteArray("the player's own file, longer than nothing"));
    if (lying == QStringLiteral("file"))
        WriteAll(work + QLatin1Char('/') + kDb, QByteArray("left over from the last run, longer than the new one"));
    if (lying == QStringLiteral("link"))
        QVERIFY(QFile::link(victim, work + QLatin1Char('/') + kDb));
    const QString zip = dir.filePath(QStringLiteral("Easy.zip"));
    const QByteArray big = patterned(300000);
    WriteZip(zip, {{kDb, big}});

    // No limit is passed, so the default one applies; it has to admit these 300000 bytes.
    ExtractZipFile(zip, work, kDb);
    const QFileInfo out(work + QLatin1Char('/') + kDb);
    // isFile() follows links and would also accept a link to victim.txt, hence the second check.
    QVERIFY(out.isFile() && !out.isSymLink());
    QCOMPARE(ReadAll(out.filePath()), big);
    QCOMPARE(ReadAll(victim), QByteArray("the player's own file, longer than nothing"));
    QVERIFY(QFile::exists(zip)); // deleting it is the caller's business
}

void TestLevelArchive::refusesForeignEntries_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("named"); // what the error names
    const QPair<QString, QByteArray> db{kDb, QByteArray("db")};
    // The proper database goes first and the foreign entry second. Code that checked and wrote
    // entry by entry would already have left Easy.mdb when it met the foreign one, so these rows
    // need the whole list checked first.
    auto with = [&db](const char* name) { return Entries{db, {QString::fromUtf8(name), QByteArray("foreign")}}; };
    QTest::newRow("sets database") << with("AllSets.mdb") << QStringLiteral("AllSets.mdb");
    QTest::newRow("settings") << with("Tovik.dat") << QStringLiteral("Tovik.dat");
    QTest::newRow("another level") << with("Evil.mdb") << QStringLiteral("Evil.mdb");
    QTest::newRow("in a folder") << with("docs/readme.txt") << QStringLiteral("docs/readme.txt");
    // A trailing slash marks a folder entry in a zip.
    QTest::newRow("a folder") << with("empty/") << QStringLiteral("empty/");
    QTest::newRow("parent") << with("../outside.txt") << QStringLiteral("../outside.txt");
    QTest::newRow("parent inside a path") << with("sub/../../outside.txt") << QStringLiteral("sub/../../outside.txt");
    QTest::newRow("absolute") << with("/tmp/tovik-zip-slip-absolute.txt")
                              << QStringLiteral("/tmp/tovik-zip-slip-absolute.txt");
    // On Linux a backslash or a drive letter is just part of a file name; such entries are refused
    // all the same.
    QTest::newRow("backslashes") << with("..\\outside.txt") << QStringLiteral("..\\outside.txt");
    QTest::newRow("drive letter") << with("C:/outside.txt") << QStringLiteral("C:/outside.txt");
    QTest::newRow("foreign first") << Entries{{QStringLiteral("AllSets.mdb"), QByteArray("x")}, db}
                                   << QStringLiteral("AllSets.mdb");
    // The sole entry differs from Easy.mdb only in case: the name is compared exactly.
    QTest::newRow("name in another case") << Entries{{QStringLiteral("easy.mdb"), QByteArray("db")}}
                                          << QStringLiteral("easy.mdb");
    // With no entry to blame, the error names the database that was expected.
    QTest::newRow("empty archive") << Entries{} << kDb;
}

// A level archive holds its database alone; anything else fails the archive
// before anything is written: neither the database nor the other entry, nor
// anything outside the folder, appears, and what lay in @ stays.
void TestLevelArchive::refusesForeignEntries()
{
    QFETCH(Entries, entries);
    QFETCH(QString, named);
    QTemporaryDir dir;
    // One level deeper than the temporary folder on purpose: "../outside.txt" and
    // "sub/../../outside.txt" would both land in data/, where the listing below still sees them.
    const QString work = dir.filePath(QStringLiteral("data/@"));
    QDir().mkpath(work);
    // Has the name used by the "sets database" row, so an overwrite would show in its bytes.
    WriteAll(work + QStringLiteral("/AllSets.mdb"), QByteArray("the player's records"));
    const QString zip = dir.filePath(QStringLiteral("data/Easy.mdb"));
    // 4 + 18 = 22 bytes: a zip's end record alone, with zero entries counted.
    if (entries.isEmpty())
        WriteAll(zip, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')); // libzip writes no empty archive
    else
        WriteZip(zip, entries);
    // This path is outside the temporary folder and may survive an earlier run; without the
    // removal the last check could fail for an old file.
    QFile::remove(QStringLiteral("/tmp/tovik-zip-slip-absolute.txt"));

    try {
        ExtractZipFile(zip, work, kDb);
        // Reached only if nothing was thrown; QFAIL then records the failure and leaves the test.
        QFAIL("extracted");
    } catch (const ArchiveError& e) {
        const QString text = QString::fromUtf8(e.what());
        // The quotes are part of the match, so the full entry name must appear: "outside.txt"
        // would not do for "../outside.txt".
        QVERIFY2(text.contains(QStringLiteral("damaged archive")) && text.contains(QLatin1Char('"') + named + QLatin1Char('"')),
                 e.what());
    }
    QCOMPARE(filesBelow(dir.path()), (QStringList{QStringLiteral("data/@/AllSets.mdb"), QStringLiteral("data/Easy.mdb")}));
    QCOMPARE(ReadAll(work + QStringLiteral("/AllSets.mdb")), QByteArray("the player's records"));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/tovik-zip-slip-absolute.txt")));
}

void TestLevelArchive::sizeLimit_data()
{
    QTest::addColumn<int>("size");     // what the entry inflates to
    QTest::addColumn<int>("declared"); // what its headers say; -1: the truth
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("named"); // in the error
    // sizeLimit() passes the same 100000 as a literal and the texts below spell it out; change
    // them together.
    const int limit = 100000;
    const QString over = QStringLiteral("unpacks to more than 100000 bytes");
    const QString lies = QStringLiteral("unpacks to more than the 1000 bytes it declares");
    QTest::newRow("at the limit") << limit << -1 << true << QString();
    QTest::newRow("declared over the limit") << limit + 1 << -1 << false << over;
    // Declares 1000, which passes the limit, but yields 2000000 bytes. The error is about the
    // declared size, since that is exceeded first.
    QTest::newRow("declared small, inflates over the limit") << 20 * limit << 1000 << false << lies;
    QTest::newRow("declared small, inflates within the limit") << limit << 1000 << false << lies;
    // Declares exactly the limit, so only the end of the data, after 1000 bytes, shows the
    // mismatch.
    QTest::newRow("declared large, inflates to less") << 1000 << limit << false
                                                    << QStringLiteral("is shorter than the 100000 bytes it declares");
}

// The limit holds for what an entry declares and for what actually comes out
// of it; a refused entry leaves no partial file.
void TestLevelArchive::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(int, declared);
    QFETCH(bool, fits);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("@"));
    QDir().mkpath(work);
    const QString zip = dir.filePath(QStringLiteral("Easy.zip"));
    WriteZip(zip, {{kDb, QByteArray(size, '\0')}});
    // -1 keeps the headers as WriteZip made them.
    if (declared >= 0)
        WriteAll(zip, WithDeclaredSize(ReadAll(zip), static_cast<quint32>(declared)));

    if (fits) {
        ExtractZipFile(zip, work, kDb, 100000);
        QCOMPARE(QFileInfo(work + QLatin1Char('/') + kDb).size(), qint64(size));
        return;
    }
    try {
        ExtractZipFile(zip, work, kDb, 100000);
        QFAIL("extracted");
    } catch (const ArchiveError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("damaged archive: \"Easy.mdb\" ") + named), e.what());
    }
    QCOMPARE(filesBelow(work), QStringList{});
}

// The folder to unpack into is itself a link: refused, nothing written
// through it.
void TestLevelArchive::refusesLinkedFolder()
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    // The link's target really exists, so writing through it would work if the link were not
    // refused.
    QDir().mkpath(elsewhere);
    const QString work = dir.filePath(QStringLiteral("@"));
    QVERIFY(QFile::link(elsewhere, work));
    const QString zip = dir.filePath(QStringLiteral("Easy.zip"));
    WriteZip(zip, {{kDb, QByteArray("db")}});
    try {
        ExtractZipFile(zip, work, kDb);
        QFAIL("extracted");
    } catch (const ArchiveError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(work + QStringLiteral("\" is a link")), e.what());
    }
    QCOMPARE(filesBelow(elsewhere), QStringList{});
}

void TestLevelArchive::damagedArchive_data()
{
    // How many bytes of a real archive are kept; -1 writes a file that is no zip at all.
    QTest::addColumn<int>("cut");
    QTest::newRow("not an archive") << -1;
    QTest::newRow("truncated") << 60;
}

void TestLevelArchive::damagedArchive()
{
    QFETCH(int, cut);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("Easy.mdb"));
    if (cut < 0) {
        WriteAll(zip, QByteArray(4000, 'x'));
    } else {
        WriteZip(zip, {{kDb, QByteArray(5000, 'a')}});
        QByteArray b = ReadAll(zip);
        // The first 60 bytes lack the end record, from which a zip's directory is found.
        WriteAll(zip, b.left(cut));
    }
    QDir().mkpath(dir.filePath(QStringLiteral("@")));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, ExtractZipFile(zip, dir.filePath(QStringLiteral("@")), kDb));
    QCOMPARE(filesBelow(dir.filePath(QStringLiteral("@"))), QStringList{});
}

// Only files are touched, so no GUI application or display is needed.
QTEST_GUILESS_MAIN(TestLevelArchive)
#include "test_levelarchive.moc"
