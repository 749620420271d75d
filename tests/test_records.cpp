// Puzzle files, the player's name and points, and the completions on the
// real main window, with fixture databases in a temporary data folder.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "game/SolveTime.h"
#include "platform/ActionList.h"
#include "platform/AdvComboBox.h"
#include "platform/Environment.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"
#include "platform/Switch.h"
#include "support/DbFixtures.h"
#include "support/MainWindowWidgets.h"
#include "support/PlantedPipe.h"
#include "support/Puzzles.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <limits>
#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// The nine rows run top to bottom with columns left to right, and 0 stands for an empty cell.
// Boards are indexed column first, so the fifth digit of the first row, 7, is board(5, 1). The
// strings carry no line ends; GoodFile and WithRow add them.
const char* const kGoodRows[9] = {
    "5;3;0;0;7;0;0;0;0", "6;0;0;1;9;5;0;0;0", "0;9;8;0;0;0;0;6;0",
    "8;0;0;0;6;0;0;0;3", "4;0;0;8;0;3;0;0;1", "7;0;0;0;2;0;0;0;6",
    "0;6;0;0;0;0;2;8;0", "0;0;0;4;1;9;0;0;5", "0;0;0;0;8;0;0;7;9",
};

// The last row also ends in CRLF, so the text holds nine lines and one closing break. Each
// semicolon is swapped for the given separator: " ; " turns "5;3;0" into "5 ; 3 ; 0".
QByteArray GoodFile(const QByteArray& separator = ";")
{
    QByteArray b;
    for (const char* row : kGoodRows)
        b += QByteArray(row).replace(";", separator) + "\r\n";
    return b;
}

// Gives the same bytes as GoodFile except for one row, so a report can be blamed on that row
// alone. The index counts from 0 and must stay within 0 to 8: WithRow(2, ...) replaces the third
// line.
QByteArray WithRow(int index, const QByteArray& row)
{
    QList<QByteArray> rows;
    for (const char* r : kGoodRows)
        rows.append(r);
    rows[index] = row;
    return rows.join("\r\n") + "\r\n";
}

// An Ok answer for an open or save dialog. The path travels in the same text field that Typed uses
// for a name, so the two helpers differ only in what the caller means.
DialogResult Chosen(const QString& path)
{
    DialogResult d;
    d.button = DialogButton::Ok;
    d.text = path;
    return d;
}

DialogResult Typed(const QString& name)
{
    DialogResult d;
    d.button = DialogButton::Ok;
    d.text = name;
    return d;
}

// Serves questions that need a button but no text. A true second argument also ticks the
// verification box, which is how a test answers "Do not show this box again".
DialogResult Answer(DialogButton b, bool checked = false)
{
    DialogResult d;
    d.button = b;
    d.verificationChecked = checked;
    return d;
}

// Runs a command of the window as the menu would.
void Trigger(TdlgMainMenu& w, const char* name)
{
    // The lookup goes by object name, so the string must match it letter for letter,
    // "ActionLoadPuzlle" included. A failed QVERIFY2 leaves only this helper: the test is marked
    // failed, yet the caller runs on to its next line.
    auto* a = w.findChild<TAction*>(QLatin1String(name));
    QVERIFY2(a, name);
    a->trigger();
}

} // namespace

// A test queues the answers it expects to need, drives the real window by command, click or key,
// and then compares three views of the outcome: the dialogs that were shown, the window's own
// state, and the rows read back from the database by separate queries. The folder, databases,
// dialogs, data module and window are built anew each time, so no test depends on another.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and around each row where a slot
    // ending in _data supplies several. A row can therefore change the databases without affecting
    // the next one.
    void init();
    void cleanup();

    void solveTimeText_data();
    void solveTimeText();

    void puzzleFileReports_data();
    void puzzleFileReports();
    void puzzleFileThatIsAPipe();
    void acceptedFileStartsAFileGame();
    void saveThenLoad();
    void saveCancelledStillEndsComposing();
    void saveNameRules_data();
    void saveNameRules();

    void playerLookup_data();
    void playerLookup();
    void newPlayerIsAdded();
    void failedAppendIsSilent();
    void changeName_data();
    void changeName();

    void firstPlayerSolve();
    void repeatSolveAddsPointsAgain();
    void computerFirstThenPlayer();
    void playerAddedLaterGetsPoints();
    void pointsNearTheLimits_data();
    void pointsNearTheLimits();
    void filePuzzleOnlyAsks();
    void declinedNameGivesNoPoints();
    void doNotAskAgainThenShowRecordingMessage();
    void plainQuestionWithoutStyles();
    void failedWritesRollBack_data();
    void failedWritesRollBack();
    void computerCompletions();
    void solveCommandRecordsTheComputer_data();
    void solveCommandRecordsTheComputer();

private:
    QString work(const char* file) const { return WorkFolder() + QChar('/') + QLatin1String(file); }
    QString sets() const { return work("AllSets.mdb"); }
    qint64 IdOf(const QString& table) const;
    // What the box routine leaves after choosing a puzzle.
    void ChooseBoxPuzzle(const QString& table, int level);
    // Puts the board on and types the one missing digit.
    void SolveByKey(const TBoard& board, int c, int r);
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    QStringList Row(const QString& table) const;
    int PointsOf(const QString& name) const;

    // Answers in order; when none is queued, questions get No and the rest
    // their default (a save question never saves unasked).
    void Queue(const DialogResult& r) { answers_.append(r); }
    void Queue(DialogButton b) { Queue(Answer(b)); }
    // Used up from the front by the handler that init installs. Answers must be queued before the
    // action that raises the dialogs, because those dialogs are answered while the click, key or
    // command is still running.
    QList<DialogResult> answers_;

    // The order follows dependence: the folder holds the databases and the window comes last.
    // Members are destroyed in reverse, which matches the order cleanup uses explicitly.
    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<TdlgMainMenu> w_;
};

void TestRecords::init()
{
    // Must come first, since the work folder and the databases are created after it and their
    // paths are asked for only then.
    data_ = std::make_unique<TempDataFolder>();
    QVERIFY(QDir().mkpath(WorkFolder()));
    CreateAllDatabases(WorkFolder(), 3);
    // The puzzle table names are read back and handed on, so the sets database written with the
    // three players is given the same tables in ID order. The points add up to 50 + 10 + 120 =
    // 180, a sum that declinedNameGivesNoPoints relies on.
    QStringList tables = QueryColumn(sets(), QStringLiteral("SELECT ATable FROM ASets ORDER BY ID"));
    CreateSetsDatabase(sets(), tables, {{QStringLiteral("Daz"), 50}, {QStringLiteral("Radaz"), 10},
                                        {QStringLiteral("Ann"), 120}});
    // With styles on, the save question after a player's solve is a task dialog. Tests that want
    // the plain message box switch this off themselves, and cleanup switches it on again.
    SetVisualStylesActiveForTesting(true);
    answers_.clear();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    // The list is looked up at the time of each call, so answers queued later in a test still
    // count. Once it is empty, a dialog with a No button gets No; others get their default button,
    // or Ok when they have none.
    dialogs_->setHandler([this](const DialogRequest& r) {
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        if (r.buttons.contains(DialogButton::No))
            return Answer(DialogButton::No);
        return Answer(r.defaultButton != DialogButton::None ? r.defaultButton : DialogButton::Ok);
    });
    dm_ = std::make_unique<TdlgDM>();
    w_ = std::make_unique<TdlgMainMenu>();
    // Captions and messages are compared with English text throughout, so the language is set
    // before the window is shown.
    w_->siLang->Apply(3); // English
    QVERIFY(test::ShowStarted(*w_));
    // Drops whatever was asked during start-up, so that the counts of shown dialogs in the tests
    // begin at zero.
    DialogService::clearShown();
}

