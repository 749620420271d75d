/*
 * Solves and generates 9x9 digit grids with candidate masks, where bit d - 1 stands for digit d. A
 * query loads the givens through startState, and Search::run then alternates deduction with
 * branching on copies of the State until the limit is met or the choices run out. Both rely on
 * Search::place to strike candidates; once it returns false the state may be half updated and has
 * to be dropped. RandomSolution has the same solver complete a few random givens, then rearranges
 * the result with symmetries drawn from the caller's Rng.
 */
#include "generator/FastSolver.h"

#include <bit>

namespace tovik::fast {

namespace {

constexpr Geometry makeGeometry()
{
    Geometry g{};
    for (int c = 0; c < 81; ++c) {
        g.row[c] = static_cast<std::uint8_t>(c / 9);
        g.col[c] = static_cast<std::uint8_t>(c % 9);
        // Band times 3 plus stack: cell 50 (row 5, column 5) gives (50 / 27) * 3 + 5 / 3 = 3 + 1,
        // box 4.
        g.box[c] = static_cast<std::uint8_t>((c / 27) * 3 + (c % 9) / 3);
    }
    int fill[27] = {};
    for (int c = 0; c < 81; ++c) {
        g.units[g.row[c]][fill[g.row[c]]++] = static_cast<std::uint8_t>(c);
        g.units[9 + g.col[c]][fill[9 + g.col[c]]++] = static_cast<std::uint8_t>(c);
        g.units[18 + g.box[c]][fill[18 + g.box[c]]++] = static_cast<std::uint8_t>(c);
    }
    for (int c = 0; c < 81; ++c) {
        // n ends at exactly 20, the width of the table: 8 cells of the row, 8 of the column and
        // the 4 of the box that lie in neither.
        int n = 0;
        for (int p = 0; p < 81; ++p)
            if (p != c && (g.row[p] == g.row[c] || g.col[p] == g.col[c] || g.box[p] == g.box[c]))
                g.peers[c][n++] = static_cast<std::uint8_t>(p);
    }
    return g;
}

constexpr std::uint16_t kAll = 0x1FF;

constexpr Geometry kGeometry = makeGeometry();

// Copied whole for a branch, so dropping the copy is the undo. A placed cell keeps its digit's bit
// in cand. val and placed must start as zeros, because startState sets up only cand and left.
struct State {
    std::uint16_t cand[81];
    std::uint8_t val[81]; // 1..9 once placed
    std::uint16_t placed[27]; // digits placed per unit
    int left;
};

class Search {
public:
    explicit Search(int limit, Grid* out) : limit_(limit), out_(out) {}
    int count = 0;

    // Places bit in an open cell and works off the placements it forces through a queue. Returns
    // false when a placed peer already has the digit or a peer loses its last candidate.
    static bool place(State& s, int cell, std::uint16_t bit)
    {
        const Geometry& g = kGeometry;
        // 81 slots are enough: a cell is queued when its mask shrinks to one bit, and striking
        // that bit too returns false instead of queueing it again.
        int queue[81];
        int head = 0, tail = 0;
        queue[tail++] = cell;
        s.cand[cell] = bit;
        while (head < tail) {
            const int c = queue[head++];
            if (s.val[c])
                continue;
            const std::uint16_t b = s.cand[c];
            if (b == 0)
                return false;
            s.val[c] = static_cast<std::uint8_t>(std::countr_zero(b) + 1);
            s.placed[g.row[c]] |= b;
            s.placed[9 + g.col[c]] |= b;
            s.placed[18 + g.box[c]] |= b;
            --s.left;
            for (std::uint8_t p : g.peers[c]) {
                if (s.val[p]) {
                    if (s.cand[p] == b)
                        return false;
                    continue;
                }
                if (s.cand[p] & b) {
                    const std::uint16_t m = s.cand[p] & ~b;
                    if (m == 0)
                        return false;
                    s.cand[p] = m;
                    if ((m & (m - 1)) == 0)
                        queue[tail++] = p;
                }
            }
        }
        return true;
    }

