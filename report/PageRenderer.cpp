/*
 * Paints a page's item list through a QPainter, turning sheet millimetres into device coordinates.
 * The overload taking a scale and DrawFramedSheet both end in the RenderPage overload that takes a
 * target rectangle, so items are drawn in one place. Items go down in list order, so a later one
 * covers an earlier one. Painter state is saved and restored around the drawing, and callers get
 * back their own pen, font and clip.
 */
#include "report/PageRenderer.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace tovik {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

QPen LinePen(QRgb color, double widthPx)
{
    // Below one device pixel a line is drawn one pixel wide, so thin frames
    // stay visible on thumbnails.
    QPen pen{QColor::fromRgba(color)};
    // Width 0 makes a cosmetic pen, one pixel wide under any painter transform: 0.26 mm at 3
    // pixels per mm is 0.78, so it becomes 0.
    pen.setWidthF(widthPx < 1.0 ? 0.0 : widthPx);
    // Square caps reach half a pen width past the end points, so the separately drawn sides of a
    // Frame meet in filled corners.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

QRectF SheetRect(const ReportPage& page, double pixelsPerMm, QPointF origin)
{
    const QSizeF s = page.format.size();
    return {origin, QSizeF(s.width() * pixelsPerMm, s.height() * pixelsPerMm)};
}

void RenderPage(QPainter& painter, const ReportPage& page, double pixelsPerMm, QPointF origin, bool paintSheet)
{
    RenderPage(painter, page, SheetRect(page, pixelsPerMm, origin), paintSheet);
}

void RenderPage(QPainter& painter, const ReportPage& page, const QRectF& target, bool paintSheet)
{
    const QSizeF sheet = page.format.size();
    // Keeps the divisions below from dividing by zero; it returns before save(), so the painter's
    // state stack stays balanced.
    if (sheet.isEmpty() || target.isEmpty())
        return;
    const double sx = target.width() / sheet.width();
    const double sy = target.height() / sheet.height();
    // A pen has one width even when the sheet is stretched unevenly, so the smaller scale wins:
    // with sx 4 and sy 3, a 0.5 mm pen is 1.5 pixels.
    const double s = std::min(sx, sy);
    const auto map = [&](const QRectF& mm) {
        return QRectF(target.left() + mm.left() * sx, target.top() + mm.top() * sy, mm.width() * sx,
                      mm.height() * sy);
    };
    // Font sizes are given in points of the sheet; the device turns points
    // into pixels at its own resolution, so scale by what it will do.
    const int dpi = painter.device() ? std::max(1, painter.device()->logicalDpiY()) : 96;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (paintSheet)
        painter.fillRect(target, Qt::white);
    // Cuts off items that reach past the sheet; intersecting keeps a clip the caller has already
    // set.
    painter.setClipRect(target, Qt::IntersectClip);

    ReportFont lastFont;
    bool fontSet = false;
    for (const ReportItem& it : page.items) {
        const QRectF r = map(it.rect);
        switch (it.kind) {
        case ItemKind::Text: {
            if (qAlpha(it.background) != 0)
                painter.fillRect(r, QColor::fromRgba(it.background));
            if (it.text.isEmpty())
                break;
            // Consecutive texts in one font share a single setFont. The flag is needed because
            // lastFont starts out as a valid default: a first item in Arial 10 would match it and
            // be drawn in the painter's previous font.
            if (!fontSet || !(it.font == lastFont)) {
                QFont f(it.font.family);
                // At sy = 4 and 96 dpi, 10 pt is 3.53 mm, or 14.1 pixels, so 10.6 pt is requested.
                // The lower bound is there because Qt rejects sizes of 0 or less.
                f.setPointSizeF(std::max(0.01, it.font.pointSize * kMmPerPoint * sy * 72.0 / dpi));
                f.setBold(it.font.bold);
                f.setItalic(it.font.italic);
                painter.setFont(f);
                lastFont = it.font;
                fontSet = true;
            }
            painter.setPen(QColor::fromRgba(it.color));
            painter.drawText(r, it.alignment, it.text);
            break;
        }
        case ItemKind::Rect:
            if (qAlpha(it.background) != 0)
                painter.fillRect(r, QColor::fromRgba(it.background));
            if (it.penWidth > 0 && qAlpha(it.color) != 0) {
                painter.setPen(LinePen(it.color, it.penWidth * s));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        case ItemKind::Frame:
            if (it.penWidth <= 0 || qAlpha(it.color) == 0 || it.sides == 0)
                break;
            painter.setPen(LinePen(it.color, it.penWidth * s));
            if (it.sides & FrameLeft)
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (it.sides & FrameTop)
                painter.drawLine(r.topLeft(), r.topRight());
            if (it.sides & FrameRight)
                painter.drawLine(r.topRight(), r.bottomRight());
            if (it.sides & FrameBottom)
                painter.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        }
    }
    painter.restore();
}

void DrawFramedSheet(QPainter& painter, const ReportPage& page, const QRectF& target, double shadow)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The two strips overlap in the bottom right corner. For a 100 x 200 target at 0,0 with shadow
    // 2, this one covers x 100-102, y 2-202, and the next x 2-102, y 200-202.
    painter.fillRect(QRectF(target.right(), target.top() + shadow, shadow, target.height()), Qt::black);
    painter.fillRect(QRectF(target.left() + shadow, target.bottom(), target.width(), shadow), Qt::black);
    RenderPage(painter, page, target, true);
    // Drawn after the page so that neither the white sheet nor an item covers the frame.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target);
    painter.restore();
}

} // namespace tovik
