#include "game/MoveHistory.h"
#include "support/Puzzles.h"

#include <QtTest>

using namespace tovik;

using tovik::test::BoardText;
using tovik::test::LoadPuzzle;

namespace {

const char* const kPuzzle = tovik::test::kEasy.puzzle;

// A move as the player's key step and the solver record it.
void Move(TGame& g, int c, int r, int v, bool user)
{
    g.AddUndoMove(c, r, g.board(c, r).Value, user);
    g.board(c, r).Value = v;
    if (user)
        ++g.Usermovecount;
    g.ComputePossibles(g.board, false);
}

TMoveRec Entry(const std::vector<TMoveRec>& path, int i) { return path[static_cast<std::size_t>(i)]; }

} // namespace

class TestMoveHistory : public QObject {
    Q_OBJECT
private slots:
    void undoTakesSolverMovesWithPlayerMove();
    void solverOnlyPath();
    void undoOfClearingMove();
    void redoAfterNewMove();
    void pathsGrowInStepsOf100_data();
    void pathsGrowInStepsOf100();
    void emptyPathsDoNothing();
    void restartAfterSolve();
};

// Player moves a, b, then solver moves p1, p2 on top.
void TestMoveHistory::undoTakesSolverMovesWithPlayerMove()
{
    TGame g;
    LoadPuzzle(g, kPuzzle);
    Move(g, 1, 1, 4, true);  // a
    Move(g, 2, 1, 8, true);  // b
    Move(g, 4, 1, 9, false); // p1
    Move(g, 6, 1, 1, false); // p2

    const auto text = UndoMove(g);
    QCOMPARE(text, (TMoveText{8, 2, 1})); // the text names b
    QCOMPARE(g.nbrUndoMoves, 1);
    QCOMPARE(g.board(1, 1).Value, 4);
    QCOMPARE(g.board(2, 1).Value + g.board(4, 1).Value + g.board(6, 1).Value, 0);
    QVERIFY(CanUndo(g));
    // Redo path: p2, p1, b with b on top, each with the value to put back.
    QCOMPARE(g.nbrRedoMoves, 3);
    QCOMPARE(Entry(g.redopath, 1), (TMoveRec{6, 1, 1, false}));
    QCOMPARE(Entry(g.redopath, 2), (TMoveRec{4, 1, 9, false}));
    QCOMPARE(Entry(g.redopath, 3), (TMoveRec{2, 1, 8, true}));

    // Redo replays them in the order made, one per command.
    QCOMPARE(RedoMove(g), (TMoveText{8, 2, 1}));
    QCOMPARE(g.board(2, 1).Value, 8);
    QCOMPARE(g.board(4, 1).Value, 0);
    QCOMPARE(RedoMove(g), (TMoveText{9, 4, 1}));
    QCOMPARE(g.board(6, 1).Value, 0);
    QCOMPARE(RedoMove(g), (TMoveText{1, 6, 1}));
    QCOMPARE(g.nbrRedoMoves, 0);
    QVERIFY(!CanRedo(g));
    // Each redo went back on the undo path over the value it replaced.
    QCOMPARE(g.nbrUndoMoves, 4);
    QCOMPARE(Entry(g.undopath, 2), (TMoveRec{2, 1, 0, true}));
    QCOMPARE(Entry(g.undopath, 4), (TMoveRec{6, 1, 0, false}));
    QCOMPARE(g.filledCount, 32 + 4); // the givens and the four moves
}

void TestMoveHistory::solverOnlyPath()
{
    TGame g;
    LoadPuzzle(g, kPuzzle);
    Move(g, 1, 1, 4, false);
    Move(g, 2, 1, 8, false);
    Move(g, 2, 1, 0, false);
    const auto text = UndoMove(g);
    QCOMPARE(text, (TMoveText{4, 1, 1})); // the last step taken
    QCOMPARE(g.nbrUndoMoves, 0);
    QVERIFY(!CanUndo(g));
    QCOMPARE(BoardText(g.board), std::string(kPuzzle));
    QCOMPARE(g.nbrRedoMoves, 3);
}

