// The data builder end to end: a tiny build, taken apart the way the game
// opens it.
#include "files/CryptFile.h"
#include "files/Passphrases.h"
#include "game/DbSchema.h"
#include "game/PuzzleTable.h"
#include "generator/FastSolver.h"
#include "generator/Grader.h"
#include "program/LevelArchive.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

using namespace tovik;

namespace {

constexpr int kPerLevel = 20;

struct RunResult {
    int exitCode = -1;
    QString errors;
};

RunResult runBuilder(const QStringList& args)
{
    QProcess p;
    p.start(test::BinDir() + QStringLiteral("/tovik-mkdata"), args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const FilePair& pairOf(const char* protectedName)
{
    for (const FilePair& p : kFilePairs)
        if (QByteArray(p.protectedName) == protectedName)
            return p;
    qFatal("no pair %s", protectedName);
}

// The clear form of a protected file, in work.
QString decrypt(const QString& dir, const char* protectedName, const QString& work)
{
    const FilePair& pair = pairOf(protectedName);
    const QString clear = work + '/' + QString::fromLatin1(pair.clearName);
    CryptFile(dir + '/' + QString::fromLatin1(protectedName), clear, QString::fromLatin1(pair.passphrase), false);
    return clear;
}

// The one member of a level archive, written to target; its name in *member.
bool unzipOnly(const QString& archive, const QString& target, QString* member)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return false;
    bool ok = zip_get_num_entries(zip, 0) == 1;
    zip_stat_t st;
    if (ok && zip_stat_index(zip, 0, 0, &st) == 0) {
        *member = QString::fromUtf8(st.name);
        QByteArray data(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(zip, 0, 0);
        ok = f && zip_fread(f, data.data(), st.size) == static_cast<zip_int64_t>(st.size);
        if (f)
            zip_fclose(f);
        QFile out(target);
        ok = ok && out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
    } else {
        ok = false;
    }
    zip_discard(zip);
    return ok;
}

class Db {
public:
    explicit Db(const QString& path) : name_(path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        open_ = db.open();
    }
    ~Db()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    bool open() const { return open_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    QVariant one(const QString& sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    QString name_;
    bool open_ = false;
};

} // namespace

class TestMkData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void levelFiles_data();
    void levelFiles();
    void setsFile();
    void settingsFile();
    void sameSeedSameData();
    void badArguments_data();
    void badArguments();
    void folderNotWritable();

private:
    QTemporaryDir dir_;
    QString out_;
};

void TestMkData::initTestCase()
{
    QVERIFY(dir_.isValid());
    out_ = dir_.filePath(QStringLiteral("a"));
    const RunResult r = runBuilder({"--out", out_, "--per-level", QString::number(kPerLevel), "--seed", "7", "--jobs", "2"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    // Nothing but the six files is left behind.
    QCOMPARE(QDir(out_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 6);
}

void TestMkData::levelFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("level");
    QTest::newRow("easy") << "easy.dll" << 1;
    QTest::newRow("medium") << "medium.dll" << 2;
    QTest::newRow("hard") << "hard.dll" << 3;
    QTest::newRow("evil") << "evil.dll" << 4;
}

void TestMkData::levelFiles()
{
    QFETCH(QString, file);
    QFETCH(int, level);
    QTemporaryDir work;
    const QString archive = decrypt(out_, file.toLatin1().constData(), work.path());
    QVERIFY(readAll(archive).startsWith(QByteArray("PK\x03\x04")));

    // Unpacked the way start-up does it: one member, the level database.
    const QString word = QString::fromLatin1(kLevelWords[level]);
    const QString unpacked = work.filePath(QStringLiteral("@"));
    QVERIFY(QDir().mkpath(unpacked));
    ExtractZipFile(archive, unpacked, word + QStringLiteral(".mdb"));
    QCOMPARE(QDir(unpacked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{word + ".mdb"});
    const QString dbPath = unpacked + '/' + word + ".mdb";

    Db db(dbPath);
    QVERIFY(db.open());
    QCOMPARE(db.one("SELECT COUNT(*) FROM PuzzleNames").toInt(), kPerLevel + 1);
    QCOMPARE(db.one("SELECT COUNT(*) FROM Puzzles").toInt(), 9 * (kPerLevel + 1));
    QCOMPARE(db.one("SELECT MIN(TableName) FROM PuzzleNames").toString(), word + "_00000");
    QCOMPARE(db.one("SELECT MAX(TableName) FROM PuzzleNames").toString(), word + QStringLiteral("_000%1").arg(kPerLevel));

    QSet<QString> distinct;
    QSqlQuery rows(db.db());
    QVERIFY(rows.prepare(QString::fromLatin1(schema::kSelectPuzzleRows)));
    for (int n = 0; n <= kPerLevel; ++n) {
        const QString table = QString::fromStdString(PuzzleTableName(level, n));
        QSqlQuery exists(db.db());
        QVERIFY(exists.prepare(QString::fromLatin1(schema::kPuzzleNameExists)));
        exists.addBindValue(table);
        QVERIFY(exists.exec() && exists.next());

        rows.addBindValue(table);
        QVERIFY(rows.exec());
        fast::Grid g{};
        int r = 0;
        for (; rows.next(); ++r) {
            QVERIFY(r < 9);
            for (int c = 0; c < 9; ++c) {
                const QString text = rows.value(c).toString();
                QVERIFY2(text.size() == 1 && text[0] >= '0' && text[0] <= '9', qPrintable(text));
                g[r * 9 + c] = static_cast<std::uint8_t>(text[0].unicode() - '0');
            }
        }
        QCOMPARE(r, 9);
        if (n == 0) {
            QCOMPARE(fast::GivenCount(g), 0);
            continue;
        }
        const QString text = QString::fromStdString(fast::GridText(g));
        QCOMPARE(fast::CountSolutions(g, 2), 1);
        QVERIFY2(static_cast<int>(fast::Grade(g)) == level, qPrintable(table + ' ' + text));
        if (level == 1)
            QVERIFY2(fast::GivenCount(g) >= 32, qPrintable(text));
        distinct.insert(text);
    }
    QCOMPARE(distinct.size(), kPerLevel);
}

void TestMkData::setsFile()
{
    QTemporaryDir work;
    Db db(decrypt(out_, "Sets.dll", work.path()));
    QVERIFY(db.open());
    QCOMPARE(db.one("SELECT COUNT(*) FROM ASets").toInt(), 4 * (kPerLevel + 1));
    QCOMPARE(db.one("SELECT COUNT(*) FROM ASets WHERE PName = ATable AND isPC = 0 AND isUser = 0 AND Atime = ''")
                 .toInt(),
             4 * (kPerLevel + 1));
    // One row per puzzle table, found by its exact name.
    for (int level = 1; level <= 4; ++level)
        for (int n : {0, 1, kPerLevel}) {
            QSqlQuery q(db.db());
            QVERIFY(q.prepare(QStringLiteral("SELECT COUNT(*) FROM ASets WHERE ATable = ?")));
            q.addBindValue(QString::fromStdString(PuzzleTableName(level, n)));
            QVERIFY(q.exec() && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
    QCOMPARE(db.one("SELECT ATable FROM ASets WHERE ID = 1").toString(), QStringLiteral("Easy_00000"));
    QCOMPARE(db.one("SELECT COUNT(*) FROM AScore").toInt(), 0);

    QSqlQuery positions(db.db());
    QVERIFY(positions.exec(QStringLiteral("SELECT positions FROM APositions ORDER BY rowid")));
    QStringList labels;
    while (positions.next())
        labels << positions.value(0).toString();
    QCOMPARE(labels.size(), 99);
    QCOMPARE(labels.first(), QStringLiteral("1º"));
    QCOMPARE(labels.at(9), QStringLiteral("10º"));
    QCOMPARE(labels.last(), QStringLiteral("99º"));

    QCOMPARE(db.one("SELECT COUNT(*) FROM APrint").toInt(), 9);
    QCOMPARE(db.one("SELECT COUNT(*) FROM APrint WHERE Field_1 || Field_2 || Field_3 || Field_4 || Field_5"
                    " || Field_6 || Field_7 || Field_8 || Field_9 = ''")
                 .toInt(),
             9);
    QCOMPARE(db.one("SELECT group_concat(ID) FROM (SELECT ID FROM APrint ORDER BY ID)").toString(),
             QStringLiteral("1,2,3,4,5,6,7,8,9"));
}

void TestMkData::settingsFile()
{
    QTemporaryDir work;
    const QString clear = decrypt(out_, "Tovik.ini", work.path());
    QCOMPARE(readAll(clear), QByteArray("[General]\nLeft=5\nTop=5\nCB=1\nIndex=1\nHelp=\nTipDay=1\nTaskDialog=0\n"
                                        "Sugest=0\nNumeric=0\nSounds=1\nActiveLang=1\n"));
    // Qt keeps the keys of [General] at the top level.
    QSettings ini(clear, QSettings::IniFormat);
    QCOMPARE(ini.value("CB").toInt(), 1);
    QCOMPARE(ini.value("Sounds").toInt(), 1);
    QCOMPARE(ini.value("Help").toString(), QString());
}

void TestMkData::sameSeedSameData()
{
    // Another job count and another folder: the same bytes, protected and clear.
    const QString other = dir_.filePath(QStringLiteral("b"));
    const RunResult r = runBuilder({"--out", other, "--per-level", QString::number(kPerLevel), "--seed", "7", "--jobs", "5"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    for (const FilePair& pair : kFilePairs) {
        QTemporaryDir wa, wb;
        const QString a = decrypt(out_, pair.protectedName, wa.path());
        const QString b = decrypt(other, pair.protectedName, wb.path());
        QByteArray ca = readAll(a), cb = readAll(b);
        if (pair.isLevelArchive) {
            QString member;
            QVERIFY(unzipOnly(a, a + ".db", &member));
            QVERIFY(unzipOnly(b, b + ".db", &member));
            ca = readAll(a + ".db");
            cb = readAll(b + ".db");
        }
        QVERIFY(!ca.isEmpty());
        QVERIFY2(ca == cb, pair.protectedName);
        QCOMPARE(readAll(out_ + '/' + pair.protectedName), readAll(other + '/' + pair.protectedName));
    }

    // Another seed, other puzzles.
    const QString third = dir_.filePath(QStringLiteral("c"));
    QCOMPARE(runBuilder({"--out", third, "--per-level", "3", "--seed", "8", "--jobs", "2"}).exitCode, 0);
    const QString fourth = dir_.filePath(QStringLiteral("d"));
    QCOMPARE(runBuilder({"--out", fourth, "--per-level", "3", "--seed", "9", "--jobs", "2"}).exitCode, 0);
    QVERIFY(readAll(third + "/easy.dll") != readAll(fourth + "/easy.dll"));
}

void TestMkData::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no puzzles") << QStringList{"--per-level", "0"};
    QTest::newRow("too many") << QStringList{"--per-level", "100000"};
    QTest::newRow("not a number") << QStringList{"--per-level", "ten"};
    QTest::newRow("negative seed") << QStringList{"--seed", "-1"};
    QTest::newRow("no jobs") << QStringList{"--jobs", "0"};
    QTest::newRow("value missing") << QStringList{"--seed"};
    QTest::newRow("unknown") << QStringList{"--fast"};
}

void TestMkData::badArguments()
{
    QFETCH(QStringList, args);
    QTemporaryDir out;
    const RunResult r = runBuilder(QStringList{"--out", out.path()} + args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.errors.contains("Usage:"));
    QVERIFY(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestMkData::folderNotWritable()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const RunResult r = runBuilder({"--out", blocker.fileName() + "/data", "--per-level", "2", "--jobs", "1"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errors.contains("cannot create the folder"), qPrintable(r.errors));
}

QTEST_GUILESS_MAIN(TestMkData)
#include "test_mkdata.moc"
