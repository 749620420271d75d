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

// Opens W through the kit (the dialog service request `name`), and once its
// modal loop runs calls drive(window); afterwards closes the window unless
// drive did. Other dialogs are answered by their default button. Returns
// whether the window was still open when drive returned. What the window
// raises before it is shown passes on to the caller.
template <class W>
bool RunSecondaryWindow(ScriptedDialogs& dialogs, const QString& name, const std::function<void(W*)>& drive,
                        QWidget* parent = nullptr)
{
    bool openAfter = false;
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.kind != DialogKind::Custom || r.name != name) {
            DialogResult d;
            d.button = r.defaultButton != DialogButton::None ? r.defaultButton : DialogButton::Ok;
            return d;
        }
        QTimer::singleShot(0, qApp, [&] {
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
    ShowSecondaryWindow<W>(name, parent);
    return openAfter;
}

} // namespace tovik::test
