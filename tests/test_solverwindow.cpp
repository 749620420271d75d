// Solve, Stop, Undo, Redo and Restart on the real main window, with events
// flowing through the search.
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/StrList.h"
#include "support/MainWindowWidgets.h"
#include "support/Puzzles.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tovik;
using tovik::test::Widgets;
using tovik::test::ScriptedDialogs;

namespace {

// A search that runs far longer than any test waits.
const char* const kLongSearch =
    "400900000010000000000700010000000000000001050000000000007010020050000900000000060";

// Counts candidate computations and board paints; runs a step of the test
// once the search has made a number of computations.
class Window : public TdlgMainMenu {
public:
    int computations = 0;
    int searchCompletions = 0;
    int at = -1;
    std::function<void()> then;
    void PossiblesComputed(bool repaint) override
    {
        TdlgMainMenu::PossiblesComputed(repaint);
        if (++computations == at && then)
            QTimer::singleShot(0, this, then); // delivered by the search's own event handling
    }
    void SearchCompletion() override { ++searchCompletions; }
};

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void Load(TdlgMainMenu& w, const char* text)
{
    w.Game().board = test::BoardFromText(text);
    w.Game().origboard = w.Game().board;
    w.StartGame();
}

// Lets the window fall idle, so the commands' enabled states are refreshed.
void Idle()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestSolverWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stopDuringSearch();
    void stopWhileIdle();
    void paintsUnderAQuestionDuringSearch();
    void replacedDuringSearch_data();
    void replacedDuringSearch();
    void searchCompletes();
    void logicSolveShownBeforeItsMessage();
    void undoRedoCommands();

private:
    std::unique_ptr<test::TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<Window> w_;
};

void TestSolverWindow::init()
{
    data_ = std::make_unique<test::TempDataFolder>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    dm_ = std::make_unique<TdlgDM>(); // the sound list the message box plays from
    w_ = std::make_unique<Window>();
    QVERIFY(test::ShowStarted(*w_));
    DialogService::clearShown(); // what the window says at start is not ours to check
}

void TestSolverWindow::cleanup()
{
    w_.reset();
    dm_.reset();
    dialogs_.reset();
    data_.reset();
}

void TestSolverWindow::stopDuringSearch()
{
    Window& w = *w_;
    Load(w, kLongSearch);
    Idle();
    QVERIFY(w.ActionSolve->isEnabled());
    QVERIFY(w.ActionStop->isEnabled());
    QVERIFY(!w.ActionRestartPuzzle->isEnabled());

    PaintCounter counter;
    Widgets(w).AdvStringGrid->installEventFilter(&counter);
    dialogs_->answer(DialogButton::Yes);
    QElapsedTimer clock;
    bool searchingWhenStopped = false;
    w.at = 20000;
    w.then = [&] {
        searchingWhenStopped = w.SolverSearching();
        w.ActionStop->trigger();
    };
    clock.start();
    w.ActionSolve->trigger();
    const qint64 ms = clock.elapsed();

    QVERIFY(searchingWhenStopped);
    QCOMPARE(w.ActionSolve->property("Tag").toInt(), 1);
    QVERIFY(!w.SolverSearching());
    const auto& shown = dialogs_->shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].caption, w.StrList->Fetch(msgConfirmation));
    QCOMPARE(shown[0].defaultButton, DialogButton::No);
    QCOMPARE(shown[0].sound, int(sndDingDong));
    QCOMPARE(shown[1].text, w.StrList->Fetch(msgInterrupted)); // stopped, and nothing after it
    QCOMPARE(shown[1].sound, int(sndOooh));
    QVERIFY(w.Game().solved);
    QVERIFY(w.Timer1->isActive()); // the clock keeps running
    // The player saw the branches, at no more than the screen's rate.
    QVERIFY(counter.paints >= 1);
    QVERIFY2(counter.paints <= ms / 10 + 2, qPrintable(QString("%1 paints in %2 ms").arg(counter.paints).arg(ms)));

    Idle();
    QVERIFY(!w.ActionSolve->isEnabled());
    QVERIFY(!w.ActionUndo->isEnabled());
    QVERIFY(!w.ActionStop->isEnabled());
    QVERIFY(w.ActionRestartPuzzle->isEnabled());

    // Restart brings the givens back and Solve with them.
    w.ActionRestartPuzzle->trigger();
    QCOMPARE(test::BoardText(w.Game().board), std::string(kLongSearch));
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(Widgets(w).lblTime->text(), QStringLiteral("00h 00m 00s"));
    Idle();
    QVERIFY(w.ActionSolve->isEnabled());
    QVERIFY(!w.ActionStop->isEnabled()); // the stop request stays until the next Solve
}

void TestSolverWindow::stopWhileIdle()
{
    Window& w = *w_;
    Load(w, kLongSearch);
    Idle();
    w.ActionStop->trigger();
    Idle();
    QVERIFY(!w.ActionStop->isEnabled());
    QVERIFY(dialogs_->shown().isEmpty());
    QCOMPARE(test::BoardText(w.Game().board), std::string(kLongSearch));

    dialogs_->answer(DialogButton::No); // Solve, then No: only the request is cleared
    w.ActionSolve->trigger();
    QCOMPARE(dialogs_->shown().size(), 1);
    QCOMPARE(test::BoardText(w.Game().board), std::string(kLongSearch));
    QVERIFY(!w.Timer1->isActive());
    Idle();
    QVERIFY(w.ActionStop->isEnabled());
}

