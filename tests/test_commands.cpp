// The main window's command set: enabled rules, shortcuts, buttons, menus,
// captions in the twelve languages and the declared layout.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/StatusBar.h"
#include "platform/StyleManager.h"
#include "support/MainWindowWidgets.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace tovik;

namespace {

// A component of the window by name.
template <class T>
T* C(TdlgMainMenu* w, const char* name)
{
    // The search covers all levels below the window and matches both the object name and the type.
    // A miss ends the whole test program through qFatal, so callers can use the result without a
    // null check.
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no component %s", name);
    return c;
}

// One pass of the event loop that waits: the application falls idle.
void Idle()
{
    // The zero timer quits the local loop once it gets its turn, so the call returns by itself.
    // Tests use it after changing state because actions and buttons take on their new enabled
    // state only when the application goes idle.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// "nbrUndoMoves=2;solved=1;sUser=Ana" -> the window's state.
void SetState(TdlgMainMenu* w, const QString& state)
{
    // Items are applied from left to right and a key that is not named keeps its value, so
    // "solved=0" after "nbrUndoMoves=4;solved=1" leaves the four moves in place. An empty string
    // changes nothing. An unknown key fails the test, but QFAIL returns only from this helper and
    // the caller runs on.
    for (const QString& item : state.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        if (key == QLatin1String("Usermovecount"))
            w->Game().Usermovecount = value.toInt();
        else if (key == QLatin1String("nbrUndoMoves")) {
            // Real entries, so that the command finds what it takes back.
            w->Game().nbrUndoMoves = 0;
            // The counter was set to zero just before, so these entries take the place of earlier
            // ones instead of adding to them.
            for (int i = 0; i < value.toInt(); ++i)
                w->Game().AddUndoMove(1, 1, 0, true);
        } else if (key == QLatin1String("nbrRedoMoves")) {
            const int n = value.toInt();
            // Redo entries start at index 1, so n moves need at least n + 1 elements. With n = 2
            // and an empty path, 0 <= 2 holds, the path grows to 102 elements, and indexes 1 and 2
            // are filled while index 0 stays unused.
            if (int(w->Game().redopath.size()) <= n)
                w->Game().redopath.resize(std::size_t(n) + 100);
            for (int i = 1; i <= n; ++i)
                w->Game().redopath[std::size_t(i)] = TMoveRec{1, 1, 0, true};
            w->Game().nbrRedoMoves = n;
        }
        else if (key == QLatin1String("solved"))
            w->Game().solved = value == QLatin1String("1");
        else if (key == QLatin1String("sUser"))
            w->SetPlayer(value, w->Points());
        else if (key == QLatin1String("flag"))
            w->SetSaveQuestionOff(value == QLatin1String("1"));
        else if (key == QLatin1String("stop"))
            w->ActionSolve->Tag = value.toInt();
        else
            QFAIL(qPrintable(QStringLiteral("unknown state key ") + key));
    }
}

// The text an identifier of the translation table shows.
QString ShownText(TdlgMainMenu* w, const QString& id)
{
    // findChild looks only at descendants, so the window's own identifier has to be handled before
    // the search.
    if (id == QLatin1String("TdlgMainMenu"))
        return w->windowTitle();
    // The type is not known from the identifier, so any object with that name is fetched first and
    // the casts below pick the property that holds its visible text. A failed cast, or a null
    // object, just falls through to the next one.
    QObject* o = w->findChild<QObject*>(id);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<QToolButton*>(o))
        return b->text();
    // Returning a text instead of stopping lets the caller's comparison fail with the identifier
    // in its message. An object of a type not handled above ends here too.
    return QStringLiteral("<no component %1>").arg(id);
}

// A menu's entries by action name, separators as "-".
QString MenuEntries(QMenu* menu)
{
    QStringList names;
    for (QAction* a : menu->actions())
        names.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names.join(QLatin1Char(' '));
}

// Runs an entry as a user would, with a real click in the opened menu, so the link from menu to
// action is tested as well as the action. The window must be visible, since the menu is placed
// relative to it.
void ClickMenuEntry(TdlgMainMenu* w, QMenu* menu, QAction* entry)
{
    // popup returns at once, where exec would block until the menu closed. The wait that follows
    // makes sure the menu is on screen before the click is aimed at the entry's position.
    menu->popup(w->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    menu->hide();
}

} // namespace

// QtTest runs the private slots in the order of declaration and calls a slot's _data partner first
// to get its rows. The data folder and data module last for the whole run, while the scripted
// dialogs and the window are made anew for each row, so game state set on one window does not
// reach the next.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enabledRules_data();
    void enabledRules();
    void stopGreyedUntilFirstRefresh();
    void languageItems_data();
    void languageItems();
    void shortcuts_data();
    void shortcuts();
    void shortcutSeesCurrentState();
    void buttonChecksRuleBeforeRunning();
    void closeWithoutQuestion_data();
    void closeWithoutQuestion();
    void showRecordingMessage();
    void menus_data();
    void menus();
    void captions_data();
    void captions();
    void translationRowsNameComponents();
    void layout();

private:
    void Show();
    // A new window started with the given language in its settings.
    void StartIn(int language);

