#pragma once
// Taking moves back, putting them back and returning to the givens. Plain
// model code: the window shows the status text these return.
#include "game/Board.h"

#include <optional>

namespace tovik {

// The numbers of one status text under the board: message 29 after an undo,
// message 30 after a redo, each formatted with (value, column, row).
struct TMoveText {
    int v = 0;
    int C = 0;
    int R = 0;
    bool operator==(const TMoveText&) const = default;
};

// Takes back the solver moves on top of the undo path and then one move of
// the player (or everything, when no player move is left). Returns the text
// of the last step taken, or nothing when the path is empty.
std::optional<TMoveText> UndoMove(TGame& game);

// Puts back the top entry of the redo path, whatever made it. Returns its
// text, or nothing when the path is empty.
std::optional<TMoveText> RedoMove(TGame& game);

// Puts the givens back and starts the game on them. The clock belongs to the
// window, which stops and clears it afterwards.
void RestartPuzzle(TGame& game);

// Enabled rules of the three commands.
inline bool CanUndo(const TGame& g) { return g.nbrUndoMoves > 0 && !g.solved; }
inline bool CanRedo(const TGame& g) { return g.nbrRedoMoves > 0; }
inline bool CanRestart(const TGame& g) { return g.Usermovecount > 0; }

} // namespace tovik
