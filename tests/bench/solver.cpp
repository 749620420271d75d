// The computer search: time per step apart from painting, and whole solves on
// a visible window with and without painting.
#include "forms/udlgMainMenu.h"
#include "game/Solver.h"
#include "generator/PuzzleMaker.h"
#include "platform/ActionList.h"
#include "support/Puzzles.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace tovik;

namespace {

// Everything the window would do, left out.
struct NoWindow : TSolverHost {
    // This stays 0 whatever SetStopFlag is given, so the host never asks the search to stop.
    int StopFlag() const override { return 0; }
    void SetStopFlag(int) override {}
    bool ConfirmSolve() override { return true; }
    void StartClock() override {}
    void OpenSetsTable() override {}
    void InvalidateBoard() override {}
    bool ProcessMessages() override { return true; }
    void LogicCompletion() override {}
    void LogicCompletionRecord() override {}
    void SearchCompletion() override {}
    void ShowStopped() override {}
    void ShowNoCompletion() override {}
};

struct BenchPuzzle {
    std::string name;
    std::string puzzle;
};

// The famous hardest puzzles, then Evil puzzles of our own maker.
constexpr int kGeneratedEvil = 5;
// A compile-time count, because the benchmarks are registered before main runs, without building
// the puzzles. It must match the number of entries Puzzles() collects, since the indexes are used
// there unchecked.
constexpr int kPuzzleCount = static_cast<int>(std::size(tovik::test::kHardest)) + kGeneratedEvil;

const std::vector<BenchPuzzle>& Puzzles()
{
    // Built on the first call, which the benchmarks make ahead of their loops, so making the Evil
    // puzzles is not timed. The fixed seeds 1 to 5 give evil-1 to evil-5 the same seeds in every
    // run.
    static const std::vector<BenchPuzzle> all = [] {
        std::vector<BenchPuzzle> v;
        for (const auto& p : tovik::test::kHardest)
            v.push_back({p.name, p.puzzle});
        for (int seed = 1; seed <= kGeneratedEvil; ++seed)
            v.push_back({"evil-" + std::to_string(seed),
                         tovik::fast::GridText(tovik::fast::MakePuzzle(tovik::fast::Level::Evil, seed).puzzle)});
        return v;
    }();
    return all;
}

void BM_SearchStep(benchmark::State& state)
{
    const BenchPuzzle& p = Puzzles()[static_cast<std::size_t>(state.range(0))];
    std::uint64_t steps = 0;
    double us = 0;
    for (auto _ : state) {
        // The clock also covers creating the game, loading the puzzle and building the solver, so
        // their cost is spread over the steps. A new game each time means no iteration starts from
        // a solved board.
        const auto start = std::chrono::steady_clock::now();
        TGame g;
        tovik::test::LoadPuzzle(g, p.puzzle);
        NoWindow host;
        TSolver solver(g, host);
        solver.Solve();
        steps += solver.Steps();
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetLabel(p.name);
    state.counters["steps"] = static_cast<double>(steps / state.iterations());
    // Both totals run over all iterations: three solves of 2,000 steps and 1,500 us each give
    // 4,500 / 6,000 = 0.75 us per step, while the steps counter shows 2,000.
    state.counters["us_per_step"] = us / static_cast<double>(steps);
}
BENCHMARK(BM_SearchStep)->DenseRange(0, kPuzzleCount - 1)->Unit(benchmark::kMillisecond);

// A whole solve through the Solve command of a shown window; with painting
// off the window takes no repaint at all. The cost per step counts all the
// window does between two steps (counters, events) but painting.
void BM_SolveOnWindow(benchmark::State& state)
{
    const bool painting = state.range(1) != 0;
    const BenchPuzzle& p = Puzzles()[static_cast<std::size_t>(state.range(0))];
    // The folder and the scripted dialogs are made before the window and, as locals, destroyed
    // after it.
    tovik::test::TempDataFolder data;
    tovik::test::ScriptedDialogs dialogs;
    // Every dialog is answered with Yes, so a question asked by the Solve command does not hold up
    // the run.
    dialogs.setHandler([](const tovik::DialogRequest&) {
        tovik::DialogResult r;
        r.button = tovik::DialogButton::Yes;
        return r;
    });
    TdlgMainMenu w;
    w.show();
    QCoreApplication::processEvents();
    // Switched only after the window has been shown and its events processed, so both variants
    // start from a shown window.
    w.setUpdatesEnabled(painting);
    // The window's step count is taken as a running total, so this run's steps are the difference
    // from its value here.
    const std::uint64_t stepsBefore = w.SolverSteps();
    double us = 0;
    for (auto _ : state) {
        // The last solve changed the board, so the puzzle is put back before each one. This lies
        // outside the us clock but inside the library's own time.
        w.Game().board = tovik::test::BoardFromText(p.puzzle);
        w.Game().origboard = w.Game().board;
        w.StartGame();
        const auto start = std::chrono::steady_clock::now();
        w.ActionSolveExecute(w.ActionSolve);
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const std::uint64_t steps = w.SolverSteps() - stepsBefore;
    state.SetLabel(p.name + (painting ? " painted" : " not painted"));
    state.counters["steps"] = static_cast<double>(steps / state.iterations());
    // The lower bound of 1 avoids a division by zero when no step was counted.
    state.counters["us_per_step"] = us / static_cast<double>(std::max<std::uint64_t>(steps, 1));
}
// Every puzzle index is paired with 0 and 1, so each puzzle runs once without painting and once
// with it.
BENCHMARK(BM_SolveOnWindow)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kPuzzleCount - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform already set is written back unchanged; only an empty one becomes offscreen. This
    // has to come before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
