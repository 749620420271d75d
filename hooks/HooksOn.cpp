/*
 * Turns a hook into the name of its environment variable and asks Qt for the value at each call.
 * Nothing is cached, so a changed variable shows at the next read.
 */
#include "hooks/Hooks.h"

namespace tovik::hooks {

namespace {
const char* nameOf(Hook hook)
{
    // There is no default label, so that compilers which warn about unhandled enumerators can
    // point out a new hook without a name.
    switch (hook) {
    case Hook::DialogLog: return "TOVIK_DIALOG_LOG";
    case Hook::DialogText: return "TOVIK_DIALOG_TEXT";
    case Hook::QuitAfterMs: return "TOVIK_QUIT_AFTER_MS";
    case Hook::RestartOnExit: return "TOVIK_RESTART_ON_EXIT";
    case Hook::TestAutoPlay: return "TOVIK_TEST_AUTOPLAY";
    case Hook::TestAction: return "TOVIK_TEST_ACTION";
    case Hook::TestAnswer: return "TOVIK_TEST_ANSWER";
    case Hook::UpdateURL: return "TOVIK_UPDATE_URL";
    case Hook::UpdateKey: return "TOVIK_UPDATE_KEY";
    case Hook::FileVersion: return "TOVIK_FILE_VERSION";
    case Hook::NoStyles: return "TOVIK_NO_STYLES";
    case Hook::TimeScale: return "TOVIK_TIME_SCALE";
    case Hook::Mute: return "TOVIK_MUTE";
    case Hook::MutexDir: return "TOVIK_MUTEX_DIR";
    }
    return "";
}
} // namespace

bool Built() { return true; }

QString Read(Hook hook) { return qEnvironmentVariable(nameOf(hook)); }

QString Take(Hook hook)
{
    // The value is fetched before the variable goes; a later Read or Take finds it empty.
    const QString value = Read(hook);
    qunsetenv(nameOf(hook));
    return value;
}

} // namespace tovik::hooks
