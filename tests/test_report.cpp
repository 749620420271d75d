// The report engine: the page model and its rendering, the banded layout and
// its paging, the printer's state while pages are produced on the event
// loop, the preview hand-over and the text search.
#include "report/BandedReport.h"
#include "report/PageRenderer.h"
#include "support/ReportFixtures.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace tovik;
using namespace tovik::test;

namespace {

constexpr double kScale = 4.0; // pixels per mm for the probes

QImage Render(const ReportPage& page, double scale = kScale)
{
    const QRectF sheet = SheetRect(page, scale);
    QImage img(sheet.size().toSize(), QImage::Format_RGB32);
    img.fill(Qt::red); // anything the page does not paint stays red
    QPainter p(&img);
    RenderPage(p, page, scale);
    return img;
}

bool Dark(QRgb c)
{
    return qGray(c) < 100;
}

// Any dark pixel in a square of `radius` pixels around the point (mm).
bool DarkNear(const QImage& img, double xMm, double yMm, int radius = 1, double scale = kScale)
{
    const int cx = static_cast<int>(xMm * scale), cy = static_cast<int>(yMm * scale);
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (img.valid(x, y) && Dark(img.pixel(x, y)))
                return true;
    return false;
}

// A preview window for the tests: records what the printer said, and closes
// itself (through ClosePreview, as a real one does) when told to.
class FakePreview : public QWidget {
public:
    explicit FakePreview(ReportPrinter* printer)
        : printer_(printer)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        statusAtShow = printer->Status();
        countAtShow = printer->PageCount();
        connect(printer, &ReportPrinter::PageAvailable, this, [this](int n) {
            counts.append(n);
            statuses.append(printer_->Status());
            inProductionAvailable.append(printer_->GetPage(printer_->PageCount()).has_value());
            if (onPage)
                onPage(this);
        });
        connect(printer, &ReportPrinter::ProgressUpdate, this, [this](int p) { progress.append(p); });
        instances.append(this);
    }
    ~FakePreview() override { instances.removeAll(this); }

    void closeEvent(QCloseEvent* e) override
    {
        if (printer_->Status() == PrinterStatus::Busy) {
            e->ignore(); // no closing while pages are produced
            return;
        }
        printer_->ClosePreview(this);
        e->accept();
    }

    ReportPrinter* printer_;
    PrinterStatus statusAtShow;
    int countAtShow;
    QList<int> counts;
    QList<PrinterStatus> statuses;
    QList<bool> inProductionAvailable;
    QList<int> progress;
    std::function<void(FakePreview*)> onPage;

    static inline QList<FakePreview*> instances;
    static inline std::function<void(FakePreview*)> onCreate;
    // Copies of what the last window saw, kept after it is gone.
    static inline QList<int> lastCounts;
    static inline QList<PrinterStatus> lastStatuses;
    static inline QList<bool> lastInProduction;
    static inline QList<int> lastProgress;
};

class FakePreviewInterface : public PreviewInterface {
public:
    static inline int shows = 0, modals = 0, alive = 0;
    FakePreviewInterface() { ++alive; }
    ~FakePreviewInterface() override { --alive; }
    QWidget* Show(ReportPrinter* printer) override
    {
        ++shows;
        auto* w = new FakePreview(printer);
        hook(w);
        w->show();
        return w;
    }
    QWidget* ShowModal(ReportPrinter* printer) override
    {
        ++modals;
        auto* w = new FakePreview(printer);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        hook(w);
        QEventLoop loop;
        QObject::connect(printer, &ReportPrinter::PreviewClosed, &loop, &QEventLoop::quit);
        w->show();
        loop.exec();
        return w;
    }

private:
    static void hook(FakePreview* w)
    {
        auto save = [w] {
            FakePreview::lastCounts = w->counts;
            FakePreview::lastStatuses = w->statuses;
            FakePreview::lastInProduction = w->inProductionAvailable;
            FakePreview::lastProgress = w->progress;
        };
        QObject::connect(w->printer_, &ReportPrinter::PageAvailable, w, save);
        if (FakePreview::onCreate)
            FakePreview::onCreate(w);
    }
};

