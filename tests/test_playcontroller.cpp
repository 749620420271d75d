// The play controller without a window: a box entry chosen and loaded, keys
// refused and placed, the board filled by the player or the computer, and
// the record and points that follow, seen through a host that writes down
// what it is asked, and through the sets database.
#include "files/DataFolder.h"
#include "forms/PlayController.h"
#include "forms/RecordsKeeper.h"
#include "forms/udlgDM.h"
#include "game/Solver.h"
#include "platform/DbComponents.h"
#include "support/DbFixtures.h"
#include "support/Puzzles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

const char* WayName(TCompletion how)
{
    switch (how) {
    case TCompletion::Player: return "player";
    case TCompletion::Logic: return "logic";
    case TCompletion::LogicRecord: return "logic record";
    case TCompletion::Search: return "search";
    }
    return "?";
}

// Writes down every question and notice; answers the dead-end question and
// the name question as told.
struct RecordingHost : TPlayHost {
    QStringList calls;
    bool applyDeadEnd = false;
    QString nameToGive;
    TPlayController* play = nullptr;

    void BeginChoice(const TPuzzleBox& box) override { calls << QStringLiteral("begin ") + box.Name(); }
    void ShowChoice(const TPuzzleBox&, int entry, const TPuzzleRecord& record) override
    {
        calls << QStringLiteral("choice %1 %2").arg(entry).arg(record.found ? "found" : "none");
    }
    void ShowLoadFailure(TMsg message) override { calls << QStringLiteral("load failed %1").arg(int(message)); }
    void RunClock() override { calls << QStringLiteral("run clock"); }
    void StopClock() override { calls << QStringLiteral("stop clock"); }
    void ResetClock() override { calls << QStringLiteral("reset clock"); }
    void RefuseKey() override { calls << QStringLiteral("refuse"); }
    bool ConfirmDeadEndMove() override
    {
        calls << QStringLiteral("dead end?");
        return applyDeadEnd;
    }
    void ShowMove(int value, int C, int R) override { calls << QStringLiteral("move %1 at %2,%3").arg(value).arg(C).arg(R); }
    void RedrawBoard() override { calls << QStringLiteral("redraw"); }
    void ShowSolveTime(TCompletion how, const QString& time) override
    {
        calls << QStringLiteral("time %1 %2").arg(WayName(how), time);
    }
    void AskSaveSolution(bool taskDialog) override { calls << (taskDialog ? "save? task" : "save? box"); }
    void AskPlayerName() override
    {
        calls << QStringLiteral("name?");
        if (!nameToGive.isEmpty())
            play->TakePlayer(nameToGive, true);
    }
    void ShowPlayer() override { calls << QStringLiteral("player %1 %2").arg(play->Player()).arg(play->Points()); }
};

// The solver's completions reach the controller as the window's bridge
// passes them on; the rest of the window is left out.
struct SolverToController : TSolverHost {
    TPlayController& play;
    explicit SolverToController(TPlayController& p) : play(p) {}
    int StopFlag() const override { return 0; }
    void SetStopFlag(int) override {}
    bool ConfirmSolve() override { return true; }
    void StartClock() override {}
    void OpenSetsTable() override { play.OpenSetsTable(); }
    void InvalidateBoard() override {}
    bool ProcessMessages() override { return true; }
    void LogicCompletion() override { play.SolvedByComputer(TCompletion::Logic); }
    void LogicCompletionRecord() override { play.SolvedByComputer(TCompletion::LogicRecord); }
    void SearchCompletion() override { play.SolvedByComputer(TCompletion::Search); }
    void ShowStopped() override {}
    void ShowNoCompletion() override {}
};

// Solved, with cell [1,1] and [9,9] empty.
QString TwoMissing()
{
    QString cells = SolvedBoard();
    cells[0] = QChar('0');
    cells[80] = QChar('0');
    return cells;
}

QChar DigitAt(int index) { return SolvedBoard().at(index); }

const TPuzzleBox kHard2 = PuzzleBox(14); // entries name Hard_05001 ..
const TPuzzleBox kEvil1 = PuzzleBox(19); // entries name Evil_00001 ..

} // namespace

class TestPlayController : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<RecordingHost> host_;
    std::unique_ptr<TPlayController> play_;

    static QString Sets() { return WorkFolder() + QStringLiteral("/AllSets.mdb"); }
    static QString One(const QString& sql) { return QueryColumn(Sets(), sql).value(0); }
    static QString SolvedState(const char* table)
    {
        return One(QStringLiteral("SELECT isUser || isPC || ' ' || Atime FROM ASets WHERE ATable = '%1'")
                       .arg(QLatin1String(table)));
    }
    QStringList TakeCalls() { return std::exchange(host_->calls, {}); }

