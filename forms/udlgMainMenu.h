#pragma once
#include "game/Board.h"
#include "platform/AdvStringGrid.h"
#include "platform/uSets.h"

#include <QMainWindow>
#include <QString>

class QGroupBox;
class TAdvComboBox;
class TExeInfo;
class TLevelTable;
class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class TAction;
class TActionManager;
class THourglass;
class TSolverBridge;
class TStrList;
class TMessageBoxDlg;
class TsiLang;

// One puzzle box with its fixed parameters: which table, level and message
// a choice in it uses.
struct TPuzzleBox {
    TAdvComboBox* box = nullptr;
    QString levelWord;        // "Easy" ... first part of the level's table names
    int PuzzleLevel = 0;      // written to gbType: 1 Easy .. 4 Evil
    int boxCode = 0;          // written to iCB: 1..24
    int BoxBase = 0;          // entry k names puzzle BoxBase + k
    TLevelTable* levelTable = nullptr;
    QGroupBox* group = nullptr; // its caption names the level
    int missingMessage = 0;   // message shown when the puzzle cannot be loaded
};

namespace Ui {
class TdlgMainMenu;
}

// The program's main window.
class TdlgMainMenu : public QMainWindow, public TGameListener {
    Q_OBJECT
public:
    explicit TdlgMainMenu(QWidget* parent = nullptr);
    ~TdlgMainMenu() override;

    // The declared components, by their names (ui->AdvStringGrid, ui->lblTime ...).
    Ui::TdlgMainMenu* ui = nullptr;

    // The message table: titles and messages by index, in the active language.
    TStrList* StrList = nullptr;
    // The message box of the window's errors, notices and questions.
    TMessageBoxDlg* mgDlg = nullptr;

    // State kept in the settings file.
    int iCB = 0;        // code of the last used puzzle box, 1..24
    int iIndex = 0;     // entry index of the last used box
    QString sHelp;      // help file of the active language
    bool TipOfDayShowOnStartUp = false;          // the tip of the day shows at start
    bool SaveQuestionVerificationChecked = false; // "do not ask again" ticked on the save question
    // The window's state that the settings file keeps, and its application
    // (the language and the switches included; the switch labels follow in
    // the new language).
    tovik::TSettings CollectSettings() const;
    void ApplySettings(const tovik::TSettings& s);
    // Reads the settings file into the window; a first start writes it.
    void ApplyStoredSettings();
    // Translates this window (StrList included) to the active language.
    TsiLang* siLang = nullptr;

    // The executable's version information (the caption's version).
    TExeInfo* ExeInfo = nullptr;

    // --- Puzzle boxes (udlgMainMenu_boxes.cpp) ---
    int gbType = 0;    // level of the current puzzle: 1 Easy .. 4 Evil
    qint64 puzID = 0;  // ASets ID of the current puzzle, 0 for none
    // The 24 boxes cbEasy1 .. cbEvil6 by box code 1..24 (null outside).
    TAdvComboBox* PuzzleBoxControl(int boxCode) const;
    // The box's parameters by box code 1..24.
    TPuzzleBox PuzzleBoxParams(int boxCode) const;
    // Every box but `except` shows entry 0, "[----]"; no handler runs.
    void ResetPuzzleBoxes(TAdvComboBox* except = nullptr);
    // Fills a box with its 5,000 puzzle numbers when it holds only "[----]".
    void FillBoxItems(TAdvComboBox* box, int BoxBase);
    // Makes the puzzle of the box's selected entry the current game.
    void SelectPuzzleFromBox(const TPuzzleBox& p);
    // The solved state of tblSets' current row in lblSolved and imgSolved.
    void ShowSolvedStatus();
    // --- Board, move entry, number pad, switches (udlgMainMenu_board.cpp) ---
    // The game in play: board, givens, mode, counters, pivot, move history.
    TGame game;
    int MCol = 0; // selected cell as recorded by the grid's click, 1-based; 0 for none
    int MRow = 0;
    bool boxchecked = false;
    // The one-second game clock; off until the first key reaches the probe.
    QTimer* Timer1 = nullptr;

