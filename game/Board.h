#pragma once
// The board model: cells, candidates, counters and the move history of one
// game. Plain C++; the main window owns one TGame and shows what it computes.
//
// TBoard is the board the player sees: 9 x 9 TRec indexed [column, row],
// both 1..9 (index 0 unused, so the numbers read as the status texts say
// them). A TRec holds its digit (Value, 0 for empty) and, for an empty cell,
// its candidates as nine flags with their count. A TGame holds two boards:
// `board`, the position in play, and `origboard`, the givens (only their
// Values count: a given cannot be typed over and is drawn in red).
//
// The main method is TGame::ComputePossibles. It recomputes every empty
// cell's candidates from the digits of its column, row and box, and with
// them the derived state the rest of the game reads: filledCount, `solved`
// (81 digits), DeadEnd (an empty cell with no candidate left) and MinCell,
// the empty cell with the fewest candidates, where a search step branches.
// It runs after every move, so it is built for speed: the digits of the 27
// units are gathered into bit masks once, and each cell's flags come from a
// table by the mask of its free digits. IsMoveSafe probes a move with it:
// the digit must be a candidate, and afterwards no empty cell may be dead.
//
// The puzzle maker of the data builder (generator/FastSolver.h) keeps its
// own grid, 81 digits row by row with bit-mask candidates; it never shares
// a TBoard. The two meet only in the level databases: a puzzle the maker
// writes as rows of digits is the TBoard a puzzle box reads back.
#include <chrono>
#include <cstdint>
#include <vector>

namespace tovik {

enum TMode : int { CreateCase = 0, Play = 1, Unknown = 2 };

// Candidate flags of one cell, indexed 1..9 (element 0 is never used).
struct TPossibles {
    bool flag[10] = {};
    bool& operator[](int d) { return flag[d]; }
    bool operator[](int d) const { return flag[d]; }
    bool operator==(const TPossibles&) const = default;
};

struct TRec {
    std::int32_t Value = 0;        // 0 empty, 1..9 the digit
    std::int32_t NbrPossibles = 0; // number of candidates
    TPossibles possibles;
    bool operator==(const TRec&) const = default;
};

// 9 x 9 cells indexed [column 1..9, row 1..9]; index 0 is never used.
struct TBoard {
    TRec cell[10][10] = {};
    TRec& operator()(int c, int r) { return cell[c][r]; }
    const TRec& operator()(int c, int r) const { return cell[c][r]; }
    bool operator==(const TBoard&) const = default;
};

// A cell chosen as the pivot of a search step, with a copy of the cell.
struct TTrialrec {
    std::int32_t C = 0;
    std::int32_t R = 0;
    TRec Cell;
    bool operator==(const TTrialrec&) const = default;
};

// In the undo path v is the value before the move; in the redo path the value
// to put back.
struct TMoveRec {
    std::int32_t C = 0;
    std::int32_t R = 0;
    std::int32_t v = 0;
    bool UserMove = false;
    bool operator==(const TMoveRec&) const = default;
};

// Monotonic stopwatch with millisecond reads.
class TStopwatch {
public:
    static TStopwatch StartNew();
    // A stopwatch that has been running for ms already (a clock long in play).
    static TStopwatch StartedAgo(std::int64_t ms);
    void Start();
    bool IsRunning() const { return running_; }
    std::int64_t ElapsedMilliseconds() const;

private:
    std::chrono::steady_clock::time_point start_{};
    bool running_ = false;
};

// The system's millisecond tick count (wraps like a 32-bit counter).
std::uint32_t TickCount();

// The three unit walks of cell [C, R]: clear the flags of the digits found in
// the unit and return how many flags turned from true to false.
int EliminateInColumn(TBoard& board, int C, int R);
int EliminateInRow(TBoard& board, int C, int R);
int EliminateInBox(TBoard& board, int C, int R);

// Told after every candidate computation, so the view can show the counters
// and redraw.
class TGameListener {
public:
    virtual ~TGameListener() = default;
    virtual void PossiblesComputed(bool repaint) = 0;
};

// The state of one game.
class TGame {
public:
    // The empty board starts with the candidates an empty board has, so the
    // first digit typed before any computation is not refused.
    TGame();

    TBoard board;
    TBoard origboard; // the givens; only Value is used
    TMode mode = CreateCase;
    bool solved = false;
    bool DeadEnd = false;
    std::int32_t filledCount = 0;
    std::int32_t minpossibles = 0;
    TTrialrec MinCell;
    std::vector<TMoveRec> undopath; // used from index 1
    std::vector<TMoveRec> redopath; // used from index 1
    std::int32_t nbrUndoMoves = 0;
    std::int32_t nbrRedoMoves = 0;
    // Grows by the empty cells of every candidate computation, so a long
    // search runs far past 32 bits.
    std::int64_t Usermovecount = 0;
    std::int32_t ProgramMoveCount = 0;
    std::uint32_t initialtime = 0;
    std::uint32_t elapsedtime = 0;
    double dt = 0.0;
    TStopwatch sw;
    // Counts the games started; work that spans window events (the solver's
    // search) checks it to notice that the board was replaced meanwhile.
    std::uint32_t GameNumber = 0;

    TGameListener* listener = nullptr;

    // Recomputes every cell's candidates and the derived fields; allocates
    // nothing. `board` is always this game's own board.
    void ComputePossibles(TBoard& board, bool repaint);
    void UpdatePossibles(TBoard& board) { ComputePossibles(board, true); }
    // Whether putting value (0 clears) into [C, R] is a candidate move that
    // leaves every empty cell a candidate. The digits stay as they were, and
    // the listener is not told: nothing it shows has changed.
    bool IsMoveSafe(TBoard& board, int C, int R, int value);
    void AddUndoMove(int C, int R, int v, bool UserMove);
    // A new game on the digits now in board, with the givens in origboard.
    void StartGame();
};

} // namespace tovik
