// The data module's connect step and the database components on it.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/DbGrid.h"
#include "support/DbFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

// Each test starts from five fresh databases made by init(). The TdlgDM constructor is what
// connects to them, so a test must remove, damage or replace a file before it declares dm.
// ScriptedDialogs is declared earlier still, because it has to be in place to record the messages
// that constructor shows.
class TestDataModule : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    QString work_;

    QString db(const char* file) const { return work_ + QChar('/') + QLatin1String(file); }
    // The order is Sets, Easy, Evil, Hard, Medium, and the expected lists in the tests rely on it:
    // {true, false, true, true, true} means that only Easy is closed.
    static QList<bool> connected(TdlgDM& dm)
    {
        return {dm.ConnectionSets->Connected(), dm.ConnectionEasy->Connected(),
                dm.ConnectionEvil->Connected(), dm.ConnectionHard->Connected(),
                dm.ConnectionMedium->Connected()};
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so changes made to
    // the files by one row do not reach the next.
    void init()
    {
        data_ = std::make_unique<TempDataFolder>();
        work_ = WorkFolder();
        QDir().mkpath(work_);
        CreateAllDatabases(work_);
    }
    // Runs after a failed test too, so the temporary data folder is released either way.
    void cleanup() { data_.reset(); }

    void allPresentConnectsAllWithoutMessages()
    {
        ScriptedDialogs dialogs;
        TdlgDM dm;
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(connected(dm), QList<bool>({true, true, true, true, true}));
        // Constructing the module also makes the global dlgDM point to it.
        QCOMPARE(dlgDM, &dm);
    }

    // The texts are compared literally, wording included. They name a .dll and not the .mdb that
    // was removed: AllSets.mdb is reported as Sets.dll.
    void missingDatabaseShowsItsMessage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<bool>>("open");
        QTest::newRow("sets") << "AllSets.mdb" << "File 'Sets.dll' was not founded on computer."
                              << QList<bool>{false, true, true, true, true};
        QTest::newRow("easy") << "Easy.mdb" << "File 'easy.dll' was not founded on computer."
                              << QList<bool>{true, false, true, true, true};
        QTest::newRow("evil") << "Evil.mdb" << "File 'evil.dll' was not founded on computer."
                              << QList<bool>{true, true, false, true, true};
        QTest::newRow("hard") << "Hard.mdb" << "File 'hard.dll' was not founded on computer."
                              << QList<bool>{true, true, true, false, true};
        QTest::newRow("medium") << "Medium.mdb" << "File 'medium.dll' was not founded on computer."
                                << QList<bool>{true, true, true, true, false};
    }
    void missingDatabaseShowsItsMessage()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(QList<bool>, open);
        // Checking the removal matters: it proves that the file was there, so the message really
        // results from its absence.
        QVERIFY(QFile::remove(work_ + QChar('/') + file));
        ScriptedDialogs dialogs;
        TdlgDM dm;
        // Exactly one message, with the other four connections open, shows that a missing file
        // does not stop the connect step.
        QCOMPARE(dialogs.shown().size(), 1);
        const DialogRequest& r = dialogs.shown().constFirst();
        QCOMPARE(r.kind, DialogKind::MessageBox);
        QCOMPARE(r.caption, QStringLiteral("Information"));
        QCOMPARE(r.text, message);
        QCOMPARE(r.icon, DialogIcon::Warning);
        QCOMPARE(r.buttons, QList<DialogButton>{DialogButton::Ok});
        QCOMPARE(connected(dm), open);
    }

    // The messages come in the order in which the databases are tried, the same order that
    // connected() uses.
    void allMissingGivesFiveMessagesInOrder()
    {
        for (const char* f : {"AllSets.mdb", "Easy.mdb", "Evil.mdb", "Hard.mdb", "Medium.mdb"})
            QFile::remove(db(f));
        ScriptedDialogs dialogs;
        TdlgDM dm;
        QCOMPARE(dialogs.texts(),
                 QStringList({"File 'Sets.dll' was not founded on computer.",
                              "File 'easy.dll' was not founded on computer.",
                              "File 'evil.dll' was not founded on computer.",
                              "File 'hard.dll' was not founded on computer.",
                              "File 'medium.dll' was not founded on computer."}));
        QCOMPARE(connected(dm), QList<bool>({false, false, false, false, false}));
    }

    // Unlike a missing file, a damaged one stops the connect step: databases before it stay open
    // and later ones are not opened. With Easy damaged only Sets is open; with Medium, the last in
    // order, the other four are.
    void damagedDatabaseEndsTheConnectStep_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<bool>>("open");
        QTest::newRow("easy") << "Easy.mdb" << QList<bool>{true, false, false, false, false};
        QTest::newRow("sets") << "AllSets.mdb" << QList<bool>{false, false, false, false, false};
        QTest::newRow("medium") << "Medium.mdb" << QList<bool>{true, true, true, true, false};
    }
    void damagedDatabaseEndsTheConnectStep()
    {
        QFETCH(QString, file);
        QFETCH(QList<bool>, open);
        WriteDamagedDatabase(work_ + QChar('/') + file);
        ScriptedDialogs dialogs;
        TdlgDM dm;
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().constFirst().kind, DialogKind::ErrorReport);
        // The two-argument arg() fills both places in one pass, so a percent sign in the folder
        // path cannot be taken for a place marker.
        QCOMPARE(dialogs.shown().constFirst().text,
                 QStringLiteral("Cannot open database '%1/%2': file is not a database").arg(work_, file));
        QCOMPARE(connected(dm), open);
    }

    void levelTableYieldsTheNineRowsInOrder()
    {
        ScriptedDialogs dialogs;
        TdlgDM dm;
        dm.tblHard->SetTableName(QStringLiteral("Hard_00002"));
        dm.tblHard->Open();
        QCOMPARE(dm.tblHard->RecordCount(), 9);
        QCOMPARE(dm.tblHard->FieldCount(), 9);
        QString cells;
        for (; !dm.tblHard->Eof(); dm.tblHard->Next())
            for (int c = 0; c < 9; ++c)
                cells += dm.tblHard->Fields(c).AsString();
        // The 81 cells are joined row by row, so rows or columns in the wrong order would fail as
        // surely as a wrong digit.
        QCOMPARE(cells, SamplePuzzleCells(2));
        // The name cannot change while the table is open, even with the cursor at the end; after
        // Close() the same call is accepted.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.tblHard->SetTableName(QStringLiteral("Hard_00001")));
        dm.tblHard->Close();
        dm.tblHard->Close(); // closing a closed table does nothing
        dm.tblHard->SetTableName(QStringLiteral("Hard_00001"));
        QCOMPARE(dm.tblHard->TableName(), QStringLiteral("Hard_00001"));
    }

    // Any name can be set on a closed table; it is Open() that rejects it. A valid name of another
    // level counts as unknown too, as Medium_00001 does on the Easy table.
    void levelTableFailsLikeAMissingTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not in catalogue") << "Easy_00099";
        QTest::newRow("other level") << "Medium_00001";
        QTest::newRow("no name") << "";
        QTest::newRow("short number") << "Easy_1";
        // Spliced into a statement, the OR part would be true for every row. Treated as a plain
        // value, the whole text matches no puzzle name.
        QTest::newRow("statement text") << "Easy_00001' OR '1'='1";
        QTest::newRow("real table") << "PuzzleNames";
    }
    void levelTableFailsLikeAMissingTable()
    {
        QFETCH(QString, name);
        ScriptedDialogs dialogs;
        TdlgDM dm;
        dm.tblEasy->SetTableName(name);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.tblEasy->Open());
        QVERIFY(!dm.tblEasy->Active());
        // A failed Open() leaves Eof() true, so a loop over the rows ends at once.
        QVERIFY(dm.tblEasy->Eof());
    }

    // The table object exists even though its connection did not open, so the failure appears only
    // when the table is opened.
    void levelTableOfAMissingDatabaseFails()
    {
        QFile::remove(db("Evil.mdb"));
        ScriptedDialogs dialogs;
        TdlgDM dm;
        dm.tblEvil->SetTableName(QStringLiteral("Evil_00001"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.tblEvil->Open());
        QVERIFY(!dm.tblEvil->Active());
    }

    void rolledBackTransactionLeavesTheSetsDatabaseUnchanged()
    {
        // Joins flag and time into one string: "0/" is an unsolved puzzle with an empty time. A
        // NULL time would make the whole expression NULL, so the check also tells empty from NULL.
        const QString sql = QStringLiteral("SELECT isUser || '/' || Atime FROM ASets WHERE ATable = 'Medium_00001'");
        ScriptedDialogs dialogs;
        TdlgDM dm;
        dm.tblSets->Open();
        QVERIFY(dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("Medium_00001")));
        dm.ConnectionSets->StartTransaction();
        dm.tblSets->Edit();
        dm.tblSets->FieldByName(QStringLiteral("isUser")).SetAsBoolean(true);
        // Spelled ATime here and Atime in the second transaction; both must find the same field,
        // so the lookup has to ignore case.
        dm.tblSets->FieldByName(QStringLiteral("ATime")).SetAsString(QStringLiteral("00h 07m 05s 042ms"));
        dm.tblSets->Post();
        dm.ConnectionSets->Rollback();
        // Post() had already succeeded, so the unchanged row shows that Rollback() undoes posted
        // edits.
        QCOMPARE(QueryColumn(db("AllSets.mdb"), sql), QStringList{"0/"});

        // There is no new Locate(): after the rollback the cursor must still be on Medium_00001,
        // or the second edit would change another row.
        dm.ConnectionSets->StartTransaction();
        dm.tblSets->Edit();
        dm.tblSets->FieldByName(QStringLiteral("isUser")).SetAsBoolean(true);
        dm.tblSets->FieldByName(QStringLiteral("Atime")).SetAsString(QStringLiteral("00h 07m 05s 042ms"));
        dm.tblSets->Post();
        dm.ConnectionSets->Commit();
        QCOMPARE(QueryColumn(db("AllSets.mdb"), sql), QStringList{"1/00h 07m 05s 042ms"});
        // Reopening reads the rows again, so the checks below do not rest on values left over from
        // the edit.
        dm.tblSets->Close();
        dm.tblSets->Open();
        // Uses the current row's own ID, which tries a lookup with an integer value besides the
        // text ones.
        QVERIFY(dm.tblSets->Locate(QStringLiteral("ID"), dm.tblSetsID().AsInteger()));
        QVERIFY(dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("Medium_00001")));
        QVERIFY(dm.tblSetsisUser().AsBoolean());
        QVERIFY(!dm.tblSetsisPC().AsBoolean());
    }

    void locateFindsTheFirstMatchOrStays()
    {
        ScriptedDialogs dialogs;
        TdlgDM dm;
        // Searching a closed table throws, whereas reading a field of one, as in the next check,
        // gives 0.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("Easy_00001")));
        QCOMPARE(dm.tblSetsID().AsInteger(), 0); // closed: no current row
        dm.tblSets->Open();
        QVERIFY(dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("Hard_00001")));
        const int id = dm.tblSetsID().AsInteger();
        QCOMPARE(dm.tblSetsATable().AsString(), QStringLiteral("Hard_00001"));
        // Without options the whole value must match, case included: Hard_0000 is only a prefix
        // and hard_00001 differs in case. Both misses leave the cursor where it was, which the ID
        // check confirms.
        QVERIFY(!dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("Hard_0000")));
        QVERIFY(!dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("hard_00001")));
        QCOMPARE(dm.tblSetsID().AsInteger(), id);
        // The current row, Hard_00001, also begins with Hard_0000. Landing on Hard_00000 shows
        // that the search does not begin at the current row.
        QVERIFY(dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("Hard_0000"), loPartialKey));
        QCOMPARE(dm.tblSetsATable().AsString(), QStringLiteral("Hard_00000"));
        QVERIFY(dm.tblSets->Locate(QStringLiteral("ATable"), QStringLiteral("evil_00002"), loCaseInsensitive));
        QCOMPARE(dm.tblSetsATable().AsString(), QStringLiteral("Evil_00002"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.tblSets->FieldByName(QStringLiteral("NoSuchField")));
    }

    void queryAppendsAndDeletesScoreRows()
    {
        // Replaces the sets database from init() with one holding known scores; this must happen
        // before dm connects to it.
        CreateSetsDatabase(db("AllSets.mdb"), {}, {{"Ann", 130}, {"Bob", 20}});
        ScriptedDialogs dialogs;
        TdlgDM dm;
        TDbQuery* q = dm.qryScore;
        q->SetSQL(QStringLiteral("select * from AScore where AName like :name order by APoints"));
        // The pattern matches Bob but not Ann, hence one row.
        q->SetParam(QStringLiteral("name"), QStringLiteral("%o%"));
        q->Open();
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("AName")).AsString(), QStringLiteral("Bob"));
        q->Append();
        q->FieldByName(QStringLiteral("AName")).SetAsString(QStringLiteral("Zoë O'Hara"));
        q->FieldByName(QStringLiteral("APoints")).SetAsInteger(0);
        q->Post();
        // Two rows existed, so a key above 2 shows that the generated value can be read from the
        // row straight after Post().
        QVERIFY(q->FieldByName(QStringLiteral("PK")).AsInteger() > 2);
        // Reads the names back from the database: the apostrophe and the non-ASCII letter must
        // survive, and the append must be stored although the query selects only some rows.
        QCOMPARE(QueryColumn(db("AllSets.mdb"), QStringLiteral("SELECT AName FROM AScore ORDER BY PK")),
                 QStringList({"Ann", "Bob", "Zoë O'Hara"}));

        q->Close();
        // tblEasy was not opened in this test, and editing a closed table throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.tblEasy->Edit());
        q->SetSQL(QStringLiteral("select * from AScore\norder by APoints DESC, AName ASC"));
        q->Open();
        QCOMPARE(q->FieldByName(QStringLiteral("AName")).AsString(), QStringLiteral("Ann"));
        // Ends only because each Delete() removes the current row and leaves the cursor on a
        // remaining one until none is left.
        while (!q->IsEmpty())
            q->Delete();
        // Reads the rows again, so an empty result means they are gone from the database and not
        // just from the loaded set.
        q->Refresh();
        QVERIFY(q->IsEmpty());
        QVERIFY(QueryColumn(db("AllSets.mdb"), QStringLiteral("SELECT AName FROM AScore")).isEmpty());
    }

    void tableEditsAppendsAndDeletesByKey()
    {
        // Ann and ann differ only in case, so editing or deleting the wrong one would show in the
        // final rows.
        CreateSetsDatabase(db("AllSets.mdb"), {}, {{"Ann", 130}, {"ann", 5}, {"Bob", 20}});
        ScriptedDialogs dialogs;
        TdlgDM dm;
        TDbTable* t = dm.tblScore;
        t->Open();
        QCOMPARE(t->RecordCount(), 3);
        QVERIFY(t->Locate(QStringLiteral("AName"), QStringLiteral("ann")));
        QCOMPARE(t->FieldByName(QStringLiteral("APoints")).AsInteger(), 5);
        dm.ConnectionSets->StartTransaction();
        t->Edit();
        t->FieldByName(QStringLiteral("APoints")).SetAsInteger(45);
        t->Post();
        dm.ConnectionSets->Commit();
        // Appended after the commit with no transaction open, and still present after the table is
        // reopened below.
        t->Append();
        t->FieldByName(QStringLiteral("AName")).SetAsString(QStringLiteral("Cy"));
        t->Post();
        // Record numbers start at 1, so the appended fourth row is number 4 and becomes the
        // current one.
        QCOMPARE(t->RecNo(), 4);
        QCOMPARE(t->FieldByName(QStringLiteral("PK")).AsInteger(), 4);
        t->First();
        t->Delete(); // Ann
        // Deleting the first row moves the cursor to the row that followed it.
        QCOMPARE(t->FieldByName(QStringLiteral("AName")).AsString(), QStringLiteral("ann"));
        t->Close();
        t->Open();
        QStringList rows;
        // Field 2 is the name and field 1 the points. Cy's points were not set and read as empty
        // text, which gives "Cy=".
        for (; !t->Eof(); t->Next())
            rows << t->Fields(2).AsString() + QChar('=') + t->Fields(1).AsString();
        QCOMPARE(rows, QStringList({"ann=45", "Bob=20", "Cy="}));
    }

    // The statistics window's statements, Booleans written as in the original.
    void solvedPuzzlesOfALevel()
    {
        ScriptedDialogs dialogs;
        TdlgDM dm;
        dm.tblSets->Open();
        // One solved puzzle in each of two levels: the Easy query must return only the first, so
        // it has to filter by level as well as by flag.
        for (const char* name : {"Easy_00002", "Hard_00001"}) {
            QVERIFY(dm.tblSets->Locate(QStringLiteral("ATable"), QLatin1String(name)));
            dm.tblSets->Edit();
            dm.tblSetsisUser().SetAsBoolean(true);
            dm.tblSets->Post();
        }
        dm.qrySetsUser->SetSQL(QStringLiteral("select * from ASets\nwhere PName like 'Easy%'\nand isUser = true\norder by ID ASC"));
        dm.qrySetsUser->Open();
        QCOMPARE(dm.qrySetsUser->RecordCount(), 1);
        QCOMPARE(dm.qrySetsUser->FieldByName(QStringLiteral("ATable")).AsString(), QStringLiteral("Easy_00002"));
        // No SetSQL() here: this query opens with the statement it already has in the module.
        dm.qryStatistics->Open();
        QCOMPARE(dm.qryStatistics->RecordCount(), 12);
    }

    void dataSourceGridShowsTheRows()
    {
        ScriptedDialogs dialogs;
        TdlgDM dm;
        TDbGrid grid;
        // The grid is attached while the table is closed and shows no rows. Opening the table must
        // fill it through the data source, without attaching it again.
        grid.SetDataSource(dm.dsTblPositions);
        grid.SetColumns({TDbGridColumn{QStringLiteral("POSITIONS"), QStringLiteral("Pos.")}});
        QCOMPARE(grid.model()->rowCount(), 0);
        dm.tblPositions->Open();
        QCOMPARE(grid.model()->rowCount(), 10);
        QCOMPARE(grid.CellText(0, 0), QStringLiteral("1º"));
    }

    // The inner block destroys the window while dm is still alive. The window is given no
    // reference to dm, yet its destruction must close all five connections, deactivate the open
    // table and remove the work folder.
    void mainWindowDestructionClosesTheConnections()
    {
        ScriptedDialogs dialogs;
        TdlgDM dm;
        dm.tblSets->Open();
        {
            TdlgMainMenu window;
        }
        QCOMPARE(connected(dm), QList<bool>({false, false, false, false, false}));
        QVERIFY(!dm.tblSets->Active());
        QVERIFY(!QDir(work_).exists());
    }
};

// The grid and main window tests create widgets, which need the GUI application that this macro
// sets up.
QTEST_MAIN(TestDataModule)
#include "test_datamodule.moc"
