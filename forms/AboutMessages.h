#pragma once
// The About window's message table (StrList.Items in TdlgAbout.tsv), by what
// each entry says. tovik-langcheck checks the table against these names.

namespace tovik {

enum TAboutMsg : int {
    abtVersion, // "Version": before the file version
    abtCount    // the number of entries
};

} // namespace tovik
