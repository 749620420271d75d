// The report preview window: built for a printer, shown, paged, zoomed, its
// thumbnail strip, following a report while it is produced, keys and the
// wheel, its status panels and its translation table, and closing.
#include "forms/uViewRel.h"
#include "forms/udlgDM.h"
#include "platform/ActionList.h"
#include "platform/DrawGrid.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "report/PageFile.h"
#include "report/PagePreview.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"
#include "platform/StyleManager.h"
#include "support/PreviewFixtures.h"
#include "support/TestSupport.h"

#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// Answers the go-to dialog with a text, or Cancel.
DialogResult Typed(const QString& text, DialogButton button = DialogButton::Ok)
{
    DialogResult d;
    d.button = button;
    d.text = text;
    return d;
}

} // namespace

// Lets a DialogResult travel through QVariant, which addColumn() and QFETCH need for the answer
// column of gotoPage(). The macro has to stand outside every namespace and before the first use of
// the type there.
Q_DECLARE_METATYPE(tovik::DialogResult)

class TestViewRel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after every test function, and also around each
    // row of a data-driven one, so no row sees the windows, dialogs or language of the row before
    // it.
    void init();
    void cleanup();
    void builtForAFinishedReport();
    void printerWithoutReport();
    void standardPreviewEvents();
    void pageActions_data();
    void pageActions();
    void enabledRules();
    void gotoPage_data();
    void gotoPage();
    void zoomSteps();
    void thumbnailSizing();
    void thumbnailsFollowTheSelection();
    void productionOnTheEventLoop();
    void modalPreview();
    void progressPanel();
    void arrowsAndWheel();
    void twoWindowsKeepTheirOwnReports();
    void hintsAndWebAddress();
    void translationTable();
    void textsStayWhole();
    void sidePanelKeepsItsKeys();
    void thumbnailStrip();
    void screenshots();

private:
    // init() makes these three in the order of declaration and cleanup() releases them in the
    // reverse order, so the data module goes while the scripted dialogs and the folder still
    // exist.
    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
};

void TestViewRel::init()
{
    data_ = std::make_unique<TempDataFolder>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    dm_ = std::make_unique<TdlgDM>(); // no databases: only the language matters here
    // Language 3 is English, in which the expected texts are written. translationTable() and
    // screenshots() also switch to 1, Portuguese.
    dm_->siLangDispatcher->SetActiveLanguage(3);
    // Empties the record of shown dialogs, because several tests claim that no dialog came up or
    // that exactly one did.
    DialogService::clearShown();
}

void TestViewRel::cleanup()
{
    dm_.reset();
    dialogs_.reset();
    data_.reset();
    // An empty factory replaces the preview class that productionOnTheEventLoop() and
    // modalPreview() register. Without this the registration would outlast the test that made it.
    RegisterPreviewClass(PreviewFactory{});
}

