#include "game/MoveHistory.h"
#include "game/Solver.h"
#include "support/Puzzles.h"

#include <QtTest>

#include <functional>
#include <string>
#include <vector>

using namespace tovik;

using tovik::test::BoardFromText;
using tovik::test::BoardText;
using tovik::test::LoadPuzzle;

namespace {

// Stands in for the window: answers the question, keeps the stop flag and
// writes down every call, in order.
struct RecordingHost : TSolverHost {
    explicit RecordingHost(TGame& g) : game(g) {}

    TGame& game;
    int tag = 7; // anything but 0, so the clearing shows
    bool answerYes = true;
    bool windowOpen = true;
    QStringList calls;
    int pumps = 0;
    std::function<void(int pump)> onPump;
    // The board right after the logic rules, and the pivot they left.
    std::string afterLogic;
    TTrialrec pivotAfterLogic;

    int StopFlag() const override { return tag; }
    void SetStopFlag(int flag) override { tag = flag; }
    bool ConfirmSolve() override
    {
        calls << QStringLiteral("confirm");
        return answerYes;
    }
    void StartClock() override { calls << QStringLiteral("clock"); }
    void OpenSetsTable() override
    {
        calls << QStringLiteral("sets");
        afterLogic = BoardText(game.board);
        pivotAfterLogic = game.MinCell;
    }
    void InvalidateBoard() override {}
    bool ProcessMessages() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
        return windowOpen;
    }
    void LogicCompletion() override { calls << QStringLiteral("logic"); }
    void LogicCompletionRecord() override { calls << QStringLiteral("record"); }
    void SearchCompletion() override { calls << QStringLiteral("search"); }
    void ShowStopped() override { calls << QStringLiteral("stopped"); }
    void ShowNoCompletion() override { calls << QStringLiteral("none"); }
};

int Empties(std::string_view text)
{
    int n = 0;
    for (char ch : text)
        n += ch == '0';
    return n;
}

// Cells one and two in row 1 both have 5 as their only candidate, so
// either placement takes the other's last one.
const char* const kTwinSingles =
    "001234678"
    "009000000"
    "000000000"
    "000000000"
    "000000000"
    "000000000"
    "000000000"
    "000000000"
    "000000000";

// Cell [1, 1] sees all nine digits in its row, column and box.
const char* const kDeadCell =
    "012340000"
    "590000000"
    "600000000"
    "700000000"
    "800000000"
    "000000000"
    "000000000"
    "000000000"
    "000000000";

// A solved grid without the corners of a rectangle: 9 6 / 6 9 fit as well as
// 6 9 / 9 6, at [1, 2], [2, 2], [1, 9] and [2, 9].
const char* const kTwoSolutions =
    "483921657007345821251876493548132976729564138136798245372689514814253769005417382";

} // namespace

class TestSolver : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void searchOrder();
    void logicPassesPlaceInOrder_data();
    void logicPassesPlaceInOrder();
    void stopDuringSearch();
    void boardReplacedDuringSearch_data();
    void boardReplacedDuringSearch();
    void timeCountsFromConfirmation();
};

