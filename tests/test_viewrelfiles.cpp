// The report preview's files: the save dialog every save and export shares,
// the extension rule and its overwrite question, page files saved and
// loaded through the window, the exports, printing through the print dialog
// and the text search.
#include "forms/uViewRel.h"
#include "forms/udlgDM.h"
#include "platform/ActionList.h"
#include "platform/DrawGrid.h"
#include "platform/LangDispatcher.h"
#include "report/PagePreview.h"
#include "platform/StatusBar.h"
#include "report/PageFile.h"
#include "report/PageRenderer.h"
#include "support/PreviewFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik;
using namespace tovik::test;

namespace {

// Answer for an accepted dialog: Ok, with the path in the text field. The save and open dialogs
// take it as it is, and PrintAnswer() builds on it.
DialogResult Chosen(const QString& path)
{
    DialogResult d;
    d.button = DialogButton::Ok;
    d.text = path;
    return d;
}

DialogResult Cancelled()
{
    DialogResult d;
    d.button = DialogButton::Cancel;
    return d;
}

// The PDF to print into travels as the chosen path. With from and to left at 0 the whole report is
// printed, as printing() checks: seven pages come out.
DialogResult PrintAnswer(const QString& pdf, int from = 0, int to = 0, int copies = 1)
{
    DialogResult d = Chosen(pdf);
    d.fromPage = from;
    d.toPage = to;
    d.copies = copies;
    return d;
}

// Runs the pdfinfo command-line tool, which must be on the path, and waits up to a minute for it.
// If it gives no output the result is an empty string.
QString PdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the number from the "Pages:" line, so "Pages:   7" gives 7. Without such a line the result
// is -1, which no expected page count equals.
int PdfPages(const QString& path)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(PdfInfo(path));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList Items(const QListWidget* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->item(i)->text());
    return items;
}

// The report's pages on sheets of another paper size (mm).
ReportDocument OnPaper(ReportDocument doc, QSizeF paper)
{
    // The paper size stands both in the document and in each page, so both are changed to keep
    // them in step. The document comes in by value, so the caller's own stays as it was.
    doc.format.paper = paper;
    for (ReportPage& page : doc.pages)
        page.format.paper = paper;
    return doc;
}

// Resident memory of this process, in MiB.
double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto m =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    // The kernel gives the figure in kB, so 204800 kB becomes 200 MiB. The result is -1 when there
    // is no figure to read.
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row of a
// _data function. Every row therefore starts with an empty folder, a fresh data module and no
// recorded dialogs. The tests queue answers in dialogs_, run an action of the window, then look at
// the requests recorded and the files written.
class TestViewRelFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveDialog_data();
    void saveDialog();
    void extensionRule_data();
    void extensionRule();
    void exportsWriteTheWholeReport();
    void cancelWritesNothing();
    void pageFileRoundTrip();
    void badPageFilesKeepTheWindow_data();
    void badPageFilesKeepTheWindow();
    void aPipeIsRefusedAtOnce();
    void aHugeSheetCostsTheViewNotTheSheet();
    void mutatedPageFiles();
    void printing();
    void search();

private:
    // Only builds a path inside the temporary folder; nothing is created, so it also serves for
    // files that are meant to be missing.
    QString file(const QString& name) const { return dir_->filePath(name); }
    // Everything shown since the last call, of one kind.
    QList<DialogRequest> Shown(DialogKind kind) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    // The HOME value from before the test, which cleanup() puts back.
    QByteArray home_;
};

// Filters the recorded requests by kind and keeps their order. Reading does not empty the record:
// a test that wants to count afresh calls DialogService::clearShown() first.
QList<DialogRequest> TestViewRelFiles::Shown(DialogKind kind) const
{
    QList<DialogRequest> out;
    for (const DialogRequest& r : dialogs_->shown())
        if (r.kind == kind)
            out.append(r);
    return out;
}

