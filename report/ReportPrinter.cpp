/*
 * Keeps a report's pages and production state, and announces changes by signals. begin empties the
 * document and turns Busy, addPage appends pages, and the one flagged as last turns the status to
 * Finished. SetDocument, which Load also uses, goes to Finished directly. Operations that need or
 * replace the whole document call requireIdle first, which throws while Busy.
 */
#include "report/ReportPrinter.h"

#include "report/BandedReport.h"
#include "report/PageFile.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>

namespace tovik {

ReportPrinter::ReportPrinter(QObject* parent)
    : QObject(parent)
{
}

ReportPrinter::ReportPrinter(BandedReport* report)
    : QObject(report)
    , report_(report)
{
}

int ReportPrinter::PageCount() const
{
    // With 3 pages stored while Busy this gives 4, yet GetPage(4) is still empty.
    return static_cast<int>(doc_.pages.size()) + (status_ == PrinterStatus::Busy ? 1 : 0);
}

std::optional<ReportPage> ReportPrinter::GetPage(int n) const
{
    if (n < 1 || n > doc_.pages.size())
        return std::nullopt;
    return doc_.pages[n - 1];
}

const ReportDocument& ReportPrinter::CompleteDocument() const
{
    requireIdle("written");
    return doc_;
}

int ReportPrinter::PaperWidth() const
{
    // Rounded, not truncated, so a product that lands just under a whole number does not lose a
    // tenth of a millimetre.
    return static_cast<int>(std::lround(doc_.format.paper.width() * 10.0));
}

int ReportPrinter::PaperLength() const
{
    return static_cast<int>(std::lround(doc_.format.paper.height() * 10.0));
}

void ReportPrinter::requireIdle(const char* what) const
{
    if (status_ == PrinterStatus::Busy)
        throw EReportError(QCoreApplication::translate("ReportPrinter",
                                                       "The report cannot be %1 while it is being prepared.")
                               .arg(QCoreApplication::translate("ReportPrinter", what)));
}

void ReportPrinter::Save(const QString& path) const
{
    requireIdle("saved");
    SavePageFile(doc_, path);
}

void ReportPrinter::Load(const QString& path)
{
    requireIdle("loaded");
    // The file is read completely before doc_ is touched, so an exception while reading leaves the
    // current pages in place.
    SetDocument(LoadPageFile(path));
}

void ReportPrinter::SetDocument(ReportDocument doc)
{
    requireIdle("replaced");
    doc_ = std::move(doc);
    progress_ = 100;
    // Emits nothing if the status was already Finished, so replacing one finished document by
    // another sends no StatusChanged.
    setStatus(PrinterStatus::Finished);
}

void ReportPrinter::ClosePreview(QWidget* preview)
{
    emit PreviewClosed(preview);
}

void ReportPrinter::begin(const QString& title, const PageFormat& format)
{
    doc_ = ReportDocument{title, format, {}};
    progress_ = 0;
    setStatus(PrinterStatus::Busy);
}

void ReportPrinter::addPage(ReportPage page, int progress, bool last)
{
    doc_.pages.append(std::move(page));
    setProgress(progress);
    // Must come before PageAvailable: once the status is Finished, PageCount stops adding the page
    // in production, so a third and last page is announced as 3, not 4.
    if (last)
        setStatus(PrinterStatus::Finished);
    emit PageAvailable(PageCount());
}

void ReportPrinter::setStatus(PrinterStatus s)
{
    if (status_ == s)
        return;
    // Stored before the signal, so a directly connected slot that calls Status() sees the new
    // value.
    status_ = s;
    emit StatusChanged(s);
}

void ReportPrinter::setProgress(int p)
{
    progress_ = p;
    emit ProgressUpdate(p);
}

} // namespace tovik
