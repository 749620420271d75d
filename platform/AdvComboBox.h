#pragma once
#include <QComboBox>
#include <QLabel>
#include <QPointer>

class QLabel;

namespace tovik {

// A drop-down box with an editable text field and a caption label above it.
// Only the player's own actions raise OnChange: picking an entry (re-picking
// the current one included), or typing a text that names an entry exactly,
// which picks that entry. A typed text that names no entry selects nothing
// and raises nothing. Setting ItemIndex from code raises nothing.
class TAdvComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TAdvComboBox(QWidget* parent = nullptr);
    ~TAdvComboBox() override;

    // The selected entry, -1 for none (also while the typed text names none).
    int ItemIndex() const;
    // Selects an entry without raising OnChange; an index outside the list
    // selects nothing.
    void SetItemIndex(int index);

    // The label attached above the box at its left edge, 2 pixels away.
    QString LabelCaption() const;
    void SetLabelCaption(const QString& caption);
    QLabel* Label() const { return label_; }

signals:
    // The box received the input focus.
    void OnEnter();
    // The player picked an entry, or typed the text of one.
    void OnChange();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void textTyped(const QString& text);
    void placeLabel();

    QPointer<QLabel> label_;
    bool edited_ = false;
    // Set while leaving the text field: a typed text that matches an entry
    // is not taken as a pick of that entry.
    bool finishingEdit_ = false;
};

} // namespace tovik
