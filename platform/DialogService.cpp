/*
 * Sends each modal dialog request through one function, which records it and then picks who
 * answers: a responder set by a test, the dialog log hook, or a real Qt dialog. The record and the
 * responder live in one process-wide state object, so a responder stays in force for later
 * requests until it is cleared. The real path translates between the application's button and icon
 * enums and Qt's, runs the dialog until it closes, and turns the outcome back into a result.
 * Message boxes and error reports share one box; the other kinds return early with their own
 * dialogs.
 */
#include "platform/DialogService.h"

#include "platform/TaskDialog.h"
#include "platform/TestHooks.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

namespace tovik {

namespace {

struct State {
    DialogService::Responder responder;
    QList<DialogRequest> shown;
};

// Created on first use, so it is ready even for a call made while other files' statics are still
// being initialised. Access to its members is not locked.
State& state()
{
    static State s;
    return s;
}

// None maps to NoButton. There is no default label, so a compiler that checks enum switches can
// point out an enumerator added later.
QMessageBox::StandardButton toQt(DialogButton b)
{
    switch (b) {
    case DialogButton::Ok: return QMessageBox::Ok;
    case DialogButton::Cancel: return QMessageBox::Cancel;
    case DialogButton::Yes: return QMessageBox::Yes;
    case DialogButton::No: return QMessageBox::No;
    case DialogButton::Close: return QMessageBox::Close;
    case DialogButton::Abort: return QMessageBox::Abort;
    case DialogButton::Retry: return QMessageBox::Retry;
    case DialogButton::Ignore: return QMessageBox::Ignore;
    case DialogButton::None: break;
    }
    return QMessageBox::NoButton;
}

// Takes an int because that is what exec() returns; a value outside the list becomes None, which
// showReal uses as the cue to ask the box which button was clicked.
DialogButton fromQt(int b)
{
    switch (b) {
    case QMessageBox::Ok: return DialogButton::Ok;
    case QMessageBox::Cancel: return DialogButton::Cancel;
    case QMessageBox::Yes: return DialogButton::Yes;
    case QMessageBox::No: return DialogButton::No;
    case QMessageBox::Close: return DialogButton::Close;
    case QMessageBox::Abort: return DialogButton::Abort;
    case QMessageBox::Retry: return DialogButton::Retry;
    case QMessageBox::Ignore: return DialogButton::Ignore;
    default: return DialogButton::None;
    }
}

QMessageBox::Icon toQt(DialogIcon i)
{
    switch (i) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString displayText(const QString& s) { return DialogDisplayText(s); }

// A message box of a declared size: it keeps that size whenever it would
// size itself to its contents (on showing, after a new text or font).
class SizedMessageBox : public QMessageBox {
public:
    // An invalid size, which is what a default QSize is, leaves the box to size itself as usual.
    SizedMessageBox(QSize size, QWidget* parent)
        : QMessageBox(parent)
        , size_(size)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class adjusts the size to the contents while showing, so the declared size has
        // to be put back afterwards.
        QMessageBox::showEvent(event);
        keep();
    }
    bool event(QEvent* event) override
    {
        // The base handler may resize the box on a layout request; correcting the size before it
        // ran would be undone.
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            keep();
        return done;
    }

private:
    void keep()
    {
        // Stopping once the size matches also ends the cycle in which the changes below cause
        // another layout request that leads back here.
        if (!size_.isValid() || size() == size_)
            return;
        // The text wraps within the box instead of widening it.
        if (auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            text->setWordWrap(true);
        setFixedSize(size_);
    }
    QSize size_;
};

// These names are written to the dialog log, and the button names are also compared with the
// answer a test asks for, so changing one changes what tests must expect.
QString nameOf(DialogKind k)
{
    switch (k) {
    case DialogKind::MessageBox: return QStringLiteral("MessageBox");
    case DialogKind::TaskDialog: return QStringLiteral("TaskDialog");
    case DialogKind::ErrorReport: return QStringLiteral("ErrorReport");
    case DialogKind::OpenFile: return QStringLiteral("OpenFile");
    case DialogKind::SaveFile: return QStringLiteral("SaveFile");
    case DialogKind::Custom: return QStringLiteral("Custom");
    }
    return {};
}

QString nameOf(DialogButton b)
{
    switch (b) {
    case DialogButton::None: return QStringLiteral("None");
    case DialogButton::Ok: return QStringLiteral("Ok");
    case DialogButton::Cancel: return QStringLiteral("Cancel");
    case DialogButton::Yes: return QStringLiteral("Yes");
    case DialogButton::No: return QStringLiteral("No");
    case DialogButton::Close: return QStringLiteral("Close");
    case DialogButton::Abort: return QStringLiteral("Abort");
    case DialogButton::Retry: return QStringLiteral("Retry");
    case DialogButton::Ignore: return QStringLiteral("Ignore");
    }
    return {};
}

QString nameOf(DialogIcon i)
{
    switch (i) {
    case DialogIcon::None: return QStringLiteral("None");
    case DialogIcon::Information: return QStringLiteral("Information");
    case DialogIcon::Warning: return QStringLiteral("Warning");
    case DialogIcon::Error: return QStringLiteral("Error");
    case DialogIcon::Question: return QStringLiteral("Question");
    }
    return {};
}

// Test hook (TOVIK_DIALOG_LOG): record the request, answer by its default
// (or by the button a test asked for, where the dialog offers it).
DialogResult logAndAnswer(const DialogRequest& r)
{
    DialogResult d;
    // Falls back in steps: the declared default, then the first button, then Ok. With buttons Yes
    // and No and no default, the answer is Yes.
    d.button = r.defaultButton != DialogButton::None ? r.defaultButton
             : !r.buttons.isEmpty()                   ? r.buttons.constFirst()
                                                      : DialogButton::Ok;
    // A requested answer counts only if the dialog offers it: "No" replaces the default among Yes
    // and No, but leaves a dialog with just Ok answered by Ok.
    for (DialogButton b : r.buttons)
        if (nameOf(b) == testhooks::LoggedAnswer())
            d.button = b;
    d.verificationChecked = r.verificationChecked;
    // Only custom windows get text here; a logged file dialog comes back with an empty path, even
    // when its button is Ok.
    if (r.kind == DialogKind::Custom)
        d.text = qEnvironmentVariable("TOVIK_DIALOG_TEXT");

    QJsonArray buttons;
    for (DialogButton b : r.buttons)
        buttons.append(nameOf(b));
    QJsonArray titles;
    for (const QString& t : r.buttonTitles)
        titles.append(t);
    // Written after the answer is settled, so one entry holds both the request and the button it
    // was given.
    testhooks::Append(QJsonObject{
        {QStringLiteral("kind"), nameOf(r.kind)},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("caption"), r.caption},
        {QStringLiteral("title"), r.title},
        {QStringLiteral("text"), r.text},
        {QStringLiteral("icon"), nameOf(r.icon)},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("buttonTitles"), titles},
        {QStringLiteral("defaultButton"), nameOf(r.defaultButton)},
        {QStringLiteral("answer"), nameOf(d.button)},
        {QStringLiteral("sound"), r.sound},
        {QStringLiteral("expandCaption"), r.expandCaption},
        {QStringLiteral("expandedText"), r.expandedText},
        {QStringLiteral("verificationText"), r.verificationText},
        {QStringLiteral("verificationChecked"), r.verificationChecked},
    });
    return d;
}

} // namespace

