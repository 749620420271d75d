#pragma once
#include <QLabel>
#include <QString>

namespace tovik {

// A label whose caption may break its lines with a carriage return alone,
// as the game's captions do; it shows each as a line break.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

private:
    QString caption_;
};

} // namespace tovik
