#pragma once
#include <QString>

// The test hooks' raw values. The game is linked twice from the same
// libraries: TovikSudoku-test (and the tests) with HooksOn.cpp, which reads
// each hook from its TOVIK_* environment variable, and the shipped
// TovikSudoku with HooksOff.cpp, where no hook is ever set. The names live
// in HooksOn.cpp alone, so the shipped executable does not even hold them.
// What each hook does: platform/TestHooks.h.
namespace tovik::hooks {

enum class Hook {
    DialogLog,    // TOVIK_DIALOG_LOG
    DialogText,   // TOVIK_DIALOG_TEXT
    QuitAfterMs,  // TOVIK_QUIT_AFTER_MS
    RestartOnExit, // TOVIK_RESTART_ON_EXIT
    TestAutoPlay, // TOVIK_TEST_AUTOPLAY
    TestAction,   // TOVIK_TEST_ACTION
    TestAnswer,   // TOVIK_TEST_ANSWER
    UpdateURL,    // TOVIK_UPDATE_URL
    UpdateKey,    // TOVIK_UPDATE_KEY
    FileVersion,  // TOVIK_FILE_VERSION
    NoStyles,     // TOVIK_NO_STYLES
    TimeScale,    // TOVIK_TIME_SCALE
    Mute,         // TOVIK_MUTE
    MutexDir,     // TOVIK_MUTEX_DIR
};

// Whether this executable reads its hooks at all.
bool Built();

// Empty when unset (always, in the shipped executables).
QString Read(Hook hook);

// Read and removed from the environment, so that a process this one starts
// does not inherit it.
QString Take(Hook hook);

} // namespace tovik::hooks
