// The board on the real main window: drawing, keys, the pad, the switches,
// the clock and the counters.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/SoundService.h"
#include "platform/StrList.h"
#include "platform/Switch.h"
#include "platform/TwinkleLabel.h"
#include "support/MainWindowWidgets.h"
#include "support/Puzzles.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <memory>
#include <optional>

using namespace tovik;
using tovik::test::Widgets;
using tovik::test::Solution;
using tovik::test::SolutionWithout;
using tovik::test::ScriptedDialogs;

namespace {

// Sounds are checked by the names SoundService records, in the order of the requests. kUhOh goes
// with a refused key, kDingDong with the dead-end question.
const QString kUhOh = QStringLiteral(":/sounds/UHOH.wav");
const QString kDingDong = QStringLiteral(":/sounds/dingdong.wav");

// Counts the completions the window runs and the times the board tells it
// of new candidates.
class Window : public TdlgMainMenu {
public:
    int completions = 0;
    int computations = 0;
    // Does not call the base class, so filling the last cell is counted and nothing further runs.
    // That lets a test clear the cell and fill it again.
    void PlayerCompletion() override { ++completions; }
    // Counts first and then passes the call on, so the window still reacts to new candidates as it
    // does in real use.
    void PossiblesComputed(bool repaint) override
    {
        ++computations;
        TdlgMainMenu::PossiblesComputed(repaint);
    }
};

// Row 1 holds 2..9 from column 2 on: [1,1] keeps the one candidate 1, so a 1
// anywhere else in column 1 or box 1 leads to a dead end.
TBoard RowFixture()
{
    TBoard b;
    for (int c = 2; c <= 9; ++c)
        b(c, 1).Value = c;
    return b;
}


// How the puzzle loaders start a game.
void Load(TdlgMainMenu& w, const TBoard& b)
{
    // A cell with a digit in origboard is a given: drawn red and closed to the keys. Both boards
    // must be set before StartGame, which works on the digits it finds.
    w.Game().board = b;
    w.Game().origboard = b;
    w.StartGame();
}

// Board cells count from 1 and grid cells from 0, so [5,5] is grid cell (4,4).
QPoint CellCentre(TdlgMainMenu& w, int c, int r)
{
    return Widgets(w).AdvStringGrid->CellRect(c - 1, r - 1).center();
}

// The click selects the cell, and keys sent to the grid afterwards act on it. With the numeric
// switch on it also shows or hides the pad.
void ClickCell(TdlgMainMenu& w, int c, int r)
{
    QTest::mouseClick(Widgets(w).AdvStringGrid, Qt::LeftButton, {}, CellCentre(w, c, r));
}

void TypeAt(TdlgMainMenu& w, int c, int r, QChar key)
{
    ClickCell(w, c, r);
    QTest::keyClick(Widgets(w).AdvStringGrid, key.toLatin1());
}

// right() and bottom() of a QRect are the last column and row inside it, hence the <=. A rectangle
// 2 wide that starts at x 10 covers 10 and 11.
int CountPixels(const QImage& img, const QRect& rect, const std::function<bool(QColor)>& pred)
{
    int n = 0;
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            n += pred(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Givens are drawn red, the player's digits blue and candidates dark. The limits allow for
// softened edges and still cannot overlap: red above 200 rules out both Bluish, below 90, and
// Dark, below 80.
bool Reddish(QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; }
bool Bluish(QColor c) { return c.blue() > 200 && c.red() < 90 && c.green() < 90; }
bool Dark(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }

// grab() renders the widget at the moment of the call, so no pending paint event has to be handled
// first.
QImage GridImage(TdlgMainMenu& w) { return Widgets(w).AdvStringGrid->grab().toImage(); }

// Counts the paints a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    // Returning false lets the event go on to the widget, which therefore still paints while it is
    // being counted.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The message with its numbers in place of "%d", as the status line shows it.
QString Filled(const QString& text, std::initializer_list<int> numbers)
{
    // Each number takes the first "%d" still left, so {4, 1, 5} lands in the text as 4, 1 and 5
    // from left to right. The text needs one "%d" for every number.
    QString out = text;
    for (int n : numbers)
        out.replace(out.indexOf(QStringLiteral("%d")), 2, QString::number(n));
    return out;
}

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so a case starts with
// a new window, its own data folder and empty lists of dialogs and sounds.
class TestBoardView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typingCandidate();
    void refusedKeys_data();
    void refusedKeys();
    void keysOnGivenAreSilent();
    void clearingCells_data();
    void clearingCells();
    void deadEndQuestion_data();
    void deadEndQuestion();
    void createCaseDigitsBecomeGivens();
    void viewToldOncePerMove();
    void completionAndBlinkingCounter();
    void countersBeforeAndAfter();
    void counterFitFollowsWidth();
    void englishTexts();
    void arrowKeysMoveTheSelection();
    void clickOnSingleCandidateOnlySelects();
    void clock_data();
    void clock();
    void padPlacedOverEmptyCellOnly();
    void padButtonActsAsKey_data();
    void padButtonActsAsKey();
    void switchEvents();
    void candidateDisplayRepaintsAtOnce();
    void drawing();
    void screenshotWithCandidates();

private:
    std::unique_ptr<test::TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<Window> w_;
};

// The window is built last, once the folder, the scripted dialogs and the data module exist. What
// its start shows and plays is then cleared, so a test can compare the complete lists with its own
// expectations.
void TestBoardView::init()
{
    data_ = std::make_unique<test::TempDataFolder>();
    QVERIFY(QDir().mkpath(WorkFolder()));
    dialogs_ = std::make_unique<ScriptedDialogs>();
    dm_ = std::make_unique<TdlgDM>();
    w_ = std::make_unique<Window>();
    QVERIFY(test::ShowStarted(*w_));
    // The notices of the start (no databases here) and the tip are not ours.
    DialogService::clearShown();
    SoundService::clearRequested();
}

// Undoes init in reverse order, so the window goes before the things it was started with. QtTest
// calls this after a failed check too, which keeps one failure from spoiling the next case.
void TestBoardView::cleanup()
{
    w_.reset();
    dm_.reset();
    dialogs_.reset();
    data_.reset();
}

void TestBoardView::typingCandidate()
{
    Window& w = *w_;
    // The second empty cell, [1,1], keeps the board unfinished: the move takes filledCount from 79
    // to 80 and no completion runs.
    Load(w, SolutionWithout({{5, 5}, {1, 1}}));
    QVERIFY(!w.Timer1->isActive());
    const int d = Solution(5, 5);
    TypeAt(w, 5, 5, QChar('0' + d));
    QCOMPARE(w.Game().board(5, 5).Value, d);
    QCOMPARE(w.Game().origboard(5, 5).Value, 0);
    QCOMPARE(w.Game().nbrUndoMoves, 1);
    // The record keeps the value the cell had before the move, here 0. It sits at index 1 because
    // entry 0 is skipped.
    QCOMPARE(w.Game().undopath[1], (TMoveRec{5, 5, 0, true}));
    QCOMPARE(Widgets(w).lblUser->text(), Filled(w.StrList->Fetch(msgUserPlaced), {d, 5, 5}));
    // The clock starts with the first move and not with the loading of the puzzle.
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.Timer1->interval(), 1000);
    QVERIFY(SoundService::requested().isEmpty());
    QVERIFY(dialogs_->shown().isEmpty());
    QCOMPARE(w.Game().filledCount, 80);
    // [1,1] shares no unit with [5,5], and its own units are full, so its one candidate is its
    // solution digit. It can show d only if both cells have the same solution.
    QVERIFY(!w.Game().board(1, 1).possibles[d] || Solution(1, 1) == d);
    QCOMPARE(w.completions, 0);
}

void TestBoardView::refusedKeys_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<QString>("heard");
    // The next digit after the right one, with 9 wrapping to 1. [5,5] is the sole gap in its
    // units, so any other digit is refused there.
    const char wrong = char('0' + Solution(5, 5) % 9 + 1);
    QTest::newRow("not a candidate") << wrong << true << kUhOh;
    QTest::newRow("letter") << 'a' << true << kUhOh;
    QTest::newRow("enter") << '\r' << true << kUhOh;
    // Switching the sounds off does not make a refusal silent: a beep takes the place of the sound
    // file.
    QTest::newRow("not a candidate, sounds off") << wrong << false << QStringLiteral("beep");
    QTest::newRow("letter, sounds off") << 'x' << false << QStringLiteral("beep");
}