void TestRecords::cleanup()
{
    // The window goes first, while the data module and the scripted dialogs are still there for
    // it; the folder goes last, after the objects that work with files in it.
    w_.reset();
    dm_.reset();
    dialogs_.reset();
    data_.reset();
    SetVisualStylesActiveForTesting(true);
    // Override cursors form a stack, and a test that stops halfway may leave several on it. All
    // are popped, because later tests check that none is set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// An unknown table gives 0, because value(0) of an empty list is an empty string. That is also the
// ID of a puzzle without a record, so a misspelt name does not fail here.
qint64 TestRecords::IdOf(const QString& table) const
{
    return QueryColumn(sets(), QStringLiteral("SELECT ID FROM ASets WHERE ATable = '%1'").arg(table))
        .value(0)
        .toLongLong();
}

// Chooses through the real popup with a mouse click, so the box's own handling runs as it does for
// a user. On return the window holds the table's ID and level and the list of shown dialogs is
// empty. A failed check returns from this helper only.
void TestRecords::ChooseBoxPuzzle(const QString& table, int level)
{
    // The first box of the level lists the numbers 1 .. 5000; entry 0 is 0.
    const int number = table.right(5).toInt();
    // Levels lie six box numbers apart: level 1 uses box 1, level 2 box 7, level 3 box 13 and
    // level 4 box 19. For "Hard_00001" that is box 13, entry 1.
    TAdvComboBox* box = w_->PuzzleBoxControl((level - 1) * 6 + 1);
    QVERIFY(box);
    w_->activateWindow();
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QModelIndex mi = view->model()->index(number, 0);
    // The list is far longer than the popup, so the entry is scrolled into view first; visualRect
    // would otherwise give a place outside the viewport and the click would miss.
    view->scrollTo(mi);
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(mi).center());
    QCoreApplication::processEvents();
    QCOMPARE(w_->PuzzleID(), IdOf(table));
    QCOMPARE(w_->Level(), level);
    DialogService::clearShown();
}

// The board should lack only the cell at column c, row r, so that one key completes it. The whole
// completion, dialogs and database writes included, runs inside the key press, so results can be
// checked as soon as this returns.
void TestRecords::SolveByKey(const TBoard& board, int c, int r)
{
    TdlgMainMenu& w = *w_;
    // Both boards get the same position, which leaves the missing cell empty among the givens too,
    // and they are set before StartGame so that the game begins from them.
    w.Game().board = board;
    w.Game().origboard = board;
    w.StartGame();
    // Boards count columns and rows from 1 and the grid's cells from 0, so column 5, row 5 is
    // clicked at CellRect(4, 4). The click selects the cell that receives the digit.
    QTest::mouseClick(Widgets(w).AdvStringGrid, Qt::LeftButton, {},
                      Widgets(w).AdvStringGrid->CellRect(c - 1, r - 1).center());
    QTest::keyClick(Widgets(w).AdvStringGrid, char('0' + Solution(c, r)));
}

// Returns an empty path when the file cannot be opened. The bytes are flushed when the QFile
// closes at the end of the function, so the caller can load the file straight away.
QString TestRecords::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = data_->file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

// The list is always in the order isUser, isPC, Atime, which is why callers take mid(0, 2) for the
// flags and at(2) for the time. A puzzle nobody has solved gives "0", "0" and an empty string; an
// unknown table gives an empty list.
QStringList TestRecords::Row(const QString& table) const
{
    QStringList row;
    for (const char* field : {"isUser", "isPC", "Atime"})
        row += QueryColumn(sets(), QStringLiteral("SELECT %1 FROM ASets WHERE ATable = '%2'")
                                       .arg(QLatin1String(field), table));
    return row;
}

// Returns -1 when there is no such row, which tells a missing player from one with 0 points. The
// name goes into the SQL text as it is, so a quote in it must be doubled by the caller. Totals too
// large for an int need a query of their own, as in pointsNearTheLimits.
int TestRecords::PointsOf(const QString& name) const
{
    const QStringList p = QueryColumn(sets(), QStringLiteral("SELECT APoints FROM AScore WHERE AName = '%1'").arg(name));
    return p.isEmpty() ? -1 : p.constFirst().toInt();
}

// ---- Time text ----

void TestRecords::solveTimeText_data()
{
    QTest::addColumn<quint32>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0u << "00h 00m 00s 000ms";
    // The sum is 420000 + 5000 + 42 = 425042 ms; each part of the text is padded with zeros to a
    // fixed width.
    QTest::newRow("7m 5s 42ms") << quint32(7 * 60000 + 5 * 1000 + 42) << "00h 07m 05s 042ms";
    QTest::newRow("23:59:59.999") << quint32(86400000 - 1) << "23h 59m 59s 999ms";
    // Hours wrap at a full day: 90000000 ms less one day of 86400000 leaves 3600000, which is
    // shown as 01h, not 25h.
    QTest::newRow("25 hours") << quint32(25 * 3600000) << "01h 00m 00s 000ms";
    // 4294967295 ms is 49 whole days plus 61367295 ms, and that rest is 17 h, 2 min, 47 s and 295
    // ms.
    QTest::newRow("counter end") << quint32(0xFFFFFFFF) << "17h 02m 47s 295ms";
}

void TestRecords::solveTimeText()
{
    QFETCH(quint32, ms);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(SolveTimeText(ms)), text);
    // The fixed length of 17 characters matters beyond this test: the completion tests recognise a
    // time in a message or a record by it.
    QCOMPARE(text.size(), 17);
}

// ---- Puzzle files ----

