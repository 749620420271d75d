// The 24 puzzle boxes of the main window: their lists, the choice of a
// puzzle, its solved state, the load from the level databases and the restore
// of the last choice at start.
#include "files/CryptFile.h"
#include "files/DataFolder.h"
#include "files/Passphrases.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "game/PuzzleTable.h"
#include "platform/ActionList.h"
#include "platform/AdvComboBox.h"
#include "platform/Cursors.h"
#include "platform/DbComponents.h"
#include "platform/LangDispatcher.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"
#include "platform/uSets.h"
#include "support/DbFixtures.h"
#include "support/MainWindowWidgets.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// Indexed by level 1 to 4; the empty entry 0 lets the level be used as the index directly.
const char* const kLevelFiles[5] = {"", "Easy.mdb", "Medium.mdb", "Hard.mdb", "Evil.mdb"};

// Every puzzle's own board: a solved board with a spread of cells emptied
// that depends on the number, so two puzzles of a test never look alike.
QString CellsOf(int number)
{
    QString cells = SolvedBoard();
    // About a quarter of the cells keep their digit. Number 1 keeps indexes 3, 7, 11 and so on,
    // since 3 * 13 + 1 = 40 divides by 4; number 5000 keeps 0, 4, 8 and so on.
    for (int i = 0; i < 81; ++i)
        if ((i * 13 + number) % 4 != 0)
            cells[i] = QChar('0');
    return cells;
}

// The name ends in the number padded to five digits, as in Easy_00001 or Hard_28000.
// restoreAtStart relies on this when it reads the number back from the last five characters.
QString TableName(int level, int number)
{
    return QString::fromStdString(PuzzleTableName(level, number));
}

// The puzzles of the fixture: per level table 0, the first and last number
// of every box, and a few the tests name.
QList<int> FixtureNumbers()
{
    // 7 and 15 are picked by the typing tests, 28000 by the restore test. Table 0 belongs to the
    // "[----]" entry.
    QList<int> numbers{0, 7, 15, 28000};
    // Box n covers 5000 numbers: n = 2 adds 5001 and 10000.
    for (int n = 1; n <= 6; ++n)
        numbers << (n - 1) * 5000 + 1 << n * 5000;
    return numbers;
}

// Fills the work folder with four level databases and the sets database. The same table names go
// into both, because a choice loads its cells from the level database and looks up its ID and
// solved state in ASets.
void CreateFixture(const QString& work)
{
    QStringList sets;
    for (int level = 1; level <= 4; ++level) {
        QList<FixturePuzzle> puzzles;
        for (int number : FixtureNumbers()) {
            puzzles.append({TableName(level, number), CellsOf(number)});
            sets.append(TableName(level, number));
        }
        CreateLevelDatabase(work + QChar('/') + QLatin1String(kLevelFiles[level]), puzzles);
    }
    CreateSetsDatabase(work + QStringLiteral("/AllSets.mdb"), sets);
}

// Runs one statement on a database file over a connection of its own, with the values bound by
// position. The tests call it before start(), so the program finds the changed data when it opens
// the files.
void Exec(const QString& path, const QString& sql, const QVariantList& values = {})
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("boxes-fixture"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.prepare(sql));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        QVERIFY2(q.exec(), qPrintable(sql));
        db.close();
    }
    // The inner block has already destroyed the query and the database handle. Qt wants no object
    // using a connection left when it is removed, and the name must be free for the next call.
    QSqlDatabase::removeDatabase(QStringLiteral("boxes-fixture"));
}

// Both values are passed as text, so a test can also write codes and entries that no box has. CB
// is the box code and Index the entry in its list. Language 3 is English, which the expected texts
// depend on, and TipDay=0 keeps the tip dialog out of the counted messages.
void WriteSettings(const QString& cb, const QString& index)
{
    QFile f(SettingsFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[General]\r\nLeft=5\r\nTop=5\r\nCB=%1\r\nIndex=%2\r\nHelp=\r\nTipDay=0\r\n"
                           "TaskDialog=0\r\nSugest=0\r\nNumeric=0\r\nSounds=1\r\nActiveLang=3\r\n")
                .arg(cb, index)
                .toUtf8());
}

// The board is addressed column first, but the text runs row by row like that of CellsOf. Column 4
// of row 2 lands at index (2 - 1) * 9 + 4 - 1 = 12.
QString BoardText(const TBoard& b)
{
    QString s;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            s += QChar('0' + b(c, r).Value);
    return s;
}

// The level's English group caption as the status text uses it.
const char* const kLevelNames[5] = {"", " Easy", " Medium", " Expert", " Extreme"};
// Indexed by level. The message names a .dll file, while the database in the work folder ends in
// .mdb.
const char* const kMissingTexts[5] = {"", "The file '' Easy.dll '' is missing from the computer.",
                                      "The file '' Medium.dll '' is missing from the computer.",
                                      "The file '' Hard.dll '' is missing from the computer.",
                                      "The file '' Evil.dll '' is missing from the computer."};

QImage Picture(const char* name)
{
    // Through a pixmap, as the label holds it.
    return QPixmap(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name))).toImage();
}

