#include "game/Board.h"

#include <bit>
#include <utility>

namespace tovik {

namespace {

// Only digits 1..9 take part; anything else in a cell is treated as no digit,
// so a stray value can never index outside the flags.
inline bool IsDigit(std::int32_t v) { return v >= 1 && v <= 9; }

inline int ClearFlag(TRec& target, std::int32_t v)
{
    if (!IsDigit(v) || !target.possibles[v])
        return 0;
    target.possibles[v] = false;
    return 1;
}

// Candidate flags for every set of free digits (bit d = digit d).
struct FlagTable {
    TPossibles entry[1024];
    constexpr FlagTable() : entry{}
    {
        for (unsigned m = 0; m < 1024; ++m)
            for (int d = 1; d <= 9; ++d)
                entry[m].flag[d] = (m >> d) & 1u;
    }
};
constexpr FlagTable kFlags;

} // namespace

TStopwatch TStopwatch::StartNew()
{
    TStopwatch sw;
    sw.Start();
    return sw;
}

TStopwatch TStopwatch::StartedAgo(std::int64_t ms)
{
    TStopwatch sw;
    sw.start_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(ms);
    sw.running_ = true;
    return sw;
}

void TStopwatch::Start()
{
    start_ = std::chrono::steady_clock::now();
    running_ = true;
}

std::int64_t TStopwatch::ElapsedMilliseconds() const
{
    if (!running_)
        return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

std::uint32_t TickCount()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

int EliminateInColumn(TBoard& board, int C, int R)
{
    TRec& target = board(C, R);
    int n = 0;
    for (int r = 1; r <= 9; ++r)
        n += ClearFlag(target, board(C, r).Value);
    return n;
}

int EliminateInRow(TBoard& board, int C, int R)
{
    TRec& target = board(C, R);
    int n = 0;
    for (int c = 1; c <= 9; ++c)
        n += ClearFlag(target, board(c, R).Value);
    return n;
}

int EliminateInBox(TBoard& board, int C, int R)
{
    TRec& target = board(C, R);
    const int c0 = 3 * ((C - 1) / 3) + 1;
    const int r0 = 3 * ((R - 1) / 3) + 1;
    int n = 0;
    for (int c = c0; c <= c0 + 2; ++c)
        for (int r = r0; r <= r0 + 2; ++r)
            n += ClearFlag(target, board(c, r).Value);
    return n;
}

// The three eliminations run one after the other on the same flags, so a cell
// ends with exactly the digits absent from the union of its units. Building
// the unit digit sets once gives the same flags and counts in one pass over
// the board instead of 27 reads per empty cell.
TGame::TGame()
{
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r) {
            board(c, r).possibles = kFlags.entry[0x3FE];
            board(c, r).NbrPossibles = 9;
        }
}

void TGame::ComputePossibles(TBoard& b, bool repaint)
{
    std::uint32_t colMask[10] = {};
    std::uint32_t rowMask[10] = {};
    std::uint32_t boxMask[9] = {};
    for (int c = 1; c <= 9; ++c) {
        for (int r = 1; r <= 9; ++r) {
            const std::int32_t v = b(c, r).Value;
            if (IsDigit(v)) {
                const std::uint32_t bit = 1u << v;
                colMask[c] |= bit;
                rowMask[r] |= bit;
                boxMask[((c - 1) / 3) * 3 + (r - 1) / 3] |= bit;
            }
        }
    }

    filledCount = 0;
    minpossibles = 10;
    DeadEnd = false;
    for (int c = 1; c <= 9; ++c) {
        for (int r = 1; r <= 9; ++r) {
            TRec& cell = b(c, r);
            if (cell.Value != 0) {
                cell.possibles = TPossibles{};
                cell.NbrPossibles = 0;
                ++filledCount;
                continue;
            }
            ++Usermovecount;
            const std::uint32_t taken = colMask[c] | rowMask[r] | boxMask[((c - 1) / 3) * 3 + (r - 1) / 3];
            const std::uint32_t free = ~taken & 0x3FEu;
            cell.possibles = kFlags.entry[free];
            cell.NbrPossibles = std::popcount(free);
            if (cell.NbrPossibles == 0) {
                DeadEnd = true;
            } else if (cell.NbrPossibles < minpossibles) {
                MinCell.C = c;
                MinCell.R = r;
                MinCell.Cell = cell;
                minpossibles = cell.NbrPossibles;
            }
        }
    }
    solved = filledCount == 81;
    if (listener)
        listener->PossiblesComputed(repaint);
}

bool TGame::IsMoveSafe(TBoard& b, int C, int R, int value)
{
    // A "what if": the view hears of real changes only.
    TGameListener* const view = std::exchange(listener, nullptr);
    const std::int32_t saved = b(C, R).Value;
    if (saved > 0) {
        b(C, R).Value = 0;
        UpdatePossibles(b);
    }
    bool safe = false;
    if (value == 0 || (IsDigit(value) && b(C, R).possibles[value])) {
        b(C, R).Value = value;
        UpdatePossibles(b);
        safe = !DeadEnd;
    }
    b(C, R).Value = saved;
    UpdatePossibles(b);
    listener = view;
    return safe;
}

void TGame::AddUndoMove(int C, int R, int v, bool UserMove)
{
    ++nbrUndoMoves;
    if (static_cast<std::int64_t>(undopath.size()) <= nbrUndoMoves)
        undopath.resize(static_cast<std::size_t>(nbrUndoMoves) + 100);
    undopath[static_cast<std::size_t>(nbrUndoMoves)] = TMoveRec{C, R, v, UserMove};
}

void TGame::StartGame()
{
    UpdatePossibles(board);
    nbrRedoMoves = 0;
    nbrUndoMoves = 0;
    undopath.resize(100);
    redopath.resize(100);
    solved = false;
    mode = Play;
    Usermovecount = 0;
    ProgramMoveCount = 0;
    initialtime = TickCount();
    sw = TStopwatch::StartNew();
    ++GameNumber;
}

} // namespace tovik