// A question that opens in the middle of a search (a move of the player
// asking about a dead end, say) leaves the window painting while it is open:
// the clock label still shows its ticks.
void TestSolverWindow::paintsUnderAQuestionDuringSearch()
{
    Window& w = *w_;
    Load(w, kLongSearch);
    Idle();
    PaintCounter counter;
    Widgets(w).lblTime->installEventFilter(&counter);
    dialogs_->answer(DialogButton::Yes);
    int paintsUnderQuestion = -1;
    w.at = 2000;
    w.then = [&] {
        QDialog question(&w);
        question.setModal(true);
        QTimer::singleShot(0, &question, [&] {
            counter.paints = 0;
            Widgets(w).lblTime->setText(QStringLiteral("12h 34m 56s"));
            QTimer::singleShot(200, &question, [&] {
                paintsUnderQuestion = counter.paints;
                question.accept();
            });
        });
        question.exec();
        w.ActionStop->trigger();
    };
    w.ActionSolve->trigger();
    QVERIFY(!w.SolverSearching());
    QVERIFY(paintsUnderQuestion > 0);
}

void TestSolverWindow::replacedDuringSearch_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("restart") << "restart";
    QTest::newRow("new puzzle") << "load";
    QTest::newRow("window closed") << "close";
}

// The search leaves quietly when its board is replaced or the window closes.
void TestSolverWindow::replacedDuringSearch()
{
    QFETCH(QString, how);
    Window& w = *w_;
    Load(w, kLongSearch);
    QTest::mouseClick(Widgets(w).swtSugest, Qt::LeftButton); // showing the candidates makes Restart available
    Idle();
    QVERIFY(w.ActionRestartPuzzle->isEnabled());
    dialogs_->answer(DialogButton::Yes);
    w.at = 2000;
    w.then = [&] {
        if (how == "restart")
            w.ActionRestartPuzzle->trigger();
        else if (how == "load")
            Load(w, tovik::test::kEasy.puzzle);
        else
            w.close();
    };
    w.ActionSolve->trigger();

    QVERIFY(!w.SolverSearching());
    QCOMPARE(dialogs_->shown().size(), 1); // the confirmation only
    if (how == "close") {
        QVERIFY(!w.isVisible());
        return;
    }
    const char* now = how == "restart" ? kLongSearch : tovik::test::kEasy.puzzle;
    QCOMPARE(test::BoardText(w.Game().board), std::string(now));
    QCOMPARE(w.Game().nbrUndoMoves, 0);
    QVERIFY(!w.Game().solved);
}

void TestSolverWindow::searchCompletes()
{
    Window& w = *w_;
    const auto& p = tovik::test::kHardest[1];
    Load(w, p.puzzle);
    dialogs_->answer(DialogButton::Yes);
    w.ActionSolve->trigger();
    QCOMPARE(w.searchCompletions, 1);
    QCOMPARE(test::BoardText(w.Game().board), std::string(p.solution));
    QCOMPARE(dialogs_->shown().size(), 1);
    Idle();
    QVERIFY(!w.ActionSolve->isEnabled());
    QVERIFY(!w.ActionUndo->isEnabled());
    QVERIFY(!w.ActionRedo->isEnabled());
}

// The rules place their digits without a redraw of their own; the board
// shows them before the time message comes over it.
void TestSolverWindow::logicSolveShownBeforeItsMessage()
{
    Window& w = *w_;
    Load(w, tovik::test::kEasy.puzzle);
    Idle();
    PaintCounter counter;
    Widgets(w).AdvStringGrid->installEventFilter(&counter);
    int paintsBeforeMessage = -1;
    dialogs_->setHandler([&](const DialogRequest& r) {
        if (r.text.startsWith(w.StrList->Fetch(msgComputerSolvedIn)) && paintsBeforeMessage < 0)
            paintsBeforeMessage = counter.paints;
        DialogResult answer;
        answer.button = DialogButton::Yes;
        if (r.kind == DialogKind::TaskDialog)
            answer.button = DialogButton::No; // no save
        return answer;
    });
    w.ActionSolve->trigger();
    QCOMPARE(test::BoardText(w.Game().board), std::string(tovik::test::kEasy.solution));
    QCOMPARE(w.searchCompletions, 0);
    QVERIFY2(paintsBeforeMessage > 0, qPrintable(QString::number(paintsBeforeMessage)));
}

void TestSolverWindow::undoRedoCommands()
{
    Window& w = *w_;
    Load(w, tovik::test::kEasy.puzzle);
    QStringList items(31);
    items[29] = QStringLiteral("Undo placing %d at column %d, row %d.");
    items[30] = QStringLiteral("Redo placing %d at column %d, row %d.");
    w.StrList->SetItems(items);
    // A move of the player at [1, 1], then the solver's at [2, 1].
    Widgets(w).AdvStringGrid->SetCurrent(0, 0);
    QTest::keyClick(Widgets(w).AdvStringGrid, '4');
    w.AddUndoMove(2, 1, 0, false);
    w.Game().board(2, 1).Value = 8;
    w.ComputePossibles(w.Game().board, false);
    Idle();
    QVERIFY(w.ActionUndo->isEnabled());
    QVERIFY(!w.ActionRedo->isEnabled());

    QTest::keyClick(Widgets(w).AdvStringGrid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Widgets(w).lblUser->text(), QStringLiteral("Undo placing 4 at column 1, row 1."));
    QCOMPARE(w.Game().board(1, 1).Value + w.Game().board(2, 1).Value, 0);
    Idle();
    QVERIFY(!w.ActionUndo->isEnabled());
    QVERIFY(w.ActionRedo->isEnabled());

    QTest::keyClick(Widgets(w).AdvStringGrid, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(Widgets(w).lblUser->text(), QStringLiteral("Redo placing 4 at column 1, row 1."));
    QCOMPARE(w.Game().board(1, 1).Value, 4);
    QCOMPARE(w.Game().board(2, 1).Value, 0);
}

QTEST_MAIN(TestSolverWindow)
#include "test_solverwindow.moc"
