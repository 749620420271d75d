// The main window's commands: the action list, the main menu, the command
// buttons, the status bar's fixed line and the fixed window size; the Close
// and Tip of the day commands and the enabled rules of the language menu.
// The captions in the twelve languages are rows of the window's translation
// table (resources/translations/TdlgMainMenu.tsv).
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "forms/udlgDM.h"
#include "platform/ActionList.h"
#include "platform/BitmapList.h"
#include "platform/Cursors.h"
#include "platform/LangDispatcher.h"
#include "platform/StatusBar.h"
#include "platform/TipOfDay.h"

#include <QFile>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace tovik {

namespace {

using Handler = void (TdlgMainMenu::*)(QObject*);

struct CommandDef {
    TAction* TdlgMainMenu::*member;
    const char* name;
    const char* caption; // English; the window's translator replaces it at once
    QKeySequence shortcut;
    Handler execute;
    Handler update;      // nullptr: always enabled
};

const QList<CommandDef>& Commands()
{
    using M = TdlgMainMenu;
    static const QList<CommandDef> defs = {
        {&M::ActionLoadPuzlle, "ActionLoadPuzlle", "Load a Puzzle...", QKeySequence(Qt::CTRL | Qt::Key_O),
         &M::ActionLoadPuzlleExecute, nullptr},
        {&M::ActionSavePuzzle, "ActionSavePuzzle", "Save the Puzzle...", QKeySequence(Qt::CTRL | Qt::Key_S),
         &M::ActionSavePuzzleExecute, &M::ActionSavePuzzleUpdate},
        {&M::ActionPrint, "ActionPrint", "Print the Puzzle...", QKeySequence(Qt::CTRL | Qt::Key_P),
         &M::ActionPrintExecute, nullptr},
        {&M::ActionClose, "ActionClose", "Close", QKeySequence(Qt::ALT | Qt::Key_F4), &M::ActionCloseExecute, nullptr},
        {&M::ActionUndo, "ActionUndo", "Undo a move", QKeySequence(Qt::CTRL | Qt::Key_Z), &M::ActionUndoExecute,
         &M::ActionUndoUpdate},
        {&M::ActionRedo, "ActionRedo", "Redo a move", QKeySequence(Qt::CTRL | Qt::Key_R), &M::ActionRedoExecute,
         &M::ActionRedoUpdate},
        {&M::ActionRestartPuzzle, "ActionRestartPuzzle", "Restart the Puzzle", QKeySequence(Qt::Key_F2),
         &M::ActionRestartPuzzleExecute, &M::ActionRestartPuzzleUpdate},
        {&M::ActionSolve, "ActionSolve", "Solve the Puzzle", {}, &M::ActionSolveExecute, &M::ActionSolveUpdate},
        {&M::ActionStop, "ActionStop", "Stop execution", {}, &M::ActionStopExecute, &M::ActionStopUpdate},
        {&M::ActionShowHide, "ActionShowHide", "Show recording message", {}, &M::ActionShowHideExecute,
         &M::ActionShowHideUpdate},
        {&M::ActionPlayer, "ActionPlayer", "Player name", {}, &M::ActionPlayerExecute, &M::ActionPlayerUpdate},
        {&M::ActionNewName, "ActionNewName", "Change player name", {}, &M::ActionNewNameExecute,
         &M::ActionNewNameUpdate},
        {&M::ActionScore, "ActionScore", "Top score \u2026", {}, &M::ActionScoreExecute, nullptr},
        {&M::ActionStatistics, "ActionStatistics", "Statistics ...", {}, &M::ActionStatisticsExecute, nullptr},
        {&M::APortuguese, "APortuguese", "Portugu\u00eas", {}, &M::APortugueseExecute, &M::APortugueseUpdate},
        {&M::AGerman, "AGerman", "Deutsche", {}, &M::AGermanExecute, &M::AGermanUpdate},
        {&M::AEnglish, "AEnglish", "English", {}, &M::AEnglishExecute, &M::AEnglishUpdate},
        {&M::ASpanish, "ASpanish", "Espa\u00f1ol", {}, &M::ASpanishExecute, &M::ASpanishUpdate},
        {&M::AFrench, "AFrench", "Fran\u00e7ais", {}, &M::AFrenchExecute, &M::AFrenchUpdate},
        {&M::AItalian, "AItalian", "Italiano", {}, &M::AItalianExecute, &M::AItalianUpdate},
        {&M::AHungary, "AHungary", "Magyar", {}, &M::AHungaryExecute, &M::AHungaryUpdate},
        {&M::APolish, "APolish", "Polski", {}, &M::APolishExecute, &M::APolishUpdate},
        {&M::ARomanian, "ARomanian", "Roman", {}, &M::ARomanianExecute, &M::ARomanianUpdate},
        {&M::AFinish, "AFinish", "Suomalainen", {}, &M::AFinishExecute, &M::AFinishUpdate},
        {&M::ASwedish, "ASwedish", "Svensk", {}, &M::ASwedishExecute, &M::ASwedishUpdate},
        {&M::ATurkish, "ATurkish", "T\u00fcrk", {}, &M::ATurkishExecute, &M::ATurkishUpdate},
        {&M::ActionHelp, "ActionHelp", "Topics ...", {}, &M::ActionHelpExecute, nullptr},
        {&M::ActionWiki, "ActionWiki", "Sudoku, what is it?...", {}, &M::ActionWikiExecute, nullptr},
        {&M::ActionTipOfDay, "ActionTipOfDay", "Tip of the day...", {}, &M::ActionTipOfDayExecute, nullptr},
        {&M::ActionUpdates, "ActionUpdates", "Check Update\u2026", {}, &M::ActionUpdatesExecute, nullptr},
        {&M::ActionAbout, "ActionAbout", "About ...", {}, &M::ActionAboutExecute, nullptr},
    };
    return defs;
}

// The icon of an action with its greyed twin; a missing picture leaves the
// state without one (Qt then greys the normal picture itself).
QIcon ActionIcon(const QString& name)
{
    QIcon icon;
    const QString normal = QStringLiteral(":/icons/%1.png").arg(name);
    const QString disabled = QStringLiteral(":/icons/%1_disabled.png").arg(name);
    if (QFile::exists(normal))
        icon.addFile(normal, QSize(), QIcon::Normal);
    if (QFile::exists(disabled))
        icon.addFile(disabled, QSize(), QIcon::Disabled);
    return icon;
}

// A command button's picture from the data module's picture list: the normal
// glyph with its greyed twin.
QIcon CommandPicture(int index)
{
    return dlgDM && dlgDM->LMDBitmapList ? dlgDM->LMDBitmapList->Icon(index) : QIcon();
}

// A button that shows an action's caption and enabled state and runs it.
void BindButton(QToolButton* button, TAction* action, int picture)
{
    button->setCursor(LoadMyCursor());
    button->setIcon(CommandPicture(picture));
    auto sync = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
}

} // namespace