void TestBoardView::refusedKeys()
{
    QFETCH(char, key);
    QFETCH(bool, sounds);
    QFETCH(QString, heard);
    Window& w = *w_;
    Widgets(w).swtSounds->SetStateOn(sounds);
    Load(w, SolutionWithout({{5, 5}, {1, 1}}));
    const TBoard before = w.Game().board;
    // A safety probe would add to Usermovecount through its computations, so an unchanged count
    // shows that the key was turned down before any probe ran.
    const int moves = w.Game().Usermovecount;
    ClickCell(w, 5, 5);
    QTest::keyClick(Widgets(w).AdvStringGrid, key);
    QCOMPARE(SoundService::requested(), QStringList{heard});
    QCOMPARE(w.Game().board, before);
    QCOMPARE(w.Game().nbrUndoMoves, 0);
    QCOMPARE(w.Game().Usermovecount, moves);
    QVERIFY(Widgets(w).lblUser->text().isEmpty());
    QVERIFY(!w.Timer1->isActive()); // refused before the probe
}

void TestBoardView::keysOnGivenAreSilent()
{
    Window& w = *w_;
    Load(w, SolutionWithout({{5, 5}}));
    // A digit, a space, a zero and a letter. On an empty cell the letter would be refused with a
    // sound and the space would add an undo record, so being a given has to outweigh whatever the
    // key is.
    for (char key : {'5', ' ', '0', 'q'}) {
        TypeAt(w, 2, 2, QChar(key));
        QCOMPARE(w.Game().board(2, 2).Value, Solution(2, 2));
    }
    QVERIFY(SoundService::requested().isEmpty());
    QVERIFY(dialogs_->shown().isEmpty());
    QCOMPARE(w.Game().nbrUndoMoves, 0);
    QVERIFY(!w.Timer1->isActive());
}

void TestBoardView::clearingCells_data()
{
    QTest::addColumn<char>("key");
    QTest::newRow("space") << ' ';
    QTest::newRow("zero") << '0';
}

