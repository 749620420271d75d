/*
 * Shows one page of a printer in a scrollable view, drawn from a cached image. Page format and
 * zoom give the sheet's pixel size; updateScrollBars turns that into scroll ranges, and SheetRect
 * turns the scroll values back into the sheet's place when paintEvent runs. Changes of page or
 * zoom go through invalidate, which marks the cache stale and asks for a repaint, while scrolling
 * asks for the repaint alone. After a change of zoom the scroll bars must be updated, which
 * applyZoom leaves to its callers.
 */
#include "report/PagePreview.h"

#include "report/PageRenderer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tovik {

using tovik::PrinterStatus;
using tovik::ReportPrinter;

namespace {

const QColor kDesk(128, 128, 128);

} // namespace

TPagePreview::TPagePreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt no longer clears the viewport before painting, so paintEvent has to cover every pixel
    // itself; it fills the desk first, even without a printer.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(40);
    verticalScrollBar()->setSingleStep(40);
}

void TPagePreview::SetQRPrinter(ReportPrinter* printer)
{
    if (printer_ == printer)
        return;
    if (printer_)
        disconnect(printer_, nullptr, this, nullptr);
    printer_ = printer;
    page_ = 1;
    if (printer_) {
        connect(printer_, &ReportPrinter::PageAvailable, this, &TPagePreview::pageAvailable);
        connect(printer_, &ReportPrinter::ProgressUpdate, this, &TPagePreview::ProgressUpdate);
    }
    UpdateZoom();
}

void TPagePreview::pageAvailable(int pageNum)
{
    // The page shown may just have been finished.
    if (!cacheHasPage_)
        invalidate();
    emit PageAvailable(pageNum);
}

void TPagePreview::SetPageNumber(int page)
{
    if (!printer_ || page < 1 || page > printer_->PageCount() || page == page_)
        return;
    page_ = page;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // Pages can differ in paper size, so a fitted zoom is worked out anew. applyZoom does nothing
    // when the result equals the current zoom, hence the separate invalidate below.
    if (mode_ != ZoomMode::Other)
        applyZoom(fitZoom(mode_ == ZoomMode::ZoomToWidth));
    invalidate();
    updateScrollBars();
    emit PageChanged(page_);
}

double TPagePreview::PixelsPerMm100() const
{
    return logicalDpiX() / 25.4;
}

QSizeF TPagePreview::pageSizeMm() const
{
    if (!printer_)
        return tovik::PageFormat::A4().size();
    if (const auto page = printer_->GetPage(page_))
        return page->format.size();
    return printer_->Format().size();
}

QSize TPagePreview::sheetSize() const
{
    const QSizeF mm = pageSizeMm();
    const double s = PixelsPerMm100() * zoom_ / 100.0;
    return QSize(std::max(1, int(std::lround(mm.width() * s))), std::max(1, int(std::lround(mm.height() * s))));
}

int TPagePreview::fitZoom(bool widthOnly) const
{
    const QSizeF mm = pageSizeMm();
    const double s100 = PixelsPerMm100() / 100.0; // pixels per mm per zoom point
    // This is the viewport's size without scroll bars, so the result does not depend on whether
    // they are showing now and cannot flip to and fro with them.
    const QSize area = maximumViewportSize();
    const double room = 2.0 * kMargin + kShadow;
    // At 96 dpi an A4 page takes 7.937 pixels of width per zoom point: a view 822 wide leaves 800,
    // which gives 100.79 and so zoom 100. If that view is only 600 high, a scroll bar 17 wide cuts
    // the room to 783 and the zoom to 98.
    double byWidth = (area.width() - room) / (mm.width() * s100);
    if (widthOnly) {
        // A page taller than the view brings the vertical scroll bar along.
        if (byWidth * mm.height() * s100 + room > area.height())
            byWidth = (area.width() - room - verticalScrollBar()->sizeHint().width()) / (mm.width() * s100);
        // Rounded down, as rounding up could make the sheet too wide for the view. A view smaller
        // than the margins gives a negative value and ends at 1.
        return std::clamp(int(std::floor(byWidth)), 1, kMaxZoom);
    }
    const double byHeight = (area.height() - room) / (mm.height() * s100);
    return std::clamp(int(std::floor(std::min(byWidth, byHeight))), 1, kMaxZoom);
}

void TPagePreview::applyZoom(int percent)
{
    percent = std::clamp(percent, 1, kMaxZoom);
    if (percent == zoom_)
        return;
    const int before = zoom_;
    zoom_ = percent;
    invalidate();
    emit ZoomChanged(before, zoom_);
}

void TPagePreview::SetZoom(int percent)
{
    mode_ = ZoomMode::Other;
    applyZoom(percent);
    updateScrollBars();
}

