/*
 * Drives TGame and the free elimination functions directly, with no window, and checks what they
 * derive from a board's digits: candidates, counts, the empty cell with the fewest candidates, and
 * the solved and dead-end flags. The usual path is to write digits into g.board, call
 * ComputePossibles and then read the fields, because writing a Value updates nothing else by
 * itself. Cells are addressed as (column, row) from 1 to 9, and a Value of 0 means empty. Further
 * cases cover the safety probe, the growth of the undo path and what StartGame resets.
 */
#include "game/Board.h"
#include "game/MoveHistory.h"
#include "support/Puzzles.h"

#include <QtTest>

#include <limits>
#include <random>

using namespace tovik;
using tovik::test::Solution;

namespace {

TBoard FullBoard()
{
    return test::SolutionWithout();
}

struct Cell {
    int c, r;
};

// Counts the calls and the repaint requests the view gets.
struct Recorder : TGameListener {
    int calls = 0;
    // Stays behind calls when a computation is announced with repaint false, which is how a test
    // tells ComputePossibles(board, false) from UpdatePossibles.
    int repaints = 0;
    void PossiblesComputed(bool repaint) override
    {
        ++calls;
        repaints += repaint ? 1 : 0;
    }
};

// Looks at Value alone, so two boards with different candidates can still match. isMoveSafe
// therefore compares the whole boards as well.
bool SameDigits(const TBoard& a, const TBoard& b)
{
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r)
            if (a(c, r).Value != b(c, r).Value)
                return false;
    return true;
}

} // namespace

class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void emptyBoard();
    void minCellTies_data();
    void minCellTies();
    void fullBoardKeepsMinCell();
    void deadCell();
    void conflictingGivens();
    void agreesWithUnitWalks();
    void eliminationsCountEachDigitOnce();
    void isMoveSafe_data();
    void isMoveSafe();
    void undoPathGrowsInSteps();
    void startGameResets();
    void newGameOffersEveryDigit();
    void usermovecountCountsVisitedEmptyCells();
};

void TestBoard::emptyBoard()
{
    TGame g;
    Recorder rec;
    g.listener = &rec;
    g.ComputePossibles(g.board, false);
    QCOMPARE(g.filledCount, 0);
    QCOMPARE(g.minpossibles, 9);
    // All 81 cells tie at nine candidates, so the first one in scan order has to be kept.
    QCOMPARE(g.MinCell.C, 1);
    QCOMPARE(g.MinCell.R, 1);
    QCOMPARE(g.MinCell.Cell.NbrPossibles, 9);
    QVERIFY(!g.DeadEnd);
    QVERIFY(!g.solved);
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r) {
            QCOMPARE(g.board(c, r).NbrPossibles, 9);
            for (int d = 1; d <= 9; ++d)
                QVERIFY(g.board(c, r).possibles[d]);
        }
    QCOMPARE(rec.calls, 1);
    QCOMPARE(rec.repaints, 0);
    g.UpdatePossibles(g.board);
    QCOMPARE(rec.repaints, 1);
}

// Ties go to the lower column, then to the lower row. With [3,1] and [1,7] emptied, a scan row by
// row would pick [3,1]; the expected [1,7] shows that columns come first. In the tie rows the
// expected cell is listed last, so list order cannot give the right answer by chance.
void TestBoard::minCellTies_data()
{
    QTest::addColumn<QList<QPoint>>("emptied");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<int>("count");
    // Emptied cells of a full grid keep one candidate each: ties everywhere.
    QTest::newRow("lower column first") << QList<QPoint>{{3, 1}, {1, 7}} << QPoint(1, 7) << 1;
    QTest::newRow("lower row within column") << QList<QPoint>{{2, 5}, {2, 4}} << QPoint(2, 4) << 1;
    // With rows 1 and 2 empty each of their cells has two candidates.
    QList<QPoint> twoRows;
    for (int c = 9; c >= 1; --c)
        twoRows << QPoint(c, 2) << QPoint(c, 1);
    QTest::newRow("count 2 tie") << twoRows << QPoint(1, 1) << 2;
    // [9,9] is the last cell in scan order and still wins, because its count of 1 beats the 2 of
    // [1,1].
    QTest::newRow("smaller count wins over order") << (twoRows + QList<QPoint>{{9, 9}}) << QPoint(9, 9) << 1;
    QTest::newRow("single empty cell") << QList<QPoint>{{9, 9}} << QPoint(9, 9) << 1;
}

