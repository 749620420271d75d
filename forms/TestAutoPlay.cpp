/*
 * Feeds synthetic mouse and key events to the main window's grid, so puzzles are filled in through
 * its ordinary input handlers. StartAutoPlay reads the count and queues the first Play; a Play
 * handles one entry and queues the next, until the entry lies past the count or the end of the
 * box. The window is held by a QPointer between turns, since it may be gone when the next one
 * starts.
 */
#include "forms/TestAutoPlay.h"

#include "forms/udlgMainMenu.h"
#include "generator/FastSolver.h"
#include "hooks/Hooks.h"
#include "platform/AdvComboBox.h"
#include "platform/TestHooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace tovik::testhooks {

namespace {

// sendEvent delivers at once, so the grid has handled both events on return. The release names no
// held button, because the left one is already up.
void Click(TAdvStringGrid* grid, int col, int row)
{
    const QPointF at = grid->CellRect(col, row).center();
    const QPointF global = grid->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &release);
}

void Type(TAdvStringGrid* grid, int digit)
{
    const QString text = QString::number(digit);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit, Qt::NoModifier, text);
    QCoreApplication::sendEvent(grid, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + digit, Qt::NoModifier, text);
    QCoreApplication::sendEvent(grid, &release);
}

// One puzzle: the pick, then the missing digits cell by cell.
void Play(const QPointer<TdlgMainMenu>& window, int entry, int last)
{
    if (!window)
        return;
    TdlgMainMenu& w = *window;
    TAdvComboBox* box = w.PuzzleBoxControl(w.BoxCode());
    auto* grid = w.findChild<TAdvStringGrid*>(QStringLiteral("AdvStringGrid"));
    if (!box || !grid || entry > last || entry >= box->count()) {
        Event("played");
        return;
    }
    box->setCurrentIndex(entry);
    // In a Qt combo box setCurrentIndex does not emit activated, which stands for a user's pick,
    // so it is emitted by hand.
    emit box->activated(entry);
    fast::Grid puzzle{};
    // The board is addressed by column and row from 1, the solver's grid row by row from 0: column
    // 3, row 2 goes to index 11.
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            puzzle[static_cast<std::size_t>((r - 1) * 9 + c - 1)] = static_cast<std::uint8_t>(w.Game().board(c, r).Value);
    fast::Grid solution{};
    if (fast::CountSolutions(puzzle, 1, &solution) == 1) {
        // Handlers run by a click or a key may destroy the window, and w dangles then, so the
        // pointer is tested again before w is used.
        for (int c = 1; c <= 9 && window; ++c)
            for (int r = 1; r <= 9 && window; ++r)
                if (w.Game().board(c, r).Value == 0) {
                    Click(grid, c - 1, r - 1);
                    Type(grid, solution[static_cast<std::size_t>((r - 1) * 9 + c - 1)]);
                }
        if (window && w.Game().solved)
            Append(QJsonObject{{QStringLiteral("event"), QStringLiteral("solved")}, {QStringLiteral("entry"), entry}});
    }
    QTimer::singleShot(0, qApp, [window, entry, last] { Play(window, entry + 1, last); });
}

} // namespace

void StartAutoPlay(QMainWindow& mainWindow)
{
    auto* window = qobject_cast<TdlgMainMenu*>(&mainWindow);
    if (!window)
        return;
    bool ok = false;
    const int count = hooks::Read(hooks::Hook::TestAutoPlay).toInt(&ok);
    if (!ok || count <= 0)
        return;
    QTimer::singleShot(0, qApp, [window = QPointer<TdlgMainMenu>(window), count] { Play(window, 1, count); });
}

} // namespace tovik::testhooks
