#pragma once
// The log of the help viewer.
#include "files/LogCategory.h"

TOVIK_LOG_CATEGORY(lcHelp, "tovik.help")