void TestBoard::minCellTies()
{
    QFETCH(QList<QPoint>, emptied);
    QFETCH(QPoint, expected);
    QFETCH(int, count);
    TGame g;
    g.board = FullBoard();
    for (const QPoint& p : emptied)
        g.board(p.x(), p.y()).Value = 0;
    g.ComputePossibles(g.board, false);
    QCOMPARE(g.minpossibles, count);
    QCOMPARE(QPoint(g.MinCell.C, g.MinCell.R), expected);
    // MinCell must carry the same record as the board, candidates included, and not just the right
    // position.
    QCOMPARE(g.MinCell.Cell, g.board(expected.x(), expected.y()));
}

// A full board has no empty cell to choose, so minpossibles ends at 10, one above the highest real
// count, and MinCell keeps what the computation before it left there. Code that reads MinCell has
// to rule out this case first.
void TestBoard::fullBoardKeepsMinCell()
{
    TGame g;
    g.board = FullBoard();
    g.board(4, 6).Value = 0;
    g.ComputePossibles(g.board, false);
    const TTrialrec before = g.MinCell;
    QCOMPARE(before.C, 4);
    QCOMPARE(before.R, 6);

    g.board(4, 6).Value = Solution(4, 6);
    g.ComputePossibles(g.board, false);
    QVERIFY(g.solved);
    QCOMPARE(g.filledCount, 81);
    QCOMPARE(g.minpossibles, 10);
    QCOMPARE(g.MinCell, before);

    // A new game on a full board is not solved until the next computation.
    g.StartGame();
    QVERIFY(!g.solved);
    QCOMPARE(g.filledCount, 81);
    g.ComputePossibles(g.board, false);
    QVERIFY(g.solved);
}

// Column 1 takes 1 to 8 from [1,1] and row 1 takes the 9, which leaves it no candidate. Such a
// cell raises DeadEnd but is passed over for MinCell, so minpossibles does not drop to 0.
void TestBoard::deadCell()
{
    TGame g;
    for (int r = 2; r <= 9; ++r)
        g.board(1, r).Value = r - 1; // 1..8 down column 1
    g.board(5, 1).Value = 9;        // and 9 in row 1
    g.ComputePossibles(g.board, false);
    QCOMPARE(g.board(1, 1).NbrPossibles, 0);
    QVERIFY(g.DeadEnd);
    QVERIFY(!(g.MinCell.C == 1 && g.MinCell.R == 1));
    QVERIFY(g.minpossibles >= 1 && g.minpossibles <= 9);
}

void TestBoard::conflictingGivens()
{
    TGame g;
    g.board(1, 1).Value = 5;
    g.board(9, 1).Value = 5;
    g.ComputePossibles(g.board, false);
    QCOMPARE(g.filledCount, 2);
    QVERIFY(!g.board(4, 1).possibles[5]);
    // Both 5s lie in row 1, yet the digit is taken off once: 9 - 1 = 8, not 7.
    QCOMPARE(g.board(4, 1).NbrPossibles, 8);

    // A full board of one digit still counts as solved: only the count decides.
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r)
            g.board(c, r).Value = 1;
    g.ComputePossibles(g.board, false);
    QVERIFY(g.solved);
}

// The one-pass computation must give exactly what the three unit walks give.
void TestBoard::agreesWithUnitWalks()
{
    // The fixed seed yields the same 200 boards on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        TGame g;
        // A cell is filled with a chance of density in ten: 0 leaves the board empty, 9 fills
        // about 73 cells. Digits are drawn without regard to the rules, so boards with clashes are
        // compared too.
        const int density = round % 10; // from nearly empty to nearly full
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 9; ++r)
                g.board(c, r).Value = int(rng() % 10) < density ? int(rng() % 9) + 1 : 0;
        // Copied before the computation, so the walks start from the digits and not from the
        // results they are meant to check.
        TBoard walked = g.board;
        g.ComputePossibles(g.board, false);
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 9; ++r) {
                TRec& cell = walked(c, r);
                if (cell.Value != 0)
                    continue;
                // The walks clear flags and count the ones they clear, so all nine must be set
                // first.
                for (int d = 1; d <= 9; ++d)
                    cell.possibles[d] = true;
                // C++ does not fix the order of these three calls. The sum comes out the same in
                // any order, because a digit found in several units is counted by whichever walk
                // clears it first.
                const int n = EliminateInColumn(walked, c, r) + EliminateInRow(walked, c, r)
                    + EliminateInBox(walked, c, r);
                cell.NbrPossibles = 9 - n;
            }
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 9; ++r)
                if (walked(c, r).Value == 0)
                    QCOMPARE(g.board(c, r), walked(c, r));
    }
}