void TestBoardView::clearingCells()
{
    QFETCH(char, key);
    Window& w = *w_;
    Load(w, SolutionWithout({{5, 5}, {1, 1}}));
    const int d = Solution(5, 5);

    // On an empty cell: a move all the same, with an undo record of 0.
    TypeAt(w, 5, 5, QChar(key));
    QCOMPARE(w.Game().nbrUndoMoves, 1);
    QCOMPARE(w.Game().undopath[1], (TMoveRec{5, 5, 0, true}));
    QCOMPARE(Widgets(w).lblUser->text(), Filled(w.StrList->Fetch(msgUserRemoved), {5, 5}));
    QVERIFY(w.Timer1->isActive());

    // A digit over a player's digit is refused; clearing it works.
    TypeAt(w, 5, 5, QChar('0' + d));
    QCOMPARE(w.Game().board(5, 5).Value, d);
    // IsMoveSafe accepts a filled cell's own digit, so the window has to refuse this key by
    // itself. Without that, typing a digit twice would leave a useless undo record.
    QTest::keyClick(Widgets(w).AdvStringGrid, char('0' + d));
    QCOMPARE(SoundService::requested(), QStringList{kUhOh});
    QCOMPARE(w.Game().board(5, 5).Value, d);
    QTest::keyClick(Widgets(w).AdvStringGrid, key);
    QCOMPARE(w.Game().board(5, 5).Value, 0);
    // The refused key added nothing. The three records are clearing the empty cell (old value 0),
    // placing d (old value 0) and clearing d (old value d).
    QCOMPARE(w.Game().nbrUndoMoves, 3);
    QCOMPARE(w.Game().undopath[3], (TMoveRec{5, 5, d, true}));
    QCOMPARE(w.Game().board(5, 5).NbrPossibles, 1);
}

void TestBoardView::deadEndQuestion_data()
{
    QTest::addColumn<DialogButton>("answer");
    QTest::addColumn<bool>("sounds");
    // Closing the question must have the same effect as answering No. Both of these rows keep the
    // sounds on, and the branch for a refused move relies on it by expecting two sounds. A row for
    // No with the sounds off would need an expectation of its own.
    QTest::newRow("no") << DialogButton::No << true;
    QTest::newRow("closed") << DialogButton::Cancel << true;
    QTest::newRow("yes") << DialogButton::Yes << true;
    QTest::newRow("yes, sounds off") << DialogButton::Yes << false;
}

void TestBoardView::deadEndQuestion()
{
    QFETCH(DialogButton, answer);
    QFETCH(bool, sounds);
    Window& w = *w_;
    Widgets(w).swtSounds->SetStateOn(sounds);
    Load(w, RowFixture());
    // Queued before the key is sent, because the question comes up and is answered while the key
    // is being handled.
    dialogs_->answer(answer);
    TypeAt(w, 1, 5, QChar('1'));

    QCOMPARE(dialogs_->shown().size(), 1);
    const DialogRequest& q = dialogs_->shown().first();
    QCOMPARE(q.kind, DialogKind::MessageBox);
    QCOMPARE(q.icon, DialogIcon::Question);
    QCOMPARE(q.caption, w.StrList->Fetch(msgAttention));
    QCOMPARE(q.text, w.StrList->Fetch(msgDeadEndMove) + "\r\r" + w.StrList->Fetch(msgApplyAnyway));
    QCOMPARE(q.buttons, (QList<DialogButton>{DialogButton::Yes, DialogButton::No}));
    QCOMPARE(q.defaultButton, DialogButton::No);
    // The question carries its own sound, and -1 means that it has none.
    QCOMPARE(q.sound, sounds ? int(sndDingDong) : -1);
    QVERIFY(w.Timer1->isActive()); // whatever the answer

    if (answer == DialogButton::Yes) {
        QCOMPARE(w.Game().board(1, 5).Value, 1);
        // The move is applied although [1,1] has no candidate left, and the game has to report
        // that state.
        QVERIFY(w.Game().DeadEnd);
        QCOMPARE(w.Game().nbrUndoMoves, 1);
        QCOMPARE(SoundService::requested(), sounds ? QStringList{kDingDong} : QStringList{});
    } else {
        QCOMPARE(w.Game().board(1, 5).Value, 0);
        QCOMPARE(w.Game().nbrUndoMoves, 0);
        // The order counts: first the sound of the question, then that of the refusal.
        QCOMPARE(SoundService::requested(), (QStringList{kDingDong, kUhOh}));
    }
}

void TestBoardView::createCaseDigitsBecomeGivens()
{
    Window& w = *w_;
    QCOMPARE(w.Game().mode, CreateCase);
    // No game started and nothing computed yet: the digit is taken all the same.
    TypeAt(w, 3, 4, QChar('7'));
    QCOMPARE(w.Game().board(3, 4).Value, 7);
    // While a case is being created the digit goes into both boards. In play, typingCandidate
    // finds origboard still 0 after the same key.
    QCOMPARE(w.Game().origboard(3, 4).Value, 7);
    QVERIFY(Widgets(w).lblUser->text().isEmpty());
    // Red shows that the drawing treats the digit as a given. [3,4] is grid cell (2,3).
    QVERIFY(CountPixels(GridImage(w), Widgets(w).AdvStringGrid->CellRect(2, 3), Reddish) > 10);

    // Now a given: cleared by no key, and without a sound.
    TypeAt(w, 3, 4, QChar(' '));
    QTest::keyClick(Widgets(w).AdvStringGrid, '9');
    QCOMPARE(w.Game().board(3, 4).Value, 7);
    // The one record comes from placing the 7; the space and the 9 added none.
    QCOMPARE(w.Game().nbrUndoMoves, 1);
    QVERIFY(SoundService::requested().isEmpty());
}