void TestViewRel::builtForAFinishedReport()
{
    // The arrow reaches the window, p.window is a guarded pointer to it that turns null when the
    // window is freed, and p.fixture holds the report. Without an argument the report has seven
    // pages.
    OpenPreview p;
    QCOMPARE(p->size(), QSize(954, 721));
    QVERIFY(p->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(p->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(p->windowState() & Qt::WindowMaximized));
    // The fixture's title names the report in the caption.
    QCOMPARE(p->windowTitle(), QStringLiteral("Report Preview : Fixture"));
    QCOMPARE(p->Tabs->currentWidget(), p->TabThumbs);
    QVERIFY(p->Tabs->isVisible());
    QCOMPARE(p->Tabs->tabText(0), QStringLiteral("Thumbnails"));
    QCOMPARE(p->Tabs->tabText(1), QStringLiteral("Search text"));
    QCOMPARE(p->Report(), &p.fixture->report);
    QCOMPARE(p->ThumbGrid->RowCount(), 7);
    QVERIFY(p->ActionPrint->isEnabled());
    QVERIFY(!p->SearchResultBox->isEnabled());
    // Zoomed to fit: the whole page lies in the view, and panel 0 says by how much.
    QCOMPARE(p->QRPreview->Mode(), TPagePreview::ZoomMode::ZoomToFit);
    const QRect sheet = p->QRPreview->SheetRect();
    QVERIFY(p->QRPreview->viewport()->rect().contains(sheet));
    // Lying inside the view is not enough, since a tiny sheet would pass too. The sheet must also
    // come within 40 pixels of the view's height.
    QVERIFY(sheet.height() > p->QRPreview->viewport()->height() - 40);
    // The fit zoom depends on the screen and the font, so the expected text is built from the zoom
    // in force and not written down as a number.
    QCOMPARE(p->JvStatusBar->PanelText(0), QString::number(p->QRPreview->Zoom()) + u'%');
    QCOMPARE(p->pnlPage->text(), QStringLiteral("Page 1 of 7"));
    QCOMPARE(p->JvStatusBar->PanelText(2), QStringLiteral("Page 1 of 7"));

    // The tool bar: 19 buttons and the page panel, each after a 5-pixel separator.
    const QStringList order = {"tbPrint", "tbLoadReport", "tbSaveQRP", "tbSavePDF", "tbSaveXLS", "tbSaveHTML",
                               "tbSaveTXT", "tbFirstPage", "tbPriorPage", "pnlPage", "tbNextPage", "tbLastPage",
                               "tbThumbnails", "tbGotoPage", "tbZoomToFit", "tbZoomToWidth", "tbZoomTo100",
                               "tbLessZoom", "tbMoreZoom", "tbExit"};
    // Holds the left edge of the item before, so the loop proves that the list runs from left to
    // right: a separator may not start before that edge, and its item starts at least 5 pixels
    // after the separator.
    int x = 0;
    for (int i = 0; i < order.size(); ++i) {
        auto* sep = p->JvToolBar->findChild<QWidget*>(QStringLiteral("tbsSeparator%1").arg(i + 1));
        auto* item = p->JvToolBar->findChild<QWidget*>(order[i]);
        // Separator names count from 1, so item 0, tbPrint, belongs to tbsSeparator1. Both
        // pointers are checked here before the lines below use them.
        QVERIFY2(sep && item, qPrintable(order[i]));
        QCOMPARE(sep->width(), 5);
        QVERIFY2(sep->x() >= x && item->x() >= sep->x() + 5, qPrintable(order[i]));
        x = item->x();
        // Every name in the list but pnlPage is expected to be a tool button; the page panel takes
        // the other branch, where its fixed width is checked.
        if (auto* b = qobject_cast<QToolButton*>(item)) {
            QCOMPARE(b->size(), QSize(39, 38));
            QVERIFY(b->defaultAction());
            // Dropping the first two letters links a button to its action by name: tbPrint gives
            // Print and so ActionPrint.
            QCOMPARE(b->defaultAction()->objectName(), QStringLiteral("Action") + order[i].mid(2));
            QVERIFY(!b->icon().isNull());
            QVERIFY(b->cursor().shape() == Qt::BitmapCursor); // the pointing hand
        } else {
            QCOMPARE(item->width(), 108);
        }
    }
    // One more than the nineteen tool buttons checked above.
    QCOMPARE(p->ActionManager->Actions().size(), 20);
    QCOMPARE(p->JvStatusBar->PanelCount(), 4);
    QCOMPARE(p->JvStatusBar->Panel(0)->width(), 40);
    QCOMPARE(p->JvStatusBar->Panel(1)->width(), 300);
    QCOMPARE(p->JvStatusBar->Panel(2)->width(), 120);
    QVERIFY(p->JvStatusBar->Panel(3)->geometry().right() >= p->width() - 30); // reaches the end

    // Escape closes the finished report's window and ends its preview.
    QSignalSpy closed(p.fixture->report.QRPrinter(), &ReportPrinter::PreviewClosed);
    // The signal is counted as soon as the key has been handled, but the window is freed later,
    // from the event loop. That is why the count is compared at once and the pointer is waited
    // for.
    QTest::keyClick(p->QRPreview, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(!p.window); // freed once closed
}

// Covers a window built on a bare printer that holds a document but belongs to no report. It opens
// maximized, unlike the one in builtForAFinishedReport(), and Report() stays null.
void TestViewRel::printerWithoutReport()
{
    ReportPrinter printer;
    ReportDocument doc = FixtureDocument(kSevenPages);
    doc.title.clear();
    printer.SetDocument(doc);
    // The window frees itself after closing, so the test must not delete it. The guarded pointer
    // shows when it has gone.
    QPointer<TViewRel> w = new TViewRel(&printer);
    w->Show();
    QVERIFY(QTest::qWaitForWindowExposed(w.data()));
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QCOMPARE(w->windowTitle(), QStringLiteral("Preview the report")); // the translated design caption
    QVERIFY(w->Tabs->isVisible());
    QVERIFY(w->Tabs->isTabVisible(0) && w->Tabs->isTabVisible(1));
    QVERIFY(!w->tbSearchText->isHidden());
    QCOMPARE(w->QRPreview->Mode(), TPagePreview::ZoomMode::ZoomToFit);
    QVERIFY(!w->Report());
    QVERIFY(w->close());
    QTRY_VERIFY(!w);
}

// Follows the report's event hook through a window's life: Open on showing, Load when a file is
// asked for, Close at the end. The hook can take over the load by setting its last argument.
void TestViewRel::standardPreviewEvents()
{
    PuzzleLikeReport fixture(kSevenPages);
    QList<QPair<StandPrevEvent, QString>> events;
    // This setting and the hook below are in place before the window is built, because showing the
    // window already sends the Open event.
    fixture.report.PrevShowSearch = false;
    // The list and the fixture are captured or used by the window until it closes, so both are
    // declared before it. The flag is set to true for Load alone; Open and Close keep their normal
    // course.
    fixture.report.OnStandPrevEvent = [&](QWidget*, StandPrevEvent e, const QString& name, bool& handled) {
        events.append({e, name});
        handled = e == StandPrevEvent::Load; // takes the load over
    };
    fixture.report.Prepare();
    QPointer<TViewRel> w = new TViewRel(fixture.report.QRPrinter());
    w->Show();
    QCOMPARE(events, (QList<QPair<StandPrevEvent, QString>>{{StandPrevEvent::Open, QString()}}));
    // Without the search, its tab and button are gone.
    QVERIFY(!w->Tabs->isTabVisible(w->Tabs->indexOf(w->TabSearchResult)));
    QVERIFY(w->tbSearchText->isHidden());
    // Calls the handler directly, so the result does not depend on whether the action is enabled
    // at this moment.
    w->ActionLoadReportExecute(w);
    QCOMPARE(events.last(), qMakePair(StandPrevEvent::Load, QStringLiteral("Load")));
    QVERIFY(dialogs_->shown().isEmpty()); // handled: no open dialog
    QVERIFY(w->close());
    QCOMPARE(events.last(), qMakePair(StandPrevEvent::Close, QString()));
    // Open, Load and Close came once each; a repeated event would make the list longer even though
    // the last entries matched.
    QCOMPARE(events.size(), 3);
}

// An operation is either one of four words that stand for a tool button or a key combination in
// text form. pageActions() tells the two apart by looking the text up in its table of actions.
void TestViewRel::pageActions_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("page");
    QTest::newRow("first from 4") << 4 << "first" << 1;
    QTest::newRow("prior from 4") << 4 << "prior" << 3;
    QTest::newRow("next from 4") << 4 << "next" << 5;
    QTest::newRow("last from 1") << 1 << "last" << 7;
    QTest::newRow("Page Up") << 4 << "PgUp" << 3;
    QTest::newRow("Ctrl+Page Up") << 4 << "Ctrl+PgUp" << 1;
    // Ctrl by itself turns Page Up into a jump to page 1, but with Shift added the key goes back a
    // single page, from 4 to 3. Alt likewise leaves Page Down a single step, from 4 to 5.
    QTest::newRow("Ctrl+Shift+Page Up") << 4 << "Ctrl+Shift+PgUp" << 3;
    QTest::newRow("Page Down") << 4 << "PgDn" << 5;
    QTest::newRow("Ctrl+Page Down") << 4 << "Ctrl+PgDn" << 7;
    QTest::newRow("Alt+Page Down") << 4 << "Alt+PgDn" << 5;
    QTest::newRow("Home") << 4 << "Home" << 1;
    QTest::newRow("End") << 4 << "End" << 7;
    // Keys reach the handlers even where the actions are disabled.
    QTest::newRow("Page Up on page 1") << 1 << "PgUp" << 1;
    QTest::newRow("Page Down on page 7") << 7 << "PgDn" << 7;
}

// Runs one row: goes to the start page, clicks the button or sends the key, then checks that the
// view, the page label and the thumbnail strip agree on the new page.
void TestViewRel::pageActions()
{
    QFETCH(int, start);
    QFETCH(QString, operation);
    QFETCH(int, page);
    OpenPreview p;
    p->SelectPage(start);
    QCOMPARE(p.Page(), start);
    const QHash<QString, TAction*> actions = {{"first", p->ActionFirstPage}, {"prior", p->ActionPriorPage},
                                              {"next", p->ActionNextPage}, {"last", p->ActionLastPage}};
    if (actions.contains(operation)) {
        // A click on the action's button.
        QToolButton* button = nullptr;
        // The button is found through its default action and not by name, so the click proves that
        // the button is really wired to that action.
        for (QToolButton* b : p->JvToolBar->findChildren<QToolButton*>())
            if (b->defaultAction() == actions[operation])
                button = b;
        QVERIFY(button);
        // A new window stands on page 1, where First and Prior are disabled. Without this refresh
        // after moving to page 4, the click could land on a button that is still disabled and do
        // nothing.
        p->ActionManager->UpdateActions();
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        const QKeySequence seq(operation.replace(QStringLiteral("PgUp"), QStringLiteral("PgUp"))
                                   .replace(QStringLiteral("PgDn"), QStringLiteral("PgDown")));
        // A key sequence can hold several combinations; the first is taken apart into key and
        // modifiers because keyClick() wants them separately.
        QTest::keyClick(p->QRPreview, Qt::Key(seq[0].key()), seq[0].keyboardModifiers());
    }
    // All three displays are compared, since each could lag behind the others. Strip rows count
    // from 0, so page 4 is row 3.
    QCOMPARE(p.Page(), page);
    QCOMPARE(p->pnlPage->text(), QStringLiteral("Page %1 of 7").arg(page));
    QCOMPARE(p->ThumbGrid->Row(), page - 1);
}

void TestViewRel::enabledRules()
{
    // One report length and page with the enabled states expected there. The length is given in
    // report rows, not pages: 9 rows fill one page, where even going to a page is pointless and
    // all five states are false.
    struct Case {
        int rows, page;
        bool first, prior, next, last, gotoPage;
    };
    const Case cases[] = {
        {kSevenPages, 1, false, false, true, true, true},
        {kSevenPages, 4, true, true, true, true, true},
        {kSevenPages, 7, true, true, false, false, true},
        {9, 1, false, false, false, false, false}, // one page
    };
    for (const Case& c : cases) {
        OpenPreview p(c.rows);
        p->SelectPage(c.page);
        // The checks below read the states that this call works out for the page just selected.
        p->ActionManager->UpdateActions();
        const QString where = QStringLiteral("%1 rows, page %2").arg(c.rows).arg(c.page);
        QVERIFY2(p->ActionFirstPage->isEnabled() == c.first, qPrintable(where));
        QVERIFY2(p->ActionPriorPage->isEnabled() == c.prior, qPrintable(where));
        QVERIFY2(p->ActionNextPage->isEnabled() == c.next, qPrintable(where));
        QVERIFY2(p->ActionLastPage->isEnabled() == c.last, qPrintable(where));
        QVERIFY2(p->ActionGotoPage->isEnabled() == c.gotoPage, qPrintable(where));
        QVERIFY2(p->tbNextPage->isEnabled() == c.next, qPrintable(where)); // the buttons follow
        if (c.rows == 9)
            QCOMPARE(p->ThumbGrid->RowCount(), 1);
        // The zoom and thumbnail actions are always there.
        for (TAction* a : {p->ActionZoomToFit, p->ActionZoomToWidth, p->ActionZoomTo100, p->ActionLessZoom,
                           p->ActionMoreZoom, p->ActionThumbnails, p->ActionExit})
            QVERIFY(a->isEnabled());
    }
}

// gotoPage() starts every row on page 3. Text made of digits alone counts as a number: 007 is 7,
// and a number outside 1 to 7 gives page 1, even one too long for 32 bits. Empty text, a letter, a
// leading blank or a minus sign leaves page 3.
void TestViewRel::gotoPage_data()
{
    QTest::addColumn<DialogResult>("answer");
    QTest::addColumn<int>("page");
    QTest::newRow("5") << Typed("5") << 5;
    QTest::newRow("007") << Typed("007") << 7;
    QTest::newRow("0 gives 1") << Typed("0") << 1;
    QTest::newRow("8 gives 1") << Typed("8") << 1;
    QTest::newRow("beyond 32 bits gives 1") << Typed("99999999999") << 1;
    QTest::newRow("empty changes nothing") << Typed("") << 3;
    QTest::newRow("5a changes nothing") << Typed("5a") << 3;
    QTest::newRow("blank 5 changes nothing") << Typed(" 5") << 3;
    QTest::newRow("-2 changes nothing") << Typed("-2") << 3;
    // The text 6 would be a valid page, so staying on 3 proves that the button decides before the
    // text is looked at.
    QTest::newRow("Cancel keeps 3") << Typed("6", DialogButton::Cancel) << 3;
}

void TestViewRel::gotoPage()
{
    QFETCH(DialogResult, answer);
    QFETCH(int, page);
    OpenPreview p;
    p->SelectPage(3);
    // The answer must be queued before the action runs, because the dialog is asked for and
    // answered inside that call.
    dialogs_->answer(answer);
    DialogService::clearShown();
    QVERIFY(p.Run(p->ActionGotoPage));
    QCOMPARE(dialogs_->shown().size(), 1);
    const DialogRequest& r = dialogs_->shown().first();
    QCOMPARE(r.name, QStringLiteral("InputQuery"));
    // The upper limit is the report's page count, and the input starts with the current page, 3,
    // as the checks below confirm.
    QCOMPARE(r.caption, QStringLiteral("Page Selection: 1 to 7"));
    QCOMPARE(r.text, QStringLiteral("Enter the page number:"));
    QCOMPARE(r.initialText, QStringLiteral("3"));
    QCOMPARE(p.Page(), page);
    QCOMPARE(p->ThumbGrid->Row(), page - 1);
    QCOMPARE(p->pnlPage->text(), QStringLiteral("Page %1 of 7").arg(page));
}

// Steps through the zoom actions. A step changes the zoom by 20; going up stops above 200, and
// going down from below 47 switches to the fit zoom. The expected values follow from these two
// limits.
void TestViewRel::zoomSteps()
{
    OpenPreview p;
    const QString panel0 = QStringLiteral("JvStatusBarPanel0");
    auto zoomText = [&] { return p->JvStatusBar->PanelText(0); };
    // The window opens zoomed to fit, so the 100 % button starts out released.
    QVERIFY(!p->tbZoomTo100->isChecked());
    QVERIFY(p.Run(p->ActionZoomTo100));
    QCOMPARE(p->QRPreview->Zoom(), 100);
    QCOMPARE(zoomText(), QStringLiteral("100%"));
    QVERIFY(p->tbZoomTo100->isChecked());
    // At 100 % a millimetre is the screen's own millimetre.
    QCOMPARE(p->QRPreview->SheetRect().width(), qRound(210 * p->QRPreview->PixelsPerMm100()));

    // The limit applies to the zoom before the step: 200 is not above 200 and still goes to 220,
    // and from 220 the next step is refused.
    for (int expected : {120, 140, 160, 180, 200, 220}) {
        QVERIFY(p.Run(p->ActionMoreZoom));
        QCOMPARE(p->QRPreview->Zoom(), expected);
        QCOMPARE(zoomText(), QString::number(expected) + u'%');
    }
    // A marker shows whether the panel is written at all. Comparing with 220% could not tell an
    // untouched panel from one rewritten with the same text.
    p->JvStatusBar->SetPanelText(0, QStringLiteral("marker"));
    QVERIFY(p.Run(p->ActionMoreZoom)); // above 200: nothing, the panel is not rewritten
    QCOMPARE(p->QRPreview->Zoom(), 220);
    QCOMPARE(zoomText(), QStringLiteral("marker"));

    QVERIFY(p.Run(p->ActionZoomTo100));
    // From 100 the steps give 80, 60 and 40, since 60 is not yet below 47. The next step starts at
    // 40, which is, and so goes to fit.
    for (int expected : {80, 60, 40}) {
        QVERIFY(p.Run(p->ActionLessZoom));
        QCOMPARE(p->QRPreview->Zoom(), expected);
    }
    QVERIFY(p.Run(p->ActionLessZoom)); // below 47: the fit zoom
    QCOMPARE(p->QRPreview->Mode(), TPagePreview::ZoomMode::ZoomToFit);
    const int fit = p->QRPreview->Zoom();
    QCOMPARE(zoomText(), QString::number(fit) + u'%');
    QVERIFY(p->tbZoomTo100->isChecked()); // stays pressed

    // The exact edge: 47 still takes an ordinary step to 27, while 46, tried next, goes to the fit
    // zoom.
    p->QRPreview->SetZoom(47);
    QVERIFY(p.Run(p->ActionLessZoom));
    QCOMPARE(p->QRPreview->Zoom(), 27);
    p->QRPreview->SetZoom(46);
    QVERIFY(p.Run(p->ActionLessZoom));
    QCOMPARE(p->QRPreview->Zoom(), fit);

    // Width: the page's width fills the view, less the desk's margins.
    QVERIFY(p.Run(p->ActionZoomToWidth));
    QCoreApplication::processEvents(); // the scroll bar that the tall page brings
    // Both widths are read after the events have run, because a scroll bar that appears takes its
    // width from the viewport and the page is sized again.
    const int width = p->QRPreview->SheetRect().width();
    const int view = p->QRPreview->viewport()->width();
    // The zoom is a whole per cent. At 96 dots per inch a 210 mm page is about 794 pixels wide at
    // 100 %, so one per cent is close to 8 pixels, and the page may fall that far short of the
    // full width.
    QVERIFY2(width <= view - 2 * TPagePreview::kMargin && width >= view - 2 * TPagePreview::kMargin - 8,
             qPrintable(QStringLiteral("%1 in %2").arg(width).arg(view)));
    QCOMPARE(zoomText(), QString::number(p->QRPreview->Zoom()) + u'%');
    QVERIFY(p.Run(p->ActionZoomToFit));
    // The window has kept its size, so fitting again must arrive at the same zoom as before.
    QCOMPARE(p->QRPreview->Zoom(), fit);
    // Fit follows the window's size.
    p->resize(700, 500);
    // The layout may need the event loop to pass the new size down to the view, so the smaller
    // zoom is waited for.
    QTRY_VERIFY(p->QRPreview->Zoom() < fit);
    QCOMPARE(zoomText(), QString::number(p->QRPreview->Zoom()) + u'%');
    Q_UNUSED(panel0);
}

// Checks the rounding helper first and then the thumbnail measures that rest on it, for both page
// orientations.
void TestViewRel::thumbnailSizing()
{
    // Halves go to the even neighbour.
    QCOMPARE(TViewRel::RoundHalfEven(0.5), 0);
    // 1.5 and 2.5 both give 2, which tells this rule from the usual rounding of halves away from
    // zero, where 2.5 would give 3.
    QCOMPARE(TViewRel::RoundHalfEven(1.5), 2);
    QCOMPARE(TViewRel::RoundHalfEven(2.5), 2);
    QCOMPARE(TViewRel::RoundHalfEven(-1.5), -2);
    // This value and the next are the thumbnail heights worked out below for a 13-pixel font:
    // 282.857 - 13 = 269.857 upright, and 141.414 - 13 = 128.414 lying.
    QCOMPARE(TViewRel::RoundHalfEven(269.857), 270);
    QCOMPARE(TViewRel::RoundHalfEven(128.41), 128);

    for (PageOrientation o : {PageOrientation::Portrait, PageOrientation::Landscape}) {
        PuzzleLikeReport fixture(kSevenPages);
        // The orientation has to be set before Prepare() produces the pages that the window
        // measures.
        fixture.report.Page.orientation = o;
        fixture.report.Prepare();
        auto* w = new TViewRel(fixture.report.QRPrinter());
        w->Show();
        // The measures follow from this width: the column is 220, and it splits into a margin of
        // 10, a sheet of 200 and another 10.
        w->ThumbGrid->resize(224, 300);
        const int font = QFontMetrics(w->ThumbGrid->font()).height();
        QCOMPARE(w->Thumbs().fontHeight, font);
        QCOMPARE(w->ThumbGrid->DefaultColWidth(), 220);
        QCOMPARE(w->Thumbs().drawWidth, 200);
        QCOMPARE(w->Thumbs().leftMargin, 10);
        QCOMPARE(w->Thumbs().topMargin, 0);
        // The sheet is 200 pixels wide and keeps the proportions of an A4 page, whose sides are
        // given in tenths of a millimetre. Upright that makes 200 / 2100 * 2970 = 282.857 pixels.
        const double r = o == PageOrientation::Portrait ? 200.0 / 2100 * 2970 : 200.0 / 2970 * 2100;
        // The font height comes off before the rounding; rounding first could give a different
        // pixel when the fraction is a half.
        QCOMPARE(w->Thumbs().drawHeight, TViewRel::RoundHalfEven(r - font));
        QCOMPARE(w->ThumbGrid->DefaultRowHeight(), w->Thumbs().drawHeight);
        // The font height differs between machines, so the fixed heights of 270 and 128 are
        // compared where the font is 13 pixels high. The formula above covers the other heights.
        if (font == 13)
            QCOMPARE(w->Thumbs().drawHeight, o == PageOrientation::Portrait ? 270 : 128);
        w->close();
    }
}

// The page view and the strip drive each other, so besides the page reached this test counts page
// changes: a move that came back from the other side would be counted twice.
void TestViewRel::thumbnailsFollowTheSelection()
{
    OpenPreview p;
    QSignalSpy pageChanges(p->QRPreview, &TPagePreview::PageChanged);
    // A click on the fourth thumbnail shows page 4.
    const QModelIndex fourth = p->ThumbGrid->model()->index(3, 0);
    // The click goes to a point in the viewport, so the row must be scrolled into view first;
    // otherwise its rectangle could lie outside and the click would miss.
    p->ThumbGrid->scrollTo(fourth);
    QTest::mouseClick(p->ThumbGrid->viewport(), Qt::LeftButton, {}, p->ThumbGrid->visualRect(fourth).center());
    QCOMPARE(p.Page(), 4);
    QCOMPARE(p->pnlPage->text(), QStringLiteral("Page 4 of 7"));
    QCOMPARE(pageChanges.count(), 1);
    // The tool bar moves the strip along without a second page change.
    pageChanges.clear();
    QVERIFY(p.Run(p->ActionNextPage));
    QCOMPARE(p.Page(), 5);
    QCOMPARE(p->ThumbGrid->Row(), 4);
    QCOMPARE(pageChanges.count(), 1);
    // The flag must be down again once the strip has been moved along.
    QVERIFY(!p->SyncingThumbs());

    // A thumbnail is the page as a framed sheet, its number above it, on
    // the selection colour for the current page.
    const QModelIndex fifth = p->ThumbGrid->model()->index(4, 0);
    // Puts the fifth row at the top, so that all the points sampled below lie in the visible part,
    // which is all that the grab takes in.
    p->ThumbGrid->scrollTo(fifth, QAbstractItemView::PositionAtTop);
    const QRect cell = p->ThumbGrid->visualRect(fifth);
    const QImage strip = p->ThumbGrid->viewport()->grab().toImage();
    QVERIFY(strip.rect().contains(cell.topLeft() + QPoint(0, 60)));
    // Three points across the cell tell the layout. With a left margin of 10, x = 15 lies on the
    // white paper, x = 10 on the black frame line and x = 3 outside the sheet, where the selection
    // colour shows.
    QCOMPARE(QColor(strip.pixel(cell.left() + p->Thumbs().leftMargin + 5, cell.top() + 20)), QColor(Qt::white));
    QCOMPARE(QColor(strip.pixel(cell.left() + p->Thumbs().leftMargin, cell.top() + 60)), QColor(Qt::black));
    const QColor margin = strip.pixelColor(cell.left() + 3, cell.top() + 60);
    QCOMPARE(margin, p->ThumbGrid->palette().color(QPalette::Highlight));

    // Hiding the strip and showing it again.
    QVERIFY(p.Run(p->ActionThumbnails));
    QVERIFY(p->Tabs->isHidden());
    QVERIFY(p.Run(p->ActionThumbnails));
    QVERIFY(p->Tabs->isVisible());
}

// Preview() does not return until the window closes, so the checks run inside callbacks: a timer
// set beforehand finds the window and connects to its page signal. What the callbacks see is
// collected in the locals and compared after the return.
void TestViewRel::productionOnTheEventLoop()
{
    // Preview() opens its window through the registered class; cleanup() takes the registration
    // back.
    RegisterPreviewClass<TQRSimplePreview>();
    PuzzleLikeReport fixture(kSevenPages);
    ReportPrinter* printer = fixture.report.QRPrinter();
    QPointer<TViewRel> w;
    QList<int> rows, lastSelects;
    QList<bool> actionsWhileBusy;
    // These three flags start at the values that fail the test, so a step that is never reached
    // cannot pass unnoticed.
    bool refusedWhileBusy = false;
    bool searchedWhileBusy = true;
    bool checkedFinished = false;
    // The first thing the event loop runs: the window exists, no page yet.
    QTimer::singleShot(0, [&] {
        // Preview() hands out no pointer to the window it makes, so the window is looked for among
        // the application's top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TViewRel*>(top))
                w = v;
        QVERIFY(w);
        QCOMPARE(printer->Status(), PrinterStatus::Busy);
        QVERIFY(!w->ActionPrint->isEnabled() && !w->ActionSaveQRP->isEnabled() && !w->ActionLoadReport->isEnabled());
        // With the window as context the connection ends when the window is freed. The locals
        // captured by reference stay valid, because this function is still inside Preview() while
        // pages are produced.
        connect(w->QRPreview, &TPagePreview::PageAvailable, w, [&] {
            rows.append(w->ThumbGrid->RowCount());
            if (printer->Status() == PrinterStatus::Busy) {
                w->ActionManager->UpdateActions();
                // Records true if even one of the five actions is enabled, so a single true in the
                // list fails the check at the end.
                actionsWhileBusy.append(w->ActionPrint->isEnabled() || w->ActionSaveQRP->isEnabled() ||
                                        w->ActionLoadReport->isEnabled() || w->ActionSavePDF->isEnabled() ||
                                        w->ActionSaveTXT->isEnabled());
                // Picks one moment in the middle: of five pages four are finished, so Last goes to
                // page 4. The list lastSelects holds exactly one entry afterwards, which proves
                // that this block ran once.
                if (printer->PageCount() == 5) {
                    w->ActionLastPageExecute(w); // four finished: the page in production is left out
                    lastSelects.append(w->QRPreview->PageNumber());
                    w->ActionFirstPageExecute(w);
                    // Closing must be turned down while the printer is busy; both the refusal and
                    // the window still being on screen are required.
                    refusedWhileBusy = !w->close() && w->isVisible();
                    // A search while pages are produced does nothing.
                    w->edSearch->setText(QStringLiteral("Extreme"));
                    w->ActionSearchTextExecute(w);
                    searchedWhileBusy = w->SearchResultBox->count() > 0 || w->SearchResultBox->isEnabled();
                }
                // The lines after this block are reached when the printer is no longer busy, at
                // the signal that ends production.
                return;
            }
            w->ActionManager->UpdateActions();
            checkedFinished = w->ActionPrint->isEnabled() && w->ActionSaveQRP->isEnabled() &&
                              w->ActionLoadReport->isEnabled() && w->ActionSavePDF->isEnabled() &&
                              w->ActionGotoPage->isEnabled() && w->ActionNextPage->isEnabled();
            // The close waits for the next turn of the event loop, so the window is not closed
            // from inside a signal that its own page view is still sending.
            QTimer::singleShot(0, w, [&] { w->close(); });
        });
    });
    fixture.report.Preview(); // returns once the window has closed
    // Closing and freeing are separate steps, so the pointer may still be set for a moment after
    // Preview() has returned.
    QTRY_VERIFY(!w);
    QCOMPARE(rows, (QList<int>{1, 2, 3, 4, 5, 6, 7})); // one row fewer than pages while producing
    QVERIFY(!actionsWhileBusy.contains(true));
    QCOMPARE(lastSelects, QList<int>{4});
    QVERIFY(refusedWhileBusy);
    QVERIFY(!searchedWhileBusy);
    QVERIFY(checkedFinished);
}

// Works like productionOnTheEventLoop(): PreviewModal() blocks until the window closes, so a timer
// set before the call does the checks and closes the window.
void TestViewRel::modalPreview()
{
    RegisterPreviewClass<TQRSimplePreview>();
    PuzzleLikeReport fixture(kSevenPages);
    QPointer<TViewRel> w;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TViewRel*>(top); v && v->isVisible())
                w = v;
        QVERIFY(w);
        // Kept for after the return, where the check belongs to the test function itself and not
        // to the callback.
        modal = w->isModal();
        // Waiting this way keeps the event loop turning, which the production of the pages needs
        // in order to go on.
        QVERIFY(QTest::qWaitFor([&] { return fixture.report.QRPrinter()->Status() == PrinterStatus::Finished; }));
        // Lets events still pending after the last page run, so the strip and the label have
        // caught up before they are compared.
        QCoreApplication::processEvents();
        QCOMPARE(w->ThumbGrid->RowCount(), 7);
        QCOMPARE(w->pnlPage->text(), QStringLiteral("Page 1 of 7"));
        w->close();
    });
    fixture.report.PreviewModal(); // returns once the window has closed
    QVERIFY(modal);
    QTRY_VERIFY(!w);
}

