#pragma once
// The puzzles behind the 24 puzzle boxes of the main window: which table an
// entry of a box names, the puzzle's row in ASets and the load of its board.
// It touches no widget; the play controller (forms/PlayController.h) asks it
// in the order of a choice, and the window shows what it finds.
#include "forms/MainMenuMessages.h"
#include "game/Board.h"

#include <QString>

#include <array>

namespace tovik {

class TDbTable;
class TLevelTable;

inline constexpr int kLevelCount = 4;
inline constexpr int kBoxesPerLevel = 6;
inline constexpr int kPuzzleBoxes = kLevelCount * kBoxesPerLevel;
inline constexpr int kEntriesPerBox = 5000;

// One puzzle box: its level and its position in the level's group decide
// everything else.
struct TPuzzleBox {
    int boxCode = 0;     // iCB: 1..24, Easy 1-6, Medium 7-12, Hard 13-18, Evil 19-24
    int PuzzleLevel = 0; // gbType: 1 Easy .. 4 Evil
    int position = 0;    // 1..6 in the level's group
    int BoxBase = 0;     // entry k names puzzle BoxBase + k; entry 0, "[----]", puzzle 0
    TMsg missingMessage = msgError; // shown when its puzzle cannot be loaded

    const char* LevelWord() const; // "Easy" ...
    QString Name() const;          // "cbEasy1" ...
};

// The box of a code 1..24.
TPuzzleBox PuzzleBox(int boxCode);

enum class TSolvedBy { Nobody, Player, Computer };

// A puzzle's row in ASets.
struct TPuzzleRecord {
    bool found = false;
    qint64 puzID = 0;
    TSolvedBy solvedBy = TSolvedBy::Nobody;
    QString time; // Atime, as stored
};

// The outcome of reading a puzzle table into the board.
struct TBoardLoad {
    bool loaded = false;
    QString error; // why not, when not
};

class TPuzzleSource {
public:
    // The sets table ASets and the level tables, [0] Easy .. [3] Evil; all
    // null without a data module.
    TPuzzleSource(TDbTable* sets, const std::array<TLevelTable*, kLevelCount>& levels);

    // Points the box's level table at the table of an entry; an entry outside
    // 0..5000 leaves the table's name as it was. Returns the name the table
    // has now. Raises EDatabaseError when there is no level table.
    QString ChooseTable(const TPuzzleBox& box, int entry);

    // The row of a puzzle table in ASets, by its exact name: none for an
    // empty name, and never another puzzle's.
    TPuzzleRecord Lookup(const QString& tableName) const;

    // Reads the level's table (its name already chosen) into the board, row
    // by row: nine fields per record, "0" an empty cell; rows it lacks read
    // as empty, rows beyond nine are never read. Every cell must be a digit
    // 0..9. The table is closed again either way. A failure leaves the cells
    // converted before it on the board and the others as they were.
    TBoardLoad LoadBoard(int level, TBoard& board);

private:
    TDbTable* sets_;
    std::array<TLevelTable*, kLevelCount> levels_;
};

} // namespace tovik