// The safety probe before a move is no change of its own: the counters and
// the board hear of the move once, and of a refused one not at all.
void TestBoardView::viewToldOncePerMove()
{
    Window& w = *w_;
    Load(w, RowFixture());
    // The moves run in order on one board, so the applied dead end comes last, since it leaves
    // [1,1] without candidates. 2 is no candidate at [1,2] because [2,1] in the same box holds it.
    // 5 at [1,4] is safe because row 1 already has a 5, so [1,1] loses nothing.
    const struct {
        int row;
        char key;
        std::optional<DialogButton> answer; // to the dead-end question
        int told;
    } moves[] = {
        {2, '2', {}, 0},                 // not a candidate there
        {4, 'x', {}, 0},                 // not a digit
        {4, '1', DialogButton::No, 0},   // a dead end, refused
        {4, '5', {}, 1},                 // a safe candidate
        {6, '1', DialogButton::Yes, 1},  // a dead end, applied
    };
    for (const auto& m : moves) {
        // Queued just for the moves that raise the question, so no answer is left over for a later
        // one.
        if (m.answer)
            dialogs_->answer(*m.answer);
        ClickCell(w, 1, m.row);
        // Reset after the click, so the count covers the key alone.
        w.computations = 0;
        QTest::keyClick(Widgets(w).AdvStringGrid, m.key);
        QCOMPARE(w.computations, m.told);
    }
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(w.Game().board(1, 4).Value, 5);
    QCOMPARE(w.Game().board(1, 6).Value, 1);
}

void TestBoardView::completionAndBlinkingCounter()
{
    Window& w = *w_;
    Load(w, SolutionWithout({{9, 9}}));
    QCOMPARE(Widgets(w).lblFilled->text(), w.StrList->Fetch(msgFilled) + " -> 80");
    QVERIFY(!Widgets(w).lblFilled->Twinkle());
    const QChar last('0' + Solution(9, 9));

    TypeAt(w, 9, 9, last);
    QCOMPARE(w.completions, 1);
    QVERIFY(w.Game().solved);
    QCOMPARE(Widgets(w).lblFilled->text(), w.StrList->Fetch(msgFilled) + " -> 81");
    QCOMPARE(Widgets(w).lblMissing->text(), w.StrList->Fetch(msgMissing) + " -> 0");
    QVERIFY(Widgets(w).lblFilled->Twinkle());
    // The wait keeps the event loop running, which a timed blink needs, and allows for a blink
    // that starts with its unlit phase.
    QTRY_VERIFY_WITH_TIMEOUT(Widgets(w).lblFilled->TwinkleShown(), 2000); // it does blink

    // Clearing and typing the digit again completes the board again.
    QTest::keyClick(Widgets(w).AdvStringGrid, ' ');
    QVERIFY(!Widgets(w).lblFilled->Twinkle());
    // Stopping must also end a lit phase at once; otherwise the label could stay highlighted with
    // a cell missing.
    QVERIFY(!Widgets(w).lblFilled->TwinkleShown());
    QCOMPARE(w.completions, 1);
    QTest::keyClick(Widgets(w).AdvStringGrid, last.toLatin1());
    // Completion is run each time the board becomes full, not once per game.
    QCOMPARE(w.completions, 2);

    // A new game on the full board: not solved, yet the counter blinks.
    Load(w, w.Game().board);
    // The blinking follows the 81 filled cells and not the solved flag, which StartGame clears.
    QVERIFY(!w.Game().solved);
    QVERIFY(Widgets(w).lblFilled->Twinkle());
}

// A counter's text takes the largest size that fits; a fit found at one
// width is not kept for another.
void TestBoardView::counterFitFollowsWidth()
{
    TTwinkleLabel label;
    label.resize(70, 20);
    const QString longer = QStringLiteral("Preenchido -> 80");
    label.SetCaption(longer);
    // The exact narrow size depends on the font, so it is measured here and compared again at the
    // end instead of being written down. 12 is the size used when the text has room.
    const int narrow = label.CaptionPixelSize();
    QVERIFY2(narrow < 12, qPrintable(QString::number(narrow)));
    label.resize(300, 20);
    label.SetCaption(QStringLiteral("Preenchido -> 81"));
    QCOMPARE(label.CaptionPixelSize(), 12);
    // The same text as at 70 pixels, now at 300. A size remembered by text alone would bring back
    // the narrow one. The last step checks the reverse: the text ending in 81 was fitted at 300
    // and has to shrink at 70.
    label.SetCaption(longer);
    QCOMPARE(label.CaptionPixelSize(), 12);
    label.resize(70, 20);
    label.SetCaption(QStringLiteral("Preenchido -> 81"));
    QCOMPARE(label.CaptionPixelSize(), narrow);
}

void TestBoardView::countersBeforeAndAfter()
{
    Window& w = *w_;
    // The bare words of the design language, Portuguese.
    QCOMPARE(Widgets(w).lblFilled->text(), QStringLiteral("Preenchidas"));
    // Until a game is loaded the labels carry no number.
    QCOMPARE(Widgets(w).lblMissing->text(), QStringLiteral("Faltam"));
    TBoard b;
    // i is the column here: 9 columns by 3 rows give 27 filled cells and 81 - 27 = 54 missing
    // ones.
    for (int i = 1; i <= 9; ++i)
        for (int r = 1; r <= 3; ++r)
            b(i, r).Value = Solution(i, r); // 27 cells
    Load(w, b);
    QCOMPARE(Widgets(w).lblFilled->text(), w.StrList->Fetch(msgFilled) + " -> 27");
    QCOMPARE(Widgets(w).lblMissing->text(), w.StrList->Fetch(msgMissing) + " -> 54");
}

