/*
 * Logs the state of the window's menus and actions once the event loop turns, then triggers one
 * action if a name was given. Both settings are read at the call, but the work waits for a zero
 * timer, by which time the window may be gone.
 */
#include "forms/TestWindowHooks.h"

#include "hooks/Hooks.h"
#include "platform/ActionList.h"
#include "platform/TestHooks.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace tovik::testhooks {

namespace {

void LogLoop(QMainWindow& w)
{
    QJsonArray menus;
    for (const QAction* menu : w.menuBar()->actions())
        if (!menu->isSeparator())
            menus.append(menu->text());
    QJsonArray disabled;
    for (const TAction* a : w.findChildren<TAction*>())
        if (!a->isEnabled())
            disabled.append(a->objectName());
    Append(QJsonObject{{QStringLiteral("event"), QStringLiteral("loop")},
                       {QStringLiteral("caption"), w.windowTitle()},
                       {QStringLiteral("menus"), menus},
                       {QStringLiteral("disabled"), disabled}});
}

} // namespace

void StartLoopHooks(QMainWindow& window)
{
    const QString action = hooks::Take(hooks::Hook::TestAction);
    const QString answer = hooks::Take(hooks::Hook::TestAnswer);
    QTimer::singleShot(0, qApp, [w = QPointer<QMainWindow>(&window), action, answer] {
        if (!w)
            return;
        // What the first idle moment refreshes.
        for (TActionManager* manager : w->findChildren<TActionManager*>())
            manager->UpdateActions();
        LogLoop(*w);
        if (action.isEmpty())
            return;
        // The name is compared with the object names of the window's actions, not with their
        // captions, and nested children are searched too.
        auto* a = w->findChild<QAction*>(action);
        if (!a) {
            Append(QJsonObject{{QStringLiteral("event"), QStringLiteral("no such action")},
                               {QStringLiteral("name"), action}});
            return;
        }
        // The answer is in force just while trigger() runs its handlers; clearing it keeps it from
        // dialogs opened later.
        SetLoggedAnswer(answer);
        a->trigger();
        SetLoggedAnswer({});
    });
}

} // namespace tovik::testhooks
