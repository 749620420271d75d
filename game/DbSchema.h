#pragma once
// The layouts of the game's SQLite databases, in one place for the data
// builder and the data module.

namespace tovik::schema {

// Sets database AllSets.mdb. Yes/no fields are 0/1 integers; names compare
// without case, as players expect.
inline constexpr const char* kSetsTables[] = {
    "CREATE TABLE ASets ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " PName VARCHAR(18),"
    " ATable VARCHAR(18),"
    " isPC INTEGER NOT NULL DEFAULT 0,"
    " isUser INTEGER NOT NULL DEFAULT 0,"
    " Atime VARCHAR(17))",
    "CREATE UNIQUE INDEX ASets_ATable ON ASets (ATable)",
    "CREATE TABLE AScore ("
    " PK INTEGER PRIMARY KEY AUTOINCREMENT,"
    " APoints INTEGER,"
    " AName VARCHAR(30) COLLATE NOCASE)",
    "CREATE TABLE APositions (positions VARCHAR(3))",
    "CREATE TABLE APrint ("
    " Field_1 VARCHAR(1), Field_2 VARCHAR(1), Field_3 VARCHAR(1),"
    " Field_4 VARCHAR(1), Field_5 VARCHAR(1), Field_6 VARCHAR(1),"
    " Field_7 VARCHAR(1), Field_8 VARCHAR(1), Field_9 VARCHAR(1),"
    " ID INTEGER PRIMARY KEY AUTOINCREMENT)",
};

// Level databases Easy.mdb ... : every puzzle "table" of a level is a set of
// nine rows in one real table, keyed by the puzzle table name (Easy_00042)
// and the board row 1..9. Thirty thousand real tables would make SQLite parse
// a huge schema at every start. PuzzleNames is the catalogue: a name missing
// there is a missing table.
inline constexpr const char* kLevelTables[] = {
    "CREATE TABLE PuzzleNames (TableName VARCHAR(18) PRIMARY KEY) WITHOUT ROWID",
    "CREATE TABLE Puzzles ("
    " TableName VARCHAR(18) NOT NULL,"
    " RowNo INTEGER NOT NULL,"
    " Field_1 VARCHAR(1) NOT NULL, Field_2 VARCHAR(1) NOT NULL, Field_3 VARCHAR(1) NOT NULL,"
    " Field_4 VARCHAR(1) NOT NULL, Field_5 VARCHAR(1) NOT NULL, Field_6 VARCHAR(1) NOT NULL,"
    " Field_7 VARCHAR(1) NOT NULL, Field_8 VARCHAR(1) NOT NULL, Field_9 VARCHAR(1) NOT NULL,"
    " PRIMARY KEY (TableName, RowNo)) WITHOUT ROWID",
};

// The nine rows of one puzzle table, in board-row order.
inline constexpr const char* kSelectPuzzleRows =
    "SELECT Field_1, Field_2, Field_3, Field_4, Field_5, Field_6, Field_7, Field_8, Field_9"
    " FROM Puzzles WHERE TableName = ? ORDER BY RowNo";
inline constexpr const char* kPuzzleNameExists = "SELECT 1 FROM PuzzleNames WHERE TableName = ?";

} // namespace tovik::schema
