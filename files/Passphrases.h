#pragma once
#include "BuildConfig.h"

#include <QString>

namespace tovik {

// One protected data file and its clear counterpart.
struct FilePair {
    const char* protectedName; // in the data folder
    const char* clearName;     // in @ (settings, sets) or the data folder (level archives)
    const char* passphrase;
    bool isLevelArchive;
};

// In the order start-up opens them.
inline constexpr FilePair kFilePairs[6] = {
    {"Tovik.ini", "Tovik.dat", TOVIK_PASS_SETTINGS, false},
    {"Sets.dll", "AllSets.mdb", TOVIK_PASS_SETS, false},
    {"easy.dll", "Easy.mdb", TOVIK_PASS_EASY, true},
    {"evil.dll", "Evil.mdb", TOVIK_PASS_EVIL, true},
    {"hard.dll", "Hard.mdb", TOVIK_PASS_HARD, true},
    {"medium.dll", "Medium.mdb", TOVIK_PASS_MEDIUM, true},
};

} // namespace tovik