void TestRecords::puzzleFileReports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("message"); // -1: accepted
    QTest::newRow("semicolons") << GoodFile() << -1;
    QTest::newRow("blanks for ;") << GoodFile(" ") << -1;
    QTest::newRow("5 ; 3") << GoodFile(" ; ") << -1;
    QTest::newRow("quoted 5") << WithRow(0, "\"5\";3;0;0;7;0;0;0;0") << -1;
    // The closing semicolon opens a tenth, empty field, so the row is reported for its number of
    // columns.
    QTest::newRow("trailing ;") << WithRow(2, "0;9;8;0;0;0;0;6;0;") << int(msgNotNineColumns);
    // One more CRLF after the usual closing one makes a tenth, empty line, whereas the single
    // break that ends GoodFile is accepted.
    QTest::newRow("trailing empty line") << GoodFile() + "\r\n" << int(msgNotNineLines);
    QTest::newRow("empty file") << QByteArray() << int(msgNotNineLines);
    // A row that is too short gets a different report from one that is too long: eight fields
    // count as "not just numbers", ten as "not nine columns".
    QTest::newRow("one line of 8 fields") << WithRow(4, "4;0;0;8;0;3;0;0") << int(msgNotJustNumbers);
    // A cell must be one single digit. Both "10" and "05" are refused, the second although its
    // value would fit, while a digit in quotes is accepted above.
    QTest::newRow("10") << WithRow(6, "0;6;0;0;0;0;2;8;10") << int(msgNotJustNumbers);
    QTest::newRow("05") << WithRow(6, "05;6;0;0;0;0;2;8;0") << int(msgNotJustNumbers);
    // The mark stands directly before the first digit, so the first cell is no longer a plain
    // number even though all nine rows are good.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + GoodFile() << int(msgNotJustNumbers);
    // The literal is split after \x7F because the E that follows would be read as another hex
    // digit. The length is passed explicitly because the data contains zero bytes, at which a
    // plain C string would end.
    QTest::newRow("binary") << QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20) << int(msgNotNineLines);
    // Two megabytes without a line break are a single line, so the line count is what gets
    // reported.
    QTest::newRow("huge") << QByteArray(2 * 1024 * 1024, '7') << int(msgNotNineLines);
    // These bytes are not written anywhere; for this message the test chooses a path that does not
    // exist.
    QTest::newRow("missing file") << QByteArray("missing") << int(msgCannotAccessFile);
}

void TestRecords::puzzleFileReports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, message);
    TdlgMainMenu& w = *w_;
    // A box game with the switches on, so a rejected file shows it changed nothing.
    const TBoard before = SolutionWithout({{1, 1}, {2, 2}, {3, 3}});
    w.Game().board = before;
    w.Game().origboard = before;
    ChooseBoxPuzzle(QStringLiteral("Easy_00002"), 1);
    const qint64 id = w.PuzzleID();
    // The boards are put back after the box choice, so the game starts from the known position
    // whatever the choice left on them.
    w.Game().board = before;
    w.Game().origboard = before;
    w.StartGame();
    // From here on each value is a marker that the checks at the end look for. The status text
    // names a puzzle other than the one chosen, so a refresh from the current game would show as
    // well.
    w.SetPuzzleFileName(QStringLiteral("earlier.csv"));
    Widgets(w).swtSugest->SetStateOn(true);
    Widgets(w).lblSolved->setText(QStringLiteral("Not solved"));
    Widgets(w).JvStatusBar->SetPanelText(0, QStringLiteral("Easy_00007"));

    const QString path = message == msgCannotAccessFile ? data_->file(QStringLiteral("gone.csv"))
                                      : WriteFile(QStringLiteral("grid.csv"), bytes);
    Queue(Chosen(path));
    Trigger(w, "ActionLoadPuzlle");

    const QList<DialogRequest> shown = dialogs_->shown();
    QCOMPARE(shown.first().kind, DialogKind::OpenFile);
    QCOMPARE(shown.first().caption, QStringLiteral("Open file..."));
    QCOMPARE(shown.first().filter, QStringLiteral("CSV files (*.csv);;TXT files (*.txt)"));
    // An accepted file shows the open dialog and nothing else. Cell (1, 1) was a hole in the
    // earlier board, so the 5 there can only have come from the file.
    if (message < 0) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(w.PuzzleFileName(), QStringLiteral("grid.csv"));
        QCOMPARE(w.Game().board(1, 1).Value, 5);
        return;
    }
    QCOMPARE(shown.size(), 2);
    const DialogRequest& report = shown.at(1);
    QCOMPARE(report.buttons, QList<DialogButton>{DialogButton::Ok});
    if (message == msgCannotAccessFile) {
        QCOMPARE(report.caption, QStringLiteral("Information"));
        QCOMPARE(report.icon, DialogIcon::Warning);
        QCOMPARE(report.sound, int(sndOooh));
        // The reason after the prefix comes from the system and may differ between machines, so
        // the test only requires that some text follows.
        QVERIFY2(report.text.startsWith(QStringLiteral("Can not access the file.\r\rError: ")), qPrintable(report.text));
        QVERIFY(report.text.size() > QStringLiteral("Can not access the file.\r\rError: ").size());
    } else {
        QCOMPARE(report.caption, QStringLiteral("Error"));
        QCOMPARE(report.icon, DialogIcon::Error);
        QCOMPARE(report.sound, int(sndOhNo));
        QCOMPARE(report.text, QStringLiteral("The file\r") + w.StrList->Fetch(message)
                                  + QStringLiteral("\rIt can not be loaded!"));
    }
    // Nothing changed.
    QVERIFY(w.Game().board == before || [&] {
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 9; ++r)
                if (w.Game().board(c, r).Value != before(c, r).Value)
                    return false;
        return true;
    }());
    // Column 1, row 1 is a hole in the earlier givens, and the sample rows have a 5 there, so 0
    // shows that the file did not reach the givens. The next check covers a cell that was filled.
    QCOMPARE(w.Game().origboard(1, 1).Value, 0);
    QCOMPARE(w.Game().origboard(4, 4).Value, before(4, 4).Value);
    QCOMPARE(w.PuzzleID(), id);
    QCOMPARE(w.PuzzleBoxControl(1)->currentIndex(), 2);
    QCOMPARE(w.PuzzleFileName(), QStringLiteral("earlier.csv"));
    QVERIFY(Widgets(w).swtSugest->StateOn());
    QCOMPARE(Widgets(w).lblSolved->text(), QStringLiteral("Not solved"));
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(0), QStringLiteral("Easy_00007"));
}

// A pipe chosen in place of a file is refused at once, and the game goes on
// as it was; it never waits for a writer to come.
void TestRecords::puzzleFileThatIsAPipe()
{
    TdlgMainMenu& w = *w_;
    w.SetPuzzleFileName(QStringLiteral("earlier.csv"));
    const QString path = data_->file(QStringLiteral("grid.csv"));
    // The pipe offers the contents of a good puzzle, so the refusal must come from the kind of
    // file and not from what is in it. The object lives to the end of the test and keeps the pipe
    // in place during the load.
    const PlantedPipe pipe(path, GoodFile());
    QVERIFY(pipe.made());
    Queue(Chosen(path));
    Trigger(w, "ActionLoadPuzlle");

    const QList<DialogRequest> shown = dialogs_->shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).text, QStringLiteral("Can not access the file.\r\rError: Not a regular file"));
    QCOMPARE(w.PuzzleFileName(), QStringLiteral("earlier.csv"));
}