void TestViewRelFiles::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // A home of its own, with a documents folder.
    home_ = qgetenv("HOME");
    // The save dialog proposes a name in the Documents folder under HOME, so HOME must point to
    // the temporary folder before a window proposes anything. Otherwise accepted names would land
    // in the real home folder.
    qputenv("HOME", dir_->path().toUtf8());
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("Documents")));
    data_ = std::make_unique<TempDataFolder>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    dm_ = std::make_unique<TdlgDM>();
    // Language 3 gives the English texts the tests compare with, such as "Save as". The choice is
    // made before the tests open their windows.
    dm_->siLangDispatcher->SetActiveLanguage(3);
    // Starts each test with an empty record, since several tests count every dialog shown.
    DialogService::clearShown();
}

// Takes things down in the reverse order of init(). HOME is put back before the temporary folder
// goes, so it does not point to a folder that has been removed.
void TestViewRelFiles::cleanup()
{
    dm_.reset();
    dialogs_.reset();
    data_.reset();
    qputenv("HOME", home_);
    dir_.reset();
}

// One row per save action: the action's name, the filter its dialog offers and the file name it
// proposes. Each name starts with the eight characters "No title", and saveDialog() relies on that
// length.
void TestViewRelFiles::saveDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::newRow("page file") << "ActionSaveQRP" << "QuickRep Files (*.qrp)" << "No title.qrp";
    QTest::newRow("PDF") << "ActionSavePDF" << "Adobe PDF Files (*.pdf)" << "No title.pdf";
    QTest::newRow("XLS") << "ActionSaveXLS" << "Microsoft Excel Files (*.xls)" << "No title.xls";
    QTest::newRow("HTML") << "ActionSaveHTML" << "HTML Files (*.html)" << "No title.html";
    QTest::newRow("TXT") << "ActionSaveTXT" << "TXT Files (*.txt)" << "No title.txt";
}

void TestViewRelFiles::saveDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, filter);
    QFETCH(QString, name);
    OpenPreview p;
    // The rows carry action names as text, so the action is looked up by name; the check after it
    // catches a name that is not found.
    TAction* a = p->ActionManager->Find(action);
    QVERIFY(a);
    // Accepting the proposed name writes "No title" with the extension in Documents.
    dialogs_->setHandler([](const DialogRequest& r) { return Chosen(r.initialPath); });
    QVERIFY(p.Run(a));
    const QList<DialogRequest> saves = Shown(DialogKind::SaveFile);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].caption, QStringLiteral("Save as"));
    QCOMPARE(saves[0].filter, filter);
    QVERIFY(!saves[0].nativeDialog);
    QCOMPARE(saves[0].parent, p.window.data());
    const QString expected = QDir(dir_->path()).filePath(QStringLiteral("Documents/") + name);
    QCOMPARE(saves[0].initialPath, expected);
    // The size of a missing file is 0, so this checks both that the file exists and that something
    // was written into it.
    QVERIFY(QFileInfo(expected).size() > 0);
    QCOMPARE(dialogs_->shown().size(), 1); // nothing follows the write

    // In Portuguese the texts follow the window's language.
    dm_->siLangDispatcher->SetActiveLanguage(1);
    DialogService::clearShown();
    // This time the dialog is cancelled, as only the texts of the request matter.
    dialogs_->setHandler([](const DialogRequest&) { return Cancelled(); });
    QVERIFY(p.Run(a));
    // value(0) gives an empty request when no dialog was shown, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(Shown(DialogKind::SaveFile).value(0).caption, QStringLiteral("Guardar como"));
    // mid(8) cuts off "No title" and leaves the extension: "No title.html" gives ".html", so the
    // proposed path must end in "/Sem título.html".
    QVERIFY(Shown(DialogKind::SaveFile).value(0).initialPath.endsWith(QStringLiteral("/Sem título") + name.mid(8)));
}

// Each row holds the name typed and the name that must be written. Only an ending counts as the
// extension, in either letter case: "Puzzle.PDF" stays, while "board.pdf.bak" gets a further
// ".pdf".
void TestViewRelFiles::extensionRule_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "ActionSaveXLS" << "puzzle" << "puzzle.xls";
    QTest::newRow("other letter case stays") << "ActionSavePDF" << "Puzzle.PDF" << "Puzzle.PDF";
    QTest::newRow("extension inside the name") << "ActionSavePDF" << "board.pdf.bak" << "board.pdf.bak.pdf";
    QTest::newRow("the extension already") << "ActionSaveTXT" << "board.txt" << "board.txt";
    QTest::newRow("page file") << "ActionSaveQRP" << "saved" << "saved.qrp";
}

