#pragma once
// A human-style solver that rates a puzzle by the hardest technique it needs,
// always trying the simplest technique first.

#include "generator/FastSolver.h"

namespace tovik::fast {

// In order of difficulty.
enum class Technique {
    Singles,          // naked and hidden singles
    LockedCandidates, // pointing and claiming
    Pairs,            // naked and hidden pairs
    Subsets,          // naked and hidden triples and quads
    XWing,
    Swordfish,
    XYWing,
    Beyond,           // none of the above finishes it: chains or trial
};

enum class Level { Easy = 1, Medium = 2, Hard = 3, Evil = 4 };

Level LevelOf(Technique t);

// The hardest technique the puzzle needs. A puzzle without a unique
// solution rates Beyond (no logic finishes it). With a cap, techniques of
// the levels above it are not tried: a puzzle that needs them rates Beyond
// (the quick answer to "is it at most this hard?").
Technique HardestTechnique(const Grid& puzzle, Level cap = Level::Evil);

inline Level Grade(const Grid& puzzle, Level cap = Level::Evil)
{
    return LevelOf(HardestTechnique(puzzle, cap));
}

// True when naked and hidden singles alone fill the grid (a cheap test used
// while thinning an easy puzzle).
bool SolvesWithSingles(const Grid& puzzle);

} // namespace tovik::fast
