#include "forms/PlayController.h"

#include "forms/RecordsKeeper.h"
#include "game/SolveTime.h"
#include "platform/Cursors.h"
#include "platform/Environment.h"
#include "platform/Exceptions.h"

namespace tovik {

TPlayController::TPlayController(TPlayHost& host, std::unique_ptr<TPuzzleSource> puzzles,
                                 std::unique_ptr<TRecordsKeeper> records)
    : host_(host)
    , puzzles_(std::move(puzzles))
    , records_(std::move(records))
{
}

TPlayController::~TPlayController() = default;

void TPlayController::SetLastBox(int boxCode, int entry)
{
    iCB = boxCode;
    iIndex = entry;
}

void TPlayController::SetCurrentPuzzle(qint64 id, int level)
{
    puzID = id;
    gbType = level;
}

void TPlayController::SetPlayer(const QString& name, qint64 points)
{
    sUser = name;
    iScores = points;
}

// ---- Choosing a box entry

void TPlayController::ChooseEntry(const TPuzzleBox& box, int entry)
{
    gbType = box.PuzzleLevel;
    host_.BeginChoice(box);
    puzID = 0;
    const QString table = puzzles_->ChooseTable(box, entry);
    host_.ResetClock();
    SetLastBox(box.boxCode, entry);
    const TPuzzleRecord record = puzzles_->Lookup(table);
    puzID = record.puzID; // 0 without a row
    host_.ShowChoice(box, entry, record);
    if (!puzzles_->LoadBoard(box.PuzzleLevel, game.board).loaded) {
        // A board that is not the chosen puzzle must never be recorded as it.
        puzID = 0;
        host_.ShowLoadFailure(box.missingMessage);
    }
    game.origboard = game.board;
    game.StartGame();
}

// ---- A key in a cell

TKeyResult TPlayController::TypeKey(int C, int R, QChar key)
{
    if (game.origboard(C, R).Value > 0)
        return TKeyResult::Given;
    const auto refuse = [this] {
        host_.RefuseKey();
        return TKeyResult::Refused;
    };
    if (key != QLatin1Char(' ') && (key < QLatin1Char('0') || key > QLatin1Char('9')))
        return refuse();
    const int v = key == QLatin1Char(' ') ? 0 : key.unicode() - '0';
    if (v > 0 && !game.board(C, R).possibles[v])
        return refuse();

    const bool safe = game.IsMoveSafe(game.board, C, R, v);
    host_.RunClock();
    if (!safe && !host_.ConfirmDeadEndMove())
        return refuse();

    game.AddUndoMove(C, R, game.board(C, R).Value, true);
    game.board(C, R).Value = v;
    ++game.Usermovecount;
    if (game.mode == CreateCase)
        game.origboard(C, R).Value = v;
    else
        host_.ShowMove(v, C, R);
    game.ComputePossibles(game.board, false);
    const bool solved = game.solved;
    if (solved)
        emit Completed(TCompletion::Player);
    host_.RedrawBoard();
    return solved ? TKeyResult::Solved : TKeyResult::Placed;
}

// ---- Completions

void TPlayController::MeasureSolveTime()
{
    game.elapsedtime = TickCount() - game.initialtime;
    game.dt = game.elapsedtime / 1000.0 / 86400.0;
}

QString TPlayController::SolveTimeText() const
{
    return QString::fromStdString(tovik::SolveTimeText(game.elapsedtime));
}

bool TPlayController::MarkPuzzleSolved(bool byPlayer, THourglass* hourglass)
{
    return records_->MarkSolved(puzID, byPlayer, SolveTimeText(), hourglass);
}

void TPlayController::AddPlayerPoints()
{
    if (sUser.isEmpty())
        host_.AskPlayerName();
    if (const std::optional<qint64> total = records_->AddPoints(sUser, gbType)) {
        iScores = *total;
        host_.ShowPlayer();
    }
}

void TPlayController::SolvedByComputer(TCompletion how)
{
    emit Completed(how);
}

void TPlayController::Complete(TCompletion how)
{
    if (how == TCompletion::LogicRecord) {
        RunReported([this] { MarkPuzzleSolved(false, nullptr); });
        return;
    }

    // The player's clock shows 00h 00m 00s again; the computer's keeps its time.
    if (how == TCompletion::Player)
        host_.ResetClock();
    else
        host_.StopClock();
    MeasureSolveTime();
    host_.ShowSolveTime(how, SolveTimeText());

    switch (how) {
    case TCompletion::Logic:
        host_.AskSaveSolution(true);
        return;
    case TCompletion::Player: {
        // Asked before any record, for every puzzle, also one from a file.
        host_.AskSaveSolution(VisualStylesActive());
        // The hourglass ends before an error is reported.
        RunReported([this] {
            THourglass hourglass;
            if (!MarkPuzzleSolved(true, &hourglass))
                return; // not a box puzzle: no points, no name question
            AddPlayerPoints();
        });
        return;
    }
    case TCompletion::Search: {
        bool found = false;
        // The hourglass ends before an error is reported, and before the question.
        RunReported([&] {
            THourglass hourglass;
            found = MarkPuzzleSolved(false, &hourglass);
        });
        if (found)
            host_.AskSaveSolution(VisualStylesActive());
        return;
    }
    case TCompletion::LogicRecord:
        return;
    }
}

// ---- Records and the player

void TPlayController::OpenSetsTable()
{
    records_->OpenSetsTable();
}

TPlayerLookup TPlayController::TakePlayer(const QString& typed, bool rollbackAfterFailedAppend)
{
    TPlayerLookup player = records_->LookUpPlayer(typed, rollbackAfterFailedAppend);
    // A name whose row could not be written stays, without a row, and earns nothing.
    sUser = player.name;
    iScores = player.points;
    return player;
}

} // namespace tovik