    // Members are destroyed in reverse order, so the window goes first, then the dialogs, the data
    // module and last the folder. Keep this order when adding members, because each one may use
    // those declared above it.
    std::unique_ptr<test::TempDataFolder> data_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgMainMenu> w_;
};

void TestCommands::initTestCase()
{
    // The temporary folder is set up before the data module is built, so that the module starts
    // with the test folder in place. The dialogs created here live only until this function ends;
    // init supplies new ones for each row.
    data_ = std::make_unique<test::TempDataFolder>();
    // No databases here: the data module's notices are answered.
    test::ScriptedDialogs quiet;
    dm_ = std::make_unique<TdlgDM>();
}

void TestCommands::init()
{
    // The scripted dialogs come before the window so that they are already in place for anything
    // its constructor asks. The window stays hidden here; tests that send keys or clicks call Show
    // themselves.
    dialogs_ = std::make_unique<test::ScriptedDialogs>();
    QDir().mkpath(WorkFolder());
    w_ = std::make_unique<TdlgMainMenu>();
}

void TestCommands::StartIn(int language)
{
    // The old window is destroyed before the file is written, so nothing it does on its way out
    // can alter the settings the next one reads. The data module, and with it the language
    // dispatcher, stays alive throughout.
    w_.reset();
    QDir().mkpath(WorkFolder());
    QFile settings(WorkFolder() + QStringLiteral("/Tovik.dat"));
    // Opening for writing only empties an existing file, so the settings are exactly the lines
    // written below. For French, language 5, the last line is ActiveLang=5.
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Text));
    settings.write(QStringLiteral("[General]\nTipDay=1\nTaskDialog=0\nSugest=0\nNumeric=0\nSounds=1\nActiveLang=%1\n")
                       .arg(language)
                       .toUtf8());
    // Closing flushes the buffered text to disk, which has to happen before the new window is
    // constructed and reads its settings.
    settings.close();
    w_ = std::make_unique<TdlgMainMenu>();
    QCOMPARE(dm_->siLangDispatcher->ActiveLanguage(), language);
}

void TestCommands::cleanup()
{
    // The window goes while the scripted dialogs still exist, so a question raised during its
    // destruction would still be answered. QtTest calls cleanup after a failed row too.
    w_.reset();
    dialogs_.reset();
}

void TestCommands::Show()
{
    // Clearing the list comes after the window has started, so that tests such as
    // closeWithoutQuestion, which expect an empty list, see only the dialogs raised by their own
    // steps.
    QVERIFY(test::ShowStarted(*w_));
    // These tests run without the sets database: its warning at show and the
    // tip of the day are not under test.
    DialogService::clearShown();
}

