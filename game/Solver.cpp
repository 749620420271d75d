#include "game/Solver.h"

namespace tovik {

namespace {

// Restores a value when the scope ends, unless told the owner is gone.
struct SearchScope {
    int& searching;
    std::uint32_t& searchGame;
    std::uint32_t previousGame;
    const std::shared_ptr<bool> alive;
    SearchScope(int& s, std::uint32_t& g, std::uint32_t game, std::shared_ptr<bool> a)
        : searching(s), searchGame(g), previousGame(g), alive(std::move(a))
    {
        ++searching;
        searchGame = game;
    }
    ~SearchScope()
    {
        if (*alive) {
            --searching;
            searchGame = previousGame;
        }
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
};

} // namespace

void TSolver::Solve()
{
    host_.SetStopFlag(0);
    if (!host_.ConfirmSolve())
        return;

    // The computer's time counts from the Yes.
    game_.initialtime = TickCount();
    game_.sw = TStopwatch::StartNew();
    host_.StartClock();

    if (!game_.solved) {
        SolveByLogic();
        host_.OpenSetsTable();
    }
    if (game_.solved) {
        host_.LogicCompletionRecord();
        return;
    }

    // No empty cell with a candidate: there is nothing to branch on (a full
    // board, or every empty cell dead). The board stays as it is.
    if (game_.minpossibles > 9) {
        host_.ShowNoCompletion();
        return;
    }

    const std::shared_ptr<bool> alive = alive_;
    SearchScope scope(searching_, searchGame_, game_.GameNumber, alive);
    const TTrialrec pivot = game_.MinCell;
    const int C = pivot.C;
    const int R = pivot.R;
    for (int k = 1; k <= 9; ++k) {
        if (!pivot.Cell.possibles[k])
            continue;
        game_.AddUndoMove(C, R, game_.board(C, R).Value, false);
        if (!TrySolve(pivot, k, 1, alive))
            return;
        const bool goOn = host_.ProcessMessages();
        if (!*alive || !goOn || game_.GameNumber != searchGame_)
            return;
        if (game_.solved)
            return;
        game_.AddUndoMove(C, R, game_.board(C, R).Value, false);
        game_.board(C, R).Value = 0;
        game_.ComputePossibles(game_.board, false);
    }
    if (!game_.solved)
        host_.ShowNoCompletion();
}

bool TSolver::TrySolve(const TTrialrec& trial, int value, int depth, const std::shared_ptr<bool>& alive)
{
    ++steps_;
    game_.board(trial.C, trial.R).Value = value;
    game_.UpdatePossibles(game_.board);
    host_.InvalidateBoard();
    const bool goOn = host_.ProcessMessages();
    if (!*alive)
        return false;
    if (!goOn || game_.GameNumber != searchGame_)
        return false;

    if (game_.solved) {
        host_.SearchCompletion();
        return true;
    }
    if (host_.StopFlag() != 0) {
        game_.solved = true;
        host_.ShowStopped();
        return true;
    }
    if (game_.DeadEnd)
        return true;

    const TTrialrec pivot = game_.MinCell;
    const int C2 = pivot.C;
    const int R2 = pivot.R;
    for (int k = 1; k <= 9; ++k) {
        if (!pivot.Cell.possibles[k])
            continue;
        game_.AddUndoMove(C2, R2, game_.board(C2, R2).Value, false);
        if (!TrySolve(pivot, k, depth + 1, alive))
            return false;
        if (game_.solved)
            return true;
        game_.AddUndoMove(C2, R2, game_.board(C2, R2).Value, false);
        game_.board(C2, R2).Value = 0;
        game_.ComputePossibles(game_.board, false);
    }
    return true;
}

void TSolver::Place(int C, int R, int d)
{
    game_.AddUndoMove(C, R, game_.board(C, R).Value, false);
    game_.board(C, R).Value = d;
    ++game_.ProgramMoveCount;
    game_.ComputePossibles(game_.board, false);
}

void TSolver::SolveByLogic()
{
    game_.mode = Play;
    bool progress = false;
    do {
        progress = SingleCandidates();
        if (!progress)
            progress = SinglePlaceInLines(true);
        if (!progress)
            progress = SinglePlaceInLines(false);
        if (!progress)
            progress = SafePlaceInBoxes();
    } while (progress && !game_.solved);
    if (game_.solved)
        host_.LogicCompletion();
}

// Every empty cell with one candidate, column by column, gets it when the
// placement leaves every other empty cell a candidate.
bool TSolver::SingleCandidates()
{
    bool progress = false;
    for (int c = 1; c <= 9; ++c) {
        for (int r = 1; r <= 9; ++r) {
            const TRec& cell = game_.board(c, r);
            if (cell.Value != 0 || cell.NbrPossibles != 1)
                continue;
            int d = 1;
            while (d <= 9 && !cell.possibles[d])
                ++d;
            if (d <= 9 && game_.IsMoveSafe(game_.board, c, r, d)) {
                Place(c, r, d);
                progress = true;
            }
        }
    }
    return progress;
}

// A digit with one place in a line (a column, or a row when columns is
// false) goes there; at most one placement per line.
bool TSolver::SinglePlaceInLines(bool columns)
{
    auto cellAt = [&](int line, int pos) -> TRec& {
        return columns ? game_.board(line, pos) : game_.board(pos, line);
    };
    bool progress = false;
    for (int line = 1; line <= 9; ++line) {
        int count[10] = {};
        int last[10] = {};
        for (int pos = 1; pos <= 9; ++pos) {
            const TRec& cell = cellAt(line, pos);
            if (cell.Value != 0)
                continue;
            for (int d = 1; d <= 9; ++d)
                if (cell.possibles[d]) {
                    ++count[d];
                    last[d] = pos;
                }
        }
        for (int d = 1; d <= 9; ++d) {
            if (count[d] != 1)
                continue;
            const int C = columns ? line : last[d];
            const int R = columns ? last[d] : line;
            if (game_.IsMoveSafe(game_.board, C, R, d)) {
                Place(C, R, d);
                progress = true;
                break;
            }
        }
    }
    return progress;
}

// Counts the safe places of every digit in a box first, then places each
// digit that has exactly one, without probing again.
bool TSolver::SafePlaceInBoxes()
{
    bool progress = false;
    for (int b = 0; b <= 8; ++b) {
        const int c0 = 3 * (b % 3) + 1;
        const int r0 = 3 * (b / 3) + 1;
        int count[10] = {};
        int col[10] = {};
        int row[10] = {};
        for (int c = c0; c <= c0 + 2; ++c) {
            for (int r = r0; r <= r0 + 2; ++r) {
                if (game_.board(c, r).Value != 0)
                    continue;
                for (int d = 1; d <= 9; ++d)
                    if (game_.IsMoveSafe(game_.board, c, r, d)) {
                        ++count[d];
                        col[d] = c;
                        row[d] = r;
                    }
            }
        }
        for (int d = 1; d <= 9; ++d) {
            if (count[d] == 1) {
                Place(col[d], row[d], d);
                progress = true;
            }
        }
    }
    return progress;
}

} // namespace tovik