void TPagePreview::ZoomToFit()
{
    mode_ = ZoomMode::ZoomToFit;
    applyZoom(fitZoom(false));
    updateScrollBars();
}

void TPagePreview::ZoomToWidth()
{
    mode_ = ZoomMode::ZoomToWidth;
    applyZoom(fitZoom(true));
    updateScrollBars();
}

void TPagePreview::UpdateZoom()
{
    if (mode_ != ZoomMode::Other)
        applyZoom(fitZoom(mode_ == ZoomMode::ZoomToWidth));
    invalidate();
    updateScrollBars();
}

void TPagePreview::invalidate()
{
    cacheValid_ = false;
    viewport()->update();
}

void TPagePreview::updateScrollBars()
{
    const QSize sheet = sheetSize();
    const QSize view = viewport()->size();
    const int w = sheet.width() + 2 * kMargin + kShadow;
    const int h = sheet.height() + 2 * kMargin + kShadow;
    horizontalScrollBar()->setRange(0, std::max(0, w - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, h - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

QRect TPagePreview::SheetRect() const
{
    const QSize sheet = sheetSize();
    const int w = sheet.width() + 2 * kMargin + kShadow;
    // Centred together with its shadow: in a viewport 1000 wide, a sheet of 794 starts at (1000 -
    // 794 - 2) / 2 = 102.
    const int x = w <= viewport()->width() ? (viewport()->width() - sheet.width() - kShadow) / 2
                                           : kMargin - horizontalScrollBar()->value();
    const int y = kMargin - verticalScrollBar()->value();
    return QRect(QPoint(x, y), sheet);
}

QRect TPagePreview::visiblePart(const QRect& sheet) const
{
    const QRect framed(QPoint(0, 0), sheet.size() + QSize(kShadow + 1, kShadow + 1));
    // Moves the viewport into sheet coordinates: with a large sheet at (10, -500), a 600 x 400
    // viewport starts at (-10, 500), and the cut leaves 590 x 400 from (0, 500).
    return framed.intersected(viewport()->rect().translated(-sheet.topLeft()));
}

void TPagePreview::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), kDesk);
    if (!printer_)
        return;
    const QRect sheet = SheetRect();
    const QRect visible = visiblePart(sheet);
    if (!cacheValid_ || !cacheRect_.contains(visible)) {
        const auto page = printer_->GetPage(page_);
        cacheHasPage_ = page.has_value();
        const QSize framed = sheet.size() + QSize(kShadow + 1, kShadow + 1);
        // Multiplied in 64 bits, as large sheets could overflow an int. A4 at 96 dpi and zoom 300
        // makes 2384 x 3371, about 8.04 million pixels, and is kept whole; at zoom 400 it is 14.3
        // million and only a part is kept.
        if (qint64(framed.width()) * framed.height() <= kMaxWholeSheetPixels) {
            cacheRect_ = QRect(QPoint(0, 0), framed);
        } else {
            // Half a view more on every side, so that scrolling a little
            // draws from the cache.
            const QSize view = viewport()->size();
            cacheRect_ = visible.adjusted(-view.width() / 2, -view.height() / 2, view.width() / 2, view.height() / 2)
                             .intersected(QRect(QPoint(0, 0), framed));
        }
        cache_ = QImage(cacheRect_.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        cache_.fill(Qt::transparent);
        if (page) {
            QPainter cp(&cache_);
            cp.translate(-cacheRect_.topLeft());
            tovik::DrawFramedSheet(cp, *page, QRectF(QPointF(0, 0), QSizeF(sheet.size())), kShadow);
        }
        // Set even when there is no page, so a page not yet produced is not asked for at every
        // repaint; pageAvailable clears it again.
        cacheValid_ = true;
    }
    if (cacheHasPage_) {
        p.drawImage(sheet.topLeft() + cacheRect_.topLeft(), cache_);
        emit PageDrawn(page_);
    }
}

void TPagePreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Fit and width follow the view's size.
    if (mode_ != ZoomMode::Other)
        applyZoom(fitZoom(mode_ == ZoomMode::ZoomToWidth));
    updateScrollBars();
}

void TPagePreview::scrollContentsBy(int, int)
{
    // The cache stays valid here; paintEvent redraws it only when the visible part has left
    // cacheRect_.
    viewport()->update();
}

void TPagePreview::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        // Receivers get the address of this local, so they must be connected directly; a queued
        // call would write to it after wheelEvent has returned.
        bool handled = false;
        if (delta > 0)
            emit MouseWheelUp(event->modifiers(), event->position().toPoint(), &handled);
        else
            emit MouseWheelDown(event->modifiers(), event->position().toPoint(), &handled);
        if (handled) {
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TPagePreview::keyPressEvent(QKeyEvent* event)
{
    // Paging and scrolling by keys are the window's.
    event->ignore();
}

} // namespace tovik
