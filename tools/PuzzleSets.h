#pragma once
// Generation of the shipped puzzles, spread over worker threads.

#include "generator/PuzzleMaker.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tovik::mkdata {

// puzzles[level - 1][i] is puzzle number i + 1 of that level.
struct PuzzleSets {
    std::vector<fast::Grid> puzzles[4];
};

// Called about five times a second on the calling thread with the puzzles done so far.
using Progress = std::function<void(long done, long total)>;

// Every puzzle is a function of (seed, level, number) alone, so any number
// of jobs gives the same sets. Each is checked unique and of its level;
// a repeat within a level is replaced by one made from a further seed.
// Throws std::runtime_error if a check fails.
PuzzleSets MakePuzzleSets(int perLevel, std::uint64_t seed, int jobs, const Progress& progress);

} // namespace tovik::mkdata
