/*
 * Draws a full grid and blanks its cells in random order for as long as a test for the wanted
 * level still passes. A grid that misses the level is thrown away and the loop draws another. One
 * Rng, seeded once, feeds every draw, so changing the number or order of draws changes the puzzle
 * a seed gives.
 */
#include "generator/PuzzleMaker.h"

#include <utility>

namespace tovik::fast {

namespace {

void shuffleCells(int (&order)[81], Rng& rng)
{
    for (int i = 0; i < 81; ++i)
        order[i] = i;
    // Each place from the top swaps with one in 0..i, itself included, hence the i + 1.
    for (int i = 80; i > 0; --i)
        std::swap(order[i], order[rng.below(static_cast<std::uint32_t>(i + 1))]);
}

bool makeEasy(MadePuzzle& made, Rng& rng)
{
    made.solution = RandomSolution(rng);
    made.puzzle = made.solution;
    const int target = 32 + static_cast<int>(rng.below(6));
    int order[81];
    shuffleCells(order, rng);
    int have = 81;
    for (int c : order) {
        if (have == target)
            break;
        const std::uint8_t keep = made.puzzle[c];
        made.puzzle[c] = 0;
        // A cell the singles cannot do without is put back and not tried again.
        if (SolvesWithSingles(made.puzzle))
            --have;
        else
            made.puzzle[c] = keep;
    }
    made.level = Level::Easy;
    return have == target;
}

bool makeHarder(MadePuzzle& made, Level level, Rng& rng)
{
    made.solution = RandomSolution(rng);
    made.puzzle = made.solution;
    int order[81];
    shuffleCells(order, rng);
    // Thin the grid while it stays unique and no harder than wanted; what is
    // left is as hard as that level gets for this grid, which may fall short.
    for (int c : order) {
        if (!StaysUniqueWithout(made.puzzle, c))
            continue;
        const std::uint8_t keep = made.puzzle[c];
        made.puzzle[c] = 0;
        if (level != Level::Evil && Grade(made.puzzle, level) > level)
            made.puzzle[c] = keep;
    }
    // Graded again without a cap, because thinning only keeps the level from rising too far: a
    // grid thinned for Hard may still rate Medium.
    made.level = Grade(made.puzzle);
    return made.level == level;
}

} // namespace

MadePuzzle MakePuzzle(Level level, std::uint64_t seed)
{
    Rng rng(seed);
    MadePuzzle made;
    for (;;) {
        const bool ok = level == Level::Easy ? makeEasy(made, rng) : makeHarder(made, level, rng);
        if (ok)
            return made;
    }
}

} // namespace tovik::fast
