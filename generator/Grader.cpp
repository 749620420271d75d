/*
 * Rates a puzzle by solving it without guessing and noting the hardest technique that was needed.
 * HardestTechnique loads the givens into a Logic and loops: singles() places digits until it
 * stalls, then the eliminations are tried from easy to hard, and the first that strikes a
 * candidate sends control back to singles(). The eliminations only narrow the shared candidate
 * masks and never place a digit themselves. One that returns false has changed nothing, so the
 * next can start from the same masks. LevelOf turns the resulting technique into a difficulty
 * level.
 */
#include "generator/Grader.h"

#include <bit>

namespace tovik::fast {

namespace {

constexpr std::uint16_t kAll = 0x1FF;

struct PeerMasks {
    std::uint64_t lo[81], hi[81]; // cells 0..63, 64..80
};

// Built once, on first use, from the peer lists, so that sees() is a single bit test instead of a
// search through 20 peers.
const PeerMasks& peerMasks()
{
    static const PeerMasks masks = [] {
        PeerMasks m{};
        for (int c = 0; c < 81; ++c)
            for (std::uint8_t p : geometry().peers[c]) {
                if (p < 64)
                    m.lo[c] |= 1ULL << p;
                else
                    m.hi[c] |= 1ULL << (p - 64);
            }
        return m;
    }();
    return masks;
}

bool sees(int a, int b)
{
    const PeerMasks& m = peerMasks();
    return b < 64 ? (m.lo[a] >> b) & 1 : (m.hi[a] >> (b - 64)) & 1;
}

// Candidate state of one puzzle. Unlike the State of the solver, a placed cell has mask 0 here, so
// unit scans pass over it and the placed digits have to be taken from placed_. The pattern methods
// expect singles() to have run first, which leaves two or more candidates in the open cells.
class Logic {
public:
    explicit Logic(const Grid& puzzle)
    {
        for (auto& m : cand_)
            m = kAll;
        for (int c = 0; c < 81; ++c) {
            if (puzzle[c] > 9) {
                broken_ = true;
                return;
            }
            if (puzzle[c]) {
                const std::uint16_t bit = static_cast<std::uint16_t>(1u << (puzzle[c] - 1));
                // An equal given in a shared unit has already struck this bit, so the second of
                // the two marks the puzzle as broken.
                if (!(cand_[c] & bit)) {
                    broken_ = true;
                    return;
                }
                place(c, bit);
            }
        }
    }

    bool broken() const { return broken_; }
    bool solved() const { return left_ == 0; }

    // Naked and hidden singles until none is left. False on a contradiction.
    bool singles()
    {
        // place() does not follow up forced cells or report a contradiction, so both are found
        // here by repeated passes: an open cell with an empty mask, or a digit that is neither
        // placed nor possible in a unit.
        const Geometry& g = geometry();
        bool changed = true;
        while (changed && left_ > 0) {
            changed = false;
            for (int c = 0; c < 81; ++c) {
                if (val_[c])
                    continue;
                const std::uint16_t m = cand_[c];
                if (m == 0)
                    return false;
                if ((m & (m - 1)) == 0) {
                    place(c, m);
                    changed = true;
                }
            }
            for (int u = 0; u < 27; ++u) {
                const std::uint16_t placed = placed_[u];
                if (placed == kAll)
                    continue;
                const auto& unit = g.units[u];
                std::uint16_t once = 0, twice = 0;
                for (std::uint8_t c : unit) {
                    const std::uint16_t m = cand_[c]; // 0 once placed
                    twice |= once & m;
                    once |= m;
                }
                if ((once | placed) != kAll)
                    return false;
                // Placed digits need no masking out, since their cells hold 0 and their peers have
                // lost the bit.
                std::uint16_t hidden = once & ~twice;
                while (hidden) {
                    const std::uint16_t bit = hidden & -hidden;
                    hidden &= hidden - 1;
                    // If two hidden digits claim the same cell, the first empties its mask and the
                    // second finds no cell; the next pass then reports the contradiction.
                    for (std::uint8_t c : unit)
                        if (!val_[c] && (cand_[c] & bit)) {
                            place(c, bit);
                            changed = true;
                            break;
                        }
                }
            }
        }
        return true;
    }

