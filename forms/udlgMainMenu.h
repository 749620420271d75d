#pragma once
// The program's main window: the board with its number pad and switches, the
// 24 puzzle boxes, the menus and the command buttons. This header is the map
// of the window: its components, the state it shows, then its handlers menu
// by menu, each group with the file that holds it. The game it shows, and the
// road from a chosen puzzle to its written record, are the play controller's
// (forms/PlayController.h); the window's handlers on that road forward to it.
#include "forms/MainMenuMessages.h"
#include "forms/PlayController.h"
#include "forms/PuzzleSource.h"
#include "game/Board.h"
#include "platform/AdvStringGrid.h"
#include "platform/MessageBoxDlg.h"
#include "platform/uSets.h"
#include "platform/WaveList.h"

#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QTimer;

namespace Ui {
class TdlgMainMenu;
}

namespace tovik {

class TAction;
class TActionManager;
class TAdvComboBox;
class TExeInfo;
class TPrintSQL;
class TSolverBridge;
class TStrList;
class TWebUpdate;
class TWebUpdateWizard;
class TWebUpdateWizardLanguage;
class TTipOfDay;
class TsiLang;

class TdlgMainMenu : public QMainWindow, public TGameListener, private TPlayHost {
    Q_OBJECT
public:
    explicit TdlgMainMenu(QWidget* parent = nullptr);
    ~TdlgMainMenu() override;

    // ==== Components. The declared tree (udlgMainMenu.ui) is the window's
    // own; its parts go by their object names (AdvStringGrid, lblTime ...).

    TStrList* StrList = nullptr;    // the message table, indexed by TMsg
    TMessageBoxDlg* mgDlg = nullptr; // errors, notices and questions
    TsiLang* siLang = nullptr;      // translates the window, StrList included
    TExeInfo* ExeInfo = nullptr;    // the version in the caption
    QTimer* Timer1 = nullptr;       // the clock, off until the first key reaches the probe
    // The tip of the day: its texts and tips, the start option (TipDay) and
    // its one show of its own once the window is on screen.
    TTipOfDay* JvTipOfDay = nullptr;

    // The update check (udlgMainMenu_update.cpp): the update component, its
    // wizard, and the wizard's language objects by language number 1..12
    // ([0] unused), each holding its own texts whatever the active language.
    TWebUpdate* WebUpdate = nullptr;
    TWebUpdateWizard* WebUpdateWizard = nullptr;
    std::array<TWebUpdateWizardLanguage*, 13> WebUpdateWizardLanguages{};

    // The action list and the main menu (udlgMainMenu_commands.cpp).
    TActionManager* ActionManager = nullptr;
    QMenuBar* MainMenu = nullptr;
    // File
    QMenu* file1 = nullptr;
    TAction* ActionLoadPuzlle = nullptr;
    TAction* ActionSavePuzzle = nullptr;
    TAction* ActionPrint = nullptr;
    TAction* ActionClose = nullptr;
    // Tasks
    QMenu* tarefas1 = nullptr;
    TAction* ActionUndo = nullptr;
    TAction* ActionRedo = nullptr;
    TAction* ActionRestartPuzzle = nullptr;
    TAction* ActionSolve = nullptr; // Tag: the stop request, 1 = stop asked
    TAction* ActionStop = nullptr;
    TAction* ActionShowHide = nullptr;
    // Player
    QMenu* player1 = nullptr;
    TAction* ActionPlayer = nullptr;
    TAction* ActionNewName = nullptr;
    // See
    QMenu* see1 = nullptr;
    TAction* ActionScore = nullptr;
    TAction* ActionStatistics = nullptr;
    // Language
    QMenu* idioma1 = nullptr;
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
    // Help
    QMenu* ajuda1 = nullptr;
    TAction* ActionHelp = nullptr;
    TAction* ActionWiki = nullptr;
    TAction* ActionTipOfDay = nullptr;
    TAction* ActionUpdates = nullptr;
    TAction* ActionAbout = nullptr;

    // ==== The state the window shows, for the secondary windows and tests;
    // the game's own is the play controller's.

