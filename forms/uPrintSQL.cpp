#include "uPrintSQL.h"

#include "forms/udlgDM.h"
#include "platform/DbComponents.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>

#include <algorithm>

namespace tovik {

using tovik::ReportFont;
using tovik::ReportItem;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

const ReportFont kArial12{QStringLiteral("Arial"), 12, false, false};
const ReportFont kDigitFont{QStringLiteral("Times New Roman"), 28, true, false};

// The width a text needs in a font, in mm, as the printer lays it out.
double TextWidthMm(const QString& text, const ReportFont& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    // Points to mm: the metrics of a 72-dpi device are in points.
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(text) / metrics.fontDpi() * 25.4;
}

} // namespace

TPrintSQL::TPrintSQL(QWidget* parent, TDbConnection* connection)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PrintSQL"));
    resize(1024, 768);
    setFont(QFont(QStringLiteral("Tahoma")));

    tblAPrint = new TDbTable(this);
    tblAPrint->setObjectName(QStringLiteral("tblAPrint"));
    if (!connection && dlgDM)
        connection = dlgDM->ConnectionSets;
    tblAPrint->SetConnection(connection);
    tblAPrint->SetTableName(QStringLiteral("APrint"));
    tblAPrint->SetIndexFieldNames(QStringLiteral("ID"));

    QuickRep1 = new tovik::BandedReport(this);
    QuickRep1->setObjectName(QStringLiteral("QuickRep1"));
    QRlblFileName = new TQRLabel(this);
    QRlblFileName->setObjectName(QStringLiteral("QRlblFileName"));
    QRlblFileName->Caption = QStringLiteral("QRlblFileName");
    Clock = [] { return QDateTime::currentDateTime(); };

    source_ = std::make_unique<tovik::CursorDataSource<TDbTable>>(*tblAPrint);
    QuickRep1->SetDataSet(source_.get());
    buildBands();
}

TPrintSQL::~TPrintSQL()
{
    // The report goes before the data source it walks.
    delete QuickRep1;
    QuickRep1 = nullptr;
}

QString TPrintSQL::DateTimeText(const QDateTime& moment)
{
    return QLocale::system().toString(moment.date(), QLocale::ShortFormat) + u' ' +
           moment.time().toString(QStringLiteral("hh:mm:ss"));
}

void TPrintSQL::buildBands()
{
    tovik::BandedReport& r = *QuickRep1;
    r.Page = tovik::PageFormat::A4(tovik::PageOrientation::Portrait);
    r.Margins = QMarginsF(10.0, 10.0, 10.0, 10.0);
    r.ReportTitle.clear();
    r.PrevShowThumbs = true;
    r.PrevShowSearch = true;
    r.PrevInitialZoom = tovik::ZoomState::ZoomToFit;
    r.Zoom = 100;

    // ColumnHeaderBand1: the header line.
    r.ColumnHeader.Height = kHeaderHeight;
    ReportItem header = ReportItem::Text(QRectF(17.73, 4.23, kBandWidth - 17.73, 5.29), {}, kArial12);
    header.background = kWhite;
    header.column = 0;
    r.ColumnHeader.Add(header, [this] { return QRlblFileName->Caption; });

    // DetailBand1: one board row. Squares first, then the separators (solid
    // bars that fill the gaps between the groups of three), then the digits.
    r.Detail.Height = kDetailHeight;
    for (double left : kSquareLeft)
        r.Detail.Add(ReportItem::Frame(QRectF(left, 0.0, kSquare, kSquare), tovik::FrameAll, kBlack));
    for (double left : kSeparatorLeft)
        r.Detail.Add(ReportItem::Rect(QRectF(left, 0.0, kSeparatorWidth, kDetailHeight), kBlack, kBlack, 0.0));
    for (int c = 0; c < 9; ++c) {
        ReportItem digit = ReportItem::Text(QRectF(kTextLeft[c], 2.91, 10.85, 11.38), {}, kDigitFont,
                                            Qt::AlignHCenter | Qt::AlignTop);
        digit.background = kWhite;
        digit.column = c + 1; // the header's line keeps column 0
        r.Detail.Add(digit, [this, c] { return tblAPrint->Fields(c).AsString(); });
    }

    // PageFooterBand1: the date and time, right-justified; the box grows to
    // the left from its right edge to hold the text.
    r.PageFooter.Height = kFooterHeight;
    const QString widest = DateTimeText(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)));
    const double width = std::max(22.23, TextWidthMm(widest, kArial12) + 2.0);
    ReportItem stamp = ReportItem::Text(QRectF(kDateTimeRight - width, 1.32, width, 5.29), {}, kArial12,
                                        Qt::AlignRight | Qt::AlignTop);
    stamp.background = kWhite;
    stamp.column = 0;
    r.PageFooter.Add(stamp, [this] { return DateTimeText(Clock ? Clock() : QDateTime::currentDateTime()); });
}

} // namespace tovik