    // The game's operations on the window's own board.
    void ComputePossibles(TBoard& board, bool repaint) { game.ComputePossibles(board, repaint); }
    void UpdatePossibles(TBoard& board) { game.UpdatePossibles(board); }
    bool IsMoveSafe(TBoard& board, int C, int R, int value) { return game.IsMoveSafe(board, C, R, value); }
    void AddUndoMove(int C, int R, int v, bool UserMove) { game.AddUndoMove(C, R, v, UserMove); }
    void StartGame() { game.StartGame(); }
    // Counters and redraw after every candidate computation.
    void PossiblesComputed(bool repaint) override;
    // Gives a panel its rounded outline (the number pad).
    void RoundPanel(QWidget* panel);
    // Runs when a move of the player has filled the last cell.
    virtual void PlayerCompletion();

    // ---- Commands: the action list, the main menu (udlgMainMenu_commands.cpp) ----
    TActionManager* ActionManager = nullptr;
    TAction* ActionLoadPuzlle = nullptr;
    TAction* ActionSavePuzzle = nullptr;
    TAction* ActionPrint = nullptr;
    TAction* ActionClose = nullptr;
    TAction* ActionUndo = nullptr;
    TAction* ActionRedo = nullptr;
    TAction* ActionRestartPuzzle = nullptr;
    TAction* ActionSolve = nullptr; // Tag: the stop request, 1 = stop asked
    TAction* ActionStop = nullptr;
    TAction* ActionShowHide = nullptr;
    TAction* ActionPlayer = nullptr;
    TAction* ActionNewName = nullptr;
    TAction* ActionScore = nullptr;
    TAction* ActionStatistics = nullptr;
    TAction* APortuguese = nullptr;
    TAction* AGerman = nullptr;
    TAction* AEnglish = nullptr;
    TAction* ASpanish = nullptr;
    TAction* AFrench = nullptr;
    TAction* AItalian = nullptr;
    TAction* AHungary = nullptr;
    TAction* APolish = nullptr;
    TAction* ARomanian = nullptr;
    TAction* AFinish = nullptr;
    TAction* ASwedish = nullptr;
    TAction* ATurkish = nullptr;
    TAction* ActionHelp = nullptr;
    TAction* ActionWiki = nullptr;
    TAction* ActionTipOfDay = nullptr;
    TAction* ActionUpdates = nullptr;
    TAction* ActionAbout = nullptr;
    QMenuBar* MainMenu = nullptr;
    QMenu* file1 = nullptr;
    QMenu* tarefas1 = nullptr;
    QMenu* player1 = nullptr;
    QMenu* see1 = nullptr;
    QMenu* idioma1 = nullptr;
    QMenu* ajuda1 = nullptr;

    // --- Computer solver and move history (udlgMainMenu_solver.cpp) ---
    // Solve, Stop, Undo, Redo and Restart are actions of the action list; the
    // stop request of the solver is the Tag of ActionSolve: 0 none, 1 stop.
    // Creates the solver that the Solve command runs.
    void createSolverActions();
    // True while the computer's search is running.
    bool SolverSearching() const;

    // The completions of a computer solve, filled in with the solve records:
    // LogicCompletion runs at the end of the logic rules (time message and
    // save question), LogicCompletionRecord afterwards in the Solve command
    // (opens the sets table and records the computer's solve),
    // SearchCompletion when a search step has filled the board.
    virtual void LogicCompletion();
    virtual void LogicCompletionRecord();
    virtual void SearchCompletion();
    // Opens the sets table if it is not open (the data module's tblSets).
    virtual void OpenSetsTable();

    // ---- Puzzle files and the player (udlgMainMenu_records.cpp), solve records
    // and points (udlgMainMenu_completion.cpp) ----
    QString sPuzzle;  // name (without folder) of the last accepted puzzle file
    QString sUser;    // the current player, empty until a name is given
    int iScores = 0;  // the current player's points

