// The Print command of the main window: the board written into APrint in one
// transaction, the puzzle report in the preview window, two previews at once,
// a failing write, and the picture of the board without the sets database.
#include "files/DataFolder.h"
#include "forms/uPrintSQL.h"
#include "forms/uViewRel.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/DbComponents.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/StatusBar.h"
#include "platform/StyleManager.h"
#include "platform/uSets.h"
#include "report/PagePreview.h"
#include "support/DbFixtures.h"
#include "support/MainWindowWidgets.h"
#include "support/PrintProbes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// The preview windows open now.
QList<TViewRel*> PreviewWindows()
{
    // A closed preview is hidden at once but may be deleted later, so the visibility test keeps it
    // out of the list while it waits for deletion.
    QList<TViewRel*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TViewRel*>(w); v && v->isVisible())
            windows.append(v);
    return windows;
}

// Counts report forms whether visible or not: a form left behind after its preview has gone shows
// up here, and tests wait for the count to fall to 0.
int ReportForms()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<TPrintSQL*>(w) ? 1 : 0;
    return n;
}

// An answer with just the button set, for questions that return no text.
DialogResult Button(DialogButton b)
{
    DialogResult d;
    d.button = b;
    return d;
}

// A preview that has no printer yet counts as unfinished, so this can be polled from the moment
// the window appears.
bool Finished(const TViewRel* w)
{
    return w->QRPrinter() && w->QRPrinter()->Status() == PrinterStatus::Finished;
}

// A board: the solved board of the fixtures with every third cell empty.
TBoard KnownBoard()
{
    // The cells are one string, row after row, while the board is indexed from 1 with the column
    // first: board cell (3, 2) is read from index 1 * 9 + 2 = 11. A '0' becomes the value 0, an
    // empty cell.
    const QString cells = SamplePuzzleCells(1);
    TBoard b{};
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            b(c, r).Value = cells.at((r - 1) * 9 + (c - 1)).digitValue();
    return b;
}