void TestBoard::eliminationsCountEachDigitOnce()
{
    TBoard b;
    b(1, 9).Value = 7; // column of [1,1]
    b(2, 2).Value = 7; // box of [1,1]: already gone, not counted again
    b(2, 3).Value = 4; // box only
    b(6, 1).Value = 3; // row only
    for (int d = 1; d <= 9; ++d)
        b(1, 1).possibles[d] = true;
    // The order of the calls matters for the single counts. The column walk takes 7, the row walk
    // takes 3, and the box walk finds 7 gone and takes 4. With the box first, it would count 2 and
    // the column 0.
    QCOMPARE(EliminateInColumn(b, 1, 1), 1);
    QCOMPARE(EliminateInRow(b, 1, 1), 1);
    QCOMPARE(EliminateInBox(b, 1, 1), 1);
    QVERIFY(!b(1, 1).possibles[7] && !b(1, 1).possibles[4] && !b(1, 1).possibles[3]);
    QVERIFY(b(1, 1).possibles[1]);
}

// Row 1 holds 2..9 from column 2 on, so [1,1] is left with the one candidate 1.
TBoard RowFixture()
{
    TBoard b;
    for (int c = 2; c <= 9; ++c)
        b(c, 1).Value = c;
    return b;
}

void TestBoard::isMoveSafe_data()
{
    QTest::addColumn<bool>("rowFixture");
    QTest::addColumn<QList<QPoint>>("changed"); // full grid: cells emptied; row fixture: x = column 1 row, y = digit
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("safe");
    const int own = Solution(5, 5);
    QTest::newRow("the cell's own digit") << false << QList<QPoint>{{5, 5}} << QPoint(5, 5) << own << true;
    // own % 9 + 1 is the next digit, with 9 wrapping to 1, so it stays in range and differs from
    // own, the one candidate of the emptied cell.
    QTest::newRow("not a candidate") << false << QList<QPoint>{{5, 5}} << QPoint(5, 5) << (own % 9 + 1) << false;
    QTest::newRow("clearing an empty cell") << false << QList<QPoint>{{5, 5}} << QPoint(5, 5) << 0 << true;
    QTest::newRow("filled cell, its own digit") << false << QList<QPoint>{} << QPoint(5, 5) << own << true;
    QTest::newRow("clearing a filled cell") << false << QList<QPoint>{} << QPoint(3, 8) << 0 << true;
    QTest::newRow("out of range digit") << false << QList<QPoint>{{5, 5}} << QPoint(5, 5) << 10 << false;
    QTest::newRow("takes the last candidate") << true << QList<QPoint>{} << QPoint(1, 5) << 1 << false;
    // Row 1 already holds a 4, so [1,1] loses nothing by it, while a 1 in the same place would
    // take its last candidate.
    QTest::newRow("another candidate") << true << QList<QPoint>{} << QPoint(1, 5) << 4 << true;
    // [1,5] holds 3: no candidates while filled, but tested as if empty.
    QTest::newRow("filled cell, candidate of the emptied cell")
        << true << QList<QPoint>{{5, 3}} << QPoint(1, 5) << 4 << true;
    QTest::newRow("filled cell, would take the last candidate")
        << true << QList<QPoint>{{5, 3}} << QPoint(1, 5) << 1 << false;
    // The 1 at [1,5] has already left [1,1] without candidates. Clearing it gives the 1 back, so
    // the move is safe although the board starts at a dead end.
    QTest::newRow("clearing a digit that a dead cell lacks")
        << true << QList<QPoint>{{5, 1}} << QPoint(1, 5) << 0 << true;
}

void TestBoard::isMoveSafe()
{
    QFETCH(bool, rowFixture);
    QFETCH(QList<QPoint>, changed);
    QFETCH(QPoint, cell);
    QFETCH(int, value);
    QFETCH(bool, safe);
    TGame g;
    Recorder rec;
    g.listener = &rec;
    if (rowFixture) {
        g.board = RowFixture();
        for (const QPoint& p : changed)
            g.board(1, p.x()).Value = p.y();
    } else {
        g.board = FullBoard();
        for (const QPoint& p : changed)
            g.board(p.x(), p.y()).Value = 0;
    }
    g.ComputePossibles(g.board, false); // the game keeps the candidates current
    // Drops the call made by the set-up, so the zero checked at the end is about the probe alone.
    rec = Recorder{};
    const TBoard before = g.board;
    QCOMPARE(g.IsMoveSafe(g.board, cell.x(), cell.y(), value), safe);
    QVERIFY(SameDigits(g.board, before));
    // The derived fields describe the unchanged board, and the view heard
    // nothing: a probe is no change.
    TGame fresh;
    // A second game computed from the earlier digits serves as the reference. It exposes a probe
    // that puts the digit back but leaves candidates, filledCount or DeadEnd from its trial.
    fresh.board = before;
    fresh.ComputePossibles(fresh.board, false);
    QCOMPARE(g.board, fresh.board);
    QCOMPARE(g.filledCount, fresh.filledCount);
    QCOMPARE(g.DeadEnd, fresh.DeadEnd);
    QCOMPARE(rec.calls, 0);
}

