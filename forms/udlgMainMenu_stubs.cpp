// The main window's commands of features still to come, by menu. Each does
// nothing yet; move a definition out of this file when you write it.
#include "udlgMainMenu.h"

namespace tovik {

// ---- File: printing.
void TdlgMainMenu::ActionPrintExecute(QObject*) {}

// ---- See: top score and statistics.
void TdlgMainMenu::ActionScoreExecute(QObject*) {}
void TdlgMainMenu::ActionStatisticsExecute(QObject*) {}

// ---- Language: the switch to another language.
void TdlgMainMenu::APortugueseExecute(QObject*) {}
void TdlgMainMenu::AGermanExecute(QObject*) {}
void TdlgMainMenu::AEnglishExecute(QObject*) {}
void TdlgMainMenu::ASpanishExecute(QObject*) {}
void TdlgMainMenu::AFrenchExecute(QObject*) {}
void TdlgMainMenu::AItalianExecute(QObject*) {}
void TdlgMainMenu::AHungaryExecute(QObject*) {}
void TdlgMainMenu::APolishExecute(QObject*) {}
void TdlgMainMenu::ARomanianExecute(QObject*) {}
void TdlgMainMenu::AFinishExecute(QObject*) {}
void TdlgMainMenu::ASwedishExecute(QObject*) {}
void TdlgMainMenu::ATurkishExecute(QObject*) {}

// ---- Help: help topics, update check.
void TdlgMainMenu::ActionHelpExecute(QObject*) {}
void TdlgMainMenu::ActionUpdatesExecute(QObject*) {}

} // namespace tovik
