#pragma once
#include <QColor>
#include <QHash>
#include <QLabel>

class QTimer;

namespace tovik {

// A label with a blinking mode: while Twinkle is on, its text alternates
// between the label's own text colour and TwinkleColor.
class TTwinkleLabel : public QLabel {
    Q_OBJECT
public:
    explicit TTwinkleLabel(QWidget* parent = nullptr);

    bool Twinkle() const { return twinkle_; }
    void SetTwinkle(bool on);
    QColor TwinkleColor() const { return twinkleColor_; }
    void SetTwinkleColor(const QColor& colour) { twinkleColor_ = colour; }
    // Frame and background colours; the text is white on them.
    void SetColours(const QColor& frame, const QColor& background);
    // Sets the text in the largest font (up to 12 px) that fits the width.
    // A counter sets few distinct texts many times over, so each text's fit
    // is measured once for the label's width and face.
    void SetCaption(const QString& text);
    // The pixel size the caption is drawn in.
    int CaptionPixelSize() const { return pixelSize_; }
    // True while the blink shows TwinkleColor.
    bool TwinkleShown() const { return shown_; }

private:
    void ApplyStyle();
    int FittedPixelSize(const QString& text);

    bool twinkle_ = false;
    bool shown_ = false;
    QColor twinkleColor_ = Qt::black;
    QColor frame_ = Qt::black;
    QColor background_ = Qt::white;
    QTimer* timer_ = nullptr;
    int pixelSize_ = 12;
    // Fitted sizes by text, valid for fitWidth_ and fitFamily_.
    QHash<QString, int> fitted_;
    int fitWidth_ = -1;
    QString fitFamily_;
};

} // namespace tovik