    // Naked singles happen inside place(); this adds hidden singles until
    // nothing changes.
    static bool propagate(State& s)
    {
        const Geometry& g = kGeometry;
        bool changed = true;
        while (changed && s.left > 0) {
            changed = false;
            for (int u = 0; u < 27; ++u) {
                const std::uint16_t placed = s.placed[u];
                if (placed == kAll)
                    continue;
                const auto& unit = g.units[u];
                // once gathers digits seen in some cell, twice those seen in two or more. Masks
                // 0b011, 0b110, 0b010 give once = 0b111 and twice = 0b010, so digits 1 and 3 have
                // one place.
                std::uint16_t once = 0, twice = 0;
                for (std::uint8_t c : unit) {
                    const std::uint16_t m = s.cand[c];
                    twice |= once & m;
                    once |= m;
                }
                // Placed cells add their bit as well, so a digit absent here has no cell left in
                // the unit.
                if (once != kAll)
                    return false;
                std::uint16_t hidden = once & ~twice & ~placed;
                while (hidden) {
                    const std::uint16_t bit = hidden & -hidden;
                    hidden &= hidden - 1;
                    for (std::uint8_t c : unit) {
                        if (s.cand[c] & bit) {
                            // An earlier place() in this loop may have filled the cell through a
                            // chain of naked singles.
                            if (!s.val[c]) {
                                if (!place(s, c, bit))
                                    return false;
                                changed = true;
                            }
                            break;
                        }
                    }
                }
            }
        }
        return true;
    }

    void run(State& s)
    {
        if (!propagate(s))
            return;
        if (s.left == 0) {
            if (count == 0 && out_)
                for (int c = 0; c < 81; ++c)
                    (*out_)[c] = s.val[c];
            ++count;
            return;
        }
        // After propagate() an open cell has at least two candidates, as place() fills those down
        // to one. So a count of 2 cannot be beaten and ends the scan.
        int best = -1, bestCount = 10;
        for (int c = 0; c < 81; ++c) {
            if (s.val[c])
                continue;
            const int n = CountBits(s.cand[c]);
            if (n < bestCount) {
                best = c;
                bestCount = n;
                if (n == 2)
                    break;
            }
        }
        std::uint16_t m = s.cand[best];
        // count is shared by the whole recursion, so reaching the limit ends the loops of the
        // outer calls too.
        while (m && count < limit_) {
            const std::uint16_t bit = m & -m;
            m &= m - 1;
            State next = s;
            if (place(next, best, bit))
                run(next);
        }
    }

private:
    int limit_;
    Grid* out_;
};

std::uint64_t splitmix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

const Geometry& geometry()
{
    return kGeometry;
}

namespace {

// Candidates of every cell after the givens; false when givens clash.
bool startState(State& s, const Grid& puzzle, int barCell, std::uint16_t barBit)
{
    for (auto& m : s.cand)
        m = kAll;
    s.left = 81;
    // The bar goes in before the first given is placed, so the cells forced by the givens already
    // respect it.
    if (barCell >= 0)
        s.cand[barCell] &= ~barBit;
    for (int c = 0; c < 81; ++c) {
        const int d = puzzle[c];
        if (d > 9)
            return false;
        if (d == 0 || c == barCell)
            continue;
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << (d - 1));
        // Earlier givens may have forced this cell; the given then has to agree.
        if (s.val[c]) {
            if (s.val[c] != d)
                return false;
            continue;
        }
        if (!(s.cand[c] & bit))
            return false;
        if (!Search::place(s, c, bit))
            return false;
    }
    return true;
}

} // namespace

int CountSolutions(const Grid& puzzle, int limit, Grid* solution)
{
    State s{};
    if (!startState(s, puzzle, -1, 0))
        return 0;
    Search search(limit, solution);
    search.run(s);
    return search.count;
}

bool StaysUniqueWithout(const Grid& puzzle, int cell)
{
    State s{};
    const int d = puzzle[cell];
    if (d < 1 || d > 9)
        return false;
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << (d - 1));

    // Most cells of a well-filled grid are forced by the givens around them
    // (a naked or hidden single); that needs no search.
    const Geometry& g = kGeometry;
    // Digits of the other givens per unit; cell itself is left out, as if already emptied.
    std::uint16_t rowHas[9] = {}, colHas[9] = {}, boxHas[9] = {};
    for (int c = 0; c < 81; ++c) {
        const int v = puzzle[c];
        if (v < 1 || v > 9 || c == cell)
            continue;
        const std::uint16_t b = static_cast<std::uint16_t>(1u << (v - 1));
        rowHas[g.row[c]] |= b;
        colHas[g.col[c]] |= b;
        boxHas[g.box[c]] |= b;
    }
    auto seen = [&](int c) { return rowHas[g.row[c]] | colHas[g.col[c]] | boxHas[g.box[c]]; };
    // For digit 5, bit is 0x10 and the peers must show the other eight digits, 0x1EF, which
    // together make 0x1FF.
    if (!(seen(cell) & bit) && (seen(cell) | bit) == kAll)
        return true;
    const int cellUnits[3] = {g.row[cell], 9 + g.col[cell], 18 + g.box[cell]};
    for (int u : cellUnits) {
        bool hidden = true;
        for (std::uint8_t c : g.units[u])
            if (c != cell && !puzzle[c] && !(seen(c) & bit)) {
                hidden = false;
                break;
            }
        if (hidden)
            return true;
    }

