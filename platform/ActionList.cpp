#include "platform/ActionList.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace tovik {

TAction::TAction(const QString& name, QObject* parent)
    : QAction(parent)
{
    setObjectName(name);
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

bool TAction::Update()
{
    emit OnUpdate(this);
    return isEnabled();
}

bool TAction::Execute()
{
    if (!Update())
        return false;
    emit OnExecute(this);
    return true;
}

TActionManager::TActionManager(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("ActionManager"));
    // The event loop is about to wait for more events: the application is idle.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TActionManager::UpdateActions);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TActionManager::~TActionManager()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

TAction* TActionManager::Add(const QString& name)
{
    auto* action = new TAction(name, this);
    actions_.append(action);
    return action;
}

TAction* TActionManager::Find(const QString& name) const
{
    for (TAction* a : actions_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TActionManager::UpdateActions()
{
    // An update handler that shows something could bring us back here.
    if (updating_)
        return;
    updating_ = true;
    for (TAction* a : actions_)
        a->Update();
    updating_ = false;
}

bool TActionManager::eventFilter(QObject* watched, QEvent* event)
{
    // Sent before the shortcut map is searched: a shortcut must see the
    // current enabled state, not the one of the last idle moment.
    if (event->type() == QEvent::ShortcutOverride)
        UpdateActions();
    return QObject::eventFilter(watched, event);
}

} // namespace tovik
