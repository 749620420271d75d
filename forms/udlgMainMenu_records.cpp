// What happens when the board is full: the window's answer to the play
// controller's Completed, which runs the controller's completion sequence
// (forms/PlayController.h); the time message and the save question it asks
// of the window; and the command that asks the save question again.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "platform/ActionList.h"
#include "platform/DialogService.h"
#include "platform/StrList.h"

#include <QGuiApplication>

namespace tovik {

void TdlgMainMenu::AskSaveSolution(bool taskDialog)
{
    if (SaveQuestionVerificationChecked)
        return;
    DialogRequest r;
    r.parent = this;
    r.icon = DialogIcon::Question;
    r.buttons = {DialogButton::Yes, DialogButton::No};
    r.defaultButton = DialogButton::Yes;
    r.text = Text(msgSaveSolution);
    if (taskDialog) {
        r.kind = DialogKind::TaskDialog;
        r.caption = QGuiApplication::applicationDisplayName();
        r.title = Text(msgConfirmation);
        r.verificationText = Text(msgDoNotShowAgain);
        r.verificationChecked = SaveQuestionVerificationChecked;
    } else {
        r.kind = DialogKind::MessageBox;
        r.caption = Text(msgConfirmation);
    }
    const DialogResult answer = DialogService::show(r);
    // The check box counts whatever button closed the dialog.
    if (taskDialog)
        SaveQuestionVerificationChecked = answer.verificationChecked;
    if (answer.button == DialogButton::Yes)
        ActionSavePuzzleExecute(this);
}

void TdlgMainMenu::ShowSolveTime(TCompletion how, const QString& time)
{
    if (how == TCompletion::Player)
        ShowMessage(msgInformation,
                    Text(msgCongratulations) + QStringLiteral("\r\r") + Text(msgYouSolvedIn) + QLatin1Char(' ') + time,
                    TMessageBoxDlg::mtInformation, sndApplause);
    else
        ShowMessage(msgInformation, Text(msgComputerSolvedIn) + QLatin1Char('\r') + time,
                    TMessageBoxDlg::mtInformation, std::nullopt);
}

void TdlgMainMenu::OpenSetsTable() { play_->OpenSetsTable(); }

// ---- The completions: one slot, then each way's handler

void TdlgMainMenu::PuzzleCompleted(TCompletion how)
{
    switch (how) {
    case TCompletion::Player: PlayerCompletion(); break;
    case TCompletion::Logic: LogicCompletion(); break;
    case TCompletion::LogicRecord: LogicCompletionRecord(); break;
    case TCompletion::Search: SearchCompletion(); break;
    }
}

void TdlgMainMenu::PlayerCompletion() { play_->Complete(TCompletion::Player); }
void TdlgMainMenu::LogicCompletion() { play_->Complete(TCompletion::Logic); }
void TdlgMainMenu::LogicCompletionRecord() { play_->Complete(TCompletion::LogicRecord); }
void TdlgMainMenu::SearchCompletion() { play_->Complete(TCompletion::Search); }

// ---- Tasks: the save question asked again

void TdlgMainMenu::ActionShowHideExecute(QObject*)
{
    // The save question is asked again after the next solve.
    SaveQuestionVerificationChecked = false;
}

void TdlgMainMenu::ActionShowHideUpdate(QObject*)
{
    ActionShowHide->setEnabled(SaveQuestionVerificationChecked);
}

} // namespace tovik
