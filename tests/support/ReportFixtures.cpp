/*
 * Fills a cursor with generated rows and builds the header, detail and footer bands that print
 * them. The header and digit callbacks capture this and read its members when called, so the
 * object must stay in place while its report is in use.
 */
#include "support/ReportFixtures.h"

#include <QWidget>

namespace tovik::test {

QString FixtureDigit(int row, int col)
{
    if ((row + col) % 4 == 0)
        return {};
    // Row 4, column 1 gives (12 + 1 + 1) % 9 + 1 = 6. The row / 3 term shifts each group of three
    // rows by one more, as in a valid Sudoku grid.
    return QString::number((row * 3 + row / 3 + col) % 9 + 1);
}

PuzzleLikeReport::PuzzleLikeReport(int rows, const QString& headerText)
    : header(headerText)
{
    for (int r = 0; r < rows; ++r) {
        QStringList fields;
        for (int c = 0; c < 9; ++c)
            fields.append(FixtureDigit(r, c));
        data.rows.append(fields);
    }
    report.ReportTitle = QStringLiteral("Fixture");
    report.SetDataSet(&source);

    ReportItem label = ReportItem::Text(QRectF(17.73, 4.23, 100.0, 5.29), {}, ReportFont{"Arial", 12, false, false});
    label.background = 0xFFFFFFFF;
    label.column = 0;
    report.ColumnHeader.Height = kFixtureHeaderHeight;
    report.ColumnHeader.Add(label, [this] { return header; });

    report.Detail.Height = kFixtureDetailHeight;
    for (int c = 0; c < 9; ++c)
        report.Detail.Add(ReportItem::Frame(QRectF(kFixtureSquareLeft[c], 0, kFixtureSquare, kFixtureSquare)));
    // Each bar ends where a group's first square begins: 69.32 + 0.53 = 69.85. It fills the band's
    // height, so the bars of successive records join.
    for (double left : kFixtureSeparatorLeft)
        report.Detail.Add(ReportItem::Rect(QRectF(left, 0, 0.53, kFixtureDetailHeight), 0, 0xFF000000, 0));
    for (int c = 0; c < 9; ++c) {
        ReportItem digit = ReportItem::Text(QRectF(kFixtureSquareLeft[c] + 3.44, 2.91, 10.85, 11.38), {},
                                            ReportFont{"Times New Roman", 28, true, false},
                                            Qt::AlignHCenter | Qt::AlignTop);
        // The white box ends 14.29 mm into the 17.20 mm square both ways, so it does not cover the
        // frame added before it.
        digit.background = 0xFFFFFFFF;
        digit.column = c + 1;
        report.Detail.Add(digit, [this, c] { return data.Field(c); });
    }

    report.PageFooter.Height = kFixtureFooterHeight;
    // Right-aligned at 173.57 mm; the box grows to the left to hold the text.
    ReportItem stamp = ReportItem::Text(QRectF(173.57 - 60.0, 1.32, 60.0, 5.29), {}, ReportFont{"Arial", 12, false, false},
                                        Qt::AlignRight | Qt::AlignTop);
    stamp.column = 0;
    report.PageFooter.Add(stamp, [] { return kFixtureTimeText; });
}

QWidget* ClosingPreview::Show(ReportPrinter* printer)
{
    auto* w = new QWidget;
    // Passing w as context drops the connection once the widget is gone. deleteLater puts off the
    // deletion until the signal's handlers have returned.
    QObject::connect(printer, &ReportPrinter::PageAvailable, w, [printer, w] {
        if (printer->Status() == PrinterStatus::Finished) {
            printer->ClosePreview(w);
            w->deleteLater();
        }
    });
    return w;
}

ReportDocument FixtureDocument(int rows, const QString& header)
{
    PuzzleLikeReport fixture(rows, header);
    fixture.report.Prepare();
    // Returned by value, as the fixture and its printer end with this function.
    return fixture.report.QRPrinter()->Document();
}

} // namespace tovik::test
