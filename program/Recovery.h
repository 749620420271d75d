#pragma once
#include <QString>

class QMainWindow;

namespace tovik {

// Finishes the shut-down of a run that died before it (killed, crashed, the
// power gone). Runs once the data folder's lock is held, so a working folder
// "@" found then was left by such a run. An "@" that is not a real folder of
// the user is left alone (the start then refuses it), and so is anything in
// it that is not a plain file of the game's own. The run's records are kept: the leftover sets
// database is opened with its own journal, so SQLite completes or undoes
// the transaction that was under way, checked, and protected back into
// Sets.dll; the leftover settings into Tovik.ini. A clear file that is still
// the start-up's copy of its protected file (whole or cut short) is not
// written back. A sets database that is not sound never replaces Sets.dll:
// it is kept aside in protected form under a dated name, and the player is
// told (TellAboutRecovery). Then "@" is removed entirely, so no journal or
// other leftover ever meets the files of the next start.
// Returns the error text when that could not be done; "@" then stays as it
// was found, with everything the dead run left.
QString RecoverLeftoverWorkFolder();

// Once the main window is up: the message about a sets database kept aside
// by the recovery, if there was one. Shown once.
void TellAboutRecovery(QMainWindow& window);

} // namespace tovik
