#pragma once
// The log of the data folder and its files.
#include "files/LogCategory.h"

TOVIK_LOG_CATEGORY(lcFiles, "tovik.files")
