// The puzzle source of the main window's boxes, on its own: the 24 box rows,
// the table an entry names, the puzzle's ASets row and the board load.
#include "files/DataFolder.h"
#include "forms/PuzzleSource.h"
#include "forms/udlgDM.h"
#include "game/PuzzleTable.h"
#include "platform/DbComponents.h"
#include "platform/Exceptions.h"
#include "support/DbFixtures.h"
#include "support/Puzzles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

// Every test function gets its own temporary folder, scripted dialogs and data module, so changes
// to a database in one test cannot reach the next.
class TestPuzzleSource : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TdlgDM> dm_;

    // The tables are listed in level order, Easy to Evil, so level 3 in the tests below means
    // tblHard. The source is built from the current dm_, which init() replaces for each test.
    TPuzzleSource Source() const
    {
        return TPuzzleSource(dm_->tblSets, {dm_->tblEasy, dm_->tblMedium, dm_->tblHard, dm_->tblEvil});
    }
    static QString BoardDigits(const TBoard& b) { return QString::fromStdString(BoardText(b)); }

private slots:
    void init()
    {
        data_ = std::make_unique<TempDataFolder>();
        QVERIFY(QDir().mkpath(WorkFolder()));
        // The board text runs row by row, so the index is 4 * 9 + 4 = 40.
        const QString bad = QString(SolvedBoard()).replace(40, 1, QChar('x')); // row 5, column 5
        CreateLevelDatabase(WorkFolder() + QStringLiteral("/Hard.mdb"),
                            {{QStringLiteral("Hard_05003"), SolvedBoard()}, {QStringLiteral("Hard_05004"), bad}});
        // The other three levels get a database with no puzzle tables in it.
        for (const char* level : {"Easy", "Medium", "Evil"})
            CreateLevelDatabase(WorkFolder() + QChar('/') + QLatin1String(level) + QStringLiteral(".mdb"), {});
        CreateSetsDatabase(WorkFolder() + QStringLiteral("/AllSets.mdb"),
                           {QStringLiteral("Hard_05003"), QStringLiteral("Hard_05004")});
        dialogs_ = std::make_unique<ScriptedDialogs>();
        dm_ = std::make_unique<TdlgDM>();
        dm_->tblSets->Open();
    }
    void cleanup()
    {
        // Released in the reverse order of creation: the data module has tables open on files in
        // the temporary folder, so it goes before the folder does.
        dm_.reset();
        dialogs_.reset();
        data_.reset();
    }

    // The rows follow a pattern of six boxes per level, 5000 puzzles apart. For code 15, (15 - 1)
    // / 6 = 2 gives the third level, and the remainder 2 gives base 10000.
    void boxRows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("missing");
        QTest::newRow("first") << 1 << "cbEasy1" << 1 << 0 << int(msgEasyFileMissing);
        QTest::newRow("last of a level") << 6 << "cbEasy6" << 1 << 25000 << int(msgEasyFileMissing);
        QTest::newRow("first of the next") << 7 << "cbMedium1" << 2 << 0 << int(msgMediumFileMissing);
        QTest::newRow("hard 3") << 15 << "cbHard3" << 3 << 10000 << int(msgHardFileMissing);
        QTest::newRow("last") << 24 << "cbEvil6" << 4 << 25000 << int(msgEvilFileMissing);
    }
    void boxRows()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(int, level);
        QFETCH(int, base);
        QFETCH(int, missing);
        const TPuzzleBox box = PuzzleBox(code);
        QCOMPARE(box.boxCode, code);
        QCOMPARE(box.Name(), name);
        QCOMPARE(box.PuzzleLevel, level);
        QCOMPARE(box.BoxBase, base);
        QCOMPARE(int(box.missingMessage), missing);
        // Wrapping both sides makes this a comparison of the text. The level indexes kLevelWords
        // directly, counting from 1.
        QCOMPARE(QLatin1String(box.LevelWord()), QLatin1String(kLevelWords[level]));
    }

    void entryNamesItsTable()
    {
        TPuzzleSource source = Source();
        // Code 14 is the second Hard box with base 5000, so entry 3 names 5000 + 3, padded to five
        // digits.
        const TPuzzleBox hard2 = PuzzleBox(14);
        QCOMPARE(source.ChooseTable(hard2, 3), QStringLiteral("Hard_05003"));
        // Entry 0 does not add the base: the number is 00000, not 05000.
        QCOMPARE(source.ChooseTable(hard2, 0), QStringLiteral("Hard_00000")); // "[----]"
        // Entry 5000 is the last one of the box. The two calls after it rely on the name chosen
        // here, so the order matters.
        QCOMPARE(source.ChooseTable(hard2, 5000), QStringLiteral("Hard_10000"));
        // No entry of the box: the level's table keeps its name.
        QCOMPARE(source.ChooseTable(hard2, 5001), QStringLiteral("Hard_10000"));
        QCOMPARE(source.ChooseTable(hard2, -1), QStringLiteral("Hard_10000"));
    }

    void lookupIsAnExactMatch()
    {
        const QString sets = WorkFolder() + QStringLiteral("/AllSets.mdb");
        // The table is closed while the same file is changed through a separate query, then
        // reopened so that the lookup reads the new values.
        dm_->tblSets->Close();
        QueryColumn(sets, QStringLiteral("UPDATE ASets SET isPC = 1, Atime = '00h 01m 02s 003ms'"
                                         " WHERE ATable = 'Hard_05004'"));
        dm_->tblSets->Open();
        const TPuzzleSource source = Source();
        const TPuzzleRecord solved = source.Lookup(QStringLiteral("Hard_05004"));
        QVERIFY(solved.found);
        QCOMPARE(solved.puzID, QueryColumn(sets, QStringLiteral("SELECT ID FROM ASets WHERE ATable = 'Hard_05004'"))
                                   .value(0)
                                   .toLongLong());
        QCOMPARE(solved.solvedBy, TSolvedBy::Computer);
        QCOMPARE(solved.time, QStringLiteral("00h 01m 02s 003ms"));
        // The row left untouched by the update still counts as solved by nobody.
        QCOMPARE(source.Lookup(QStringLiteral("Hard_05003")).solvedBy, TSolvedBy::Nobody);
        // A shortened name, a different case and an empty name must all miss.
        for (const QString& other : {QStringLiteral("Hard_0500"), QStringLiteral("hard_05003"), QString()})
            QVERIFY2(!source.Lookup(other).found, qPrintable(other));
    }

    void loadFillsTheBoardOrKeepsWhatWasRead()
    {
        TPuzzleSource source = Source();
        const TPuzzleBox hard2 = PuzzleBox(14);
        TBoard board = SolutionWithout();
        // ChooseTable has to come first, since LoadBoard receives only the level and opens the
        // table that was last chosen for it.
        source.ChooseTable(hard2, 3);
        QVERIFY(source.LoadBoard(3, board).loaded);
        QCOMPARE(BoardDigits(board), SolvedBoard());

        // The bad cell: the columns before it and the rows above it in its
        // column are read, the rest stays as it was.
        board = SolutionWithout();
        source.ChooseTable(hard2, 4);
        const TBoardLoad failed = source.LoadBoard(3, board);
        QVERIFY(!failed.loaded);
        QVERIFY(failed.error.contains(QStringLiteral("'x'")));
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 9; ++r) {
                // Loading goes column by column from the top. Column 4 is complete, column 5 stops
                // after row 4, and column 6 is untouched.
                const bool read = c < 5 || (c == 5 && r < 5);
                const int expected = read ? SolvedBoard().at((r - 1) * 9 + c - 1).digitValue() : Solution(c, r);
                QCOMPARE(board(c, r).Value, expected);
            }
        // A failed load must also close the level's table again.
        QVERIFY(!dm_->tblHard->Active());

        // A table the level does not hold.
        source.ChooseTable(hard2, 5);
        // Entry 5 names Hard_05005, which init() never created. Nothing can be read, so the board
        // must come back unchanged.
        board = SolutionWithout();
        QVERIFY(!source.LoadBoard(3, board).loaded);
        QCOMPARE(board, SolutionWithout());
    }

    void withoutDataModuleNothingIsChosen()
    {
        // With no tables at all, choosing throws while a lookup merely reports that nothing was
        // found.
        TPuzzleSource source(nullptr, {});
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, source.ChooseTable(PuzzleBox(1), 1));
        QVERIFY(!source.Lookup(QStringLiteral("Easy_00001")).found);
    }
};

// Unlike the appless variant, this creates an application object before the tests run.
QTEST_MAIN(TestPuzzleSource)
#include "test_puzzlesource.moc"
