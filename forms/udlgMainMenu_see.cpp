// The See menu: the best scores and the statistics, each a fresh window for
// every opening, shown modally over the main window and freed when it closes.
#include "udlgMainMenu.h"

#include "forms/udlgPontos.h"
#include "forms/udlgStatistics.h"
#include "platform/SecondaryWindow.h"

namespace tovik {

void TdlgMainMenu::ActionScoreExecute(QObject*)
{
    ShowSecondaryWindow<TdlgPontos>(QStringLiteral("TdlgPontos"), this);
}

void TdlgMainMenu::ActionStatisticsExecute(QObject*)
{
    ShowSecondaryWindow<TdlgStatistics>(QStringLiteral("TdlgStatistics"), this);
}

} // namespace tovik