void TestCommands::enabledRules_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("enabled");
    // Tells the test whether a refresh is expected to set this action. Only then may the test
    // first force it to the wrong state, because nothing would put an action without a rule right
    // again.
    QTest::addColumn<bool>("ruled");

    QTest::newRow("save, no user move") << "ActionSavePuzzle" << "Usermovecount=0" << false << true;
    QTest::newRow("save, a user move") << "ActionSavePuzzle" << "Usermovecount=1" << true << true;
    // Three moves on the undo path are not enough: restart looks at the count of user moves, which
    // is zero here.
    QTest::newRow("restart, no user move") << "ActionRestartPuzzle" << "Usermovecount=0;nbrUndoMoves=3" << false << true;
    QTest::newRow("restart, a user move") << "ActionRestartPuzzle" << "Usermovecount=2" << true << true;
    QTest::newRow("undo, empty path") << "ActionUndo" << "nbrUndoMoves=0" << false << true;
    QTest::newRow("undo, moves") << "ActionUndo" << "nbrUndoMoves=2" << true << true;
    // Undo needs two things, a move to take back and an unsolved puzzle. Redo differs: the row
    // with one redo move and solved=1 expects it to stay enabled.
    QTest::newRow("undo, moves but solved") << "ActionUndo" << "nbrUndoMoves=2;solved=1" << false << true;
    QTest::newRow("redo, empty path") << "ActionRedo" << "nbrRedoMoves=0" << false << true;
    QTest::newRow("redo, moves") << "ActionRedo" << "nbrRedoMoves=1" << true << true;
    QTest::newRow("redo, moves while solved") << "ActionRedo" << "nbrRedoMoves=1;solved=1" << true << true;
    QTest::newRow("solve, not solved") << "ActionSolve" << "solved=0" << true << true;
    QTest::newRow("solve, solved") << "ActionSolve" << "solved=1" << false << true;
    // The stop key writes to the Tag of ActionSolve, so ActionStop follows a value held by another
    // action: 0 leaves it enabled, 1 greys it because the request was already made.
    QTest::newRow("stop, no request") << "ActionStop" << "stop=0" << true << true;
    QTest::newRow("stop, requested") << "ActionStop" << "stop=1" << false << true;
    // The empty state relies on a new window having no player name. ActionPlayer and ActionNewName
    // are opposites: without a name only the first is enabled, with one only the second.
    QTest::newRow("player, no name") << "ActionPlayer" << "" << true << true;
    QTest::newRow("player, named") << "ActionPlayer" << "sUser=Ana" << false << true;
    QTest::newRow("change name, no name") << "ActionNewName" << "" << false << true;
    QTest::newRow("change name, named") << "ActionNewName" << "sUser=Ana" << true << true;
    QTest::newRow("show recording, question asked") << "ActionShowHide" << "flag=0" << false << true;
    QTest::newRow("show recording, question suppressed") << "ActionShowHide" << "flag=1" << true << true;
    // No rule: available in any state.
    const QString bare = QStringLiteral("solved=1;stop=1;sUser=Ana");
    // The state used for these rows holds the very values that disable solve, stop and player, so
    // staying enabled shows that these actions do not depend on them.
    for (const char* name : {"ActionLoadPuzlle", "ActionPrint", "ActionClose", "ActionScore", "ActionStatistics",
                             "ActionHelp", "ActionWiki", "ActionTipOfDay", "ActionUpdates", "ActionAbout"})
        QTest::newRow(name) << name << bare << true << false;
}

void TestCommands::enabledRules()
{
    QFETCH(QString, action);
    QFETCH(QString, state);
    QFETCH(bool, enabled);
    QFETCH(bool, ruled);

    // Start a ruled action from the opposite state so the refresh has to change it.
    TAction* a = w_->ActionManager->Find(action);
    QVERIFY(a);
    // For "undo, moves" the expected value is true, so the action is disabled first and only a
    // working refresh can enable it. Without this step, a row that expects the starting value
    // would pass even if no refresh took place.
    if (ruled)
        a->setEnabled(!enabled);
    SetState(w_.get(), state);
    Idle();
    QCOMPARE(a->isEnabled(), enabled);

    // Its command button follows.
    static const QHash<QString, QString> buttons = {
        {"ActionLoadPuzlle", "sbLoad"}, {"ActionSavePuzzle", "sbSave"}, {"ActionPrint", "sbPrint"},
        {"ActionUndo", "sbUndo"}, {"ActionRedo", "sbRedo"}, {"ActionRestartPuzzle", "sbRestart"},
        {"ActionSolve", "sbSolve"}, {"ActionStop", "sbStop"}, {"ActionClose", "sbClose"}};
    // Actions found only in the menus, such as ActionScore, have no entry in the table and skip
    // this part. For the others, both the enabled state and the caption must match the action.
    if (buttons.contains(action)) {
        auto* button = w_->findChild<QToolButton*>(buttons.value(action));
        QVERIFY(button);
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(button->text(), a->text());
    }
}

void TestCommands::stopGreyedUntilFirstRefresh()
{
    // These two checks must come before any Idle call, since the first refresh enables the action:
    // a new window has no stop request pending.
    QVERIFY(!w_->ActionStop->isEnabled());
    QVERIFY(!C<QToolButton>(w_.get(), "sbStop")->isEnabled());
    Idle();
    QVERIFY(w_->ActionStop->isEnabled());
    QVERIFY(C<QToolButton>(w_.get(), "sbStop")->isEnabled());
}