// The texts the player reads, in English.
void TestBoardView::englishTexts()
{
    Window& w = *w_;
    // The expected texts are spelled out, whereas other tests compare with StrList and would pass
    // with a wrong entry in it. The language is set before the game is loaded, so the texts
    // checked below are made in it.
    w.siLang->Apply(3);
    // The keys typed later need 4 and 1 to be candidates at [1,5], so rows 7 and 8 of the solution
    // must have neither digit in column 1. Keep that in mind when changing the shared solution or
    // the rows used.
    TBoard b = RowFixture();
    for (int c = 1; c <= 9; ++c)
        for (int r = 7; r <= 8; ++r)
            b(c, r).Value = Solution(c, r); // 8 + 18 = 26 cells
    Load(w, b);
    TypeAt(w, 1, 5, QChar('4'));
    QCOMPARE(Widgets(w).lblUser->text(), QStringLiteral("User placed 4 at column 1, row 5."));
    QCOMPARE(Widgets(w).lblFilled->text(), QStringLiteral("Filled -> 27"));
    QCOMPARE(Widgets(w).lblMissing->text(), QStringLiteral("Missing -> 54"));
    // No new click is needed, as [1,5] is still the selected cell.
    QTest::keyClick(Widgets(w).AdvStringGrid, ' ');
    QCOMPARE(Widgets(w).lblUser->text(), QStringLiteral("User removed value at column 1, row 5."));

    dialogs_->answer(DialogButton::No);
    QTest::keyClick(Widgets(w).AdvStringGrid, '1');
    QCOMPARE(dialogs_->shown().size(), 1);
    QCOMPARE(dialogs_->shown().first().caption, QStringLiteral("Attention"));
    QCOMPARE(dialogs_->shown().first().text,
             QStringLiteral("Move is legal but will likely lead to a dead end.\r\rApply it anyway?"));

    Widgets(w).swtSugest->SetStateOn(true);
    Widgets(w).swtSounds->SetStateOn(false);
    QCOMPARE(Widgets(w).lblSugest->text(), QStringLiteral("Connected"));
    QCOMPARE(Widgets(w).lblSounds->text(), QStringLiteral("Disconnected"));
}

void TestBoardView::arrowKeysMoveTheSelection()
{
    Window& w = *w_;
    Load(w, SolutionWithout({{2, 3}}));
    ClickCell(w, 1, 1);
    QCOMPARE(w.ClickedCell(), QPoint(1, 1));
    TAdvStringGrid* grid = Widgets(w).AdvStringGrid;
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    // Col and Row count from 0 and ClickedCell from 1, so (1, 2) and (2, 3) name the same cell.
    QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(1, 2));
    QCOMPARE(w.ClickedCell(), QPoint(2, 3));
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left); // stops at the edge
    // Two steps up reach row 0; the third must stop there and not wrap to the bottom.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(0, 0));
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    // The digit must land in the cell reached by the arrows, although the last mouse click was on
    // [1,1].
    QTest::keyClick(grid, char('0' + Solution(2, 3)));
    QCOMPARE(w.Game().board(2, 3).Value, Solution(2, 3));

    // The selected cell takes the selection colour.
    const QImage img = GridImage(w);
    // Sampled two pixels inside the corner, clear of both the grid line and the digit, so the
    // colour is plain background.
    QCOMPARE(img.pixelColor(grid->CellRect(1, 2).topLeft() + QPoint(2, 2)), QColor(166, 202, 240));
    QCOMPARE(img.pixelColor(grid->CellRect(0, 0).topLeft() + QPoint(2, 2)), QColor(245, 245, 245));
}

void TestBoardView::clickOnSingleCandidateOnlySelects()
{
    Window& w = *w_;
    Load(w, SolutionWithout({{6, 2}, {1, 9}}));
    const TBoard before = w.Game().board;
    const int count = w.Game().Usermovecount;
    QCOMPARE(w.Game().board(6, 2).NbrPossibles, 1);
    ClickCell(w, 6, 2);
    QCOMPARE(w.ClickedCell(), QPoint(6, 2));
    QCOMPARE(w.Game().board, before);
    QCOMPARE(w.Game().nbrUndoMoves, 0);
    // An unchanged count means that the click ran no computation, neither for a move nor for a
    // probe.
    QCOMPARE(w.Game().Usermovecount, count);
    QVERIFY(!w.Timer1->isActive());
}

void TestBoardView::clock_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "00h 00m 00s";
    // 7 minutes 5 seconds are 425 seconds. The extra 999 ms are dropped and not rounded up to 06s.
    QTest::newRow("7m 5s") << qint64((7 * 60 + 5) * 1000 + 999) << "00h 07m 05s";
    QTest::newRow("23h 59m 59s") << qint64(((23 * 60 + 59) * 60 + 59) * 1000LL) << "23h 59m 59s";
    // Hours wrap at 24, so 25h 1m 2s is shown as 01h and the day is lost.
    QTest::newRow("past a day") << qint64(((25 * 60 + 1) * 60 + 2) * 1000LL) << "01h 01m 02s";
}

void TestBoardView::clock()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    Window& w = *w_;
    QCOMPARE(Widgets(w).lblTime->text(), QStringLiteral("00h 00m 00s"));
    // Replacing the stopwatch with one started ms ago and calling the timer's slot by hand tests
    // long times without waiting for them.
    w.Game().sw = TStopwatch::StartedAgo(ms);
    w.Timer1Timer(w.Timer1);
    QCOMPARE(Widgets(w).lblTime->text(), text);
}

