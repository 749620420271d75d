// What happens when the board is full: the time message, the save question,
// the solve record in ASets and the player's points in AScore (written by the
// records keeper, forms/RecordsKeeper.h); and the command that asks the save
// question again.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "forms/RecordsKeeper.h"
#include "game/SolveTime.h"
#include "platform/ActionList.h"
#include "platform/Cursors.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/Exceptions.h"
#include "platform/StrList.h"

#include <QGuiApplication>
#include <QTimer>

namespace tovik {

void TdlgMainMenu::MeasureSolveTime()
{
    Timer1->stop();
    game.elapsedtime = TickCount() - game.initialtime;
    game.dt = game.elapsedtime / 1000.0 / 86400.0;
}

QString TdlgMainMenu::SolveTimeText() const
{
    return QString::fromStdString(tovik::SolveTimeText(game.elapsedtime));
}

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

void TdlgMainMenu::ShowComputerSolveTime()
{
    ShowMessage(msgInformation, Text(msgComputerSolvedIn) + QLatin1Char('\r') + SolveTimeText(),
                TMessageBoxDlg::mtInformation, std::nullopt);
}

bool TdlgMainMenu::MarkPuzzleSolved(bool byPlayer, THourglass* hourglass)
{
    return records_->MarkSolved(puzID, byPlayer, SolveTimeText(), hourglass);
}

void TdlgMainMenu::AddPlayerPoints()
{
    if (sUser.isEmpty())
        ActionPlayerExecute(this);
    if (const std::optional<qint64> total = records_->AddPoints(sUser, gbType)) {
        iScores = *total;
        ShowPlayerPanels();
    }
}

void TdlgMainMenu::OpenSetsTable()
{
    records_->OpenSetsTable();
}

// ---- The completions

void TdlgMainMenu::PlayerCompletion()
{
    MeasureSolveTime();
    ui->lblTime->setText(QStringLiteral("00h 00m 00s"));
    ShowMessage(msgInformation,
                Text(msgCongratulations) + QStringLiteral("\r\r") + Text(msgYouSolvedIn) + QLatin1Char(' ')
                    + SolveTimeText(),
                TMessageBoxDlg::mtInformation, sndApplause);
    AskSaveSolution(VisualStylesActive());
    THourglass hourglass;
    try {
        if (!MarkPuzzleSolved(true, &hourglass))
            return; // not a box puzzle: no points, no name question
        AddPlayerPoints();
    } catch (const std::exception& e) {
        hourglass.End();
        ReportException(e);
    }
}

void TdlgMainMenu::LogicCompletion()
{
    MeasureSolveTime();
    ShowComputerSolveTime();
    AskSaveSolution(true);
}

void TdlgMainMenu::LogicCompletionRecord()
{
    try {
        MarkPuzzleSolved(false, nullptr);
    } catch (const std::exception& e) {
        ReportException(e);
    }
}

void TdlgMainMenu::SearchCompletion()
{
    MeasureSolveTime();
    ShowComputerSolveTime();
    bool found = false;
    {
        THourglass hourglass;
        try {
            found = MarkPuzzleSolved(false, &hourglass);
        } catch (const std::exception& e) {
            hourglass.End();
            ReportException(e);
        }
    }
    if (found)
        AskSaveSolution(VisualStylesActive());
}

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
