#pragma once
// Makes graded puzzles with a unique solution from a seed.

#include "generator/FastSolver.h"
#include "generator/Grader.h"

#include <cstdint>

namespace tovik::fast {

struct MadePuzzle {
    Grid puzzle{};
    Grid solution{};
    Level level = Level::Easy;
};

// A puzzle of the given level with a unique solution, a function of the
// seed alone. A random full grid is thinned in random order: Easy while
// singles still finish it, down to a gentle 32..37 givens; Medium and Hard
// while it stays unique and no harder than the level; Evil while it stays
// unique (a minimal puzzle). A grid that does not end on the level is
// followed by the next one.
MadePuzzle MakePuzzle(Level level, std::uint64_t seed);

} // namespace tovik::fast
