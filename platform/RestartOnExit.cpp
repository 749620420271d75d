#include "platform/RestartOnExit.h"

namespace tovik {

bool RestartOnExit = false;

} // namespace tovik
