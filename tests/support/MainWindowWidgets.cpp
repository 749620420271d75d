/*
 * Finds the main window's components by object name and type when the struct is built, and keeps
 * plain pointers that are valid only while those children live. ShowStarted uses the same lookup
 * to wait for the end of the window's start.
 */
#include "MainWindowWidgets.h"

#include "platform/TipOfDay.h"

#include <QtTest>

#include <stdexcept>

namespace tovik::test {

namespace {

template <class T>
T* Widget(const QWidget& window, const char* name)
{
    T* part = window.findChild<T*>(QLatin1String(name));
    // findChild gives null for a missing name and for a wrong type alike; throwing names the
    // component here instead of letting a test crash on it later.
    if (!part)
        throw std::logic_error(std::string("the main window has no component ") + name);
    return part;
}

} // namespace

MainWindowWidgets::MainWindowWidgets(const QWidget& w)
    : AdvStringGrid(Widget<TAdvStringGrid>(w, "AdvStringGrid"))
    , JvStatusBar(Widget<TStatusBar>(w, "JvStatusBar"))
    , swtSugest(Widget<TSwitch>(w, "swtSugest"))
    , swtNumeric(Widget<TSwitch>(w, "swtNumeric"))
    , swtSounds(Widget<TSwitch>(w, "swtSounds"))
    , lblSugest(Widget<QLabel>(w, "lblSugest"))
    , lblNumeric(Widget<QLabel>(w, "lblNumeric"))
    , lblSounds(Widget<QLabel>(w, "lblSounds"))
    , lblTime(Widget<QLabel>(w, "lblTime"))
    , lblUser(Widget<QLabel>(w, "lblUser"))
    , lblSolved(Widget<QLabel>(w, "lblSolved"))
    , imgSolved(Widget<QLabel>(w, "imgSolved"))
    , lblFilled(Widget<TTwinkleLabel>(w, "lblFilled"))
    , lblMissing(Widget<TTwinkleLabel>(w, "lblMissing"))
    , pnlMain(Widget<QFrame>(w, "pnlMain"))
    , pnlClient(Widget<QFrame>(w, "pnlClient"))
    , tb_5(Widget<QToolButton>(w, "tb_5"))
{
}

bool ShowStarted(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    const TTipOfDay* tips = Widget<TTipOfDay>(window, "JvTipOfDay");
    // qWaitFor runs the event loop while it polls, so the start can go on meanwhile. Each of the
    // two waits has Qt's own default timeout.
    return QTest::qWaitFor([tips] { return !tips->WaitingForStart(); });
}

} // namespace tovik::test
