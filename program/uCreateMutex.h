#pragma once
#include "platform/RestartOnExit.h"

namespace tovik {

// The guard mutex "ANY UNIQUE NAME YOU WANT": created without ownership
// before the entry routine runs; its existence only produces a notice, it
// never stops a start.
void InitInstanceMutex();
// The notice "TovikSudoku is running already!"; once per process at most.
void ShowGuardNotice();
// Runs after the main window and the data module are gone and the instance
// mutex is closed: closes the guard mutex, then restarts if asked to.
void FinalizeInstanceMutex();

} // namespace tovik