void TestViewRelFiles::extensionRule()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    OpenPreview p;
    TAction* a = p->ActionManager->Find(action);
    dialogs_->answer(Chosen(file(typed)));
    QVERIFY(p.Run(a));
    QVERIFY(QFileInfo::exists(file(written)));
    // One file in all: for "puzzle" there is puzzle.xls and no bare "puzzle" beside it.
    // QDir::Files leaves the Documents folder out of the count.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 1);
    QVERIFY(Shown(DialogKind::MessageBox).isEmpty()); // no question for a new name

    // When the extended name exists, the window asks first; No keeps the file.
    if (typed == written)
        return;
    // Only rows whose name was extended get this far. The marker text replaces the file just
    // written, so any later write to it can be noticed.
    WriteBytes(file(written), "old");
    DialogService::clearShown();
    // Two answers are queued in the order they are used: the first for the save dialog, the second
    // for the overwrite question that follows it.
    dialogs_->answer(Chosen(file(typed)));
    dialogs_->answer(DialogButton::No);
    QVERIFY(p.Run(a));
    const QList<DialogRequest> questions = Shown(DialogKind::MessageBox);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].text.contains(QFileInfo(written).fileName()));
    QCOMPARE(questions[0].buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
    // No is the default, so pressing Enter without reading does not replace the file.
    QCOMPARE(questions[0].defaultButton, DialogButton::No);
    QCOMPARE(FileBytes(file(written)), QByteArray("old"));
    // Yes replaces it.
    dialogs_->answer(Chosen(file(typed)));
    dialogs_->answer(DialogButton::Yes);
    QVERIFY(p.Run(a));
    QVERIFY(FileBytes(file(written)) != QByteArray("old"));
}

void TestViewRelFiles::exportsWriteTheWholeReport()
{
    OpenPreview p;
    const struct {
        const char* action;
        const char* name;
    } exports[] = {{"ActionSavePDF", "r.pdf"}, {"ActionSaveXLS", "r.xls"}, {"ActionSaveHTML", "r.html"},
                   {"ActionSaveTXT", "r.txt"}};
    // All four exports come from the same window, one after the other, so an export must also
    // leave the report fit for the next one.
    for (const auto& e : exports) {
        dialogs_->answer(Chosen(file(QLatin1String(e.name))));
        QVERIFY(p.Run(p->ActionManager->Find(QLatin1String(e.action))));
    }
    QCOMPARE(PdfPages(file("r.pdf")), 7);
    QVERIFY(FileBytes(file("r.xls")).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))); // a compound document
    const QString html = QString::fromUtf8(FileBytes(file("r.html")));
    // The title stands in the header of each page, so counting it counts the pages in the HTML.
    QCOMPARE(html.count(QStringLiteral("Puzzle:  Extreme, Number 25001")), 7);
    // Lines end in CR LF. Empty parts are skipped, so the piece after the last line end is not
    // counted as a line.
    const QStringList lines = QString::fromUtf8(FileBytes(file("r.txt"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("\"Puzzle:  Extreme, Number 25001\""));
    // That makes 88 lines: 7 headers, 80 rows and 1 footer.
    QCOMPARE(lines.size(), 7 + 80 + 1); // a header per page, the rows, the footer
    QVERIFY(Shown(DialogKind::ErrorReport).isEmpty());

    // A folder that cannot be written is reported, and nothing is left behind.
    dialogs_->answer(Chosen(file("missing/folder/r.pdf")));
    QVERIFY(p.Run(p->ActionSavePDF));
    QCOMPARE(Shown(DialogKind::ErrorReport).size(), 1);
    // Checks the top folder of the path, so the export may not create the folders on its way to
    // failing either.
    QVERIFY(!QFileInfo::exists(file("missing")));
}

void TestViewRelFiles::cancelWritesNothing()
{
    OpenPreview p;
    dialogs_->setHandler([](const DialogRequest&) { return Cancelled(); });
    for (TAction* a : {p->ActionSaveQRP, p->ActionSavePDF, p->ActionSaveXLS, p->ActionSaveHTML, p->ActionSaveTXT,
                       p->ActionPrint, p->ActionLoadReport})
        QVERIFY(p.Run(a));
    // Seven actions, seven dialogs: after a cancel no further question or message may appear.
    QCOMPARE(dialogs_->shown().size(), 7);
    // Both places are looked at: Documents, where the proposed names point, and the temporary
    // folder itself.
    QCOMPARE(QDir(dir_->path() + QStringLiteral("/Documents")).entryList(QDir::Files).size(), 0);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 0);
    QCOMPARE(p->QRPrinter()->PageCount(), 7);
    QVERIFY(p->LoadedFile().isEmpty());
}

