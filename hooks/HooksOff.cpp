/*
 * Answers each hook as unset, without looking at the environment.
 */
#include "hooks/Hooks.h"

namespace tovik::hooks {

bool Built() { return false; }
QString Read(Hook) { return {}; }
QString Take(Hook) { return {}; }

} // namespace tovik::hooks
