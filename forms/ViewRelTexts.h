#pragma once
// The preview window's text table (JvStrHolder.Strings in TViewRel.tsv), by
// what each line says. The table's order is the stored one.

namespace tovik {

enum TViewRelText : int {
    txtPage,            // "Page" (the page text, search results)
    txtOf,              // "of"
    txtQrpFilter,       // "QuickRep Files (*.qrp)|*.qrp"
    txtPdfFilter,       // "Adobe PDF Files (*.pdf)|*.pdf"
    txtXlsFilter,       // "Microsoft Excel Files (*.xls)|*.xls"
    txtHtmlFilter,      // "HTML Files (*.html)|*.html"
    txtTxtFilter,       // "TXT Files (*.txt)|*.txt"
    txtAttention,       // "Attention" (read by nothing)
    txtPageSelection,   // "Page Selection: 1 to" (caption of the go-to query)
    txtEnterPageNumber, // "Enter the page number:"
    txtCancel,          // "Cancel" (read by nothing)
    txtSaveAs,          // "Save as"
    txtNoResults,       // "No results."
    txtFileMissing,     // "The file does not exist."
    txtNoTitle,         // "No title" (the name a save proposes)
    txtCount            // the number of lines
};

} // namespace tovik
