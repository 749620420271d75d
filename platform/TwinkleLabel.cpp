#include "platform/TwinkleLabel.h"

#include <QFontMetrics>
#include <QTimer>

namespace tovik {

TTwinkleLabel::TTwinkleLabel(QWidget* parent)
    : QLabel(parent)
    , timer_(new QTimer(this))
{
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, [this] {
        shown_ = !shown_;
        ApplyStyle();
    });
    setAlignment(Qt::AlignCenter);
}

void TTwinkleLabel::SetTwinkle(bool on)
{
    if (on == twinkle_)
        return;
    twinkle_ = on;
    shown_ = false;
    if (on)
        timer_->start();
    else
        timer_->stop();
    ApplyStyle();
}

void TTwinkleLabel::SetCaption(const QString& text)
{
    if (text == this->text())
        return;
    setText(text);
    const int size = FittedPixelSize(text);
    if (size != pixelSize_) {
        pixelSize_ = size;
        ApplyStyle();
    }
}

int TTwinkleLabel::FittedPixelSize(const QString& text)
{
    QFont f = font();
    if (width() != fitWidth_ || f.family() != fitFamily_) {
        fitted_.clear();
        fitWidth_ = width();
        fitFamily_ = f.family();
    }
    if (const auto known = fitted_.constFind(text); known != fitted_.cend())
        return *known;
    f.setBold(true);
    int size = 12;
    for (; size > 8; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= width() - 6)
            break;
    }
    fitted_.insert(text, size);
    return size;
}

void TTwinkleLabel::SetColours(const QColor& frame, const QColor& background)
{
    frame_ = frame;
    background_ = background;
    ApplyStyle();
}

void TTwinkleLabel::ApplyStyle()
{
    const QColor text = shown_ ? twinkleColor_ : QColor(Qt::white);
    setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; background-color: %2; color: %3; font-weight: bold; "
                                 "font-size: %4px; }")
                      .arg(frame_.name(), background_.name(), text.name())
                      .arg(pixelSize_));
}

} // namespace tovik