void TdlgMainMenu::CreateCommands()
{
    ActionManager = new TActionManager(this);
    for (const CommandDef& def : Commands()) {
        TAction* action = ActionManager->Add(QString::fromLatin1(def.name));
        this->*def.member = action;
        action->setText(QString::fromUtf8(def.caption));
        action->setShortcut(def.shortcut);
        connect(action, &TAction::OnExecute, this, def.execute);
        if (def.update)
            connect(action, &TAction::OnUpdate, this, def.update);
        if (action != ActionClose && action != ActionShowHide)
            action->setIcon(ActionIcon(action->objectName()));
    }
    // The Close menu item carries an icon of its own.
    ActionClose->setIcon(ActionIcon(QStringLiteral("Close")));
    // Stop stays greyed until the first refresh.
    ActionStop->setEnabled(false);
    // Shortcuts work wherever the focus is in the window.
    addActions(QList<QAction*>(ActionManager->Actions().cbegin(), ActionManager->Actions().cend()));

    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    auto addMenu = [this](const char* name, std::initializer_list<TAction*> entries) {
        QMenu* menu = MainMenu->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(name));
        bool first = true;
        for (TAction* a : entries) {
            if (!first)
                menu->addSeparator();
            first = false;
            menu->addAction(a);
        }
        connect(menu, &QMenu::aboutToShow, ActionManager, &TActionManager::UpdateActions);
        return menu;
    };
    file1 = addMenu("file1", {ActionLoadPuzlle, ActionSavePuzzle, ActionPrint, ActionClose});
    tarefas1 = addMenu("tarefas1",
                       {ActionUndo, ActionRedo, ActionRestartPuzzle, ActionSolve, ActionStop, ActionShowHide});
    player1 = addMenu("player1", {ActionPlayer, ActionNewName});
    see1 = addMenu("see1", {ActionScore, ActionStatistics});
    // Alphabetical by caption, not by language number.
    idioma1 = addMenu("idioma1", {AGerman, AEnglish, ASpanish, AFrench, AItalian, AHungary, APolish, APortuguese,
                                  ARomanian, AFinish, ASwedish, ATurkish});
    ajuda1 = addMenu("ajuda1", {ActionHelp, ActionWiki, ActionTipOfDay, ActionUpdates, ActionAbout});

    BindButton(ui->sbLoad, ActionLoadPuzlle, 0);
    BindButton(ui->sbSave, ActionSavePuzzle, 1);
    BindButton(ui->sbPrint, ActionPrint, 2);
    BindButton(ui->sbUndo, ActionUndo, 3);
    BindButton(ui->sbRedo, ActionRedo, 4);
    BindButton(ui->sbRestart, ActionRestartPuzzle, 5);
    BindButton(ui->sbSolve, ActionSolve, 6);
    BindButton(ui->sbStop, ActionStop, 7);
    BindButton(ui->sbClose, ActionClose, 8);

    // Level captions in the colours of their levels, centred on the top edge
    // whatever place the window's style gives group titles.
    const QString levelTitle =
        QStringLiteral("QGroupBox::title { subcontrol-position: top center; left: 0px; color: %1; }");
    ui->gbEasy->setStyleSheet(levelTitle.arg(QStringLiteral("#008000")));
    ui->gbMedium->setStyleSheet(levelTitle.arg(QStringLiteral("#0000ff")));
    ui->gbHard->setStyleSheet(levelTitle.arg(QStringLiteral("#ff0000")));
    ui->gbEvil->setStyleSheet(levelTitle.arg(QStringLiteral("#000000")));

    ui->JvStatusBar->SetPanelText(3, QStringLiteral("\u00a9 TovikSudoku"));

    // A fixed window: 1008 x 668 below the menu bar, the status bar included.
    centralWidget()->setFixedSize(1008, 668 - ui->JvStatusBar->height());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- Handlers ----

