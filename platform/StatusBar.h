#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

namespace tovik {

// A status bar of fixed-width text panels.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // Adds a panel of the given width; panels are numbered from 0 in order.
    // The last panel stretches to the right edge.
    void AddPanel(int width);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

private:
    QList<QLabel*> panels_;
};

} // namespace tovik
