#pragma once
// The preview control of the report engine: one page of a report printer at
// a time, at a zoom in per cent of the page's real size on the screen, on a
// grey desk with the page centred when it is narrower than the view. It
// follows the printer while pages are produced and passes the printer's
// page-available and progress signals on. Keys are left to the window that
// holds it; a turn of the mouse wheel is offered to the window first.
#include "report/ReportPrinter.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

namespace tovik {

class TPagePreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { ZoomToFit, ZoomToWidth, Other };

    explicit TPagePreview(QWidget* parent = nullptr);

    void SetQRPrinter(tovik::ReportPrinter* printer);
    tovik::ReportPrinter* QRPrinter() const { return printer_; }

    // The page shown, from 1. Setting a page below 1, above the printer's
    // page count or the page already shown leaves the display as it is;
    // another page is shown from its top-left corner.
    int PageNumber() const { return page_; }
    void SetPageNumber(int page);

    int Zoom() const { return zoom_; }
    // Lays the page out at that size (1 .. kMaxZoom); the zoom mode becomes Other.
    void SetZoom(int percent);
    // The zoom at which the whole page, or its width, fits the view. The
    // mode stays, so the zoom follows the view's size through UpdateZoom.
    void ZoomToFit();
    void ZoomToWidth();
    ZoomMode Mode() const { return mode_; }
    // Lays the page out again for the current mode and size, and draws the
    // page afresh (after the printer's pages were replaced).
    void UpdateZoom();

    // Pixels per mm of the page at zoom 100: the screen's own resolution.
    double PixelsPerMm100() const;
    // The sheet's place in the viewport.
    QRect SheetRect() const;

    static constexpr int kMargin = 10;  // desk around the page, pixels
    static constexpr int kShadow = 2;
    static constexpr int kMaxZoom = 1000;
    // The largest framed sheet kept whole, in pixels (32 MiB of image).
    static constexpr qint64 kMaxWholeSheetPixels = 8LL * 1024 * 1024;

signals:
    void PageAvailable(int pageNum);
    void ProgressUpdate(int progress);
    void ZoomChanged(int before, int now);
    void PageChanged(int page);
    // The page has been painted on the screen.
    void PageDrawn(int page);
    // A turn of the wheel; a receiver that takes it over sets *handled.
    void MouseWheelUp(Qt::KeyboardModifiers shift, QPoint pos, bool* handled);
    void MouseWheelDown(Qt::KeyboardModifiers shift, QPoint pos, bool* handled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pageAvailable(int pageNum);
    QSizeF pageSizeMm() const;
    QSize sheetSize() const; // pixels at the current zoom
    int fitZoom(bool widthOnly) const;
    void applyZoom(int percent);
    void updateScrollBars();
    void invalidate();
    // The part of the framed sheet (sheet pixels, origin at its top-left
    // corner) the viewport shows now.
    QRect visiblePart(const QRect& sheet) const;

    QPointer<tovik::ReportPrinter> printer_;
    int page_ = 1;
    int zoom_ = 100;
    ZoomMode mode_ = ZoomMode::Other;
    // The framed page at the current zoom: all of it while that stays small,
    // else the part around the viewport, so memory follows the window's size
    // and never the sheet's.
    QImage cache_;
    QRect cacheRect_; // what cache_ holds, in sheet pixels
    bool cacheValid_ = false;
    bool cacheHasPage_ = false;
};

} // namespace tovik
