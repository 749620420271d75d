/*
 * Builds a small modal text prompt with hand-placed controls and offers it through the dialog
 * service. The constructor measures the font first, then stacks label, edit and buttons downwards,
 * with each top taken from the height of what stands above. InputNameQuery passes the service a
 * function that creates and runs the form, and writes the caller's value after an Ok only.
 */
#include "uInputNameQuery.h"

#include "platform/DialogService.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace tovik {

namespace {

// a * b / c rounded to the nearest integer.
int m(int a, int b, int c)
{
    // The product is formed as a double, so it cannot overflow an int. Halves round away from
    // zero: m(50, 7, 4) is 87.5 and gives 88.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

QSize GetAveCharSize(const QFont& font)
{
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {fm.horizontalAdvance(letters) / 52, fm.height()};
}

TInputNameQueryForm::TInputNameQueryForm(const QString& caption, const QString& prompt,
                                         const QString& value, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("InputNameQuery"));
    setWindowTitle(caption);
    setModal(true);
    // Every size below follows the font and nothing else: the buttons keep
    // the width the font gives them whatever the application's style asks,
    // and the font is measured as that style leaves it.
    setStyleSheet(QStringLiteral("QPushButton { min-width: 0px; min-height: 0px; padding: 0px; }"));
    // Polishing otherwise waits until the window is first shown, after the geometry below has been
    // fixed.
    ensurePolished();
    const QSize ave = GetAveCharSize(font());
    // Horizontal measures are quarters of X and vertical ones eighths of Y: with X = 6 the edit is
    // m(164, 6, 4) = 246 pixels wide.
    const int X = ave.width();
    const int Y = ave.height();

    Prompt = new QLabel(prompt, this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setWordWrap(true);
    const int labelLeft = m(8, X, 4);
    const int labelTop = m(8, Y, 8);
    const int maxWidth = m(164, X, 4);
    // A long prompt wraps onto further lines and makes the label taller.
    const QRect text = QFontMetrics(Prompt->font())
                           .boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap, prompt);
    Prompt->setGeometry(labelLeft, labelTop, std::min(text.width(), maxWidth), text.height());

    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setMaxLength(kMaxLength);
    Edit->setText(value);
    Edit->selectAll();
    const int editTop = labelTop + Prompt->height() + 5;
    Edit->setGeometry(labelLeft, editTop, m(164, X, 4), Edit->sizeHint().height());

    const int buttonTop = editTop + Edit->height() + 15;
    const int buttonWidth = m(50, X, 4);
    const int buttonHeight = m(14, Y, 8);
    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    OkButton->setGeometry(m(38, X, 4), buttonTop, buttonWidth, buttonHeight);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // An auto-default button takes over the Enter key while it has the focus.
    CancelButton->setAutoDefault(false);
    // Ok spans 38 to 88 and Cancel 92 to 142 of the 180 units of width, which leaves 38 on either
    // side.
    CancelButton->setGeometry(m(92, X, 4), buttonTop, buttonWidth, buttonHeight);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(m(180, X, 4), CancelButton->y() + CancelButton->height() + 13);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // rect().center() is relative to the window's own corner, so the difference is the
        // top-left position that centres it.
        move(area.center() - rect().center());
    }
    Edit->setFocus();
}

QString TInputNameQueryForm::Text() const
{
    return Edit->text();
}

bool InputNameQuery(const QString& caption, const QString& prompt, QString& value)
{
    tovik::DialogRequest r;
    r.kind = tovik::DialogKind::Custom;
    r.name = QStringLiteral("InputNameQuery");
    r.caption = caption;
    r.text = prompt;
    r.initialText = value;
    r.buttons = {tovik::DialogButton::Ok, tovik::DialogButton::Cancel};
    r.defaultButton = tovik::DialogButton::Ok;
    // The texts are captured by value; value in particular is the caller's reference and stays
    // untouched while the form runs.
    r.run = [caption, prompt, value](QWidget*) {
        // Owned by the application, centred on the screen.
        TInputNameQueryForm form(caption, prompt, value);
        tovik::DialogResult result;
        if (form.exec() == QDialog::Accepted) {
            result.button = tovik::DialogButton::Ok;
            result.text = form.Text();
        } else {
            result.button = tovik::DialogButton::Cancel;
        }
        return result;
    };
    const tovik::DialogResult result = tovik::DialogService::show(r);
    if (result.button != tovik::DialogButton::Ok)
        return false;
    // The limit is applied again to whatever text the service returns, so value holds at most 30
    // characters after an Ok.
    value = result.text.left(TInputNameQueryForm::kMaxLength);
    return true;
}

} // namespace tovik
