#pragma once
// What every secondary window (best scores, statistics, About, the article,
// the report preview) needs alike: the modal showing through the dialog
// service, the hourglass, the hint line in the window's status bar and
// windows that Escape does not close. (A failed step is reported with
// RunReported, in platform/Exceptions.h.)
#include "platform/Cursors.h"
#include "platform/DialogService.h"
#include "platform/Exceptions.h"

#include <QDialog>
#include <QObject>

class QAbstractButton;

#include <exception>
#include <memory>


namespace tovik {

class TStatusBar;

// Places a window, not yet shown, centred on the window of owner (the main
// window), or on the screen without one; kept on that screen's free area.
void CentreOn(QWidget* window, const QWidget* owner);

// Creates the window W(parent), shows it modally and frees it when the
// showing ends, however it ends. The request goes through the dialog service
// under `name` (the window's class name), so a test can let the real window
// run (call request.run) or answer it without showing anything.
template <class W>
DialogResult ShowSecondaryWindow(const QString& name, QWidget* parent = nullptr)
{
    DialogRequest r;
    r.kind = DialogKind::Custom;
    r.name = name;
    r.parent = parent;
    r.run = [](QWidget* owner) {
        auto window = std::make_unique<W>(owner);
        window->exec();
        return DialogResult{};
    };
    return DialogService::show(r);
}

// Shows the long part of the hint under the mouse (a widget's statusTip) in
// one panel of a status bar, and clears it when the mouse leaves.
class HintToStatus : public QObject {
public:
    HintToStatus(QWidget* window, TStatusBar* bar, int panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TStatusBar* bar_;
    int panel_;
};

// Keeps a dialog open when Escape is pressed (QDialog rejects on Escape).
void KeepOpenOnEscape(QDialog* dialog);

// The windows' speed buttons: they take no focus, show the program's
// pointing hand (screen cursor 1) and keep a classic raised look of their
// own whatever the application's style.
void MakeSpeedButton(QAbstractButton* button);

} // namespace tovik
