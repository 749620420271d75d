#pragma once
// The report preview window: the pages of a report printer with a tool bar,
// page thumbnails and a text search beside the page, and a status bar with
// the zoom or progress, the hint, the page position and the web address.
// It pages, zooms, prints, saves and loads page files, exports and searches.
#include "forms/ViewRelTexts.h"
#include "report/BandedReport.h"

#include <QPoint>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace Ui {
class TViewRel;
}

namespace tovik {

class TAction;
class TActionManager;
class TDrawGrid;
class TPagePreview;
class TStatusBar;
class TStrHolder;
class TsiLang;

class TViewRel : public QWidget {
    Q_OBJECT
public:
    // Builds the window for the printer's pages; the window has no owner
    // window and frees itself when it closes.
    explicit TViewRel(tovik::ReportPrinter* aQRPrinter, QWidget* parent = nullptr);
    ~TViewRel() override;

    // Shows the window without making it modal, then writes the page text.
    void Show();
    // Shows the window modally; returns when it has closed.
    void ShowModal();
    // Writes the page text ("Page 3 of 7") into pnlPage and status panel 2.
    void UpdateInfo();
    // Shows a page and brings the thumbnail strip along; out-of-range
    // numbers leave the page as it is.
    void SelectPage(int aPageNumber);

    // True for a non-empty text of the digits 0..9 only.
    static bool IsAllDigits(const QString& text);
    // Rounds to the nearest integer, a half to the even one.
    static int RoundHalfEven(double value);

    // The text holder's line `index` (a TViewRelText) in the current language.
    QString Str(int index) const;

    // Components, by their names.
    QFrame* JvToolBar = nullptr;
    QFrame* pnlTop = nullptr;
    QLabel* pnlPage = nullptr;
    QTabWidget* Tabs = nullptr;
    QWidget* TabThumbs = nullptr;
    TDrawGrid* ThumbGrid = nullptr;
    QWidget* TabSearchResult = nullptr;
    QGroupBox* GroupBox = nullptr;
    QLineEdit* edSearch = nullptr;
    QFrame* JvToolBarSearch = nullptr;
    QToolButton* tbSearchText = nullptr;
    QListWidget* SearchResultBox = nullptr;
    QSplitter* Splitter1 = nullptr;
    TPagePreview* QRPreview = nullptr;
    QSplitter* Splitter2 = nullptr;
    TStatusBar* JvStatusBar = nullptr;
    TStrHolder* JvStrHolder = nullptr;
    TsiLang* siLang = nullptr;

    QToolButton* tbPrint = nullptr;
    QToolButton* tbLoadReport = nullptr;
    QToolButton* tbSaveQRP = nullptr;
    QToolButton* tbSavePDF = nullptr;
    QToolButton* tbSaveXLS = nullptr;
    QToolButton* tbSaveHTML = nullptr;
    QToolButton* tbSaveTXT = nullptr;
    QToolButton* tbFirstPage = nullptr;
    QToolButton* tbPriorPage = nullptr;
    QToolButton* tbNextPage = nullptr;
    QToolButton* tbLastPage = nullptr;
    QToolButton* tbThumbnails = nullptr;
    QToolButton* tbGotoPage = nullptr;
    QToolButton* tbZoomToFit = nullptr;
    QToolButton* tbZoomToWidth = nullptr;
    QToolButton* tbZoomTo100 = nullptr;
    QToolButton* tbLessZoom = nullptr;
    QToolButton* tbMoreZoom = nullptr;
    QToolButton* tbExit = nullptr;

    TActionManager* ActionManager = nullptr;
    TAction* ActionPrint = nullptr;
    TAction* ActionLoadReport = nullptr;
    TAction* ActionSaveQRP = nullptr;
    TAction* ActionSavePDF = nullptr;
    TAction* ActionSaveXLS = nullptr;
    TAction* ActionSaveHTML = nullptr;
    TAction* ActionSaveTXT = nullptr;
    TAction* ActionFirstPage = nullptr;
    TAction* ActionPriorPage = nullptr;
    TAction* ActionNextPage = nullptr;
    TAction* ActionLastPage = nullptr;
    TAction* ActionThumbnails = nullptr;
    TAction* ActionGotoPage = nullptr;
    TAction* ActionZoomToFit = nullptr;
    TAction* ActionZoomToWidth = nullptr;
    TAction* ActionZoomTo100 = nullptr;
    TAction* ActionLessZoom = nullptr;
    TAction* ActionMoreZoom = nullptr;
    TAction* ActionExit = nullptr;
    TAction* ActionSearchText = nullptr;

