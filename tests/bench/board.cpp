#include "game/Board.h"

#include <benchmark/benchmark.h>

using namespace tovik;

namespace {

// A mid-game board: a puzzle of 30 givens with 14 more digits placed (44 filled).
TGame MidGame()
{
    static const char* rows[9] = {
        "53..7.91.", "6..195..8", ".98...36.", "8...6...3", "4.28.3..1",
        "7...2...6", ".6.5..28.", "...419..5", "3..28.179",
    };
    TGame g;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            g.board(c, r).Value = rows[r - 1][c - 1] == '.' ? 0 : rows[r - 1][c - 1] - '0';
    g.origboard = g.board;
    g.StartGame();
    return g;
}

void BM_ComputePossibles(benchmark::State& state)
{
    TGame g = MidGame();
    for (auto _ : state) {
        g.ComputePossibles(g.board, false);
        benchmark::DoNotOptimize(g.board);
    }
}
BENCHMARK(BM_ComputePossibles);

// The player's typical probe: a candidate digit into an empty cell.
void BM_IsMoveSafe(benchmark::State& state)
{
    TGame g = MidGame();
    for (auto _ : state) {
        bool safe = g.IsMoveSafe(g.board, 3, 1, 4);
        benchmark::DoNotOptimize(safe);
    }
}
BENCHMARK(BM_IsMoveSafe);

// The costliest probe: a filled cell, three computations.
void BM_IsMoveSafeFilledCell(benchmark::State& state)
{
    TGame g = MidGame();
    for (auto _ : state) {
        bool safe = g.IsMoveSafe(g.board, 1, 1, 5);
        benchmark::DoNotOptimize(safe);
    }
}
BENCHMARK(BM_IsMoveSafeFilledCell);

} // namespace

BENCHMARK_MAIN();
