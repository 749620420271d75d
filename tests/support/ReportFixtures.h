#pragma once
// A report laid out like the printed puzzle: a header line, one band of nine
// framed squares with digits per record, the two group separators, and the
// date and time at the foot of the last page. With twelve records a page,
// 80 records give the 7-page fixture and 1200 the 100-page one.
#include "report/BandedReport.h"

#include <QDateTime>
#include <QStringList>

namespace tovik::test {

// The records of a report: rows of texts, walked like a table.
struct RowsCursor {
    QList<QStringList> rows;
    int cur = 0;
    void First() { cur = 0; }
    bool Eof() const { return cur >= rows.size(); }
    void Next() { ++cur; }
    int RecordCount() const { return static_cast<int>(rows.size()); }
    QString Field(int i) const { return Eof() ? QString() : rows[cur].value(i); }
};

// The digit of record `row`, column `col` (both from 0), "" for an empty cell.
QString FixtureDigit(int row, int col);

inline const QString kFixtureHeader = QStringLiteral("Puzzle:  Extreme, Number 25001");
inline const QDateTime kFixtureTime{QDate(2024, 5, 18), QTime(14, 3, 22)};
inline const QString kFixtureTimeText = QStringLiteral("18-05-2024 14:03:22");

// Geometry of the fixture, in mm on the sheet.
constexpr double kFixtureMargin = 10.0;
constexpr double kFixtureHeaderHeight = 52.92;
constexpr double kFixtureDetailHeight = 17.20;
constexpr double kFixtureFooterHeight = 7.94;
constexpr double kFixtureSquare = 17.20;
inline constexpr double kFixtureSquareLeft[9] = {17.73, 34.93, 52.12, 69.85, 87.05, 104.25, 121.97, 139.17, 156.37};
inline constexpr double kFixtureSeparatorLeft[2] = {69.32, 121.44};
constexpr int kFixtureRowsPerPage = 12;

class PuzzleLikeReport {
public:
    explicit PuzzleLikeReport(int rows, const QString& header = kFixtureHeader);
    BandedReport report;
    RowsCursor data;
    CursorDataSource<RowsCursor> source{data};
    QString header;
};

// A preview window that shows nothing and closes as soon as the report is
// complete, for running Preview to its end.
class ClosingPreview : public PreviewInterface {
public:
    QWidget* Show(ReportPrinter* printer) override;
    QWidget* ShowModal(ReportPrinter*) override { return nullptr; }
};

// The pages of a fixture report with `rows` records, laid out at once.
ReportDocument FixtureDocument(int rows, const QString& header = kFixtureHeader);

} // namespace tovik::test