// Nine lines of nine fields parted by semicolons, each line ended by CR LF. An empty cell is
// written as 0, not left blank.
QString PuzzleFileText(const TBoard& b)
{
    QString text;
    for (int r = 1; r <= 9; ++r) {
        QStringList fields;
        for (int c = 1; c <= 9; ++c)
            fields << QString::number(b(c, r).Value);
        text += fields.join(u';') + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

// Each test row gets its own data folder and databases from init, but no window. The test calls
// StartWindow itself, so that it can first change or remove a database before the data module is
// built.
class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printsTheBoard();
    void printMovePrint();
    void rowsOfAPrint_data();
    void rowsOfAPrint();
    void failingWriteRollsBack();
    void twoPreviews_data();
    void twoPreviews();
    void pictureWithoutTheSetsDatabase();
    void zoomShownAfterPrinting();

private:
    void StartWindow(bool withSets = true);
    // Loads a puzzle file through the File menu's dialog.
    void LoadPuzzleFile(const QString& path, const TBoard& board);
    // Presses Ctrl+P; `inPreview` runs inside the preview once its report is
    // complete, and the preview window is closed after it (unless it did).
    void Print(const std::function<void(TViewRel*)>& inPreview);
    // Used directly where no preview is expected. Print would wait for one and fail.
    void PressCtrlP();
    QString sets() const { return WorkFolder() + QStringLiteral("/AllSets.mdb"); }
    QStringList PrintRows() const;

    // Declared in the order they are built, since each later one uses those before it. The window
    // must go before the data module, and the folder last.
    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<TdlgMainMenu> w_;
    // Answers for the coming dialogs, taken from the front. Queue them in the order the dialogs
    // will appear, before the action that opens them.
    QList<DialogResult> answers_;
};

void TestPrint::init()
{
    data_ = std::make_unique<TempDataFolder>();
    QVERIFY(QDir().mkpath(WorkFolder()));
    CreateAllDatabases(WorkFolder(), 3);
    // One test object serves all tests, so answers left over by a test that failed would otherwise
    // go to the dialogs of the next one.
    answers_.clear();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    // Queued answers come first. Without one, a dialog gets its default button, or Ok if it names
    // none, so an unexpected dialog cannot block the run and is still found in the list of shown
    // dialogs.
    dialogs_->setHandler([this](const DialogRequest& r) {
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        DialogResult d;
        d.button = r.defaultButton != DialogButton::None ? r.defaultButton : DialogButton::Ok;
        return d;
    });
}

void TestPrint::cleanup()
{
    // A failed check inside a preview must not leave one open.
    for (TViewRel* v : PreviewWindows())
        v->close();
    // Taken down in the reverse of the order they were built: the window still refers to the data
    // module, and the database files can go once nothing holds them open.
    w_.reset();
    dm_.reset();
    dialogs_.reset();
    data_.reset();
    // Runs the event loop briefly, so that deletions put off with deleteLater happen here and not
    // in the middle of the next test.
    QTest::qWait(1);
}

void TestPrint::StartWindow(bool withSets)
{
    // Must come before the data module is created, which would otherwise find the database in
    // place. A failed QVERIFY in this helper leaves just the helper; the calling test goes on.
    if (!withSets)
        QVERIFY(QFile::remove(sets()));
    // No tip of the day at the start; sounds on.
    WriteBytes(SettingsFilePath(), "[General]\r\nTipDay=0\r\nSounds=1\r\nActiveLang=3\r\n");
    // The settings must be on disk before these two are built. Language 3 is English, and it is
    // set again once the window exists, because the tests compare English texts.
    dm_ = std::make_unique<TdlgDM>();
    w_ = std::make_unique<TdlgMainMenu>();
    dm_->siLangDispatcher->SetActiveLanguage(3);
    // Away from the screen's corner, so that a preview placed over the window can be told from one
    // left at 0,0.
    w_->move(40, 30);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    // Dialogs shown during the start are forgotten, so tests count from zero.
    DialogService::clearShown();
}

void TestPrint::LoadPuzzleFile(const QString& path, const TBoard& board)
{
    WriteBytes(path, PuzzleFileText(board).toUtf8());
    DialogResult chosen;
    chosen.button = DialogButton::Ok;
    chosen.text = path;
    // Queued before the action runs, because the file dialog is answered while Execute is still
    // under way.
    answers_.append(chosen);
    QVERIFY(w_->ActionLoadPuzlle->Execute());
    QCOMPARE(w_->PuzzleFileName(), QFileInfo(path).fileName());
    // The file dialog itself must not count among the dialogs a test checks afterwards.
    DialogService::clearShown();
}

void TestPrint::Print(const std::function<void(TViewRel*)>& inPreview)
{
    // The previews already open. In a nested Print this is how the new window is told from the
    // first one.
    const QList<TViewRel*> before = PreviewWindows();
    QTimer::singleShot(0, w_.get(), [inPreview, before] {
        TViewRel* w = nullptr;
        for (TViewRel* v : PreviewWindows())
            if (!before.contains(v))
                w = v;
        QVERIFY(w);
        // Keeps handling events while it waits, up to five seconds, so the report can go on being
        // produced. On failure the lambda returns early and the window stays open for the timer
        // below to close.
        QVERIFY(QTest::qWaitFor([w] { return Finished(w); }, 5000));
        QCoreApplication::processEvents();
        // The callback may close the window, which can also delete it. The guarded pointer is then
        // null and the window is not touched again.
        QPointer<TViewRel> alive = w;
        inPreview(w);
        if (alive)
            alive->close();
    });
    // A failed check above leaves its window open: close it rather than hang.
    QTimer::singleShot(20000, w_.get(), [] {
        // The timer belongs to the main window and dies with it in cleanup, so it cannot close
        // previews of a later test.
        for (TViewRel* v : PreviewWindows())
            v->close();
    });
    // Both timers must be set before this call. The preview runs while the key press is still
    // being handled, so control comes back here after it has closed, and callers may read what
    // their callback stored right after Print.
    PressCtrlP();
}

void TestPrint::PressCtrlP()
{
    // The shortcut belongs to the main window while it is the active one.
    QApplication::setActiveWindow(w_.get());
    QTest::keyClick(w_.get(), Qt::Key_P, Qt::ControlModifier);
}

QStringList TestPrint::PrintRows() const
{
    // One string per row, in ID order, with commas between the fields: an empty row reads as eight
    // commas. In SQL a single NULL field makes the whole expression NULL, so the comparisons also
    // require empty cells to be stored as empty text.
    return QueryColumn(sets(), QStringLiteral("SELECT Field_1 || ',' || Field_2 || ',' || Field_3 || ',' || Field_4"
                                              " || ',' || Field_5 || ',' || Field_6 || ',' || Field_7 || ','"
                                              " || Field_8 || ',' || Field_9 FROM APrint ORDER BY ID"));
}

void TestPrint::printsTheBoard()
{
    StartWindow();
    const TBoard board = KnownBoard();
    LoadPuzzleFile(data_->file(QStringLiteral("easy1.csv")), board);
    QCOMPARE(Widgets(w_.get()).JvStatusBar->PanelText(0), QStringLiteral("Puzzle: easy1.csv"));
    // Takes row and column from 0 and turns them into the board's column-first, 1-based order:
    // digit(0, 2) reads board(3, 1). An empty cell gives empty text, not "0", as it is expected on
    // the page and in the table.
    auto digit = [&board](int r, int c) {
        const int v = board(c + 1, r + 1).Value;
        return v > 0 ? QString::number(v) : QString();
    };
    // A failed check inside the callback leaves just the callback. This flag is set at its end and
    // proves that it ran to completion.
    bool checked = false;
    Print([&](TViewRel* w) {
        QCOMPARE(w->pos(), w_->pos()); // over the main window's corner
        QCOMPARE(w->windowTitle(), QStringLiteral("Preview the report"));
        QCOMPARE(w->QRPrinter()->PageCount(), 1);
        QCOMPARE(w->pnlPage->text(), QStringLiteral("Page 1 of 1"));
        const ReportPage page = *w->QRPrinter()->GetPage(1);
        // The header is the status bar's text, not "Puzzle: " with the file's name.
        const QList<BandLine> lines = BandLines(w->QRPrinter()->Document());
        QCOMPARE(lines.first().texts.first()->text, QStringLiteral("Puzzle: easy1.csv"));
        // The title line, one line for each of the nine rows of the table, and one more.
        QCOMPARE(lines.size(), 11);
        const QStringList faults = CheckPuzzleGrid(RenderAtProbeScale(page), 9, digit);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The page drawn on the screen: the preview shows it.
        QVERIFY(w->QRPreview->viewport()->grab().toImage().pixelColor(w->QRPreview->SheetRect().center()) ==
                QColor(Qt::white));
        checked = true;
    });
    QVERIFY(checked);
    QTRY_COMPARE(ReportForms(), 0); // freed after the preview
    QVERIFY(PreviewWindows().isEmpty());
    QVERIFY(dialogs_->shown().isEmpty());
    QStringList expected;
    // Built with the same lambda that checked the page, so paper and table are held to the same
    // digits.
    for (int r = 0; r < 9; ++r) {
        QStringList fields;
        for (int c = 0; c < 9; ++c)
            fields << digit(r, c);
        expected << fields.join(u',');
    }
    QCOMPARE(PrintRows(), expected);
    // The transaction around the write must have been ended, or the next print would start inside
    // it.
    QVERIFY(!dm_->ConnectionSets->InTransaction());
}

void TestPrint::printMovePrint()
{
    StartWindow();
    TBoard board = KnownBoard();
    LoadPuzzleFile(data_->file(QStringLiteral("moves.csv")), board);
    // The first print fills APrint, so the second has to overwrite rows that already hold the
    // older board.
    Print([](TViewRel*) {});
    // The first empty cell gets its digit from the keyboard.
    int col = 0, row = 0;
    // Row by row; col stays 0 until a cell is found, and then ends both loops.
    for (int r = 1; r <= 9 && !col; ++r)
        for (int c = 1; c <= 9 && !col; ++c)
            if (board(c, r).Value == 0)
                col = c, row = r;
    const int digit = SolvedBoard().at((row - 1) * 9 + (col - 1)).digitValue();
    TAdvStringGrid* grid = Widgets(w_.get()).AdvStringGrid;
    // The grid counts its cells from 0, the board from 1.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(col - 1, row - 1).center());
    QTest::keyClick(grid, char('0' + digit));
    QCOMPARE(w_->Game().board(col, row).Value, digit);
    QString printed;
    Print([&](TViewRel* w) {
        for (const BandLine& line : BandLines(w->QRPrinter()->Document())) {
                // Detail lines are numbered from 1, like the board's rows, and their texts from 0.
                if (line.band == BandKind::Detail && line.line == row)
                printed = line.texts[col - 1]->text;
        }
    });
    QCOMPARE(printed, QString::number(digit));
    QCOMPARE(PrintRows().value(row - 1).split(u',').value(col - 1), QString::number(digit));
}

// One row fewer and one row more than the nine of the board.
void TestPrint::rowsOfAPrint_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("eight") << 8;
    QTest::newRow("ten") << 10;
}

