#pragma once
// The writers of a report: PDF, an Excel sheet, HTML, comma-separated text,
// and printing. Each reads the page model only. A file is written through a
// temporary file and renamed at the end, so a failed export never leaves a
// half-written file under the chosen name. Errors raise EReportError.
#include "report/ReportPage.h"
#include "report/XlsWriter.h"

#include <QByteArray>

class QPrinter;

namespace tovik {

// Every page in vector form: frames stay lines, texts stay text.
void ExportPdf(const ReportDocument& doc, const QString& path);

// One sheet, the pages one below the other, one sheet row per band line; a
// text item goes to the column of its cell, a number as a number.
QList<XlsRow> SheetRows(const ReportDocument& doc);
void ExportXls(const ReportDocument& doc, const QString& path);

// One UTF-8 file: a block of the sheet's size per page, items placed in
// millimetres, a page break between pages.
QByteArray EncodeHtml(const ReportDocument& doc);
void ExportHtml(const ReportDocument& doc, const QString& path);

// One line per band line, in page order: the line's texts in cell order,
// separated by commas; a field holding a comma, a quote or a line break is
// quoted, with its quotes doubled.
QByteArray EncodeText(const ReportDocument& doc);
void ExportText(const ReportDocument& doc, const QString& path);

// Prints pages first..last (from 1; clamped to the report) into the
// printer, each page in its own paper size and orientation. Only the job's
// settings are touched, never the printer's defaults.
void PrintDocument(const ReportDocument& doc, QPrinter& printer, int first, int last);
// The range the printer holds (its page range when one was chosen, else all).
void PrintDocument(const ReportDocument& doc, QPrinter& printer);
// `copies` of pages first..last: the printer's own copies where it makes
// them, else the range sent that many times.
void PrintCopies(const ReportDocument& doc, QPrinter& printer, int first, int last, int copies);

// Writes `bytes` to `path` through a temporary file and a rename.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace tovik