    bool lockedCandidates()
    {
        // Pointing runs over all boxes before progress is checked, and claiming is tried only if
        // pointing struck nothing. If digit 5 fits box 0 only at cells 0 and 2, both in row 0, it
        // is struck from cells 3..8.
        const Geometry& g = geometry();
        bool progress = false;
        // Pointing: a digit of a box confined to one line of it.
        for (int b = 0; b < 9; ++b) {
            const auto& box = g.units[18 + b];
            for (int d = 0; d < 9; ++d) {
                const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
                int rowSeen = -1, colSeen = -1, n = 0;
                bool oneRow = true, oneCol = true;
                for (std::uint8_t c : box) {
                    if (val_[c] || !(cand_[c] & bit))
                        continue;
                    ++n;
                    if (rowSeen < 0) {
                        rowSeen = g.row[c];
                        colSeen = g.col[c];
                    }
                    oneRow = oneRow && g.row[c] == rowSeen;
                    oneCol = oneCol && g.col[c] == colSeen;
                }
                // A digit with no place would leave rowSeen at -1, which must not reach the unit
                // index below; one with a single place is left to singles().
                if (n < 2)
                    continue;
                if (oneRow)
                    progress |= eliminateOutside(g.units[rowSeen], b, bit);
                if (oneCol)
                    progress |= eliminateOutside(g.units[9 + colSeen], b, bit);
            }
        }
        if (progress)
            return true;
        // Claiming: a digit of a line confined to one box.
        for (int u = 0; u < 18; ++u) {
            for (int d = 0; d < 9; ++d) {
                const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
                int boxSeen = -1, n = 0;
                bool oneBox = true;
                for (std::uint8_t c : g.units[u]) {
                    if (val_[c] || !(cand_[c] & bit))
                        continue;
                    ++n;
                    if (boxSeen < 0)
                        boxSeen = g.box[c];
                    oneBox = oneBox && g.box[c] == boxSeen;
                }
                // For a digit whose places in row 0 are cells 3 and 5, box 1 loses it at cells 12,
                // 13, 14, 21, 22 and 23.
                if (n < 2 || !oneBox)
                    continue;
                for (std::uint8_t c : g.units[18 + boxSeen]) {
                    if (val_[c] || !(cand_[c] & bit))
                        continue;
                    const bool inLine = u < 9 ? g.row[c] == u : g.col[c] == u - 9;
                    if (!inLine) {
                        cand_[c] &= ~bit;
                        progress = true;
                    }
                }
            }
        }
        return progress;
    }

    // Naked and hidden subsets of exactly k cells/digits in any unit.
    bool subsets(int k)
    {
        // Returns at the first subset that strikes something, so that singles() can use the gain
        // before a further search. k may be at most 4, the size of the pick array in nakedSubset.
        const Geometry& g = geometry();
        for (const auto& unit : g.units) {
            int cells[9], n = 0;
            std::uint16_t open = 0;
            for (std::uint8_t c : unit)
                if (!val_[c]) {
                    cells[n++] = c;
                    open |= cand_[c];
                }
            // With k or fewer open cells a subset would take in the whole unit, leaving no other
            // cell to strike from.
            if (n <= k)
                continue;
            if (nakedSubset(cells, n, k))
                return true;
            // Hidden: k digits whose places in the unit are k cells.
            std::uint16_t places[9] = {};
            int digits[9], nd = 0;
            for (int d = 0; d < 9; ++d) {
                if (!(open & (1u << d)))
                    continue;
                // Bit i is an index into cells, not a cell number or a digit, so nine bits cover
                // the unit.
                for (int i = 0; i < n; ++i)
                    if (cand_[cells[i]] & (1u << d))
                        places[d] |= static_cast<std::uint16_t>(1u << i);
                const int cnt = CountBits(places[d]);
                if (cnt >= 2 && cnt <= k)
                    digits[nd++] = d;
            }
            if (hiddenSubset(cells, places, digits, nd, k, 0, 0, 0, 0))
                return true;
        }
        return false;
    }

    // Looks for n lines whose places for a digit fall in the same n crossing lines: 2 is an
    // X-wing, 3 a swordfish. orient 0 takes rows as the base and strikes in columns, orient 1 the
    // reverse.
    bool fish(int n)
    {
        for (int d = 0; d < 9; ++d) {
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
            for (int orient = 0; orient < 2; ++orient) {
                std::uint16_t lines[9] = {};
                for (int c = 0; c < 81; ++c) {
                    if (val_[c] || !(cand_[c] & bit))
                        continue;
                    const int r = c / 9, col = c % 9;
                    if (orient == 0)
                        lines[r] |= static_cast<std::uint16_t>(1u << col);
                    else
                        lines[col] |= static_cast<std::uint16_t>(1u << r);
                }
                int base[9], nb = 0;
                for (int i = 0; i < 9; ++i) {
                    const int cnt = CountBits(lines[i]);
                    // A line may have fewer than n places; a swordfish can consist of three lines
                    // with two places each, as only their union has to number three.
                    if (cnt >= 2 && cnt <= n)
                        base[nb++] = i;
                }
                if (fishCombo(lines, base, nb, n, 0, 0, 0, 0, bit, orient))
                    return true;
            }
        }
        return false;
    }