void TestPrint::rowsOfAPrint()
{
    QFETCH(int, rows);
    // APrint is changed before the window starts. The print keeps the number of rows it finds:
    // with eight, the report has eight lines and the board's last row has no place.
    if (rows == 8)
        QueryColumn(sets(), QStringLiteral("DELETE FROM APrint WHERE ID = (SELECT MAX(ID) FROM APrint)"));
    else
        QueryColumn(sets(), QStringLiteral("INSERT INTO APrint (Field_1, Field_5) VALUES ('7', '7')"));
    StartWindow();
    const TBoard board = KnownBoard();
    LoadPuzzleFile(data_->file(QStringLiteral("rows.csv")), board);
    int details = 0;
    QStringList lastRow;
    Print([&](TViewRel* w) {
        for (const BandLine& line : BandLines(w->QRPrinter()->Document()))
            if (line.band == BandKind::Detail) {
                ++details;
                // Cleared for each detail line, so that the last one is left at the end.
                lastRow.clear();
                for (const ReportItem* it : line.texts)
                    lastRow << it->text;
            }
    });
    QCOMPARE(details, rows);
    const QStringList table = PrintRows();
    QCOMPARE(table.size(), rows);
    if (rows == 10) {
        QCOMPARE(lastRow, QStringList(9, QString())); // a tenth, empty row
        QCOMPARE(table.last(), QStringLiteral(",,,,,,,,"));
    }
}

