#pragma once
// The log of the platform stand-ins.
#include "files/LogCategory.h"

TOVIK_LOG_CATEGORY(lcPlatform, "tovik.platform")