QImage Shown(QLabel* label)
{
    return label->pixmap().toImage();
}

} // namespace

// Drives the real main window over small databases in a temporary folder. init() prepares folder,
// databases and settings but starts nothing, so a test can still change them before it calls
// start(). From there enter() and choose() act as the player would, and the tests read back the
// board, the status panel, the solved label and the recorded dialogs. Box codes run from 1 to 24,
// six to a level, and entry k of a box stands for its base number plus k.
class TestPuzzleBoxes : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    // Answers the program's dialogs from a script; what was asked is read back through
    // DialogService::shown().
    std::unique_ptr<ScriptedDialogs> dialogs_;
    // Created before the window and released after it, both in start() and in cleanup().
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<TdlgMainMenu> window_;

    QString work() const { return WorkFolder(); }

    // Starts the data module and the window and shows it, as the program does.
    void start()
    {
        dm_ = std::make_unique<TdlgDM>();
        window_ = std::make_unique<TdlgMainMenu>();
        QVERIFY(ShowStarted(*window_));
    }

    // Valid after start(), or once a test has built the window itself; the helpers below rest on
    // it.
    TdlgMainMenu& w() { return *window_; }
    TAdvComboBox* box(int code) { return w().PuzzleBoxControl(code); }
    QString panel0() { return w().findChild<TStatusBar*>(QStringLiteral("JvStatusBar"))->PanelText(0); }
    QLabel* label(const char* name) { return w().findChild<QLabel*>(QLatin1String(name)); }
    TLevelTable* levelTable(int level)
    {
        // The null in slot 0 lets levels 1 to 4 index the array directly.
        TLevelTable* t[5] = {nullptr, dm_->tblEasy, dm_->tblMedium, dm_->tblHard, dm_->tblEvil};
        return t[level];
    }

    // Gives the box the focus the way the player does, with the Tab key's reason.
    void enter(TAdvComboBox* b)
    {
        // The window is activated first, since a widget gets the keyboard focus in an active
        // window. The pending events are then processed, so that the filling of the list on first
        // focus is done when this returns.
        w().activateWindow();
        b->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Picks an entry in the box's open list with the mouse.
    void choose(TAdvComboBox* b, int index)
    {
        // Focus has to come before the popup: until then the list holds "[----]" alone, and an
        // index such as 5000 would not exist.
        enter(b);
        b->showPopup();
        QAbstractItemView* view = b->view();
        const QModelIndex mi = view->model()->index(index, 0);
        // An entry far down the list has no place inside the viewport until the view has scrolled
        // to it, so its rectangle is asked for afterwards.
        view->scrollTo(mi);
        QCoreApplication::processEvents();
        const QPoint at = view->visualRect(mi).center();
        // The click goes to the viewport, the widget of an item view that receives the mouse.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const DialogRequest& r : DialogService::shown())
            out << r.text;
        return out;
    }

private slots:
    void init()
    {
        // The folder must exist before anything is written to work(), and databases and settings
        // must be in place before start() reads them.
        data_ = std::make_unique<TempDataFolder>();
        QDir().mkpath(work());
        CreateFixture(work());
        WriteSettings(QStringLiteral("0"), QStringLiteral("1")); // no box restored
        dialogs_ = std::make_unique<ScriptedDialogs>();
        // The list of shown dialogs is static and would otherwise carry messages from one test
        // into the next.
        DialogService::clearShown();
    }
    void cleanup()
    {
        // The window saves its settings as it is destroyed, so the data module and the folder have
        // to outlive it.
        window_.reset();
        dm_.reset();
        dialogs_.reset();
        data_.reset();
    }

    // The window's table gives these their font per language: Tahoma in
    // English, Segoe UI in Portuguese. A box shows it in its edit field, at
    // the boxes' own size.
    void boxFontsFollowTheLanguage()
    {
        start();
        const QStringList named{"cbMedium1", "cbMedium2", "cbMedium3", "cbHard4", "cbHard5",
                                "cbHard6",   "cbEvil1",   "cbEvil2",   "cbEvil3", "gbEvil"};
        // Two languages in one run: the second pass shows that fonts already set are changed while
        // the window is open.
        for (const auto& [language, family] : {std::pair{3, "Tahoma"}, std::pair{1, "Segoe UI"}}) {
            dm_->siLangDispatcher->SetActiveLanguage(language);
            QCoreApplication::processEvents();
            for (const QString& name : named)
                QCOMPARE(w().findChild<QWidget*>(name)->font().family(), QLatin1String(family));
            for (TAdvComboBox* b : {box(7), box(19)}) { // cbMedium1, cbEvil1
                QCOMPARE(b->lineEdit()->font().family(), QLatin1String(family));
                QCOMPARE(b->lineEdit()->font().pixelSize(), 11);
            }
        }
    }

    // The status text names the level whatever the digits of its points.
    void levelNameOfAnyCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("panel");
        // The panel drops the leading number, the dash and the closing colon: "30 - Expert:"
        // becomes "Expert". The other rows vary the number of digits and the words.
        QTest::newRow("shipped") << "30 - Expert:" << "Puzzle:  Expert, Number 1";
        QTest::newRow("three digits") << "300 - Expert:" << "Puzzle:  Expert, Number 1";
        QTest::newRow("one digit") << "3 - Szakértő:" << "Puzzle:  Szakértő, Number 1";
        QTest::newRow("two words") << "30 - Very hard:" << "Puzzle:  Very hard, Number 1";
    }
    void levelNameOfAnyCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, panel);
        start();
        // Set after the start and before the choice, because the status text is built from the
        // caption when a puzzle is chosen.
        w().findChild<QGroupBox*>(QStringLiteral("gbHard"))->setTitle(caption);
        choose(box(13), 1);
        QCOMPARE(panel0(), panel);
    }

    void everyBoxChoosesItsOwnPuzzles_data()
    {
        QTest::addColumn<int>("code");
        const char* words[4] = {"Easy", "Medium", "Hard", "Evil"};
        // Code 13 gives (13 - 1) / 6 = 2 and (13 - 1) % 6 + 1 = 1, so its row is named cbHard1.
        for (int code = 1; code <= 24; ++code)
            QTest::addRow("cb%s%d", words[(code - 1) / 6], (code - 1) % 6 + 1) << code;
    }
    void everyBoxChoosesItsOwnPuzzles()
    {
        QFETCH(int, code);
        start();
        const int level = (code - 1) / 6 + 1;
        const int n = (code - 1) % 6 + 1;
        // The number before the box's first puzzle. Code 24 is level 4, n = 6, base 25000, so its
        // list runs from 25001 to 30000.
        const int base = (n - 1) * 5000;
        TAdvComboBox* b = box(code);
        QVERIFY(b);
        QCOMPARE(b->objectName().right(1), QString::number(n));
        QCOMPARE(b->parentWidget()->objectName(),
                 QStringList({"gbEasy", "gbMedium", "gbHard", "gbEvil"}).at(level - 1));
        QCOMPARE(b->size(), QSize(79, 21));
        // Two columns and three rows within the group: n = 4 is the right-hand box of the middle
        // row, at (104, 74).
        QCOMPARE(b->pos(), QPoint(n % 2 ? 8 : 104, n <= 2 ? 33 : n <= 4 ? 74 : 116));
        QCOMPARE(b->LabelCaption(), QStringLiteral("%1 - %2 \u2193").arg(base + 1).arg(base + 5000));
        QVERIFY(b->isEditable());

        // Declared with "[----]" alone and nothing selected; the first focus fills it.
        QCOMPARE(b->count(), 1);
        QCOMPARE(b->ItemIndex(), -1);
        enter(b);
        // "[----]" plus 5000 numbers.
        QCOMPARE(b->count(), 5001);
        QCOMPARE(b->itemText(0), QStringLiteral("[----]"));
        QCOMPARE(b->itemText(1), QString::number(base + 1));
        QCOMPARE(b->itemText(5000), QString::number(base + 5000));
        QCOMPARE(b->ItemIndex(), -1); // filling selects nothing
        // Leaving and entering again must not append the numbers a second time.
        b->clearFocus();
        enter(b);
        QCOMPARE(b->count(), 5001);

        struct Case {
            int entry;
            int number;
        };
        // First entry, last entry, then "[----]". Entry 0 means table 0 of the level whichever box
        // it is chosen in. It comes last so that the panel, label and picture of the earlier
        // choices are there to be cleared.
        for (const Case& c : {Case{1, base + 1}, Case{5000, base + 5000}, Case{0, 0}}) {
            choose(b, c.entry);
            const QString table = TableName(level, c.number);
            QCOMPARE(levelTable(level)->TableName(), table);
            QCOMPARE(w().Level(), level);
            QCOMPARE(w().BoxCode(), code);
            QCOMPARE(w().BoxEntry(), c.entry);
            QCOMPARE(BoardText(w().Game().board), CellsOf(c.number));
            QCOMPARE(BoardText(w().Game().origboard), CellsOf(c.number));
            QCOMPARE(w().Game().mode, Play);
            QVERIFY(w().PuzzleID() > 0);
            // The ID is compared by way of its table name, so the check does not depend on how
            // ASets numbers its rows.
            QCOMPARE(QueryColumn(work() + "/AllSets.mdb",
                                 QStringLiteral("SELECT ATable FROM ASets WHERE ID = %1").arg(w().PuzzleID())),
                     QStringList{table});
            if (c.entry == 0) {
                QCOMPARE(panel0(), QString());
                QCOMPARE(label("lblSolved")->text(), QString());
                QVERIFY(label("imgSolved")->pixmap().isNull());
            } else {
                QCOMPARE(panel0(), QStringLiteral("Puzzle: %1, Number %2")
                                       .arg(QLatin1String(kLevelNames[level]))
                                       .arg(c.number));
                QCOMPARE(label("lblSolved")->text(), QStringLiteral("Not solved"));
                QCOMPARE(Shown(label("imgSolved")), Picture("NOTSOLVED"));
            }
            for (int other = 1; other <= 24; ++other)
                if (other != code)
                    QCOMPARE(box(other)->ItemIndex(), 0);
        }
        QVERIFY(DialogService::shown().isEmpty());
        // The other boxes were set to "[----]" without being filled.
        QCOMPARE(box(code == 1 ? 2 : 1)->count(), 1);
    }

    // Starts at the fifth box of the first group and follows the Tab key through the 24. In each
    // group the order is 5, 6, 1, 2, 3, 4, and box 4 is followed by box 11, the fifth of the next
    // group.
    void tabOrderRunsBottomRowFirstInEachGroup()
    {
        start();
        enter(box(5));
        for (int level = 0; level < 4; ++level)
            for (int n : {5, 6, 1, 2, 3, 4}) {
                if (level == 0 && n == 5)
                    continue;
                // Sent to whichever widget has the focus now, so a wrong step also shows in the
                // steps after it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), box(6 * level + n));
            }
        // Every box the Tab key reached was filled on its way.
        QCOMPARE(box(24)->count(), 5001);
    }

    void choosingStopsTheClockAndReloads()
    {
        start();
        choose(box(2), 7); // puzzle 5007: not in the fixture
        // A puzzle absent from the level database gives exactly one message. It is cleared so that
        // the rest of the test starts without it.
        QCOMPARE(messageTexts(), QStringList{kMissingTexts[1]});
        DialogService::clearShown();
        choose(box(1), 7);
        QCOMPARE(BoardText(w().Game().board), CellsOf(7));
        // Sets up a game in progress: the clock runs, time has passed and the board has changed.
        // Number 7 has a digit at index 1, since 13 + 7 = 20 divides by 4, so emptying column 2 of
        // row 1 makes the board differ from the stored puzzle.
        w().Timer1->start();
        w().findChild<QLabel*>("lblTime")->setText("00h 03m 12s");
        w().Game().board(1, 1).Value = 0;
        w().Game().board(2, 1).Value = 0;

        // Picking the current entry again loads it afresh.
        choose(box(1), 7);
        QVERIFY(!w().Timer1->isActive());
        QCOMPARE(label("lblTime")->text(), QStringLiteral("00h 00m 00s"));
        QCOMPARE(BoardText(w().Game().board), CellsOf(7));
    }

    void typedText_data()
    {
        // Typed into the box that the start restored to entry 1 ("1") and
        // gave the focus; each key is one edit.
        QTest::addColumn<QString>("keys"); // "<" is the Backspace key, ">" Enter
        QTest::addColumn<int>("picks");    // texts on the way that name an entry
        QTest::addColumn<int>("entry");    // the box's choice afterwards
        // The field holds "1" with the cursor behind it, so typing 5 gives "15", which is an entry
        // of the list.
        QTest::newRow("a digit makes 15") << "5" << 1 << 15;
        QTest::newRow("a letter") << "x" << 0 << 1;
        QTest::newRow("a letter, then Enter") << "x>" << 0 << 1;
        QTest::newRow("15, then Enter") << "5>" << 1 << 15;
        QTest::newRow("a blank") << " " << 0 << 1;
        QTest::newRow("emptied") << "<" << 0 << 1;
        QTest::newRow("0 is no entry") << "<0" << 0 << 1;
        // The text must match an entry as written: "0", "01" and "015" on the way name none,
        // although 15 is in the list.
        QTest::newRow("leading zero") << "<015" << 0 << 1;
        QTest::newRow("another entry") << "<7" << 1 << 7;
        // "1x" names nothing, but deleting the x brings back "1", and that counts as a new pick of
        // the same entry.
        QTest::newRow("the entry again") << "x<" << 1 << 1;
        // The characters on the way match nothing; the complete text picks entry 0.
        QTest::newRow("[----]") << "<[----]" << 1 << 0;
    }
    void typedText()
    {
        QFETCH(QString, keys);
        QFETCH(int, picks);
        QFETCH(int, entry);
        WriteSettings(QStringLiteral("1"), QStringLiteral("1"));
        start();
        TAdvComboBox* b = box(1);
        QCOMPARE(w().focusWidget(), b);
        QCOMPARE(b->lineEdit()->text(), QStringLiteral("1"));
        // Puts the cursor at the end and drops a selection, so that typed characters are added to
        // the "1" and do not replace it.
        b->lineEdit()->end(false);
        // Attached after the start, so the restore of the saved choice is not counted.
        QSignalSpy changes(b, &TAdvComboBox::OnChange);
        w().Game().board(1, 1).Value = 0; // marks the board: only a load puts it back
        for (const QChar key : keys) {
            if (key == QLatin1Char('<'))
                QTest::keyClick(b->lineEdit(), Qt::Key_Backspace);
            else if (key == QLatin1Char('>'))
                QTest::keyClick(b, Qt::Key_Return);
            else
                QTest::keyClicks(b->lineEdit(), QString(key));
        }

        box(2)->setFocus(); // leaving the box takes nothing either
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), picks);
        QVERIFY(DialogService::shown().isEmpty());
        QCOMPARE(w().BoxEntry(), entry);
        // With no pick the box has no current entry, since its last text named none, while
        // BoxEntry() still holds the puzzle that is being played.
        QCOMPARE(b->ItemIndex(), picks ? entry : -1);
        if (picks) {
            QCOMPARE(BoardText(w().Game().board), CellsOf(entry));
            QCOMPARE(levelTable(1)->TableName(), TableName(1, entry));
        } else {
            QCOMPARE(w().Game().board(1, 1).Value, 0);
            QCOMPARE(panel0(), QStringLiteral("Puzzle:  Easy, Number 1"));
        }

        // What was chosen last comes back at the next start, without a word.
        window_.reset(); // saves the settings and writes them back
        dm_.reset();
        // Releasing window and data module has removed the work folder with its databases, so the
        // second start needs a new fixture.
        QVERIFY(!QFile::exists(work()));
        QDir().mkpath(work());
        CreateFixture(work());
        // Brings the settings the window has just saved back from Tovik.ini to the path that
        // start() reads. WriteSettings is not used here, because the saved choice itself is under
        // test.
        CryptFile(data_->path() + QStringLiteral("/Tovik.ini"), SettingsFilePath(),
                  QString::fromLatin1(kFilePairs[0].passphrase), false);
        start();
        QVERIFY2(DialogService::shown().isEmpty(), qPrintable(messageTexts().join('|')));
        QCOMPARE(w().BoxEntry(), entry);
        QCOMPARE(box(1)->ItemIndex(), entry);
        QCOMPARE(BoardText(w().Game().board), CellsOf(entry));
    }

    void aChoiceDuringASearchReplacesItsGame()
    {
        // An empty board: the logic rules find nothing, so the search runs.
        Exec(work() + "/Easy.mdb",
             "UPDATE Puzzles SET Field_1 = '0', Field_2 = '0', Field_3 = '0', Field_4 = '0', Field_5 = '0',"
             " Field_6 = '0', Field_7 = '0', Field_8 = '0', Field_9 = '0' WHERE TableName = 'Easy_00000'");
        // Restores entry 0 of box 3, which loads the table emptied above. Going by the table name
        // alone, the update has reached its nine rows.
        WriteSettings("3", "0");
        start();
        QCOMPARE(BoardText(w().Game().board), QString(81, QChar('0')));
        // Fills the list of box 1 beforehand, so that entry 7 exists when the timer selects it.
        enter(box(1));
        // The answer has to be queued before the action is triggered, because the question is
        // asked inside that call.
        dialogs_->answer(DialogButton::Yes); // solve it by computer
        bool searching = false;
        // The timer can fire once events are processed, which happens inside trigger() while the
        // search is running. The captured flag is still in scope then.
        QTimer::singleShot(0, this, [&] {
            searching = w().SolverSearching();
            box(1)->SetItemIndex(7);
            // Emitted by hand so that the window handles the new index as a choice.
            emit box(1)->OnChange();
        });
        w().ActionSolve->trigger();
        // Proves that the choice fell into the search itself. Without this check the test would
        // also pass if the timer had fired before or after it.
        QVERIFY(searching);
        QCOMPARE(w().BoxCode(), 1);
        // The search that was interrupted must not write its own result over the puzzle chosen
        // meanwhile.
        QCOMPARE(BoardText(w().Game().board), CellsOf(7));
        QCOMPARE(BoardText(w().Game().origboard), CellsOf(7));
        QCOMPARE(w().Game().mode, Play);
        QVERIFY(!w().SolverSearching());
    }

    void badCellMidBoardKeepsTheRestOfThePreviousBoard()
    {
        // Easy 1's first puzzle has a letter at column 4, row 2.
        QString bad = CellsOf(1);
        bad[(2 - 1) * 9 + (4 - 1)] = QChar('x');
        Exec(work() + "/Easy.mdb", "UPDATE Puzzles SET Field_4 = 'x' WHERE TableName = 'Easy_00001' AND RowNo = 2");
        start();
        // Loads a complete, different puzzle first, so that the cells left over from it can be
        // told from those of the puzzle that fails.
        choose(box(1), 5000);
        const QString before = BoardText(w().Game().board);
        QCOMPARE(before, CellsOf(5000));

        choose(box(1), 1);
        QCOMPARE(DialogService::shown().size(), 1);
        const DialogRequest& r = DialogService::shown().first();
        QCOMPARE(r.caption, QStringLiteral("Error"));
        QCOMPARE(r.text, QLatin1String(kMissingTexts[1]));
        QCOMPARE(r.icon, DialogIcon::Warning);
        QCOMPARE(r.buttons, QList<DialogButton>{DialogButton::Ok});
        QCOMPARE(r.sound, int(sndOooh));

        // Columns 1..3 and the cell above the bad one are the new puzzle's.
        const QString fresh = CellsOf(1);
        QString expected = before;
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= (c < 4 ? 9 : 1); ++r)
                expected[(r - 1) * 9 + c - 1] = fresh[(r - 1) * 9 + c - 1];
        QCOMPARE(BoardText(w().Game().board), expected);
        QCOMPARE(BoardText(w().Game().origboard), expected);
        QCOMPARE(w().Game().mode, Play);
        // The panel names the chosen puzzle, but the board is not that puzzle.
        QCOMPARE(panel0(), QStringLiteral("Puzzle:  Easy, Number 1"));
        // The choice is noted although the load failed. The ID stays 0 even though ASets holds a
        // row for this puzzle.
        QCOMPARE(w().BoxEntry(), 1);
        QCOMPARE(w().PuzzleID(), 0);
    }

    // The rules for a cell's text: it must read completely as a whole number from 0 to 9, with an
    // empty text counting as 0. Blanks in front, a plus sign and a hexadecimal prefix are
    // accepted.
    void cellTexts_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<int>("value"); // -1: the load fails
        QTest::newRow("digit") << QVariant("5") << 5;
        QTest::newRow("zero") << QVariant("0") << 0;
        QTest::newRow("empty") << QVariant("") << 0;
        QTest::newRow("leading blank") << QVariant(" 5") << 5;
        QTest::newRow("blank and zero") << QVariant(" 0") << 0;
        QTest::newRow("two zeros") << QVariant("00") << 0;
        QTest::newRow("sign") << QVariant("+7") << 7;
        QTest::newRow("hex") << QVariant("$9") << 9;
        QTest::newRow("0x hex") << QVariant("0x3") << 3;
        // Blanks are skipped in front of the number but not after it.
        QTest::newRow("trailing blank") << QVariant("5 ") << -1;
        // Unlike the empty text, blanks without a digit are no number.
        QTest::newRow("blanks alone") << QVariant("  ") << -1;
        QTest::newRow("decimal point") << QVariant("5.0") << -1;
        // Reads as a number but lies above 9; "$A", which is 10, fails for the same reason.
        QTest::newRow("too big") << QVariant("12") << -1;
        QTest::newRow("negative") << QVariant("-1") << -1;
        QTest::newRow("hex out of range") << QVariant("$A") << -1;
        // More than a 32-bit integer can hold (2147483647), so it must fail and not wrap round to
        // some digit.
        QTest::newRow("beyond 32 bits") << QVariant("99999999999") << -1;
    }
    void cellTexts()
    {
        QFETCH(QVariant, text);
        QFETCH(int, value);
        // Last cell of the last row, so a failure leaves everything else loaded.
        Exec(work() + "/Hard.mdb", "UPDATE Puzzles SET Field_9 = ? WHERE TableName = 'Hard_00001' AND RowNo = 9",
             {text});
        start();
        choose(box(13), 1);
        QString expected = CellsOf(1);
        if (value >= 0) {
            // Index 80 is row 9, column 9: (9 - 1) * 9 + 9 - 1.
            expected[80] = QChar('0' + value);
            QVERIFY(DialogService::shown().isEmpty());
            QVERIFY(w().PuzzleID() > 0);
        } else {
            expected[80] = QChar('0'); // the empty board's cell stays
            QCOMPARE(messageTexts(), QStringList{kMissingTexts[3]});
            // One bad cell is enough to leave the puzzle without an ID, even when the other 80
            // have been loaded.
            QCOMPARE(w().PuzzleID(), 0);
        }
        QCOMPARE(BoardText(w().Game().board), expected);
    }

    void rowsOfAPuzzleTable()
    {
        // Eight rows: the ninth board row stays empty. Ten rows: the tenth,
        // however bad, is never read into the board.
        Exec(work() + "/Evil.mdb", "DELETE FROM Puzzles WHERE TableName = 'Evil_00001' AND RowNo = 9");
        Exec(work() + "/Evil.mdb",
             "INSERT INTO Puzzles VALUES ('Evil_05000', 10, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x')");
        start();
        choose(box(19), 1);
        QVERIFY(DialogService::shown().isEmpty());
        // Eight rows of nine cells are 72 characters; the missing ninth row reads as zeros.
        QCOMPARE(BoardText(w().Game().board), CellsOf(1).left(72) + QString(9, QChar('0')));
        // The x cells of row 10 would raise the missing-file message if they were read, so the
        // absence of a dialog shows that the load ends at row 9.
        choose(box(19), 5000);
        QVERIFY(DialogService::shown().isEmpty());
        QCOMPARE(BoardText(w().Game().board), CellsOf(5000));
    }

    void missingLevelDatabaseOrTable()
    {
        QFile::remove(work() + "/Medium.mdb");
        start();
        DialogService::clearShown(); // the data module's own notice
        // Box 3 starts at 10001. Its board is the one that must survive the two failed choices
        // below.
        choose(box(3), 1);
        const QString before = BoardText(w().Game().board);
        QCOMPARE(before, CellsOf(10001));

        // Box 8 is the second of level 2, so entry 1 is number 5001. Level and panel move on to
        // the new choice while the board keeps the old puzzle.
        choose(box(8), 1);
        QCOMPARE(messageTexts(), QStringList{kMissingTexts[2]});
        QCOMPARE(BoardText(w().Game().board), before);
        QCOMPARE(BoardText(w().Game().origboard), before);
        QCOMPARE(w().Level(), 2);
        QCOMPARE(w().PuzzleID(), 0);
        QCOMPARE(panel0(), QStringLiteral("Puzzle:  Medium, Number 5001"));

        // A table the level database does not hold (nor ASets): message 44,
        // no row, so no solved state at all.
        DialogService::clearShown();
        // Box 14 is the second of level 3, so entry 2 is number 5002, which the fixture leaves out
        // of both databases.
        choose(box(14), 2);
        QCOMPARE(messageTexts(), QStringList{kMissingTexts[3]});
        QCOMPARE(BoardText(w().Game().board), before);
        QCOMPARE(w().PuzzleID(), 0);
        QCOMPARE(label("lblSolved")->text(), QString());
        QVERIFY(label("imgSolved")->pixmap().isNull());
    }

    void solvedState_data()
    {
        QTest::addColumn<int>("isUser");
        QTest::addColumn<int>("isPC");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::newRow("player") << 1 << 0 << true << "Solved by the player (00h 04m 10s 250ms)" << "SOLVED";
        QTest::newRow("computer") << 0 << 1 << true << "Solved by the computer (00h 04m 10s 250ms)" << "SOLVED";
        // When both flags are set, the player is the one named.
        QTest::newRow("both") << 1 << 1 << true << "Solved by the player (00h 04m 10s 250ms)" << "SOLVED";
        QTest::newRow("neither") << 0 << 0 << true << "Not solved" << "NOTSOLVED";
        // Without a row in ASets there is neither text nor picture, which is not the same as "Not
        // solved".
        QTest::newRow("no row") << 0 << 0 << false << "" << "";
    }
    void solvedState()
    {
        QFETCH(int, isUser);
        QFETCH(int, isPC);
        QFETCH(bool, hasRow);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        const QString sets = work() + "/AllSets.mdb";
        // The time is stored in all the cases, including the unsolved one, where the label must
        // not show it.
        Exec(sets, "UPDATE ASets SET isUser = ?, isPC = ?, Atime = '00h 04m 10s 250ms' WHERE ATable = 'Evil_10001'",
             {isUser, isPC});
        // A neighbour solved by the player: a wrong lookup would show it.
        Exec(sets, "UPDATE ASets SET isUser = 1, Atime = '11h 11m 11s 111ms' WHERE ATable = 'Evil_15000'");
        if (!hasRow)
            Exec(sets, "DELETE FROM ASets WHERE ATable = 'Evil_10001'");
        start();
        choose(box(22), 5000); // the neighbour first
        // Box 21 is the third of level 4, with base 10000, so entry 1 is Evil_10001.
        choose(box(21), 1);
        QCOMPARE(label("lblSolved")->text(), text);
        if (picture.isEmpty()) {
            QVERIFY(label("imgSolved")->pixmap().isNull());
            QCOMPARE(w().PuzzleID(), 0);
        } else {
            QCOMPARE(Shown(label("imgSolved")), Picture(picture.toLatin1()));
            QCOMPARE(QueryColumn(sets, QStringLiteral("SELECT ATable FROM ASets WHERE ID = %1").arg(w().PuzzleID())),
                     QStringList{"Evil_10001"});
        }
        // The puzzle is played either way.
        QCOMPARE(BoardText(w().Game().board), CellsOf(10001));
        QCOMPARE(panel0(), QStringLiteral("Puzzle:  Extreme, Number 10001"));
    }

    void missingSetsDatabase()
    {
        QFile::remove(work() + "/AllSets.mdb");
        // A saved choice that would normally be restored. That box 3 keeps its single entry below
        // shows the restore was skipped.
        WriteSettings("3", "42");
        // Built step by step instead of through start(), so the data module's notice can be
        // cleared before the window adds its own warning.
        dm_ = std::make_unique<TdlgDM>();
        DialogService::clearShown(); // the data module's own notice
        window_ = std::make_unique<TdlgMainMenu>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

        // Exactly one warning, and nothing restored.
        QCOMPARE(DialogService::shown().size(), 1);
        const DialogRequest& r = DialogService::shown().first();
        QCOMPARE(r.caption, QStringLiteral("Information"));
        QCOMPARE(r.text, QStringLiteral("The file '' Sets.dll '' is missing from the computer.\r\r"
                                        "Contact the author to restore the missing file."));
        QCOMPARE(r.icon, DialogIcon::Warning);
        QCOMPARE(r.sound, int(sndOhNo));
        QCOMPARE(box(3)->count(), 1);
        QCOMPARE(BoardText(w().Game().board), QString(81, QChar('0')));
        QVERIFY(!dm_->tblSets->Active());

        // A choice then stops at the ASets lookup with an error report: no
        // game, but the boxes and the clock are reset and the choice noted.
        DialogService::clearShown();
        choose(box(1), 1);
        QCOMPARE(DialogService::shown().size(), 1);
        // An error report this time, not a worded message like the warning at the start.
        QCOMPARE(DialogService::shown().first().kind, DialogKind::ErrorReport);
        QCOMPARE(box(5)->ItemIndex(), 0);
        QCOMPARE(box(2)->ItemIndex(), 0);
        QCOMPARE(w().BoxCode(), 1);
        QCOMPARE(w().BoxEntry(), 1);
        QCOMPARE(w().PuzzleID(), 0);
        QCOMPARE(label("lblTime")->text(), QStringLiteral("00h 00m 00s"));
        QCOMPARE(panel0(), QString());
        QCOMPARE(BoardText(w().Game().board), QString(81, QChar('0')));
        // No puzzle was loaded, so the window stays in the mode it has after a start without a
        // restored choice.
        QCOMPARE(w().Game().mode, CreateCase);
    }

    void restoreAtStart_data()
    {
        QTest::addColumn<QString>("cb"); // empty: no settings file
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("code");  // 0: nothing restored
        QTest::addColumn<int>("entry"); // the box's entry afterwards
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("messages");
        // A first run speaks language 1: only the number's word is sure. Its
        // one dialog is the tip of the day, on at a first start.
        QTest::newRow("first run") << "" << "" << 1 << 1 << "Easy_00001" << ", Número 1" << 1;
        // Box 18 is the sixth of level 3: base 25000 plus entry 3000 gives 28000.
        QTest::newRow("Hard 6, 3000") << "18" << "3000" << 18 << 3000 << "Hard_28000"
                                      << "Puzzle:  Expert, Number 28000" << 0;
        QTest::newRow("Easy 3, entry 0") << "3" << "0" << 3 << 0 << "Easy_00000" << "" << 0;
        // Box codes outside 1 to 24 restore nothing and raise no message; the rows try 0, 25 and a
        // negative code.
        QTest::newRow("box 0") << "0" << "5" << 0 << -1 << "" << "" << 0;
        QTest::newRow("box 25") << "25" << "5" << 0 << -1 << "" << "" << 0;
        QTest::newRow("box -3") << "-3" << "5" << 0 << -1 << "" << "" << 0;
        // No entry 6000: the box selects none, and the level table has no name yet.
        QTest::newRow("entry 6000") << "7" << "6000" << 7 << -1 << "" << "Puzzle:  Medium, Number -1" << 1;
    }
    void restoreAtStart()
    {
        QFETCH(QString, cb);
        QFETCH(QString, index);
        QFETCH(int, code);
        QFETCH(int, entry);
        QFETCH(QString, table);
        QFETCH(QString, panel);
        QFETCH(int, messages);
        // An empty cb stands for a first run, so the file written by init() is removed.
        if (cb.isEmpty())
            QFile::remove(SettingsFilePath());
        else
            WriteSettings(cb, index);
        start();
        QCOMPARE(DialogService::shown().size(), messages);
        for (int other = 1; other <= 24; ++other)
            if (other != code)
                QCOMPARE(box(other)->count(), 1);
        if (cb.isEmpty())
            QVERIFY2(panel0().startsWith("Puzzle: ") && panel0().endsWith(panel), qPrintable(panel0()));
        else
            QCOMPARE(panel0(), panel);
        if (code == 0) {
            QCOMPARE(BoardText(w().Game().board), QString(81, QChar('0')));
            QCOMPARE(w().PuzzleID(), 0);
            QCOMPARE(label("lblSolved")->text(), QString());
            QVERIFY(label("imgSolved")->pixmap().isNull());
            QCOMPARE(w().Game().mode, CreateCase);
            return;
        }
        TAdvComboBox* b = box(code);
        // The restored box has been filled and has the focus, so the player can go on choosing
        // from it at once.
        QCOMPARE(b->count(), 5001);
        QCOMPARE(b->ItemIndex(), entry);
        QCOMPARE(w().BoxCode(), code);
        QCOMPARE(w().BoxEntry(), entry);
        QCOMPARE(w().focusWidget(), b);
        QCOMPARE(w().Game().mode, Play);
        // The case of an entry the box does not have: the box is noted and the mode is Play, but
        // no puzzle is loaded and the board stays empty.
        if (table.isEmpty()) {
            QCOMPARE(w().PuzzleID(), 0);
            QCOMPARE(BoardText(w().Game().board), QString(81, QChar('0')));
            return;
        }
        const int level = (code - 1) / 6 + 1;
        QCOMPARE(levelTable(level)->TableName(), table);
        // The number is taken from the table name: the last five characters of "Hard_28000" give
        // 28000.
        QCOMPARE(BoardText(w().Game().board), CellsOf(table.right(5).toInt()));
        QVERIFY(w().PuzzleID() > 0);
        // Fetched from the string list because the first run speaks another language than the
        // other cases. Entry 0 has no solved state to show.
        QCOMPARE(label("lblSolved")->text(), entry == 0 ? QString() : w().StrList->Fetch(msgNotSolved));
    }

    void captionCursorAndPlace()
    {
        start();
        QCOMPARE(w().windowTitle(), QStringLiteral("TovikSudoku (Version 1.0.0.0)"));
        QVERIFY(HasScreenCursor(1));
        QCOMPARE(ScreenCursor(1).hotSpot(), QPoint(5, 0));
        QVERIFY(!label("imgBackground")->pixmap().isNull());
        QCOMPARE(w().findChild<QWidget*>("AdvStringGrid")->geometry(), QRect(32, 62, 516, 516));
        const QRect screen = w().screen()->availableGeometry();
        // Centre points are rounded to whole pixels, so a difference of up to two, across and down
        // together, is allowed.
        QVERIFY((w().frameGeometry().center() - screen.center()).manhattanLength() <= 2);
    }
};

QTEST_MAIN(TestPuzzleBoxes)
#include "test_puzzleboxes.moc"
