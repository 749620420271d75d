#pragma once
#include <QObject>

class QWidget;

namespace tovik {

// A window's entrance effect, run each time the window is shown.
// deExplodeExt: the window grows out of its centre while fading in.
class TFormEffect : public QObject {
    Q_OBJECT
public:
    enum Effect { deNone, deExplodeExt };

    TFormEffect(QWidget* form, Effect effect);
    Effect effect() const { return effect_; }

    static constexpr int kDurationMs = 250;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    Effect effect_;
};

} // namespace tovik
