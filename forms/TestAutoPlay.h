#pragma once

class QMainWindow;

namespace tovik::testhooks {

// TOVIK_TEST_AUTOPLAY=<n> (test-only; see platform/TestHooks.h): once the
// window is up, plays like a player would, through the window's own input:
// picks entries 1 .. n of the restored box one after the other, clicks each
// empty cell and types its digit until the board is full. After each
// completed board it logs {"event": "solved", "entry": k} (the completion,
// record writes included, is over by then), at the end {"event": "played"};
// the window stays open. Does nothing when the variable is unset.
void StartAutoPlay(QMainWindow& window);

} // namespace tovik::testhooks