DialogResult DialogService::show(const DialogRequest& request)
{
    State& s = state();
    // Recorded before anyone answers, so a responder already finds its own request last in
    // shown(), and a dialog opened from within this one is listed after it.
    s.shown.append(request);
    // The responder goes first, so a test that sets one gets its answers even while the dialog log
    // is active.
    if (s.responder)
        return s.responder(request);
    if (testhooks::DialogLogActive())
        return logAndAnswer(request);
    return showReal(request);
}

// An empty function has the same effect as clearResponder(), and scripted() then reports false.
void DialogService::setResponder(Responder responder) { state().responder = std::move(responder); }
void DialogService::clearResponder() { state().responder = nullptr; }
bool DialogService::scripted() { return static_cast<bool>(state().responder); }
// Hands out the live list, not a snapshot: later requests are appended to it and clearShown()
// empties it. Copy it to compare before and after.
const QList<DialogRequest>& DialogService::shown() { return state().shown; }
void DialogService::clearShown() { state().shown.clear(); }

// The example "CSV files|*.csv|TXT files (*.txt)|*.txt" splits into four parts and gives "CSV
// files (*.csv);;TXT files (*.txt)".
QString DialogFilterFromPairs(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over whole pairs; a last part without a partner is dropped, so an empty input gives an
    // empty filter.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        const QString pattern = parts.at(i + 1).trimmed();
        filters.append(name.contains(pattern) ? name : name + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

DialogResult ShowPlainMessage(const QString& caption, const QString& text, DialogIcon icon)
{
    DialogRequest r;
    r.kind = DialogKind::MessageBox;
    r.caption = caption;
    r.text = text;
    r.icon = icon;
    r.buttons = {DialogButton::Ok};
    r.defaultButton = DialogButton::Ok;
    return DialogService::show(r);
}

// The kinds that return inside the switch fill the result themselves; only MessageBox and
// ErrorReport break out to the box built below it.
DialogResult DialogService::showReal(const DialogRequest& r)
{
    DialogResult result;
    switch (r.kind) {
    case DialogKind::OpenFile:
        result.text = QFileDialog::getOpenFileName(r.parent, r.caption, r.initialPath, r.filter, nullptr,
                                                   r.nativeDialog ? QFileDialog::Options()
                                                                  : QFileDialog::DontUseNativeDialog);
        // A cancelled dialog returns an empty path, which is the only sign of it here, so the
        // button is derived from the text.
        result.button = result.text.isEmpty() ? DialogButton::Cancel : DialogButton::Ok;
        return result;
    case DialogKind::SaveFile: {
        // Built as an object because the static save function has no way to set a default suffix.
        QFileDialog dlg(r.parent, r.caption, r.initialPath, r.filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        if (!r.nativeDialog)
            dlg.setOption(QFileDialog::DontUseNativeDialog);
        if (!r.defaultExtension.isEmpty())
            dlg.setDefaultSuffix(r.defaultExtension);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            result.text = dlg.selectedFiles().constFirst();
            result.button = DialogButton::Ok;
        } else {
            result.button = DialogButton::Cancel;
        }
        return result;
    }
    case DialogKind::Custom:
        // Without a run function the result stays at its defaults, with None as its button.
        if (r.run)
            return r.run(r.parent);
        return result;
    case DialogKind::TaskDialog: {
        TaskDialog dlg(r, r.parent);
        dlg.exec();
        result.button = dlg.clicked();
        // Close can therefore come back although the caller never listed it: with just Yes and No,
        // dismissing the window yields Close.
        if (result.button == DialogButton::None) // closed by the window's button or Esc
            result.button = r.buttons.contains(DialogButton::Cancel) ? DialogButton::Cancel : DialogButton::Close;
        // With no check box on display, the caller's initial value is passed through unchanged.
        result.verificationChecked = r.verificationText.isEmpty() ? r.verificationChecked : dlg.verificationChecked();
        return result;
    }
    case DialogKind::ErrorReport:
    case DialogKind::MessageBox:
        break;
    }

    SizedMessageBox box(r.boxSize, r.parent);
    box.setWindowTitle(r.caption);
    // An error report has the critical icon whatever icon the request names.
    box.setIcon(r.kind == DialogKind::ErrorReport ? QMessageBox::Critical : toQt(r.icon));
    box.setText(displayText(r.text));
    if (!r.expandedText.isEmpty())
        box.setDetailedText(displayText(r.expandedText));
    // A copy, since the request is const and an empty list has to gain an Ok button.
    QList<DialogButton> buttons = r.buttons;
    if (buttons.isEmpty())
        buttons.append(DialogButton::Ok);
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton* button = box.addButton(toQt(buttons.at(i)));
        // Titles are matched by index. value() gives an empty string past the end of a shorter
        // list, so those buttons keep the platform's own text.
        const QString title = r.buttonTitles.value(i);
        if (button && !title.isEmpty())
            button->setText(title);
    }
    // Has to follow the loop, because Qt looks the default up among the buttons already added.
    if (r.defaultButton != DialogButton::None)
        box.setDefaultButton(toQt(r.defaultButton));
    QCheckBox* check = nullptr;
    if (!r.verificationText.isEmpty()) {
        // The box owns the check box, so its state must be read before the box goes out of scope
        // at the end of this function.
        check = new QCheckBox(displayText(r.verificationText), &box);
        check->setChecked(r.verificationChecked);
        box.setCheckBox(check);
    }
    const int answer = box.exec();
    result.button = fromQt(answer);
    // Second attempt when the return value of exec() matched no known button; if nothing was
    // clicked either, the result stays None.
    if (result.button == DialogButton::None && box.clickedButton())
        result.button = fromQt(box.standardButton(box.clickedButton()));
    result.verificationChecked = check ? check->isChecked() : r.verificationChecked;
    return result;
}

} // namespace tovik