    bool xyWing()
    {
        const Geometry& g = geometry();
        for (int pivot = 0; pivot < 81; ++pivot) {
            const std::uint16_t pm = cand_[pivot];
            if (val_[pivot] || CountBits(pm) != 2)
                continue;
            for (std::uint8_t a : g.peers[pivot]) {
                const std::uint16_t am = cand_[a];
                if (val_[a] || CountBits(am) != 2 || CountBits(static_cast<std::uint16_t>(am & pm)) != 1)
                    continue;
                // With pivot {1, 2} and a = {1, 3} the masks are 3 and 5, so x = 1, z = 4 and want
                // = 6, the pair {2, 3}. Whichever digit the pivot takes, a or b becomes 3, so
                // cells that see both lose it.
                const std::uint16_t z = am & ~pm;
                const std::uint16_t x = am & pm;
                const std::uint16_t want = static_cast<std::uint16_t>((pm & ~x) | z);
                for (std::uint8_t b : g.peers[pivot]) {
                    if (b == a || val_[b] || cand_[b] != want)
                        continue;
                    bool progress = false;
                    for (int c = 0; c < 81; ++c) {
                        if (c == a || c == b || val_[c] || !(cand_[c] & z))
                            continue;
                        if (sees(c, a) && sees(c, b)) {
                            cand_[c] &= ~z;
                            progress = true;
                        }
                    }
                    if (progress)
                        return true;
                }
            }
        }
        return false;
    }

private:
    // Expects an open cell that still has bit as a candidate and does not check it. Peers may be
    // left with an empty mask, which singles() detects later.
    void place(int c, std::uint16_t bit)
    {
        const Geometry& g = geometry();
        val_[c] = static_cast<std::uint8_t>(std::countr_zero(bit) + 1);
        cand_[c] = 0;
        placed_[g.row[c]] |= bit;
        placed_[9 + g.col[c]] |= bit;
        placed_[18 + g.box[c]] |= bit;
        --left_;
        for (std::uint8_t p : geometry().peers[c])
            cand_[p] &= ~bit;
    }

    // Removes bit from the cells of a line outside box b.
    bool eliminateOutside(const std::uint8_t (&line)[9], int b, std::uint16_t bit)
    {
        bool progress = false;
        for (std::uint8_t c : line)
            if (!val_[c] && geometry().box[c] != b && (cand_[c] & bit)) {
                cand_[c] &= ~bit;
                progress = true;
            }
        return progress;
    }

    bool nakedSubset(const int* cells, int n, int k)
    {
        int pick[4];
        return nakedRec(cells, n, k, 0, 0, 0, pick);
    }

    // Builds combinations in rising index order, so a set of cells is tried once, and gives up a
    // branch as soon as its union exceeds k digits. Two cells {1, 2} give uni = 0x3; another cell
    // {1, 2, 5} then goes from 0x13 to 0x10, a naked single for singles().
    bool nakedRec(const int* cells, int n, int k, int start, int depth, std::uint16_t uni, int* pick)
    {
        if (depth == k) {
            // Fewer digits than cells would be a contradiction, not a subset, so nothing is
            // struck.
            if (CountBits(uni) != k)
                return false;
            bool progress = false;
            for (int i = 0; i < n; ++i) {
                bool member = false;
                for (int j = 0; j < k; ++j)
                    member = member || pick[j] == cells[i];
                if (!member && (cand_[cells[i]] & uni)) {
                    cand_[cells[i]] &= ~uni;
                    progress = true;
                }
            }
            return progress;
        }
        for (int i = start; i < n; ++i) {
            const std::uint16_t m = cand_[cells[i]];
            if (CountBits(m) > k)
                continue;
            const std::uint16_t next = uni | m;
            if (CountBits(next) > k)
                continue;
            pick[depth] = cells[i];
            if (nakedRec(cells, n, k, i + 1, depth + 1, next, pick))
                return true;
        }
        return false;
    }

