/*
 * Shows a report's pages in a window of its own, with a thumbnail strip, a text search, zoom,
 * saving to five formats and printing. The constructor builds the widgets and the actions, then
 * CreatePreview binds the window to a printer, and FormCreate finishes once the zoom is known. The
 * page buttons, keys and search results turn pages through SelectPage, which keeps the page view,
 * the page texts and the thumbnail row in step; a clicked thumbnail takes the opposite way, and
 * two flags keep the two ways from calling each other. While the printer is busy the window
 * refuses to close, and QRPreviewPageAvailable unlocks the actions when the last page is done.
 */
#include "uViewRel.h"
#include "ui_uViewRel.h"

#include "BuildConfig.h"

#include "forms/PreviewDialogs.h"
#include "forms/ViewRelTexts.h"
#include "forms/udlgDM.h"
#include "platform/ActionList.h"
#include "platform/Cursors.h"
#include "platform/DialogService.h"
#include "platform/DrawGrid.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "report/PagePreview.h"
#include "platform/SecondaryWindow.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"
#include "report/Exports.h"
#include "report/PageRenderer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace tovik {

namespace {

// The least width of status panel 2, in pixels; UpdateInfo widens the panel when its text needs
// more.
constexpr int kPagePanelWidth = 120;

// The text table as designed (Portuguese); the translator replaces it.
const QStringList kDesignStrings = {
    QStringLiteral("Página"),
    QStringLiteral("de"),
    QStringLiteral("Ficheiros QuickRep (*.qrp)|*.qrp"),
    QStringLiteral("Ficheiros Adobe PDF(*.pdf)|*.pdf"),
    QStringLiteral("Ficheiros Microsoft Excel(*.xls)|*.xls"),
    QStringLiteral("Ficheiros HTML(*.html)|*.html"),
    QStringLiteral("Ficheiros TXT(*.txt)|*.txt"),
    QStringLiteral("Atenção"),
    QStringLiteral("Selecção da página: de 1 até"),
    QStringLiteral("Digite o número da página:"),
    QStringLiteral("Cancelar"),
    QStringLiteral("Guardar como"),
    QStringLiteral("Sem resultados."),
    QStringLiteral("O ficheiro não existe."),
    QStringLiteral("Sem título"),
};

// The tool bar pictures by image index, with their greyed twins.
QIcon PreviewImage(int index)
{
    // The index is padded to two digits, so 3 loads 03.png and 03_disabled.png from the preview
    // resources.
    QIcon icon;
    icon.addFile(QStringLiteral(":/preview/%1.png").arg(index, 2, 10, QChar('0')), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/preview/%1_disabled.png").arg(index, 2, 10, QChar('0')), QSize(), QIcon::Disabled);
    return icon;
}

} // namespace

// The order of the steps matters: the design texts are in the holder and the actions exist before
// the translator is made, and the printer is bound last, when every control it touches is there.
TViewRel::TViewRel(ReportPrinter* aQRPrinter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , ui_(new Ui::TViewRel)
{
    // A closed window deletes itself, so a caller of Show must not use the pointer after closing.
    // ShowModal turns this off.
    setAttribute(Qt::WA_DeleteOnClose);
    ui_->setupUi(this);
    JvToolBar = ui_->JvToolBar;
    pnlTop = ui_->pnlTop;
    pnlPage = ui_->pnlPage;
    Tabs = ui_->Tabs;
    TabThumbs = ui_->TabThumbs;
    ThumbGrid = ui_->ThumbGrid;
    TabSearchResult = ui_->TabSearchResult;
    GroupBox = ui_->GroupBox;
    edSearch = ui_->edSearch;
    JvToolBarSearch = ui_->JvToolBarSearch;
    tbSearchText = ui_->tbSearchText;
    SearchResultBox = ui_->SearchResultBox;
    Splitter1 = ui_->Splitter1;
    QRPreview = ui_->QRPreview;
    Splitter2 = ui_->Splitter2;
    JvStatusBar = ui_->JvStatusBar;
    tbPrint = ui_->tbPrint;
    tbLoadReport = ui_->tbLoadReport;
    tbSaveQRP = ui_->tbSaveQRP;
    tbSavePDF = ui_->tbSavePDF;
    tbSaveXLS = ui_->tbSaveXLS;
    tbSaveHTML = ui_->tbSaveHTML;
    tbSaveTXT = ui_->tbSaveTXT;
    tbFirstPage = ui_->tbFirstPage;
    tbPriorPage = ui_->tbPriorPage;
    tbNextPage = ui_->tbNextPage;
    tbLastPage = ui_->tbLastPage;
    tbThumbnails = ui_->tbThumbnails;
    tbGotoPage = ui_->tbGotoPage;
    tbZoomToFit = ui_->tbZoomToFit;
    tbZoomToWidth = ui_->tbZoomToWidth;
    tbZoomTo100 = ui_->tbZoomTo100;
    tbLessZoom = ui_->tbLessZoom;
    tbMoreZoom = ui_->tbMoreZoom;
    tbExit = ui_->tbExit;

    resize(954, 721);
    // The side panel gets 233 of the 954 pixels. The stretch factor gives width gained later to
    // the pane at index 1 and leaves the side panel as it is.
    Splitter1->setSizes({233, 954 - 233});
    Splitter1->setStretchFactor(1, 1);
    Splitter2->setStretchFactor(0, 1);
    ThumbGrid->SetColCount(1);
    ThumbGrid->SetRowCount(1);
    ThumbGrid->SetDefaultColWidth(90);
    ThumbGrid->SetDefaultRowHeight(90);
    {
        // Base is the role a view fills its background with, so the strip takes on the colour of a
        // button face instead of the usual white.
        QPalette pal = ThumbGrid->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        ThumbGrid->setPalette(pal);
    }
    {
        QPalette pal = edSearch->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
        edSearch->setPalette(pal);
    }

    JvStrHolder = new TStrHolder(this);
    JvStrHolder->setObjectName(QStringLiteral("JvStrHolder"));
    // Str finds a text by its position, so the order of the design texts must match the txt...
    // indexes used with it.
    JvStrHolder->SetItems(kDesignStrings);
    buildStatusBar();
    buildActions();

    connect(ThumbGrid, &TDrawGrid::OnDrawCell, this, &TViewRel::ThumbGridDrawCell);
    connect(ThumbGrid, &TDrawGrid::OnSelectCell, this, &TViewRel::ThumbGridSelectCell);
    connect(QRPreview, &TPagePreview::PageAvailable, this, &TViewRel::QRPreviewPageAvailable);
    connect(QRPreview, &TPagePreview::ProgressUpdate, this, &TViewRel::QRPreviewProgressUpdate);
    // The wheel scrolls the way it is turned.
    connect(QRPreview, &TPagePreview::MouseWheelUp, this, [this](Qt::KeyboardModifiers, QPoint, bool* handled) {
        FormKeyDown(Qt::Key_Up, Qt::NoModifier);
        *handled = true;
    });
    connect(QRPreview, &TPagePreview::MouseWheelDown, this, [this](Qt::KeyboardModifiers, QPoint, bool* handled) {
        FormKeyDown(Qt::Key_Down, Qt::NoModifier);
        *handled = true;
    });
    // With "47%" in the panel, a change from 47 to 60 writes "60%"; a progress of "35%" does not
    // match the old zoom and stays.
    connect(QRPreview, &TPagePreview::ZoomChanged, this, [this](int before, int now) {
        // Panel 0 follows a zoom that the window's size changes, unless it
        // shows the progress just now.
        if (JvStatusBar->PanelText(0) == QString::number(before) + u'%')
            JvStatusBar->SetPanelText(0, QString::number(now) + u'%');
    });
    connect(SearchResultBox, &QListWidget::itemClicked, this, &TViewRel::SearchResultBoxClick);
    // A tab sheet's caption is its tab's text.
    for (QWidget* sheet : {TabThumbs, TabSearchResult}) {
        // The title is set before the filter is installed, so this first assignment is not echoed.
        // Later title changes reach the tab through eventFilter.
        sheet->setWindowTitle(Tabs->tabText(Tabs->indexOf(sheet)));
        sheet->installEventFilter(this);
    }

    // Without the data module the translator gets no dispatcher, hence the null test.
    siLang = new TsiLang(this, QStringLiteral(":/translations/TViewRel.tsv"), dlgDM ? dlgDM->siLangDispatcher : nullptr);
    new tovik::HintToStatus(this, JvStatusBar, 1);

    RunReported([&] { CreatePreview(aQRPrinter); });
    // Comes after CreatePreview because it shows the zoom that was chosen there.
    FormCreate(this);
}

TViewRel::~TViewRel()
{
    // Frees only the holder of the pointers; the widgets themselves are children of the window and
    // go with it.
    delete ui_;
}

QString TViewRel::WebAddress()
{
    return QStringLiteral(TOVIK_MAKER_WEB);
}

QString TViewRel::Str(int index) const
{
    // Read from the holder at each call, not cached, so texts that the translator replaces show up
    // the next time they are used.
    return JvStrHolder->Fetch(index);
}

// Panel 0 holds the zoom or the progress, panel 1 the hints, panel 2 the page position, and panel
// 3 is painted through eventFilter.
void TViewRel::buildStatusBar()
{
    JvStatusBar->setFixedHeight(22);
    for (int width : {40, 300, kPagePanelWidth, 50})
        JvStatusBar->AddPanel(width);
    JvStatusBar->Panel(0)->setAlignment(Qt::AlignCenter);
    JvStatusBar->Panel(3)->setAlignment(Qt::AlignCenter);
    // These texts only stand in until ShowZoom and UpdateInfo write the real values.
    JvStatusBar->SetPanelText(0, QStringLiteral("47%"));
    JvStatusBar->SetPanelText(2, QStringLiteral("Página"));
    // Panel 3 is drawn by the window.
    JvStatusBar->Panel(3)->installEventFilter(this);
}

void TViewRel::buildActions()
{
    // Must exist before the loop below, which adds every action to it.
    ActionManager = new TActionManager(this);
    using Handler = void (TViewRel::*)(QObject*);
    // One row per action: the window's member that receives it, its object name, its picture, its
    // button and its handlers. A new action needs a row here and members of the same kind in the
    // class.
    struct Def {
        TAction* TViewRel::*member;
        const char* name;
        int image; // -1: none
        QToolButton* TViewRel::*button;
        Handler execute;
        // Null when the state does not follow from OnUpdate. Printing, loading and the page-file
        // save are such actions: CreatePreview and QRPreviewPageAvailable switch them directly.
        Handler update;
    };
    const Def defs[] = {
        {&TViewRel::ActionPrint, "ActionPrint", 0, &TViewRel::tbPrint, &TViewRel::ActionPrintExecute, nullptr},
        {&TViewRel::ActionLoadReport, "ActionLoadReport", 1, &TViewRel::tbLoadReport, &TViewRel::ActionLoadReportExecute,
         nullptr},
        {&TViewRel::ActionSaveQRP, "ActionSaveQRP", -1, &TViewRel::tbSaveQRP, &TViewRel::ActionSaveQRPExecute, nullptr},
        {&TViewRel::ActionSavePDF, "ActionSavePDF", 3, &TViewRel::tbSavePDF, &TViewRel::ActionSavePDFExecute,
         &TViewRel::ActionSaveUpdate},
        {&TViewRel::ActionSaveXLS, "ActionSaveXLS", 4, &TViewRel::tbSaveXLS, &TViewRel::ActionSaveXLSExecute,
         &TViewRel::ActionSaveUpdate},
        {&TViewRel::ActionSaveHTML, "ActionSaveHTML", 5, &TViewRel::tbSaveHTML, &TViewRel::ActionSaveHTMLExecute,
         &TViewRel::ActionSaveUpdate},
        {&TViewRel::ActionSaveTXT, "ActionSaveTXT", 6, &TViewRel::tbSaveTXT, &TViewRel::ActionSaveTXTExecute,
         &TViewRel::ActionSaveUpdate},
        {&TViewRel::ActionFirstPage, "ActionFirstPage", 7, &TViewRel::tbFirstPage, &TViewRel::ActionFirstPageExecute,
         &TViewRel::ActionFirstPageUpdate},
        {&TViewRel::ActionPriorPage, "ActionPriorPage", 8, &TViewRel::tbPriorPage, &TViewRel::ActionPriorPageExecute,
         &TViewRel::ActionPriorPageUpdate},
        {&TViewRel::ActionNextPage, "ActionNextPage", 9, &TViewRel::tbNextPage, &TViewRel::ActionNextPageExecute,
         &TViewRel::ActionNextPageUpdate},
        {&TViewRel::ActionLastPage, "ActionLastPage", 10, &TViewRel::tbLastPage, &TViewRel::ActionLastPageExecute,
         &TViewRel::ActionLastPageUpdate},
        {&TViewRel::ActionThumbnails, "ActionThumbnails", 11, &TViewRel::tbThumbnails,
         &TViewRel::ActionThumbnailsExecute, nullptr},
        {&TViewRel::ActionGotoPage, "ActionGotoPage", 13, &TViewRel::tbGotoPage, &TViewRel::ActionGotoPageExecute,
         &TViewRel::ActionGotoPageUpdate},
        {&TViewRel::ActionZoomToFit, "ActionZoomToFit", 14, &TViewRel::tbZoomToFit, &TViewRel::ActionZoomToFitExecute,
         nullptr},
        {&TViewRel::ActionZoomToWidth, "ActionZoomToWidth", 15, &TViewRel::tbZoomToWidth,
         &TViewRel::ActionZoomToWidthExecute, nullptr},
        {&TViewRel::ActionZoomTo100, "ActionZoomTo100", 16, &TViewRel::tbZoomTo100, &TViewRel::ActionZoomTo100Execute,
         nullptr},
        {&TViewRel::ActionLessZoom, "ActionLessZoom", 17, &TViewRel::tbLessZoom, &TViewRel::ActionLessZoomExecute,
         nullptr},
        {&TViewRel::ActionMoreZoom, "ActionMoreZoom", 18, &TViewRel::tbMoreZoom, &TViewRel::ActionMoreZoomExecute,
         nullptr},
        {&TViewRel::ActionExit, "ActionExit", 19, &TViewRel::tbExit, &TViewRel::ActionExitExecute, nullptr},
        {&TViewRel::ActionSearchText, "ActionSearchText", -1, &TViewRel::tbSearchText,
         &TViewRel::ActionSearchTextExecute, &TViewRel::ActionSearchTextUpdate},
    };
    // The member is filled in first, because handlers and later code reach the action through it.
    // As the button's default action it also governs the button's text, picture and enabled state.
    for (const Def& d : defs) {
        TAction* a = ActionManager->Add(QLatin1String(d.name));
        this->*d.member = a;
        if (d.image >= 0)
            a->setIcon(PreviewImage(d.image));
        connect(a, &TAction::OnExecute, this, d.execute);
        if (d.update)
            connect(a, &TAction::OnUpdate, this, d.update);
        addAction(a);
        QToolButton* button = this->*d.button;
        button->setDefaultAction(a);
    }
    // The page-file save has no picture of its own: it shows the one of
    // image 2 (a tool button takes its action's picture).
    ActionSaveQRP->setIcon(PreviewImage(2));
    QIcon search;
    search.addFile(QStringLiteral(":/preview/search.png"), QSize(), QIcon::Normal);
    search.addFile(QStringLiteral(":/preview/search_disabled.png"), QSize(), QIcon::Disabled);
    ActionSearchText->setIcon(search);
    // Pressed from its first use on.
    ActionZoomTo100->setCheckable(true);
}

// Steps of the construction from a printer.
void TViewRel::CreatePreview(ReportPrinter* aQRPrinter)
{
    setWindowIcon(QApplication::windowIcon());
    Tabs->setCurrentWidget(TabThumbs);
    FQRPrinter = aQRPrinter;
    QRPreview->SetQRPrinter(aQRPrinter);
    // Used when there is no report to give its own zoom.
    int reportZoom = 100;
    tovik::BandedReport* report = aQRPrinter ? aQRPrinter->ParentReport() : nullptr;
    if (report) {
        PreviewReport = report;
        ShowThumbs = report->PrevShowThumbs;
        ShowSearch = report->PrevShowSearch;
        InitZoom = report->PrevInitialZoom;
        reportZoom = report->Zoom;
        FReportOrientation = report->Page.orientation;
        // Opening goes on whatever the handler puts into this flag; only loading a file stops when
        // it is set.
        PrevEventHandled = false;
        if (report->OnStandPrevEvent)
            report->OnStandPrevEvent(this, StandPrevEvent::Open, QString(), PrevEventHandled);
    } else {
        // Without a report there are no preview settings to follow: the window opens maximized
        // with thumbnails and search both shown.
        setWindowState(windowState() | Qt::WindowMaximized);
        ShowThumbs = true;
        ShowSearch = true;
        PreviewReport = nullptr;
    }
    if (aQRPrinter) {
        // With a report this is the orientation of its page, read just above; without one it is
        // whatever the member already held.
        aQRPrinter->SetOrientation(FReportOrientation);
        if (!aQRPrinter->Title().isEmpty())
            setWindowTitle(QStringLiteral("Report Preview : ") + aQRPrinter->Title());
    }
    LastProgress = 0;
    ThumbGrid->SetRowCount(1);
    Tabs->setVisible(ShowThumbs || ShowSearch);
    RunReported([&] {
        // isHidden tells whether the panel itself was hidden. isVisible would be false here in any
        // case, as the window is not shown yet. With no pages the strip keeps its single row.
        if (!Tabs->isHidden() && aQRPrinter && aQRPrinter->PageCount() > 0)
            ThumbGrid->SetRowCount(aQRPrinter->PageCount());
        // Page 1's thumbnail is the current one from the start.
        SettingThumbRow = true;
        // The flag around this call tells ThumbGridSelectCell that the code moved the row, so the
        // page view is not turned in answer.
        ThumbGrid->SetRow(0);
        SettingThumbRow = false;
        if (!Tabs->isHidden())
            Tabs->setTabVisible(Tabs->indexOf(TabThumbs), ShowThumbs);
        tbSearchText->setVisible(ShowSearch);
        if (!ShowSearch && !Tabs->isHidden()) {
            Tabs->setTabVisible(Tabs->indexOf(TabSearchResult), false);
            tbSearchText->setVisible(false);
        }
    });
    // Zoom100 and ZoomOther share one branch: both take the report's own zoom, so a report with 75
    // opens at 75%, and without a report it is 100%.
    switch (InitZoom) {
    case ZoomState::ZoomToFit:
        QRPreview->ZoomToFit();
        break;
    case ZoomState::ZoomToWidth:
        QRPreview->ZoomToWidth();
        break;
    case ZoomState::ZoomOther:
    case ZoomState::Zoom100:
        QRPreview->SetZoom(reportZoom);
        QRPreview->UpdateZoom();
        break;
    }
    // While pages are still produced, nothing may print, save or load them.
    const PrinterStatus status = aQRPrinter ? aQRPrinter->Status() : PrinterStatus::Ready;
    // Ready, which also stands for having no printer, leaves the actions as they are. After Busy
    // it is QRPreviewPageAvailable that enables them again, once the status is Finished.
    if (status == PrinterStatus::Finished)
        ActionPrint->setEnabled(true);
    else if (status == PrinterStatus::Busy)
        for (TAction* a : {ActionPrint, ActionSaveQRP, ActionLoadReport})
            a->setEnabled(false);
}

void TViewRel::FormCreate(QObject*)
{
    // The cursor has to be registered under number 1 before the buttons ask for that number.
    tovik::SetScreenCursor(1, tovik::LoadMyCursor());
    for (QToolButton* b : JvToolBar->findChildren<QToolButton*>())
        b->setCursor(tovik::ScreenCursor(1));
    // From here on each resize of the strip recomputes the thumbnail sizes through eventFilter.
    ThumbGrid->installEventFilter(this);
    ShowZoom();
}

// Returns at once, leaving the window open. ShowModal is the variant that waits.
void TViewRel::Show()
{
    PlaceOnMainWindow();
    show();
    UpdateInfo();
}

void TViewRel::ShowModal()
{
    // The window must outlive its closing here, because the caller still holds it after this
    // method returns; the caller then has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // closeEvent emits Closed only for a close it accepts, so an attempt refused while pages are
    // produced leaves the loop running.
    connect(this, &TViewRel::Closed, &loop, &QEventLoop::quit);
    PlaceOnMainWindow();
    show();
    loop.exec();
}

// The window opens with its top-left corner on the main window's.
void TViewRel::PlaceOnMainWindow()
{
    // A maximized window, or one that was given no owner position, stays where the system puts it.
    if (ownerPosition_ && !(windowState() & Qt::WindowMaximized))
        move(*ownerPosition_);
}

void TViewRel::closeEvent(QCloseEvent* event)
{
    if (FQRPrinter && FQRPrinter->Status() == PrinterStatus::Busy) {
        event->ignore(); // no closing while pages are produced
        return;
    }
    // The report's handler is told first and the printer afterwards, while the window is still
    // whole. Closed comes last, since it ends the loop of ShowModal. The handler cannot stop the
    // closing: its answer is not read.
    PrevEventHandled = false;
    if (PreviewReport && PreviewReport->OnStandPrevEvent)
        RunReported([&] { PreviewReport->OnStandPrevEvent(this, StandPrevEvent::Close, QString(), PrevEventHandled); });
    if (FQRPrinter)
        FQRPrinter->ClosePreview(this);
    event->accept();
    emit Closed();
}

void TViewRel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A zoom that fits the page or its width depends on the window's size; the new value reaches
    // panel 0 through ZoomChanged.
    QRPreview->UpdateZoom();
}

void TViewRel::keyPressEvent(QKeyEvent* event)
{
    // Keys typed into the side panel's controls (the search box, the
    // result list, the strip) are theirs: what they leave is not the window's.
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf does not count the widget itself, so Tabs needs a test of its own.
    if (focus && (focus == Tabs || Tabs->isAncestorOf(focus))) {
        event->ignore();
        return;
    }
    FormKeyDown(event->key(), event->modifiers());
}

// A wheel turned over the window itself moves like the arrow keys.
void TViewRel::wheelEvent(QWheelEvent* event)
{
    // Zero means a purely horizontal turn. Otherwise only the sign counts: each event is one step,
    // however far the wheel went.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        FormKeyDown(delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    event->accept();
}

bool TViewRel::eventFilter(QObject* watched, QEvent* event)
{
    // The strip still handles its own resize, since the event passes on to the end of the filter.
    if (watched == ThumbGrid && event->type() == QEvent::Resize)
        ResizeThumb(this);
    if ((watched == TabThumbs || watched == TabSearchResult) && event->type() == QEvent::WindowTitleChange) {
        auto* sheet = static_cast<QWidget*>(watched);
        Tabs->setTabText(Tabs->indexOf(sheet), sheet->windowTitle());
    }
    // Returning true replaces the panel's own painting; passing the event on would let the label
    // draw over this.
    if (watched == JvStatusBar->Panel(3) && event->type() == QEvent::Paint) {
        auto* panel = JvStatusBar->Panel(3);
        QPainter canvas(panel);
        JvStatusBarDrawPanel(canvas, panel->rect());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TViewRel::JvStatusBarDrawPanel(QPainter& canvas, const QRect& rect)
{
    canvas.fillRect(rect, JvStatusBar->palette().brush(QPalette::Window));
    canvas.setPen(QColor(Qt::blue));
    canvas.setFont(JvStatusBar->font());
    // The text starts 170 pixels in. A panel 200 wide leaves 30 for it, and one narrower than 170
    // gives a width of 0 instead of a negative one.
    canvas.drawText(QRect(rect.left() + 170, rect.top(), std::max(0, rect.width() - 170), rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, WebAddress());
}

void TViewRel::UpdateInfo()
{
    RunReported([&] {
        // Counts as 0 without a printer. In the design texts, page 2 of 5 reads "Página 2 de 5",
        // on the top panel and in the status bar alike.
        const int count = FQRPrinter ? FQRPrinter->PageCount() : 0;
        const QString text = Str(txtPage) + u' ' + QString::number(QRPreview->PageNumber()) + u' ' + Str(txtOf) +
                             u' ' + QString::number(count);
        pnlPage->setText(text);
        JvStatusBar->SetPanelText(2, text);
        // A long page count widens panel 2 instead of cutting its text.
        QLabel* panel = JvStatusBar->Panel(2);
        panel->setFixedWidth(std::max(kPagePanelWidth, panel->sizeHint().width()));
    });
    JvStatusBar->SetPanelText(3, LoadedReportFile);
}

void TViewRel::ShowZoom()
{
    JvStatusBar->SetPanelText(0, QString::number(QRPreview->Zoom()) + u'%');
}

void TViewRel::ActionExitExecute(QObject*)
{
    // Goes through closeEvent, so Escape and the exit button are refused too while pages are
    // produced.
    close();
}

// The common entry for the keyboard and the wheel. It calls the Execute methods directly, so the
// enabled state of the actions does not hold it back.
void TViewRel::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Keys of the numeric pad carry this extra modifier. Left in, Ctrl+PageUp from the pad would
    // not equal ControlModifier below and would move one page instead of going to the first.
    shift &= ~Qt::KeypadModifier;
    RunReported([&] {
        switch (key) {
        case Qt::Key_Escape:
            ActionExitExecute(this);
            break;
        case Qt::Key_PageUp:
            // An exact comparison: Ctrl together with Shift counts as a plain PageUp.
            if (shift == Qt::ControlModifier)
                ActionFirstPageExecute(this);
            else
                ActionPriorPageExecute(this);
            break;
        case Qt::Key_PageDown:
            if (shift == Qt::ControlModifier)
                ActionLastPageExecute(this);
            else
                ActionNextPageExecute(this);
            break;
        case Qt::Key_End:
            ActionLastPageExecute(this);
            break;
        case Qt::Key_Home:
            ActionFirstPageExecute(this);
            break;
        case Qt::Key_Up:
            StepScroll(false);
            break;
        case Qt::Key_Down:
            StepScroll(true);
            break;
        default:
            break;
        }
    });
}

// One step of the scroll bar; at the top or the bottom of a page the step
// goes on into the page before or after.
void TViewRel::StepScroll(bool down)
{
    QScrollBar* bar = QRPreview->verticalScrollBar();
    const int position = bar->value();
    const int increment = bar->singleStep();
    const int page = QRPreview->PageNumber();
    // Without a printer the count is 0, so a step down never leaves the page.
    const int count = FQRPrinter ? FQRPrinter->PageCount() : 0;
    if (!down) {
        if (position > 0) {
            // With the bar at 10 and a step of 20 this stops at 0; only the next step up goes to
            // the page before.
            bar->setValue(std::max(0, position - increment));
        } else if (page > 1) {
            SelectPage(page - 1);
            // Only when the page really turned does the view jump to its bottom, so that reading
            // upwards continues there. Had the turn failed, the current page would jump to its
            // end.
            if (QRPreview->PageNumber() == page - 1)
                bar->setValue(bar->maximum());
        } else {
            bar->setValue(0);
        }
    } else {
        if (position < bar->maximum())
            bar->setValue(std::min(bar->maximum(), position + increment));
        else if (page < count)
            SelectPage(page + 1);
    }
}

void TViewRel::QRPreviewProgressUpdate(int progress)
{
    // Writes only after a gain of at least 5, to spare the panel: of 3, 5, 9 and 10, just 5 and 10
    // are shown.
    if (progress >= LastProgress + 5) {
        JvStatusBar->SetPanelText(0, QString::number(progress) + u'%');
        LastProgress = progress;
    }
    // Both ends of the progress leave the panel empty; QRPreviewPageAvailable puts the zoom back
    // when the report is finished.
    if (progress == 0 || progress == 100)
        JvStatusBar->SetPanelText(0, QString());
}

// ---- Pages, zoom and thumbnails

int TViewRel::RoundHalfEven(double value)
{
    // A half goes to the even neighbour: 2.5 rounds to 3, which is odd, and comes back to 2, while
    // 3.5 gives 4 and stays. For -2.5 the correction has the value's sign, so -3 becomes -2.
    const double r = std::round(value);
    // std::round takes halves away from zero; bring an odd result back.
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(r, 2.0) != 0.0)
        return static_cast<int>(r - std::copysign(1.0, value));
    return static_cast<int>(r);
}

bool TViewRel::IsAllDigits(const QString& text)
{
    // Empty text does not count as a number. Only 0 to 9 pass, so signs, spaces and the digits of
    // other scripts are refused.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The one way to turn a page from code. The number goes to the page view unchecked; only the
// thumbnail row is guarded by a range test.
void TViewRel::SelectPage(int aPageNumber)
{
    RunReported([&] {
        QRPreview->SetPageNumber(aPageNumber);
        UpdateInfo();
        const int count = FQRPrinter ? FQRPrinter->PageCount() : 0;
        // While pages are produced the strip has a row less than the printer has pages: with 5
        // pages and 4 rows, page 5 is shown without moving the row.
        if (aPageNumber >= 1 && aPageNumber <= count && aPageNumber <= ThumbGrid->RowCount()) {
            SettingThumbRow = true;
            ThumbGrid->SetRow(aPageNumber - 1);
            SettingThumbRow = false;
        }
    });
    // Cleared once more in case the block above was left early. A flag left set would make
    // ThumbGridSelectCell ignore every click on a thumbnail.
    SettingThumbRow = false;
}

void TViewRel::ActionFirstPageExecute(QObject*)
{
    SelectPage(1);
}

void TViewRel::ActionPriorPageExecute(QObject*)
{
    // On page 1 the button is disabled, but the PageUp key still comes here and asks for page 0.
    SelectPage(QRPreview->PageNumber() - 1);
}

void TViewRel::ActionNextPageExecute(QObject*)
{
    SelectPage(QRPreview->PageNumber() + 1);
}

void TViewRel::ActionLastPageExecute(QObject*)
{
    if (!FQRPrinter)
        return;
    // While pages are produced the last one is not ready yet.
    const int count = FQRPrinter->PageCount();
    // With 5 pages and production under way this goes to page 4. Any status other than Finished is
    // treated that way.
    SelectPage(FQRPrinter->Status() == PrinterStatus::Finished ? count : count - 1);
}

void TViewRel::ActionFirstPageUpdate(QObject*)
{
    // Worked out afresh at every OnUpdate, so it does not matter which way the page was turned.
    ActionFirstPage->setEnabled(QRPreview->PageNumber() > 1);
}

void TViewRel::ActionPriorPageUpdate(QObject*)
{
    ActionPriorPage->setEnabled(QRPreview->PageNumber() > 1);
}

void TViewRel::ActionNextPageUpdate(QObject*)
{
    ActionNextPage->setEnabled(FQRPrinter && QRPreview->PageNumber() < FQRPrinter->PageCount());
}

void TViewRel::ActionLastPageUpdate(QObject*)
{
    ActionLastPage->setEnabled(FQRPrinter && QRPreview->PageNumber() < FQRPrinter->PageCount());
}

void TViewRel::ActionGotoPageUpdate(QObject*)
{
    ActionGotoPage->setEnabled(FQRPrinter && FQRPrinter->PageCount() > 1);
}

void TViewRel::ActionGotoPageExecute(QObject*)
{
    if (!FQRPrinter)
        return;
    const int count = FQRPrinter->PageCount();
    const QString text = AskPageNumber(this, Str(txtPageSelection) + u' ' + QString::number(count),
                                       Str(txtEnterPageNumber), QString::number(QRPreview->PageNumber()));
    // Anything but digits, empty text included, leaves the current page as it is.
    if (!IsAllDigits(text))
        return;
    bool ok = false;
    // A run of digits too long for an int fails here and, like 0 or a number beyond the last page,
    // leads to page 1.
    int n = text.toInt(&ok);
    if (!ok || n < 1 || n > count)
        n = 1;
    SelectPage(n);
}

void TViewRel::ActionZoomToFitExecute(QObject*)
{
    // Waiting events, resizes among them, are handled first, so the fit is reckoned from the
    // window's present size. Handlers of this window may run during the call.
    QCoreApplication::processEvents();
    QRPreview->ZoomToFit();
    ShowZoom();
}

void TViewRel::ActionZoomToWidthExecute(QObject*)
{
    QCoreApplication::processEvents();
    QRPreview->ZoomToWidth();
    ShowZoom();
}

void TViewRel::ActionZoomTo100Execute(QObject*)
{
    QCoreApplication::processEvents();
    QRPreview->SetZoom(100);
    QRPreview->UpdateZoom();
    ShowZoom();
    // Triggering a checkable action toggles it, so a second use would release the button; this
    // keeps it pressed.
    ActionZoomTo100->setChecked(true);
}

void TViewRel::ActionLessZoomExecute(QObject*)
{
    QCoreApplication::processEvents();
    const int zoom = QRPreview->Zoom();
    // Steps of 20 end here: 47 still goes down to 27, and from there the next step fits the page
    // to the window instead.
    if (zoom < 47) {
        ActionZoomToFitExecute(this);
        return;
    }
    QRPreview->SetZoom(zoom - 20);
    ShowZoom();
}

void TViewRel::ActionMoreZoomExecute(QObject*)
{
    QCoreApplication::processEvents();
    const int zoom = QRPreview->Zoom();
    // The limit is tested before the step, so 200 still grows to 220 and the next call does
    // nothing.
    if (zoom > 200)
        return;
    QRPreview->SetZoom(zoom + 20);
    ShowZoom();
}

void TViewRel::ActionThumbnailsExecute(QObject*)
{
    if (!Tabs->isHidden()) {
        Tabs->hide();
        // Picture 12 stands for the hidden side panel and 11 for the shown one.
        ActionThumbnails->setIcon(PreviewImage(12));
    } else {
        Tabs->show();
        ActionThumbnails->setIcon(PreviewImage(11));
    }
}

// Derives all thumbnail measures from the strip's width and the paper's proportions. It must run
// again when the strip's width, the paper or the orientation changes; eventFilter and the loading
// of a file see to that.
void TViewRel::ResizeThumb(QObject*)
{
    if (!FQRPrinter)
        return;
    ThumbFontHeight = QFontMetrics(ThumbGrid->font()).height();
    ThumbGrid->SetDefaultColWidth(ThumbGrid->width() - 4);
    const int colWidth = ThumbGrid->DefaultColWidth();
    // A strip 200 wide gives a column of 196 and a drawing width of 176, and so a left margin of
    // 10 below.
    ThumbDrawWidth = colWidth - 20;
    const double width = FQRPrinter->PaperWidth();
    const double length = FQRPrinter->PaperLength();
    // Paper sizes of zero would be divided by below; the row height then keeps its former value.
    if (width <= 0 || length <= 0)
        return;
    // On portrait paper of 210 by 297 a width of 176 gives a height of about 248.9; a font height
    // of 16 leaves 232.9, rounded to 233. In landscape the two sides change places.
    const double r = FReportOrientation == PageOrientation::Portrait ? ThumbDrawWidth / width * length
                                                                     : ThumbDrawWidth / length * width;
    ThumbDrawHeight = RoundHalfEven(r - ThumbFontHeight);
    ThumbGrid->SetDefaultRowHeight(ThumbDrawHeight);
    ThumbLeftMargin = RoundHalfEven((colWidth - ThumbDrawWidth) / 2.0);
    ThumbTopMargin = RoundHalfEven((ThumbGrid->DefaultRowHeight() - ThumbDrawHeight) / 2.0);
}

void TViewRel::ThumbGridDrawCell(QPainter* canvas, int, int row, const QRect& rect, QStyle::State)
{
    if (!FQRPrinter)
        return;
    // The rectangle's right and bottom as the grid counts them: one past the cell.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    // Rows count from 0 and pages from 1. When the printer has no such page, only the number is
    // drawn.
    if (const auto page = FQRPrinter->GetPage(row + 1)) {
        // In a cell of 196 by 233 with a left margin of 10 the sheet is 156 wide and 213 high. A
        // very small cell would give a negative size, hence the test that follows.
        const QRectF sheet(QPointF(rect.left() + ThumbLeftMargin, rect.top() + 10), QPointF(right - 30, bottom - 10));
        if (sheet.width() > 0 && sheet.height() > 0)
            tovik::DrawFramedSheet(*canvas, *page, sheet);
    }
    canvas->setBrush(ThumbGrid->palette().color(QPalette::Button));
    canvas->setPen(Qt::black);
    canvas->setBackgroundMode(Qt::TransparentMode);
    canvas->setFont(ThumbGrid->font());
    // Until ResizeThumb has measured the font, a height of 14 is used for the number.
    canvas->drawText(QRect(rect.topLeft(), QSize(rect.width(), ThumbFontHeight > 0 ? ThumbFontHeight : 14)),
                     Qt::AlignLeft | Qt::AlignTop, QString::number(row + 1));
    canvas->setBackgroundMode(Qt::OpaqueMode);
}

void TViewRel::ThumbGridSelectCell(int, int row, bool*)
{
    // The first flag means that the code moved the row to follow the page; the second, that a
    // selection is already being handled. Going on in either case would turn pages in a circle.
    if (SettingThumbRow || SelectingThumb)
        return;
    SelectingThumb = true;
    RunReported([&] {
        // The page already on view is not set again; only the texts are refreshed.
        if (row + 1 != QRPreview->PageNumber())
            QRPreview->SetPageNumber(row + 1);
        UpdateInfo();
    });
    SelectingThumb = false;
}

void TViewRel::SetPageActionsEnabled(bool enabled)
{
    // The PDF, XLS, HTML and TXT saves are left out because ActionSaveUpdate works out their state
    // from the printer.
    for (TAction* a : {ActionPrint, ActionSaveQRP, ActionLoadReport, ActionSearchText, ActionGotoPage,
                       ActionFirstPage, ActionNextPage, ActionPriorPage, ActionLastPage})
        a->setEnabled(enabled);
}

void TViewRel::QRPreviewPageAvailable(int)
{
    if (!FQRPrinter)
        return;
    // Runs for each page that becomes available and also after a file is loaded. The page number
    // passed in is not used: the printer's count and status decide.
    UpdateInfo();
    const int count = FQRPrinter->PageCount();
    // Only rows of finished pages; the page in production gets its row with
    // the next page. Rows scroll in and paint on their own: the strip is not
    // repainted as a whole for every page.
    if (FQRPrinter->Status() == PrinterStatus::Finished) {
        SetPageActionsEnabled(true);
        ThumbGrid->SetRowCount(count);
        // The progress ended with an empty panel 0: the zoom is back.
        ShowZoom();
    } else {
        // With 4 pages begun, 3 rows are shown.
        ThumbGrid->SetRowCount(count - 1);
        SetPageActionsEnabled(false);
    }
    // A PagesInPreview of 0 means no limit. With 3, the cancel flag is set when the count reaches
    // exactly 3.
    if (PreviewReport && PreviewReport->PagesInPreview != 0 && PreviewReport->PagesInPreview == count)
        PreviewReport->UserCancel = true;
}

// ---- Files, export, printing and search

void TViewRel::SaveReport(TViewRelText filterLine, const QString& extension,
                          const std::function<void(const QString&)>& write)
{
    // The common path of the five saves. The write functions use the printer without a test of
    // their own and rely on this one.
    if (!FQRPrinter)
        return;
    // The suggested name is the text for an untitled report plus the extension, such as "Sem
    // título.pdf" in the design texts. An empty answer ends the save without writing.
    const QString path = AskSaveName(this, Str(txtSaveAs), Str(filterLine), Str(txtNoTitle) + extension, extension);
    if (!path.isEmpty())
        RunReported([&] { write(path); });
}

void TViewRel::ActionSaveUpdate(QObject* sender)
{
    // A report still in production cannot be written whole.
    if (auto* a = qobject_cast<TAction*>(sender))
        a->setEnabled(FQRPrinter && FQRPrinter->Status() != PrinterStatus::Busy);
}

void TViewRel::ActionSaveQRPExecute(QObject*)
{
    // The printer writes its own page format, while the other four saves hand its complete
    // document to an exporter.
    SaveReport(txtQrpFilter, QStringLiteral(".qrp"), [this](const QString& path) { FQRPrinter->Save(path); });
}

void TViewRel::ActionSavePDFExecute(QObject*)
{
    SaveReport(txtPdfFilter, QStringLiteral(".pdf"),
               [this](const QString& path) { tovik::ExportPdf(FQRPrinter->CompleteDocument(), path); });
}

void TViewRel::ActionSaveXLSExecute(QObject*)
{
    SaveReport(txtXlsFilter, QStringLiteral(".xls"),
               [this](const QString& path) { tovik::ExportXls(FQRPrinter->CompleteDocument(), path); });
}

void TViewRel::ActionSaveHTMLExecute(QObject*)
{
    SaveReport(txtHtmlFilter, QStringLiteral(".html"),
               [this](const QString& path) { tovik::ExportHtml(FQRPrinter->CompleteDocument(), path); });
}

void TViewRel::ActionSaveTXTExecute(QObject*)
{
    SaveReport(txtTxtFilter, QStringLiteral(".txt"),
               [this](const QString& path) { tovik::ExportText(FQRPrinter->CompleteDocument(), path); });
}

void TViewRel::ActionLoadReportExecute(QObject*)
{
    if (!FQRPrinter)
        return;
    PrevEventHandled = false;
    if (PreviewReport && PreviewReport->OnStandPrevEvent) {
        // The report's handler may take over the loading; when it sets the flag, no file is asked
        // for here.
        PreviewReport->OnStandPrevEvent(this, StandPrevEvent::Load, QStringLiteral("Load"), PrevEventHandled);
        if (PrevEventHandled)
            return;
    }
    const QString path = AskPageFileName(this);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        tovik::ShowPlainMessage(QApplication::applicationName(), Str(txtFileMissing));
        return;
    }
    RunReported([&] {
        // Must stay first: when it raises, the file name, the page and the orientation below still
        // belong to the report on view.
        FQRPrinter->Load(path); // raises, leaving everything as it was
        LoadedReportFile = path;
        // The page shown before may not exist in the loaded file.
        QRPreview->SetPageNumber(1);
        // Set before ResizeThumb runs, which chooses the thumbnail proportions by this value.
        FReportOrientation = FQRPrinter->Orientation();
        if (PreviewReport)
            PreviewReport->Page = FQRPrinter->Format();
        QRPreview->UpdateZoom();
        ResizeThumb(this);
        QRPreviewPageAvailable(1);
        // The new file may have as many pages as the old one; the rows then stay the same and
        // would keep their old pictures without this.
        ThumbGrid->viewport()->update();
        // Page 1 is already on view, so a selection reported for this row turns no page and only
        // refreshes the texts.
        ThumbGrid->SetRow(0);
        ActionPrint->setEnabled(true);
    });
}

void TViewRel::ActionPrintExecute(QObject*)
{
    if (!FQRPrinter)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The dialog works on the same printer object that prints below. No choice means that nothing
    // is printed.
    const std::optional<PrintChoice> choice = AskPrintRange(this, printer, FQRPrinter->PageCount());
    if (!choice)
        return;
    // A file name in the choice sends the output to a PDF file instead of the printer.
    if (!choice->pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice->pdfFile);
    }
    RunReported([&] {
        tovik::PrintCopies(FQRPrinter->CompleteDocument(), printer, choice->first, choice->last, choice->copies);
    });
}

void TViewRel::ActionSearchTextUpdate(QObject*)
{
    // Searching needs a text and a report of at least two pages.
    ActionSearchText->setEnabled(FQRPrinter && FQRPrinter->PageCount() >= 2 && !edSearch->text().isEmpty());
}

void TViewRel::ActionSearchTextExecute(QObject*)
{
    if (!FQRPrinter || FQRPrinter->Status() == PrinterStatus::Busy)
        return;
    // An earlier search without a result has disabled the list.
    SearchResultBox->setEnabled(true);
    const QString text = edSearch->text();
    SearchResultBox->clear();
    const int count = FQRPrinter->PageCount();
    for (int n = 1; n <= count; ++n) {
        const auto page = FQRPrinter->GetPage(n);
        // Upper and lower case must match. A page is listed once, however often it contains the
        // text.
        if (page && tovik::PageContainsText(*page, text, Qt::CaseSensitive)) {
            // Given the list as its parent, the item is added to it and belongs to it. The page
            // number travels as data, so a click does not depend on the translated caption.
            auto* item = new QListWidgetItem(Str(txtPage) + u' ' + QString::number(n), SearchResultBox);
            item->setData(Qt::UserRole, n);
        }
    }
    if (SearchResultBox->count() == 0) {
        auto* item = new QListWidgetItem(Str(txtNoResults), SearchResultBox);
        // 0 is no page number; with the list disabled as well, this line is a notice and not a
        // result to choose.
        item->setData(Qt::UserRole, 0);
        SearchResultBox->setEnabled(false);
    }
}

void TViewRel::SearchResultBoxClick()
{
    const QListWidgetItem* item = SearchResultBox->currentItem();
    int n = item ? item->data(Qt::UserRole).toInt() : 1;
    // Results stay listed when another file is loaded, so a stored number can exceed the new page
    // count; such numbers lead to page 1.
    if (!FQRPrinter || n < 1 || n > FQRPrinter->PageCount())
        n = 1;
    SelectPage(n);
}

// ---- The preview class

TViewRel* TQRSimplePreview::Create(ReportPrinter* printer) const
{
    // The window gets no parent, so nothing but its own closing or an explicit delete ends its
    // life. The owner's position is handed over separately.
    auto* window = new TViewRel(printer);
    if (ownerPosition_)
        window->SetOwnerPosition(*ownerPosition_);
    return window;
}

QWidget* TQRSimplePreview::Show(ReportPrinter* AQRPrinter)
{
    // The returned window is still open and deletes itself when closed, so the pointer is good
    // only until then.
    TViewRel* window = Create(AQRPrinter);
    window->Show();
    return window;
}

QWidget* TQRSimplePreview::ShowModal(ReportPrinter* AQRPrinter)
{
    TViewRel* window = Create(AQRPrinter);
    // Comes back only after the window has closed. The window no longer deletes itself in this
    // mode, so that has to be arranged here.
    window->ShowModal();
    // Nothing uses the window after it has closed.
    window->deleteLater();
    // The deletion waits for the event loop, so the caller may look at the window right away but
    // must not keep the pointer.
    return window;
}

} // namespace tovik
