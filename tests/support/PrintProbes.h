#pragma once
// Pixel probes of a printed puzzle page rendered at a fixed scale: the
// framed squares, the two group separators and the digits at their places
// in millimetres.
#include "report/ReportPage.h"

#include <QImage>
#include <QStringList>

#include <functional>

namespace tovik::test {

constexpr double kProbeScale = 5.0; // pixels per mm

QImage RenderAtProbeScale(const ReportPage& page);
// Dark pixels in a rectangle given in mm on the sheet.
int Ink(const QImage& img, const QRectF& mm);

// Checks `rows` grid rows of the puzzle report on a rendered page: every
// square framed on its four sides and white inside beside its digit, the
// separators solid over each row, ink in a digit's box exactly where
// digit(row, column) (both from 0) is not empty, and nothing below the last
// row. Returns what is wrong, empty when all is well.
QStringList CheckPuzzleGrid(const QImage& img, int rows, const std::function<QString(int, int)>& digit);

} // namespace tovik::test
