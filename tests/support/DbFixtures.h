#pragma once
// Tiny SQLite databases in the layouts of game/DbSchema.h, for tests.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tovik::test {

// One puzzle table of a level database: its name and its 81 cells, row by
// row, '0' for an empty cell.
struct FixturePuzzle {
    QString table;
    QString cells;
};

// A solved board and the same board with some cells emptied.
QString SolvedBoard();
QString SamplePuzzleCells(int variant);

// AllSets.mdb: one ASets row per table name (PName and ATable both the name),
// the given AScore rows, ranks "1º".."10º" in APositions and nine empty APrint rows.
void CreateSetsDatabase(const QString& path, const QStringList& puzzleTables,
                        const QList<QPair<QString, int>>& scores = {});
// A level database holding the given puzzle tables.
void CreateLevelDatabase(const QString& path, const QList<FixturePuzzle>& puzzles);
// All five databases in a working folder: each level with its tables
// <Level>_00000 .. <Level>_0000<count-1>, and ASets rows for all of them.
void CreateAllDatabases(const QString& workFolder, int puzzlesPerLevel = 3);
// A file that exists but is no database.
void WriteDamagedDatabase(const QString& path);

// Runs one statement on a database file and returns the first column of
// every row, as text (for checking what a test wrote).
QStringList QueryColumn(const QString& path, const QString& sql);

} // namespace tovik::test