void TestCommands::languageItems_data()
{
    QTest::addColumn<int>("language");
    for (int n = 1; n <= 12; ++n)
        QTest::addRow("language %d", n) << n;
}

void TestCommands::languageItems()
{
    QFETCH(int, language);
    // The list follows the language numbers, so number n is at index n - 1. This is not the menu's
    // order, which starts with German. With language 2, AGerman at index 1 must be greyed and the
    // other eleven enabled.
    const QList<TAction*> byNumber = {w_->APortuguese, w_->AGerman,  w_->AEnglish,   w_->ASpanish,
                                      w_->AFrench,     w_->AItalian, w_->AHungary,   w_->APolish,
                                      w_->ARomanian,   w_->AFinish,  w_->ASwedish,   w_->ATurkish};
    dm_->siLangDispatcher->SetActiveLanguage(language);
    Idle();
    for (int n = 1; n <= 12; ++n)
        QVERIFY2(byNumber.at(n - 1)->isEnabled() == (n != language), qPrintable(byNumber.at(n - 1)->objectName()));
}

void TestCommands::shortcuts_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("disabling"); // empty: the action has no rule
    QTest::addColumn<QString>("enabling");

    QTest::newRow("Ctrl+O load") << QKeySequence(Qt::CTRL | Qt::Key_O) << "ActionLoadPuzlle" << "" << "";
    QTest::newRow("Ctrl+S save") << QKeySequence(Qt::CTRL | Qt::Key_S) << "ActionSavePuzzle" << "Usermovecount=0"
                                 << "Usermovecount=1";
    QTest::newRow("Ctrl+P print") << QKeySequence(Qt::CTRL | Qt::Key_P) << "ActionPrint" << "" << "";
    QTest::newRow("Ctrl+Z undo") << QKeySequence(Qt::CTRL | Qt::Key_Z) << "ActionUndo" << "nbrUndoMoves=0"
                                 << "nbrUndoMoves=1";
    // The enabling state only clears solved. The four moves from the disabling state are still
    // there, so this row shows that solved alone was blocking the shortcut.
    QTest::newRow("Ctrl+Z undo, solved") << QKeySequence(Qt::CTRL | Qt::Key_Z) << "ActionUndo"
                                         << "nbrUndoMoves=4;solved=1" << "solved=0";
    QTest::newRow("Ctrl+R redo") << QKeySequence(Qt::CTRL | Qt::Key_R) << "ActionRedo" << "nbrRedoMoves=0"
                                 << "nbrRedoMoves=2";
    QTest::newRow("F2 restart") << QKeySequence(Qt::Key_F2) << "ActionRestartPuzzle" << "Usermovecount=0"
                                << "Usermovecount=3";
    QTest::newRow("Alt+F4 close") << QKeySequence(Qt::ALT | Qt::Key_F4) << "ActionClose" << "" << "";
}

void TestCommands::shortcuts()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, action);
    QFETCH(QString, disabling);
    QFETCH(QString, enabling);

    // Key presses reach a shortcut only in a window that is shown and started, so this has to
    // precede them.
    Show();
    TAction* a = w_->ActionManager->Find(action);
    QVERIFY(a);
    QSignalSpy ran(a, &TAction::OnExecute);
    // Actions without a rule have no disabling state and skip to the second half. The spy keeps
    // counting across both halves, so the final count of 1 also confirms that the blocked key
    // press ran nothing.
    if (!disabling.isEmpty()) {
        SetState(w_.get(), disabling);
        Idle();
        QTest::keySequence(w_.get(), key);
        QCOMPARE(ran.count(), 0);
    }
    SetState(w_.get(), enabling);
    Idle();
    QTest::keySequence(w_.get(), key);
    QCOMPARE(ran.count(), 1);
}