void TestViewRel::progressPanel()
{
    OpenPreview p;
    // A window on a finished report starts from no progress.
    p->JvStatusBar->SetPanelText(0, QStringLiteral("47%"));
    // Pairs of a progress value and the text panel 0 holds afterwards. 0 clears the old 47%, 3
    // writes nothing, 5 and 10 write themselves, and 100 clears the panel. At 7 the panel still
    // reads 5%, so values in between leave the text alone.
    const QList<QPair<int, QString>> steps = {{0, ""}, {3, ""}, {5, "5%"}, {7, "5%"}, {10, "10%"}, {100, ""}};
    for (const auto& [progress, text] : steps) {
        p->QRPreviewProgressUpdate(progress);
        QCOMPARE(p->JvStatusBar->PanelText(0), text);
    }
}

void TestViewRel::arrowsAndWheel()
{
    OpenPreview p;
    QVERIFY(p.Run(p->ActionZoomTo100)); // the page is taller than the view
    QScrollBar* bar = p->QRPreview->verticalScrollBar();
    // Makes sure there is room to scroll; with a range shorter than one step the comparisons below
    // would stop at the end of the bar.
    QVERIFY(bar->maximum() > 3 * bar->singleStep());
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(p->QRPreview, Qt::Key_Up); // at the top of page 1
    QCOMPARE(bar->value(), 0);
    QCOMPARE(p.Page(), 1);
    QTest::keyClick(p->QRPreview, Qt::Key_Down);
    QCOMPARE(bar->value(), bar->singleStep());
    QTest::keyClick(p->QRPreview, Qt::Key_Up);
    QCOMPARE(bar->value(), 0);

    // The wheel scrolls the way it is turned: towards the user is down.
    auto wheel = [&](QWidget* target, int delta) {
        const QPointF pos(target->width() / 2.0, target->height() / 2.0);
        // A turn of 120 is one notch of an ordinary wheel, in eighths of a degree, and a negative
        // value turns towards the user. The pixel delta stays empty, as it does for a plain mouse
        // wheel.
        QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // sendEvent() delivers at once, so the scroll bar can be read right after the call.
        QApplication::sendEvent(target, &e);
    };
    wheel(p->QRPreview->viewport(), -120);
    QCOMPARE(bar->value(), bar->singleStep());
    wheel(p->QRPreview->viewport(), 120);
    QCOMPARE(bar->value(), 0);
    // A turn that reaches the window itself does the same.
    wheel(p.window, -120);
    QCOMPARE(bar->value(), bar->singleStep());
    wheel(p.window, 120);
    QCOMPARE(bar->value(), 0);

    // At the bottom of a page Down goes on to the next page's top; at the
    // top of a later page Up goes back to the previous page's bottom.
    bar->setValue(bar->maximum());
    QTest::keyClick(p->QRPreview, Qt::Key_Down);
    QCOMPARE(p.Page(), 2);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(p->QRPreview, Qt::Key_Up);
    QCOMPARE(p.Page(), 1);
    QCOMPARE(bar->value(), bar->maximum());
}

