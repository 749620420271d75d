/*
 * Turns a left click, pressed and released on the label, into the clicked signal and then opens
 * the target.
 */
#include "platform/LinkLabel.h"

#include "platform/Log.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace tovik {

TLinkLabel::TLinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

QUrl TLinkLabel::Target() const
{
    const QString target = (jumpTarget_.isEmpty() ? text() : jumpTarget_).trimmed();
    if (target.isEmpty())
        return {};
    if (!target.contains(QLatin1Char(':')) && target.contains(QLatin1Char('@')))
        return QUrl(QStringLiteral("mailto:") + target);
    // A scheme is required: a caption without one gives an empty URL, and the click then only
    // emits clicked.
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Releasing outside the label cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (!click)
        return;
    // Emitted before Target is read, so a directly connected slot can still change the jump target
    // for this click.
    emit clicked();
    const QUrl url = Target();
    if (url.isValid() && !QDesktopServices::openUrl(url))
        qCWarning(lcPlatform) << "link not opened:" << url.toString();
}

} // namespace tovik