    // Mirror image of nakedRec: combines digits, with where as the union of their cell indexes and
    // which as the digits chosen. Digits 3 and 7 confined to indexes 1 and 4 give where = 0x12 and
    // which = 0x44, so a cell {3, 7, 9} drops from 0x144 to 0x44.
    bool hiddenSubset(const int* cells, const std::uint16_t* places, const int* digits, int nd, int k,
                      int start, int depth, std::uint16_t where, std::uint16_t which)
    {
        if (depth == k) {
            if (CountBits(where) != k)
                return false;
            bool progress = false;
            // where has no bits at or beyond the number of open cells, so the unset tail of cells
            // is not read.
            for (int i = 0; i < 9; ++i)
                if (where & (1u << i)) {
                    const int c = cells[i];
                    if (cand_[c] & ~which) {
                        cand_[c] &= which;
                        progress = true;
                    }
                }
            return progress;
        }
        for (int i = start; i < nd; ++i) {
            const std::uint16_t next = where | places[digits[i]];
            if (CountBits(next) > k)
                continue;
            if (hiddenSubset(cells, places, digits, nd, k, i + 1, depth + 1, next,
                             static_cast<std::uint16_t>(which | (1u << digits[i]))))
                return true;
        }
        return false;
    }

    // cover is the union of crossing positions, used the set of base lines. If a digit's places in
    // rows 1 and 6 are columns 2 and 7, both lines are 0x84, cover has two bits, and the digit is
    // struck from those columns in the other seven rows.
    bool fishCombo(const std::uint16_t* lines, const int* base, int nb, int n, int start, int depth,
                   std::uint16_t cover, std::uint16_t used, std::uint16_t bit, int orient)
    {
        if (depth == n) {
            if (CountBits(cover) != n)
                return false;
            bool progress = false;
            for (int line = 0; line < 9; ++line) {
                if (used & (1u << line))
                    continue;
                for (int x = 0; x < 9; ++x) {
                    if (!(cover & (1u << x)))
                        continue;
                    const int c = orient == 0 ? line * 9 + x : x * 9 + line;
                    if (!val_[c] && (cand_[c] & bit)) {
                        cand_[c] &= ~bit;
                        progress = true;
                    }
                }
            }
            return progress;
        }
        for (int i = start; i < nb; ++i) {
            const std::uint16_t next = cover | lines[base[i]];
            if (CountBits(next) > n)
                continue;
            if (fishCombo(lines, base, nb, n, i + 1, depth + 1, next,
                          static_cast<std::uint16_t>(used | (1u << base[i])), bit, orient))
                return true;
        }
        return false;
    }

    // 0 for a placed cell; the constructor fills it, as it has no initializer.
    std::uint16_t cand_[81];
    std::uint8_t val_[81] = {};
    std::uint16_t placed_[27] = {};
    int left_ = 81;
    bool broken_ = false;
};

} // namespace

Level LevelOf(Technique t)
{
    switch (t) {
    case Technique::Singles:
        return Level::Easy;
    case Technique::LockedCandidates:
    case Technique::Pairs:
        return Level::Medium;
    case Technique::Subsets:
    case Technique::XWing:
    case Technique::Swordfish:
    case Technique::XYWing:
        return Level::Hard;
    case Technique::Beyond:
        break;
    }
    return Level::Evil;
}

// cap switches off techniques above that level, so Beyond can also mean that the puzzle needs more
// than cap allows, besides being contradictory or out of reach of the methods here. The
// comparisons need Level and Technique to be declared from easy to hard.
Technique HardestTechnique(const Grid& puzzle, Level cap)
{
    const bool mediumOnes = cap >= Level::Medium;
    const bool hardOnes = cap >= Level::Hard;
    Logic logic(puzzle);
    if (logic.broken())
        return Technique::Beyond;
    Technique hardest = Technique::Singles;
    auto use = [&hardest](Technique t) {
        if (t > hardest)
            hardest = t;
    };
    // Ends in any case: a round that goes on has struck at least one candidate, and there are at
    // most 729.
    for (;;) {
        if (!logic.singles() || logic.broken())
            return Technique::Beyond;
        if (logic.solved())
            return hardest;
        if (mediumOnes && logic.lockedCandidates())
            use(Technique::LockedCandidates);
        else if (mediumOnes && logic.subsets(2))
            use(Technique::Pairs);
        else if (hardOnes && (logic.subsets(3) || logic.subsets(4)))
            use(Technique::Subsets);
        else if (hardOnes && logic.fish(2))
            use(Technique::XWing);
        else if (hardOnes && logic.fish(3))
            use(Technique::Swordfish);
        else if (hardOnes && logic.xyWing())
            use(Technique::XYWing);
        else
            return Technique::Beyond;
    }
}

// Gives up at the first stall, so it is true exactly when HardestTechnique would answer Singles,
// without the cost of trying the other techniques.
bool SolvesWithSingles(const Grid& puzzle)
{
    Logic logic(puzzle);
    return !logic.broken() && logic.singles() && !logic.broken() && logic.solved();
}

} // namespace tovik::fast
