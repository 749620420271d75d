// The puzzle report form: its bands laid out from table APrint of a sets
// database, probed on a rendering at a fixed scale, and its paging.
#include "forms/uPrintSQL.h"
#include "forms/udlgDM.h"
#include "platform/DbComponents.h"
#include "files/DataFolder.h"
#include "report/PageRenderer.h"
#include "support/DbFixtures.h"
#include "support/PrintProbes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// Measured in millimetres from the top of the page: the 10 mm margin, then the header band. Board
// row r starts at kGridTop + r * 17.20, so row 3 starts 51.60 below it.
constexpr double kGridTop = 10.0 + TPrintSQL::kHeaderHeight;
// A fixed moment handed to the form's clock, so the stamp in the footer can be compared as text.
const QDateTime kMoment(QDate(2024, 5, 18), QTime(14, 3, 22));

// The digits of board row r (from 0), column c: a spread of digits and
// empty cells, different in every row.
QString Digit(int r, int c)
{
    // Row 0 leaves columns 0 and 5 empty, row 1 columns 3 and 8.
    if ((r * 2 + c) % 5 == 0)
        return {};
    // r / 3 is an integer division that shifts the digits by one after three rows; without it row
    // 3 would start with the same digit as row 0. Column 0 of rows 0, 1 and 3 gives 1, 4 and 2.
    return QString::number((r * 3 + r / 3 + c) % 9 + 1);
}

} // namespace

// Checks the printed puzzle at two levels: first the texts and rectangles of the produced
// document, then the ink on a rendering of it. A test fills APrint through FillTable, and Produce
// opens that table in a fresh form and returns the finished document. The digits come from Digit
// both when the rows are written and when they are compared, so a row or column out of place shows
// up.
class TestPrintSQL : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formCarriesTheReportSettings();
    void pageProbes();
    void rowsOfTheTable_data();
    void rowsOfTheTable();

private:
    // Rewrites APrint with `rows` rows of the digits above.
    void FillTable(int rows);
    ReportDocument Produce();

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    QString sets_;
};

void TestPrintSQL::init()
{
    // The data folder comes first and the sets database is written before the data module is
    // created, because the module has to be connected to that file when init ends.
    data_ = std::make_unique<TempDataFolder>();
    QVERIFY(QDir().mkpath(WorkFolder()));
    sets_ = WorkFolder() + QStringLiteral("/AllSets.mdb");
    CreateSetsDatabase(sets_, {QStringLiteral("Easy_00001")});
    dialogs_ = std::make_unique<ScriptedDialogs>();
    dm_ = std::make_unique<TdlgDM>();
    QVERIFY(dm_->ConnectionSets->Connected());
}

void TestPrintSQL::cleanup()
{
    // Reverse order of init: the module that holds the database connection goes before the folder
    // with the database file.
    dm_.reset();
    dialogs_.reset();
    data_.reset();
}

void TestPrintSQL::FillTable(int rows)
{
    // The rows go in over the data module's own connection, the same one the report's table reads
    // from.
    QSqlDatabase db = dm_->ConnectionSets->Database();
    QSqlQuery q(db);
    // Old rows are removed first, so with rows = 0 the table is left empty. The inserts give no
    // ID, yet the form sorts by it; the tests therefore expect IDs that rise in the order of
    // insertion.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM APrint")));
    for (int r = 0; r < rows; ++r) {
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO APrint (Field_1, Field_2, Field_3, Field_4, Field_5, Field_6,"
                                         " Field_7, Field_8, Field_9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        for (int c = 0; c < 9; ++c)
            q.addBindValue(Digit(r, c));
        QVERIFY(q.exec());
    }
}

// Clock and caption must be set before Prepare, which lays out the pages. The table is open just
// around that call. The document is returned by value, so it outlives the form it came from.
ReportDocument TestPrintSQL::Produce()
{
    TPrintSQL form;
    form.Clock = [] { return kMoment; };
    form.QRlblFileName->Caption = QStringLiteral("Puzzle:  Easy, Number 1");
    form.tblAPrint->Open();
    form.QuickRep1->Prepare();
    form.tblAPrint->Close();
    return form.QuickRep1->QRPrinter()->Document();
}

void TestPrintSQL::formCarriesTheReportSettings()
{
    TPrintSQL form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.size(), QSize(1024, 768));
    QCOMPARE(form.tblAPrint->Connection(), dm_->ConnectionSets);
    QCOMPARE(form.tblAPrint->TableName(), QStringLiteral("APrint"));
    QCOMPARE(form.tblAPrint->IndexFieldNames(), QStringLiteral("ID"));
    // The form leaves its table closed, which is why Produce has to open it before preparing the
    // report.
    QVERIFY(!form.tblAPrint->Active());
    const BandedReport& r = *form.QuickRep1;
    QCOMPARE(r.Page, PageFormat::A4(PageOrientation::Portrait));
    QCOMPARE(r.Margins, QMarginsF(10, 10, 10, 10));
    QVERIFY(r.PrevShowThumbs && r.PrevShowSearch);
    QCOMPARE(r.PrevInitialZoom, ZoomState::ZoomToFit);
    QCOMPARE(r.Zoom, 100);
    QVERIFY(!r.OnStandPrevEvent);
    QVERIFY(r.ReportTitle.isEmpty());
}