// Saves from one window, loads into another of a different size and orientation, and compares the
// whole document and all that the window derives from it. A load of a missing file then must
// change nothing.
void TestViewRelFiles::pageFileRoundTrip()
{
    // Landscape pages saved by one window ...
    auto wide = std::make_unique<OpenPreview>(kSevenPages, PageOrientation::Landscape);
    dialogs_->answer(Chosen(file("landscape")));
    // wide points to the fixture object, so wide->Run() is the fixture's own method, while
    // (*wide)-> reaches the window inside it.
    QVERIFY(wide->Run((*wide)->ActionSaveQRP));
    QVERIFY(QFileInfo::exists(file("landscape.qrp")));
    // A copy, because the window that holds the document is destroyed on the next line. With that
    // window gone, the pages seen later can only come from the file.
    const ReportDocument saved = (*wide)->QRPrinter()->Document();
    wide.reset();

    // ... loaded into a fresh one showing a one-page portrait report.
    OpenPreview p(9);
    // The search text and a result are put in before the load, so that the end of this part can
    // check that loading leaves them alone.
    p->edSearch->setText(QStringLiteral("Extreme"));
    p->SearchResultBox->addItem(QStringLiteral("kept"));
    dialogs_->answer(Chosen(file("landscape.qrp")));
    QVERIFY(p.Run(p->ActionLoadReport));
    const DialogRequest open = Shown(DialogKind::OpenFile).value(0);
    QCOMPARE(open.caption, QStringLiteral("Load report"));
    QCOMPARE(open.filter, QStringLiteral("QuickReport file (*.QRP *.qrp)"));
    QVERIFY(Shown(DialogKind::ErrorReport).isEmpty());
    const int pages = int(saved.pages.size());
    QCOMPARE(pages, 12); // seven records a landscape page
    QCOMPARE(p->QRPrinter()->Document(), saved); // every page and item equal
    QCOMPARE(p->QRPrinter()->PageCount(), pages);
    // The window was opened in portrait, so the orientation and the report's page set-up must have
    // come from the loaded file.
    QCOMPARE(p->ReportOrientation(), PageOrientation::Landscape);
    QCOMPARE(p->Report()->Page, PageFormat::A4(PageOrientation::Landscape));
    QCOMPARE(p.Page(), 1);
    QCOMPARE(p->pnlPage->text(), QStringLiteral("Page 1 of 12"));
    QCOMPARE(p->ThumbGrid->RowCount(), pages);
    // Grid rows count from 0 and pages from 1, so row 0 goes with page 1.
    QCOMPARE(p->ThumbGrid->Row(), 0);
    QVERIFY(p->ActionPrint->isEnabled());
    QCOMPARE(p->LoadedFile(), file("landscape.qrp"));
    QCOMPARE(p->JvStatusBar->PanelText(3), file("landscape.qrp"));
    // A landscape sheet: the thumbnails are lower than wide.
    QVERIFY(p->Thumbs().drawHeight < p->Thumbs().drawWidth);
    QVERIFY(p->QRPreview->SheetRect().width() > p->QRPreview->SheetRect().height());
    // The search text and its results are left as they were.
    QCOMPARE(p->edSearch->text(), QStringLiteral("Extreme"));
    QCOMPARE(Items(p->SearchResultBox), QStringList{QStringLiteral("kept")});

    // The missing file: the plain message, the pages kept.
    DialogService::clearShown();
    dialogs_->answer(Chosen(file("gone.qrp")));
    QVERIFY(p.Run(p->ActionLoadReport));
    const QList<DialogRequest> messages = Shown(DialogKind::MessageBox);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("The file does not exist."));
    // A missing file gets a plain message box without an icon, not the error report that a damaged
    // file gets in badPageFilesKeepTheWindow().
    QCOMPARE(messages[0].icon, DialogIcon::None);
    QCOMPARE(p->QRPrinter()->PageCount(), pages);
    // The failed load must not replace the name of the file whose pages are still shown.
    QCOMPARE(p->LoadedFile(), file("landscape.qrp"));
}