void TestCommands::shortcutSeesCurrentState()
{
    // The state changes between the last idle refresh and the key press.
    Show();
    QSignalSpy ran(w_->ActionSavePuzzle, &TAction::OnExecute);
    w_->Game().Usermovecount = 1;
    Idle();
    // There is no Idle after this change or the one below, so the enabled state left by the last
    // refresh is out of date. The key press has to evaluate the rule itself, first to refuse the
    // save and then to allow it.
    w_->Game().Usermovecount = 0;
    QTest::keySequence(w_.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(ran.count(), 0);
    w_->Game().Usermovecount = 1;
    QTest::keySequence(w_.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(ran.count(), 1);
}

void TestCommands::buttonChecksRuleBeforeRunning()
{
    Show();
    QSignalSpy ran(w_->ActionUndo, &TAction::OnExecute);
    SetState(w_.get(), QStringLiteral("nbrUndoMoves=1"));
    Idle();
    QVERIFY(C<QToolButton>(w_.get(), "sbUndo")->isEnabled());
    w_->Game().solved = true; // not refreshed yet: the button still looks available
    QTest::mouseClick(C<QToolButton>(w_.get(), "sbUndo"), Qt::LeftButton);
    QCOMPARE(ran.count(), 0);
    // The button is greyed although no Idle has run since solved changed, so the click itself must
    // have brought the action up to date.
    QVERIFY(!C<QToolButton>(w_.get(), "sbUndo")->isEnabled());
    w_->Game().solved = false;
    // A disabled button ignores mouse clicks, so the refresh is needed here before the second
    // click can have an effect.
    Idle();
    QTest::mouseClick(C<QToolButton>(w_.get(), "sbUndo"), Qt::LeftButton);
    QCOMPARE(ran.count(), 1);
}

void TestCommands::closeWithoutQuestion_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("menu") << "menu";
    QTest::newRow("button") << "button";
    QTest::newRow("Alt+F4") << "key";
}

void TestCommands::closeWithoutQuestion()
{
    QFETCH(QString, way);
    Show();
    Idle();
    if (way == QLatin1String("menu"))
        ClickMenuEntry(w_.get(), w_->file1, w_->ActionClose);
    else if (way == QLatin1String("button"))
        QTest::mouseClick(C<QToolButton>(w_.get(), "sbClose"), Qt::LeftButton);
    else
        QTest::keySequence(w_.get(), QKeySequence(Qt::ALT | Qt::Key_F4));
    // The check is repeated for a while, because the window may close only after further events
    // have been handled.
    QTRY_VERIFY(!w_->isVisible());
    QVERIFY2(dialogs_->shown().isEmpty(), qPrintable(dialogs_->texts().join(QLatin1Char('|'))));
}

void TestCommands::showRecordingMessage()
{
    Show();
    Idle();
    QVERIFY(!w_->ActionShowHide->isEnabled());
    // The player ticked "do not show again" in the save question.
    w_->SetSaveQuestionOff(true);
    Idle();
    QVERIFY(w_->ActionShowHide->isEnabled());
    ClickMenuEntry(w_.get(), w_->tarefas1, w_->ActionShowHide);
    // Running the action clears the flag that made it available, so the next idle refresh greys it
    // again.
    QVERIFY(!w_->SaveQuestionOff());
    Idle();
    QVERIFY(!w_->ActionShowHide->isEnabled());
}

void TestCommands::menus_data()
{
    // The expected text has the form MenuEntries builds, names and "-" joined by single spaces, so
    // a missing separator or two swapped entries fail the comparison.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entries");
    QTest::newRow("file1") << "file1" << "ActionLoadPuzlle - ActionSavePuzzle - ActionPrint - ActionClose";
    QTest::newRow("tarefas1") << "tarefas1"
                              << "ActionUndo - ActionRedo - ActionRestartPuzzle - ActionSolve - ActionStop - "
                                 "ActionShowHide";
    QTest::newRow("player1") << "player1" << "ActionPlayer - ActionNewName";
    QTest::newRow("see1") << "see1" << "ActionScore - ActionStatistics";
    QTest::newRow("idioma1") << "idioma1"
                             << "AGerman - AEnglish - ASpanish - AFrench - AItalian - AHungary - APolish - "
                                "APortuguese - ARomanian - AFinish - ASwedish - ATurkish";
    QTest::newRow("ajuda1") << "ajuda1"
                            << "ActionHelp - ActionWiki - ActionTipOfDay - ActionUpdates - ActionAbout";
}

void TestCommands::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, entries);
    QStringList order;
    // A top-level entry without a menu adds an empty name, which shows up as an extra space and
    // fails the comparison. The order of the whole bar is checked again for each row.
    for (QAction* top : w_->MainMenu->actions())
        order.append(top->menu() ? top->menu()->objectName() : QString());
    QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("file1 tarefas1 player1 see1 idioma1 ajuda1"));
    auto* m = w_->MainMenu->findChild<QMenu*>(menu);
    QVERIFY(m);
    QCOMPARE(MenuEntries(m), entries);
}