// Each window must keep to its own report, both while another one is open and after that other has
// gone. The second part frees a report while its window is still open.
void TestViewRel::twoWindowsKeepTheirOwnReports()
{
    // Held by pointer so that the first preview can be destroyed in the middle of the test while
    // the second stays open.
    auto first = std::make_unique<OpenPreview>();
    // 30 rows make three pages. A different length from the first report's seven shows which
    // report a window uses: its last page must be 3.
    OpenPreview second(30);
    QCOMPARE(first->window->Report(), &first->fixture->report);
    QCOMPARE(second->Report(), &second.fixture->report);
    // The first window closes and its report goes; the second goes on with its own.
    first.reset();
    QCOMPARE(second->Report(), &second.fixture->report);
    QVERIFY(second.Run(second->ActionLastPage));
    QCOMPARE(second.Page(), 3);
    QCOMPARE(second->pnlPage->text(), QStringLiteral("Page 3 of 3"));
    QVERIFY(dialogs_->shown().isEmpty()); // no error on the way

    // A report freed under an open window leaves it harmless.
    OpenPreview third;
    third.fixture.reset();
    // The window notices that the printer has gone. Updating the actions, paging, zooming and
    // closing below must all manage with no printer and without an error dialog.
    QVERIFY(!third->QRPrinter());
    third->ActionManager->UpdateActions();
    third->SelectPage(2);
    QVERIFY(third.Run(third->ActionZoomTo100));
    QVERIFY(third->close());
    QVERIFY(dialogs_->shown().isEmpty());
}

