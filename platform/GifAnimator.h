#pragma once
#include <QImage>
#include <QList>
#include <QWidget>

class QIODevice;
class QTimer;

namespace tovik {

// An animated picture: the frames of a GIF and the delays stored in it,
// drawn at their natural size from the top-left corner. It rests on one
// frame until Animate is set; a pass then shows the frames in order at
// their delays. After the last frame it goes on with frame 0 when Loop is
// on; with Loop off it returns to frame 0 and stops (Animate goes off).
class TGifAnimator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Animate READ Animate WRITE SetAnimate)
    Q_PROPERTY(int FrameIndex READ FrameIndex WRITE SetFrameIndex)
    Q_PROPERTY(bool Loop READ Loop WRITE SetLoop)
public:
    explicit TGifAnimator(QWidget* parent = nullptr);

    // Replaces the picture with the animation read from stream, resting on
    // frame 0. False, and no picture, when the data is no readable GIF.
    bool LoadFromStream(QIODevice* stream);

    int FrameCount() const { return int(frames_.size()); }
    // The delay stored for a frame, in ms.
    int FrameDelay(int index) const;
    QImage Frame(int index) const;

    bool Animate() const { return animate_; }
    // On: starts a pass from the current frame unless one is running.
    // Off: stops on the current frame.
    void SetAnimate(bool on);
    int FrameIndex() const { return frame_; }
    void SetFrameIndex(int index);
    bool Loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }

signals:
    // Every move of the mouse over the picture, with or without a button.
    void MouseMove();
    void FrameChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Advance();
    void ShowFrame(int index);

    QList<QImage> frames_;
    QList<int> delays_;
    QTimer* timer_ = nullptr;
    int frame_ = 0;
    bool animate_ = false;
    bool loop_ = true;
};

} // namespace tovik
