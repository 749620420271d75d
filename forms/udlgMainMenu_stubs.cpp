// The main window's commands of features still to come, by menu. Each does
// nothing yet; move a definition out of this file when you write it.
#include "udlgMainMenu.h"

namespace tovik {

// ---- File: printing.
void TdlgMainMenu::ActionPrintExecute(QObject*) {}

} // namespace tovik