// Closes the window once the report is complete.
void CloseWhenFinished(FakePreview* w)
{
    w->onPage = [](FakePreview* self) {
        if (self->printer_->Status() == PrinterStatus::Finished)
            QTimer::singleShot(0, self, &QWidget::close);
    };
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageItemsCarryBandLines();
    void renderingProbes_data();
    void renderingProbes();
    void stretchedRenderingKeepsPositions();
    void paging_data();
    void paging();
    void detailTallerThanPageStillEnds();
    void previewProducesPagesOnTheEventLoop();
    void previewStopsAtPagesInPreviewAndUserCancel();
    void previewWithoutRegisteredClassFails();
    void dataErrorEndsProductionAndIsRaised();
    void modalPreview();
    void twoPreviewsCloseInEitherOrder();
    void search_data();
    void search();
};

void TestReport::init()
{
    RegisterPreviewClass<FakePreviewInterface>();
    FakePreview::onCreate = CloseWhenFinished;
    FakePreviewInterface::shows = FakePreviewInterface::modals = 0;
}

void TestReport::cleanup()
{
    QCOMPARE(FakePreviewInterface::alive, 0); // each interface released after its call
    RegisterPreviewClass(PreviewFactory{});
    FakePreview::onCreate = {};
}

void TestReport::pageItemsCarryBandLines()
{
    const ReportDocument doc = FixtureDocument(9);
    QCOMPARE(doc.pages.size(), 1);
    const QList<BandLine> lines = BandLines(doc);
    QCOMPARE(lines.size(), 11); // header, nine rows, footer
    QCOMPARE(lines.first().band, BandKind::ColumnHeader);
    QCOMPARE(lines.first().texts.size(), 1);
    QCOMPARE(lines.first().texts.first()->text, kFixtureHeader);
    QCOMPARE(lines.last().band, BandKind::PageFooter);
    QCOMPARE(lines.last().texts.first()->text, kFixtureTimeText);
    for (int r = 0; r < 9; ++r) {
        const BandLine& line = lines[r + 1];
        QCOMPARE(line.band, BandKind::Detail);
        QCOMPARE(line.line, r + 1);
        QCOMPARE(line.texts.size(), 9); // empty cells are items too
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(line.texts[c]->column, c + 1);
            QCOMPARE(line.texts[c]->text, FixtureDigit(r, c));
        }
    }
    // Each detail band holds nine frames and two separators besides its texts.
    const auto frames = std::count_if(doc.pages[0].items.cbegin(), doc.pages[0].items.cend(),
                                      [](const ReportItem& it) { return it.kind == ItemKind::Frame; });
    QCOMPARE(frames, 81);
}

void TestReport::renderingProbes_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("dark");
    const double top = kFixtureMargin + kFixtureHeaderHeight; // first detail band
    const double left = kFixtureMargin;
    // Frames: left and top edges of square 1 and square 9, the bottom of the ninth row.
    QTest::newRow("square 1 left edge") << left + 17.73 << top + 8.0 << true;
    QTest::newRow("square 1 top edge") << left + 20.0 << top << true;
    QTest::newRow("square 9 right edge") << left + 156.37 + 17.20 << top + 8.0 << true;
    QTest::newRow("ninth row bottom edge") << left + 40.0 << top + 9 * 17.20 << true;
    QTest::newRow("separator 1") << left + 69.32 + 0.26 << top + 5.0 << true;
    QTest::newRow("separator 2") << left + 121.44 + 0.26 << top + 100.0 << true;
    QTest::newRow("no separator between rows 3 and 4 beyond the frame")
        << left + 40.0 << top + 3 * 17.20 + 1.0 << false;
    // Digits: row 1 col 2 holds a digit, row 1 col 4 is empty ((0 + 3) % 4 != 0 ... see FixtureDigit).
    QTest::newRow("empty cell r1c1 is white") << left + 17.73 + 8.6 << top + 8.6 << false;
    QTest::newRow("left of the page is white") << 5.0 << 150.0 << false;
    QTest::newRow("below the grid is white") << 100.0 << top + 9 * 17.20 + 5.0 << false;
}

