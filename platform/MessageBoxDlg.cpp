/*
 * Turns a message box call into a DialogRequest and returns the button DialogService reports.
 * Execute tidies the button list, fills the text through FormatText, starts the optional sound and
 * then shows the box. Buttons and type passed to it are stored in the object, so later calls that
 * leave them out reuse them.
 */
#include "platform/MessageBoxDlg.h"

#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/WaveList.h"

#include <QWidget>

#include <algorithm>

namespace tovik {

using tovik::DialogButton;

namespace {

// The rank also serves as index into ButtonTitles for Yes, No and Ok (0 to 2), so changing these
// numbers changes both order and titles.
int shownOrder(DialogButton b)
{
    switch (b) {
    case DialogButton::Yes: return 0;
    case DialogButton::No: return 1;
    case DialogButton::Ok: return 2;
    case DialogButton::Cancel: return 3;
    case DialogButton::Abort: return 4;
    case DialogButton::Retry: return 5;
    case DialogButton::Ignore: return 6;
    case DialogButton::Close: return 7;
    case DialogButton::None: break;
    }
    return 99;
}

tovik::DialogIcon iconOf(int type)
{
    switch (type) {
    case TMessageBoxDlg::mtWarning: return tovik::DialogIcon::Warning;
    case TMessageBoxDlg::mtError: return tovik::DialogIcon::Error;
    case TMessageBoxDlg::mtInformation: return tovik::DialogIcon::Information;
    case TMessageBoxDlg::mtConfirmation: return tovik::DialogIcon::Question;
    default: return tovik::DialogIcon::None;
    }
}

} // namespace

TMessageBoxDlg::TMessageBoxDlg(QObject* parent)
    : QObject(parent)
{
}

void TMessageBoxDlg::SetWaveIndex(int index)
{
    if (index >= 0)
        waveIndex_ = index;
}

QString TMessageBoxDlg::FormatText(const QString& pattern, const QVariantList& params)
{
    // Without parameters even "%%" stays doubled; with at least one it becomes "%".
    if (params.isEmpty())
        return pattern;
    QString out;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QChar('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        if (pattern.at(i + 1) == QChar('%')) {
            out += QChar('%');
            ++i;
            continue;
        }
        // %[-][width][.precision]type
        int j = i + 1;
        // Width and precision are skipped, not applied: "%-5d of %s" with 7 and "x" gives "7 of
        // x".
        while (j < pattern.size() && (pattern.at(j).isDigit() || pattern.at(j) == QChar('-')
                                      || pattern.at(j) == QChar('.')))
            ++j;
        if (j >= pattern.size()) {
            out += pattern.mid(i);
            break;
        }
        const QChar type = pattern.at(j).toLower();
        // A placeholder left as written uses up no parameter: "%x %d" with 3 gives "%x 3".
        if ((type != QChar('d') && type != QChar('s') && type != QChar('u')) || next >= params.size()) {
            // Not ours to fill: show it as written.
            out += pattern.mid(i, j - i + 1);
        } else {
            out += params.at(next++).toString();
        }
        i = j;
    }
    return out;
}

DialogButton TMessageBoxDlg::Execute(const QString& caption, const QString& text,
                                     const QVariantList& params,
                                     const QList<DialogButton>& buttons, int kind, int defaultBtn)
{
    if (!buttons.isEmpty())
        Buttons = buttons;
    if (kind != -1)
        DlgType = static_cast<TMsgDlgType>(kind);

    QList<DialogButton> shown;
    // Drops None and duplicates, so each button is shown once.
    for (DialogButton b : std::as_const(Buttons))
        if (b != DialogButton::None && !shown.contains(b))
            shown.append(b);
    std::stable_sort(shown.begin(), shown.end(),
                     [](DialogButton a, DialogButton b) { return shownOrder(a) < shownOrder(b); });
    if (shown.isEmpty())
        shown.append(DialogButton::Ok);

    tovik::DialogRequest r;
    r.kind = tovik::DialogKind::MessageBox;
    r.parent = qobject_cast<QWidget*>(parent());
    r.caption = caption;
    r.text = FormatText(text, params);
    r.icon = iconOf(DlgType);
    r.buttons = shown;
    for (DialogButton b : shown) {
        const int pos = shownOrder(b);
        r.buttonTitles.append(pos <= 2 ? ButtonTitles.value(pos) : QString());
    }
    // defaultBtn indexes the sorted list, not the caller's order: for {Cancel, Yes} index 0 is
    // Yes. An index out of range falls back to the first button.
    r.defaultButton = shown.value(defaultBtn, shown.constFirst());
    if (BoxWidth > 0 && BoxHeight > 0)
        r.boxSize = QSize(BoxWidth, BoxHeight);

    if (PlayWave && WaveList && waveIndex_ < WaveList->Count()) {
        r.sound = waveIndex_;
        WaveList->Play(waveIndex_); // asynchronous; a failing sound stays silent
    }
    try {
        return tovik::DialogService::show(r).button;
    } catch (...) {
        // A box that cannot be shown does not abort its caller.
        qCWarning(lcPlatform) << "message box not shown:" << r.text << "-" << CurrentExceptionText();
        // Callers must be ready for None, which here means that no answer was given.
        return DialogButton::None;
    }
}

} // namespace tovik
