/*
 * Decodes a whole GIF into memory and plays it in a widget. SetAnimate arms the timer with the
 * current frame's delay; each timeout runs Advance, which shows the next frame and arms the timer
 * again. The frame and delay lists are filled in step and share one index. Once a picture is
 * loaded, frame changes go through ShowFrame, which ties the repaint to the FrameChanged signal.
 */
#include "platform/GifAnimator.h"

#include "platform/Environment.h"

#include <QMouseEvent>
#include <QImageReader>
#include <QPainter>
#include <QTimer>

namespace tovik {

TGifAnimator::TGifAnimator(QWidget* parent)
    : QWidget(parent)
    , timer_(new QTimer(this))
{
    // Single shot because the delay may differ from frame to frame: each tick sets the next
    // interval itself.
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TGifAnimator::Advance);
    // Moves without a button pressed count too.
    setMouseTracking(true);
}

bool TGifAnimator::LoadFromStream(QIODevice* stream)
{
    // Stopping first keeps a running pass from carrying on over the new or emptied picture.
    SetAnimate(false);
    frames_.clear();
    delays_.clear();
    frame_ = 0;
    // Frame by frame, each with the delay stored for it.
    QImageReader reader(stream, "gif");
    while (reader.canRead()) {
        const QImage image = reader.read();
        // One frame that fails to decode drops those already read, so the load yields no picture
        // at all.
        if (image.isNull()) {
            frames_.clear();
            delays_.clear();
            break;
        }
        frames_.append(image);
        delays_.append(reader.nextImageDelay());
    }
    update();
    return !frames_.isEmpty();
}

int TGifAnimator::FrameDelay(int index) const
{
    // An index out of range gives 0.
    return delays_.value(index, 0);
}

QImage TGifAnimator::Frame(int index) const
{
    return frames_.value(index);
}

void TGifAnimator::SetAnimate(bool on)
{
    if (on == animate_)
        return;
    if (on && frames_.isEmpty())
        return;
    animate_ = on;
    if (on)
        timer_->start(ScaledMs(FrameDelay(frame_)));
    else
        timer_->stop();
}

void TGifAnimator::SetFrameIndex(int index)
{
    if (index < 0 || index >= FrameCount())
        return;
    ShowFrame(index);
    if (animate_)
        timer_->start(ScaledMs(FrameDelay(frame_)));
}

void TGifAnimator::Advance()
{
    if (!animate_)
        return;
    int next = frame_ + 1;
    if (next >= FrameCount()) {
        next = 0;
        if (!loop_) {
            // Cleared before ShowFrame emits FrameChanged, so a listener already sees the pass as
            // ended.
            animate_ = false;
            ShowFrame(0);
            return;
        }
    }
    ShowFrame(next);
    timer_->start(ScaledMs(FrameDelay(frame_)));
}

void TGifAnimator::ShowFrame(int index)
{
    // Also spares a GIF of one frame a signal and a repaint at every wrap.
    if (index == frame_)
        return;
    frame_ = index;
    update();
    emit FrameChanged(frame_);
}

void TGifAnimator::paintEvent(QPaintEvent*)
{
    if (frames_.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frames_.at(frame_));
}

void TGifAnimator::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove();
    event->accept();
}

} // namespace tovik