private slots:
    void init()
    {
        data_ = std::make_unique<TempDataFolder>();
        QVERIFY(QDir().mkpath(WorkFolder()));
        const QString bad = QString(SolvedBoard()).replace(40, 1, QChar('x'));
        CreateLevelDatabase(WorkFolder() + QStringLiteral("/Hard.mdb"),
                            {{QStringLiteral("Hard_05003"), TwoMissing()}, {QStringLiteral("Hard_05004"), bad}});
        CreateLevelDatabase(WorkFolder() + QStringLiteral("/Evil.mdb"),
                            {{QStringLiteral("Evil_00001"), QString::fromLatin1(kHardest[0].puzzle)}});
        for (const char* level : {"Easy", "Medium"})
            CreateLevelDatabase(WorkFolder() + QChar('/') + QLatin1String(level) + QStringLiteral(".mdb"), {});
        CreateSetsDatabase(Sets(),
                           {QStringLiteral("Hard_05003"), QStringLiteral("Hard_05004"), QStringLiteral("Evil_00001")},
                           {{QStringLiteral("Bea"), 100}});
        dialogs_ = std::make_unique<ScriptedDialogs>();
        dm_ = std::make_unique<TdlgDM>();
        host_ = std::make_unique<RecordingHost>();
        play_ = std::make_unique<TPlayController>(
            *host_,
            std::make_unique<TPuzzleSource>(dm_->tblSets, std::array<TLevelTable*, kLevelCount>{
                                                              dm_->tblEasy, dm_->tblMedium, dm_->tblHard, dm_->tblEvil}),
            std::make_unique<TRecordsKeeper>(dm_->ConnectionSets, dm_->tblSets, dm_->tblScore, dm_->qryScore));
        host_->play = play_.get();
        // As the window answers it: the completion of the way announced.
        connect(play_.get(), &TPlayController::Completed, play_.get(), [this](TCompletion how) {
            host_->calls << QStringLiteral("completed ") + WayName(how);
            play_->Complete(how);
        });
        dm_->tblSets->Open();
    }
    void cleanup()
    {
        play_.reset();
        host_.reset();
        dm_.reset();
        dialogs_.reset();
        data_.reset();
    }

    // The whole road of a player's game, from the pick to the points.
    void pickTypeSolveRecord()
    {
        TPlayController& play = *play_;
        play.ChooseEntry(kHard2, 3);
        QCOMPARE(TakeCalls(), (QStringList{"begin cbHard2", "reset clock", "choice 3 found"}));
        QCOMPARE(play.Level(), 3);
        QCOMPARE(play.BoxCode(), 14);
        QCOMPARE(play.BoxEntry(), 3);
        QCOMPARE(play.PuzzleID(), One(QStringLiteral("SELECT ID FROM ASets WHERE ATable = 'Hard_05003'")).toLongLong());
        QCOMPARE(QString::fromStdString(BoardText(play.Game().board)), TwoMissing());
        QCOMPARE(QString::fromStdString(BoardText(play.Game().origboard)), TwoMissing());
        QCOMPARE(play.Game().mode, Play);
        QCOMPARE(play.Game().filledCount, 79);

        const QChar first = DigitAt(0);
        const QChar wrong = DigitAt(1); // in the same row
        const struct {
            int c, r;
            QChar key;
            TKeyResult result;
            QStringList calls;
        } keys[] = {
            {2, 1, first, TKeyResult::Given, {}},
            {1, 1, QChar('x'), TKeyResult::Refused, {"refuse"}},
            {1, 1, wrong, TKeyResult::Refused, {"refuse"}},
            {1, 1, first, TKeyResult::Placed, {"run clock", QStringLiteral("move %1 at 1,1").arg(first), "redraw"}},
            {1, 1, QChar(' '), TKeyResult::Placed, {"run clock", "move 0 at 1,1", "redraw"}},
            {1, 1, first, TKeyResult::Placed, {"run clock", QStringLiteral("move %1 at 1,1").arg(first), "redraw"}},
        };
        for (const auto& k : keys) {
            QCOMPARE(play.TypeKey(k.c, k.r, k.key), k.result);
            QCOMPARE(TakeCalls(), k.calls);
        }
        QCOMPARE(play.Game().nbrUndoMoves, 3);
        QCOMPARE(SolvedState("Hard_05003"), QStringLiteral("00 "));

        // The last digit: the completion runs before the board is redrawn,
        // and points need a player first.
        host_->nameToGive = QStringLiteral("Ann");
        QCOMPARE(play.TypeKey(9, 9, DigitAt(80)), TKeyResult::Solved);
        const QString time = play.SolveTimeText();
        QCOMPARE(time.size(), 17);
        QCOMPARE(TakeCalls(), (QStringList{"run clock", QStringLiteral("move %1 at 9,9").arg(DigitAt(80)),
                                           "completed player", "reset clock", "time player " + time, "save? task",
                                           "name?", "player Ann 30", "redraw"}));
        QCOMPARE(SolvedState("Hard_05003"), QStringLiteral("10 ") + time);
        QCOMPARE(One(QStringLiteral("SELECT APoints FROM AScore WHERE AName = 'Ann'")), QStringLiteral("30"));
        QCOMPARE(play.Points(), 30);

        // Solved again: no new record, the points again, no name question.
        QCOMPARE(play.TypeKey(9, 9, QChar(' ')), TKeyResult::Placed);
        TakeCalls();
        QCOMPARE(play.TypeKey(9, 9, DigitAt(80)), TKeyResult::Solved);
        QVERIFY(!TakeCalls().contains(QStringLiteral("name?")));
        QCOMPARE(SolvedState("Hard_05003"), QStringLiteral("10 ") + time);
        QCOMPARE(play.Points(), 60);
    }

    // A move that leaves a cell without candidates is asked about; only Yes
    // places it.
    void deadEndMove_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("declined") << false;
        QTest::newRow("applied") << true;
    }
    void deadEndMove()
    {
        QFETCH(bool, apply);
        TGame& g = play_->Game();
        // Row 1 holds 2..9 from column 2 on: [1,1] keeps only 1, so a 1
        // anywhere else in column 1 leaves it none.
        g.board = TBoard{};
        for (int c = 2; c <= 9; ++c)
            g.board(c, 1).Value = c;
        g.origboard = g.board;
        g.StartGame();
        host_->applyDeadEnd = apply;
        QCOMPARE(play_->TypeKey(1, 5, QChar('1')), apply ? TKeyResult::Placed : TKeyResult::Refused);
        const QStringList asked{"run clock", "dead end?"};
        const QStringList after = apply ? QStringList{"move 1 at 1,5", "redraw"} : QStringList{"refuse"};
        QCOMPARE(TakeCalls(), asked + after);
        QCOMPARE(g.board(1, 5).Value, apply ? 1 : 0);
        QCOMPARE(g.nbrUndoMoves, apply ? 1 : 0);
    }

    // The computer fills the board: by its rules (a message and the save
    // question, then the record), or by its search (the record, then the
    // question). It never earns points.
    void computerCompletion_data()
    {
        QTest::addColumn<int>("boxCode");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("logic") << 14 << 3 << "Hard_05003"
                               << QStringList{"completed logic", "stop clock", "time logic", "save? task",
                                              "completed logic record"};
        QTest::newRow("search") << 19 << 1 << "Evil_00001"
                                << QStringList{"completed search", "stop clock", "time search", "save? task"};
    }
    void computerCompletion()
    {
        QFETCH(int, boxCode);
        QFETCH(int, entry);
        QFETCH(QString, table);
        QFETCH(QStringList, calls);
        play_->SetPlayer(QStringLiteral("Bea"), 100);
        play_->ChooseEntry(PuzzleBox(boxCode), entry);
        TakeCalls();
        SolverToController bridge(*play_);
        TSolver solver(play_->Game(), bridge);
        solver.Solve();
        QVERIFY(play_->Game().solved);
        const QString time = play_->SolveTimeText();
        QStringList seen = TakeCalls();
        QCOMPARE(seen.size(), calls.size());
        for (QString& line : seen)
            if (line.startsWith(QStringLiteral("time ")))
                line.chop(time.size() + 1); // the time itself is the record's
        QCOMPARE(seen, calls);
        QCOMPARE(SolvedState(table.toLatin1().constData()), QStringLiteral("01 ") + time);
        QCOMPARE(One(QStringLiteral("SELECT APoints FROM AScore WHERE AName = 'Bea'")), QStringLiteral("100"));
        QCOMPARE(play_->Points(), 100);
    }

    // A puzzle that fails to load is never recorded, however it is solved.
    void unloadablePuzzleRecordsNothing()
    {
        TPlayController& play = *play_;
        play.ChooseEntry(kHard2, 4);
        QCOMPARE(TakeCalls(), (QStringList{"begin cbHard2", "reset clock", "choice 4 found",
                                           QStringLiteral("load failed %1").arg(int(msgHardFileMissing))}));
        QCOMPARE(play.PuzzleID(), 0);
        // The cells read before the bad one are on the board; fill the rest.
        TGame& g = play.Game();
        g.board = BoardFromText(SolvedBoard().toStdString());
        g.board(9, 9).Value = 0;
        g.origboard = g.board;
        g.StartGame();
        host_->nameToGive = QStringLiteral("Ann");
        QCOMPARE(play.TypeKey(9, 9, DigitAt(80)), TKeyResult::Solved);
        const QStringList calls = TakeCalls();
        QVERIFY(calls.contains(QStringLiteral("save? task")));
        QVERIFY(!calls.contains(QStringLiteral("name?")));
        play.Complete(TCompletion::Search);
        QVERIFY(!TakeCalls().contains(QStringLiteral("save? task"))); // no row, no question
        QCOMPARE(SolvedState("Hard_05004"), QStringLiteral("00 "));
        QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM AScore")), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPlayController)
#include "test_playcontroller.moc"