void TestRecords::acceptedFileStartsAFileGame()
{
    TdlgMainMenu& w = *w_;
    // A box puzzle is chosen first and the switches, labels and picture are given visible values,
    // so each thing the load is expected to reset has something to lose.
    ChooseBoxPuzzle(QStringLiteral("Hard_00001"), 3);
    Widgets(w).swtSugest->SetStateOn(true);
    Widgets(w).swtNumeric->SetStateOn(true);
    Widgets(w).lblSolved->setText(QStringLiteral("Solved by the player"));
    Widgets(w).lblUser->setText(QStringLiteral("User placed 5 at column 1, row 1."));
    Widgets(w).imgSolved->setPixmap(QPixmap(8, 8));
    QList<QComboBox*> boxes;
    for (QComboBox* box : w.findChildren<QComboBox*>())
        if (box->objectName().startsWith(QStringLiteral("cb")) && box->count() > 1) {
            // Signals are blocked because moving a box would otherwise count as choosing a puzzle.
            // Boxes with a single entry are skipped, as they have no entry 1 to move to.
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(1);
            boxes.append(box);
        }

    const QString path = WriteFile(QStringLiteral("my puzzle.txt"), GoodFile());
    Queue(Chosen(path));
    Trigger(w, "ActionLoadPuzlle");

    QCOMPARE(dialogs_->shown().size(), 1);
    QCOMPARE(w.PuzzleFileName(), QStringLiteral("my puzzle.txt"));
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(0), QStringLiteral("Puzzle: my puzzle.txt"));
    // An ID of 0 marks a puzzle without a record in the sets table; completions rely on it to
    // leave ASets alone.
    QCOMPARE(w.PuzzleID(), qint64(0));
    QCOMPARE(w.Level(), 3); // the level of the last box puzzle stays
    QVERIFY(!Widgets(w).swtSugest->StateOn());
    QVERIFY(!Widgets(w).swtNumeric->StateOn());
    QVERIFY(Widgets(w).lblSolved->text().isEmpty());
    QVERIFY(Widgets(w).lblUser->text().isEmpty());
    QVERIFY(Widgets(w).imgSolved->pixmap().isNull());
    QVERIFY(!boxes.isEmpty());
    for (QComboBox* box : boxes)
        QCOMPARE(box->currentIndex(), 0);
    // Set without running the box's change handler: no puzzle was chosen.
    QCOMPARE(dm_->tblHard->TableName(), QStringLiteral("Hard_00001"));
    QCOMPARE(w.Game().mode, Play);
    QCOMPARE(w.Game().Usermovecount, 0);
    QCOMPARE(w.Game().nbrUndoMoves, 0);
    // Column 5 of row 1 is 7 and column 3 is 0 in the sample rows, so swapped columns and rows
    // would be noticed here.
    QCOMPARE(w.Game().board(5, 1).Value, 7);
    QCOMPARE(w.Game().origboard(5, 1).Value, 7);
    QCOMPARE(w.Game().board(3, 1).Value, 0);
    QVERIFY(w.Game().board(3, 1).NbrPossibles > 0); // a new game: candidates computed
}

void TestRecords::saveThenLoad()
{
    TdlgMainMenu& w = *w_;
    TBoard b = SolutionWithout({{1, 1}, {9, 9}, {4, 6}});
    b(4, 6).Value = 0;
    w.Game().board = b;
    // The givens differ from the board on purpose: with one given before the save, finding every
    // digit among them after the load shows that the saved digits became givens.
    TBoard givens;
    givens(2, 2).Value = b(2, 2).Value; // only one given before
    w.Game().origboard = givens;
    w.Game().mode = CreateCase;

    const QString chosen = data_->file(QStringLiteral("saved"));
    Queue(Chosen(chosen));
    QVERIFY(w.SaveGridToCsv());
    const DialogRequest& dlg = dialogs_->shown().constLast();
    QCOMPARE(dlg.kind, DialogKind::SaveFile);
    QCOMPARE(dlg.caption, QStringLiteral("Save the puzzle as..."));
    QCOMPARE(dlg.filter, QStringLiteral("CSV files (*.csv)"));
    QVERIFY(dlg.defaultExtension.isEmpty());
    QCOMPARE(w.Game().mode, Play);

    QFile f(chosen + QStringLiteral(".csv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Each line has 9 digits, 8 semicolons and CRLF, which makes 19 bytes, and nine lines make
    // 171. The holes at the first and last cell are written as 0, which the next two checks look
    // for.
    QCOMPARE(bytes.size(), 9 * 19);
    QVERIFY(bytes.startsWith("0;2;3;4;5;6;7;8;9\r\n"));
    QVERIFY(bytes.endsWith(";0\r\n"));

    // Loads the file just written, so saving and loading are checked against each other and not
    // just against the expected bytes.
    Queue(Chosen(f.fileName()));
    Trigger(w, "ActionLoadPuzlle");
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= 9; ++r) {
            QCOMPARE(w.Game().board(c, r).Value, b(c, r).Value);
            QCOMPARE(w.Game().origboard(c, r).Value, b(c, r).Value); // all of them givens now
        }
    QCOMPARE(w.PuzzleFileName(), QStringLiteral("saved.csv"));
}

void TestRecords::saveCancelledStillEndsComposing()
{
    TdlgMainMenu& w = *w_;
    w.Game().mode = CreateCase;
    // Cancelling returns false and writes no file, but composing ends all the same and the mode
    // becomes Play.
    Queue(DialogButton::Cancel);
    QVERIFY(!w.SaveGridToCsv());
    QCOMPARE(w.Game().mode, Play);
    QVERIFY(QDir(data_->path()).entryList({QStringLiteral("*.csv")}).isEmpty());

    // A file that cannot be written reaches the error report; the mode stays.
    w.Game().mode = CreateCase;
    w.Game().Usermovecount = 1;
    Queue(Chosen(data_->file(QStringLiteral("no/such/folder/x.csv"))));
    Trigger(w, "ActionSavePuzzle");
    QCOMPARE(dialogs_->shown().constLast().kind, DialogKind::ErrorReport);
    QCOMPARE(w.Game().mode, CreateCase);
}

void TestRecords::saveNameRules_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "a" << "a.csv";
    QTest::newRow(".csv") << "b.csv" << "b.csv";
    QTest::newRow("dots before .csv") << "c.x.csv" << "c.x.csv";
    // The extension is compared with case: "d.CSV" does not count as having one and becomes
    // "d.CSV.csv". The row below shows that a dot in a folder name is not taken for an extension.
    QTest::newRow(".CSV") << "d.CSV" << "d.CSV.csv";
    QTest::newRow("dot in folder") << "e.dir/e" << "e.dir/e.csv";
}

