#include "platform/Switch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tovik {

TSwitch::TSwitch(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TSwitch::SetStateOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    update();
    if (on_)
        emit OnOn();
    else
        emit OnOff();
}

// Two pictures: a green track with the knob on the right for on, a grey
// track with the knob on the left for off. No focus frame.
void TSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(on_ ? QColor(46, 160, 67) : QColor(190, 190, 190));
    p.drawRoundedRect(track, radius, radius);

    const qreal d = track.height() - 4;
    const qreal x = on_ ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));

    QFont f = font();
    f.setPixelSize(qMax(8, height() / 2));
    f.setBold(true);
    p.setFont(f);
    p.setPen(on_ ? Qt::white : QColor(70, 70, 70));
    const QRectF label = on_ ? QRectF(track.left() + 4, track.top(), x - track.left() - 4, track.height())
                             : QRectF(x + d, track.top(), track.right() - x - d - 4, track.height());
    p.drawText(label, Qt::AlignCenter, on_ ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void TSwitch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    SetStateOn(!on_);
    emit OnClick();
}

void TSwitch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        SetStateOn(!on_);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tovik