void TestViewRel::hintsAndWebAddress()
{
    OpenPreview p;
    // A hint has two parts: the short one is the button's tool tip, the long one is the action's
    // status tip and goes to panel 1.
    QCOMPARE(p->tbPrint->toolTip(), QStringLiteral("print"));
    QCOMPARE(p->ActionPrint->statusTip(), QStringLiteral("prints the report"));
    QCOMPARE(p->tbSearchText->toolTip(), QStringLiteral("search"));
    // The long part of the hint under the mouse goes to panel 1.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), p->tbLoadReport->mapToGlobal(QPointF(5, 5)));
    // The event is made by hand and sent directly, so the result does not depend on where the real
    // mouse pointer is.
    QApplication::sendEvent(p->tbLoadReport, &enter);
    QCOMPARE(p->JvStatusBar->PanelText(1), QStringLiteral("opens a quick report file"));
    // Panel 3 shows the web address in blue, 170 pixels in; its text is the loaded file's name.
    const QImage panel = p->JvStatusBar->Panel(3)->grab().toImage();
    // Counts blue pixels on either side of the 170-pixel mark. The mark is multiplied by the
    // device pixel ratio because the picture is measured in device pixels.
    int blue = 0, blueLeft = 0;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x) {
            const QColor c = panel.pixelColor(x, y);
            // Strong blue with weak red and green; white and grey have all three nearly equal and
            // are left out.
            if (c.blue() > 150 && c.red() < 110 && c.green() < 110)
                ++(x < 170 * panel.devicePixelRatio() ? blueLeft : blue);
        }
    QVERIFY(blue > 20);
    QCOMPARE(blueLeft, 0);
    QVERIFY(!TViewRel::WebAddress().isEmpty());
}