void TestRecords::saveNameRules()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // The folder for the last row must exist before saving, as a save into a missing folder fails.
    QVERIFY(QDir(data_->path()).mkpath(QStringLiteral("e.dir")));
    Queue(Chosen(data_->file(chosen)));
    QVERIFY(w_->SaveGridToCsv());
    QVERIFY(QFile::exists(data_->file(written)));
}

// ---- Player name ----

void TestRecords::playerLookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("player");
    QTest::addColumn<int>("points");
    // The typed text is looked for anywhere in a name, without regard to case. "Daz" fits both Daz
    // with 50 points and Radaz with 10, and the lower total wins.
    QTest::newRow("Daz: the one with fewer points") << "Daz" << "Radaz" << 10;
    QTest::newRow("daz") << "daz" << "Radaz" << 10;
    QTest::newRow("nn") << "nn" << "Ann" << 120;
    QTest::newRow("% matches every name") << "%" << "Radaz" << 10;
    QTest::newRow("_ matches one character") << "A_n" << "Ann" << 120;
    // The quote stays part of the name and does not end the SQL value. Nobody matches, so the
    // whole text becomes a new player with 0 points.
    QTest::newRow("quote and wildcard stay in the value") << "x' OR '1'='1" << "x' OR '1'='1" << 0;
}

void TestRecords::playerLookup()
{
    QFETCH(QString, typed);
    QFETCH(QString, player);
    QFETCH(int, points);
    TdlgMainMenu& w = *w_;
    // Asking for a player is possible only while none is set, and changing the name only once one
    // is. The last two checks of this test expect the reverse.
    QVERIFY(w.ActionPlayer->Update());
    QVERIFY(!w.ActionNewName->Update());
    Queue(Typed(typed));
    Trigger(w, "ActionPlayer");
    const DialogRequest& ask = dialogs_->shown().constFirst();
    QCOMPARE(ask.kind, DialogKind::Custom);
    QCOMPARE(ask.name, QStringLiteral("InputNameQuery"));
    QCOMPARE(ask.caption, QStringLiteral("Player"));
    QCOMPARE(ask.text, QStringLiteral("Player name (max length: 30)"));
    QVERIFY(ask.initialText.isEmpty());
    QCOMPARE(w.Player(), player);
    QCOMPARE(w.Points(), points);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(1), QStringLiteral("Player: ") + player);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: ") + QString::number(points));
    // Zero points stand for the row that matches nobody: it shows a second dialog, the notice
    // about the added name, and leaves four rows in AScore where there were three.
    QCOMPARE(dialogs_->shown().size(), points == 0 ? 2 : 1);
    QCOMPARE(QueryColumn(sets(), QStringLiteral("SELECT COUNT(*) FROM AScore")).value(0).toInt(), points == 0 ? 4 : 3);
    QVERIFY(!w.ActionPlayer->Update());
    QVERIFY(w.ActionNewName->Update());
}

void TestRecords::newPlayerIsAdded()
{
    TdlgMainMenu& w = *w_;
    // Cancel and an empty name change nothing.
    Queue(DialogButton::Cancel);
    Trigger(w, "ActionPlayer");
    Queue(Typed(QString()));
    Trigger(w, "ActionPlayer");
    QVERIFY(w.Player().isEmpty());
    QVERIFY(Widgets(w).JvStatusBar->PanelText(1).isEmpty());
    QCOMPARE(dialogs_->shown().size(), 2);

    Queue(Typed(QStringLiteral("O'Brien")));
    Trigger(w, "ActionPlayer");
    QCOMPARE(w.Player(), QStringLiteral("O'Brien"));
    QCOMPARE(w.Points(), 0);
    // The quote is doubled here for the query only; the stored name has one.
    QCOMPARE(PointsOf(QStringLiteral("O''Brien")), 0);
    const DialogRequest& added = dialogs_->shown().constLast();
    QCOMPARE(added.caption, QStringLiteral("Information"));
    QCOMPARE(added.text, QStringLiteral("Your name has been added to the program."));
    QCOMPARE(added.icon, DialogIcon::Warning);
    QCOMPARE(added.sound, int(sndOkay));
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(1), QStringLiteral("Player: O'Brien"));
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: 0"));
}

void TestRecords::failedAppendIsSilent()
{
    TdlgMainMenu& w = *w_;
    // The trigger makes SQLite abort each insert into AScore, so the lookup works and just the
    // append fails.
    QueryColumn(sets(), QStringLiteral("CREATE TRIGGER NoNewPlayers BEFORE INSERT ON AScore "
                                       "BEGIN SELECT RAISE(ABORT, 'full'); END"));
    Queue(Typed(QStringLiteral("Zed")));
    Trigger(w, "ActionPlayer");
    QCOMPARE(dialogs_->shown().size(), 1); // no message, no error report
    // The window keeps the typed name although no row was written, while the status panel stays
    // empty. The transaction must also be closed, or the next write would find it still open.
    QCOMPARE(w.Player(), QStringLiteral("Zed"));
    QCOMPARE(w.Points(), 0);
    QVERIFY(Widgets(w).JvStatusBar->PanelText(1).isEmpty());
    QCOMPARE(PointsOf(QStringLiteral("Zed")), -1);
    QVERIFY(!dm_->ConnectionSets->InTransaction());
}

void TestRecords::changeName_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("player");
    QTest::newRow("Yes") << int(DialogButton::Yes) << "Radaz";
    QTest::newRow("No") << int(DialogButton::No) << "Ann";
    QTest::newRow("Enter: the default, No") << int(DialogButton::None) << "Ann";
}

void TestRecords::changeName()
{
    QFETCH(int, answer);
    QFETCH(QString, player);
    TdlgMainMenu& w = *w_;
    Queue(Typed(QStringLiteral("Ann")));
    Trigger(w, "ActionPlayer");

    Queue(Typed(QStringLiteral("Daz")));
    // For the Enter row nothing is queued, so the handler's rule for an empty list answers No. Yes
    // moves from Ann to Radaz, since "Daz" is looked up in the same way as in playerLookup.
    if (answer != int(DialogButton::None))
        Queue(DialogButton(answer));
    Trigger(w, "ActionNewName");
    const DialogRequest& q = dialogs_->shown().constLast();
    QCOMPARE(q.caption, QStringLiteral("Confirmation"));
    QCOMPARE(q.text, QStringLiteral("Are you sure you want to change the name?"));
    QCOMPARE(q.buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
    QCOMPARE(q.defaultButton, DialogButton::No);
    QCOMPARE(q.sound, int(sndDingDong));
    QCOMPARE(w.Player(), player);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(1), QStringLiteral("Player: ") + w.Player());
    // Cancel asks nothing further.
    const int count = dialogs_->shown().size();
    Queue(DialogButton::Cancel);
    Trigger(w, "ActionNewName");
    // Cancelling the name prompt adds just that one dialog, with no confirmation after it.
    QCOMPARE(dialogs_->shown().size(), count + 1);
}