// With the switch on, the click decides: an empty cell shows the pad, a filled one hides it,
// whether it holds a given or the player's digit. Typing does not touch the pad, so [8,2] keeps it
// after its digit is typed and loses it at the next click.
void TestBoardView::padPlacedOverEmptyCellOnly()
{
    Window& w = *w_;
    Load(w, SolutionWithout({{4, 7}, {8, 2}}));
    QWidget* pad = Widgets(w).pnlMain;
    QVERIFY(!pad->isVisible());
    QCOMPARE(pad->size(), QSize(55, 55));

    // Switch off: a release on an empty cell shows nothing.
    ClickCell(w, 4, 7);
    QVERIFY(!pad->isVisible());

    QTest::mouseClick(Widgets(w).swtNumeric, Qt::LeftButton);
    QVERIFY(Widgets(w).swtNumeric->StateOn());
    QVERIFY(pad->isVisible()); // shown at its last place by the switch
    ClickCell(w, 4, 7);
    QVERIFY(pad->isVisible());
    // pos() is relative to the parent, pnlClient, so the cell's corner has to be mapped from the
    // grid into that panel before the two can be compared. The pad sits one pixel to the left of
    // the corner.
    const QPoint cell = Widgets(w).AdvStringGrid->mapTo(Widgets(w).pnlClient, Widgets(w).AdvStringGrid->CellRect(3, 6).topLeft());
    QCOMPARE(pad->pos(), cell - QPoint(1, 0));
    QCOMPARE(pad->parentWidget(), Widgets(w).pnlClient);

    ClickCell(w, 2, 2); // a given
    QVERIFY(!pad->isVisible());
    ClickCell(w, 8, 2);
    QVERIFY(pad->isVisible());
    TypeAt(w, 8, 2, QChar('0' + Solution(8, 2))); // the player's digit now
    QVERIFY(pad->isVisible());                   // keys leave the pad alone
    ClickCell(w, 8, 2);
    QVERIFY(!pad->isVisible());

    ClickCell(w, 4, 7);
    QVERIFY(pad->isVisible());
    QTest::mouseClick(Widgets(w).swtNumeric, Qt::LeftButton); // off
    QVERIFY(!pad->isVisible());
}

void TestBoardView::padButtonActsAsKey_data()
{
    QTest::addColumn<bool>("rowFixture");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<DialogButton>("answer");
    // Row fixture: 5 at [1,5] is safe, at [1,1] no candidate, [5,1] a given.
    QTest::newRow("safe candidate") << true << 1 << 5 << DialogButton::No;
    QTest::newRow("not a candidate") << true << 1 << 1 << DialogButton::No;
    QTest::newRow("on a given") << true << 5 << 1 << DialogButton::No;
    QTest::newRow("dead end, no") << false << 1 << 1 << DialogButton::No;
    QTest::newRow("dead end, yes") << false << 1 << 1 << DialogButton::Yes;
}

// Pad button 5 and the key "5" give the same board, record, status text,
// sounds and questions.
void TestBoardView::padButtonActsAsKey()
{
    QFETCH(bool, rowFixture);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(DialogButton, answer);
    // A board where 5 at [1,1] takes the last candidate of [1,2]: column 1
    // holds 1..4 and 6..8 below, and row 2 holds 9.
    TBoard deadEnd;
    // Column 1 lacks just 5 and 9, and the 9 in row 2 rules that digit out for [1,2]. That leaves
    // 5 as its one candidate, and a 5 at [1,1] takes it away.
    for (int r = 3; r <= 9; ++r)
        deadEnd(1, r).Value = (r <= 6) ? r - 2 : r - 1; // 1,2,3,4,6,7,8
    deadEnd(5, 2).Value = 9;
    const TBoard start = rowFixture ? RowFixture() : deadEnd;

    // What one run leaves behind. The pad's visibility is checked for the pad run alone, because a
    // key leaves the pad where it is while a pad button hides it.
    struct Outcome {
        TBoard board;
        int undo;
        QString status;
        QStringList sounds;
        QStringList questions;
        bool padVisible;
        bool padShownBefore;
    };
    auto run = [&](bool viaPad) -> Outcome {
        // The new window is constructed before the assignment deletes the old one, so in the
        // second run two windows exist for a moment. A fresh window gives both runs the same
        // start.
        w_ = std::make_unique<Window>();
        w_->show();
        Window& w = *w_;
        DialogService::clearShown();
        Load(w, start);
        // On in both runs, although the key has no use for it, so that they differ in the way the
        // 5 is entered and in little else.
        Widgets(w).swtNumeric->SetStateOn(true);
        SoundService::clearRequested();
        DialogService::clearShown();
        dialogs_->answer(answer);
        ClickCell(w, col, row);
        if (viaPad) {
            if (Widgets(w).pnlMain->isHidden()) { // over a given: switching off and on shows it
                QTest::mouseClick(Widgets(w).swtNumeric, Qt::LeftButton);
                QTest::mouseClick(Widgets(w).swtNumeric, Qt::LeftButton);
            }
        }
        // Taken before the input, since the pad button hides the pad as it acts.
        const bool shown = Widgets(w).pnlMain->isVisible();
        if (viaPad)
            QTest::mouseClick(Widgets(w).tb_5, Qt::LeftButton);
        else
            QTest::keyClick(Widgets(w).AdvStringGrid, '5');
        // Everything is returned by value, because the next run replaces the window these results
        // come from.
        return Outcome{w.Game().board, w.Game().nbrUndoMoves, Widgets(w).lblUser->text(), SoundService::requested(),
                       dialogs_->texts(), Widgets(w).pnlMain->isVisible(), shown};
    };
    const Outcome key = run(false);
    const Outcome pad = run(true);
    QCOMPARE(pad.board, key.board);
    QCOMPARE(pad.undo, key.undo);
    QCOMPARE(pad.status, key.status);
    QCOMPARE(pad.sounds, key.sounds);
    QCOMPARE(pad.questions, key.questions);
    // These two hold for every data row: the button must have been on view to be clicked, and the
    // pad goes away afterwards even if the digit was refused or the cell is a given.
    QVERIFY(pad.padShownBefore);
    QVERIFY(!pad.padVisible);
    // Two equal outcomes could also mean that nothing happened in either run, so the key run is
    // checked for its real effect. The tag is wrapped in a QByteArray because comparing plain char
    // pointers would compare addresses.
    if (QByteArray(QTest::currentDataTag()) == "safe candidate")
        QCOMPARE(key.board(1, 5).Value, 5);
    if (QByteArray(QTest::currentDataTag()).startsWith("dead end"))
        QCOMPARE(key.questions.size(), 1);
}