void TestViewRel::translationTable()
{
    OpenPreview p;
    // The endings of strings 2 to 6, in that order, so string i goes with entry i - 2: string 2
    // must end with |*.qrp and string 6 with |*.txt.
    const QStringList extensions = {"*.qrp", "*.pdf", "*.xls", "*.html", "*.txt"};
    for (int lang = 1; lang <= 12; ++lang) {
        p->siLang->Apply(lang);
        QVERIFY2(p->siLang->Unresolved().isEmpty(), qPrintable(p->siLang->Unresolved().join(u',')));
        // Fifteen strings, numbered 0 to 14; every language has to fill them all.
        QCOMPARE(p->JvStrHolder->Count(), 15);
        for (int i = 0; i < 15; ++i)
            QVERIFY(!p->Str(i).isEmpty());
        for (int i = 2; i <= 6; ++i)
            QVERIFY2(p->Str(i).endsWith(u'|' + extensions[i - 2]), qPrintable(p->Str(i)));
        for (TAction* a : p->ActionManager->Actions())
            QVERIFY2(!a->toolTip().isEmpty() && !a->statusTip().isEmpty(), qPrintable(a->objectName()));
        QVERIFY(!p->GroupBox->title().isEmpty());
    }
    p->siLang->Apply(1);
    QCOMPARE(p->Str(8), QStringLiteral("Selecção da página: de 1 até"));
    QCOMPARE(p->Str(14), QStringLiteral("Sem título"));
    QCOMPARE(p->ActionLoadReport->toolTip(), QStringLiteral("abrir(QRP)"));
    QCOMPARE(p->ActionLoadReport->statusTip(), QStringLiteral("abre um relatório no formato quick report (qrp)"));
    QCOMPARE(p->Tabs->tabText(0), QStringLiteral("Miniaturas"));
    QCOMPARE(p->GroupBox->title(), QStringLiteral("Digite o texto: "));
    // The text of panel 2 is put together from translated words and page numbers, so it is built
    // again in the new language before it is compared.
    p->UpdateInfo();
    QCOMPARE(p->JvStatusBar->PanelText(2), QStringLiteral("Página 1 de 7"));
    p->siLang->Apply(3);
    QCOMPARE(p->Str(13), QStringLiteral("The file does not exist."));
    QCOMPARE(p->ActionZoomToFit->statusTip(), QStringLiteral("zoom to height"));
}

