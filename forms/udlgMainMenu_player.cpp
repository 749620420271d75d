// The player on the main window: the Player menu's name and new-name
// commands, the look-up of the name in AScore (through the records keeper)
// and the name and points in the status bar.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "forms/RecordsKeeper.h"
#include "forms/uInputNameQuery.h"
#include "platform/ActionList.h"
#include "platform/Exceptions.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"

#include <QLabel>

#include <algorithm>

namespace tovik {

void TdlgMainMenu::ShowPlayerPanels()
{
    ui->JvStatusBar->SetPanelText(1, Text(msgPlayer) + QStringLiteral(": ") + Player());
    ui->JvStatusBar->SetPanelText(2, Text(msgPoints) + QStringLiteral(": ") + QString::number(Points()));
    // Points of any size show whole: the panel grows past its 140 px for them.
    QLabel* points = ui->JvStatusBar->Panel(2);
    const int frame = points->width() - points->contentsRect().width();
    points->setFixedWidth(std::max(140, points->fontMetrics().horizontalAdvance(points->text()) + frame + 2));
}

void TdlgMainMenu::TakePlayer(const QString& typed, bool rollbackAfterFailedAppend)
{
    const TPlayerLookup player = play_->TakePlayer(typed, rollbackAfterFailedAppend);
    if (player.result == TPlayerLookup::NotAdded)
        return;
    if (player.result == TPlayerLookup::Added)
        ShowMessage(msgInformation, Text(msgNameAdded), TMessageBoxDlg::mtWarning, sndOkay);
    ShowPlayerPanels();
}

void TdlgMainMenu::ActionPlayerExecute(QObject*)
{
    RunReported([this] {
        QString name;
        if (!InputNameQuery(Text(msgPlayer), Text(msgPlayerNamePrompt), name) || name.isEmpty())
            return;
        TakePlayer(name, true);
    });
}

void TdlgMainMenu::AskPlayerName() { ActionPlayerExecute(this); }

void TdlgMainMenu::ActionPlayerUpdate(QObject*)
{
    ActionPlayer->setEnabled(Player().isEmpty());
}

void TdlgMainMenu::ActionNewNameExecute(QObject*)
{
    RunReported([this] {
        QString name;
        if (!InputNameQuery(Text(msgPlayer), Text(msgPlayerNamePrompt), name) || name.isEmpty())
            return;
        if (ShowMessage(msgConfirmation, Text(msgChangeName), TMessageBoxDlg::mtConfirmation, sndDingDong,
                        {DialogButton::Yes, DialogButton::No}, 1)
            != DialogButton::Yes)
            return;
        TakePlayer(name, false);
    });
}

void TdlgMainMenu::ActionNewNameUpdate(QObject*)
{
    ActionNewName->setEnabled(!Player().isEmpty());
}

} // namespace tovik
