#include "game/MoveHistory.h"

namespace tovik {

namespace {

// Both paths are used from index 1 and grow by 100 entries once the top
// index reaches their length.
void Push(std::vector<TMoveRec>& path, std::int32_t& top, const TMoveRec& e)
{
    ++top;
    if (static_cast<std::int64_t>(path.size()) <= top)
        path.resize(static_cast<std::size_t>(top) + 100);
    path[static_cast<std::size_t>(top)] = e;
}

bool OnBoard(const TMoveRec& e) { return e.C >= 1 && e.C <= 9 && e.R >= 1 && e.R <= 9; }

} // namespace

std::optional<TMoveText> UndoMove(TGame& game)
{
    if (game.nbrUndoMoves <= 0)
        return std::nullopt;
    std::optional<TMoveText> text;
    for (;;) {
        const TMoveRec e = game.undopath[static_cast<std::size_t>(game.nbrUndoMoves)];
        if (OnBoard(e)) {
            TRec& cell = game.board(e.C, e.R);
            Push(game.redopath, game.nbrRedoMoves, TMoveRec{e.C, e.R, cell.Value, e.UserMove});
            text = TMoveText{cell.Value, e.C, e.R};
            cell.Value = e.v;
        }
        --game.nbrUndoMoves;
        if (game.nbrUndoMoves <= 0 || e.UserMove)
            break;
    }
    game.UpdatePossibles(game.board);
    return text;
}

std::optional<TMoveText> RedoMove(TGame& game)
{
    if (game.nbrRedoMoves <= 0)
        return std::nullopt;
    const TMoveRec e = game.redopath[static_cast<std::size_t>(game.nbrRedoMoves)];
    std::optional<TMoveText> text;
    if (OnBoard(e)) {
        TRec& cell = game.board(e.C, e.R);
        game.AddUndoMove(e.C, e.R, cell.Value, e.UserMove);
        cell.Value = e.v;
        text = TMoveText{e.v, e.C, e.R};
        game.UpdatePossibles(game.board);
    }
    --game.nbrRedoMoves;
    return text;
}

void RestartPuzzle(TGame& game)
{
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r)
            game.board(c, r).Value = game.origboard(c, r).Value;
    game.nbrRedoMoves = 0;
    game.nbrUndoMoves = 0;
    game.StartGame();
}

} // namespace tovik
