#pragma once
// The main window's components as a test reaches them: by their names, the
// way the translation tables and the dialogs' owners find them too.
#include "platform/AdvStringGrid.h"
#include "platform/StatusBar.h"
#include "platform/Switch.h"
#include "platform/TwinkleLabel.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace tovik::test {

struct MainWindowWidgets {
    explicit MainWindowWidgets(const QWidget& window);

    TAdvStringGrid* AdvStringGrid;
    TStatusBar* JvStatusBar;
    TSwitch* swtSugest;
    TSwitch* swtNumeric;
    TSwitch* swtSounds;
    QLabel* lblSugest;
    QLabel* lblNumeric;
    QLabel* lblSounds;
    QLabel* lblTime;
    QLabel* lblUser;
    QLabel* lblSolved;
    QLabel* imgSolved;
    TTwinkleLabel* lblFilled;
    TTwinkleLabel* lblMissing;
    QFrame* pnlMain;
    QFrame* pnlClient;
    QToolButton* tb_5;
};

inline MainWindowWidgets Widgets(const QWidget& window) { return MainWindowWidgets(window); }
inline MainWindowWidgets Widgets(const QWidget* window) { return MainWindowWidgets(*window); }

// Shows the main window as the message loop does and waits until its start
// is over: the window is active and the tip of the day has had its one
// chance to show itself. False when that did not happen in time.
bool ShowStarted(QWidget& window);

} // namespace tovik::test
