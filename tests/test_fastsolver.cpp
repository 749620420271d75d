/*
 * Checks solution counting, the quick uniqueness test, random grid filling and puzzle making,
 * partly on fixed grids and partly by holding one against another. CountSolutions is first tried
 * on known puzzles and then serves as the yardstick for StaysUniqueWithout and MakePuzzle. A limit
 * of 2 is enough to tell none, one and several solutions apart. The random parts run from fixed
 * seeds, so a failure can be repeated.
 */
#include "generator/FastSolver.h"
#include "generator/Grader.h"
#include "generator/PuzzleMaker.h"
#include "support/Puzzles.h"

#include <QtTest>

using namespace tovik::fast;

namespace {

// A fixture that does not parse ends the whole run, so callers use the result unchecked.
Grid grid(const char* text)
{
    Grid g{};
    if (!ParseGrid(text, g))
        qFatal("bad fixture %s", text);
    return g;
}

// Each digit of a unit sets its own bit, so 1 to 9 together give 0x3FE. A repeated digit leaves
// another one's bit clear, and a value outside 1 to 9 sets bit 0 instead of being used as a shift;
// both make the comparison fail.
bool isCompleteValid(const Grid& g)
{
    const Geometry& geo = geometry();
    for (const auto& unit : geo.units) {
        int seen = 0;
        for (auto c : unit)
            seen |= g[c] >= 1 && g[c] <= 9 ? 1 << g[c] : 1;
        if (seen != 0x3FE)
            return false;
    }
    return true;
}

const char* const kSolved = tovik::test::kSample.solution;

} // namespace

class TestFastSolver : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void givesTheSolution();
    void staysUniqueAgreesWithCounting();
    void randomSolutionsAreValidAndVaried();
    void madePuzzles_data();
    void madePuzzles();
};

void TestFastSolver::counts_data()
{
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expected");
    QTest::newRow("unique") << tovik::test::kSample.puzzle << 2 << 1;
    QTest::newRow("unique hard") << "800000000003600000070090200050007000000045700000100030001000068008500010090000400" << 2 << 1;
    QTest::newRow("complete") << kSolved << 2 << 1;
    // A rectangle of two digits over two boxes emptied from a solved grid.
    QTest::newRow("two") << "534008912672195348198342567859001423426853791713924856961537284287419635345286179" << 2 << 2;
    // The emptied cells are columns 4 and 5 of rows 1 and 4, where 6 and 7 can be swapped. With
    // limit 1 the count stops at the first solution, so a result of 1 proves uniqueness only under
    // a limit of 2 or more.
    QTest::newRow("two, limit 1") << "534008912672195348198342567859001423426853791713924856961537284287419635345286179" << 1 << 1;
    QTest::newRow("empty grid") << QString(81, '0') << 2 << 2;
    QTest::newRow("empty grid, limit 5") << QString(81, '0') << 5 << 5;
    // No clash among the givens, yet the last cell of row 1 has no digit left.
    QTest::newRow("none, dead cell") << "123456780000000009" + QString(63, '0') << 2 << 0;
    QTest::newRow("none, clashing givens") << "110000000" + QString(72, '0') << 2 << 0;
    // A wrong but unclashing extra given: only the search shows the dead end.
    QTest::newRow("none, wrong given") << "531070000600195000098000060800060003400803001700020006060000280000419005000080079"
                                       << 2 << 0;
    // ':' follows '9' in ASCII, so the conversion in counts() turns it into 10.
    QTest::newRow("digit out of range") << ":30070000600195000098000060800060003400803001700020006060000280000419005000080079"
                                        << 2 << 0;
}

void TestFastSolver::counts()
{
    QFETCH(QString, puzzle);
    QFETCH(int, limit);
    QFETCH(int, expected);
    Grid g{};
    for (int i = 0; i < 81; ++i)
        g[i] = static_cast<std::uint8_t>(puzzle.at(i).toLatin1() - '0');
    QCOMPARE(CountSolutions(g, limit), expected);
}

void TestFastSolver::givesTheSolution()
{
    Grid solution{};
    QCOMPARE(CountSolutions(grid(tovik::test::kSample.puzzle), 2,
                            &solution),
             1);
    QCOMPARE(QString::fromStdString(GridText(solution)), QString::fromLatin1(kSolved));
}

void TestFastSolver::staysUniqueAgreesWithCounting()
{
    // Thin a few random grids cell by cell; the quick test must agree with
    // counting at every step, forced cells and searched ones alike.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Rng rng(seed);
        Grid puzzle = RandomSolution(rng);
        for (int k = 0; k < 81; ++k) {
            // 29 shares no factor with 81, so the 81 steps visit every cell once; the seed only
            // shifts the start. Seed 1 gives cells 7, 36, 65, 13 and so on.
            const int c = static_cast<int>((k * 29 + seed * 7) % 81);
            Grid without = puzzle;
            without[c] = 0;
            const bool unique = CountSolutions(without, 2) == 1;
            QCOMPARE(StaysUniqueWithout(puzzle, c), unique);
            // A cell is emptied for good only if the solution stays single, so puzzle has exactly
            // one solution at the start of each step.
            if (unique)
                puzzle = without;
        }
        QVERIFY(GivenCount(puzzle) < 30);
    }
}

void TestFastSolver::randomSolutionsAreValidAndVaried()
{
    Rng rng(42);
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const Grid g = RandomSolution(rng);
        QVERIFY(isCompleteValid(g));
        seen.insert(QString::fromStdString(GridText(g)));
    }
    QCOMPARE(seen.size(), 50);

    Rng a(7), b(7);
    QCOMPARE(GridText(RandomSolution(a)), GridText(RandomSolution(b)));
}

void TestFastSolver::madePuzzles_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("Easy") << 1;
    QTest::newRow("Medium") << 2;
    QTest::newRow("Hard") << 3;
    QTest::newRow("Evil") << 4;
}

void TestFastSolver::madePuzzles()
{
    QFETCH(int, level);
    for (std::uint64_t seed = 100; seed < 104; ++seed) {
        const MadePuzzle made = MakePuzzle(static_cast<Level>(level), seed);
        QCOMPARE(static_cast<int>(made.level), level);
        // The maker's claims are checked again from the puzzle alone: its level by Grade, its
        // solution by counting.
        QCOMPARE(static_cast<int>(Grade(made.puzzle)), level);
        Grid solution{};
        QCOMPARE(CountSolutions(made.puzzle, 2, &solution), 1);
        QCOMPARE(GridText(solution), GridText(made.solution));
        if (level == 1) {
            QVERIFY(GivenCount(made.puzzle) >= 32);
            QVERIFY(GivenCount(made.puzzle) <= 37);
        }
        // The same seed, the same puzzle.
        QCOMPARE(GridText(MakePuzzle(static_cast<Level>(level), seed).puzzle), GridText(made.puzzle));
    }
}

QTEST_GUILESS_MAIN(TestFastSolver)
#include "test_fastsolver.moc"
