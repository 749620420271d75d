#include "platform/SecondaryWindow.h"

#include "platform/Cursors.h"
#include "platform/StatusBar.h"

#include <QAbstractButton>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStatusTipEvent>

#include <algorithm>

namespace tovik {

HintToStatus::HintToStatus(QWidget* window, TStatusBar* bar, int panel)
    : QObject(window)
    , bar_(bar)
    , panel_(panel)
{
    window->installEventFilter(this);
}

bool HintToStatus::eventFilter(QObject* watched, QEvent* event)
{
    // Status tips travel up from the widget under the mouse to its window.
    if (event->type() == QEvent::StatusTip && bar_) {
        bar_->SetPanelText(panel_, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CentreOn(QWidget* window, const QWidget* owner)
{
    const QWidget* over = owner ? owner->window() : nullptr;
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect r(QPoint(0, 0), window->size());
    r.moveCenter(over ? over->frameGeometry().center() : area.center());
    // On the screen's free area, the top-left corner first.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
    window->move(r.topLeft());
}

namespace {

class EscapeEater : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeepOpenOnEscape(QDialog* dialog)
{
    dialog->installEventFilter(new EscapeEater(dialog));
}

void MakeSpeedButton(QAbstractButton* button)
{
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(ScreenCursor(1));
    button->setStyleSheet(QStringLiteral(
        "QAbstractButton { background-color: #d6eff3; color: black; padding: 0px; border-radius: 0px;"
        " border: 1px solid; border-color: #ffffff #404040 #404040 #ffffff; }"
        "QAbstractButton:pressed { border-color: #404040 #ffffff #ffffff #404040; }"
        "QAbstractButton:disabled { color: #a0a0a0; }"));
}

} // namespace tovik