void TestPrint::failingWriteRollsBack()
{
    // Lets the write begin and then stops it at row 5, so there are earlier changes to undo.
    QueryColumn(sets(), QStringLiteral("CREATE TRIGGER locked BEFORE UPDATE ON APrint WHEN NEW.ID = 5"
                                       " BEGIN SELECT RAISE(ABORT, 'APrint is locked'); END"));
    const QStringList before = PrintRows();
    StartWindow();
    LoadPuzzleFile(data_->file(QStringLiteral("locked.csv")), KnownBoard());
    bool previewed = false;
    // Print cannot be used here, since no preview should come. If one opens all the same, this
    // timer notes it and closes it within about 50 ms, so the key press below returns and the test
    // fails without hanging.
    QTimer guard;
    connect(&guard, &QTimer::timeout, [&] {
        for (TViewRel* v : PreviewWindows()) {
            previewed = true;
            v->close();
        }
    });
    guard.start(50);
    PressCtrlP();
    guard.stop();
    QVERIFY(!previewed);
    // Exactly one dialog, counted from the end of LoadPuzzleFile, which emptied the list.
    QCOMPARE(dialogs_->shown().size(), 1);
    QCOMPARE(dialogs_->shown().first().kind, DialogKind::ErrorReport);
    QVERIFY(dialogs_->shown().first().text.contains(QStringLiteral("APrint is locked")));
    QCOMPARE(PrintRows(), before); // rows 1 to 4 rolled back too
    QVERIFY(!dm_->ConnectionSets->InTransaction());
    QTRY_COMPARE(ReportForms(), 0);
    // The window goes on: a later print works once the table may be written.
    QueryColumn(sets(), QStringLiteral("DROP TRIGGER locked"));
    bool shown = false;
    Print([&](TViewRel*) { shown = true; });
    QVERIFY(shown);
}

