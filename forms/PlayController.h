#pragma once
// The game behind the main window, without the window: the position in play
// (TGame), the puzzle it came from (level, ASets ID, box and entry) and the
// player with his points. It runs the main road of a game: a box entry is
// chosen and its puzzle loaded (through the puzzle source), digits are typed
// into cells (a key is refused, placed, or fills the board), and a full board
// ends in its completion, by the player or the computer, which writes the
// solve record and the points (through the records keeper).
//
// What only a window can do, it asks of its host (TPlayHost) at fixed points,
// so every step keeps its order: the texts, dialogs and sounds, the clock,
// the status line and the board's redraw. A full board is announced by one
// signal, Completed; the window answers it with its completion handler, which
// comes back to Complete, the one place where a completion runs.
#include "forms/PuzzleSource.h"
#include "game/Board.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tovik {

class THourglass;
class TRecordsKeeper;
struct TPlayerLookup;

// How the board became full; each way has its own completion sequence.
enum class TCompletion {
    Player,      // a digit of the player
    Logic,       // the computer's logic rules: the time message and the save question
    LogicRecord, // afterwards, in the Solve command: the computer's solve recorded
    Search,      // a trial placement of the computer's search
};

// What a key typed into a cell did.
enum class TKeyResult {
    Given,   // the cell is a given: nothing, silently
    Refused, // not a digit, not a candidate, or a dead end declined
    Placed,  // the digit is in (or the cell cleared)
    Solved,  // and the board is full
};

// What the play controller asks of the window.
class TPlayHost {
public:
    virtual ~TPlayHost() = default;

    // A box entry is being chosen: the status line empties, every other box
    // shows "[----]".
    virtual void BeginChoice(const TPuzzleBox& box) = 0;
    // The chosen puzzle's solved state and its number.
    virtual void ShowChoice(const TPuzzleBox& box, int entry, const TPuzzleRecord& record) = 0;
    // The chosen puzzle could not be read: its level's notice.
    virtual void ShowLoadFailure(TMsg message) = 0;

    // The game clock: running from now if it is not, stopped, or stopped
    // and back at 00h 00m 00s.
    virtual void RunClock() = 0;
    virtual void StopClock() = 0;
    virtual void ResetClock() = 0;

    // A key the cell does not take: the refusal sound.
    virtual void RefuseKey() = 0;
    // The move is legal but leaves a cell without candidates: true to apply it.
    virtual bool ConfirmDeadEndMove() = 0;
    // The status line tells the player's move; value 0 cleared the cell.
    virtual void ShowMove(int value, int C, int R) = 0;
    virtual void RedrawBoard() = 0;

    // A completion's message with the solving time.
    virtual void ShowSolveTime(TCompletion how, const QString& time) = 0;
    // The save question, as the task dialog or the plain box.
    virtual void AskSaveSolution(bool taskDialog) = 0;
    // The player-name command: points are due and no one has given a name.
    virtual void AskPlayerName() = 0;
    // The player's name and points in the status bar.
    virtual void ShowPlayer() = 0;
};

class TPlayController : public QObject {
    Q_OBJECT
public:
    // The puzzle source and the records keeper stand on the data module's
    // components; both work, finding nothing, without one.
    TPlayController(TPlayHost& host, std::unique_ptr<TPuzzleSource> puzzles,
                    std::unique_ptr<TRecordsKeeper> records);
    ~TPlayController() override;

    TGame& Game() { return game; }
    const TGame& Game() const { return game; }
    int Level() const { return gbType; }
    qint64 PuzzleID() const { return puzID; }
    int BoxCode() const { return iCB; }
    int BoxEntry() const { return iIndex; }
    const QString& Player() const { return sUser; }
    qint64 Points() const { return iScores; }

    // The state as the settings and the commands leave it.
    void SetLastBox(int boxCode, int entry);
    void SetCurrentPuzzle(qint64 id, int level);
    void SetPlayer(const QString& name, qint64 points);

    // Makes the puzzle of a box's entry the game in play. Raises when the
    // box's level table is missing; a puzzle that does not load is told to
    // the host and never recorded.
    void ChooseEntry(const TPuzzleBox& box, int entry);

    // A key typed into cell [C, R]: a digit, or a space to clear. A move that
    // fills the board emits Completed(Player) before the board is redrawn.
    TKeyResult TypeKey(int C, int R, QChar key);

    // The computer's solver filled the board (or, LogicRecord, its Solve
    // command reached the record step): emits Completed.
    void SolvedByComputer(TCompletion how);
    // Runs the completion sequence of the way the board became full.
    void Complete(TCompletion how);
    // The last completion's time, 17 characters.
    QString SolveTimeText() const;

    // Opens the sets table if it is not open.
    void OpenSetsTable();
    // Looks the typed name up in AScore (a new row if it is not there) and
    // makes it the player, also when its row could not be written.
    TPlayerLookup TakePlayer(const QString& typed, bool rollbackAfterFailedAppend);

signals:
    // The board is full; the window runs the completion of that way.
    void Completed(tovik::TCompletion how);

private:
    void MeasureSolveTime();
    // Marks the ASets row of puzID solved (first solve only); false when
    // there is no such row. The hourglass, if given, starts once it is found.
    bool MarkPuzzleSolved(bool byPlayer, THourglass* hourglass);
    // 10 x level points for the player, asked for a name first if none.
    void AddPlayerPoints();

    TPlayHost& host_;
    std::unique_ptr<TPuzzleSource> puzzles_;
    std::unique_ptr<TRecordsKeeper> records_;

    TGame game;        // board, givens, mode, counters, pivot, move history
    int gbType = 0;    // level of the current puzzle: 1 Easy .. 4 Evil
    qint64 puzID = 0;  // ASets ID of the current puzzle, 0 for none
    int iCB = 0;       // code of the last used puzzle box, 1..24 (kept in the settings)
    int iIndex = 0;    // entry index of the last used box (kept in the settings)
    QString sUser;     // the current player, empty until a name is given
    qint64 iScores = 0; // the current player's points
};

} // namespace tovik