    // Reads and checks a puzzle file; on success it is on the board as a new
    // game. A rejected file is reported here (false); EInOutError propagates.
    bool LoadPuzzleFile(const QString& path);
    // Asks for a name and writes the board; false when cancelled. mode is
    // Play afterwards either way; a write error propagates.
    bool SaveGridToCsv();
    // The last completion's time, 17 characters.
    QString SolveTimeText() const;
    // The save question: the task dialog with its do-not-ask box, or the plain
    // Yes/No box. Asks nothing while the do-not-ask flag is set.
    void AskSaveSolution(bool taskDialog);
    // Marks the ASets row of puzID solved (first solve only, one transaction,
    // rolled back on any error). False when there is no such row; the
    // hourglass, if given, starts once the row is found.
    bool MarkPuzzleSolved(bool byPlayer, THourglass* hourglass);
    // 10 x level points for the player (asked for a name first if none).
    void AddPlayerPoints();

public slots:
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormDestroy(QObject* sender);

    void cbEasy1Enter(QObject* Sender);
    void cbEasy1Change(QObject* Sender);
    void cbEasy2Enter(QObject* Sender);
    void cbEasy2Change(QObject* Sender);
    void cbEasy3Enter(QObject* Sender);
    void cbEasy3Change(QObject* Sender);
    void cbEasy4Enter(QObject* Sender);
    void cbEasy4Change(QObject* Sender);
    void cbEasy5Enter(QObject* Sender);
    void cbEasy5Change(QObject* Sender);
    void cbEasy6Enter(QObject* Sender);
    void cbEasy6Change(QObject* Sender);
    void cbMedium1Enter(QObject* Sender);
    void cbMedium1Change(QObject* Sender);
    void cbMedium2Enter(QObject* Sender);
    void cbMedium2Change(QObject* Sender);
    void cbMedium3Enter(QObject* Sender);
    void cbMedium3Change(QObject* Sender);
    void cbMedium4Enter(QObject* Sender);
    void cbMedium4Change(QObject* Sender);
    void cbMedium5Enter(QObject* Sender);
    void cbMedium5Change(QObject* Sender);
    void cbMedium6Enter(QObject* Sender);
    void cbMedium6Change(QObject* Sender);
    void cbHard1Enter(QObject* Sender);
    void cbHard1Change(QObject* Sender);
    void cbHard2Enter(QObject* Sender);
    void cbHard2Change(QObject* Sender);
    void cbHard3Enter(QObject* Sender);
    void cbHard3Change(QObject* Sender);
    void cbHard4Enter(QObject* Sender);
    void cbHard4Change(QObject* Sender);
    void cbHard5Enter(QObject* Sender);
    void cbHard5Change(QObject* Sender);
    void cbHard6Enter(QObject* Sender);
    void cbHard6Change(QObject* Sender);
    void cbEvil1Enter(QObject* Sender);
    void cbEvil1Change(QObject* Sender);
    void cbEvil2Enter(QObject* Sender);
    void cbEvil2Change(QObject* Sender);
    void cbEvil3Enter(QObject* Sender);
    void cbEvil3Change(QObject* Sender);
    void cbEvil4Enter(QObject* Sender);
    void cbEvil4Change(QObject* Sender);
    void cbEvil5Enter(QObject* Sender);
    void cbEvil5Change(QObject* Sender);
    void cbEvil6Enter(QObject* Sender);
    void cbEvil6Change(QObject* Sender);
    void AdvStringGridClick(QObject* Sender);
    void AdvStringGridDrawCell(QObject* Sender, int ACol, int ARow, const QRect& Rect, TGridDrawState State);
    void AdvStringGridKeyPress(QObject* Sender, QChar& Key);
    void AdvStringGridMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Timer1Timer(QObject* Sender);
    void tb_1Click(QObject* Sender);
    void NumberPadClick(QObject* Sender);
    void CheckBoxClick(QObject* Sender);
    void swtNumericClick(QObject* Sender);
    void swtSugestOn(QObject* Sender);
    void swtSugestOff(QObject* Sender);
    void swtNumericOn(QObject* Sender);
    void swtNumericOff(QObject* Sender);
    void swtSoundsOn(QObject* Sender);
    void swtSoundsOff(QObject* Sender);

