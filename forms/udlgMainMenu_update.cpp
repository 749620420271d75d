// The main window's update check: the question at start, the Check Update
// command and the wizard in the active language.
#include "udlgMainMenu.h"

#include "forms/uUpdateWizard.h"
#include "forms/udlgDM.h"
#include "platform/ExeInfo.h"
#include "platform/LangDispatcher.h"
#include "platform/SecondaryWindow.h"
#include "platform/Termination.h"
#include "platform/TestHooks.h"
#include "update/WebUpdate.h"

#include <QUrl>

namespace tovik {

void TdlgMainMenu::CreateUpdateCheck()
{
    WebUpdate = new TWebUpdate(this);
    if (const QString url = testhooks::UpdateURL(); !url.isEmpty()) {
        WebUpdate->URL = QUrl(url);
        WebUpdate->PublicKey = testhooks::UpdateKey();
    }
    WebUpdate->CurrentVersion = ExeInfo->FileVersion();
    // The game ends through its normal shut-down before the updater replaces it.
    WebUpdate->Terminate = [] { TerminateApplication(); };

    WebUpdateWizardLanguages = CreateWebUpdateWizardLanguages(this);
    WebUpdateWizard = new TWebUpdateWizard(WebUpdate, this);
    WebUpdateWizard->Language = WebUpdateWizardLanguages[1];
}

bool TdlgMainMenu::AskUpdateQuestion()
{
    return ShowMessage(msgConfirmation, Text(msgNewVersion) + QStringLiteral("\r\r") + Text(msgUpdateNow),
                       TMessageBoxDlg::mtConfirmation, sndDingDong, {DialogButton::Yes, DialogButton::No}, 0)
           == DialogButton::Yes;
}

void TdlgMainMenu::AskForUpdateAtStart()
{
    if (!WebUpdate->NewVersionAvailable(false))
        return;
    if (!AskUpdateQuestion())
        return;
    // The update run speaks the active language; the wizard's language and
    // the update's LanguageID stay as they are.
    const int n = CurrentLanguage();
    RunWebUpdate(*WebUpdate, *WebUpdateWizardLanguages[n >= 1 && n <= 12 ? n : 1], Text(msgProgramUpdate), this);
}

void TdlgMainMenu::ActionUpdatesExecute(QObject*)
{
    bool newer = false;
    {
        const THourglass hourglass(THourglass::Now);
        WebUpdate->CheckTimeoutMs = TWebUpdate::CommandCheckTimeoutMs;
        newer = WebUpdate->NewVersionAvailable(false);
    }
    if (!newer) {
        ShowMessage(msgInformation, Text(msgNoNewVersion) + QStringLiteral("\r\r") + Text(msgUpToDate),
                    TMessageBoxDlg::mtInformation, sndOkay);
        return;
    }
    if (!AskUpdateQuestion())
        return;
    const int n = CurrentLanguage();
    if (n >= 1 && n <= 12) {
        WebUpdate->LanguageID = WebUpdateLanguageID(n);
        WebUpdateWizard->Language = WebUpdateWizardLanguages[n];
    }
    WebUpdateWizard->Caption = Text(msgProgramUpdate);
    WebUpdateWizard->Execute(true);
}

} // namespace tovik