    // What the window holds, for reading: the printer shown, the report it
    // belongs to (none for a bare printer), the report's orientation and
    // the last page file loaded.
    tovik::ReportPrinter* QRPrinter() const { return FQRPrinter; }
    tovik::BandedReport* Report() const { return PreviewReport; }
    tovik::PageOrientation ReportOrientation() const { return FReportOrientation; }
    const QString& LoadedFile() const { return LoadedReportFile; }
    // The thumbnail geometry ResizeThumb worked out.
    struct ThumbLayout {
        int fontHeight, drawWidth, drawHeight, leftMargin, topMargin;
    };
    ThumbLayout Thumbs() const
    {
        return {ThumbFontHeight, ThumbDrawWidth, ThumbDrawHeight, ThumbLeftMargin, ThumbTopMargin};
    }
    // True only while the strip and the page view pass a page to each other.
    bool SyncingThumbs() const { return SettingThumbRow || SelectingThumb; }
    // The window opens with its top-left corner there (the main window's
    // corner), unless it opens maximised.
    void SetOwnerPosition(QPoint topLeft) { ownerPosition_ = topLeft; }

    // The maker's web address drawn in status panel 3.
    static QString WebAddress();

signals:
    // The window has closed (its report's preview call may return).
    void Closed();

public slots:
    void FormCreate(QObject* sender);
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void ActionExitExecute(QObject* sender);
    void QRPreviewProgressUpdate(int progress);
    void QRPreviewPageAvailable(int pageNum);
    void ResizeThumb(QObject* sender);
    void ThumbGridDrawCell(QPainter* canvas, int col, int row, const QRect& rect, QStyle::State state);
    void ThumbGridSelectCell(int col, int row, bool* canSelect);

    void ActionFirstPageExecute(QObject* sender);
    void ActionPriorPageExecute(QObject* sender);
    void ActionNextPageExecute(QObject* sender);
    void ActionLastPageExecute(QObject* sender);
    void ActionGotoPageExecute(QObject* sender);
    void ActionFirstPageUpdate(QObject* sender);
    void ActionPriorPageUpdate(QObject* sender);
    void ActionNextPageUpdate(QObject* sender);
    void ActionLastPageUpdate(QObject* sender);
    void ActionGotoPageUpdate(QObject* sender);
    void ActionZoomToFitExecute(QObject* sender);
    void ActionZoomToWidthExecute(QObject* sender);
    void ActionZoomTo100Execute(QObject* sender);
    void ActionLessZoomExecute(QObject* sender);
    void ActionMoreZoomExecute(QObject* sender);
    void ActionThumbnailsExecute(QObject* sender);

    void ActionLoadReportExecute(QObject* sender);
    void ActionSaveQRPExecute(QObject* sender);
    void ActionSavePDFExecute(QObject* sender);
    void ActionSaveXLSExecute(QObject* sender);
    void ActionSaveHTMLExecute(QObject* sender);
    void ActionSaveTXTExecute(QObject* sender);
    void ActionSaveUpdate(QObject* sender);
    void ActionPrintExecute(QObject* sender);
    void ActionSearchTextExecute(QObject* sender);
    void ActionSearchTextUpdate(QObject* sender);
    void SearchResultBoxClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePreview(tovik::ReportPrinter* aQRPrinter);
    void PlaceOnMainWindow();
    void buildActions();
    void buildStatusBar();
    void ShowZoom();
    void SetPageActionsEnabled(bool enabled);
    void StepScroll(bool down);
    void JvStatusBarDrawPanel(QPainter& canvas, const QRect& rect);
    // The save dialog every save and export shares; `write` gets the name.
    void SaveReport(TViewRelText filterLine, const QString& extension,
                    const std::function<void(const QString&)>& write);

    Ui::TViewRel* ui_;

    // The window's state. Each window keeps its own, so a second preview
    // never reaches the first one's report.
    QPointer<tovik::ReportPrinter> FQRPrinter;
    tovik::PageOrientation FReportOrientation = tovik::PageOrientation::Portrait;
    int LastProgress = 0;
    int ThumbFontHeight = 0;
    int ThumbDrawHeight = 0;
    int ThumbDrawWidth = 0;
    int ThumbTopMargin = 0;
    int ThumbLeftMargin = 0;
    bool ShowThumbs = true;
    bool ShowSearch = true;
    tovik::ZoomState InitZoom = tovik::ZoomState::ZoomToFit;
    QPointer<tovik::BandedReport> PreviewReport;
    bool PrevEventHandled = false;
    QString LoadedReportFile;
    bool SettingThumbRow = false;
    bool SelectingThumb = false;
    std::optional<QPoint> ownerPosition_;
};

// The program's preview class: every report preview opens a TViewRel, at
// the owner's position when one is given.
class TQRSimplePreview : public tovik::PreviewInterface {
public:
    TQRSimplePreview() = default;
    explicit TQRSimplePreview(QPoint ownerPosition)
        : ownerPosition_(ownerPosition)
    {
    }
    QWidget* Show(tovik::ReportPrinter* AQRPrinter) override;
    QWidget* ShowModal(tovik::ReportPrinter* AQRPrinter) override;

private:
    TViewRel* Create(tovik::ReportPrinter* printer) const;
    std::optional<QPoint> ownerPosition_;
};

} // namespace tovik
