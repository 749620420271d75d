/*
 * Renders a report page and counts dark pixels in small rectangles to tell whether frames, digits
 * and separators lie where the layout puts them. CheckPuzzleGrid needs an image from
 * RenderAtProbeScale, since Ink converts millimetres with the same kProbeScale.
 */
#include "support/PrintProbes.h"

#include "forms/uPrintSQL.h"
#include "report/PageRenderer.h"

#include <QPainter>

namespace tovik::test {

namespace {

bool Dark(QRgb c) { return qGray(c) < 110; }

constexpr double kLeft = 10.0;                             // the page's left margin
constexpr double kGridTop = 10.0 + TPrintSQL::kHeaderHeight; // the first detail band

} // namespace

QImage RenderAtProbeScale(const ReportPage& page)
{
    QImage img(SheetRect(page, kProbeScale).size().toSize(), QImage::Format_RGB32);
    // Red has a qGray of 87, under the limit of 110 in Dark, so paper the renderer leaves
    // unpainted counts as ink and fails the blank-area checks.
    img.fill(Qt::red);
    QPainter p(&img);
    RenderPage(p, page, kProbeScale);
    return img;
}

int Ink(const QImage& img, const QRectF& mm)
{
    int n = 0;
    // Both corners are truncated and included: 10.1 to 10.5 mm becomes pixels 50 to 52, three
    // columns. Pixels outside the image are skipped.
    const QRect px(QPoint(int(mm.left() * kProbeScale), int(mm.top() * kProbeScale)),
                   QPoint(int(mm.right() * kProbeScale), int(mm.bottom() * kProbeScale)));
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (img.valid(x, y) && Dark(img.pixel(x, y)))
                ++n;
    return n;
}

QStringList CheckPuzzleGrid(const QImage& img, int rows, const std::function<QString(int, int)>& digit)
{
    QStringList faults;
    auto expect = [&](bool ok, int r, int c, const char* what) {
        if (!ok)
            faults << QStringLiteral("row %1 column %2: %3").arg(r + 1).arg(c + 1).arg(QLatin1String(what));
    };
    for (int r = 0; r < rows; ++r) {
        const double top = kGridTop + r * TPrintSQL::kDetailHeight;
        for (int c = 0; c < 9; ++c) {
            const double left = kLeft + TPrintSQL::kSquareLeft[c];
            // The four frame probes are 0.4 mm wide and lie across the expected edge, so a line
            // shifted by rounding is still hit.
            expect(Ink(img, QRectF(left - 0.2, top + 8, 0.4, 0.4)) > 0, r, c, "left frame");
            expect(Ink(img, QRectF(left + 17.0, top + 8, 0.4, 0.4)) > 0, r, c, "right frame");
            expect(Ink(img, QRectF(left + 8, top - 0.2, 0.4, 0.4)) > 0, r, c, "top frame");
            expect(Ink(img, QRectF(left + 8, top + 17.0, 0.4, 0.4)) > 0, r, c, "bottom frame");
            expect(Ink(img, QRectF(left + 0.6, top + 0.6, 2.4, 16.0)) == 0, r, c, "ink beside the digit");
            const int ink = Ink(img, QRectF(kLeft + TPrintSQL::kTextLeft[c], top + 2.91, 10.85, 11.38));
            // Fails both ways: ink where digit() is empty, and a blank box where it is not.
            expect((ink > 0) == !digit(r, c).isEmpty(), r, c, ink > 0 ? "ink in an empty cell" : "no digit");
        }
        for (double left : TPrintSQL::kSeparatorLeft) {
            const QRectF bar(kLeft + left + 0.1, top + 1, 0.3, 15);
            // 1.5 by 75 pixels at 90 percent gives 101. One solid pixel column of about 76 falls
            // short, so the bar must be dark across its width.
            const int full = int(0.3 * kProbeScale * 15 * kProbeScale * 0.9);
            expect(Ink(img, bar) >= full, r, left < 100 ? 3 : 6, "separator");
        }
    }
    // Nothing left of the grid or below its last row.
    if (Ink(img, QRectF(kLeft + 1, kGridTop + 2, 15, rows * TPrintSQL::kDetailHeight - 4)) != 0)
        faults << QStringLiteral("ink left of the grid");
    // Starts 1 mm lower so that the last row's bottom frame is not counted.
    if (Ink(img, QRectF(kLeft + 17, kGridTop + rows * TPrintSQL::kDetailHeight + 1, 150, 40)) != 0)
        faults << QStringLiteral("ink below the last row");
    return faults;
}

} // namespace tovik::test
