#pragma once
#include <QLabel>
#include <QUrl>

namespace tovik {

// A label that opens an address when clicked, with the system's handler
// for it (QDesktopServices): the jump target, a web address with its
// scheme written out; without one, the caption itself, where a mail
// address opens a new mail to it. It shows the hand cursor.
class TLinkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString JumpTarget READ JumpTarget WRITE SetJumpTarget)
public:
    explicit TLinkLabel(QWidget* parent = nullptr);

    QString JumpTarget() const { return jumpTarget_; }
    void SetJumpTarget(const QString& target) { jumpTarget_ = target; }

    // Where a click goes; empty when there is nothing to open.
    QUrl Target() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString jumpTarget_;
    bool pressed_ = false;
};

} // namespace tovik
