#pragma once
// The log of the report engine.
#include "files/LogCategory.h"

TOVIK_LOG_CATEGORY(lcReport, "tovik.report")
