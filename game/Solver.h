#pragma once
// The computer solver: logic rules first, then a depth-first search that shows
// every step and hands the window its pending events, so the clock ticks and
// Stop works. Plain model code; what it needs of the window comes through
// TSolverHost, called at fixed points so the order of every step is kept.
//
// It works on the game's own TBoard (game/Board.h), never on a copy: every
// placement is a move of the undo path (UserMove false) and is seen on the
// board as it happens. The main method is Solve, the Solve command:
//  - SolveByLogic tries four rules in turn, a later one only when the
//    earlier ones placed nothing, and starts again after every rule that
//    placed a digit: a cell with a single candidate, a digit with a single
//    place in a column, then in a row, then a digit with a single safe place
//    in a box. Placements pass IsMoveSafe (the box rule counts safe places
//    only), and the candidates are recomputed after each.
//  - If the board is not full then, TrySolve branches on the game's MinCell
//    (the empty cell with the fewest candidates), tries its candidates in
//    order, and recurses on the next MinCell; a dead end backs out by
//    emptying the cell again. Each step processes the window's events, so
//    Stop, a new puzzle or closing the window end the search at the next
//    step.
// This is the player-facing solver, slow on purpose; the data builder's
// fast one lives in generator/FastSolver.h.
#include "game/Board.h"

#include <cstdint>
#include <memory>

namespace tovik {

class TSolverHost {
public:
    virtual ~TSolverHost() = default;

    // The stop request (the tag of the Solve command): 0 none, 1 stop.
    virtual int StopFlag() const = 0;
    virtual void SetStopFlag(int flag) = 0;

    // The Yes/No question before solving; true for Yes.
    virtual bool ConfirmSolve() = 0;
    // Starts the game clock so the clock label runs during the solve.
    virtual void StartClock() = 0;
    // Opens the sets table if it is not open yet.
    virtual void OpenSetsTable() = 0;

    // One more redraw request of the board view.
    virtual void InvalidateBoard() = 0;
    // Handles the pending window events. False when the window is closing or
    // gone: the search then leaves at once and touches nothing more.
    virtual bool ProcessMessages() = 0;

    // The logic rules filled the board: time message and save question.
    virtual void LogicCompletion() = 0;
    // Afterwards, in the Solve command: the computer's solve is recorded.
    virtual void LogicCompletionRecord() = 0;
    // A trial placement of the search filled the board.
    virtual void SearchCompletion() = 0;

    virtual void ShowStopped() = 0;
    virtual void ShowNoCompletion() = 0;
};

class TSolver {
public:
    TSolver(TGame& game, TSolverHost& host) : game_(game), host_(host) {}
    ~TSolver() { *alive_ = false; }
    TSolver(const TSolver&) = delete;
    TSolver& operator=(const TSolver&) = delete;

    // The Solve command, from clearing the stop flag to the last message.
    void Solve();

    // The logic rules, cycle by cycle, until they place nothing more.
    void SolveByLogic();

    // True while a search is on the stack.
    bool Searching() const { return searching_ > 0; }

    // Counts search steps; read by benchmarks.
    std::uint64_t Steps() const { return steps_; }

private:
    void Place(int C, int R, int d);
    bool SingleCandidates();
    bool SinglePlaceInLines(bool columns);
    bool SafePlaceInBoxes();
    // One search step: puts value into the trial cell and goes deeper.
    // Returns false when the search was abandoned: the window closed, the
    // game was replaced (a new puzzle, a restart), or this solver is gone.
    // alive is held by the caller, so it can still be read after the window
    // (and this solver with it) went away during an event.
    bool TrySolve(const TTrialrec& trial, int value, int depth, const std::shared_ptr<bool>& alive);

    TGame& game_;
    TSolverHost& host_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint32_t searchGame_ = 0;
    int searching_ = 0;
    std::uint64_t steps_ = 0;
};

} // namespace tovik