// ---- Completion ----

void TestRecords::firstPlayerSolve()
{
    TdlgMainMenu& w = *w_;
    ChooseBoxPuzzle(QStringLiteral("Medium_00002"), 2);
    w.SetPlayer(QStringLiteral("Ann"), 120);
    // One answer for the congratulation and one for the save question, in the order they appear.
    Queue(DialogButton::Ok);
    Queue(Answer(DialogButton::No));
    SolveByKey(SolutionWithout({{5, 5}}), 5, 5);

    const QList<DialogRequest> shown = dialogs_->shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).caption, QStringLiteral("Information"));
    QCOMPARE(shown.at(0).icon, DialogIcon::Information);
    QCOMPARE(shown.at(0).sound, int(sndApplause));
    QVERIFY(shown.at(0).text.startsWith(QStringLiteral("Congratulations!!\r\rYou solved the puzzle in ")));
    // The time is cut out of the message so that the same text can be compared with the stored
    // Atime: the player sees exactly what is recorded.
    const QString time = shown.at(0).text.mid(QStringLiteral("Congratulations!!\r\rYou solved the puzzle in ").size());
    QCOMPARE(time.size(), 17);
    QCOMPARE(shown.at(1).kind, DialogKind::TaskDialog);
    QCOMPARE(shown.at(1).title, QStringLiteral("Confirmation"));
    QCOMPARE(shown.at(1).text, QStringLiteral("Do you want to save the solution?"));
    QCOMPARE(shown.at(1).verificationText, QStringLiteral("Do not show this box again"));
    QCOMPARE(shown.at(1).defaultButton, DialogButton::Yes);
    QCOMPARE(Widgets(w).lblTime->text(), QStringLiteral("00h 00m 00s"));

    QCOMPARE(Row(QStringLiteral("Medium_00002")), (QStringList{"1", "0", time}));
    // A level 2 puzzle adds 20, so Ann goes from 120 to 140, and the database, the window and the
    // status bar must agree.
    QCOMPARE(PointsOf(QStringLiteral("Ann")), 140);
    QCOMPARE(w.Points(), 140);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(1), QStringLiteral("Player: Ann"));
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: 140"));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!dm_->ConnectionSets->InTransaction());
}

void TestRecords::repeatSolveAddsPointsAgain()
{
    TdlgMainMenu& w = *w_;
    ChooseBoxPuzzle(QStringLiteral("Evil_00001"), 4);
    // The name is set without a matching total. The expected 50 is the stored 10 plus 40 for level
    // 4, so the sum has to start from the row in the database.
    w.SetPlayer(QStringLiteral("Radaz"), w.Points());
    SolveByKey(SolutionWithout({{2, 7}}), 2, 7);
    const QStringList first = Row(QStringLiteral("Evil_00001"));
    QCOMPARE(PointsOf(QStringLiteral("Radaz")), 50);

    // Clear the digit and type it again.
    DialogService::clearShown();
    QTest::keyClick(Widgets(w).AdvStringGrid, Qt::Key_Space);
    QTest::keyClick(Widgets(w).AdvStringGrid, char('0' + Solution(2, 7)));
    QVERIFY2(dialogs_->shown().size() == 2, qPrintable(dialogs_->texts().join(" | "))); // congratulation and question again
    // The second solve leaves the record as it was, its first time included, but the points are
    // added again: 50 + 40 = 90.
    QCOMPARE(Row(QStringLiteral("Evil_00001")), first);
    QCOMPARE(PointsOf(QStringLiteral("Radaz")), 90);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: 90"));
}

void TestRecords::computerFirstThenPlayer()
{
    TdlgMainMenu& w = *w_;
    ChooseBoxPuzzle(QStringLiteral("Easy_00001"), 1);
    // The recorded time is measured from this start value, so it is set just before the completion
    // is called without a game having been played.
    w.Game().initialtime = TickCount();
    w.LogicCompletionRecord();
    const QStringList byPC = Row(QStringLiteral("Easy_00001"));
    QCOMPARE(byPC.mid(0, 2), (QStringList{"0", "1"}));
    QCOMPARE(byPC.at(2).size(), 17);

    w.SetPlayer(QStringLiteral("Daz"), w.Points());
    SolveByKey(SolutionWithout({{9, 9}}), 9, 9);
    // The computer's record stays as it is, with isUser still 0, when a player solves the puzzle
    // afterwards. The points are given all the same: Daz goes from 50 to 60.
    QCOMPARE(Row(QStringLiteral("Easy_00001")), byPC);
    QCOMPARE(PointsOf(QStringLiteral("Daz")), 60);
}

void TestRecords::playerAddedLaterGetsPoints()
{
    TdlgMainMenu& w = *w_;
    ChooseBoxPuzzle(QStringLiteral("Easy_00002"), 1);
    w.SetPlayer(QStringLiteral("Ann"), w.Points());
    SolveByKey(SolutionWithout({{7, 3}}), 7, 3);
    QCOMPARE(PointsOf(QStringLiteral("Ann")), 130);

    // A new name after the points table was read: its row must still be found.
    Queue(Typed(QStringLiteral("Newcomer")));
    Queue(DialogButton::Yes);
    Trigger(w, "ActionNewName");
    QCOMPARE(w.Player(), QStringLiteral("Newcomer"));
    SolveByKey(SolutionWithout({{7, 3}}), 7, 3);
    // The new player starts at 0 and gets the 10 points of level 1. A row missed by the update
    // would leave 0 here.
    QCOMPARE(PointsOf(QStringLiteral("Newcomer")), 10);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: 10"));
}

void TestRecords::pointsNearTheLimits_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("total");
    const qint64 top = std::numeric_limits<qint64>::max();
    // Starts at 2147483647 and adds 40, giving 2147483687, which no longer fits in 32 bits.
    QTest::newRow("past 2^31") << qint64(std::numeric_limits<qint32>::max()) << "Evil_00001" << 4
                               << qint64(std::numeric_limits<qint32>::max()) + 40;
    // Level 2 adds 20, so 31 below the top becomes 11 below it and no limit is applied.
    QTest::newRow("just below 2^63 - 1") << top - 31 << "Medium_00001" << 2 << top - 11;
    // Only 15 points of room are left while level 4 adds 40, so the total stops at the largest
    // value. In the last row there is no room at all and the total does not move.
    QTest::newRow("up to 2^63 - 1, no further") << top - 15 << "Evil_00002" << 4 << top;
    QTest::newRow("at 2^63 - 1") << top << "Easy_00001" << 1 << top;
}