    if (!startState(s, puzzle, cell, bit))
        return true;
    // One solution with another digit in the cell settles the question, so the limit is 1.
    Search search(1, nullptr);
    search.run(s);
    return search.count == 0;
}

Rng::Rng(std::uint64_t seed)
{
    for (auto& w : s_)
        w = splitmix(seed);
}

std::uint64_t Rng::next()
{
    // result and t both need the old s_[1], and the xor steps feed on each other, so their order
    // fixes the sequence.
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
}

// Scales the upper 32 bits by n, so the result stays below n: 0x80000000 with n = 81 gives 40.
std::uint32_t Rng::below(std::uint32_t n)
{
    // Multiply-shift; the tiny bias of 2^-32 does not matter here and keeps
    // the sequence simple to reproduce.
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
}

std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    std::uint64_t x = a;
    std::uint64_t h = splitmix(x);
    x = h ^ b;
    h = splitmix(x);
    x = h ^ c;
    return splitmix(x);
}

Grid RandomSolution(Rng& rng)
{
    const Geometry& g = kGeometry;
    for (;;) {
        // A dozen random, mutually consistent givens, completed by the solver,
        // then shuffled by the symmetries of the grid.
        Grid seedGrid{};
        // Filled cells and clashes use up draws without raising placed, so the number of rng calls
        // varies from grid to grid.
        for (int placed = 0; placed < 12;) {
            const int c = static_cast<int>(rng.below(81));
            if (seedGrid[c])
                continue;
            const auto d = static_cast<std::uint8_t>(1 + rng.below(9));
            bool clash = false;
            for (std::uint8_t p : g.peers[c])
                clash = clash || seedGrid[p] == d;
            if (clash)
                continue;
            seedGrid[c] = d;
            ++placed;
        }
        Grid full;
        // Givens that do not clash directly can still have no completion; full is then unset and
        // new givens are drawn.
        if (CountSolutions(seedGrid, 1, &full) == 0)
            continue;

        auto shuffle = [&rng](int* a, int n) {
            for (int i = n - 1; i > 0; --i)
                std::swap(a[i], a[rng.below(static_cast<std::uint32_t>(i + 1))]);
        };
        int digit[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        shuffle(digit, 9);
        int bands[3] = {0, 1, 2}, stacks[3] = {0, 1, 2};
        shuffle(bands, 3);
        shuffle(stacks, 3);
        int rows[9], cols[9];
        // Rows move within a band and bands move as a whole, likewise columns and stacks, so boxes
        // stay intact. With bands[0] = 2 and r = {1, 0, 2}, rows 0..2 come from rows 7, 6, 8.
        for (int b = 0; b < 3; ++b) {
            int r[3] = {0, 1, 2}, c[3] = {0, 1, 2};
            shuffle(r, 3);
            shuffle(c, 3);
            for (int i = 0; i < 3; ++i) {
                rows[b * 3 + i] = bands[b] * 3 + r[i];
                cols[b * 3 + i] = stacks[b] * 3 + c[i];
            }
        }
        const bool transpose = rng.below(2) != 0;
        Grid out{};
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                // With rows[r] = 7 and cols[c] = 4 the source is cell 67, or its mirror image 43
                // when transposed.
                const int src = transpose ? cols[c] * 9 + rows[r] : rows[r] * 9 + cols[c];
                out[r * 9 + c] = static_cast<std::uint8_t>(digit[full[src] - 1]);
            }
        return out;
    }
}

// Cells are written as they are read, so a bad character leaves the earlier ones overwritten; a
// wrong length leaves grid untouched.
bool ParseGrid(std::string_view text, Grid& grid)
{
    if (text.size() != 81)
        return false;
    for (int i = 0; i < 81; ++i) {
        const char ch = text[i];
        if (ch == '.' || ch == '0')
            grid[i] = 0;
        else if (ch >= '1' && ch <= '9')
            grid[i] = static_cast<std::uint8_t>(ch - '0');
        else
            return false;
    }
    return true;
}

std::string GridText(const Grid& grid)
{
    std::string s(81, '0');
    for (int i = 0; i < 81; ++i)
        s[i] = static_cast<char>('0' + grid[i]);
    return s;
}

int GivenCount(const Grid& grid)
{
    int n = 0;
    for (auto v : grid)
        n += v != 0;
    return n;
}

} // namespace tovik::fast
