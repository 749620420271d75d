#include "report/BandedReport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tovik {

namespace {

PreviewFactory& Registered()
{
    static PreviewFactory factory;
    return factory;
}

} // namespace

void RegisterPreviewClass(PreviewFactory factory)
{
    Registered() = std::move(factory);
}

PreviewFactory RegisteredPreviewClass()
{
    return Registered();
}

void Band::Add(ReportItem item, std::function<QString()> text)
{
    if (item.kind == ItemKind::Text && item.column < 0) {
        int next = 0;
        for (const Element& e : elements_)
            if (e.item.kind == ItemKind::Text)
                next = std::max(next, e.item.column + 1);
        item.column = next;
    }
    item.band = kind_;
    elements_.append(Element{std::move(item), std::move(text)});
}

BandedReport::BandedReport(QObject* parent)
    : QObject(parent)
    , printer_(new ReportPrinter(this))
{
}

BandedReport::~BandedReport()
{
    running_ = false;
}

void BandedReport::placeBand(const Band& band, ReportPage& page, double top, int& line) const
{
    for (const Band::Element& e : band.elements_) {
        ReportItem it = e.item;
        it.rect.translate(Margins.left(), top);
        if (e.text)
            it.text = e.text();
        it.line = line;
        page.items.append(std::move(it));
    }
    ++line;
}

// One page from the current record on; true when it is the last page.
bool BandedReport::layoutPage(ReportPage& page)
{
    page.format = Page;
    const double pageBottom = Page.size().height() - Margins.bottom();
    const double footer = std::max(0.0, PageFooter.Height);
    double top = Margins.top();
    int line = 0;
    if (ColumnHeader.Height > 0) {
        placeBand(ColumnHeader, page, top, line);
        top += ColumnHeader.Height;
    }
    bool placed = false;
    if (data_ && Detail.Height > 0) {
        while (!data_->Eof()) {
            // The first detail band of a page always goes on it, so a band
            // taller than the page cannot stop the report.
            if (placed && top + Detail.Height > pageBottom - footer + 1e-9)
                break;
            placeBand(Detail, page, top, line);
            top += Detail.Height;
            placed = true;
            ++rowsDone_;
            data_->Next();
        }
    }
    const bool last = !data_ || Detail.Height <= 0 || data_->Eof();
    if (last && footer > 0)
        placeBand(PageFooter, page, pageBottom - footer, line);
    return last;
}

void BandedReport::start()
{
    running_ = true;
    failed_ = false;
    error_.clear();
    UserCancel = false;
    rowsDone_ = 0;
    rowsTotal_ = 0;
    printer_->begin(ReportTitle, Page);
    try {
        if (data_) {
            data_->First();
            rowsTotal_ = data_->RecordCount();
        }
    } catch (const std::exception& e) {
        failed_ = true;
        error_ = QString::fromUtf8(e.what());
        stop();
    }
}

void BandedReport::step()
{
    if (!running_)
        return;
    if (printer_->Document().pages.isEmpty())
        printer_->setProgress(0);
    ReportPage page;
    bool last = false;
    try {
        last = layoutPage(page);
    } catch (const std::exception& e) {
        failed_ = true;
        error_ = QString::fromUtf8(e.what());
        stop();
        return;
    }
    const int done = static_cast<int>(printer_->Document().pages.size()) + 1;
    if (UserCancel || (previewing_ && PagesInPreview > 0 && done >= PagesInPreview))
        last = true;
    int progress = 100;
    if (!last)
        progress = rowsTotal_ > 0 ? std::clamp(rowsDone_ * 100 / rowsTotal_, 0, 99) : 0;
    if (last)
        running_ = false;
    printer_->addPage(std::move(page), progress, last);
    if (last)
        emit GenerationEnded();
    else if (running_)
        QTimer::singleShot(0, this, &BandedReport::step);
}

// Ends production where it stands: the pages made so far are the report.
void BandedReport::stop()
{
    const bool wasRunning = running_ || printer_->Status() == PrinterStatus::Busy;
    running_ = false;
    if (printer_->Status() == PrinterStatus::Busy) {
        printer_->setProgress(100);
        printer_->setStatus(PrinterStatus::Finished);
        emit printer_->PageAvailable(printer_->PageCount());
    }
    if (wasRunning)
        emit GenerationEnded();
}

void BandedReport::Prepare()
{
    const bool wasPreviewing = previewing_;
    previewing_ = false;
    start();
    while (running_)
        step();
    previewing_ = wasPreviewing;
    rethrowError();
}

void BandedReport::rethrowError()
{
    if (failed_) {
        failed_ = false;
        throw EReportError(error_);
    }
}

void BandedReport::waitForClose(QWidget* window)
{
    QPointer<QWidget> w = window;
    if (!w)
        return;
    QEventLoop loop;
    bool closed = false;
    connect(printer_, &ReportPrinter::PreviewClosed, &loop, [&](QWidget* which) {
        if (which == w || !w) {
            closed = true;
            loop.quit();
        }
    });
    connect(w, &QObject::destroyed, &loop, [&] {
        closed = true;
        loop.quit();
    });
    // An error ends production: ask the window to close, so the caller can
    // report it.
    connect(this, &BandedReport::GenerationEnded, &loop, [&] {
        if (failed_ && w)
            w->close();
    });
    if (!closed)
        loop.exec();
}

void BandedReport::Preview()
{
    preview(false);
}

void BandedReport::PreviewModal()
{
    preview(true);
}

void BandedReport::preview(bool modal)
{
    PreviewFactory factory = RegisteredPreviewClass();
    if (!factory)
        throw EReportError(QCoreApplication::translate("BandedReport", "No report preview window is registered."));
    if (previewing_)
        throw EReportError(QCoreApplication::translate("BandedReport", "The report is already being previewed."));
    previewing_ = true;
    start();
    if (failed_) {
        previewing_ = false;
        rethrowError();
    }
    QTimer::singleShot(0, this, &BandedReport::step);
    try {
        std::unique_ptr<PreviewInterface> iface = factory();
        if (modal) {
            printer_->preview_ = iface ? iface->ShowModal(printer_) : nullptr;
        } else {
            QWidget* window = iface ? iface->Show(printer_) : nullptr;
            iface.reset();
            printer_->preview_ = window;
            waitForClose(window);
        }
    } catch (...) {
        previewing_ = false;
        stop();
        throw;
    }
    previewing_ = false;
    stop();
    rethrowError();
}

} // namespace tovik
