#pragma once
#include <QDialog>
#include <QSize>
#include <QString>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovik {

// The average character size of a font: the extent of "A".."Z" "a".."z",
// width divided by 52 (rounded down), and the full height.
QSize GetAveCharSize(const QFont& font);

// The small name-input window: a prompt, a one-line edit of at most 30
// characters, and "Ok" / "Cancel" (fixed words, never translated). Every size
// derives from the average character size of the window's font.
class TInputNameQueryForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 30;

    TInputNameQueryForm(const QString& caption, const QString& prompt, const QString& value,
                        QWidget* parent = nullptr);

    QString Text() const;

    QLabel* Prompt = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// Shows the name-input window (through the dialog service, as the custom
// dialog "InputNameQuery") with value as its initial text. True on Ok, with
// value set to the typed text (possibly empty); false on Cancel, Esc or
// closing the window, value unchanged.
bool InputNameQuery(const QString& caption, const QString& prompt, QString& value);

} // namespace tovik
