#pragma once
// The printable puzzle report: a header line, one line of nine framed squares
// with the digits per row of table APrint, and the date and time at the foot
// of the last page. The form only carries the report and its table; it is
// never shown.
#include "report/BandedReport.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

namespace tovik {

class TDbConnection;
class TDbTable;

// A text of a report whose caption the caller sets.
class TQRLabel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    using QObject::QObject;
    QString Caption;
};

class TPrintSQL : public QWidget {
    Q_OBJECT
public:
    // The table works on `connection`; without one, on the data module's
    // sets connection.
    explicit TPrintSQL(QWidget* parent = nullptr, TDbConnection* connection = nullptr);
    ~TPrintSQL() override;

    TDbTable* tblAPrint = nullptr;
    tovik::BandedReport* QuickRep1 = nullptr;
    TQRLabel* QRlblFileName = nullptr;

    // What the footer prints as the current moment (tests set a fixed one).
    std::function<QDateTime()> Clock;
    // The footer's text for a moment: the date in the system's short form
    // and the time with seconds.
    static QString DateTimeText(const QDateTime& moment);

    // Geometry of the bands, in mm from each band's top-left corner.
    static constexpr double kBandWidth = 189.97;
    static constexpr double kHeaderHeight = 52.92;
    static constexpr double kDetailHeight = 17.20;
    static constexpr double kFooterHeight = 7.94;
    static constexpr double kSquare = 17.20;
    static constexpr double kSquareLeft[9] = {17.73, 34.93, 52.12, 69.85, 87.05, 104.25, 121.97, 139.17, 156.37};
    static constexpr double kTextLeft[9] = {21.17, 38.10, 55.30, 73.29, 90.49, 107.69, 125.41, 142.61, 159.81};
    static constexpr double kSeparatorLeft[2] = {69.32, 121.44};
    static constexpr double kSeparatorWidth = 0.53;
    static constexpr double kDateTimeRight = 173.57;

private:
    void buildBands();

    std::unique_ptr<tovik::CursorDataSource<TDbTable>> source_;
};

} // namespace tovik
