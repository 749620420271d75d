// The main window's Help menu: the encyclopedia article and the About
// window. Each opening makes a fresh window, shown modally and freed when it
// closes; what fails while it is made or shown goes to the error box once
// the window is gone, and the game goes on.
#include "udlgMainMenu.h"

#include "forms/udlgAbout.h"
#include "forms/udlgWiki.h"
#include "platform/SecondaryWindow.h"

namespace tovik {

void TdlgMainMenu::ActionWikiExecute(QObject*)
{
    RunReported([this] { ShowSecondaryWindow<TdlgWiki>(QStringLiteral("TdlgWiki"), this); });
}

void TdlgMainMenu::ActionAboutExecute(QObject*)
{
    RunReported([this] { ShowSecondaryWindow<TdlgAbout>(QStringLiteral("TdlgAbout"), this); });
}

} // namespace tovik
