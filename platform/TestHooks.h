#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tovik {

// Test-only hooks, read from the environment by TovikSudoku-test and the
// tests alone; the shipped TovikSudoku reads none of them (hooks/Hooks.h). A test that runs the real
// executable as a child process cannot script its dialogs, so:
//
//   TOVIK_DIALOG_LOG=<file>   every dialog request is appended to <file> as one
//                             JSON line and answered by its default button (or
//                             its first, or OK) without showing anything. The
//                             program also appends {"event": ...} lines at its
//                             start, when the splash window shows, when its
//                             message loop starts (with the main window's
//                             caption) and just before it ends.
//                             Lines carry the process id.
//   TOVIK_QUIT_AFTER_MS=<ms>  the main window closes itself <ms> after the
//                             message loop has started.
//   TOVIK_RESTART_ON_EXIT=1   sets RestartOnExit at start; consumed, so the
//                             restarted instance does not inherit it.
//   TOVIK_DIALOG_TEXT=<text>  with the dialog log: the text typed into input
//                             windows (the player's name).
//   TOVIK_TEST_AUTOPLAY=<n>   plays the first n puzzles of the restored box
//                             through the window's own input
//                             (program/TestAutoPlay.h).
//   TOVIK_TEST_ACTION=<name>  once the message loop runs, the main window's
//                             action of that object name is chosen, as from
//                             its menu (forms/TestWindowHooks.h).
//   TOVIK_TEST_ANSWER=<btn>   with the dialog log and TOVIK_TEST_ACTION: the
//                             dialogs shown while that action runs are
//                             answered with the button named (Yes, No, Ok,
//                             Close ...) where they offer it. Both are
//                             consumed, so a restarted instance does not
//                             inherit them.
//   TOVIK_UPDATE_URL=<url>    the update check asks this description file in
//   TOVIK_UPDATE_KEY=<base64> place of the build's update server, and trusts
//                             what this Ed25519 public key signed (the test
//                             servers and the build's test key).
//   TOVIK_FILE_VERSION=<v>    the program reports this file version (caption,
//                             splash, update check); consumed at start, so an
//                             instance it starts reports its own.
//   TOVIK_MUTE=1              no sound is played (platform/SoundService.h).
//   TOVIK_NO_STYLES=1         as if visual styles were off, and
//   TOVIK_TIME_SCALE=<f>      every timed wait scaled by f
//                             (platform/Environment.h).
//   TOVIK_MUTEX_DIR=<dir>     the named mutexes live in <dir>
//                             (platform/NamedMutex.h).
//
// None of them is set in normal use; then each hook does nothing.
namespace testhooks {

bool DialogLogActive();
void Append(QJsonObject line);
void Event(const char* event);

// -1 when unset.
int QuitAfterMs();

// Reads TOVIK_RESTART_ON_EXIT once and removes it from the environment.
bool TakeRestartOnExit();

// While not empty, the dialog log answers with the button of this name
// wherever a dialog offers it, in place of the default.
void SetLoggedAnswer(const QString& button);
QString LoggedAnswer();

// Empty when unset.
QString UpdateURL();
QByteArray UpdateKey();

} // namespace testhooks
} // namespace tovik