void TestBoardView::switchEvents()
{
    Window& w = *w_;
    // Design states and their labels.
    QVERIFY(!Widgets(w).swtSugest->StateOn());
    QVERIFY(!Widgets(w).swtNumeric->StateOn());
    QVERIFY(Widgets(w).swtSounds->StateOn());

    TSwitch* s = Widgets(w).swtSugest;
    QStringList events;
    connect(s, &TSwitch::OnOn, this, [&] { events << "on"; });
    connect(s, &TSwitch::OnOff, this, [&] { events << "off"; });
    // Records the state as seen inside the click handler: it is already the new one, and the state
    // event has come before the click event.
    connect(s, &TSwitch::OnClick, this, [&] { events << (s->StateOn() ? "click:on" : "click:off"); });

    QTest::mouseClick(s, Qt::LeftButton);
    QCOMPARE(events, (QStringList{"on", "click:on"}));
    QCOMPARE(Widgets(w).lblSugest->text(), w.StrList->Fetch(msgSwitchOn));
    QTest::mouseClick(s, Qt::RightButton); // only the left button toggles
    QCOMPARE(events.size(), 2);

    events.clear();
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Space);
    // The space bar changes the state without a click event. Work that must follow every change
    // therefore belongs with the state events.
    QCOMPARE(events, QStringList{"off"});
    QCOMPARE(Widgets(w).lblSugest->text(), w.StrList->Fetch(msgSwitchOff));

    events.clear();
    s->SetStateOn(true); // from code: the state events, no click
    // Setting the state it already has raises no event, which is why a single "on" is expected.
    s->SetStateOn(true);
    QCOMPARE(events, QStringList{"on"});

    Widgets(w).swtSounds->SetStateOn(false);
    QCOMPARE(Widgets(w).lblSounds->text(), w.StrList->Fetch(msgSwitchOff));
    Widgets(w).swtNumeric->SetStateOn(true);
    QCOMPARE(Widgets(w).lblNumeric->text(), w.StrList->Fetch(msgSwitchOn));
}

void TestBoardView::candidateDisplayRepaintsAtOnce()
{
    Window& w = *w_;
    Load(w, SolutionWithout({{1, 1}, {2, 1}, {3, 1}, {5, 5}}));
    QCOMPARE(w.Game().Usermovecount, 0);
    PaintCounter counter;
    // Qt drops a destroyed object from the filter list by itself, so the counter may be a local
    // that goes before the grid.
    Widgets(w).AdvStringGrid->installEventFilter(&counter);
    const QRect cell = Widgets(w).AdvStringGrid->CellRect(4, 4);

    QTest::mouseClick(Widgets(w).swtSugest, Qt::LeftButton);
    QVERIFY(w.Game().Usermovecount > 0); // the candidates were recomputed
    // Requested repaints arrive through the event loop, so the check waits for one instead of
    // reading the counter at once.
    QTRY_VERIFY(counter.paints > 0);
    QVERIFY(CountPixels(GridImage(w), cell, Dark) > 5);

    counter.paints = 0;
    QTest::mouseClick(Widgets(w).swtSugest, Qt::LeftButton);
    QTRY_VERIFY(counter.paints > 0);
    // With the display off, an empty cell has no dark pixel left, which proves that the candidate
    // text is gone and not just covered by newer text.
    QCOMPARE(CountPixels(GridImage(w), cell, Dark), 0);

    // The space bar toggles without a click: the board follows all the same.
    const int computed = w.Game().Usermovecount;
    Widgets(w).swtSugest->setFocus();
    QCoreApplication::processEvents(); // the grid repaints on losing the focus
    // Reset after the events have been handled, so the paint caused by the lost focus is not taken
    // for one caused by the switch.
    counter.paints = 0;
    QTest::keyClick(Widgets(w).swtSugest, Qt::Key_Space);
    QVERIFY(Widgets(w).swtSugest->StateOn());
    QTRY_VERIFY(counter.paints > 0);
    // A mouse click on this switch also recomputes the candidates; the space bar just repaints
    // with those already there.
    QCOMPARE(w.Game().Usermovecount, computed); // no recomputation
}

