// The computer solver on the main window: the Solve and Stop commands, and
// the bridge through which the solver (game/Solver.h) reaches the window.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "game/Solver.h"
#include "platform/ActionList.h"
#include "platform/DialogService.h"
#include "platform/MessageBoxDlg.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace tovik {

namespace {
const QString kCr = QStringLiteral("\r");
} // namespace

// Connects the solver to the window: the stop flag, the messages, the clock,
// the completions and the event handling between search steps. Every step
// asks for a repaint, but while the search hands out events the window paints
// at most once per screen frame, so painting never holds the search back; and
// whatever closes the window or ends the program makes the search leave at
// its next step.
class TSolverBridge : public QObject, public TSolverHost {
public:
    explicit TSolverBridge(TdlgMainMenu* w)
        : QObject(w)
        , w_(w)
        , solver_(w->game, *this)
    {
        w->installEventFilter(this);
    }

    void Solve()
    {
        if (!solver_.Searching())
            closing_ = false;
        qApp->installEventFilter(this);
        const QPointer<TSolverBridge> self(this);
        solver_.Solve();
        if (self && !solver_.Searching()) {
            qApp->removeEventFilter(this);
            Paint();
        }
    }

    bool Searching() const { return solver_.Searching(); }
    std::uint64_t Steps() const { return solver_.Steps(); }

    int StopFlag() const override { return w_->ActionSolve->Tag; }
    void SetStopFlag(int flag) override { w_->ActionSolve->Tag = flag; }

    bool ConfirmSolve() override
    {
        return w_->ShowMessage(msgConfirmation, Text(msgSolverWillTry) + kCr + kCr + Text(msgAreYouSure),
                               TMessageBoxDlg::mtConfirmation, sndDingDong, {DialogButton::Yes, DialogButton::No},
                               1 /* No */)
            == DialogButton::Yes;
    }

    void StartClock() override { w_->Timer1->start(); }
    void OpenSetsTable() override { w_->OpenSetsTable(); }
    void InvalidateBoard() override { w_->ui->AdvStringGrid->update(); }

    bool ProcessMessages() override
    {
        const QPointer<TSolverBridge> self(this);
        pumping_ = true;
        QCoreApplication::processEvents();
        if (!self)
            return false;
        pumping_ = false;
        if (!lastPaint_.isValid() || lastPaint_.elapsed() >= FramePeriodMs())
            Paint();
        return !closing_;
    }

    void LogicCompletion() override
    {
        // The rules' placements asked for no repaint; the board shows them
        // before the message does.
        InvalidateBoard();
        Paint();
        w_->play_->SolvedByComputer(TCompletion::Logic);
    }
    void LogicCompletionRecord() override { w_->play_->SolvedByComputer(TCompletion::LogicRecord); }
    void SearchCompletion() override
    {
        Paint();
        w_->play_->SolvedByComputer(TCompletion::Search);
    }

    void ShowStopped() override
    {
        Paint();
        w_->ShowMessage(msgInformation, Text(msgInterrupted), TMessageBoxDlg::mtInformation, sndOooh);
    }

    void ShowNoCompletion() override
    {
        Paint();
        const QString text = Text(msgNoSolutionFound) + kCr + kCr + Text(msgCauseCanBe) + kCr
            + Text(msgCauseDefinition) + kCr + Text(msgCauseUnsolvable);
        w_->ShowMessage(msgInformation, text, TMessageBoxDlg::mtInformation, sndUhOh);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == w_) {
            if (event->type() == QEvent::Close)
                closing_ = true;
            else if (event->type() == QEvent::UpdateRequest && pumping_ && !QApplication::activeModalWidget())
                return true; // painted by Paint(), once per frame
            else if (event->type() == QEvent::WindowBlocked && pumping_)
                // A question opens in the middle of a step: the window paints
                // as usual until it closes. The repaint held back last makes
                // way for the next ones.
                QMetaObject::invokeMethod(this, [this] { Paint(); }, Qt::QueuedConnection);
        } else if (watched == qApp && event->type() == QEvent::Quit) {
            closing_ = true;
        }
        return false;
    }

private:
    QString Text(TMsg msg) const { return w_->Text(msg); }

    // Paints what changed since the last paint, now. Between search steps
    // the window's own repaint requests wait for this, so the board is
    // painted once per screen frame however many steps the frame holds.
    void Paint()
    {
        lastPaint_.start();
        QEvent sync(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(w_, &sync);
    }

    qint64 FramePeriodMs() const
    {
        const QScreen* screen = w_->screen();
        const qreal rate = screen ? screen->refreshRate() : 60.0;
        return qBound(qint64(4), qRound64(1000.0 / (rate > 1.0 ? rate : 60.0)), qint64(50));
    }

    TdlgMainMenu* w_;
    TSolver solver_;
    bool closing_ = false;
    bool pumping_ = false;
    QElapsedTimer lastPaint_;
};

void TdlgMainMenu::CreateSolver()
{
    solverBridge_ = new TSolverBridge(this);
}

bool TdlgMainMenu::SolverSearching() const { return solverBridge_ && solverBridge_->Searching(); }

std::uint64_t TdlgMainMenu::SolverSteps() const { return solverBridge_ ? solverBridge_->Steps() : 0; }

void TdlgMainMenu::ActionSolveExecute(QObject*) { solverBridge_->Solve(); }

void TdlgMainMenu::ActionSolveUpdate(QObject*) { ActionSolve->setEnabled(!game.solved); }

void TdlgMainMenu::ActionStopExecute(QObject*) { ActionSolve->Tag = 1; }

void TdlgMainMenu::ActionStopUpdate(QObject*) { ActionStop->setEnabled(ActionSolve->Tag == 0); }

} // namespace tovik
