// Speed of the pieces of the data builder: counting solutions, grading and
// making one puzzle of each level.
#include "generator/FastSolver.h"
#include "generator/Grader.h"
#include "generator/PuzzleMaker.h"

#include <benchmark/benchmark.h>

using namespace tovik::fast;

namespace {

Grid grid(const char* text)
{
    Grid g{};
    ParseGrid(text, g);
    return g;
}

void CountHard(benchmark::State& state)
{
    const Grid g = grid("800000000003600000070090200050007000000045700000100030001000068008500010090000400");
    for (auto _ : state)
        benchmark::DoNotOptimize(CountSolutions(g, 2));
}
BENCHMARK(CountHard);

void CountMinimal(benchmark::State& state)
{
    // The puzzle is made once, before the timed loop, and always from seed 3, so every run counts
    // the same grid and the making stays out of the time.
    const Grid g = MakePuzzle(Level::Medium, 3).puzzle;
    for (auto _ : state)
        benchmark::DoNotOptimize(CountSolutions(g, 2));
}
BENCHMARK(CountMinimal);

void GradeXWing(benchmark::State& state)
{
    const Grid g = grid("9...627....5..3...........67...3.........9...8.2.45..9..35.1.28.4......5.1.......");
    for (auto _ : state)
        benchmark::DoNotOptimize(HardestTechnique(g));
}
BENCHMARK(GradeXWing);

void MakeLevel(benchmark::State& state)
{
    const auto level = static_cast<Level>(state.range(0));
    std::uint64_t seed = 1;
    // The seed grows with each iteration (1, 2, 3 and so on), so the result is a mean over
    // different puzzles, not the cost of one lucky or unlucky seed.
    for (auto _ : state)
        benchmark::DoNotOptimize(MakePuzzle(level, seed++));
}
// The range includes both ends: arguments 1 to 4, each cast to a Level above.
BENCHMARK(MakeLevel)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