namespace {

// Whether a label shows its whole text: inside its frame and the style's
// padding, on one line or, for a label that wraps, on the lines it breaks into.
bool ShowsWhole(const QLabel* label, QString* why)
{
    // contentsRect() already leaves out the frame, but not the label's own margin, which is taken
    // off here on all four sides.
    const QRect r = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(),
                                                                  label->margin()));
    const QFontMetrics fm = label->fontMetrics();
    // A wrapping label is measured by laying its text out in the width it has, so text that is too
    // long shows up as extra height. A label that does not wrap is measured as one line, and text
    // that is too long shows up as width.
    const QRect need = label->wordWrap() ? fm.boundingRect(r, Qt::TextWordWrap | label->alignment(), label->text())
                                         : QRect(r.topLeft(), QSize(fm.horizontalAdvance(label->text()), fm.height()));
    *why = QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
               .arg(label->objectName(), label->text())
               .arg(need.width())
               .arg(need.height())
               .arg(r.width())
               .arg(r.height());
    // The text for the failure message is filled in whatever the result; the caller uses it when
    // this returns false.
    return need.width() <= r.width() && need.height() <= r.height();
}

// The line edit's own text area (as it clips its painting) holds a line.
// The frame option is the one the line edit paints with.
bool ShowsWhole(QLineEdit* edit, QString* why)
{
    // The line edit's own function for filling in this option is protected, so the same fields are
    // set here by hand.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    // Without a frame the width is 0, so the style takes nothing off for it.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect r =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    *why = QStringLiteral("%1 \"%2\" needs %3 px in %4")
               .arg(edit->objectName(), edit->text())
               .arg(edit->fontMetrics().height())
               .arg(r.height());
    // The height alone decides, because a line edit scrolls sideways when its text is longer than
    // the field.
    return edit->fontMetrics().height() <= r.height();
}

} // namespace

