#pragma once
#include <QWidget>

namespace tovik {

// An on/off switch. Every change of state, by the player or by code, fires
// OnOn or OnOff. A left mouse press toggles and then fires OnClick, which sees
// the new state; the space bar toggles too, but fires no OnClick.
class TSwitch : public QWidget {
    Q_OBJECT
public:
    explicit TSwitch(QWidget* parent = nullptr);

    bool StateOn() const { return on_; }
    void SetStateOn(bool on);

    QSize sizeHint() const override { return {60, 20}; }

signals:
    void OnOn();
    void OnOff();
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool on_ = false;
};

} // namespace tovik