void TestViewRelFiles::badPageFilesKeepTheWindow_data()
{
    // A valid page file; the truncated row and the huge-count row are made by damaging a copy of
    // it.
    const QByteArray good = EncodePageFile(FixtureDocument(kSevenPages));
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QByteArray huge = good;
    // magic, version, reserved, title "Fixture", the set-up, the page count, the first page's set-up.
    const int firstItemCount = 8 + 2 + 2 + 4 + 7 + 17 + 4 + 17;
    // The sizes above add up to 61, so bytes 61 to 64 become 0xFF. Read as an unsigned 32-bit
    // number that claims 4294967295 items, far more than the bytes that follow could hold.
    for (int i = 0; i < 4; ++i)
        huge[firstItemCount + i] = char(0xFF);
    QTest::newRow("huge item count") << huge;
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator gen(7);
    for (char& c : noise)
        c = char(gen.bounded(256));
    QTest::newRow("random bytes") << noise;
    // Larger than any sheet of paper (A0 is 841 x 1189 mm).
    QTest::newRow("10 m sheet") << EncodePageFile(OnPaper(FixtureDocument(1), {10000.0, 10000.0}));
    // The limit from just outside: the width is that of A0 and the height is 1 mm too much.
    // aHugeSheetCostsTheViewNotTheSheet() loads 841 x 1189 mm, which must be accepted.
    QTest::newRow("1190 mm sheet") << EncodePageFile(OnPaper(FixtureDocument(1), {841.0, 1190.0}));
}

void TestViewRelFiles::badPageFilesKeepTheWindow()
{
    QFETCH(QByteArray, bytes);
    WriteBytes(file("bad.qrp"), bytes);
    OpenPreview p(30);
    // Leaves page 1, so that a refused load that still went back to the first page would be
    // noticed.
    p->SelectPage(2);
    const ReportDocument before = p->QRPrinter()->Document();
    dialogs_->answer(Chosen(file("bad.qrp")));
    QVERIFY(p.Run(p->ActionLoadReport));
    QCOMPARE(Shown(DialogKind::ErrorReport).size(), 1);
    QCOMPARE(p->QRPrinter()->Document(), before);
    QCOMPARE(p.Page(), 2);
    QVERIFY(p->LoadedFile().isEmpty());
    QCOMPARE(p->pnlPage->text(), QStringLiteral("Page 2 of 3"));
}

// Opening a pipe for reading normally blocks until someone opens it for writing. The load must
// therefore find out that the path is no regular file without waiting on it.
void TestViewRelFiles::aPipeIsRefusedAtOnce()
{
    const QString pipe = file("pipe.qrp");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the window wait for a writer, one comes after a while, so that
    // a waiting window fails this test instead of hanging it.
    std::mutex m;
    std::condition_variable done;
    // Shared with the writer thread, so it is read and set only while m is held.
    bool finished = false;
    QElapsedTimer clock;
    clock.start();
    std::thread writer([&] {
        std::unique_lock lock(m);
        // Returns true as soon as finished is set, and false when five seconds pass without it.
        // Only in the second case is the pipe opened.
        if (!done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; })) {
            // O_RDWR lets Linux open a pipe that has no other end yet, without blocking. That
            // releases a reader stuck in its own open, and the close that follows gives it the end
            // of the file.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    OpenPreview p(30);
    const ReportDocument before = p->QRPrinter()->Document();
    dialogs_->answer(Chosen(pipe));
    QVERIFY(p.Run(p->ActionLoadReport));
    // Taken before the thread is joined, so that only the load and the opening of the window are
    // timed.
    const qint64 ms = clock.elapsed();
    {
        // Setting the flag under the lock keeps the thread from missing it between testing the
        // flag and going to sleep.
        std::lock_guard lock(m);
        finished = true;
    }
    done.notify_one();
    // The thread uses m, done, finished and pipe by reference, so it must have ended before they
    // go out of scope.
    writer.join();
    // The writer steps in after five seconds, so a shorter time shows that the load came back by
    // itself.
    QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    const QList<DialogRequest> errors = Shown(DialogKind::ErrorReport);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].text.contains(pipe) && errors[0].text.contains(QStringLiteral("Not a regular file")),
             qPrintable(errors[0].text));
    QCOMPARE(p->QRPrinter()->Document(), before);
    QVERIFY(p->LoadedFile().isEmpty());
}

