#pragma once
// A small banded report: a column header band at the top of every page, one
// detail band per record of a data set, and a page footer band at the foot
// of the last page. A page ends when the next detail band would reach into
// the footer's room; the footer's room is kept free on every page, so the
// last page always has it.
//
// Prepare lays the pages out at once. Preview produces them page by page on
// the event loop (the printer is Busy meanwhile and reports progress), shows
// them in the registered preview window and returns when that window closes.
#include "report/ReportPrinter.h"

#include <QMarginsF>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace tovik {

// The records a report walks. Adapt any cursor with CursorDataSource.
class BandDataSource {
public:
    virtual ~BandDataSource() = default;
    virtual void First() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    // For progress only; 0 or less when unknown.
    virtual int RecordCount() const = 0;
};

// A data source over any object with First(), Eof(), Next() and RecordCount().
template <class Cursor>
class CursorDataSource : public BandDataSource {
public:
    explicit CursorDataSource(Cursor& cursor)
        : cursor_(cursor)
    {
    }
    void First() override { cursor_.First(); }
    bool Eof() const override { return cursor_.Eof(); }
    void Next() override { cursor_.Next(); }
    int RecordCount() const override { return cursor_.RecordCount(); }

private:
    Cursor& cursor_;
};

// One band: a height and items placed from its top-left corner (mm). A text
// item may take its text, each time the band is printed, from a function
// (a label's caption, the current record's field, the clock).
class Band {
public:
    explicit Band(BandKind kind)
        : kind_(kind)
    {
    }
    BandKind Kind() const { return kind_; }

    // A band of height 0 is not printed.
    double Height = 0.0;

    // Adds an item; a text item without a column gets the next free one of
    // this band (0, 1, 2 ... in the order added).
    void Add(ReportItem item, std::function<QString()> text = {});
    void Clear() { elements_.clear(); }
    int Count() const { return static_cast<int>(elements_.size()); }

private:
    friend class BandedReport;
    struct Element {
        ReportItem item;
        std::function<QString()> text;
    };
    BandKind kind_;
    QList<Element> elements_;
};

// The preview window's first zoom, and the report's standard-preview events.
enum class ZoomState { ZoomToFit, ZoomToWidth, ZoomOther, Zoom100 };
enum class StandPrevEvent { Open = 0, Close = 1, Copy = 2, Print = 3, PrintSetup = 4, Load = 5, Save = 6, Cancel = 7 };
using StandPrevHandler =
    std::function<void(QWidget* sender, StandPrevEvent event, const QString& contName, bool& handled)>;

// What a preview request creates: asked once to show the printer, then
// released; the window it returns lives on.
class PreviewInterface {
public:
    virtual ~PreviewInterface() = default;
    // Shows the window non-modally and returns it.
    virtual QWidget* Show(ReportPrinter* printer) = 0;
    // Shows the window modally and returns it after it has closed.
    virtual QWidget* ShowModal(ReportPrinter* printer) = 0;
};

using PreviewFactory = std::function<std::unique_ptr<PreviewInterface>()>;

// The process-wide preview class: every later preview request goes through
// it. Registering again replaces it.
void RegisterPreviewClass(PreviewFactory factory);
template <class T>
void RegisterPreviewClass()
{
    RegisterPreviewClass([] { return std::unique_ptr<PreviewInterface>(std::make_unique<T>()); });
}
PreviewFactory RegisteredPreviewClass();

class BandedReport : public QObject {
    Q_OBJECT
public:
    explicit BandedReport(QObject* parent = nullptr);
    ~BandedReport() override;

    // Page set-up.
    PageFormat Page = PageFormat::A4();
    QMarginsF Margins{10.0, 10.0, 10.0, 10.0}; // mm: left, top, right, bottom
    QString ReportTitle;

    Band ColumnHeader{BandKind::ColumnHeader};
    Band Detail{BandKind::Detail};
    Band PageFooter{BandKind::PageFooter};

    // The records of the detail band (not owned). Without one no detail band
    // prints; an empty data set still gives one page.
    void SetDataSet(BandDataSource* data) { data_ = data; }

    // Read by the preview window.
    bool PrevShowThumbs = true;
    bool PrevShowSearch = true;
    ZoomState PrevInitialZoom = ZoomState::ZoomToFit;
    int Zoom = 100;
    StandPrevHandler OnStandPrevEvent;
    // A preview stops producing pages after this many (0: all of them).
    int PagesInPreview = 0;
    // Set while pages are produced: the page in production is the last.
    bool UserCancel = false;

    ReportPrinter* QRPrinter() const { return printer_; }

    // Lays every page out now into the printer (Finished afterwards).
    void Prepare();
    // Produces the pages on the event loop into the registered preview
    // window and returns once that window has closed, with the events of the
    // program dispatched meanwhile. Raises EReportError without a registered
    // preview class; an error of the data set or a band ends production, and
    // is raised here after the window has closed.
    void Preview();
    // The same through the preview class's modal showing.
    void PreviewModal();

signals:
    // Production has ended (all pages, a cancel or an error).
    void GenerationEnded();

private:
    void start();
    void step();
    void stop();
    bool layoutPage(ReportPage& page);
    void placeBand(const Band& band, ReportPage& page, double top, int& line) const;
    void preview(bool modal);
    void waitForClose(QWidget* window);
    void rethrowError();

    ReportPrinter* printer_;
    BandDataSource* data_ = nullptr;
    bool running_ = false;
    bool previewing_ = false;
    int rowsDone_ = 0;
    int rowsTotal_ = 0;
    QString error_;
    bool failed_ = false;
};

} // namespace tovik
