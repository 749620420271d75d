#include "platform/AdvComboBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace tovik {

TAdvComboBox::TAdvComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // typed text never becomes an entry
    setCompleter(nullptr);                // and is never completed from the list
    setDuplicatesEnabled(true);
    label_ = new QLabel(parent);
    connect(this, &QComboBox::activated, this, [this] {
        if (finishingEdit_)
            return;
        edited_ = false;
        emit OnChange();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, &TAdvComboBox::textTyped);
}

void TAdvComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    // A style sheet fixes the text field's font when it is polished; a new
    // family of the box (a translation) must still reach what it shows.
    if (event->type() == QEvent::FontChange && lineEdit() && lineEdit()->font().family() != font().family()) {
        QFont f = lineEdit()->font();
        f.setFamily(font().family());
        lineEdit()->setFont(f);
    }
}

TAdvComboBox::~TAdvComboBox()
{
    delete label_; // the label lives beside the box, in its parent
}

int TAdvComboBox::ItemIndex() const
{
    return edited_ ? -1 : currentIndex();
}

void TAdvComboBox::SetItemIndex(int index)
{
    edited_ = false;
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

QString TAdvComboBox::LabelCaption() const
{
    return label_ ? label_->text() : QString();
}

void TAdvComboBox::SetLabelCaption(const QString& caption)
{
    if (!label_)
        return;
    label_->setText(caption);
    label_->adjustSize();
    placeLabel();
}

void TAdvComboBox::textTyped(const QString& text)
{
    // A text that names an entry is a pick of that entry; any other text
    // selects nothing and changes nothing else.
    const int entry = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0) {
        edited_ = true;
        return;
    }
    const int cursor = lineEdit()->cursorPosition();
    edited_ = false;
    setCurrentIndex(entry);
    lineEdit()->setCursorPosition(cursor);
    emit OnChange();
}

void TAdvComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Closing the drop-down list hands the focus back; that is no new entry.
    if (event->reason() != Qt::PopupFocusReason)
        emit OnEnter();
}

void TAdvComboBox::focusOutEvent(QFocusEvent* event)
{
    finishingEdit_ = true;
    QComboBox::focusOutEvent(event);
    finishingEdit_ = false;
}

void TAdvComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    finishingEdit_ = enter;
    QComboBox::keyPressEvent(event);
    finishingEdit_ = false;
}

void TAdvComboBox::moveEvent(QMoveEvent* event)
{
    QComboBox::moveEvent(event);
    placeLabel();
}

void TAdvComboBox::placeLabel()
{
    if (label_)
        label_->move(x(), y() - 2 - label_->height());
}

} // namespace tovik