void TestViewRelFiles::aHugeSheetCostsTheViewNotTheSheet()
{
    // The largest sheet there is, zoomed in as far as the window goes: the
    // view keeps what it shows, not the whole sheet (about 280 MB at 220 %).
    WriteBytes(file("a0.qrp"), EncodePageFile(OnPaper(FixtureDocument(30), {841.0, 1189.0})));
    OpenPreview p(30);
    // Measured with the window already open, so the growth covers the load, the zooming and the
    // painting, not the window itself.
    const double before = ResidentMiB();
    dialogs_->answer(Chosen(file("a0.qrp")));
    QVERIFY(p.Run(p->ActionLoadReport));
    QVERIFY(Shown(DialogKind::ErrorReport).isEmpty());
    // Each pass notes the zoom and asks for more; the loop ends when the action no longer changes
    // it. With a top of 220, the pass that notes 220 finds 220 again and stops.
    for (int zoom = 0; zoom != p->QRPreview->Zoom();) {
        zoom = p->QRPreview->Zoom();
        QVERIFY(p.Run(p->ActionMoreZoom));
    }
    QVERIFY(p->QRPreview->Zoom() > 200);
    // Grabbing makes the view paint now, so the memory that painting needs is part of the
    // measurement.
    const QImage shown = p->QRPreview->viewport()->grab().toImage();
    // To the bottom and halfway across, so the comparison below is made away from the sheet's top
    // left corner.
    p->QRPreview->verticalScrollBar()->setValue(p->QRPreview->verticalScrollBar()->maximum());
    p->QRPreview->horizontalScrollBar()->setValue(p->QRPreview->horizontalScrollBar()->maximum() / 2);
    const QImage scrolled = p->QRPreview->viewport()->grab().toImage();
    const double grown = ResidentMiB() - before;
    QVERIFY2(grown < 100, qPrintable(QStringLiteral("%1 MiB").arg(grown)));

    // What it shows is the sheet as a whole-sheet drawing shows it there.
    const ReportPage page = p->QRPrinter()->Document().pages.first();
    // Read after scrolling: its top left corner says where the sheet now stands in the viewport,
    // and the drawing is shifted by it.
    const QRect sheet = p->QRPreview->SheetRect();
    // Size, format, pixel ratio and the grey around the sheet all follow the grabbed image, so
    // that the two can be equal pixel for pixel.
    QImage expected(scrolled.size(), scrolled.format());
    expected.setDevicePixelRatio(scrolled.devicePixelRatio());
    expected.fill(QColor(128, 128, 128));
    {
        QPainter painter(&expected);
        painter.translate(sheet.topLeft());
        DrawFramedSheet(painter, page, QRectF(QPointF(0, 0), QSizeF(sheet.size())), TPagePreview::kShadow);
    }
    QCOMPARE(scrolled, expected);
    // Shows that the scroll bars really moved the view; otherwise the comparison would only cover
    // the starting position.
    QVERIFY(shown != scrolled);
}