    const TGame& Game() const { return game; }
    // The play model itself: a loader puts a position into it, then StartGame.
    TGame& Game() { return game; }
    int Level() const { return play_->Level(); }        // gbType: 1 Easy .. 4 Evil
    qint64 PuzzleID() const { return play_->PuzzleID(); } // ASets ID of the puzzle, 0 for none
    int BoxCode() const { return play_->BoxCode(); }    // iCB: last used box, 1..24
    int BoxEntry() const { return play_->BoxEntry(); }  // iIndex: its entry
    const QString& PuzzleFileName() const { return sPuzzle; }
    const QString& Player() const { return play_->Player(); } // sUser: empty until a name is given
    qint64 Points() const { return play_->Points(); }         // iScores
    const QString& HelpFile() const { return sHelp; }
    bool TipOfDayAtStart() const;
    // "Do not ask again" ticked on the save question.
    bool SaveQuestionOff() const { return SaveQuestionVerificationChecked; }
    // The cell of the last click, 1-based; 0 for none.
    QPoint ClickedCell() const { return {MCol, MRow}; }

    // The state as the commands leave it: a player taken, a box puzzle
    // chosen, a puzzle file loaded, the save question's check box.
    void SetPlayer(const QString& name, qint64 points) { play_->SetPlayer(name, points); }
    void SetCurrentPuzzle(qint64 id, int level) { play_->SetCurrentPuzzle(id, level); }
    void SetPuzzleFileName(const QString& name) { sPuzzle = name; }
    void SetSaveQuestionOff(bool off) { SaveQuestionVerificationChecked = off; }

    // ==== Settings (udlgMainMenu.cpp): the window's state that the settings
    // file keeps. Applying sets the language and the switches too.
    TSettings CollectSettings() const;
    void ApplySettings(const TSettings& s);
    // Reads the settings file into the window (a first start writes it); the
    // switch labels follow in the language it sets.
    void ApplyStoredSettings();

    // ==== The game's operations on the window's board (game/Board.h).
    void ComputePossibles(TBoard& board, bool repaint) { game.ComputePossibles(board, repaint); }
    void UpdatePossibles(TBoard& board) { game.UpdatePossibles(board); }
    bool IsMoveSafe(TBoard& board, int C, int R, int value) { return game.IsMoveSafe(board, C, R, value); }
    void AddUndoMove(int C, int R, int v, bool UserMove) { game.AddUndoMove(C, R, v, UserMove); }
    void StartGame() { game.StartGame(); }
    // Counters and redraw after every candidate computation.
    void PossiblesComputed(bool repaint) override;
    // Gives a panel its rounded outline (the number pad).
    void RoundPanel(QWidget* panel);

    // ==== Puzzle boxes (udlgMainMenu_boxes.cpp).
    // The 24 boxes cbEasy1 .. cbEvil6 by box code 1..24 (null outside).
    TAdvComboBox* PuzzleBoxControl(int boxCode) const;
    // Every box but `except` shows entry 0, "[----]"; no handler runs.
    void ResetPuzzleBoxes(TAdvComboBox* except = nullptr);
    // Fills a box with its 5,000 puzzle numbers when it holds only "[----]".
    void FillBoxItems(TAdvComboBox* box, int BoxBase);
    // Makes the puzzle of the box's selected entry the current game.
    void SelectPuzzleFromBox(const TPuzzleBox& p);

    // ==== Completions and records (udlgMainMenu_records.cpp): what happens
    // when the board is full, by the player's move or the computer's solve.
    // Each runs the play controller's sequence (TPlayController::Complete,
    // with MarkPuzzleSolved and AddPlayerPoints).
    virtual void PlayerCompletion();
    // At the end of the logic rules (time message and save question), then
    // in the Solve command (the computer's solve recorded), and when a search
    // step has filled the board.
    virtual void LogicCompletion();
    virtual void LogicCompletionRecord();
    virtual void SearchCompletion();
    // Opens the sets table if it is not open.
    virtual void OpenSetsTable();
    // The last completion's time, 17 characters.
    QString SolveTimeText() const { return play_->SolveTimeText(); }
    // The save question: the task dialog with its do-not-ask box, or the plain
    // Yes/No box. Asks nothing while the do-not-ask flag is set.
    void AskSaveSolution(bool taskDialog) override;

    // ==== Puzzle files (udlgMainMenu_puzzlefiles.cpp).
    // Reads and checks a puzzle file; on success it is on the board as a new
    // game. A rejected file is reported here (false); EInOutError propagates.
    bool LoadPuzzleFile(const QString& path);
    // Asks for a name and writes the board; false when cancelled. mode is
    // Play afterwards either way; a write error propagates.
    bool SaveGridToCsv();

