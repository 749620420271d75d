#pragma once
// Runs a secondary window for real, as the main window's command opens it.
#include "platform/SecondaryWindow.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace tovik::test {

// Runs open() (by default: opens W through the kit, as the dialog service
// request `name`), and once W's modal loop runs calls drive(window);
// afterwards closes the window unless drive did. Other dialogs are answered
// by their default button. Returns whether the window was still open when
// drive returned. What the window raises before it is shown passes on to
// the caller.
template <class W>
bool RunSecondaryWindow(ScriptedDialogs& dialogs, const QString& name, const std::function<void(W*)>& drive,
                        const std::function<void()>& open = {})
{
    bool openAfter = false;
    // Takes the driving along when it goes: a window that never showed
    // leaves nothing to run later.
    QObject scope;
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.kind != DialogKind::Custom || r.name != name) {
            DialogResult d;
            d.button = r.defaultButton != DialogButton::None ? r.defaultButton : DialogButton::Ok;
            return d;
        }
        QTimer::singleShot(0, &scope, [&] {
            W* w = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<W*>(top); candidate && candidate->isVisible())
                    w = candidate;
            QVERIFY2(w, qPrintable(name + QStringLiteral(" is not shown")));
            // However drive ends, a failed check included, the window closes.
            const auto close = qScopeGuard([&] {
                openAfter = w->isVisible();
                if (openAfter)
                    w->close();
            });
            QCOMPARE(QApplication::activeModalWidget(), w);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            drive(w);
        });
        return r.run(r.parent);
    });
    const auto unscript = qScopeGuard([&] { dialogs.setHandler(nullptr); });
    if (open)
        open();
    else
        ShowSecondaryWindow<W>(name);
    return openAfter;
}

} // namespace tovik::test
