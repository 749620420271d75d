#pragma once
// The log of the update component.
#include "files/LogCategory.h"

TOVIK_LOG_CATEGORY(lcUpdate, "tovik.update")