    // ==== Notices of the start-up (udlgMainMenu.cpp).
    // The records of a run that did not end were kept aside as keptAs.
    void TellRecordsKeptAside(const QString& keptAs);

    // ==== Computer solver (udlgMainMenu_solver.cpp).
    // True while the computer's search is running.
    bool SolverSearching() const;
    // Search steps the computer has made in this window; read by benchmarks.
    std::uint64_t SolverSteps() const;

public slots:
    // ---- The board is full (udlgMainMenu_records.cpp): the one answer to
    // the play controller's Completed, which runs that way's completion.
    void PuzzleCompleted(tovik::TCompletion how);

    // ---- The window (udlgMainMenu.cpp)
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormDestroy(QObject* sender);

    // ---- Menu File
    // puzzle files (udlgMainMenu_puzzlefiles.cpp)
    void ActionLoadPuzlleExecute(QObject* sender);
    void ActionSavePuzzleExecute(QObject* sender);
    void ActionSavePuzzleUpdate(QObject* sender);
    // printing (udlgMainMenu_print.cpp)
    void ActionPrintExecute(QObject* sender);
    // (udlgMainMenu_commands.cpp)
    void ActionCloseExecute(QObject* sender);

    // ---- Menu Tasks
    // move history (udlgMainMenu_history.cpp)
    void ActionUndoExecute(QObject* Sender);
    void ActionUndoUpdate(QObject* Sender);
    void ActionRedoExecute(QObject* Sender);
    void ActionRedoUpdate(QObject* Sender);
    void ActionRestartPuzzleExecute(QObject* Sender);
    void ActionRestartPuzzleUpdate(QObject* Sender);
    // computer solver (udlgMainMenu_solver.cpp)
    void ActionSolveExecute(QObject* Sender);
    void ActionSolveUpdate(QObject* Sender);
    void ActionStopExecute(QObject* Sender);
    void ActionStopUpdate(QObject* Sender);
    // the save question asked again (udlgMainMenu_records.cpp)
    void ActionShowHideExecute(QObject* sender);
    void ActionShowHideUpdate(QObject* sender);

    // ---- Menu Player (udlgMainMenu_player.cpp)
    void ActionPlayerExecute(QObject* sender);
    void ActionPlayerUpdate(QObject* sender);
    void ActionNewNameExecute(QObject* sender);
    void ActionNewNameUpdate(QObject* sender);

    // ---- Menu See: top score and statistics (udlgMainMenu_see.cpp)
    void ActionScoreExecute(QObject* sender);
    void ActionStatisticsExecute(QObject* sender);

    // ---- Menu Language: the switch (udlgMainMenu_language.cpp); the active
    // language greyed (udlgMainMenu_commands.cpp)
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

    // ---- Menu Help: the help file (udlgMainMenu_language.cpp); the article and
    // About (udlgMainMenu_help.cpp); the tip of the day (udlgMainMenu_commands.cpp);
    // the update check (udlgMainMenu_update.cpp)
    void ActionHelpExecute(QObject* sender);
    void ActionWikiExecute(QObject* sender);
    void ActionTipOfDayExecute(QObject* sender);
    void ActionUpdatesExecute(QObject* sender);
    void ActionAboutExecute(QObject* sender);

    // ---- Puzzle boxes (udlgMainMenu_boxes.cpp): the first focus fills the
    // list, a choice loads its puzzle.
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

    // ---- The board, the number pad, the clock and the three switches
    // (udlgMainMenu_board.cpp)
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TSolverBridge; // the solver's side of the window

    // ---- The window (udlgMainMenu.cpp)
    // The window's message box as every message uses it: caption and text,
    // the dialog type, the buttons (default by position) and a sound of the
    // sound list that plays only while Sounds is on (none: no sound at all).
    DialogButton ShowMessage(TMsg caption, const QString& text, TMessageBoxDlg::TMsgDlgType type,
                             std::optional<TSound> sound, const QList<DialogButton>& buttons = {DialogButton::Ok},
                             int defaultBtn = 0);
    QString Text(TMsg msg) const;
    void AskForUpdateAtStart(); // FormCreate's step (udlgMainMenu_update.cpp)
    void CentreOnDesktop();
    // The switch labels say "on" (msgSwitchOn) or "off" (msgSwitchOff).
    void SetSwitchLabels();

