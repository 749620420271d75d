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

struct MainMenuParts {
    explicit MainMenuParts(const QWidget& window);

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

inline MainMenuParts Parts(const QWidget& window) { return MainMenuParts(window); }
inline MainMenuParts Parts(const QWidget* window) { return MainMenuParts(*window); }

} // namespace tovik::test