// Points of any size are read, added, written and shown whole; a sum past the
// largest stored value stays at that value.
void TestRecords::pointsNearTheLimits()
{
    QFETCH(qint64, stored);
    QFETCH(QString, table);
    QFETCH(int, level);
    QFETCH(qint64, total);
    TdlgMainMenu& w = *w_;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("limits"));
        db.setDatabaseName(sets());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (?, 'Zoë')")));
        q.addBindValue(stored);
        QVERIFY(q.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("limits"));
    // SQLite turns an integer sum that overflows into a floating-point number. Reading the type
    // along with the value shows that the total was stored whole and not rounded.
    const QString points = QStringLiteral("SELECT APoints || ' ' || typeof(APoints) FROM AScore WHERE AName = 'Zoë'");

    Queue(Typed(QStringLiteral("Zoë")));
    Trigger(w, "ActionPlayer");
    QCOMPARE(w.Points(), stored);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: ") + QString::number(stored));

    ChooseBoxPuzzle(table, level);
    SolveByKey(SolutionWithout({{4, 6}}), 4, 6);
    QCOMPARE(QueryColumn(sets(), points), QStringList{QString::number(total) + QStringLiteral(" integer")});
    QCOMPARE(w.Points(), total);
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: ") + QString::number(total));
    const QLabel* panel = Widgets(w).JvStatusBar->Panel(2);
    // The longest total has 19 digits, and it must fit into the panel's width without being cut
    // off.
    QVERIFY2(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width(),
             qPrintable(QStringLiteral("%1 > %2").arg(panel->fontMetrics().horizontalAdvance(panel->text())).arg(panel->contentsRect().width())));
}

void TestRecords::filePuzzleOnlyAsks()
{
    TdlgMainMenu& w = *w_;
    const QString path = WriteFile(QStringLiteral("f.csv"), GoodFile());
    Queue(Chosen(path));
    Trigger(w, "ActionLoadPuzlle");
    QCOMPARE(w.PuzzleID(), qint64(0));
    DialogService::clearShown();
    SolveByKey(SolutionWithout({{3, 3}}), 3, 3); // sUser empty: still no name question
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(dialogs_->shown().at(1).kind, DialogKind::TaskDialog);
    QVERIFY(w.Player().isEmpty());
    // No set may be marked as solved by anyone, since a puzzle from a file has no row to mark.
    QCOMPARE(QueryColumn(sets(), QStringLiteral("SELECT COUNT(*) FROM ASets WHERE isUser OR isPC")).value(0), "0");
}

void TestRecords::declinedNameGivesNoPoints()
{
    TdlgMainMenu& w = *w_;
    ChooseBoxPuzzle(QStringLiteral("Hard_00002"), 3);
    // A marker text: declining the name must leave the player panel alone, not clear it.
    Widgets(w).JvStatusBar->SetPanelText(1, QStringLiteral("kept"));
    bool hourglassDuringName = false;
    // Replaces the handler from init, so queued answers play no part here. A handler of its own is
    // needed to look at the cursor while the name prompt is open; afterwards it would be too late.
    dialogs_->setHandler([&](const DialogRequest& r) {
        DialogResult d;
        if (r.kind == DialogKind::Custom) {
            hourglassDuringName = QApplication::overrideCursor()
                && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            d.button = DialogButton::Cancel;
            return d;
        }
        d.button = r.kind == DialogKind::TaskDialog ? DialogButton::No : DialogButton::Ok;
        return d;
    });
    SolveByKey(SolutionWithout({{6, 6}}), 6, 6);
    // The congratulation and the save question come first and the name prompt third. The solve
    // itself is recorded even though no name is given.
    QCOMPARE(dialogs_->shown().size(), 3);
    QCOMPARE(dialogs_->shown().at(2).name, QStringLiteral("InputNameQuery"));
    QVERIFY(hourglassDuringName);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(Row(QStringLiteral("Hard_00002")).mid(0, 2), (QStringList{"1", "0"}));
    QVERIFY(w.Player().isEmpty());
    QCOMPARE(Widgets(w).JvStatusBar->PanelText(1), QStringLiteral("kept"));
    // 180 is the sum of the three starting totals, so no player's points have changed.
    QCOMPARE(QueryColumn(sets(), QStringLiteral("SELECT SUM(APoints) FROM AScore")).value(0), "180");
}

void TestRecords::doNotAskAgainThenShowRecordingMessage()
{
    TdlgMainMenu& w = *w_;
    w.SetCurrentPuzzle(0, w.Level()); // a puzzle without a record: only the question matters here
    QVERIFY(!w.ActionShowHide->Update());
    Queue(DialogButton::Ok);
    // No with the box ticked: nothing is saved now, and the question is left out from the next
    // solve on.
    Queue(Answer(DialogButton::No, true));
    SolveByKey(SolutionWithout({{1, 2}}), 1, 2);
    QCOMPARE(dialogs_->shown().size(), 2);
    QVERIFY(QDir(data_->path()).entryList({QStringLiteral("*.csv")}).isEmpty());

    DialogService::clearShown();
    SolveByKey(SolutionWithout({{1, 2}}), 1, 2);
    QCOMPARE(dialogs_->shown().size(), 1); // the congratulation only
    // The command is available only while the question is suppressed. Triggering it brings the
    // question back and makes the command unavailable again.
    QVERIFY(w.ActionShowHide->Update());
    w.ActionShowHide->trigger();
    QVERIFY(!w.ActionShowHide->Update());
    DialogService::clearShown();
    Queue(DialogButton::Ok);
    // Yes leads on to the save dialog, which takes the third answer; the name without an extension
    // becomes "solution.csv".
    Queue(Answer(DialogButton::Yes));
    Queue(Chosen(data_->file(QStringLiteral("solution"))));
    SolveByKey(SolutionWithout({{1, 2}}), 1, 2);
    QCOMPARE(dialogs_->shown().size(), 3);
    QCOMPARE(dialogs_->shown().at(1).kind, DialogKind::TaskDialog);
    QVERIFY(!dialogs_->shown().at(1).verificationChecked);
    QCOMPARE(dialogs_->shown().at(2).kind, DialogKind::SaveFile);
    QVERIFY(QFile::exists(data_->file(QStringLiteral("solution.csv"))));
}

void TestRecords::plainQuestionWithoutStyles()
{
    // Without styles the save question falls back to a plain message box, which has no
    // verification box, so its verification text must be empty.
    SetVisualStylesActiveForTesting(false);
    w_->SetCurrentPuzzle(0, w_->Level()); // a puzzle without a record
    Widgets(*w_).swtSounds->SetStateOn(false);
    Queue(DialogButton::Ok);
    Queue(DialogButton::No);
    SolveByKey(SolutionWithout({{8, 1}}), 8, 1);
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(dialogs_->shown().at(0).sound, -1); // no applause with sounds off
    const DialogRequest& q = dialogs_->shown().at(1);
    QCOMPARE(q.kind, DialogKind::MessageBox);
    QCOMPARE(q.caption, QStringLiteral("Confirmation"));
    QCOMPARE(q.text, QStringLiteral("Do you want to save the solution?"));
    QCOMPARE(q.icon, DialogIcon::Question);
    QCOMPARE(q.buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
    QVERIFY(q.verificationText.isEmpty());
}

void TestRecords::failedWritesRollBack_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("solve record") << "ASets";
    QTest::newRow("points") << "AScore";
}