void TestPrintSQL::pageProbes()
{
    FillTable(9);
    const ReportDocument doc = Produce();
    QCOMPARE(doc.pages.size(), 1);
    const ReportPage& page = doc.pages[0];

    // The texts: header, nine digits per row in Field_1..Field_9 order, footer.
    const QList<BandLine> lines = BandLines(doc);
    // One header, nine puzzle rows and one footer.
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.first().texts.first()->text, QStringLiteral("Puzzle:  Easy, Number 1"));
    QCOMPARE(lines.first().texts.first()->font, (ReportFont{QStringLiteral("Arial"), 12, false, false}));
    QCOMPARE(lines.first().texts.first()->rect.topLeft(), QPointF(10 + 17.73, 10 + 4.23));
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const ReportItem* it = lines[r + 1].texts[c];
            QCOMPARE(it->text, Digit(r, c));
            QCOMPARE(it->rect, QRectF(10 + TPrintSQL::kTextLeft[c], kGridTop + r * 17.20 + 2.91, 10.85, 11.38));
            QCOMPARE(it->font, (ReportFont{QStringLiteral("Times New Roman"), 28, true, false}));
        }
    const ReportItem* stamp = lines.last().texts.first();
    QCOMPARE(stamp->text, TPrintSQL::DateTimeText(kMoment));
    QVERIFY(stamp->text.contains(QStringLiteral("14:03:22")));
    // The stamp is right-aligned, so its right edge is the fixed one to compare.
    QCOMPARE(stamp->rect.right(), 10 + 173.57);
    // The footer hangs from the bottom of the page: 297 less the 10 margin and the 7.94 band, plus
    // 1.32 inside the band, gives 280.38.
    QCOMPARE(stamp->rect.top(), 297.0 - 10 - 7.94 + 1.32);
    QVERIFY(stamp->alignment & Qt::AlignRight);

    const QImage img = RenderAtProbeScale(page);
    const QStringList faults = CheckPuzzleGrid(img, 9, Digit);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Between rows 3 and 4 there is only the squares' frame line: no band of ink.
    QCOMPARE(Ink(img, QRectF(10 + 20, kGridTop + 3 * 17.20 + 0.5, 10, 1)), 0);
    // The mirror strip above the boundary, from 1.5 to 0.5 mm before it. Both strips leave out the
    // half millimetre next to the frame line itself.
    QCOMPARE(Ink(img, QRectF(10 + 20, kGridTop + 3 * 17.20 - 1.5, 10, 1)), 0);
    // Nothing between the header and the grid; the header and the stamp carry ink.
    QCOMPARE(Ink(img, QRectF(10 + 17, 10 + 12, 150, 30)), 0);
    QVERIFY(Ink(img, QRectF(10 + 17.73, 10 + 4.23, 60, 5.29)) > 0);
    // The last 20 mm up to the stamp's right edge, where right-aligned text must end.
    QVERIFY(Ink(img, QRectF(10 + 173.57 - 20, 297 - 10 - 7.94 + 1.32, 20, 5.29)) > 0);
}

void TestPrintSQL::rowsOfTheTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage");
    QTest::newRow("eight rows") << 8 << QList<int>{8};
    QTest::newRow("ten rows") << 10 << QList<int>{10};
    // An empty table still gives one page, with no puzzle rows on it.
    QTest::newRow("no rows: header and footer") << 0 << QList<int>{0};
    QTest::newRow("a page break after twelve") << 30 << QList<int>{12, 12, 6};
}

void TestPrintSQL::rowsOfTheTable()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    FillTable(rows);
    const ReportDocument doc = Produce();
    QCOMPARE(doc.pages.size(), perPage.size());
    // Counts on across the pages, so the first row of page 2 must show record 12 and not start
    // again at 0.
    int record = 0;
    for (int p = 0; p < doc.pages.size(); ++p) {
        int headers = 0, footers = 0, lines = 0;
        for (const BandLine& line : BandLines(doc)) {
            // BandLine counts pages from 1, the loop from 0.
            if (line.page != p + 1)
                continue;
            if (line.band == BandKind::ColumnHeader)
                ++headers;
            else if (line.band == BandKind::PageFooter)
                ++footers;
            else if (line.band == BandKind::Detail) {
                // Empty cells have a text item too, so a row has nine texts whatever its digits.
                QCOMPARE(line.texts.size(), 9);
                for (int c = 0; c < 9; ++c)
                    QCOMPARE(line.texts[c]->text, Digit(record, c));
                ++record;
                ++lines;
            }
        }
        QCOMPARE(headers, 1); // the header on every page
        QCOMPARE(footers, p + 1 == doc.pages.size() ? 1 : 0); // the footer on the last
        QCOMPARE(lines, perPage[p]);
        const auto frames = std::count_if(doc.pages[p].items.cbegin(), doc.pages[p].items.cend(),
                                          [](const ReportItem& it) { return it.kind == ItemKind::Frame; });
        // One frame per cell, empty or not: twelve rows give 108, no rows give 0.
        QCOMPARE(int(frames), 9 * perPage[p]);
    }
}

QTEST_MAIN(TestPrintSQL)
#include "test_printsql.moc"