void TestMoveHistory::undoOfClearingMove()
{
    TGame g;
    LoadPuzzle(g, kPuzzle);
    Move(g, 1, 1, 4, true);
    Move(g, 1, 1, 0, true);
    QCOMPARE(UndoMove(g), (TMoveText{0, 1, 1}));
    QCOMPARE(g.board(1, 1).Value, 4);
    QCOMPARE(g.board(1, 1).NbrPossibles, 0); // candidates recomputed
}

// A redo after the board changed puts its value into the cell anyway.
void TestMoveHistory::redoAfterNewMove()
{
    TGame g;
    LoadPuzzle(g, kPuzzle);
    Move(g, 1, 1, 4, true);
    UndoMove(g);
    Move(g, 1, 1, 5, true);
    QCOMPARE(g.nbrRedoMoves, 1); // a new move leaves the redo path alone
    QCOMPARE(RedoMove(g), (TMoveText{4, 1, 1}));
    QCOMPARE(g.board(1, 1).Value, 4);
    QCOMPARE(Entry(g.undopath, g.nbrUndoMoves), (TMoveRec{1, 1, 5, true}));
}

void TestMoveHistory::pathsGrowInStepsOf100_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("length");
    QTest::newRow("99") << 99 << 100;
    QTest::newRow("100") << 100 << 200;
    QTest::newRow("200") << 200 << 300;
}

void TestMoveHistory::pathsGrowInStepsOf100()
{
    QFETCH(int, entries);
    QFETCH(int, length);
    TGame g;
    LoadPuzzle(g, kPuzzle);
    // Solver moves toggling one cell; one Undo takes them all to the redo path.
    for (int i = 1; i <= entries; ++i)
        Move(g, 1, 1, i % 2 ? 4 : 0, false);
    UndoMove(g);
    QCOMPARE(g.nbrRedoMoves, entries);
    QCOMPARE(static_cast<int>(g.redopath.size()), length);
    QCOMPARE(Entry(g.redopath, entries), (TMoveRec{1, 1, 4, false}));
    QCOMPARE(Entry(g.redopath, 1), (TMoveRec{1, 1, entries % 2 ? 4 : 0, false}));
    QCOMPARE(g.board(1, 1).Value, 0);

    // Redo pushes them back onto a path cut to 100 by a new game.
    g.undopath.assign(100, TMoveRec{});
    for (int i = 0; i < entries; ++i)
        RedoMove(g);
    QCOMPARE(g.nbrUndoMoves, entries);
    QCOMPARE(static_cast<int>(g.undopath.size()), length);
    QCOMPARE(g.board(1, 1).Value, entries % 2 ? 4 : 0);
}

void TestMoveHistory::emptyPathsDoNothing()
{
    TGame g;
    LoadPuzzle(g, kPuzzle);
    const int counted = g.Usermovecount;
    QVERIFY(!UndoMove(g));
    QVERIFY(!RedoMove(g));
    QCOMPARE(g.Usermovecount, counted); // not even a candidate computation
    QCOMPARE(g.nbrUndoMoves + g.nbrRedoMoves, 0);
}

void TestMoveHistory::restartAfterSolve()
{
    TGame g;
    LoadPuzzle(g, kPuzzle);
    Move(g, 1, 1, 4, true);
    for (int i = 0; i < 81; ++i)
        g.board(i % 9 + 1, i / 9 + 1).Value = tovik::test::kEasy.solution[i] - '0';
    g.ComputePossibles(g.board, false);
    g.ProgramMoveCount = 5;
    QVERIFY(g.solved);
    QVERIFY(!CanUndo(g));
    const std::uint32_t before = TickCount();
    RestartPuzzle(g);
    QCOMPARE(BoardText(g.board), std::string(kPuzzle));
    QVERIFY(!g.solved);
    QCOMPARE(g.nbrUndoMoves + g.nbrRedoMoves, 0);
    QCOMPARE(static_cast<int>(g.undopath.size()), 100);
    QCOMPARE(static_cast<int>(g.redopath.size()), 100);
    QCOMPARE(g.Usermovecount + g.ProgramMoveCount, 0);
    QVERIFY(!CanRestart(g));
    QVERIFY(g.initialtime - before < 1000u);
    QCOMPARE(g.mode, Play);
}

QTEST_GUILESS_MAIN(TestMoveHistory)
#include "test_movehistory.moc"
