// The records keeper of the main window, on its own: the first solve in
// ASets, the points in AScore and the look-up of a player.
#include "files/DataFolder.h"
#include "forms/RecordsKeeper.h"
#include "forms/udlgDM.h"
#include "platform/Cursors.h"
#include "platform/DbComponents.h"
#include "support/DbFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

// Checks the records keeper against real database files in a temporary data folder. Before each
// test init builds the databases, then the data module, then the keeper on that module's
// connection and tables; cleanup takes them down in reverse. The tests call the keeper and read
// the outcome back through One, which queries the file by its path, so they see what was stored as
// well as what was returned.
class TestRecordsKeeper : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<TRecordsKeeper> keeper_;

    static QString Sets() { return WorkFolder() + QStringLiteral("/AllSets.mdb"); }
    static QString One(const QString& sql) { return QueryColumn(Sets(), sql).value(0); }
    // A table name without a row gives an empty text and so ID 0, which MarkSolved refuses.
    static qint64 IdOf(const char* table)
    {
        return One(QStringLiteral("SELECT ID FROM ASets WHERE ATable = '%1'").arg(QLatin1String(table))).toLongLong();
    }

private slots:
    void init()
    {
        data_ = std::make_unique<TempDataFolder>();
        QVERIFY(QDir().mkpath(WorkFolder()));
        CreateAllDatabases(WorkFolder(), 2);
        // The names are read before the next call, which takes them in ID order along with the two
        // players whose points the tests count on.
        const QStringList tables = QueryColumn(Sets(), QStringLiteral("SELECT ATable FROM ASets ORDER BY ID"));
        CreateSetsDatabase(Sets(), tables, {{QStringLiteral("Daz"), 50}, {QStringLiteral("Radaz"), 10}});
        dialogs_ = std::make_unique<ScriptedDialogs>();
        dm_ = std::make_unique<TdlgDM>();
        keeper_ = std::make_unique<TRecordsKeeper>(dm_->ConnectionSets, dm_->tblSets, dm_->tblScore, dm_->qryScore);
    }
    void cleanup()
    {
        // The keeper was built on objects of the data module, so it goes first; the folder goes
        // last, after everything that works on its databases.
        keeper_.reset();
        dm_.reset();
        dialogs_.reset();
        data_.reset();
    }

    void firstSolveWins()
    {
        const qint64 id = IdOf("Medium_00001");
        QVERIFY(!keeper_->MarkSolved(id, true, QStringLiteral("00h 00m 09s 000ms"), nullptr)); // ASets not open
        keeper_->OpenSetsTable();
        QVERIFY(dm_->tblSets->Active());
        THourglass hourglass;
        QVERIFY(keeper_->MarkSolved(id, true, QStringLiteral("00h 07m 05s 042ms"), &hourglass));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        hourglass.End();
        // A later solve by the other side, though faster, returns true but changes nothing: the
        // text below reads isUser 1, isPC 0 and the first time.
        QVERIFY(keeper_->MarkSolved(id, false, QStringLiteral("00h 00m 01s 000ms"), nullptr));
        QCOMPARE(One(QStringLiteral("SELECT isUser || isPC || ' ' || Atime FROM ASets WHERE ID = %1").arg(id)),
                 QStringLiteral("10 00h 07m 05s 042ms"));
        QVERIFY(!keeper_->MarkSolved(0, false, QString(), nullptr));
        QVERIFY(!keeper_->MarkSolved(id + 1000, false, QString(), nullptr));
        QVERIFY(!dm_->ConnectionSets->InTransaction());
    }

    void pointsGoToTheStoredPlayer()
    {
        // 10 stored points plus 30 for the argument 3 make 40. With Daz's untouched 50 the closing
        // sum is 90, so the two refused names added no points.
        QCOMPARE(keeper_->AddPoints(QStringLiteral("Radaz"), 3), std::optional<int>(40));
        QCOMPARE(One(QStringLiteral("SELECT APoints FROM AScore WHERE AName = 'Radaz'")), QStringLiteral("40"));
        QCOMPARE(keeper_->AddPoints(QStringLiteral("Nobody"), 4), std::nullopt);
        QCOMPARE(keeper_->AddPoints(QString(), 4), std::nullopt);
        QCOMPARE(One(QStringLiteral("SELECT SUM(APoints) FROM AScore")), QStringLiteral("90"));
    }

    void playerLookUp()
    {
        // Both names hold "daz": the one with fewer points is taken.
        const TPlayerLookup found = keeper_->LookUpPlayer(QStringLiteral("daz"), true);
        QCOMPARE(found.result, TPlayerLookup::Found);
        QCOMPARE(found.name, QStringLiteral("Radaz"));
        QCOMPARE(found.points, 10);

        const TPlayerLookup added = keeper_->LookUpPlayer(QStringLiteral("Eve"), true);
        QCOMPARE(added.result, TPlayerLookup::Added);
        QCOMPARE(added.name, QStringLiteral("Eve"));
        QCOMPARE(added.points, 0);
        QCOMPARE(One(QStringLiteral("SELECT APoints FROM AScore WHERE AName = 'Eve'")), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestRecordsKeeper)
#include "test_recordskeeper.moc"
