#pragma once
// The report preview's questions, asked through the dialog service: the
// name to save or export under, the page file to load, the pages and copies
// to print, and the page to go to. Each builds its request, shows it and reads the answer; the
// window decides what to do with it.
#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace tovik {

// The save dialog every save and export shares: `filterPairs` as the text
// table gives it ("Description|*.ext"), the proposed file `proposedName` in
// the documents folder. A name typed without `extension` gets it, and then
// an existing file under that longer name is replaced only after a Yes (the
// dialog asked about the name as typed). Empty when the user gave up.
QString AskSaveName(QWidget* parent, const QString& caption, const QString& filterPairs, const QString& proposedName,
                    const QString& extension);

// The open dialog for a page file; empty when the user gave up.
QString AskPageFileName(QWidget* parent);

// The print dialog on `printer` for pages 1..count. The chosen range (all
// pages when none was chosen), the copies, and the PDF file the answer
// names, if any (scripted answers print into a file).
struct PrintChoice {
    int first = 1;
    int last = 1;
    int copies = 1;
    QString pdfFile;
};
std::optional<PrintChoice> AskPrintRange(QWidget* parent, QPrinter& printer, int count);

// The go-to-page query preset with `preset`: the text typed, or the preset
// after Cancel (the caller examines the text either way).
QString AskPageNumber(QWidget* parent, const QString& caption, const QString& prompt, const QString& preset);

} // namespace tovik