void TestRecords::failedWritesRollBack()
{
    QFETCH(QString, table);
    TdlgMainMenu& w = *w_;
    ChooseBoxPuzzle(QStringLiteral("Medium_00001"), 2);
    w.SetPlayer(QStringLiteral("Ann"), 120);
    Widgets(w).JvStatusBar->SetPanelText(2, QStringLiteral("Points: 120"));
    // The write fails in the middle of its transaction.
    QueryColumn(sets(), QStringLiteral("CREATE TRIGGER Broken BEFORE UPDATE ON %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END").arg(table));
    SolveByKey(SolutionWithout({{4, 4}}), 4, 4);

    QCOMPARE(dialogs_->shown().size(), 2); // nothing reported
    QVERIFY(!dm_->ConnectionSets->InTransaction());
    QVERIFY(!QApplication::overrideCursor());
    // The solve record and the points are written independently. With ASets blocked, the points
    // still rise to 140; with AScore blocked, the solve is still recorded, and the window must
    // keep showing 120 as the database does.
    if (table == QStringLiteral("ASets")) {
        QCOMPARE(Row(QStringLiteral("Medium_00001")), (QStringList{"0", "0", ""}));
        QCOMPARE(PointsOf(QStringLiteral("Ann")), 140); // the other record is still written
    } else {
        QCOMPARE(Row(QStringLiteral("Medium_00001")).mid(0, 2), (QStringList{"1", "0"}));
        QCOMPARE(PointsOf(QStringLiteral("Ann")), 120);
        QCOMPARE(w.Points(), 120);
        QCOMPARE(Widgets(w).JvStatusBar->PanelText(2), QStringLiteral("Points: 120"));
    }

    // Play goes on: once the fault is gone the next solve is recorded.
    QueryColumn(sets(), QStringLiteral("DROP TRIGGER Broken"));
    DialogService::clearShown();
    QTest::keyClick(Widgets(w).AdvStringGrid, Qt::Key_Space);
    QTest::keyClick(Widgets(w).AdvStringGrid, char('0' + Solution(4, 4)));
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(Row(QStringLiteral("Medium_00001")).mid(0, 2), (QStringList{"1", "0"}));
    // The second solve adds 20 again. It starts from 140 where only the record had failed, giving
    // 160, and from 120 where the points had failed, giving 140.
    QCOMPARE(PointsOf(QStringLiteral("Ann")), table == QStringLiteral("ASets") ? 160 : 140);
}

void TestRecords::computerCompletions()
{
    TdlgMainMenu& w = *w_;
    // Styles are off so that the two kinds of question can be told apart: a task dialog here must
    // have been asked for regardless of the styles.
    SetVisualStylesActiveForTesting(false);

    // A file puzzle solved by the search: the message only.
    w.SetCurrentPuzzle(0, w.Level());
    w.SearchCompletion();
    QCOMPARE(dialogs_->shown().size(), 1);
    const DialogRequest& msg = dialogs_->shown().constFirst();
    QCOMPARE(msg.caption, QStringLiteral("Information"));
    QCOMPARE(msg.sound, -1);
    QVERIFY(msg.text.startsWith(QStringLiteral("The program solved the puzzle in\r")));
    QCOMPARE(msg.text.size(), QStringLiteral("The program solved the puzzle in\r").size() + 17);

    // By the logic rules: message and the task dialog, even without styles.
    DialogService::clearShown();
    // The puzzle still has ID 0. Unlike the search, a completion by the logic rules asks about
    // saving for such a puzzle too.
    w.LogicCompletion();
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(dialogs_->shown().at(1).kind, DialogKind::TaskDialog);

    // A box puzzle solved by the search: recorded for the computer, then the
    // question in its styled form; never any points.
    ChooseBoxPuzzle(QStringLiteral("Hard_00000"), 3);
    w.SetPlayer(QStringLiteral("Ann"), w.Points());
    DialogService::clearShown();
    w.SearchCompletion();
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(dialogs_->shown().at(1).kind, DialogKind::MessageBox);
    QCOMPARE(Row(QStringLiteral("Hard_00000")).mid(0, 2), (QStringList{"0", "1"}));
    // Ann is the current player, yet her total stays at 120, because the computer's solve earns
    // her nothing.
    QCOMPARE(PointsOf(QStringLiteral("Ann")), 120);
}

void TestRecords::solveCommandRecordsTheComputer_data()
{
    QTest::addColumn<bool>("byLogic");
    QTest::newRow("logic rules") << true;
    QTest::newRow("search") << false;
}

void TestRecords::solveCommandRecordsTheComputer()
{
    QFETCH(bool, byLogic);
    TdlgMainMenu& w = *w_;
    SetVisualStylesActiveForTesting(false);
    // The sets table closed, as before any box choice: the Solve command opens it.
    w.SetCurrentPuzzle(IdOf(QStringLiteral("Evil_00002")), 4);
    w.SetPlayer(QStringLiteral("Ann"), w.Points());
    // A few holes fall to the logic rules; an empty board needs the search.
    TBoard b = byLogic ? SolutionWithout({{1, 1}, {5, 5}, {9, 9}}) : TBoard{};
    w.Game().board = b;
    w.Game().origboard = b;
    w.StartGame();
    // Only the confirmation is queued. The message after the solve and the save question are
    // answered by the handler's own rules, which means No for the question.
    Queue(DialogButton::Yes); // solve it
    w.ActionSolve->trigger();
    // Solving may finish after the command has returned, so the check keeps processing events
    // until the game is solved or the wait runs out.
    QTRY_VERIFY(w.Game().solved);

    const QList<DialogRequest> shown = dialogs_->shown();
    // In order: the confirmation, the message with the time, and the save question.
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown.at(1).text.startsWith(QStringLiteral("The program solved the puzzle in\r")));
    // After the logic rules the task dialog, always; after the search the styled choice.
    QCOMPARE(shown.at(2).kind, byLogic ? DialogKind::TaskDialog : DialogKind::MessageBox);
    QCOMPARE(shown.at(2).text, QStringLiteral("Do you want to save the solution?"));
    const QStringList row = Row(QStringLiteral("Evil_00002"));
    QCOMPARE(row.mid(0, 2), (QStringList{"0", "1"}));
    QCOMPARE(row.at(2).size(), 17);
    QCOMPARE(PointsOf(QStringLiteral("Ann")), 120); // never points for the computer
    QVERIFY(!QApplication::overrideCursor());
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc source has to be
// included after it, or its meta-object code would be missing at link time.
QTEST_MAIN(TestRecords)
#include "test_records.moc"