void TestSolver::outcomes_data()
{
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("result"); // expected board; empty: as the logic left it
    QTest::addColumn<bool>("searched");

    const QStringList logic{"confirm", "clock", "logic", "sets", "record"};
    const QStringList search{"confirm", "clock", "sets", "search"};
    const QStringList none{"confirm", "clock", "sets", "none"};

    QTest::newRow("logic completes") << QString(tovik::test::kEasy.puzzle) << true << logic
                                     << QString(tovik::test::kEasy.solution) << false;
    // Twice on the way the lines are stuck and a digit has one place in a
    // box: without the box pass the search would have to finish it.
    QTest::newRow("logic completes through box places")
        << QString("010000000043682000075400083150200896000840020000109000000004300000500917096000000") << true
        << logic << QString(tovik::test::kHardest[0].solution) << false;
    for (const auto& p : tovik::test::kHardest)
        QTest::newRow(p.name) << QString(p.puzzle) << true << search << QString(p.solution) << true;
    // The first completion in pivot order is kept: the pivot [1, 2] takes 6.
    QTest::newRow("two solutions")
        << QString(kTwoSolutions) << true << search
        << QString("483921657967345821251876493548132976729564138136798245372689514814253769695417382")
               .replace(9, 2, "69")
               .replace(72, 2, "96")
        << true;
    QTest::newRow("unsafe singles") << QString(kTwinSingles) << true << none << QString() << true;
    QTest::newRow("dead cell") << QString(kDeadCell) << true << none << QString() << true;
    // Nothing to branch on: the message, and the board stays as it is.
    QTest::newRow("full board") << QString(tovik::test::kEasy.solution) << true << none
                                << QString(tovik::test::kEasy.solution) << false;
    QTest::newRow("answer no") << QString(tovik::test::kHardest[0].puzzle) << false
                               << QStringList{"confirm"} << QString(tovik::test::kHardest[0].puzzle)
                               << false;
}

void TestSolver::outcomes()
{
    QFETCH(QString, puzzle);
    QFETCH(bool, yes);
    QFETCH(QStringList, calls);
    QFETCH(QString, result);
    QFETCH(bool, searched);

    TGame game;
    LoadPuzzle(game, puzzle.toStdString());
    const std::uint32_t started = game.initialtime;
    RecordingHost host(game);
    host.answerYes = yes;
    TSolver solver(game, host);
    solver.Solve();

    QCOMPARE(host.calls, calls);
    QCOMPARE(host.tag, 0);
    QCOMPARE(solver.Steps() > 0, searched);
    QCOMPARE(solver.Searching(), false);
    const QString board = QString::fromStdString(BoardText(game.board));
    if (result.isEmpty())
        QCOMPARE(board, QString::fromStdString(host.afterLogic));
    else
        QCOMPARE(board, result);
    const bool completed = calls.contains("search") || calls.contains("logic");
    QCOMPARE(game.solved, completed);
    if (!yes) {
        QCOMPARE(game.nbrUndoMoves, 0);
        QCOMPARE(game.initialtime, started);
        QCOMPARE(game.mode, Play);
        return;
    }
    if (calls.contains("logic")) {
        // One undo entry and one program move per logic placement.
        QCOMPARE(game.ProgramMoveCount, Empties(puzzle.toStdString()));
        QCOMPARE(game.nbrUndoMoves, game.ProgramMoveCount);
    }
    for (int i = 1; i <= game.nbrUndoMoves; ++i)
        QVERIFY(!game.undopath[static_cast<std::size_t>(i)].UserMove);
    // Every trial leaves two entries when it fails and one when it completes.
    const auto searchEntries = static_cast<std::uint64_t>(game.nbrUndoMoves - game.ProgramMoveCount);
    if (searched && completed)
        QCOMPARE(searchEntries, 2 * solver.Steps() - static_cast<std::uint64_t>(Empties(host.afterLogic)));
    if (searched && !completed)
        QCOMPARE(searchEntries, 2 * solver.Steps());
}

