#pragma once
// The best-scores window's message table (StrList.Items in TdlgPontos.tsv),
// by what each entry says, in the stored order. tovik-langcheck checks the
// table against these names.

namespace tovik {

enum TPontosMsg : int {
    pntDeleteScores, // "Are you sure you want to delete the score?"
    pntConfirmation, // "Confirmation": the question's caption
    pntCount         // the number of entries
};

} // namespace tovik
