#pragma once
// The log of the start-up and shut-down.
#include "files/LogCategory.h"

TOVIK_LOG_CATEGORY(lcProgram, "tovik.program")