// Puts the longest texts into the status panels, the page label and the search field, in both
// looks and all twelve languages, and collects every text that is cut off.
void TestViewRel::textsStayWhole()
{
    // A report of 20,000 (empty) pages, for the longest page texts.
    QTemporaryDir dir;
    ReportDocument many{QStringLiteral("Many"), PageFormat::A4(), {}};
    many.pages.fill(ReportPage{}, 20000);
    const QString manyFile = dir.filePath(QStringLiteral("many.qrp"));
    // Written out as a page file so that the window can take it in through its ordinary load
    // action, with the file name as the dialog's scripted answer.
    WriteBytes(manyFile, EncodePageFile(many));
    for (const bool styled : {false, true}) {
        if (styled)
            QVERIFY(TrySetStyle(QStringLiteral("Cyan Dusk")));
        // Takes the style off at the end of each pass, also when a failed check leaves the
        // function early. It is declared before the preview and so runs after the window has been
        // destroyed.
        const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        OpenPreview p;
        DialogResult chosen;
        chosen.button = DialogButton::Ok;
        chosen.text = manyFile;
        dialogs_->answer(chosen);
        QVERIFY(p.Run(p->ActionLoadReport));
        QCOMPARE(p->QRPrinter()->PageCount(), 20000);
        // Brings the search page to the front, so that the search field has its real size when it
        // is measured.
        p->Tabs->setCurrentWidget(p->TabSearchResult);
        // Collects the failures of all languages in one look, so that a single run names every
        // text that does not fit.
        QStringList cut;
        // A generic lambda, so that the same call picks the ShowsWhole() for a label or the one
        // for a line edit by the type of its argument.
        auto check = [&](auto* widget) {
            QString why;
            if (!ShowsWhole(widget, &why))
                cut.append(QStringLiteral("%1 %2: %3")
                               .arg(styled ? "styled" : "plain")
                               .arg(p->siLang->ActiveLanguage())
                               .arg(why));
        };
        for (int lang = 1; lang <= 12; ++lang) {
            p->siLang->Apply(lang);
            // Panel 0: the zoom to fit, at 100 % and at the highest step.
            for (TAction* zoom : {p->ActionZoomToFit, p->ActionZoomTo100, p->ActionMoreZoom, p->ActionMoreZoom,
                                  p->ActionMoreZoom, p->ActionMoreZoom, p->ActionMoreZoom, p->ActionMoreZoom}) {
                QVERIFY(p.Run(zoom));
                check(p->JvStatusBar->Panel(0));
            }
            // Proves that the steps above reached the top: 100 and six steps of 20 make 220.
            QCOMPARE(p->JvStatusBar->PanelText(0), QStringLiteral("220%"));
            // Panel 1: the long hint of every button under the mouse.
            for (QToolButton* button : p->findChildren<QToolButton*>()) {
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
                QApplication::sendEvent(button, &enter);
                check(p->JvStatusBar->Panel(1));
            }
            // Panel 2 and the page label: the last of 20,000 pages.
            p->SelectPage(20000);
            // Without this check a label that had stayed on a short page number would pass the
            // measuring below.
            QVERIFY(p->pnlPage->text().contains(QStringLiteral("20000")));
            check(p->JvStatusBar->Panel(2));
            check(p->pnlPage);
            p->edSearch->setText(p->Str(0));
            // Gives the pending layout and paint events a turn before the field is measured.
            QTest::qWait(1);
            check(p->edSearch);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
}

void TestViewRel::sidePanelKeepsItsKeys()
{
    // Keys typed into the side panel's controls never reach the window's
    // handler; keys to the page view still page and close.
    OpenPreview p;
    // A widget has the keyboard focus only in the active window, and the waits for hasFocus()
    // below depend on it.
    QApplication::setActiveWindow(p.window);
    p->Tabs->setCurrentWidget(p->TabSearchResult);
    p->edSearch->setText(QStringLiteral("Extreme"));
    for (QWidget* control : {static_cast<QWidget*>(p->edSearch), static_cast<QWidget*>(p->ThumbGrid)}) {
        // A control on a hidden tab page cannot take the focus, so the page that holds the control
        // is brought to the front first.
        p->Tabs->setCurrentWidget(control == p->ThumbGrid ? p->TabThumbs : p->TabSearchResult);
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_PageDown, Qt::Key_PageUp})
            QTest::keyClick(control, key);
        // Escape was the first key sent; had it reached the window's handler, the window would be
        // gone or hidden by now.
        QVERIFY2(p.window && p->isVisible(), qPrintable(control->objectName()));
        // The page is compared for the search field alone, since the strip may use the paging keys
        // itself to move its row, and a new row changes the page.
        if (control == p->edSearch)
            QCOMPARE(p.Page(), 1);
    }
    p->QRPreview->setFocus();
    QTRY_VERIFY(p->QRPreview->hasFocus());
    // Goes back to a known page, because the keys sent to the strip may have moved it.
    p->SelectPage(1);
    QTest::keyClick(p->QRPreview, Qt::Key_PageDown);
    QCOMPARE(p.Page(), 2);
    QTest::keyClick(p->QRPreview, Qt::Key_Escape);
    // Closing hides the window before it is freed, so either state counts as closed.
    QTRY_VERIFY(!p.window || !p->isVisible());
}

void TestViewRel::thumbnailStrip()
{
    // Page 1's thumbnail is current from the start, and the strip's free
    // parts are the window's button face, in the plain look and the game's.
    for (const bool styled : {false, true}) {
        if (styled)
            QVERIFY(TrySetStyle(QStringLiteral("Cyan Dusk")));
        const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        OpenPreview p;
        QVERIFY(p->ThumbGrid->currentIndex().isValid());
        QCOMPARE(p->ThumbGrid->currentIndex().row(), 0);
        QVERIFY(p->ThumbGrid->selectionModel()->isRowSelected(0, {}));
        QTest::qWait(1);
        const QImage strip = p->ThumbGrid->viewport()->grab().toImage();
        // The middle of the second row, sampled below at x = 3, which lies in the margin left of
        // the sheet. Page 2 is not current, so the margin there shows the strip's own background.
        const int row1 = p->ThumbGrid->rowViewportPosition(1) + p->ThumbGrid->rowHeight(1) / 2;
        const QColor face = p->palette().color(QPalette::Button);
        QCOMPARE(strip.pixelColor(QPoint(3, row1) * strip.devicePixelRatio()), face);
        // The same margin in the first row must look different, because page 1 is selected and
        // painted on the selection colour.
        QVERIFY(strip.pixelColor(QPoint(3, p->ThumbGrid->rowHeight(0) / 2) * strip.devicePixelRatio()) != face);
    }
}

void TestViewRel::screenshots()
{
    // The window in English and in Portuguese, kept for a look by eye.
    const QString dir = QDir(BinDir()).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    // In the game's own look, as the player sees it.
    QVERIFY(TrySetStyle(QStringLiteral("Cyan Dusk")));
    const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    for (int lang : {3, 1}) {
        // The language is set before the window is built, so that the window comes up in it from
        // the start.
        dm_->siLangDispatcher->SetActiveLanguage(lang);
        OpenPreview p;
        p->SelectPage(1);
        p->UpdateInfo();
        QTest::qWait(20);
        const QImage shot = p->grab().toImage();
        QVERIFY(shot.save(QDir(dir).filePath(lang == 3 ? "preview-english.png" : "preview-portuguese.png")));
        // The picture must have the window's full size of 954 by 721, multiplied by the device
        // pixel ratio on screens with a finer grid.
        QCOMPARE(shot.size(), QSize(954, 721) * shot.devicePixelRatio());
    }
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestViewRel)
#include "test_viewrel.moc"
