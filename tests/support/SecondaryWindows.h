#pragma once
// Runs a secondary window for real, as the main window's command opens it.
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/LangDispatcher.h"
#include "platform/SecondaryWindow.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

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

// The rows of a window's layout test: the languages its screenshots are
// taken in (English, Portuguese, Turkish), columns "language" and "shot"
// (prefix_en.png ...).
void AddScreenshotLanguages(const QString& prefix);

// Where a screenshot goes: build/screenshots/<file>.
QString ScreenshotPath(const QString& file);

// While alive, the program wears the game's own style, as the player sees it.
class GameStyle {
public:
    GameStyle();
    ~GameStyle();
    bool Applied() const { return applied_; }

private:
    bool applied_ = false;
};

// Runs look(language, styled) in each of the twelve languages, first in the
// plain look, then in the game's style, which is taken off again after.
void InEveryLanguageAndLook(TsiLangDispatcher& dispatcher, const std::function<void(int language, bool styled)>& look);

// The text a rich-text document shows.
QString PlainTextOf(const QString& html);

// While alive, the per-language documents are missing.
class MissingDocuments {
public:
    MissingDocuments();
    ~MissingDocuments();

private:
    QTemporaryDir empty_;
};

// A main window in English, shown and done with its start (no tip at
// start); null when it did not start.
std::unique_ptr<TdlgMainMenu> StartMainWindowInEnglish();

// Chooses the entry of a menu of the main window with the mouse.
void ChooseMenuEntry(TdlgMainMenu* w, QMenu* menu, QAction* entry);

// The main window's Help entry `entry` opens W (the request `name`): twice,
// chosen with the mouse, each time modal over the main window and centred
// on it, `live` while open and cleared once it is freed; close(window)
// closes it. With the documents missing, the command shows the error box
// naming `document`, no window, and the main window goes on.
template <class W>
void CheckHelpMenuEntry(ScriptedDialogs& dialogs, const QString& name, TAction* TdlgMainMenu::*entry,
                        W* const& live, const std::function<void(W*)>& close, const QString& document)
{
    const std::unique_ptr<TdlgMainMenu> w = StartMainWindowInEnglish();
    QVERIFY(w);
    DialogService::clearShown();
    QAction* action = w.get()->*entry;
    for (int opening = 0; opening < 2; ++opening) {
        const bool open = RunSecondaryWindow<W>(
            dialogs, name,
            [&](W* shown) {
                QCOMPARE(live, shown);
                QCOMPARE(shown->parentWidget(), w.get());
                QVERIFY(shown->isModal());
                QVERIFY(qAbs(shown->frameGeometry().center().x() - w->frameGeometry().center().x()) <= 4);
                QVERIFY(qAbs(shown->frameGeometry().center().y() - w->frameGeometry().center().y()) <= 4);
                close(shown);
            },
            [&] { ChooseMenuEntry(w.get(), w->ajuda1, action); });
        QVERIFY(!open);
        QVERIFY(!live);
    }
    QCOMPARE(DialogService::shown().size(), 2);

    MissingDocuments missing;
    DialogService::clearShown();
    bool shown = false;
    RunSecondaryWindow<W>(dialogs, name, [&](W*) { shown = true; }, [&] { action->trigger(); });
    QVERIFY(!shown);
    QVERIFY(!live);
    QCOMPARE(DialogService::shown().size(), 2);
    QCOMPARE(DialogService::shown().constLast().kind, DialogKind::ErrorReport);
    QVERIFY2(DialogService::shown().constLast().text.contains(document),
             qPrintable(DialogService::shown().constLast().text));
    QVERIFY(w->isVisible());
}

} // namespace tovik::test
