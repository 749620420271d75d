#include "platform/StatusBar.h"

#include <QLabel>

namespace tovik {

TStatusBar::TStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setFixedHeight(24);
}

void TStatusBar::AddPanel(int width)
{
    // As in the native status bar, the last panel reaches the right edge;
    // the others keep their widths.
    if (!panels_.isEmpty()) {
        QLabel* previous = panels_.last();
        removeWidget(previous);
        previous->setFixedWidth(previous->minimumWidth());
        insertWidget(static_cast<int>(panels_.size()) - 1, previous, 0);
        previous->show();
    }
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("JvStatusBarPanel%1").arg(panels_.size()));
    panel->setMinimumWidth(width);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    addWidget(panel, 1);
    panels_.append(panel);
}

QString TStatusBar::PanelText(int index) const
{
    return index >= 0 && index < panels_.size() ? panels_.at(index)->text() : QString();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    if (index >= 0 && index < panels_.size())
        panels_.at(index)->setText(text);
}

} // namespace tovik