void TestViewRelFiles::mutatedPageFiles()
{
    // Damaged page files loaded through the window: each is refused with the
    // error report and the pages kept, or shown and drawn, within a moment.
    // TOVIK_PAGEFILE_MUTATIONS=<n> makes a longer run.
    const int tried = qEnvironmentVariableIsSet("TOVIK_PAGEFILE_MUTATIONS")
                          ? qEnvironmentVariableIntValue("TOVIK_PAGEFILE_MUTATIONS")
                          : 150;
    const QByteArray good = EncodePageFile(FixtureDocument(kSevenPages));
    // A fixed seed repeats the same damage on every run, and a longer run starts with the files of
    // the shorter one.
    QRandomGenerator gen(2027);
    OpenPreview p(30);
    int loaded = 0, refused = 0, hangs = 0;
    for (int n = 0; n < tried; ++n) {
        QByteArray bytes = good;
        // One to six changes per file. A cut at position 0 empties the file, and then the loop
        // stops because no position is left to pick.
        for (int k = 1 + int(gen.bounded(6)); k > 0 && !bytes.isEmpty(); --k) {
            const int at = int(gen.bounded(bytes.size()));
            switch (gen.bounded(5)) {
            case 0: bytes[at] = char(bytes[at] ^ (1 << gen.bounded(8))); break;
            // Puts in a value from the edges of the byte range: 0, 1, 127, 128 or 255. Such values
            // upset counts and lengths more readily than random ones.
            case 1: bytes[at] = "\x00\x01\x7F\x80\xFF"[gen.bounded(5)]; break;
            case 2: bytes.truncate(at); break;
            case 3: bytes.insert(at, QByteArray(1 + int(gen.bounded(16)), char(gen.bounded(256)))); break;
            // Takes out up to 16 bytes, fewer near the end, so that all that follows shifts, as
            // with the insertion above.
            case 4: bytes.remove(at, 1 + int(gen.bounded(16))); break;
            }
        }
        WriteBytes(file("mutated.qrp"), bytes);
        DialogService::clearShown();
        // One window serves all the files, so these may be pages from an earlier damaged file that
        // did load. A refusal must keep those, not the pages it was opened with.
        const ReportDocument before = p->QRPrinter()->Document();
        dialogs_->answer(Chosen(file("mutated.qrp")));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(p.Run(p->ActionLoadReport));
        if (Shown(DialogKind::ErrorReport).isEmpty()) {
            ++loaded;
            // A file taken without an error must show exactly what the decoder reads from the same
            // bytes.
            QCOMPARE(p->QRPrinter()->Document(), DecodePageFile(bytes));
            // Draws the page and the thumbnails inside the timed stretch, so a document that loads
            // but is slow to paint counts as well.
            p->QRPreview->viewport()->grab();
            p->ThumbGrid->viewport()->grab();
        } else {
            ++refused;
            QVERIFY(p->QRPrinter()->Document() == before);
        }
        if (clock.elapsed() > 2000)
            ++hangs;
    }
    qInfo("%d mutated page files: %d loaded, %d refused, %d hangs", tried, loaded, refused, hangs);
    QCOMPARE(hangs, 0);
}

void TestViewRelFiles::printing()
{
    OpenPreview p;
    dialogs_->answer(PrintAnswer(file("all.pdf")));
    QVERIFY(p.Run(p->ActionPrint));
    // The print dialog is recorded as a custom one, so it is told apart by its name.
    const DialogRequest r = Shown(DialogKind::Custom).value(0);
    QCOMPARE(r.name, QStringLiteral("PrintDialog"));
    QCOMPARE(r.minPage, 1);
    QCOMPARE(r.maxPage, 7);
    QCOMPARE(PdfPages(file("all.pdf")), 7);

    // Both ends of the range are printed: 2 to 3 gives two pages.
    dialogs_->answer(PrintAnswer(file("range.pdf"), 2, 3));
    QVERIFY(p.Run(p->ActionPrint));
    QCOMPARE(PdfPages(file("range.pdf")), 2);

    dialogs_->answer(PrintAnswer(file("copies.pdf"), 2, 3, 2));
    QVERIFY(p.Run(p->ActionPrint));
    // Two pages in two copies make four pages in the one PDF.
    QCOMPARE(PdfPages(file("copies.pdf")), 4);

    dialogs_->answer(Cancelled());
    QVERIFY(p.Run(p->ActionPrint));
    // The three files are those printed above; the cancelled dialog adds none.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 3);
    QVERIFY(Shown(DialogKind::ErrorReport).isEmpty());

    // A landscape report prints in landscape.
    OpenPreview wide(9, PageOrientation::Landscape);
    dialogs_->answer(PrintAnswer(file("wide.pdf")));
    QVERIFY(wide.Run(wide->ActionPrint));
    // pdfinfo gives the page as width x height, so landscape means that the first number is the
    // larger one.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(PdfInfo(file("wide.pdf")));
    QVERIFY(size.hasMatch());
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
}

