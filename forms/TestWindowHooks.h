#pragma once

class QMainWindow;

namespace tovik::testhooks {

// Test-only (see platform/TestHooks.h). Once the message loop runs: with the
// dialog log, logs {"event": "loop"} with the captions of the window's menus
// ("menus") and the names of its disabled actions ("disabled") as the idle
// refresh leaves them; then chooses the action TOVIK_TEST_ACTION names, if
// any, as from its menu, its dialogs answered by TOVIK_TEST_ANSWER. Both
// variables are taken from the environment at once.
void StartLoopHooks(QMainWindow& window);

} // namespace tovik::testhooks
