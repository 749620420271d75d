/*
 * Plays a short grow-and-fade animation on a widget at each Show event it receives. The object
 * filters the events of its own parent and starts a new animation for each show. One running value
 * drives both the mask and the window opacity, and the finish handler then removes the mask and
 * restores full opacity.
 */
#include "platform/FormEffect.h"

#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>

namespace tovik {

TFormEffect::TFormEffect(QWidget* form, Effect effect)
    : QObject(form)
    , form_(form)
    , effect_(effect)
{
    form_->installEventFilter(this);
}

bool TFormEffect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_ && event->type() == QEvent::Show && effect_ == deExplodeExt) {
        auto* anim = new QVariantAnimation(form_);
        anim->setDuration(kDurationMs);
        anim->setStartValue(0.15);
        anim->setEndValue(1.0);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        QPointer<QWidget> form = form_;
        connect(anim, &QVariantAnimation::valueChanged, form_, [form](const QVariant& v) {
            if (!form)
                return;
            const double k = v.toDouble();
            const QRect r = form->rect();
            // At k = 0.15 a form of 400 by 200 shows only 60 by 30 pixels around its centre; qMax
            // keeps at least one pixel each way.
            const int w = qMax(1, int(r.width() * k)), h = qMax(1, int(r.height() * k));
            form->setMask(QRegion(QRect(r.center().x() - w / 2, r.center().y() - h / 2, w, h)));
            form->setWindowOpacity(k);
        });
        connect(anim, &QVariantAnimation::finished, form_, [form] {
            if (form) {
                form->clearMask();
                form->setWindowOpacity(1.0);
            }
        });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The filter only watches: false lets the form go on to handle the event itself.
    return false;
}

} // namespace tovik
