#include "platform/RadioGroup.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>

namespace tovik {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    // clicked() comes from the mouse and from the arrow keys, never from code.
    connect(group_, &QButtonGroup::buttonClicked, this, [this] { emit OnClick(this); });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    if (items == items_)
        return;
    const int keep = ItemIndex();
    items_ = items;
    rebuild();
    SetItemIndex(keep < items_.size() ? keep : -1);
}

int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_.at(i)->isChecked())
            return i;
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < buttons_.size()) {
        buttons_.at(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it for a moment.
    group_->setExclusive(false);
    for (QRadioButton* b : std::as_const(buttons_))
        b->setChecked(false);
    group_->setExclusive(true);
}

void TRadioGroup::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    arrange();
}

void TRadioGroup::rebuild()
{
    for (int i = 0; i < buttons_.size() && i < items_.size(); ++i)
        buttons_.at(i)->setText(items_.at(i));
    while (buttons_.size() > items_.size()) {
        QRadioButton* b = buttons_.takeLast();
        group_->removeButton(b);
        delete b;
    }
    while (buttons_.size() < items_.size()) {
        auto* b = new QRadioButton(items_.at(buttons_.size()), this);
        b->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(buttons_.size()));
        group_->addButton(b, static_cast<int>(buttons_.size()));
        buttons_.append(b);
        b->show();
    }
    arrange();
}

// The items fill the columns top to bottom. Each column is as wide as its
// widest item; what the group has to spare goes between the columns, so that
// the text of an item keeps its distance from the circle of the next one.
void TRadioGroup::arrange()
{
    if (buttons_.isEmpty())
        return;
    const QRect area = contentsRect().adjusted(2, fontMetrics().height() / 2 + 4, 0, -4);
    const int perColumn = static_cast<int>((buttons_.size() + columns_ - 1) / columns_);
    const int height = area.height() / std::max(1, perColumn);
    QList<int> widths(columns_, 0);
    for (int i = 0; i < buttons_.size(); ++i)
        widths[i / perColumn] = std::max(widths[i / perColumn], buttons_.at(i)->sizeHint().width());
    int natural = 0;
    for (int w : std::as_const(widths))
        natural += w;
    const int gap = columns_ > 1 ? std::max(0, area.width() - natural) / (columns_ - 1) : 0;
    int x = area.left();
    for (int col = 0; col < columns_; ++col) {
        for (int row = 0; row < perColumn; ++row) {
            const int i = col * perColumn + row;
            if (i < buttons_.size())
                buttons_.at(i)->setGeometry(x, area.top() + row * height, widths.at(col), height);
        }
        x += widths.at(col) + gap;
    }
}

void TRadioGroup::mouseReleaseEvent(QMouseEvent* event)
{
    QGroupBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit OnClick(this);
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrange();
}

} // namespace tovik