void TdlgMainMenu::ActionCloseExecute(QObject*)
{
    close();
}

// Shown whatever the start option; its check box shows the option and sets it.
void TdlgMainMenu::ActionTipOfDayExecute(QObject*)
{
    JvTipOfDay->Execute();
}

// ---- Menu Language: enabled rules ----

// The item of the active language is greyed: a switch to it cannot be chosen.
void TdlgMainMenu::SetLanguageActionEnabled(TAction* action, int language)
{
    action->setEnabled(CurrentLanguage() != language);
}

void TdlgMainMenu::APortugueseUpdate(QObject*) { SetLanguageActionEnabled(APortuguese, 1); }
void TdlgMainMenu::AGermanUpdate(QObject*) { SetLanguageActionEnabled(AGerman, 2); }
void TdlgMainMenu::AEnglishUpdate(QObject*) { SetLanguageActionEnabled(AEnglish, 3); }
void TdlgMainMenu::ASpanishUpdate(QObject*) { SetLanguageActionEnabled(ASpanish, 4); }
void TdlgMainMenu::AFrenchUpdate(QObject*) { SetLanguageActionEnabled(AFrench, 5); }
void TdlgMainMenu::AItalianUpdate(QObject*) { SetLanguageActionEnabled(AItalian, 6); }
void TdlgMainMenu::AHungaryUpdate(QObject*) { SetLanguageActionEnabled(AHungary, 7); }
void TdlgMainMenu::APolishUpdate(QObject*) { SetLanguageActionEnabled(APolish, 8); }
void TdlgMainMenu::ARomanianUpdate(QObject*) { SetLanguageActionEnabled(ARomanian, 9); }
void TdlgMainMenu::AFinishUpdate(QObject*) { SetLanguageActionEnabled(AFinish, 10); }
void TdlgMainMenu::ASwedishUpdate(QObject*) { SetLanguageActionEnabled(ASwedish, 11); }
void TdlgMainMenu::ATurkishUpdate(QObject*) { SetLanguageActionEnabled(ATurkish, 12); }

} // namespace tovik
