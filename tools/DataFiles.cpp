/*
 * Builds the SQLite databases of puzzles and sets, writes the initial settings file and packs a
 * file into a zip archive. Both database writers open a Connection, which replaces any old file,
 * then create the tables from the schema and insert the rows in one transaction. They take their
 * names from PuzzleTableName, so the entries in the sets database agree with those in the level
 * databases. Failures are reported as BuildError, and a half-written output may then remain.
 */
#include "tools/DataFiles.h"

#include "game/DbSchema.h"
#include "game/PuzzleTable.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <zip.h>

#include <mutex>
#include <string>

namespace tovik::mkdata {

namespace {

// The builder's threads share Qt's list of connections and its driver
// loading: connections are added and removed one at a time.
std::mutex& connectionsLock()
{
    // A local static is initialised once even when several threads arrive together.
    static std::mutex lock;
    return lock;
}

// One connection for the lifetime of the object, removed afterwards.
class Connection {
public:
    // Qt finds connections by name, and adding a name twice replaces the first, so a random name
    // keeps parallel builders apart.
    explicit Connection(const QString& path) : name_(QUuid::createUuid().toString())
    {
        // Starting without the old file lets the CREATE statements run on an empty database.
        QFile::remove(path);
        {
            // The lock covers adding and opening. The statements after this block work on the
            // object's own file and run without it.
            const std::lock_guard<std::mutex> hold(connectionsLock());
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            db.setDatabaseName(path);
            if (!db.open())
                throw BuildError("cannot create " + path.toStdString() + ": " + db.lastError().text().toStdString());
        }
        // Nothing to recover if the build is interrupted: the file is made again.
        exec("PRAGMA journal_mode = OFF");
        // SQLite does not wait for the disk. With the journal off as well, a transaction cannot be
        // rolled back.
        exec("PRAGMA synchronous = OFF");
    }
    ~Connection()
    {
        const std::lock_guard<std::mutex> hold(connectionsLock());
        {
            // The inner scope destroys this handle before removeDatabase, which expects no handle
            // to be in use. Queries have to be gone too, so callers declare them after the
            // Connection. The false keeps Qt from reopening the database.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    // A copy would close and remove the same named connection a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Looked up by name at each call, because a handle kept as a member would still be in use when
    // the destructor removes the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    void exec(const char* sql)
    {
        QSqlQuery q(db());
        if (!q.exec(QString::fromUtf8(sql)))
            fail(q, sql);
    }

    // The returned query can be bound and passed to run many times, so the SQL is parsed once.
    QSqlQuery prepare(const char* sql)
    {
        QSqlQuery q(db());
        if (!q.prepare(QString::fromUtf8(sql)))
            fail(q, sql);
        return q;
    }

    static void run(QSqlQuery& q)
    {
        if (!q.exec())
            fail(q, q.lastQuery().toStdString().c_str());
    }

    // Without a surrounding transaction SQLite would commit after each insert. The destructor does
    // not commit, so a writer must call commit itself.
    void begin()
    {
        if (!db().transaction())
            throw BuildError("cannot start a transaction: " + db().lastError().text().toStdString());
    }
    void commit()
    {
        if (!db().commit())
            throw BuildError("cannot commit: " + db().lastError().text().toStdString());
    }

private:
    // Marked noreturn because it ends by throwing: callers need no path after it.
    [[noreturn]] static void fail(const QSqlQuery& q, const char* sql)
    {
        throw BuildError(std::string("SQL failed: ") + sql + ": " + q.lastError().text().toStdString());
    }

    QString name_;
};

} // namespace

// Writes one more grid than it is given: the empty one gets number 0, and puzzles[0] gets number
// 1. Two puzzles therefore make numbers 0, 1 and 2.
void WriteLevelDatabase(const QString& path, int level, const std::vector<fast::Grid>& puzzles)
{
    Connection con(path);
    for (const char* sql : schema::kLevelTables)
        con.exec(sql);
    con.begin();
    QSqlQuery name = con.prepare("INSERT INTO PuzzleNames (TableName) VALUES (?)");
    // One statement per puzzle, its nine rows at once.
    std::string sql = "INSERT INTO Puzzles (TableName, RowNo, Field_1, Field_2, Field_3, Field_4, Field_5,"
                      " Field_6, Field_7, Field_8, Field_9) VALUES ";
    // Each group has ten placeholders, the name and nine cells, with the row number written in as
    // text. Nine groups make 90.
    for (int r = 1; r <= 9; ++r)
        sql += std::string(r > 1 ? ", " : "") + "(?, " + std::to_string(r) + ", ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    QSqlQuery rows = con.prepare(sql.c_str());
    // The digit strings are made once and reused for each cell. Cells index this array, so they
    // must be from 0 to 9; an empty cell is stored as "0".
    QString digits[10];
    for (int d = 0; d <= 9; ++d)
        digits[d] = QString::number(d);
    const fast::Grid empty{};
    for (std::size_t n = 0; n <= puzzles.size(); ++n) {
        const fast::Grid& grid = n == 0 ? empty : puzzles[n - 1];
        const QString table = QString::fromStdString(PuzzleTableName(level, static_cast<int>(n)));
        name.bindValue(0, table);
        Connection::run(name);
        for (int r = 0; r < 9; ++r) {
            rows.bindValue(r * 10, table);
            // Bindings count from 0 in steps of ten per row. For r = 2 and c = 4 the name is at 20
            // and grid[22] goes to 25.
            for (int c = 0; c < 9; ++c)
                rows.bindValue(r * 10 + 1 + c, digits[grid[r * 9 + c]]);
        }
        Connection::run(rows);
    }
    con.commit();
}

// perLevel should equal the number of puzzles given to WriteLevelDatabase. Number 0 is included
// here too, so perLevel = 2 gives three rows per level and twelve in all.
void WriteSetsDatabase(const QString& path, int perLevel)
{
    Connection con(path);
    for (const char* sql : schema::kSetsTables)
        con.exec(sql);
    con.begin();
    QSqlQuery set = con.prepare("INSERT INTO ASets (PName, ATable, isPC, isUser, Atime) VALUES (?, ?, 0, 0, '')");
    for (int level = 1; level <= 4; ++level)
        for (int n = 0; n <= perLevel; ++n) {
            const QString table = QString::fromStdString(PuzzleTableName(level, n));
            set.bindValue(0, table);
            set.bindValue(1, table);
            Connection::run(set);
        }
    QSqlQuery position = con.prepare("INSERT INTO APositions (positions) VALUES (?)");
    for (int rank = 1; rank <= 99; ++rank) {
        // Gives the texts "1º" to "99º"; 0x00BA is the raised ordinal sign.
        position.bindValue(0, QString::number(rank) + QChar(0x00BA));
        Connection::run(position);
    }
    QSqlQuery print = con.prepare(
        "INSERT INTO APrint (Field_1, Field_2, Field_3, Field_4, Field_5, Field_6, Field_7, Field_8, Field_9)"
        " VALUES ('', '', '', '', '', '', '', '', '')");
    // The statement has no placeholders, so running it nine times adds nine blank rows.
    for (int r = 0; r < 9; ++r)
        Connection::run(print);
    con.commit();
}

void WriteSettings(const QString& path)
{
    static const char text[] = "[General]\n"
                               "Left=5\n"
                               "Top=5\n"
                               "CB=1\n"
                               "Index=1\n"
                               "Help=\n"
                               "TipDay=1\n"
                               "TaskDialog=0\n"
                               "Sugest=0\n"
                               "Numeric=0\n"
                               "Sounds=1\n"
                               "ActiveLang=1\n";
    QFile file(path);
    // The size minus one leaves out the terminating zero. QFile buffers its writes, so the flush
    // brings a late error, such as a full disk, to light here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text, sizeof text - 1) != sizeof text - 1
        || !file.flush())
        throw BuildError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

void PackArchive(const QString& file, const QString& archive, const QString& memberName)
{
    QFile::remove(archive);
    int error = 0;
    const QByteArray archivePath = QFile::encodeName(archive);
    zip_t* zip = zip_open(archivePath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        // There is no archive handle to ask for a message yet, so the bare code is turned into
        // text through a temporary error object.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw BuildError("cannot create " + archive.toStdString() + ": " + why);
    }
    auto fail = [&](const char* what) {
        // The message belongs to the archive, so it is copied before zip_discard frees it.
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        throw BuildError(std::string(what) + " " + archive.toStdString() + ": " + why);
    };
    const QByteArray filePath = QFile::encodeName(file);
    // Offset 0 and length -1 take the whole file. libzip reads it during zip_close, so the file
    // must be complete and stay in place until then.
    zip_source_t* source = zip_source_file(zip, filePath.constData(), 0, -1);
    if (!source)
        fail("cannot read the database for");
    const QByteArray member = memberName.toUtf8();
    const zip_int64_t index = zip_file_add(zip, member.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A successful add hands the source over to the archive; after a failed one it is still
        // ours to free.
        zip_source_free(source);
        fail("cannot add to");
    }
    // A fixed time stamp keeps the archive the same from build to build.
    constexpr time_t kStamp = 1262304000; // 2010-01-01
    if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) < 0
        || zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kStamp, 0) < 0)
        fail("cannot set up");
    // The archive is written here. If that fails the handle stays open, so fail can still read the
    // error and discard it.
    if (zip_close(zip) < 0)
        fail("cannot write");
}

} // namespace tovik::mkdata
