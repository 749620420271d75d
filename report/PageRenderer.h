#pragma once
// Draws a page of the page model into any painter: a widget, a thumbnail, an
// image, a QPrinter or a QPdfWriter. Text stays text and lines stay lines, so
// vector devices get vector output.
#include "report/ReportPage.h"

#include <QPointF>

class QPainter;

namespace tovik {

// The sheet stretched over `target` (device coordinates of the painter): a
// millimetre across is target.width() / sheet width, a millimetre down
// target.height() / sheet height. With `paintSheet` the sheet is filled white
// first.
void RenderPage(QPainter& painter, const ReportPage& page, const QRectF& target, bool paintSheet = true);

// The sheet at `pixelsPerMm` device pixels per millimetre, its top-left corner
// at `origin`.
void RenderPage(QPainter& painter, const ReportPage& page, double pixelsPerMm, QPointF origin = {},
                bool paintSheet = true);

// The page as a preview shows it: a white sheet over `target` with a thin
// black frame and a narrow black shadow along its right and bottom edges,
// `shadow` pixels wide (drawn outside `target`).
void DrawFramedSheet(QPainter& painter, const ReportPage& page, const QRectF& target, double shadow = 2.0);

// The sheet's rectangle in device pixels at that scale.
QRectF SheetRect(const ReportPage& page, double pixelsPerMm, QPointF origin = {});

} // namespace tovik
