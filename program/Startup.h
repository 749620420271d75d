#pragma once

namespace tovik {

// The entry routine. Runs between InitInstanceMutex and FinalizeInstanceMutex
// (program/uCreateMutex.h) with the application object in place: refuses a
// second instance, opens the protected files into the working folder, applies
// the style, creates the data module, shows the splash window, creates the
// main window and runs the message loop, then tears down in order.
// Returns the process's exit code: 1 when the instance lock cannot be made,
// the working folder is refused or a protected file or level archive cannot
// be opened (@ and the clear archive are removed first), 0 otherwise.
int ProgramMain();

} // namespace tovik
