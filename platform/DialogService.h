#pragma once
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tovik {

enum class DialogKind {
    MessageBox,   // plain or sounding message box (type, buttons, default)
    TaskDialog,   // title, text, expandable section, verification check box
    ErrorReport,  // the application's standard error report: the error's own text
    OpenFile,
    SaveFile,
    Custom,       // a window of our own shown modally (name query, tip of the day ...)
};

enum class DialogButton { None, Ok, Cancel, Yes, No, Close, Abort, Retry, Ignore };

enum class DialogIcon { None, Information, Warning, Error, Question };

// One modal dialog. Every field a caller sets is recorded, so tests read back
// exactly what a player would have seen.
struct DialogRequest {
    DialogKind kind = DialogKind::MessageBox;
    QWidget* parent = nullptr;
    QString name;                  // for Custom: which window (e.g. "InputNameQuery")
    QString caption;               // window caption
    QString title;                 // task dialog title (main instruction)
    QString text;
    DialogIcon icon = DialogIcon::None;
    QList<DialogButton> buttons;   // in the order shown
    QStringList buttonTitles;      // titles of those buttons in order; empty = the platform's own
    DialogButton defaultButton = DialogButton::None;
    int sound = -1;                // sound-list index played with it, -1 for none
    QString expandCaption;         // task dialog: expand button and what it reveals
    QString expandedText;
    QString verificationText;      // task dialog check box, empty for none
    bool verificationChecked = false;
    QString filter;                // file dialogs
    QString defaultExtension;
    QString initialPath;
    QString initialText;           // custom input windows
    bool nativeDialog = true;      // file dialogs: false for Qt's own dialog (the same on every desktop)
    QSize boxSize;                 // message boxes: a size of their own, else what the contents need
    int minPage = 0;               // print dialogs: the pages that may be chosen
    int maxPage = 0;
    // For Custom: runs the real window and fills a result; unused when scripted.
    std::function<struct DialogResult(QWidget* parent)> run;
};

struct DialogResult {
    DialogButton button = DialogButton::None;
    bool verificationChecked = false;
    QString text;                  // chosen path, typed text
    int fromPage = 0;              // print dialogs: the range chosen, 0 for all pages
    int toPage = 0;
    int copies = 1;
};

// All modal dialogs pass here. Without a responder the real dialog is shown;
// with one (tests) the responder answers and nothing is shown.
class DialogService {
public:
    using Responder = std::function<DialogResult(const DialogRequest&)>;

    static DialogResult show(const DialogRequest& request);

    static void setResponder(Responder responder);
    static void clearResponder();
    static bool scripted();

    // Every request shown since the last clearShown(), in order.
    static const QList<DialogRequest>& shown();
    static void clearShown();

private:
    static DialogResult showReal(const DialogRequest& request);
};

// "CSV files|*.csv|TXT files (*.txt)|*.txt" (description and pattern pairs)
// as a file dialog's filter list; a description that holds its pattern
// already stays as it is.
QString DialogFilterFromPairs(const QString& pairs);

// A plain modal message box with one OK button.
DialogResult ShowPlainMessage(const QString& caption, const QString& text, DialogIcon icon = DialogIcon::None);

} // namespace tovik