void TestReport::renderingProbes()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, dark);
    const ReportDocument doc = FixtureDocument(9);
    const QImage img = Render(doc.pages[0]);
    QCOMPARE(img.pixel(2, 2), qRgb(255, 255, 255)); // the sheet is painted white
    QCOMPARE(DarkNear(img, x, y, dark ? 1 : 2), dark);

    // Digits print in their squares: ink in the middle of every filled cell
    // and none in an empty one.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const double cx = kFixtureMargin + kFixtureSquareLeft[c] + 8.6;
            const double cy = kFixtureMargin + kFixtureHeaderHeight + r * 17.20 + 8.6;
            bool ink = false;
            for (double dy = -4; dy <= 4 && !ink; dy += 0.5)
                for (double dx = -3; dx <= 3 && !ink; dx += 0.25)
                    ink = Dark(img.pixel(int((cx + dx) * kScale), int((cy + dy) * kScale)));
            QVERIFY2(ink == !FixtureDigit(r, c).isEmpty(), qPrintable(QStringLiteral("row %1 col %2").arg(r).arg(c)));
        }
    // The header's text lies in its label box.
    bool headerInk = false;
    for (double dx = 0; dx < 60 && !headerInk; dx += 0.25)
        headerInk = DarkNear(img, kFixtureMargin + 17.73 + dx, kFixtureMargin + 4.23 + 2.6, 2);
    QVERIFY(headerInk);
}

void TestReport::stretchedRenderingKeepsPositions()
{
    // A thumbnail: the sheet squeezed into 100 x 200 pixels at an offset,
    // drawn as a framed sheet with its shadow.
    const ReportDocument doc = FixtureDocument(9);
    QImage img(140, 240, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    const QRectF target(20, 20, 100, 200);
    DrawFramedSheet(p, doc.pages[0], target, 2.0);
    p.end();
    QCOMPARE(img.pixel(10, 10), qRgb(255, 0, 0)); // outside the sheet untouched
    QCOMPARE(img.pixel(25, 25), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(20, 100), qRgb(0, 0, 0));   // the frame
    QCOMPARE(img.pixel(121, 100), qRgb(0, 0, 0));  // the shadow on the right
    QCOMPARE(img.pixel(60, 221), qRgb(0, 0, 0));   // and below
    QCOMPARE(img.pixel(121, 21), qRgb(255, 0, 0)); // the shadow starts lower down
    // The left edge of square 1, at its share of the width, from the top row to the ninth.
    const int x = 20 + int((kFixtureMargin + 17.73) / 210.0 * 100);
    const int y = 20 + int((kFixtureMargin + kFixtureHeaderHeight + 40) / 297.0 * 200);
    QVERIFY(Dark(img.pixel(x, y)) || Dark(img.pixel(x + 1, y)) || Dark(img.pixel(x - 1, y)));
}

void TestReport::paging_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::newRow("none: one page") << 0 << QList<int>{0};
    QTest::newRow("nine") << 9 << QList<int>{9};
    QTest::newRow("a full page") << 12 << QList<int>{12};
    QTest::newRow("one more breaks") << 13 << QList<int>{12, 1};
    QTest::newRow("seven pages") << 80 << QList<int>{12, 12, 12, 12, 12, 12, 8};
}

void TestReport::paging()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    const ReportDocument doc = FixtureDocument(rows);
    QCOMPARE(doc.pages.size(), rowsPerPage.size());
    const double footerTop = 297.0 - kFixtureMargin - kFixtureFooterHeight;
    int record = 0;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const ReportPage& page = doc.pages[p];
        QCOMPARE(page.format, PageFormat::A4());
        int headers = 0, footers = 0, details = 0;
        double lowestDetail = 0;
        for (const ReportItem& it : page.items) {
            if (it.kind != ItemKind::Text)
                continue;
            if (it.band == BandKind::ColumnHeader) {
                ++headers;
                QCOMPARE(it.text, kFixtureHeader);
                QCOMPARE(it.rect.top(), kFixtureMargin + 4.23); // repeated at the top of every page
            } else if (it.band == BandKind::PageFooter) {
                ++footers;
                QCOMPARE(it.rect.top(), footerTop + 1.32); // at the foot of the page
            } else if (it.band == BandKind::Detail && it.column == 1) {
                QCOMPARE(it.text, FixtureDigit(record, 0)); // records in order across pages
                ++record;
                ++details;
                lowestDetail = std::max(lowestDetail, it.rect.top() - 2.91 + kFixtureDetailHeight);
            }
        }
        QCOMPARE(headers, 1);
        QCOMPARE(footers, p == doc.pages.size() - 1 ? 1 : 0);
        QCOMPARE(details, rowsPerPage[p]);
        QVERIFY(lowestDetail <= footerTop + 1e-9); // no band reaches into the footer's room
    }
    QCOMPARE(record, rows);
}

