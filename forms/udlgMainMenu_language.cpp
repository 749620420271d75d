// The main window's Language menu and Help command: a switch to another
// language asks first, then ends the run so that the next one starts in the
// new language; Help starts the help viewer on the active help file.
#include "udlgMainMenu.h"

#include "HelpLauncher.h"
#include "forms/udlgDM.h"
#include "platform/LangDispatcher.h"
#include "platform/Languages.h"
#include "platform/RestartOnExit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tovik {

namespace {
const QString kCrCr = QStringLiteral("\r\r");
} // namespace

// ---- Menu Language ----

void TdlgMainMenu::SwitchLanguage(int language)
{
    const DialogButton answer =
        ShowMessage(msgLanguageChange, Text(msgWillRestart) + kCrCr + Text(msgChangesMayBeLost) + kCrCr
                                           + Text(msgContinue),
                    TMessageBoxDlg::mtConfirmation, sndDingDong, {DialogButton::Yes, DialogButton::No}, 1 /* No */);
    if (answer != DialogButton::Yes)
        return;
    // A bare name: the next run looks it up in its current folder.
    sHelp = HelpFileOf(language);
    if (dlgDM)
        dlgDM->siLangDispatcher->SetActiveLanguage(language);
    RestartOnExit = true;
    // The loop ends once control is back in it; a search under way leaves
    // at its next step. The shut-down saves the settings and restarts.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

void TdlgMainMenu::APortugueseExecute(QObject*) { SwitchLanguage(1); }
void TdlgMainMenu::AGermanExecute(QObject*) { SwitchLanguage(2); }
void TdlgMainMenu::AEnglishExecute(QObject*) { SwitchLanguage(3); }
void TdlgMainMenu::ASpanishExecute(QObject*) { SwitchLanguage(4); }
void TdlgMainMenu::AFrenchExecute(QObject*) { SwitchLanguage(5); }
void TdlgMainMenu::AItalianExecute(QObject*) { SwitchLanguage(6); }
void TdlgMainMenu::AHungaryExecute(QObject*) { SwitchLanguage(7); }
void TdlgMainMenu::APolishExecute(QObject*) { SwitchLanguage(8); }
void TdlgMainMenu::ARomanianExecute(QObject*) { SwitchLanguage(9); }
void TdlgMainMenu::AFinishExecute(QObject*) { SwitchLanguage(10); }
void TdlgMainMenu::ASwedishExecute(QObject*) { SwitchLanguage(11); }
void TdlgMainMenu::ATurkishExecute(QObject*) { SwitchLanguage(12); }

// ---- Menu Help ----

void TdlgMainMenu::ActionHelpExecute(QObject*)
{
    // A name without a folder is taken from the current folder of the moment,
    // else from the program's folder, where the help files lie: a game started
    // from a desktop menu runs in the player's home folder.
    QString file = sHelp;
    if (!file.isEmpty() && QFileInfo(file).isRelative() && !QFileInfo(file).isFile())
        file = QDir(QCoreApplication::applicationDirPath()).filePath(file);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        // The viewer runs on its own; whether it could start is not ours to tell.
        help::LaunchHelpViewer(file);
        return;
    }
    ShowMessage(msgInformation, Text(msgHelpFileMissing) + kCrCr + Text(msgContactAuthor),
                TMessageBoxDlg::mtInformation, sndOooh);
}

} // namespace tovik
