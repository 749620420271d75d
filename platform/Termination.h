#pragma once

namespace tovik {

// The application's normal termination, asked from anywhere (the update
// that hands over to its installer): every running message loop ends, and
// one asked for during the start never begins. The shut-down follows either
// way: settings saved, data files written back.
void TerminateApplication();
bool TerminationAsked();

} // namespace tovik