void TestReport::detailTallerThanPageStillEnds()
{
    PuzzleLikeReport fixture(3);
    fixture.report.Detail.Height = 400.0;
    fixture.report.Prepare();
    QCOMPARE(fixture.report.QRPrinter()->PageCount(), 3); // one band a page, never an endless loop
}

void TestReport::previewProducesPagesOnTheEventLoop()
{
    PuzzleLikeReport fixture(80);
    ReportPrinter* printer = fixture.report.QRPrinter();
    PrinterStatus atShow = PrinterStatus::Ready;
    int countAtShow = -1;
    bool timerRan = false;
    FakePreview::onCreate = [&](FakePreview* w) {
        atShow = w->statusAtShow;
        countAtShow = w->countAtShow;
        CloseWhenFinished(w);
        // The program's own events keep running while the preview waits.
        QTimer::singleShot(0, [&] { timerRan = true; });
    };
    fixture.report.Preview();
    QCOMPARE(FakePreviewInterface::shows, 1);
    QVERIFY(timerRan);
    QCOMPARE(atShow, PrinterStatus::Busy); // the window opens before the first page
    QCOMPARE(countAtShow, 1);              // the page in production counts
    // One page-available per page; while Busy the count includes the page in
    // production, which is not available yet; the last comes Finished.
    QCOMPARE(FakePreview::lastCounts, (QList<int>{2, 3, 4, 5, 6, 7, 7}));
    QCOMPARE(FakePreview::lastStatuses.size(), 7);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(FakePreview::lastStatuses[i], PrinterStatus::Busy);
        QVERIFY(!FakePreview::lastInProduction[i]);
    }
    QCOMPARE(FakePreview::lastStatuses.last(), PrinterStatus::Finished);
    QVERIFY(FakePreview::lastInProduction.last());
    // Progress: 0 first, rising, 100 last.
    QCOMPARE(FakePreview::lastProgress.first(), 0);
    QCOMPARE(FakePreview::lastProgress.last(), 100);
    QVERIFY(std::is_sorted(FakePreview::lastProgress.cbegin(), FakePreview::lastProgress.cend()));
    QVERIFY(FakePreview::lastProgress.size() >= 8);
    QCOMPARE(printer->Status(), PrinterStatus::Finished);
    QCOMPARE(printer->PageCount(), 7);
    QCOMPARE(printer->Document(), FixtureDocument(80)); // the same pages as laid out at once
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(FakePreview::instances.isEmpty());
}

void TestReport::previewStopsAtPagesInPreviewAndUserCancel()
{
    {
        PuzzleLikeReport fixture(80);
        fixture.report.PagesInPreview = 3;
        fixture.report.Preview();
        QCOMPARE(fixture.report.QRPrinter()->PageCount(), 3);
        QCOMPARE(fixture.report.QRPrinter()->Status(), PrinterStatus::Finished);
    }
    {
        // The window cancels when the page in production is the second: that
        // page is finished, then production stops.
        PuzzleLikeReport fixture(80);
        FakePreview::onCreate = [&](FakePreview* w) {
            w->onPage = [&](FakePreview* self) {
                if (self->printer_->Status() == PrinterStatus::Busy && self->printer_->PageCount() == 2)
                    fixture.report.UserCancel = true;
                if (self->printer_->Status() == PrinterStatus::Finished)
                    QTimer::singleShot(0, self, &QWidget::close);
            };
        };
        fixture.report.Preview();
        QCOMPARE(fixture.report.QRPrinter()->PageCount(), 2);
    }
}

void TestReport::previewWithoutRegisteredClassFails()
{
    RegisterPreviewClass(PreviewFactory{});
    PuzzleLikeReport fixture(9);
    QVERIFY_THROWS_EXCEPTION(EReportError, fixture.report.Preview());
    QCOMPARE(fixture.report.QRPrinter()->Status(), PrinterStatus::Ready);
}

