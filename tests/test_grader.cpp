/*
 * Checks the hardest technique a puzzle needs and the level this gives, on fixed puzzles with
 * known answers. Each test parses the row's text into a grid and then asks HardestTechnique, Grade
 * or SolvesWithSingles about it. The rows pair Singles with level 1, LockedCandidates with 2,
 * XWing with 3 and Beyond with 4. Beyond also covers grids that logic cannot finish at all, such
 * as those with two solutions or clashing givens.
 */
#include "generator/Grader.h"
#include "support/Puzzles.h"

#include <QtTest>

using namespace tovik::fast;

// QtTest keeps column values by their metatype, so the enum is declared as one before it serves as
// a column of its own type.
Q_DECLARE_METATYPE(Technique)

class TestGrader : public QObject {
    Q_OBJECT
private slots:
    void hardest_data();
    void hardest();
    void capped_data();
    void capped();
    void singlesOnly_data();
    void singlesOnly();
};

void TestGrader::hardest_data()
{
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<Technique>("technique");
    QTest::addColumn<int>("level");
    QTest::newRow("singles") << tovik::test::kSample.puzzle
                             << Technique::Singles << 1;
    // Needs a pointing pair: the 5s of box 1 lie in row 3.
    QTest::newRow("pointing") << "984.........5...4.........2..6.972....3..2..........1...5.6...34.7.5189..3...97.."
                              << Technique::LockedCandidates << 2;
    QTest::newRow("locked candidates") << "34...6.7..8....93...2....6.....1.....97...85......2...............6.8.9....923785"
                                       << Technique::LockedCandidates << 2;
    // Stuck after the basic steps until the X-wing on the 1s of columns 1 and 5.
    QTest::newRow("x-wing") << "9...627....5..3...........67...3.........9...8.2.45..9..35.1.28.4......5.1......."
                            << Technique::XWing << 3;
    // A well-known hard puzzle that needs trial or long chains.
    QTest::newRow("trial") << "800000000003600000070090200050007000000045700000100030001000068008500010090000400"
                           << Technique::Beyond << 4;
    // No logic finishes a puzzle without a unique solution.
    QTest::newRow("two solutions") << "534008912672195348198342567859001423426853791713924856961537284287419635345286179"
                                   << Technique::Beyond << 4;
    // Row 1 starts with two 1s. The text still has to parse, since hardest() verifies that before
    // it grades.
    QTest::newRow("clashing givens") << "110000000" + QString(72, '0') << Technique::Beyond << 4;
}

void TestGrader::hardest()
{
    QFETCH(QString, puzzle);
    QFETCH(Technique, technique);
    QFETCH(int, level);
    Grid g{};
    // The rows mark blanks with dots or with zeros, and both forms must parse.
    QVERIFY(ParseGrid(puzzle.toStdString(), g));
    QCOMPARE(HardestTechnique(g), technique);
    QCOMPARE(static_cast<int>(Grade(g)), level);
}

// Each puzzle is tried with a cap one level below what it needs and with exactly that level. Below
// it the answer is Beyond, the same as for a puzzle that logic cannot finish; at it the real
// technique comes back, so the cap is inclusive.
void TestGrader::capped_data()
{
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<int>("cap");
    QTest::addColumn<Technique>("technique");
    const QString pointing = "984.........5...4.........2..6.972....3..2..........1...5.6...34.7.5189..3...97..";
    const QString xwing = "9...627....5..3...........67...3.........9...8.2.45..9..35.1.28.4......5.1.......";
    QTest::newRow("pointing, cap Easy") << pointing << 1 << Technique::Beyond;
    QTest::newRow("pointing, cap Medium") << pointing << 2 << Technique::LockedCandidates;
    QTest::newRow("x-wing, cap Medium") << xwing << 2 << Technique::Beyond;
    QTest::newRow("x-wing, cap Hard") << xwing << 3 << Technique::XWing;
}

void TestGrader::capped()
{
    QFETCH(QString, puzzle);
    QFETCH(int, cap);
    QFETCH(Technique, technique);
    Grid g{};
    QVERIFY(ParseGrid(puzzle.toStdString(), g));
    QCOMPARE(HardestTechnique(g, static_cast<Level>(cap)), technique);
}

void TestGrader::singlesOnly_data()
{
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<bool>("expected");
    QTest::newRow("singles") << tovik::test::kSample.puzzle << true;
    QTest::newRow("pointing") << "984.........5...4.........2..6.972....3..2..........1...5.6...34.7.5189..3...97.."
                              << false;
    // The four open cells each allow both 6 and 7, so there is no single to place and the answer
    // is false.
    QTest::newRow("two solutions") << "534008912672195348198342567859001423426853791713924856961537284287419635345286179"
                                   << false;
}

void TestGrader::singlesOnly()
{
    QFETCH(QString, puzzle);
    QFETCH(bool, expected);
    Grid g{};
    QVERIFY(ParseGrid(puzzle.toStdString(), g));
    QCOMPARE(SolvesWithSingles(g), expected);
}

QTEST_GUILESS_MAIN(TestGrader)
#include "test_grader.moc"