void TestPrint::zoomShownAfterPrinting()
{
    // Once the board's report is produced, status panel 0 shows the zoom,
    // and follows a zoom step. Screenshots in the game's look for the eye.
    const QString dir = QDir(BinDir()).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    QVERIFY(TrySetStyle(QStringLiteral("Cyan Dusk")));
    // The style sheet belongs to the whole application. The guard takes it off even when a failed
    // check leaves the function early, so later tests run with the plain look.
    const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    StartWindow();
    // Names and language numbers are paired by position; the names go into the picture files.
    const QStringList names = {"portuguese", "english", "finnish", "turkish"};
    const QList<int> languages = {1, 3, 10, 12};
    for (int i = 0; i < languages.size(); ++i) {
        dm_->siLangDispatcher->SetActiveLanguage(languages[i]);
        QStringList panels;
        Print([&](TViewRel* w) {
            // Stored in pairs: the text of the panel, then the zoom the preview really has. The
            // first pair is taken after printing, the second after one zoom step.
            panels.append(w->JvStatusBar->PanelText(0));
            panels.append(QString::number(w->QRPreview->Zoom()) + u'%');
            // Gives the window time to repaint before its picture is taken.
            QTest::qWait(20);
            w->grab().save(QDir(dir).filePath(QStringLiteral("preview-printed-%1.png").arg(names[i])));
            QVERIFY(w->ActionMoreZoom->Execute());
            panels.append(w->JvStatusBar->PanelText(0));
            panels.append(QString::number(w->QRPreview->Zoom()) + u'%');
            QTest::qWait(20);
            w->grab().save(QDir(dir).filePath(QStringLiteral("preview-zoomed-%1.png").arg(names[i])));
        });
        // A check that failed inside the callback leaves fewer than four entries, and the indexes
        // below would run past the end.
        QCOMPARE(panels.size(), 4);
        QCOMPARE(panels[0], panels[1]);
        QCOMPARE(panels[2], panels[3]);
    }
}

void TestPrint::twoPreviews_data()
{
    QTest::addColumn<bool>("firstClosesFirst");
    QTest::newRow("the first closed first") << true;
    QTest::newRow("the second closed first") << false;
}

void TestPrint::twoPreviews()
{
    QFETCH(bool, firstClosesFirst);
    StartWindow();
    // A separate copy: emptying a cell of the window's board later does not change it, so it still
    // holds what the first report printed.
    TBoard board = KnownBoard();
    LoadPuzzleFile(data_->file(QStringLiteral("two.csv")), board);
    QList<QPointer<TViewRel>> windows;
    QStringList headers;
    Print([&](TViewRel* first) {
        windows.append(first);
        // A second Print from the main window while the first preview is open.
        w_->Game().board(1, 1).Value = 0;
        // Runs inside the first preview's callback, so both windows are open together. The inner
        // Print closes the second one before control returns to the first.
        Print([&](TViewRel* second) {
            windows.append(second);
            QCOMPARE(PreviewWindows().size(), 2);
            QVERIFY(second->Report() != first->Report());
            QVERIFY(second->QRPrinter() != first->QRPrinter());
            for (TViewRel* w : {first, second})
                headers << BandLines(w->QRPrinter()->Document()).value(1).texts.value(0)->text;
            // The first window may be deleted after this, so nothing below uses it in this case.
            // The second must keep working without it.
            if (firstClosesFirst) {
                QVERIFY(first->close());
                // The second still has its own report.
                QVERIFY(second->QRPrinter());
                QVERIFY(second->ActionZoomTo100->Execute());
            }
        });
        // Here the second preview has closed already, and the first must still have its printer
        // and be able to show its page.
        if (!firstClosesFirst) {
            QVERIFY(first->QRPrinter());
            first->SelectPage(1);
        }
    });
    QCOMPARE(windows.size(), 2);
    // Guarded pointers turn null on deletion, so this waits until both windows are really freed,
    // not just hidden.
    QTRY_VERIFY(!windows[0] && !windows[1]);
    QTRY_COMPARE(ReportForms(), 0);
    QVERIFY(dialogs_->shown().isEmpty());
    // Each report shows the board of its own moment.
    QCOMPARE(headers, (QStringList{QString::number(board(1, 1).Value), QString()}));
}