void TestReport::dataErrorEndsProductionAndIsRaised()
{
    // Reading the 30th record fails.
    class Failing : public BandDataSource {
    public:
        explicit Failing(RowsCursor& rows)
            : cursor(rows)
        {
        }
        void First() override { cursor.First(); }
        bool Eof() const override { return cursor.Eof(); }
        void Next() override
        {
            cursor.Next();
            if (cursor.cur == 30)
                throw EReportError(QStringLiteral("The table could not be read."));
        }
        int RecordCount() const override { return cursor.RecordCount(); }
        RowsCursor& cursor; // the fixture's own, so its fields follow
    };
    PuzzleLikeReport fixture(80);
    Failing failing(fixture.data);
    fixture.report.SetDataSet(&failing);
    QString message;
    try {
        fixture.report.Preview(); // the window is asked to close, then the error comes
    } catch (const EReportError& e) {
        message = e.Message();
    }
    QCOMPARE(message, QStringLiteral("The table could not be read."));
    QCOMPARE(fixture.report.QRPrinter()->Status(), PrinterStatus::Finished);
    QCOMPARE(fixture.report.QRPrinter()->PageCount(), 2); // the pages finished before the error
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(FakePreview::instances.isEmpty());
    QVERIFY_THROWS_EXCEPTION(EReportError, fixture.report.Prepare());
}

void TestReport::modalPreview()
{
    PuzzleLikeReport fixture(30);
    fixture.report.PreviewModal();
    QCOMPARE(FakePreviewInterface::modals, 1);
    QCOMPARE(fixture.report.QRPrinter()->PageCount(), 3);
    delete fixture.report.QRPrinter()->PreviewControl();
}

void TestReport::twoPreviewsCloseInEitherOrder()
{
    for (bool firstClosesFirst : {true, false}) {
        auto first = std::make_unique<PuzzleLikeReport>(80, QStringLiteral("first"));
        auto second = std::make_unique<PuzzleLikeReport>(30, QStringLiteral("second"));
        QList<FakePreview*> windows;
        bool secondReturned = false;
        FakePreview::onCreate = [&](FakePreview* w) {
            windows.append(w);
            if (windows.size() == 1) {
                // From inside the first preview's wait, print again.
                QTimer::singleShot(0, [&] {
                    second->report.Preview();
                    secondReturned = true;
                });
            }
            w->onPage = [&](FakePreview*) {
                const bool bothDone = windows.size() == 2
                    && first->report.QRPrinter()->Status() == PrinterStatus::Finished
                    && second->report.QRPrinter()->Status() == PrinterStatus::Finished;
                if (!bothDone)
                    return;
                QTimer::singleShot(0, [&, firstClosesFirst] {
                    QPointer<FakePreview> a = windows[0], b = windows[1];
                    (firstClosesFirst ? a : b)->close();
                    QTimer::singleShot(0, [a, b, firstClosesFirst] {
                        if (firstClosesFirst ? b : a)
                            (firstClosesFirst ? b : a)->close();
                    });
                });
            };
        };
        first->report.Preview();
        QVERIFY(secondReturned);
        QCOMPARE(first->report.QRPrinter()->PageCount(), 7);
        QCOMPARE(second->report.QRPrinter()->PageCount(), 3);
        QCOMPARE(first->report.QRPrinter()->GetPage(1)->items.first().text, QStringLiteral("first"));
        QCOMPARE(second->report.QRPrinter()->GetPage(1)->items.first().text, QStringLiteral("second"));
        first.reset();
        second.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(FakePreview::instances.isEmpty());
    }
}

void TestReport::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("letter case counts") << "Page" << QList<int>{4};
    QTest::newRow("lower case") << "page" << QList<int>{2};
    QTest::newRow("three hits, one result") << "Hit" << QList<int>{4};
    QTest::newRow("no hits") << "Nowhere" << QList<int>{};
    QTest::newRow("empty text") << "" << QList<int>{};
    QTest::newRow("header on every page") << "Extreme, Number" << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("two leading blanks kept") << "  Extreme" << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("three leading blanks kept") << "   Extreme" << QList<int>{};
    QTest::newRow("a digit") << "5" << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("leading blank before a digit") << " 5" << QList<int>{};
}

void TestReport::search()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, pages);
    ReportDocument doc = FixtureDocument(80);
    QCOMPARE(doc.pages.size(), 7);
    const ReportFont f;
    doc.pages[1].items.append(ReportItem::Text(QRectF(10, 280, 50, 5), QStringLiteral("a page note"), f));
    doc.pages[3].items.append(ReportItem::Text(QRectF(10, 280, 50, 5), QStringLiteral("Page Hit"), f));
    doc.pages[3].items.append(ReportItem::Text(QRectF(60, 280, 50, 5), QStringLiteral("Hit Hit"), f));
    QCOMPARE(SearchPages(doc, text), pages);
}

QTEST_MAIN(TestReport)
#include "test_report.moc"