void TestBoardView::drawing()
{
    Window& w = *w_;
    TAdvStringGrid* grid = Widgets(w).AdvStringGrid;
    QCOMPARE(grid->geometry(), QRect(32, 62, 516, 516));
    QCOMPARE(grid->parentWidget(), Widgets(w).pnlClient);

    TBoard b = SolutionWithout({{1, 1}, {4, 1}, {5, 2}, {7, 7}});
    Load(w, b);
    // Written to board but not to origboard, which is what makes it a player's digit. Since this
    // bypasses the window, the candidates have to be recomputed by hand on the next line.
    w.Game().board(5, 2).Value = Solution(5, 2); // placed by the player
    w.ComputePossibles(w.Game().board, false);
    // Puts the selection on [9,9], so its colour does not hide the box colours sampled in the
    // other cells.
    ClickCell(w, 9, 9);
    const QImage img = grid->grab().toImage();
    // Takes grid coordinates from 0. One pixel inside the corner is still background, as the digit
    // starts further in.
    auto corner = [&](int c, int r) { return img.pixelColor(grid->CellRect(c, r).topLeft() + QPoint(1, 1)); };
    QCOMPARE(corner(0, 0), QColor(245, 245, 245)); // corner box
    // The shading alternates by 3 x 3 box: the four corner boxes and the centre are light grey,
    // the four between them cream.
    QCOMPARE(corner(4, 0), QColor(248, 242, 218)); // top-middle box
    QCOMPARE(corner(0, 4), QColor(248, 242, 218)); // middle-left
    QCOMPARE(corner(4, 4), QColor(245, 245, 245)); // centre
    QCOMPARE(corner(8, 4), QColor(248, 242, 218)); // middle-right
    QCOMPARE(corner(4, 8), QColor(248, 242, 218)); // bottom-middle
    QCOMPARE(corner(8, 8), QColor(166, 202, 240)); // selected
    QVERIFY(CountPixels(img, grid->CellRect(1, 0), Reddish) > 10); // given
    QCOMPARE(CountPixels(img, grid->CellRect(1, 0), Bluish), 0);
    // Grid cell (4, 1) is [5,2], the digit added after loading, so blue here shows that the colour
    // depends on origboard.
    QVERIFY(CountPixels(img, grid->CellRect(4, 1), Bluish) > 10); // the player's
    QCOMPARE(CountPixels(img, grid->CellRect(4, 1), Reddish), 0);
    // The digit starts 20 px in and 15 px down: nothing above or left of it.
    const QRect r = grid->CellRect(1, 0);
    // An 18-pixel strip on the left and a 14-pixel strip on top stay just short of the digit's
    // start, so a digit drawn too far up or left is caught.
    QCOMPARE(CountPixels(img, QRect(r.left(), r.top(), 18, r.height()), Reddish), 0);
    QCOMPARE(CountPixels(img, QRect(r.left(), r.top(), r.width(), 14), Reddish), 0);
    QCOMPARE(CountPixels(img, grid->CellRect(0, 0), Dark), 0); // hints off

    // All nine candidates: the second line, 5,6,7,8,9, the longest there is,
    // ends inside its cell instead of being cut by the grid line.
    Load(w, TBoard{});
    QTest::mouseClick(Widgets(w).swtSugest, Qt::LeftButton);
    const QImage all = GridImage(w);
    const QRect cell = grid->CellRect(3, 3);
    // Candidates are drawn in two lines here, and 16 to 27 pixels down lies the second one. It
    // must be there at all before its right edge is worth checking.
    QVERIFY(CountPixels(all, QRect(cell.left(), cell.top() + 16, cell.width(), 12), Dark) > 20);
    // Covers the last two pixel columns of the cell, since right() is still inside it.
    QCOMPARE(CountPixels(all, QRect(cell.right() - 1, cell.top(), 2, cell.height()), Dark), 0);
}

void TestBoardView::screenshotWithCandidates()
{
    Window& w = *w_;
    // A start position: the candidate lists take one and two lines.
    Load(w, test::BoardFromText(test::kSample.puzzle));
    // Adds a player's digit, so the picture shows givens, a blue digit and candidates together.
    TypeAt(w, 3, 1, QChar('4'));
    QTest::mouseClick(Widgets(w).swtSugest, Qt::LeftButton);
    ClickCell(w, 6, 5);
    const QImage img = Widgets(w).pnlClient->grab().toImage();
    // The picture is written one level above the program's folder, where it stays for a person to
    // look at. The test fails if it cannot be saved.
    const QString path = test::BinDir() + QStringLiteral("/../board_candidates.png");
    QVERIFY(img.save(path));

    // [3,2] has candidates 1,2,4,7: one line only.
    const QRect oneLine = Widgets(w).AdvStringGrid->CellRect(2, 1);
    const QImage grid = Widgets(w).AdvStringGrid->grab().toImage();
    QVERIFY(CountPixels(grid, QRect(oneLine.left(), oneLine.top(), oneLine.width(), 14), Dark) > 5);
    // The second line of candidates would start about 16 pixels down, as in the drawing test, so
    // an empty band there means that the list did not wrap.
    QCOMPARE(CountPixels(grid, QRect(oneLine.left(), oneLine.top() + 16, oneLine.width(), 14), Dark), 0);
}

// Real widgets need a QApplication, which this macro creates in a widgets build; the guiless
// variant used for the board tests would not do.
QTEST_MAIN(TestBoardView)
#include "test_boardview.moc"
