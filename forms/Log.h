#pragma once
// The log of the windows.
#include "files/LogCategory.h"

TOVIK_LOG_CATEGORY(lcForms, "tovik.forms")