void TestPrint::pictureWithoutTheSetsDatabase()
{
    StartWindow(false);
    QVERIFY(!dm_->ConnectionSets->Connected());
    TAdvStringGrid* grid = Widgets(w_.get()).AdvStringGrid;
    const QString question = QStringLiteral("The file '' Sets.dll '' is missing from the computer.\r\r"
                                            "You cannot print in PDF format.\r\rWant to print in BMP format?");
    // Enter takes the default, No: nothing is written.
    PressCtrlP();
    // With no answer queued, the handler gives the question its default button.
    QCOMPARE(dialogs_->shown().size(), 1);
    const DialogRequest q = dialogs_->shown().first();
    QCOMPARE(q.caption, QStringLiteral("Confirmation"));
    QCOMPARE(q.text, question);
    QCOMPARE(q.buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
    QCOMPARE(q.defaultButton, DialogButton::No);
    QCOMPARE(q.icon, DialogIcon::Question);
    QCOMPARE(q.sound, int(sndDingDong));
    // The same once more with No chosen outright; the check for picture files below covers both
    // presses.
    answers_.append(Button(DialogButton::No));
    PressCtrlP();
    QCOMPARE(QDir(DataFolder()).entryList({QStringLiteral("*.bmp")}, QDir::Files), QStringList());
    QCOMPARE(ReportForms(), 0);

    // Yes before any puzzle file: "Puzzle.bmp" in the data folder, the board view's size.
    DialogService::clearShown();
    answers_.append(Button(DialogButton::Yes));
    PressCtrlP();
    const QString first = QDir(DataFolder()).filePath(QStringLiteral("Puzzle.bmp"));
    QImageReader reader(first);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage picture = reader.read();
    QCOMPARE(picture.size(), grid->size());
    // The question and then the success message, in that order.
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(dialogs_->shown()[1].text, QStringLiteral("File saved successfully."));
    QCOMPARE(dialogs_->shown()[1].caption, QStringLiteral("Information"));
    QCOMPARE(dialogs_->shown()[1].sound, int(sndOkay));
    // It is the board view as it looks: the same pixels as a grab of it.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
             grid->grab().toImage().convertToFormat(QImage::Format_RGB32));

    // After a puzzle file from another folder: beside it, under its name.
    const QString folder = data_->file(QStringLiteral("puzzles"));
    // A folder other than the data folder, so that the two possible places for the picture can be
    // told apart.
    QVERIFY(QDir().mkpath(folder));
    LoadPuzzleFile(folder + QStringLiteral("/easy1.csv"), KnownBoard());
    answers_.append(Button(DialogButton::Yes));
    PressCtrlP();
    QVERIFY(QImageReader(folder + QStringLiteral("/easy1.bmp")).canRead());
    QVERIFY(!QFileInfo::exists(QDir(DataFolder()).filePath(QStringLiteral("easy1.bmp"))));
    // A folder that cannot be written: the error, no success message.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QFile::remove(folder + QStringLiteral("/easy1.bmp"));
    DialogService::clearShown();
    answers_.append(Button(DialogButton::Yes));
    PressCtrlP();
    // Write permission is given back before the checks that may leave the function, so that the
    // temporary folder can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFileInfo::exists(folder + QStringLiteral("/easy1.bmp"))) { // root writes anyway
        QCOMPARE(dialogs_->shown().size(), 2);
        QCOMPARE(dialogs_->shown()[1].kind, DialogKind::ErrorReport);
    }
}

// Creates the QApplication the windows need and runs the private slots, with init and cleanup
// around each data row.
QTEST_MAIN(TestPrint)
#include "test_print.moc"