void TestCommands::captions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");

    QTest::newRow("pt level") << 1 << "gbEasy" << QStringLiteral("10 - Fácil:");
    QTest::newRow("pt hard") << 1 << "gbHard" << QStringLiteral("30 - Difícil:");
    QTest::newRow("pt help menu") << 1 << "ajuda1" << QStringLiteral("Ajuda");
    QTest::newRow("en level") << 3 << "gbEvil" << QStringLiteral("40 - Extreme:");
    QTest::newRow("en save") << 3 << "ActionSavePuzzle" << QStringLiteral("Save the Puzzle...");
    QTest::newRow("en save button") << 3 << "sbSave" << QStringLiteral("Save the Puzzle...");
    // Comparison is exact, so the single ellipsis character and the space before it count. "Save
    // the Puzzle..." has three dots, while this caption and the next use the one character.
    QTest::newRow("en score") << 3 << "ActionScore" << QStringLiteral("Top score …");
    QTest::newRow("en update") << 3 << "ActionUpdates" << QStringLiteral("Check Update…");
    QTest::newRow("en filled") << 3 << "lblFilled" << QStringLiteral("Filled");
    QTest::newRow("fr language menu") << 5 << "idioma1" << QStringLiteral("Langage");
    QTest::newRow("ro topics") << 9 << "ActionHelp" << QStringLiteral("Subiecte ...");
    QTest::newRow("tr help menu") << 12 << "ajuda1" << QStringLiteral("Yardım");
    QTest::newRow("de language item") << 2 << "ATurkish" << QStringLiteral("Türk");
    QTest::newRow("sv language item") << 11 << "ARomanian" << QStringLiteral("Roman");
}

void TestCommands::captions()
{
    QFETCH(int, language);
    QFETCH(QString, id);
    QFETCH(QString, text);

    // A switch translates the open window at once...
    dm_->siLangDispatcher->SetActiveLanguage(language);
    QCOMPARE(ShownText(w_.get(), id), text);
    // ...and a window started in that language shows it from the start.
    StartIn(language);
    QCOMPARE(ShownText(w_.get(), id), text);
}

void TestCommands::translationRowsNameComponents()
{
    // Every caption row of the table finds its component...
    QVERIFY(w_->siLang->LoadErrors().isEmpty());
    // Identifiers without a component are accepted as long as they have no caption row; only
    // captions must all lead to something in the window.
    for (const QString& id : w_->siLang->Unresolved())
        QVERIFY2(!w_->siLang->Table().Find(LangKind::Caption, id), qPrintable(id));
    // ...and every command and menu has its caption in all twelve languages.
    QStringList names;
    // Actions and menus are collected from the live window, so a new one is checked without
    // changing this test. The group boxes are listed by hand and a new one has to be added below.
    for (TAction* a : w_->ActionManager->Actions())
        names.append(a->objectName());
    for (QMenu* m : w_->MainMenu->findChildren<QMenu*>())
        names.append(m->objectName());
    for (const char* c : {"gbPuzzels", "gbEasy", "gbMedium", "gbHard", "gbEvil", "gbSugest", "gbNumeric", "gbSounds"})
        names.append(QLatin1String(c));
    for (const QString& name : names) {
        const LangEntry* row = w_->siLang->Table().Find(LangKind::Caption, name);
        QVERIFY2(row, qPrintable(name));
        for (const QString& value : row->values)
            QVERIFY2(!value.isEmpty(), qPrintable(name));
    }
}