void TestViewRelFiles::search()
{
    OpenPreview one(9);
    one->edSearch->setText(QStringLiteral("Extreme"));
    // Brings the enabled state of the actions up to date with the new text before it is checked.
    one->ActionManager->UpdateActions();
    QVERIFY(!one->ActionSearchText->isEnabled()); // one page cannot be searched

    OpenPreview p;
    p->ActionManager->UpdateActions();
    QVERIFY(!p->ActionSearchText->isEnabled()); // no text yet
    QVERIFY(!p->SearchResultBox->isEnabled());
    // Each text with the result list it must give. The page header has "Number 25001" with a
    // single blank, so " 25001" is found on every page and the text with three blanks on none.
    const QList<QPair<QString, QStringList>> cases = {
        {"Extreme", {"Page 1", "Page 2", "Page 3", "Page 4", "Page 5", "Page 6", "Page 7"}},
        {"extreme", {"No results."}},                          // letter case counts
        {" 25001", {"Page 1", "Page 2", "Page 3", "Page 4", "Page 5", "Page 6", "Page 7"}},
        {"   25001", {"No results."}},                         // the blanks are kept
        {kFixtureTimeText, {"Page 7"}},                        // the footer of the last page
    };
    for (const auto& [text, expected] : cases) {
        p->edSearch->setText(text);
        p->ActionManager->UpdateActions();
        QVERIFY(p->ActionSearchText->isEnabled());
        // Clicks the tool button rather than running the action, so the link between the two is
        // tested as well.
        QTest::mouseClick(p->tbSearchText, Qt::LeftButton);
        QCOMPARE(Items(p->SearchResultBox), expected);
        // "No results." is an entry in the list but not a page to go to, so the list stays
        // disabled then.
        QCOMPARE(p->SearchResultBox->isEnabled(), expected.first() != QStringLiteral("No results."));
    }
    // A digit that stands many times on every page: one item per page, with its page.
    p->edSearch->setText(QStringLiteral("9"));
    // Runs the action directly and leaves seven results in the list, which the clicks below and
    // the load at the end rely on.
    QVERIFY(p.Run(p->ActionSearchText));
    QCOMPARE(p->SearchResultBox->count(), 7);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(p->SearchResultBox->item(i)->data(Qt::UserRole).toInt(), i + 1);
    // A click on a result shows its page.
    QListWidgetItem* fourth = p->SearchResultBox->item(3);
    // The click goes to the viewport, because visualItemRect() gives viewport coordinates. Item 3
    // holds page 4.
    QTest::mouseClick(p->SearchResultBox->viewport(), Qt::LeftButton, {},
                      p->SearchResultBox->visualItemRect(fourth).center());
    QCOMPARE(p.Page(), 4);
    QCOMPARE(p->pnlPage->text(), QStringLiteral("Page 4 of 7"));

    // After a load of fewer pages the old results stay; one past the end shows page 1.
    OpenPreview three(30);
    dialogs_->answer(Chosen(file("three")));
    // The typed name has no extension, so the extension rule writes three.qrp, the file loaded
    // next.
    QVERIFY(three.Run(three->ActionSaveQRP));
    dialogs_->answer(Chosen(file("three.qrp")));
    QVERIFY(p.Run(p->ActionLoadReport));
    QCOMPARE(p->SearchResultBox->count(), 7);
    // Moves off page 1 first, so that being there at the end is the work of the click and not of
    // the load.
    p->SelectPage(2);
    QListWidgetItem* sixth = p->SearchResultBox->item(5);
    QTest::mouseClick(p->SearchResultBox->viewport(), Qt::LeftButton, {},
                      p->SearchResultBox->visualItemRect(sixth).center());
    // The sixth result points to page 6, but only three pages are loaded, so the window falls back
    // to page 1.
    QCOMPARE(p.Page(), 1);
}

// Makes the main() that runs the tests. The class is declared in this source file, so its moc
// output has to be included after it.
QTEST_MAIN(TestViewRelFiles)
#include "test_viewrelfiles.moc"