void TestBoard::undoPathGrowsInSteps()
{
    TGame g;
    g.StartGame();
    QCOMPARE(int(g.undopath.size()), 100);
    // Move i is stored at index i and entry 0 is skipped, so 99 moves use up the 100 entries. The
    // next one needs index 100, which makes the path grow to 200.
    for (int i = 1; i <= 99; ++i)
        g.AddUndoMove(i % 9 + 1, i % 7 + 1, i % 10, i % 2 == 0);
    QCOMPARE(int(g.undopath.size()), 100);
    // Entries 0 to 99 are copied out, because a growing vector may move its storage.
    const std::vector<TMoveRec> first99(g.undopath.begin(), g.undopath.begin() + 100);

    g.AddUndoMove(3, 4, 5, true);
    QCOMPARE(g.nbrUndoMoves, 100);
    QCOMPARE(int(g.undopath.size()), 200);
    QVERIFY(std::equal(first99.begin(), first99.end(), g.undopath.begin()));
    QCOMPARE(g.undopath[100], (TMoveRec{3, 4, 5, true}));

    // The last of these goes to index 200, one past the end of 200 entries, so the size becomes
    // 300.
    for (int i = 101; i <= 200; ++i)
        g.AddUndoMove(1, 1, 0, false);
    QCOMPARE(int(g.undopath.size()), 300);

    g.StartGame();
    QCOMPARE(g.nbrUndoMoves, 0);
    QCOMPARE(int(g.undopath.size()), 100);
    QCOMPARE(int(g.redopath.size()), 100);
}

void TestBoard::startGameResets()
{
    TGame g;
    QCOMPARE(g.mode, CreateCase);
    QVERIFY(g.undopath.empty());
    g.board(2, 2).Value = 4;
    g.origboard = g.board;
    // Set to non-zero values, so the zeros after StartGame cannot be mere starting values.
    g.nbrRedoMoves = 3;
    g.ProgramMoveCount = 7;
    g.Usermovecount = 9;
    Recorder rec;
    g.listener = &rec;
    g.StartGame();
    QCOMPARE(rec.repaints, 1);
    QCOMPARE(g.mode, Play);
    QCOMPARE(g.nbrRedoMoves, 0);
    QCOMPARE(g.ProgramMoveCount, 0);
    QCOMPARE(g.Usermovecount, 0);
    QVERIFY(g.sw.IsRunning());
    QCOMPARE(g.board(2, 2).Value, 4);
    QCOMPARE(g.origboard(2, 2).Value, 4);
    // StartGame counts the board it is given; the caller need not run ComputePossibles first.
    QCOMPARE(g.filledCount, 1);
}

// Before any computation the empty board already has its candidates, and
// nothing has been counted yet.
void TestBoard::newGameOffersEveryDigit()
{
    TGame g;
    TGame computed;
    computed.ComputePossibles(computed.board, false);
    QCOMPARE(g.board, computed.board);
    QCOMPARE(g.Usermovecount, 0);
    QCOMPARE(g.filledCount, 0);
    QVERIFY(g.IsMoveSafe(g.board, 4, 4, 7));
}

void TestBoard::usermovecountCountsVisitedEmptyCells()
{
    // A computation adds the number of empty cells to Usermovecount, so it measures cells visited
    // and not moves by the player. StartGame leaves it at 0.
    TGame g;
    g.board = FullBoard();
    g.board(1, 1).Value = 0;
    g.board(7, 3).Value = 0;
    g.StartGame();
    QCOMPARE(g.Usermovecount, 0);
    g.UpdatePossibles(g.board); // e.g. the candidate display switched
    QCOMPARE(g.Usermovecount, 2);
    // A probe on a filled cell runs three computations: 3, 2 and 2 empty cells.
    g.IsMoveSafe(g.board, 5, 5, Solution(5, 5));
    // The probe restores the board but not this count, which goes from 2 to 9.
    QCOMPARE(g.Usermovecount, 2 + 3 + 2 + 2);
    // A search of minutes runs it past 32 bits; Restart and Save stay on.
    g.Usermovecount = std::numeric_limits<std::int32_t>::max();
    // The two empty cells take the count to 2147483649, more than a signed 32-bit integer can
    // hold.
    g.UpdatePossibles(g.board);
    QCOMPARE(g.Usermovecount, std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2);
    QVERIFY(CanRestart(g));

    TGame full;
    full.board = FullBoard();
    full.StartGame();
    full.UpdatePossibles(full.board);
    QCOMPARE(full.Usermovecount, 0);
}

QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