void TestSolver::logicPassesPlaceInOrder_data()
{
    QTest::addColumn<QString>("puzzle");
    QTest::addColumn<QList<QList<int>>>("placements"); // (column, row, digit), in order

    // No cell has a single candidate. Column 1 has one place for 1 (row 1)
    // and one for 2 (row 2), column 9 one for 3 (row 9): the column pass
    // takes 1 and moves on to the next column, so 2 waits for the next cycle.
    QTest::newRow("column pass") << QString("000002000"
                                            "000010300"
                                            "000000012"
                                            "010000000"
                                            "002000030"
                                            "000000000"
                                            "301000000"
                                            "020030000"
                                            "000000000")
                                 << QList<QList<int>>{{1, 1, 1}, {9, 9, 3}, {1, 2, 2}};
    // No single candidate and no single place in any column. Row 1 has one
    // place for 1 (column 1) and one for 2 (column 4), row 9 one for 3.
    QTest::newRow("row pass") << QString("056000000"
                                         "000010002"
                                         "000000010"
                                         "000020000"
                                         "200000000"
                                         "000000000"
                                         "000032000"
                                         "030000000"
                                         "000000450")
                              << QList<QList<int>>{{1, 1, 1}, {9, 9, 3}, {4, 1, 2}};
    // Only singles. [4, 2] and [6, 9] start with two candidates each; the
    // 4 placed at [4, 9] leaves each of them one. The sweep goes on after
    // every placement and sees the candidates as they are then: [6, 9],
    // later in the sweep, is placed in the same pass, [4, 2], already
    // passed, in the next one.
    QTest::newRow("single-candidate sweep") << QString("483921657"
                                                       "967005821"
                                                       "251876493"
                                                       "548132976"
                                                       "729560138"
                                                       "136798245"
                                                       "372689514"
                                                       "814053769"
                                                       "695010382")
                                            << QList<QList<int>>{{4, 8, 2}, {4, 9, 4}, {5, 2, 4},
                                                                 {6, 5, 4}, {6, 9, 7}, {4, 2, 3}};
    // No line has a single place. The box of columns 7-9, rows 1-3 has one
    // place for 5 and one for 9: both go in, in digit order, in one pass.
    // [1, 1] and [2, 1] both have 5 alone, so neither may take it; in the
    // box of columns 1-3, rows 4-6, 5 could go to [1, 4], [2, 4] or [3, 4],
    // but only [3, 4] leaves them a candidate: its one safe place.
    QTest::newRow("box pass") << QString("001234678"
                                         "009000000"
                                         "008000004"
                                         "000000000"
                                         "000000500"
                                         "004000050"
                                         "000000700"
                                         "000000900"
                                         "000000000")
                              << QList<QList<int>>{{9, 2, 5}, {8, 3, 9}, {3, 4, 5}};
}

void TestSolver::logicPassesPlaceInOrder()
{
    QFETCH(QString, puzzle);
    QFETCH(QList<QList<int>>, placements);
    TGame game;
    LoadPuzzle(game, puzzle.toStdString());
    RecordingHost host(game);
    TSolver solver(game, host);
    solver.SolveByLogic();

    QCOMPARE(game.nbrUndoMoves, int(placements.size()));
    for (int i = 1; i <= game.nbrUndoMoves; ++i) {
        const TMoveRec& e = game.undopath[static_cast<std::size_t>(i)];
        const QList<int> placed{e.C, e.R, game.board(e.C, e.R).Value};
        QCOMPARE(placed, placements.at(i - 1));
        QCOMPARE(e.v, 0);
        QVERIFY(!e.UserMove);
    }
    QCOMPARE(game.ProgramMoveCount, int(placements.size()));
}

// The first trial is the first cell, column by column, with the fewest
// candidates after the logic rules, and its digits go in ascending order.
void TestSolver::searchOrder()
{
    const auto& p = tovik::test::kHardest[0];
    TGame game;
    LoadPuzzle(game, p.puzzle);
    RecordingHost host(game);
    std::vector<int> tried;
    std::string firstTrial;
    host.onPump = [&](int pump) {
        const int v = game.board(host.pivotAfterLogic.C, host.pivotAfterLogic.R).Value;
        if (pump == 1)
            firstTrial = BoardText(game.board);
        if (v != 0 && (tried.empty() || tried.back() != v))
            tried.push_back(v);
    };
    TSolver solver(game, host);
    solver.Solve();

    const TTrialrec pivot = host.pivotAfterLogic;
    QCOMPARE(host.afterLogic, std::string(p.puzzle)); // the logic rules place nothing here
    int lowest = 1;
    while (!pivot.Cell.possibles[lowest])
        ++lowest;
    std::string expected = host.afterLogic;
    expected[static_cast<std::size_t>((pivot.R - 1) * 9 + pivot.C - 1)] = static_cast<char>('0' + lowest);
    QCOMPARE(firstTrial, expected);
    // Every cell before the pivot, column by column, has more candidates.
    TGame fresh;
    LoadPuzzle(fresh, p.puzzle);
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r) {
            if (c == pivot.C && r == pivot.R)
                goto done;
            if (fresh.board(c, r).Value == 0)
                QVERIFY(fresh.board(c, r).NbrPossibles > pivot.Cell.NbrPossibles);
        }
