/*
 * Builds small SQLite files for tests, each through a short-lived connection of its own, and reads
 * single columns back. A database is made from nothing: the old file goes, the schema statements
 * run, then the rows are inserted in one transaction. CreateAllDatabases collects the puzzle names
 * while it writes the level files and hands the same list to the sets file, so the two sides
 * agree. A failed open or statement throws.
 */
#include "DbFixtures.h"

#include "game/DbSchema.h"
#include "game/PuzzleTable.h"
#include "Puzzles.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace tovik::test {

namespace {

// Opens a private connection to a file, runs f, and removes the connection.
template <class F>
void withDatabase(const QString& path, F f)
{
    // A new number for each call keeps connections apart; Qt would replace an open connection if
    // its name were used again.
    static int counter = 0;
    const QString name = QStringLiteral("fixture%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        f(db);
        db.close();
    }
    // The inner block has ended by now, so the handle is gone. Removing a connection while a
    // QSqlDatabase still refers to it makes Qt warn and leaves that handle unusable.
    QSqlDatabase::removeDatabase(name);
}

void run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    // Values bind by position from 0, so their order must follow the question marks in sql.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

} // namespace

QString SolvedBoard()
{
    return QString::fromLatin1(kSample.solution);
}

QString SamplePuzzleCells(int variant)
{
    QString cells = SolvedBoard();
    // Empty a different spread of cells per variant; variant 0 is the empty board.
    if (variant == 0)
        return QString(81, QChar('0'));
    // As 7 leaves remainder 1 when divided by 3, this empties the cells where i + variant divides
    // by 3: 27 cells, the same three columns in each row. Variant 1 clears i = 2, 5, 8 and so on;
    // variant 4 gives the same board again.
    for (int i = 0; i < 81; ++i)
        if ((i * 7 + variant) % 3 == 0)
            cells[i] = QChar('0');
    return cells;
}

void CreateSetsDatabase(const QString& path, const QStringList& puzzleTables,
                        const QList<QPair<QString, int>>& scores)
{
    QFile::remove(path);
    withDatabase(path, [&](QSqlDatabase& db) {
        for (const char* sql : schema::kSetsTables)
            run(db, QString::fromLatin1(sql));
        // Outside a transaction SQLite would commit each insert by itself, which is very slow for
        // the 120,004 names of four full-size levels.
        db.transaction();
        for (const QString& t : puzzleTables)
            run(db, QStringLiteral("INSERT INTO ASets (PName, ATable, isPC, isUser, Atime) VALUES (?, ?, 0, 0, '')"),
                {t, t});
        // The pair holds name, then points; the statement wants the points first.
        for (const auto& s : scores)
            run(db, QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (?, ?)"), {s.second, s.first});
        for (int i = 1; i <= 10; ++i)
            run(db, QStringLiteral("INSERT INTO APositions (positions) VALUES (?)"),
                {QStringLiteral("%1º").arg(i)});
        for (int i = 0; i < 9; ++i)
            run(db, QStringLiteral("INSERT INTO APrint (Field_1) VALUES ('')"));
        db.commit();
    });
}

void CreateLevelDatabase(const QString& path, const QList<FixturePuzzle>& puzzles)
{
    QFile::remove(path);
    withDatabase(path, [&](QSqlDatabase& db) {
        for (const char* sql : schema::kLevelTables)
            run(db, QString::fromLatin1(sql));
        db.transaction();
        for (const FixturePuzzle& p : puzzles) {
            run(db, QStringLiteral("INSERT INTO PuzzleNames (TableName) VALUES (?)"), {p.table});
            for (int r = 0; r < 9; ++r) {
                // Eleven values for eleven columns: the table name, the row from 1 to 9, and nine
                // digits. Row r = 1 takes cells 9 to 17, so cells must hold at least 81
                // characters.
                QVariantList v{p.table, r + 1};
                for (int c = 0; c < 9; ++c)
                    v.append(QString(p.cells.at(r * 9 + c)));
                run(db, QStringLiteral("INSERT INTO Puzzles VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), v);
            }
        }
        db.commit();
    });
}

void CreateAllDatabases(const QString& workFolder, int puzzlesPerLevel)
{
    QStringList all;
    // Levels count from 1, so entry 0 only fills the place.
    const char* files[5] = {"", "Easy.mdb", "Medium.mdb", "Hard.mdb", "Evil.mdb"};
    for (int level = 1; level <= 4; ++level) {
        QList<FixturePuzzle> puzzles;
        for (int n = 0; n < puzzlesPerLevel; ++n) {
            const QString name = QString::fromStdString(PuzzleTableName(level, n));
            puzzles.append({name, SamplePuzzleCells(n)});
            all.append(name);
        }
        CreateLevelDatabase(workFolder + QChar('/') + QLatin1String(files[level]), puzzles);
    }
    CreateSetsDatabase(workFolder + QStringLiteral("/AllSets.mdb"), all);
}

void WriteDamagedDatabase(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write damaged database");
    QByteArray junk(4096, '\0');
    // The bytes begin 17, 148, not with SQLite's file signature, and are the same on each run.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 131 + 17) & 0xFF);
    f.write(junk);
}

QStringList QueryColumn(const QString& path, const QString& sql)
{
    QStringList out;
    // The query lives only inside the lambda, so it is finished before the connection closes. NULL
    // values come back as empty strings.
    withDatabase(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
        while (q.next())
            out.append(q.value(0).toString());
    });
    return out;
}

} // namespace tovik::test