    // ---- Command handlers and enabled rules (udlgMainMenu_commands.cpp) ----
    void ActionCloseExecute(QObject* sender);
    void ActionShowHideExecute(QObject* sender);
    void ActionShowHideUpdate(QObject* sender);
    void ActionSavePuzzleUpdate(QObject* sender);
    void ActionPlayerUpdate(QObject* sender);
    void ActionNewNameUpdate(QObject* sender);
    void APortugueseUpdate(QObject* sender);
    void AGermanUpdate(QObject* sender);
    void AEnglishUpdate(QObject* sender);
    void ASpanishUpdate(QObject* sender);
    void AFrenchUpdate(QObject* sender);
    void AItalianUpdate(QObject* sender);
    void AHungaryUpdate(QObject* sender);
    void APolishUpdate(QObject* sender);
    void ARomanianUpdate(QObject* sender);
    void AFinishUpdate(QObject* sender);
    void ASwedishUpdate(QObject* sender);
    void ATurkishUpdate(QObject* sender);

    // ---- Puzzle files and the player's name (udlgMainMenu_records.cpp) ----
    void ActionLoadPuzlleExecute(QObject* sender);
    void ActionSavePuzzleExecute(QObject* sender);
    void ActionPlayerExecute(QObject* sender);
    void ActionNewNameExecute(QObject* sender);

    // ---- Handlers still to be written by their owners: empty stubs in
    // udlgMainMenu_stubs.cpp. Move a definition out of that file when you
    // implement it. ----
    void ActionPrintExecute(QObject* sender);
    void ActionScoreExecute(QObject* sender);
    void ActionStatisticsExecute(QObject* sender);
    void ActionHelpExecute(QObject* sender);
    void ActionWikiExecute(QObject* sender);
    void ActionTipOfDayExecute(QObject* sender);
    void ActionUpdatesExecute(QObject* sender);
    void ActionAboutExecute(QObject* sender);
    void APortugueseExecute(QObject* sender);
    void AGermanExecute(QObject* sender);
    void AEnglishExecute(QObject* sender);
    void ASpanishExecute(QObject* sender);
    void AFrenchExecute(QObject* sender);
    void AItalianExecute(QObject* sender);
    void AHungaryExecute(QObject* sender);
    void APolishExecute(QObject* sender);
    void ARomanianExecute(QObject* sender);
    void AFinishExecute(QObject* sender);
    void ASwedishExecute(QObject* sender);
    void ATurkishExecute(QObject* sender);

    // Solver and move history (udlgMainMenu_solver.cpp).
    void ActionSolveExecute(QObject* Sender);
    void ActionSolveUpdate(QObject* Sender);
    void ActionStopExecute(QObject* Sender);
    void ActionStopUpdate(QObject* Sender);
    void ActionUndoExecute(QObject* Sender);
    void ActionUndoUpdate(QObject* Sender);
    void ActionRedoExecute(QObject* Sender);
    void ActionRedoUpdate(QObject* Sender);
    void ActionRestartPuzzleExecute(QObject* Sender);
    void ActionRestartPuzzleUpdate(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Builds the 24 boxes with their labels in the level groups.
    void SetupPuzzleBoxes();
    // The update question at start (asked once the update check exists).
    void AskForUpdateAtStart();
    // The last used box and entry, through that box's own handlers.
    void RestoreLastPuzzleBox();
    void CentreOnDesktop();
    // The switch labels say "on" (message 39) or "off" (message 40).
    void SetSwitchLabels();

    TAdvComboBox* cbBoxes_[25] = {}; // by box code; [0] unused
    void SetupBoardView();
    void RefuseKey();
    bool shownOnce_ = false;
    TSolverBridge* solverBridge_ = nullptr; // child object; owns the solver

    // Builds the action list, the main menu, the command buttons, the status
    // bar's fixed line and the window's fixed size.
    void CreateCommands();
    void SetLanguageActionEnabled(TAction* action, int language);

    // Records and names (udlgMainMenu_records.cpp, udlgMainMenu_completion.cpp).
    void MeasureSolveTime();
    void ShowComputerSolveTime();
    void ShowPlayerPanels();
    void TakePlayer(const QString& typed, bool rollbackAfterFailedAppend);
};

// The hourglass cursor from Begin until End or destruction.
class THourglass {
public:
    THourglass() = default;
    ~THourglass();
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
    void Begin();
    void End();

private:
    bool on_ = false;
};

extern TdlgMainMenu* dlgMainMenu;
