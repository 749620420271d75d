// The move history on the main window: Undo, Redo and Restart (the Tasks
// menu), over the play model's own history (game/MoveHistory.h).
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "game/MoveHistory.h"
#include "platform/ActionList.h"
#include "platform/StrList.h"

namespace tovik {

void TdlgMainMenu::ActionUndoExecute(QObject*)
{
    if (const auto text = UndoMove(game))
        ui->lblUser->setText(TMessageBoxDlg::FormatText(Text(msgUndoPlacing), {text->v, text->C, text->R}));
}

void TdlgMainMenu::ActionUndoUpdate(QObject*) { ActionUndo->setEnabled(CanUndo(game)); }

void TdlgMainMenu::ActionRedoExecute(QObject*)
{
    if (const auto text = RedoMove(game))
        ui->lblUser->setText(TMessageBoxDlg::FormatText(Text(msgRedoPlacing), {text->v, text->C, text->R}));
}

void TdlgMainMenu::ActionRedoUpdate(QObject*) { ActionRedo->setEnabled(CanRedo(game)); }

void TdlgMainMenu::ActionRestartPuzzleExecute(QObject*)
{
    RestartPuzzle(game);
    ResetClock();
}

void TdlgMainMenu::ActionRestartPuzzleUpdate(QObject*) { ActionRestartPuzzle->setEnabled(CanRestart(game)); }

} // namespace tovik
