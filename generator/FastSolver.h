#pragma once
// A small, fast solver for generating and checking puzzles: candidate bit
// masks, naked and hidden singles, then a guess in the cell with the fewest
// candidates. Plain C++ so the data builder and the tests share it.
//
// Its grid is not the game's TBoard (game/Board.h): a Grid is 81 digits row
// by row, cell i at row i / 9, column i % 9, all 0-based, 0 for empty. The
// digits of a TBoard at [column c, row r] (1-based) are Grid cell
// (r - 1) * 9 + (c - 1); the data builder writes grids to the level
// databases as nine rows of digits, which is how a puzzle box reads them
// into a TBoard.
//
// The main method is CountSolutions. It keeps, per cell, the candidates as a
// 9-bit mask, and per unit the digits placed; placing a digit strikes it from
// the cell's 20 peers and places every peer left with one candidate (naked
// singles), then each unit is scanned for a digit with one place left
// (hidden singles). When that stalls it branches on the empty cell with the
// fewest candidates, each branch a copy of the small state, and stops once
// `limit` solutions are found: with limit 2 it tells unique from not. The
// grader and the puzzle maker (Grader.h, PuzzleMaker.h) build on the same
// geometry and masks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovik::fast {

// 81 digits, row by row; 0 is an empty cell.
using Grid = std::array<std::uint8_t, 81>;

// Geometry shared by the solver and the grader.
struct Geometry {
    std::uint8_t row[81], col[81], box[81];
    std::uint8_t units[27][9];  // rows 0..8, columns 9..17, boxes 18..26
    std::uint8_t peers[81][20];
};
const Geometry& geometry();

// Candidates in a 9-bit mask (a table: no popcount instruction is assumed).
namespace detail {
inline constexpr std::array<std::uint8_t, 512> kBitCounts = [] {
    std::array<std::uint8_t, 512> n{};
    for (int m = 1; m < 512; ++m)
        n[m] = static_cast<std::uint8_t>(n[m >> 1] + (m & 1));
    return n;
}();
} // namespace detail
inline int CountBits(std::uint16_t mask) { return detail::kBitCounts[mask & 0x1FF]; }

// Counts the solutions of a puzzle, stopping at limit. The first solution
// found goes into *solution when given. A grid with a digit outside 0..9 or
// two equal givens in a unit has 0 solutions.
int CountSolutions(const Grid& puzzle, int limit = 2, Grid* solution = nullptr);

// For a puzzle with a unique solution that has digit at cell: true when the
// puzzle with that cell emptied still has only that solution. (Any second
// solution would have to differ right there, so one search with the digit
// barred from the cell decides it, much faster than counting.)
bool StaysUniqueWithout(const Grid& puzzle, int cell);

// Deterministic 64-bit generator (xoshiro256**); the same seed gives the
// same sequence on every platform and compiler.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in [0, n) for n >= 1.
    std::uint32_t below(std::uint32_t n);

private:
    std::uint64_t s_[4];
};

// Mixes several numbers into one well-spread seed.
std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0);

// A random complete valid grid.
Grid RandomSolution(Rng& rng);

// "53..7...." style text: 81 characters, digits and '.'/'0' for empty.
// Returns false on any other input.
bool ParseGrid(std::string_view text, Grid& grid);
std::string GridText(const Grid& grid); // digits, '0' for empty

int GivenCount(const Grid& grid);

} // namespace tovik::fast
