#pragma once

namespace tovik {

// Set by a confirmed language switch just before it ends the program, never
// cleared within a run: the last step of shut-down (FinalizeInstanceMutex)
// then starts the executable again. It lives down here so that the main
// window, which sets it, and the entry routine, which reads it, both see it.
extern bool RestartOnExit;

} // namespace tovik