    // ---- Commands (udlgMainMenu_commands.cpp): the action list, the main
    // menu, the command buttons, the status bar's fixed line and the window's
    // fixed size.
    void CreateCommands();
    void SetLanguageActionEnabled(TAction* action, int language);

    // ---- Languages and help (udlgMainMenu_language.cpp)
    // Asks, then on Yes makes the language active with its help file (a bare
    // name) and ends the run, which starts again in that language.
    void SwitchLanguage(int language);

    // ---- Puzzle boxes (udlgMainMenu_boxes.cpp)
    void SetupPuzzleBoxes();
    // The last used box and entry, through that box's own handlers.
    void RestoreLastPuzzleBox();
    QGroupBox* LevelGroup(int level) const; // its caption names the level
    QString LevelName(int level) const;     // "Expert", in the window's language
    // The chosen puzzle's solved state (label and picture), and its number
    // in the status bar.
    void ShowSolvedStatus(const TPuzzleRecord& record);
    void ShowChosenPuzzle(const TPuzzleBox& p, int entry);
    // The controller's side of a choice.
    void BeginChoice(const TPuzzleBox& box) override;
    void ShowChoice(const TPuzzleBox& box, int entry, const TPuzzleRecord& record) override;
    void ShowLoadFailure(TMsg message) override;
    void BoxEnter(int boxCode);
    void BoxChange(int boxCode);

    // ---- Board (udlgMainMenu_board.cpp)
    void SetupBoardView();
    // The controller's side of a key and of the clock.
    void RefuseKey() override;
    bool ConfirmDeadEndMove() override;
    void ShowMove(int value, int C, int R) override;
    void RedrawBoard() override;
    void RunClock() override;
    void StopClock() override;
    // The clock stopped and its label back to 00h 00m 00s.
    void ResetClock() override;

    // ---- Computer solver (udlgMainMenu_solver.cpp)
    // Creates the bridge through which the Solve command runs the solver.
    void CreateSolver();

    // ---- Update check (udlgMainMenu_update.cpp)
    void CreateUpdateCheck();
    // "A new version is available. Update now?": true on Yes.
    bool AskUpdateQuestion();

    // ---- Completions and records (udlgMainMenu_records.cpp)
    void ShowSolveTime(TCompletion how, const QString& time) override;

    // ---- Player (udlgMainMenu_player.cpp)
    void ShowPlayerPanels();
    void TakePlayer(const QString& typed, bool rollbackAfterFailedAppend);
    void AskPlayerName() override;
    void ShowPlayer() override { ShowPlayerPanels(); }

    // ---- Printing (udlgMainMenu_print.cpp)
    // Rewrites APrint from the board through the form's table, in one
    // transaction on the sets connection; the table is open on the new rows.
    void FillPrintTable(TPrintSQL* form);
    // Without the sets database: the board view as a BMP picture, if wanted.
    void PrintBoardPicture();

    // ---- The declared components and the state
    Ui::TdlgMainMenu* ui = nullptr;

    // The game in play, the puzzle it came from (gbType, puzID, iCB, iIndex)
    // and the player (sUser, iScores), with the puzzle source and the records
    // keeper: the play controller's.
    std::unique_ptr<TPlayController> play_;
    TGame& game;     // play_'s: board, givens, mode, counters, pivot, move history
    int MCol = 0;    // cell of the grid's last click, 1-based; 0 for none
    int MRow = 0;
    bool boxchecked = false; // reset at creation; read nowhere yet
    // Kept in the settings file.
    QString sHelp;   // help file of the active language
    bool SaveQuestionVerificationChecked = false;
    QString sPuzzle;   // name (without folder) of the last accepted puzzle file
    QString sPuzzleFolder; // folder of the file last chosen in a puzzle-file dialog

    TAdvComboBox* cbBoxes_[kPuzzleBoxes + 1] = {}; // by box code; [0] unused
    TSolverBridge* solverBridge_ = nullptr;        // child object; owns the solver
    bool shownOnce_ = false;
};

extern TdlgMainMenu* dlgMainMenu;

} // namespace tovik