void TestCommands::layout()
{
    const QString shots = QDir(test::BinDir()).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(shots);
    // In the game's own look, as the player sees it.
    QVERIFY(tovik::TrySetStyle(QStringLiteral("Cyan Dusk")));
    // A failed check returns from the function early, so the guard is what makes sure the
    // application's style sheet is removed on every way out.
    const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    // Each pass replaces the window, so the measurements below are taken on the last one, in
    // Portuguese.
    for (int language : {3, 1}) {
        StartIn(language);
        Show();
        Idle();
        QVERIFY(w_->grab().save(QDir(shots).filePath(language == 3 ? "main_en.png" : "main_pt.png")));
    }

    // Fixed size; 1008 x 668 below the menu bar, the status bar included.
    QCOMPARE(w_->minimumSize(), w_->maximumSize());
    QWidget* client = w_->centralWidget();
    QCOMPARE(client->width(), 1008);
    // With the status bar at 24 pixels, this leaves 644 for the central widget.
    QCOMPARE(client->height() + C<TStatusBar>(w_.get(), "JvStatusBar")->height(), 668);
    QCOMPARE(C<TStatusBar>(w_.get(), "JvStatusBar")->height(), 24);
    QCOMPARE(client->mapTo(w_.get(), QPoint(0, 0)).y(), w_->MainMenu->height());
    // QRect's bottom is the last row inside the rectangle, so one is added to get the first row
    // below it.
    QCOMPARE(C<TStatusBar>(w_.get(), "JvStatusBar")->geometry().top(), client->geometry().bottom() + 1);

    // The three columns under a 6-pixel margin.
    QCOMPARE(C<QWidget>(w_.get(), "pnlLeft")->geometry(), QRect(5, 6, 195, 638));
    // The columns span 5 to 200, 207 to 784 and 793 to 1003 across the width of 1008. Starting at
    // 6 with a height of 638, they end at 644, the bottom of the central widget.
    QCOMPARE(C<QWidget>(w_.get(), "pnlClient")->geometry(), QRect(207, 6, 577, 638));
    QCOMPARE(C<QWidget>(w_.get(), "pnlRight")->geometry(), QRect(793, 6, 210, 638));

    // The level captions stand centred on the top edges of their groups.
    for (const char* name : {"gbEasy", "gbMedium", "gbHard", "gbEvil"}) {
        auto* box = C<QGroupBox>(w_.get(), name);
        // The style computes the caption's place from this option, so it needs the same title,
        // alignment and parts as the real box. The comparison allows 2 pixels for rounding in the
        // centring.
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        QVERIFY2(qAbs(label.center().x() - box->rect().center().x()) <= 2, name);
    }

    // The command buttons under the switch groups, with the hand cursor.
    const QList<QPair<QToolButton*, int>> buttons = {
        {C<QToolButton>(w_.get(), "sbLoad"), 218}, {C<QToolButton>(w_.get(), "sbSave"), 264},    {C<QToolButton>(w_.get(), "sbPrint"), 310},
        {C<QToolButton>(w_.get(), "sbUndo"), 357}, {C<QToolButton>(w_.get(), "sbRedo"), 403},    {C<QToolButton>(w_.get(), "sbRestart"), 449},
        {C<QToolButton>(w_.get(), "sbSolve"), 496}, {C<QToolButton>(w_.get(), "sbStop"), 542},   {C<QToolButton>(w_.get(), "sbClose"), 589}};
    // The tops are listed one by one because the step is not constant: 218 to 264 is 46 pixels,
    // 310 to 357 is 47.
    for (const auto& [button, top] : buttons) {
        QCOMPARE(button->geometry(), QRect(0, top, 210, 25));
        // Either shape passes: the system's pointing hand or a cursor made from an image.
        QVERIFY(button->cursor().shape() == Qt::PointingHandCursor || button->cursor().shape() == Qt::BitmapCursor);
    }
    // The last switch group ends at 197, and a gap of 21 pixels leads to 218, the top of the first
    // button.
    QCOMPARE(C<QWidget>(w_.get(), "gbSounds")->geometry().bottom() + 1 + 21, 218);

    // Status panels: 250, 270, 140, and the fixed line reaching the right edge.
    auto* bar = C<TStatusBar>(w_.get(), "JvStatusBar");
    QCOMPARE(bar->PanelCount(), 4);
    // The first three panels take 660 pixels in total. The fourth has no exact width; it must be
    // at least 50 wide and end within 10 pixels of the bar's right edge.
    const QList<int> widths = {250, 270, 140};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("JvStatusBarPanel%1").arg(i))->width(), widths.at(i));
    auto* last = bar->findChild<QLabel*>(QStringLiteral("JvStatusBarPanel3"));
    QVERIFY(last->width() >= 50);
    QVERIFY(last->geometry().right() >= bar->width() - 10);
    QCOMPARE(bar->PanelText(3), QStringLiteral("© TovikSudoku"));
}

// Supplies the main function with a QApplication, which widgets need. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCommands)
#include "test_commands.moc"
