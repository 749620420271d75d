#include "forms/RecordsKeeper.h"

#include "forms/Log.h"

#include "platform/Cursors.h"
#include "platform/DbComponents.h"

#include <limits>

namespace tovik {

namespace {

// Undoes a failed edit of a sets-database table: the record, the transaction,
// and the table left open for the rest of the game.
void RollBackEdit(TDbDataSet* t, TDbConnection* c)
{
    try {
        if (t->DataSetState() == TDbDataSet::State::Edit)
            t->Cancel();
        if (c->InTransaction())
            c->Rollback();
        if (!t->Active())
            t->Open();
    } catch (const std::exception& e) {
        qCWarning(lcForms) << t->objectName() << "not restored after a failed write:" << e.what();
    }
}

// ASets' fields by position, as the data module declares them.
constexpr int kIsPC = 3;
constexpr int kIsUser = 4;
constexpr int kAtime = 5;

// Points never wrap: a sum beyond the stored range stays at its end.
qint64 AddSaturated(qint64 points, qint64 award)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    if (award > 0 && points > kMax - award)
        return kMax;
    if (award < 0 && points < kMin - award)
        return kMin;
    return points + award;
}

} // namespace

TRecordsKeeper::TRecordsKeeper(TDbConnection* connection, TDbTable* sets, TDbTable* scores, TDbQuery* playerQuery)
    : connection_(connection)
    , sets_(sets)
    , scores_(scores)
    , playerQuery_(playerQuery)
{
}

void TRecordsKeeper::OpenSetsTable()
{
    // Without the sets database there is nothing to open, and no row is found.
    if (connection_ && connection_->Connected() && !sets_->Active())
        sets_->Open();
}

bool TRecordsKeeper::MarkSolved(qint64 puzID, bool byPlayer, const QString& time, THourglass* hourglass)
{
    if (!sets_ || !sets_->Active())
        return false;
    if (puzID == 0 || !sets_->Locate(QStringLiteral("ID"), puzID))
        return false;
    if (hourglass)
        hourglass->Begin();
    if (TDbField(sets_, kIsUser).AsBoolean() || TDbField(sets_, kIsPC).AsBoolean())
        return true; // the first solve wins
    try {
        connection_->StartTransaction();
        sets_->Edit();
        TDbField(sets_, byPlayer ? kIsUser : kIsPC).SetAsBoolean(true);
        TDbField(sets_, kAtime).SetAsString(time);
        sets_->Post();
        connection_->Commit();
        sets_->Close();
        sets_->Open();
    } catch (const std::exception& e) {
        qCWarning(lcForms) << "solve of puzzle" << puzID << "not written, rolled back:" << e.what();
        RollBackEdit(sets_, connection_);
    }
    return true;
}

std::optional<qint64> TRecordsKeeper::AddPoints(const QString& player, int level)
{
    if (!scores_)
        return std::nullopt;
    // Read afresh: a player added since the table was last opened must be found.
    scores_->Close();
    scores_->Open();
    if (player.isEmpty() || !scores_->Locate(QStringLiteral("AName"), player))
        return std::nullopt;
    const qint64 total = AddSaturated(scores_->FieldByName(QStringLiteral("APoints")).AsLargeInt(), 10 * qint64(level));
    try {
        connection_->StartTransaction();
        scores_->Edit();
        scores_->FieldByName(QStringLiteral("APoints")).SetAsInteger(total);
        scores_->Post();
        connection_->Commit();
        scores_->Close();
        scores_->Open();
    } catch (const std::exception& e) {
        qCWarning(lcForms) << "points not written, rolled back:" << e.what();
        RollBackEdit(scores_, connection_);
        return std::nullopt;
    }
    return total;
}

TPlayerLookup TRecordsKeeper::LookUpPlayer(const QString& typed, bool rollbackAfterFailedAppend)
{
    TDbQuery* q = playerQuery_;
    q->Close();
    // The typed text is a bound value; its own wildcards keep their meaning.
    q->SetSQL(QStringLiteral("SELECT * FROM AScore WHERE AName LIKE :name ORDER BY APoints"));
    q->SetParam(QStringLiteral("name"), QStringLiteral("%") + typed + QStringLiteral("%"));
    q->Open();
    TPlayerLookup found;
    if (!q->IsEmpty()) {
        q->First();
        found.result = TPlayerLookup::Found;
        found.name = q->FieldByName(QStringLiteral("AName")).AsString();
        found.points = q->FieldByName(QStringLiteral("APoints")).AsLargeInt();
        return found;
    }
    found.name = typed;
    try {
        q->Append();
        q->FieldByName(QStringLiteral("AName")).SetAsString(typed);
        q->FieldByName(QStringLiteral("APoints")).SetAsInteger(0);
        q->Post();
        found.result = TPlayerLookup::Added;
    } catch (const std::exception& e) {
        qCWarning(lcForms) << "new player not added:" << e.what();
        try {
            if (q->DataSetState() == TDbDataSet::State::Insert)
                q->Cancel();
            if (rollbackAfterFailedAppend && connection_->InTransaction())
                connection_->Rollback();
        } catch (const std::exception& e) {
            qCWarning(lcForms) << "failed player append not undone:" << e.what();
        }
    }
    return found;
}

} // namespace tovik
