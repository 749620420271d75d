#pragma once
#include <QAction>
#include <QList>
#include <QObject>

namespace tovik {

// A command: caption, icon, shortcut, an execute handler and an update handler
// that decides its enabled state. Menus and buttons show the same action.
class TAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TAction(const QString& name, QObject* parent = nullptr);

    // Free integer the owner may use (the Solve command keeps its stop flag here).
    int Tag = 0;

    // Runs the update handler (none: the action keeps its state) and returns
    // whether the action is enabled now.
    bool Update();
    // Refreshes the enabled state, then runs the execute handler only if the
    // action is still enabled. Returns whether the handler ran.
    bool Execute();

signals:
    void OnExecute(QObject* sender);
    void OnUpdate(QObject* sender);
};

// The action list of a window. Refreshes every action's enabled state when the
// application falls idle, before a shortcut is looked up and before a menu opens.
class TActionManager : public QObject {
    Q_OBJECT
public:
    explicit TActionManager(QObject* parent = nullptr);
    ~TActionManager() override;

    TAction* Add(const QString& name);
    const QList<TAction*>& Actions() const { return actions_; }
    TAction* Find(const QString& name) const;

    // Runs every update handler once.
    void UpdateActions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<TAction*> actions_;
    bool updating_ = false;
};

} // namespace tovik
