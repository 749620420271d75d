#include "MainMenuParts.h"

#include "platform/TipOfDay.h"

#include <QtTest>

#include <stdexcept>

namespace tovik::test {

namespace {

template <class T>
T* Part(const QWidget& window, const char* name)
{
    T* part = window.findChild<T*>(QLatin1String(name));
    if (!part)
        throw std::logic_error(std::string("the main window has no component ") + name);
    return part;
}

} // namespace

MainMenuParts::MainMenuParts(const QWidget& w)
    : AdvStringGrid(Part<TAdvStringGrid>(w, "AdvStringGrid"))
    , JvStatusBar(Part<TStatusBar>(w, "JvStatusBar"))
    , swtSugest(Part<TSwitch>(w, "swtSugest"))
    , swtNumeric(Part<TSwitch>(w, "swtNumeric"))
    , swtSounds(Part<TSwitch>(w, "swtSounds"))
    , lblSugest(Part<QLabel>(w, "lblSugest"))
    , lblNumeric(Part<QLabel>(w, "lblNumeric"))
    , lblSounds(Part<QLabel>(w, "lblSounds"))
    , lblTime(Part<QLabel>(w, "lblTime"))
    , lblUser(Part<QLabel>(w, "lblUser"))
    , lblSolved(Part<QLabel>(w, "lblSolved"))
    , imgSolved(Part<QLabel>(w, "imgSolved"))
    , lblFilled(Part<TTwinkleLabel>(w, "lblFilled"))
    , lblMissing(Part<TTwinkleLabel>(w, "lblMissing"))
    , pnlMain(Part<QFrame>(w, "pnlMain"))
    , pnlClient(Part<QFrame>(w, "pnlClient"))
    , tb_5(Part<QToolButton>(w, "tb_5"))
{
}

bool ShowStarted(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    const TTipOfDay* tips = Part<TTipOfDay>(window, "JvTipOfDay");
    return QTest::qWaitFor([tips] { return !tips->WaitingForStart(); });
}

} // namespace tovik::test
