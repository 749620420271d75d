#pragma once
// The records of the sets database that the main window writes: a puzzle's
// first solve in ASets, the players' points in AScore and the look-up of a
// player by name. Each edit is one transaction, rolled back on any error and
// then not reported: a record that cannot be written never ends a game.
#include <QString>

#include <optional>

namespace tovik {

class TDbConnection;
class TDbQuery;
class TDbTable;
class THourglass;

// A name as the player typed it, looked up in AScore.
struct TPlayerLookup {
    enum Result {
        Found,    // a stored player whose name holds the typed text
        Added,    // a new row with 0 points
        NotAdded, // the new row could not be written: the name stays, without a row
    };
    Result result = NotAdded;
    QString name; // the stored name, or the typed one
    qint64 points = 0;
};

class TRecordsKeeper {
public:
    // The sets connection and the data module's tables on it: ASets, AScore
    // and the query that looks players up. All null without a data module.
    TRecordsKeeper(TDbConnection* connection, TDbTable* sets, TDbTable* scores, TDbQuery* playerQuery);

    // Opens ASets if the database is connected and the table is not open.
    void OpenSetsTable();

    // Marks the ASets row of puzID solved by the player or the computer with
    // its time; only the first solve counts. False when ASets is not open or
    // has no such row; the hourglass, if given, starts once the row is found.
    bool MarkSolved(qint64 puzID, bool byPlayer, const QString& time, THourglass* hourglass);

    // Adds 10 x level points to the player's row (read afresh first), up to
    // the largest 64-bit value. The new total, or nothing when the player has
    // no row or the write failed.
    std::optional<qint64> AddPoints(const QString& player, int level);

    // The first player, by points, whose name holds the typed text (its own
    // wildcards keep their meaning); else a new row for the typed name. A
    // failed append is cancelled, and with rollbackAfterFailedAppend an open
    // transaction is rolled back.
    TPlayerLookup LookUpPlayer(const QString& typed, bool rollbackAfterFailedAppend);

private:
    TDbConnection* connection_;
    TDbTable* sets_;
    TDbTable* scores_;
    TDbQuery* playerQuery_;
};

} // namespace tovik