done:
    QVERIFY(!tried.empty());
    for (std::size_t i = 0; i < tried.size(); ++i) {
        QVERIFY(pivot.Cell.possibles[tried[i]]);
        if (i > 0)
            QVERIFY(tried[i] > tried[i - 1]);
    }
    QCOMPARE(tried.back(), p.solution[(pivot.R - 1) * 9 + pivot.C - 1] - '0');
}

void TestSolver::stopDuringSearch()
{
    TGame game;
    LoadPuzzle(game, tovik::test::kHardest[0].puzzle);
    RecordingHost host(game);
    host.onPump = [&](int pump) {
        if (pump == 40)
            host.tag = 1; // Stop chosen while the window had its events
    };
    TSolver solver(game, host);
    solver.Solve();

    QCOMPARE(host.calls, (QStringList{"confirm", "clock", "sets", "stopped"}));
    // Noticed at the step that follows the request; the top level hands out
    // events once more as it unwinds.
    QCOMPARE(host.pumps, 41);
    QCOMPARE(solver.Steps(), 40u);
    QVERIFY(game.solved);
    QVERIFY(game.filledCount < 81);
    QCOMPARE(host.tag, 1);
    // Solve and Undo off, Restart on; Stop stays off while the flag is set.
    QVERIFY(!CanUndo(game));
    QVERIFY(game.solved); // Solve is enabled only while not solved
    QVERIFY(CanRestart(game));
    // The branch being tried stays on the board: its trials are on the undo
    // path, each over the cell it filled.
    QVERIFY(game.nbrUndoMoves > 0);
    const TMoveRec& last = game.undopath[static_cast<std::size_t>(game.nbrUndoMoves)];
    QVERIFY(game.board(last.C, last.R).Value != 0);
}

void TestSolver::boardReplacedDuringSearch_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("restart") << 0;
    QTest::newRow("new puzzle") << 1;
    QTest::newRow("window closing") << 2;
}

// Whatever replaces the board while the search hands out events, the search
// leaves at once: no message, no further step, the new board untouched.
void TestSolver::boardReplacedDuringSearch()
{
    QFETCH(int, how);
    TGame game;
    LoadPuzzle(game, tovik::test::kHardest[0].puzzle);
    RecordingHost host(game);
    host.onPump = [&](int pump) {
        if (pump != 25)
            return;
        if (how == 0)
            RestartPuzzle(game);
        else if (how == 1)
            LoadPuzzle(game, tovik::test::kHardest[1].puzzle);
        else
            host.windowOpen = false;
    };
    TSolver solver(game, host);
    solver.Solve();

    QCOMPARE(host.calls, (QStringList{"confirm", "clock", "sets"}));
    QCOMPARE(host.pumps, 25);
    QVERIFY(!solver.Searching());
    if (how == 0 || how == 1) {
        const char* now = how == 0 ? tovik::test::kHardest[0].puzzle : tovik::test::kHardest[1].puzzle;
        QCOMPARE(BoardText(game.board), std::string(now));
        QCOMPARE(game.nbrUndoMoves, 0);
        QVERIFY(!game.solved);
    }
}

void TestSolver::timeCountsFromConfirmation()
{
    TGame game;
    LoadPuzzle(game, tovik::test::kEasy.puzzle);
    game.initialtime -= 60000; // the game started a minute ago
    RecordingHost host(game);
    TSolver solver(game, host);
    const std::uint32_t before = TickCount();
    solver.Solve();
    QVERIFY(game.initialtime - before < 1000u);
    QVERIFY(game.sw.IsRunning());
    QVERIFY(game.sw.ElapsedMilliseconds() < 1000);
}

QTEST_GUILESS_MAIN(TestSolver)
#include "test_solver.moc"
