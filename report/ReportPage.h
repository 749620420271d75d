#pragma once
// The page model of the report engine: each page is a display list of text,
// rectangle and frame items placed in millimetres on a sheet of a given paper
// size and orientation. One text item is one "piece of text": the search and
// the exports read the items, never pixels.
#include "platform/Exceptions.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tovik {

// An error of the report engine (a page file that cannot be read, an export
// that cannot be written). Its text is meant for the error box.
class EReportError : public Exception {
public:
    using Exception::Exception;
};

enum class PageOrientation : quint8 { Portrait = 0, Landscape = 1 };

// A sheet: the paper's two sides as it stands in portrait, and how it is turned.
struct PageFormat {
    QSizeF paper{210.0, 297.0}; // mm, width <= height for the usual sizes
    PageOrientation orientation = PageOrientation::Portrait;

    // The sheet as it lies for drawing: the sides swapped in landscape.
    QSizeF size() const
    {
        return orientation == PageOrientation::Landscape ? paper.transposed() : paper;
    }
    static PageFormat A4(PageOrientation o = PageOrientation::Portrait) { return {{210.0, 297.0}, o}; }
    bool operator==(const PageFormat&) const = default;
};

enum class ItemKind : quint8 {
    Text = 0,  // a piece of text in a box
    Rect = 1,  // a shape: filled with its brush, outlined with its pen
    Frame = 2, // lines along some or all sides of a box
};

// Which band an item was laid out in; the exports group items into rows by it.
enum class BandKind : quint8 {
    None = 0,
    Title = 1,
    PageHeader = 2,
    ColumnHeader = 3,
    Detail = 4,
    PageFooter = 5,
    Summary = 6,
};
constexpr int kBandKindCount = 7;

// Sides of a frame.
enum FrameSide : quint8 {
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = 15,
};

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect; // mm on the sheet, from its top-left corner

    // Text
    QString text;
    ReportFont font;
    int alignment = 0x0001 | 0x0020; // Qt::AlignLeft | Qt::AlignTop
    QRgb color = 0xFF000000;         // text colour; a Rect's pen and a Frame's lines
    QRgb background = 0x00FFFFFF;    // text box fill and a Rect's brush; alpha 0 = none

    // Rect and Frame
    double penWidth = 0.26; // mm; 0 draws no outline
    quint8 sides = FrameAll;

    // Band line identity: the band the item came from, the band line's number
    // on its page (0, 1, 2 ... in page order) and the item's cell in that line.
    BandKind band = BandKind::None;
    int line = -1;
    int column = -1;

    static ReportItem Text(const QRectF& mm, const QString& text, const ReportFont& font,
                           int alignment = 0x0001 | 0x0020);
    static ReportItem Rect(const QRectF& mm, QRgb pen, QRgb brush, double penWidth = 0.26);
    static ReportItem Frame(const QRectF& mm, quint8 sides = FrameAll, QRgb pen = 0xFF000000,
                            double penWidth = 0.26);

    bool operator==(const ReportItem&) const = default;
};

struct ReportPage {
    PageFormat format;
    QList<ReportItem> items;
    bool operator==(const ReportPage&) const = default;
};

// What a report printer holds: the pages and their title. `format` is the
// report's own page set-up (the format of a report without pages).
struct ReportDocument {
    QString title;
    PageFormat format;
    QList<ReportPage> pages;
    bool operator==(const ReportDocument&) const = default;
};

// One band line of a page: its text items, in cell order (column, then left
// to right). Shapes and frames belong to no export row.
struct BandLine {
    int page = 0; // from 1
    BandKind band = BandKind::None;
    int line = -1;
    QList<const ReportItem*> texts;
};

// The band lines of every page, in page order and, within a page, in line
// order. Lines without a text item are left out. The pointers live as long as
// the document is not changed.
QList<BandLine> BandLines(const ReportDocument& doc);

// True when one piece of text of the page holds `text` (an empty text is
// never found).
bool PageContainsText(const ReportPage& page, const QString& text,
                      Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The pages (from 1, ascending) that hold `text`, each once, however often
// it occurs there. The text is used exactly as given: no trimming.
QList<int> SearchPages(const ReportDocument& doc, const QString& text,
                       Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace tovik
