#pragma once
// The report printer: the pages a report produced (or a page file brought
// back), their state while a report is being produced, and the hand-over
// between a report's Preview call and the preview window that shows them.
#include "report/ReportPage.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tovik {

class BandedReport;

enum class PrinterStatus { Ready = 0, Busy = 1, Finished = 2 };

class ReportPrinter : public QObject {
    Q_OBJECT
public:
    explicit ReportPrinter(QObject* parent = nullptr);

    // Pages produced so far. While Busy this counts the page in production
    // too, which GetPage does not give yet.
    int PageCount() const;
    // A copy of page n (from 1) for the caller to keep; none when n is out of
    // range or the page is still in production.
    std::optional<ReportPage> GetPage(int n) const;
    // Every finished page with the title and the report's page set-up.
    const ReportDocument& Document() const { return doc_; }
    // The same, for writers that need the whole report: raises while Busy.
    const ReportDocument& CompleteDocument() const;

    PrinterStatus Status() const { return status_; }
    int Progress() const { return progress_; }

    QString Title() const { return doc_.title; }

    // The printer's page set-up: the report's, or that of the loaded file.
    PageFormat Format() const { return doc_.format; }
    PageOrientation Orientation() const { return doc_.format.orientation; }
    void SetOrientation(PageOrientation o) { doc_.format.orientation = o; }
    // The paper's sides as it stands in portrait, in tenths of a millimetre.
    int PaperWidth() const;
    int PaperLength() const;

    // The report that produces the pages; none for a printer on its own.
    BandedReport* ParentReport() const { return report_; }

    // Writes the pages as a page file (see PageFile.h); raises EReportError.
    void Save(const QString& path) const;
    // Replaces the pages, title and set-up by those of a page file; the status
    // becomes Finished. On any error it raises EReportError and nothing here
    // has changed.
    void Load(const QString& path);
    // The same with a document already in memory.
    void SetDocument(ReportDocument doc);

    // The preview window showing these pages, as the report's Preview call
    // keeps it.
    QWidget* PreviewControl() const { return preview_; }
    // Called by the preview window when it closes: ends the Preview call
    // that opened it.
    void ClosePreview(QWidget* preview);

signals:
    // Another page is ready (the count includes the page now in production
    // while Busy). The last one comes with the status already Finished.
    void PageAvailable(int pageNum);
    // 0 when production starts, then after each page, 100 at the end.
    void ProgressUpdate(int progress);
    void StatusChanged(tovik::PrinterStatus status);
    void PreviewClosed(QWidget* preview);

private:
    friend class BandedReport;
    explicit ReportPrinter(BandedReport* report);
    void begin(const QString& title, const PageFormat& format);
    void addPage(ReportPage page, int progress, bool last);
    void setStatus(PrinterStatus s);
    void setProgress(int p);
    void requireIdle(const char* what) const;

    ReportDocument doc_;
    PrinterStatus status_ = PrinterStatus::Ready;
    int progress_ = 0;
    BandedReport* report_ = nullptr;
    QPointer<QWidget> preview_;
};

} // namespace tovik
