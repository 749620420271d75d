// The statistics window on fixture sets databases: the level lists and their
// counts against direct SQL, the response time, the pie over all levels with
// its busy notice, one chart run at a time, failures and languages.
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "forms/udlgMSN.h"
#include "forms/udlgStatistics.h"
#include "platform/ActionList.h"
#include "platform/DbComponents.h"
#include "platform/DbGrid.h"
#include "platform/Label.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/RadioGroup.h"
#include "platform/StyleManager.h"
#include "files/DataFolder.h"
#include "support/DbFixtures.h"
#include "support/SecondaryWindows.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QMoveEvent>
#include <QMovie>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <ctime>
#include <functional>
#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// The order matters as much as the words: it is the order of the items in rgLevel and of the pie's
// four level points, so an index into this array also serves as the item index. The words are also
// the first part of the fixture's table names, as in Easy_00001.
const char* const kWords[4] = {"Easy", "Medium", "Hard", "Evil"};

// Runs f once the chart run's notice is up (from inside the run).
void WhileNoticeUp(std::function<void()> f)
{
    // A chart run keeps its caller waiting until it is over, so the poll is started before the run
    // and looks for dlgMSN every millisecond from inside the run's own event handling. Callers
    // pass lambdas that refer to their local variables, which is sound only because the run ends
    // before those go out of scope.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, f] {
        if (!dlgMSN)
            return;
        // Stopped before f runs: f may click, trigger actions and so handle events itself, and a
        // timer still going would call f a second time. The timer is freed through deleteLater
        // because this code runs inside its own signal.
        poll->stop();
        poll->deleteLater();
        f();
    });
    poll->start(1);
}

// Column numbers are those of the model, hidden columns included: 1 is the puzzle's name and 5 its
// time. The rows come in the order the grid shows them, so a comparison also checks the sorting.
QStringList Column(const TDbGrid* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->CellText(r, column);
    return out;
}

// Records where the busy notice is moved to.
class MoveLog : public QObject {
public:
    // Filtering on the application object sees the events of every widget, so the log can be set
    // up before the notice exists. It has to be, since the notice is created and moved within a
    // single call of the chart action.
    MoveLog() { qApp->installEventFilter(this); }
    QList<QPoint> at;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Move && qobject_cast<TdlgMSN*>(o))
            at << static_cast<QMoveEvent*>(e)->pos();
        // False lets the event go on to its receiver: the log watches the slide and does not
        // disturb it.
        return false;
    }
};

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    // Declared after data_, so that it is destroyed first even without cleanup(): the data module
    // holds a connection to the database inside that folder.
    std::unique_ptr<TdlgDM> dm_;
    QString sets_;

    // Ten puzzles per level; solved as the statement says.
    void Open(const QString& solved = {}, int perLevel = 10)
    {
        // The previous data module, if there is one, goes before the database is written anew, so
        // that no old connection is left on the file.
        dm_.reset();
        // The number is padded to five digits: Easy with 1 gives Easy_00001, Evil with 10 gives
        // Evil_00010. With the default of 10 per level there are 40 tables, with 16 there are 64.
        QStringList tables;
        for (const char* w : kWords)
            for (int n = 1; n <= perLevel; ++n)
                tables << QStringLiteral("%1_%2").arg(QLatin1String(w)).arg(n, 5, 10, QChar('0'));
        CreateSetsDatabase(sets_, tables);
        {
            // The inner scope ends this scripting before a test makes its own ScriptedDialogs,
            // which keeps the messages of the data module's construction apart from the dialogs
            // that the tests count.
            ScriptedDialogs quiet; // the level databases are missing
            dm_ = std::make_unique<TdlgDM>();
        }
        // Splitting an empty text still gives one empty statement, which would fail to execute, so
        // nothing solved has to mean no call at all.
        if (!solved.isEmpty())
            Sql(solved);
    }
    // Runs the statements one by one over the data module's own connection, so the window's next
    // query sees the change. A semicolon may stand only between statements: one at the end would
    // leave an empty statement that fails, and one inside a quoted value would cut it in two. A
    // failed statement marks the test as failed but returns only from this helper.
    void Sql(const QString& statements)
    {
        for (const QString& statement : statements.split(QChar(';'))) {
            QSqlQuery q(dm_->ConnectionSets->Database());
            QVERIFY2(q.exec(statement), qPrintable(statement));
        }
    }
    // Counts by a route of its own, from the database file and not through the data module's
    // queries, so the window's numbers are never compared with themselves. A result without rows
    // reads as 0.
    int Count(const QString& where)
    {
        return QueryColumn(sets_, QStringLiteral("SELECT count(*) FROM ASets WHERE ") + where).value(0).toInt();
    }

    // A known spread: Easy 3 by the player (one of them also by the
    // computer) and 1 by the computer, Medium none, Hard 2 by the computer,
    // Evil 1 by the player.
    static QString Known()
    {
        // Easy_00007 carries both marks, so it stands in both of Easy's lists but counts once in
        // the pie: 3 by the player and 2 by the computer make 3 + 2 - 1 = 4. With 0 for Medium, 2
        // for Hard and 1 for Evil the chart's total is 7. Tests repeat these numbers as literals,
        // so a change here has to be carried over to them.
        return QStringLiteral(
            "UPDATE ASets SET isUser = 1, Atime = '00h 01m 02s 003ms' WHERE ATable IN ('Easy_00002', 'Easy_00005', 'Evil_00010');"
            "UPDATE ASets SET isUser = 1, isPC = 1, Atime = '00h 00m 09s 999ms' WHERE ATable = 'Easy_00007';"
            "UPDATE ASets SET isPC = 1, Atime = '00h 00m 00s 120ms' WHERE ATable IN ('Easy_00001', 'Hard_00003', 'Hard_00004')");
    }

private slots:
    void initTestCase() { qputenv("TOVIK_TIME_SCALE", "0.005"); } // the notice's 8 s become 40 ms
    void init()
    {
        // Runs before each test and each data row. The folder comes first because the path in
        // sets_ is worked out from the work folder after it, and has to be worked out anew each
        // time.
        data_ = std::make_unique<TempDataFolder>();
        QDir().mkpath(WorkFolder());
        sets_ = WorkFolder() + QStringLiteral("/AllSets.mdb");
    }
    void cleanup()
    {
        dm_.reset();
        data_.reset();
        // Checked after every test: an hourglass that some path failed to take back would
        // otherwise stay for the tests that follow.
        QVERIFY(!QApplication::overrideCursor());
    }

    void showingResetsTheWindow();
    void levelListsAndCounts();
    void sameLevelAgainReadsAgain();
    void clickWithoutLevelOnlyClearsAndTimes();
    void failedLevelQueryIsReported();
    void chartOfAKnownSpread();
    void chartAfterALevelAndAgain();
    void nothingSolved();
    void countingRule();
    void secondRunWhileOneRunsIsIgnored();
    void levelChosenWhileTheNoticeIsUp();
    void noticeSlidesInAndOut();
    void failedChartRunLeavesTheChartOffered();
    void waitKeepsTheProgramAnsweringWithoutSpinning();
    void translated_data();
    void translated();
    void everyLanguageFits();
    void listsShowWholeTextsWhenTheyScroll();
    void levelItemsKeepAGap();
    void noticeTexts_data();
    void noticeTexts();
    void openedFromTheMainWindow();
    void closedWhileTheNoticeIsUp();
    void screenshots();
};

void TestStatistics::showingResetsTheWindow()
{
    Open(Known());
    TdlgStatistics w;
    // What a previous opening left behind in the data module.
    dm_->qrySetsUser->Open();
    dm_->qryStatistics->Open();
    w.show();
    QCOMPARE(w.lblTotalUser->Caption(), QString());
    QCOMPARE(w.lblTotalPC->Caption(), QString());
    QVERIFY(!w.lblTime->isVisible());
    QCOMPARE(w.rgLevel->ItemIndex(), -1);
    QVERIFY(!dm_->qrySetsUser->Active() && !dm_->qrySetsPC->Active() && !dm_->qryStatistics->Active());
    QCOMPARE(w.DBGridUser->model()->rowCount(), 0);
    QVERIFY(w.ActionChart->isEnabled());
    QCOMPARE(w.Series5->count(), 1); // the stored point
    QCOMPARE(w.Series5->slices().first()->value(), 0.0);
    QCOMPARE(w.ChartTitle(), QStringLiteral("[]"));
    // No language was set, so the captions are the Portuguese ones the program starts with. The
    // tests that pick a language set it on the dispatcher before they build the window.
    QCOMPARE(w.sbChart->text(), QStringLiteral("Gráfico geral"));
    QCOMPARE(w.sbClose->text(), QStringLiteral("Fechar"));
    QVERIFY(w.siLang->Unresolved().isEmpty());
}

void TestStatistics::levelListsAndCounts()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    // Only the shape of the time can be tested, as the duration differs from run to run. The
    // carriage return parts the words from the figures, as in 00h 00m 00s 012ms.
    const QRegularExpression time(QStringLiteral("^Tempo de resposta:\r\\d\\dh \\d\\dm \\d\\ds \\d{3}ms$"));
    // With the known spread the pairs of player and computer counts are 3 and 2 for Easy, 0 and 0
    // for Medium, 0 and 2 for Hard, 1 and 0 for Evil. So the round covers a level with both lists
    // filled, one with neither and two with just one.
    for (int level = 0; level < 4; ++level) {
        QTest::mouseClick(w.rgLevel->Button(level), Qt::LeftButton);
        QCOMPARE(w.rgLevel->ItemIndex(), level);
        const QString of = QStringLiteral("PName LIKE '%1%' AND ").arg(QLatin1String(kWords[level]));
        const int user = Count(of + QStringLiteral("isUser"));
        const int pc = Count(of + QStringLiteral("isPC"));
        QCOMPARE(w.lblTotalUser->Caption(), QStringLiteral("Solucionados pelo utilizador = %1").arg(user));
        QCOMPARE(w.lblTotalPC->Caption(), QStringLiteral("Solucionados pelo computador = %1").arg(pc));
        // The rows in ID order, names and times as stored.
        QCOMPARE(Column(w.DBGridUser, 1),
                 QueryColumn(sets_, QStringLiteral("SELECT PName FROM ASets WHERE ") + of + "isUser ORDER BY ID"));
        QCOMPARE(Column(w.DBGridUser, 5),
                 QueryColumn(sets_, QStringLiteral("SELECT Atime FROM ASets WHERE ") + of + "isUser ORDER BY ID"));
        QCOMPARE(Column(w.DBGridPC, 1),
                 QueryColumn(sets_, QStringLiteral("SELECT PName FROM ASets WHERE ") + of + "isPC ORDER BY ID"));
        QVERIFY(w.lblTime->isVisible());
        QVERIFY2(time.match(w.lblTime->Caption()).hasMatch(), qPrintable(w.lblTime->Caption()));
    }
    // Easy holds the puzzle solved by both in both lists.
    QTest::mouseClick(w.rgLevel->Button(0), Qt::LeftButton);
    // Literal values back up the comparison with SQL above: had the fixture marked nothing, both
    // sides of that one would be empty and still agree.
    QCOMPARE(Column(w.DBGridUser, 1), QStringList({"Easy_00002", "Easy_00005", "Easy_00007"}));
    QCOMPARE(Column(w.DBGridUser, 5), QStringList({"00h 01m 02s 003ms", "00h 01m 02s 003ms", "00h 00m 09s 999ms"}));
    QCOMPARE(Column(w.DBGridPC, 1), QStringList({"Easy_00001", "Easy_00007"}));
    // The level without solves.
    QTest::mouseClick(w.rgLevel->Button(1), Qt::LeftButton);
    // Easy was shown just before with 3 and 2 rows, so the zero and the empty grid also prove that
    // the old lists were replaced.
    QCOMPARE(w.lblTotalUser->Caption(), QStringLiteral("Solucionados pelo utilizador = 0"));
    QCOMPARE(w.DBGridPC->model()->rowCount(), 0);
    // Only the two columns show; the grids never edit.
    for (int c : {0, 2, 3, 4})
        QVERIFY(w.DBGridUser->isColumnHidden(c));
    QCOMPARE(w.DBGridUser->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Puzzle"));
    QCOMPARE(w.DBGridUser->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Tempo"));
}

void TestStatistics::sameLevelAgainReadsAgain()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    QTest::mouseClick(w.rgLevel->Button(3), Qt::LeftButton);
    QCOMPARE(w.lblTotalUser->Caption(), QStringLiteral("Solucionados pelo utilizador = 1"));
    Sql(QStringLiteral("UPDATE ASets SET isUser = 1 WHERE ATable = 'Evil_00001'"));
    // The item is already checked and a click leaves it so; its checked state does not change. The
    // lists must therefore follow the click itself, or the puzzle solved in between would not
    // appear.
    QTest::mouseClick(w.rgLevel->Button(3), Qt::LeftButton);
    QCOMPARE(w.lblTotalUser->Caption(), QStringLiteral("Solucionados pelo utilizador = 2"));
    // Evil_00001 was solved last but stands first, since the list is in ID order and not in the
    // order of solving.
    QCOMPARE(Column(w.DBGridUser, 1), QStringList({"Evil_00001", "Evil_00010"}));
    // The keyboard chooses as the mouse does.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The arrow keys of a radio group start from the button that has the focus, which is why the
    // window is activated and the item focused first. Up from item 3 chooses item 2, Hard, whose
    // two puzzles were solved by the computer.
    w.rgLevel->Button(3)->setFocus();
    QTest::keyClick(w.rgLevel->Button(3), Qt::Key_Up);
    QCOMPARE(w.rgLevel->ItemIndex(), 2);
    QCOMPARE(w.lblTotalPC->Caption(), QStringLiteral("Solucionados pelo computador = 2"));
}

void TestStatistics::clickWithoutLevelOnlyClearsAndTimes()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    // The chart is drawn first so that there is something to clear: the stored point plus four
    // levels make 5. The run also leaves no level chosen, which the click on the group then has to
    // keep so.
    w.ActionChart->trigger();
    QCOMPARE(w.Series5->count(), 5);
    // A click on the group, not on an item.
    QTest::mouseClick(w.rgLevel, Qt::LeftButton, Qt::NoModifier, QPoint(w.rgLevel->width() - 3, w.rgLevel->height() - 3));
    QCOMPARE(w.rgLevel->ItemIndex(), -1);
    // Not even the stored point remains, unlike on a first showing, where the pie holds 1.
    QCOMPARE(w.Series5->count(), 0);
    QCOMPARE(w.ChartTitle(), QStringLiteral("[]"));
    QVERIFY(!dm_->qryStatistics->Active());
    QVERIFY(!dm_->qrySetsUser->Active());
    QCOMPARE(w.lblTotalUser->Caption(), QString());
    QVERIFY(w.lblTime->isVisible());
    // The chart stays spent until the window opens again.
    QVERIFY(!w.ActionChart->isEnabled());
}

void TestStatistics::failedLevelQueryIsReported()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    QTest::mouseClick(w.rgLevel->Button(0), Qt::LeftButton);
    const QString before = w.lblTime->Caption();
    // With the table renamed the connection still works, but the next query on ASets fails. The
    // caption of the player's count was emptied before that query; the computer's count and the
    // time come after it, so they still show what the click on Easy left.
    Sql(QStringLiteral("ALTER TABLE ASets RENAME TO Gone"));
    ScriptedDialogs dialogs;
    QTest::mouseClick(w.rgLevel->Button(2), Qt::LeftButton);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().kind, DialogKind::ErrorReport);
    // The hourglass has to be taken back on the failing path too, not just at the end of a
    // successful read.
    QVERIFY(!QApplication::overrideCursor());
    // It stopped at the player's list: the rest keeps what it showed.
    QCOMPARE(w.lblTotalUser->Caption(), QString());
    QCOMPARE(w.lblTotalPC->Caption(), QStringLiteral("Solucionados pelo computador = 2"));
    QCOMPARE(w.lblTime->Caption(), before);
    QVERIFY(w.isVisible());
}

void TestStatistics::chartOfAKnownSpread()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    // A level is chosen first so that the run has an item to deselect and filled lists to empty;
    // without it the checks at the end would hold from the start.
    QTest::mouseClick(w.rgLevel->Button(0), Qt::LeftButton);
    ScriptedDialogs dialogs;
    bool hourglass = false;
    // The hourglass exists only during the run, so it is noted from inside and tested afterwards.
    // The cursor pointer is null when no override is set, hence the test of it before its shape.
    WhileNoticeUp([&] { hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; });
    QTest::mouseClick(w.sbChart, Qt::LeftButton);
    QVERIFY(hourglass);
    QVERIFY(dialogs.shown().isEmpty());
    QVERIFY(!dlgMSN);

    // The stored point first, then the four levels in order, each counted
    // once against the table itself.
    const QList<QPieSlice*> s = w.Series5->slices();
    QCOMPARE(s.size(), 5);
    QCOMPARE(s.at(0)->value(), 0.0);
    QCOMPARE(s.at(0)->label(), QString());
    QList<int> expected;
    // The two marks are joined by OR, so a puzzle solved by both the player and the computer
    // counts once: Easy has the tables 1, 2, 5 and 7, which makes 4.
    for (const char* word : kWords)
        expected << Count(QStringLiteral("(isPC OR isUser) AND PName LIKE '%1%'").arg(QLatin1String(word)));
    QCOMPARE(expected, QList<int>({4, 0, 2, 1}));
    const QStringList labels{"Fácil", "Médio", "Difícil", "Extremo"};
    const QList<QColor> colours{QColor(0, 128, 0), QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        // The stored point takes index 0, so level i stands at i + 1.
        QPieSlice* slice = s.at(i + 1);
        QCOMPARE(slice->value(), double(expected.at(i)));
        QCOMPARE(slice->label(), labels.at(i) + QChar(' ') + QString::number(expected.at(i)));
        QCOMPARE(slice->color(), colours.at(i));
        // A level without solves draws no slice and no mark.
        QCOMPARE(slice->isLabelVisible(), expected.at(i) > 0);
        QCOMPARE(slice->angleSpan() > 0, expected.at(i) > 0);
    }
    QCOMPARE(w.ChartTitle(), QStringLiteral("Total de puzzles solucionados: 7"));
    QVERIFY(w.lblTime->isVisible());
    // The pattern fixes everything but the last digit of the seconds and the milliseconds: the
    // whole run, its wait included, has to stay under ten seconds.
    QVERIFY(QRegularExpression(QStringLiteral("^Tempo de resposta:\r00h 00m 0\\ds \\d{3}ms$"))
                .match(w.lblTime->Caption()).hasMatch());
    // The run deselects the level and empties the lists; the chart is spent.
    QCOMPARE(w.rgLevel->ItemIndex(), -1);
    QCOMPARE(w.lblTotalUser->Caption(), QString());
    QCOMPARE(w.DBGridUser->model()->rowCount(), 0);
    QVERIFY(!dm_->qrySetsPC->Active());
    QVERIFY(!w.ActionChart->isEnabled());
    // The button is bound to the action, so spending the action has to grey the button as well.
    QVERIFY(!w.sbChart->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestStatistics::chartAfterALevelAndAgain()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    w.ActionChart->trigger();
    QTest::mouseClick(w.rgLevel->Button(2), Qt::LeftButton);
    QCOMPARE(w.Series5->count(), 0);
    // Opened again: the chart is offered again, and a pie cleared before
    // holds just the four levels.
    w.hide();
    w.show();
    QVERIFY(w.ActionChart->isEnabled());
    w.ActionChart->trigger();
    // A first run adds four points to the stored one and gives 5. Here the click on a level
    // emptied the pie and showing the window again did not bring the stored point back, so 0 + 4
    // remain and Easy moves up to index 0.
    QCOMPARE(w.Series5->count(), 4);
    QCOMPARE(w.Series5->slices().first()->label(), QStringLiteral("Fácil 4"));
}

void TestStatistics::nothingSolved()
{
    Open();
    TdlgStatistics w;
    w.show();
    w.ActionChart->trigger();
    // The points are there even when all of them are zero; only their labels are hidden, so the
    // pie is blank and the title alone tells the result.
    QCOMPARE(w.Series5->count(), 5);
    for (QPieSlice* s : w.Series5->slices()) {
        QCOMPARE(s->value(), 0.0);
        QVERIFY(!s->isLabelVisible());
    }
    QCOMPARE(w.ChartTitle(), QStringLiteral("Total de puzzles solucionados: 0"));
}

// Each level word counts every time it stands in a solved puzzle's name,
// letter case as written; names run into each other nowhere.
void TestStatistics::countingRule()
{
    // Six rows are solved but the total is 3, as words are counted and not rows. The null and the
    // empty name give nothing, EvilEvil_00001 gives Evil 2, easy_00004 nothing for its small
    // letter, Hard_Ea gives Hard 1. Names 5 and 6 written end to end would read Hard_Easy_00006
    // and add an Easy that neither holds. Row 7 would add a Medium and an Easy if unsolved puzzles
    // counted.
    Open(QStringLiteral(
        "UPDATE ASets SET isUser = 1 WHERE ID <= 6;"
        "UPDATE ASets SET PName = NULL WHERE ID = 1;"
        "UPDATE ASets SET PName = '' WHERE ID = 2;"
        "UPDATE ASets SET PName = 'EvilEvil_00001' WHERE ID = 3;"
        "UPDATE ASets SET PName = 'easy_00004' WHERE ID = 4;"
        "UPDATE ASets SET PName = 'Hard_Ea' WHERE ID = 5;"
        "UPDATE ASets SET PName = 'sy_00006' WHERE ID = 6;"
        "UPDATE ASets SET PName = 'Medium_Easy' WHERE ID = 7"));
    TdlgStatistics w;
    w.show();
    w.ActionChart->trigger();
    QList<double> values;
    for (QPieSlice* s : w.Series5->slices())
        values << s->value();
    QCOMPARE(values, QList<double>({0, 0, 0, 1, 2})); // ID 7 is not solved
    QCOMPARE(w.ChartTitle(), QStringLiteral("Total de puzzles solucionados: 3"));
}

void TestStatistics::secondRunWhileOneRunsIsIgnored()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    int notices = 0;
    TdlgMSN* first = nullptr;
    bool sameNotice = false;
    // A check that fails in here returns from the lambda only, before sameNotice is set, so the
    // test outside still fails on it. The count of notices likewise shows that the lambda ran at
    // all.
    WhileNoticeUp([&] {
        first = dlgMSN;
        ++notices;
        QVERIFY(w.ChartRunning());
        QVERIFY(w.ActionChart->isEnabled()); // the button still answers ...
        // Tried both by mouse and by code: the guard has to sit in the run itself, since the
        // action stays enabled and would let either through.
        QTest::mouseClick(w.sbChart, Qt::LeftButton);
        w.ActionChart->trigger();
        sameNotice = dlgMSN == first; // ... and does nothing
    });
    w.ActionChart->trigger();
    QCOMPARE(notices, 1);
    QVERIFY(sameNotice);
    QCOMPARE(w.Series5->count(), 5);
    QCOMPARE(w.ChartTitle(), QStringLiteral("Total de puzzles solucionados: 7"));
    QVERIFY(!w.ChartRunning());
    QVERIFY(!QApplication::overrideCursor());
}

void TestStatistics::levelChosenWhileTheNoticeIsUp()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    QString during;
    WhileNoticeUp([&] {
        QTest::mouseClick(w.rgLevel->Button(3), Qt::LeftButton);
        during = w.lblTotalUser->Caption();
    });
    w.ActionChart->trigger();
    QCOMPARE(during, QStringLiteral("Solucionados pelo utilizador = 1"));
    // Outside a run a click on a level empties the pie. During one the level's lists are shown at
    // once, yet the run still ends with the stored point and all four levels.
    QCOMPARE(w.Series5->count(), 5);
    QVERIFY(!QApplication::overrideCursor());
}

void TestStatistics::noticeSlidesInAndOut()
{
    Open(Known());
    QWidget main; // the notice centres on the window that opened statistics
    main.setGeometry(100, 50, 600, 400);
    main.show();
    TdlgStatistics w(&main);
    w.show();
    // Set up before the run, because the slide starts within it and the first positions would be
    // lost.
    MoveLog log;
    QString caption;
    QRect frame;
    bool visible = false;
    bool spinning = false;
    // The notice is gone when the trigger returns, so all that is asked of it is copied here while
    // it is up.
    WhileNoticeUp([&] {
        caption = dlgMSN->windowTitle();
        frame = dlgMSN->frameGeometry();
        visible = dlgMSN->isVisible();
        spinning = dlgMSN->Animation->state() == QMovie::Running;
    });
    w.ActionChart->trigger();
    QCOMPARE(caption, QStringLiteral("Atenção"));
    QVERIFY(visible);
    QVERIFY(spinning);
    QVERIFY(!log.at.isEmpty());
    const int H = main.screen()->geometry().height();
    const int c = TdlgMSN::kClientHeight;
    int lowest = INT_MAX;
    for (const QPoint& p : std::as_const(log.at))
        lowest = std::min(lowest, p.y());
    // The smallest y is the highest place reached. From H + c + 4, just below the screen, 2c + 9
    // steps up lead to H - c - 5. With H = 1080 and c = 100 that is from 1184 up to 975, which
    // leaves the client area's lower edge 5 pixels above the screen's.
    QCOMPARE(lowest, H - c - 5);        // up by 2c + 9 single steps ...
    QCOMPARE(log.at.last().y(), H + c + 4); // ... and down again out of sight
    // One pixel of play, since halving an odd width rounds.
    QVERIFY(qAbs(frame.center().x() - main.frameGeometry().center().x()) <= 1);
}

void TestStatistics::failedChartRunLeavesTheChartOffered()
{
    Open(Known());
    TdlgStatistics w;
    w.show();
    // Dropped after the showing, so the window opens normally and only the run meets the error.
    // The checks then ask for the state of a fresh showing: one point, no time and the action
    // still enabled, so that the user can try again, while a run that succeeds spends it.
    Sql(QStringLiteral("DROP TABLE ASets"));
    ScriptedDialogs dialogs;
    w.ActionChart->trigger();
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().kind, DialogKind::ErrorReport);
    QCOMPARE(w.Series5->count(), 1);
    QCOMPARE(w.ChartTitle(), QStringLiteral("[]"));
    QVERIFY(!w.lblTime->isVisible());
    QVERIFY(w.ActionChart->isEnabled());
    QVERIFY(!dlgMSN);
    QVERIFY(!w.ChartRunning());
    QVERIFY(!QApplication::overrideCursor());
}

void TestStatistics::waitKeepsTheProgramAnsweringWithoutSpinning()
{
    int handled = 0;
    QTimer::singleShot(0, [&] { ++handled; });
    // Even a wait of zero has to handle the pending events once: the timer set just before fires
    // only if it does.
    DelayWithMessages(0);
    QCOMPARE(handled, 1);

    QElapsedTimer wall;
    wall.start();
    // This clock counts the processor time of the process, the other one real time. A wait that
    // kept looping would use up close to its 300 ms; one that sleeps between events stays far
    // below the limit of 100.
    const std::clock_t cpu = std::clock();
    QTimer::singleShot(20, [&] { ++handled; });
    DelayWithMessages(300);
    const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
    // The full 300 ms have to pass although the time scale is set to 0.005 for this program: the
    // function waits as long as it is told, and any scaling is left to its callers.
    QVERIFY(wall.elapsed() >= 300);
    QCOMPARE(handled, 2);
    QVERIFY2(cpuMs < 100, qPrintable(QString::number(cpuMs)));
}

void TestStatistics::translated_data()
{
    QTest::addColumn<int>("language");
    // translated() reads these by position, so the order is fixed: title, note, group title, the
    // four items joined by commas, the two buttons, the two counts for Easy, the chart's title,
    // its first level label, the time column's title and the words before the response time.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("English") << 3
                             << QStringList{"Statistics", "The name of the puzzles is shown in English.",
                                            "Choose the level:", "Easy,Medium,Expert,Extreme", "General chart", "Close",
                                            "Solved by the user = 3", "Solved by the computer = 2",
                                            "Total puzzles solved: 7", "Easy 4", "Time", "Response time:"};
    QTest::newRow("German") << 2
                            << QStringList{"Statistik", "Die Namen der Rätsel werden auf Englisch angezeigt.",
                                           "Wählen Sie die Stufe:", "Einfach,Mittel,Experte,Extrem", "Übersicht",
                                           "Schließen", "Vom Spieler gelöst = 3", "Vom Computer gelöst = 2",
                                           "Gelöste Rätsel insgesamt: 7", "Einfach 4", "Zeit", "Antwortzeit:"};
}

void TestStatistics::translated()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    Open(Known());
    // Set before the window is built, so the window has to come up in that language by itself.
    dm_->siLangDispatcher->SetActiveLanguage(language);
    TdlgStatistics w;
    w.show();
    QVERIFY(w.siLang->Unresolved().isEmpty());
    QCOMPARE(w.windowTitle(), texts.at(0));
    QCOMPARE(w.lblNote->Caption(), texts.at(1));
    QCOMPARE(w.rgLevel->title(), texts.at(2));
    QCOMPARE(w.rgLevel->Items().join(QChar(',')), texts.at(3));
    QCOMPARE(w.sbChart->text(), texts.at(4));
    QCOMPARE(w.sbClose->text(), texts.at(5));
    // The counts have to be read before the chart is drawn, because the run empties both captions.
    QTest::mouseClick(w.rgLevel->Button(0), Qt::LeftButton);
    QCOMPARE(w.lblTotalUser->Caption(), texts.at(6));
    QCOMPARE(w.lblTotalPC->Caption(), texts.at(7));
    QCOMPARE(w.DBGridPC->model()->headerData(5, Qt::Horizontal).toString(), texts.at(10));
    w.ActionChart->trigger();
    QCOMPARE(w.ChartTitle(), texts.at(8));
    // Index 1, as the stored point without a label comes first.
    QCOMPARE(w.Series5->slices().at(1)->label(), texts.at(9));
    QVERIFY(w.lblTime->Caption().startsWith(texts.at(11) + QChar('\r')));
}

// Buttons, level items and labels hold their texts whole in every language.
void TestStatistics::everyLanguageFits()
{
    Open(Known());
    QStringList cut;
    // Misfits are gathered and reported together at the end, so one run names every language and
    // look that needs work and not just the first.
    InEveryLanguageAndLook(*dm_->siLangDispatcher, [&](int language, bool styled) {
        TdlgStatistics w;
        w.show();
        // The two count labels are empty until a level is chosen, and an empty label would always
        // fit.
        QTest::mouseClick(w.rgLevel->Button(0), Qt::LeftButton);
        QList<QWidget*> parts{w.sbChart, w.sbClose, w.lblNote, w.lblTotalUser, w.lblTotalPC};
        for (int i = 0; i < 4; ++i)
            parts << w.rgLevel->Button(i);
        // Whatever is not a button is taken for a QLabel without a check, so only those two kinds
        // of widget may be put into the list.
        for (QWidget* part : parts) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(part))
                text = b->text();
            else
                text = static_cast<QLabel*>(part)->text();
            // A radio button's size hint already includes its circle and spacing, so it is held
            // against the full width. For the others just the text is measured, and 6 pixels of
            // the width are kept for the edges: a button 80 wide has room for 74.
            const int room = qobject_cast<QRadioButton*>(part) ? part->width() : part->width() - 6;
            const int need = qobject_cast<QRadioButton*>(part) ? part->sizeHint().width()
                                                                : part->fontMetrics().horizontalAdvance(text);
            if (need > room)
                cut << QStringLiteral("%1%2: %3 (%4 > %5)").arg(language).arg(styled ? "s" : "").arg(text).arg(need).arg(room);
        }
        if (w.rgLevel->Button(3)->geometry().right() > w.rgLevel->contentsRect().right())
            cut << QStringLiteral("%1: the level items").arg(language);
    });
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// With more puzzles than a list shows, its scroll bar takes room: the name,
// the whole time and every column title still show, in every language,
// with and without the game's style.
void TestStatistics::listsShowWholeTextsWhenTheyScroll()
{
    // All 16 Medium puzzles are solved by both, so both lists overflow alike. They share one time
    // text, which is why measuring the first row is enough.
    Open(QStringLiteral("UPDATE ASets SET isUser = 1, isPC = 1, Atime = '00h 01m 29s 079ms' WHERE PName LIKE 'Medium%'"), 16);
    QStringList cut;
    InEveryLanguageAndLook(*dm_->siLangDispatcher, [&](int language, bool styled) {
        TdlgStatistics w;
        w.show();
        QTest::mouseClick(w.rgLevel->Button(1), Qt::LeftButton);
        QCoreApplication::processEvents(); // the lists lay out their scroll bars
        for (TDbGrid* grid : {w.DBGridUser, w.DBGridPC}) {
            const QString where = QStringLiteral("%1%2 %3").arg(language).arg(styled ? "s" : "").arg(grid->objectName());
            // Without the scroll bar the widths below would prove nothing about the narrow case,
            // so its absence counts as a failure too.
            if (!grid->verticalScrollBar()->isVisible())
                cut << where + QStringLiteral(": no scroll bar");
            const QRect seen = grid->viewport()->rect();
            const QFontMetrics titles(grid->horizontalHeader()->font());
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                // The viewport leaves out the room of the scroll bar, so a cell that is wide
                // enough but reaches under the bar or past the edge is still caught by the test
                // against it.
                const QRect cell = grid->visualRect(grid->model()->index(0, c));
                const QString text = grid->CellText(0, c);
                const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                if (grid->fontMetrics().horizontalAdvance(text) + 6 > cell.width() || !seen.contains(cell))
                    cut << QStringLiteral("%1: %2 in %3 of %4").arg(where, text).arg(cell.width()).arg(seen.width());
                // Titles are measured in the header's own font, which may differ from that of the
                // rows.
                if (titles.horizontalAdvance(title) + 4 > cell.width())
                    cut << QStringLiteral("%1: title %2").arg(where, title);
            }
        }
    });
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// Between the text of an item and the circle of the item in the next column
// there is room in every language.
void TestStatistics::levelItemsKeepAGap()
{
    Open();
    QStringList tight;
    InEveryLanguageAndLook(*dm_->siLangDispatcher, [&](int language, bool styled) {
        TdlgStatistics w;
        w.show();
        // The style gives a part's place inside its own button; adding the button's position turns
        // it into the group's coordinates, where two buttons can be compared.
        const auto rect = [&](int item, QStyle::SubElement part) {
            QRadioButton* b = w.rgLevel->Button(item);
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            return b->style()->subElementRect(part, &option, b).translated(b->pos());
        };
        // The items fill the columns downwards: 0 and 1 on the left, 2 and 3 on the right. So item
        // row has item row + 2 as its neighbour, Easy beside Hard and Medium beside Evil.
        for (int row = 0; row < 2; ++row) {
            QRadioButton* left = w.rgLevel->Button(row);
            const int textEnd = rect(row, QStyle::SE_RadioButtonContents).left()
                                + left->fontMetrics().horizontalAdvance(left->text());
            // Measured from the end of the text and not of the button, since the button may be
            // wider than its text. A text ending at 90 beside a circle at 95 leaves 5, which is
            // reported.
            const int gap = rect(row + 2, QStyle::SE_RadioButtonIndicator).left() - textEnd;
            if (gap < 6)
                tight << QStringLiteral("%1%2: %3 | %4 (%5 px)").arg(language).arg(styled ? "s" : "")
                             .arg(left->text(), w.rgLevel->Button(row + 2)->text()).arg(gap);
        }
        const QRect group = w.rgLevel->contentsRect();
        // The right column has no neighbour, so its texts are held against the inner edge of the
        // group.
        for (int item = 2; item < 4; ++item) {
            QRadioButton* b = w.rgLevel->Button(item);
            if (rect(item, QStyle::SE_RadioButtonContents).left() + b->fontMetrics().horizontalAdvance(b->text())
                > group.right())
                tight << QStringLiteral("%1%2: %3 past the group").arg(language).arg(styled ? "s" : "").arg(b->text());
        }
    });
    QVERIFY2(tight.isEmpty(), qPrintable(tight.join(QStringLiteral("; "))));
}

void TestStatistics::noticeTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Portuguese") << 1
                                << QStringList{"Atenção", "A processar a informação sobre os puzzles.",
                                               "A visualização pode demorar alguns minutos.", "Por favor, aguarde ..."};
    QTest::newRow("English") << 3
                             << QStringList{"Attention", "Processing information about puzzles.",
                                            "The preview may take a few minutes.", "Please wait ..."};
    QTest::newRow("Hungarian") << 7
                               << QStringList{"Figyelem", "Rejtvényekkel kapcsolatos információk feldolgozása.",
                                              "Az előnézet eltarthat néhány percig.", "Kérlek várj ..."};
    QTest::newRow("Romanian") << 9
                              << QStringList{"Atenţie", "Prelucrarea informațiilor despre puzzle-uri.",
                                             "Previzualizarea poate dura câteva minute.", "Te rog asteapta ..."};
}

void TestStatistics::noticeTexts()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    Open();
    dm_->siLangDispatcher->SetActiveLanguage(language);
    TdlgMSN notice;
    QCOMPARE(notice.siLang->Unresolved(), QStringList());
    QCOMPARE(notice.windowTitle(), texts.at(0));
    // In the order of the texts, whose entry 0 is the title: line i is compared with entry i + 1.
    const QList<QLabel*> lines{notice.LMDlbl1, notice.LMDlbl2, notice.LMDlbl3};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines.at(i)->text(), texts.at(i + 1));
        // Every line fits inside the notice.
        const int need = lines.at(i)->fontMetrics().horizontalAdvance(texts.at(i + 1));
        QVERIFY(lines.at(i)->width() >= need);
        QVERIFY(lines.at(i)->geometry().right() < notice.width());
    }
    QCOMPARE(notice.height(), TdlgMSN::kClientHeight);
    QVERIFY(notice.width() >= 346);
    // The exact count shows that the animation was found and read whole; a movie that could not be
    // loaded has no frames.
    QCOMPARE(notice.Animation->frameCount(), 45);
    // The notice offers no close button, as its end belongs to the chart run that showed it.
    QVERIFY(!(notice.windowFlags() & Qt::WindowCloseButtonHint));
}

// The See menu's Statistics: a fresh modal window over the main window for
// every opening, kept in dlgStatistics while it exists; its chart's notice
// centres on the main window.
void TestStatistics::openedFromTheMainWindow()
{
    Open(Known());
    ScriptedDialogs dialogs;
    TdlgMainMenu main;
    main.move(40, 30);
    main.show();
    int opened = 0;
    bool fresh = true;
    int noticeCentre = -1;
    // Stands in for the showing of dialogs: anything but the statistics window gets an empty
    // answer at once, while that window is really run so that it can be worked with.
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.kind != DialogKind::Custom || r.name != QLatin1String("TdlgStatistics"))
            return DialogResult{};
        // Queued before the window is run, because run returns only when the window has closed.
        // The timer fires in the window's own event loop, by which time it is the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TdlgStatistics*>(QApplication::activeModalWidget());
            QVERIFY(w);
            QCOMPARE(dlgStatistics, w);
            QCOMPARE(w->parentWidget(), &main);
            ++opened;
            // Gathered over both openings: the second has to offer the chart and hold just the
            // stored point although the first one drew its pie.
            fresh = fresh && w->ActionChart->isEnabled() && w->Series5->count() == 1;
            WhileNoticeUp([&] { noticeCentre = dlgMSN->frameGeometry().center().x(); });
            w->ActionChart->trigger();
            w->sbClose->click();
        });
        return r.run(r.parent);
    });
    auto* statistics = main.findChild<TAction*>(QStringLiteral("ActionStatistics"));
    QVERIFY(statistics);
    statistics->trigger();
    // Each trigger returns only once its window has closed, so the openings follow one another and
    // never overlap.
    statistics->trigger();
    QCOMPARE(opened, 2);
    QVERIFY(fresh);
    QVERIFY(qAbs(noticeCentre - main.frameGeometry().center().x()) <= 1);
    QVERIFY(!dlgStatistics);
    // The window is a child of the main window, so one that was closed but not freed would still
    // be found here.
    QVERIFY(!main.findChild<TdlgStatistics*>());
}

// Closing the window while its chart's notice is up ends the showing once the
// run is over, never before, and every run frees the notice it showed: the
// first opening is closed during its notice; the second is closed during its
// notice too, and (as only code can) opens a third window inside that wait,
// whose chart runs and is closed during its own notice.
void TestStatistics::closedWhileTheNoticeIsUp()
{
    Open(Known());
    ScriptedDialogs dialogs;
    TdlgMainMenu main;
    main.show();
    auto* statistics = main.findChild<TAction*>(QStringLiteral("ActionStatistics"));
    QVERIFY(statistics);
    int openings = 0;
    // These pointers turn null when the notice is destroyed, while the list keeps its length: the
    // number of notices and their being freed can both be tested at the end.
    QList<QPointer<TdlgMSN>> notices;
    // Faults are noted as text because the checks run in nested callbacks, where a failing macro
    // would return from the callback alone and let the rest go on.
    QStringList faults;
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.kind != DialogKind::Custom || r.name != QLatin1String("TdlgStatistics"))
            return DialogResult{};
        // A copy for each opening: the third one raises openings while the second is still at
        // work, and the second has to keep its own number.
        const int opening = ++openings;
        QTimer::singleShot(0, [&, opening] {
            auto* w = qobject_cast<TdlgStatistics*>(QApplication::activeModalWidget());
            if (!w) {
                faults << QStringLiteral("%1: not shown").arg(opening);
                return;
            }
            // This run's own notice: one that no earlier run showed.
            auto* poll = new QTimer;
            // WhileNoticeUp would not do here: when the third window starts its poll, dlgMSN still
            // points to the second run's notice. Notices already listed are passed over until the
            // third run shows its own.
            QObject::connect(poll, &QTimer::timeout, [&, poll, w, opening] {
                if (!dlgMSN || notices.contains(dlgMSN))
                    return;
                poll->stop();
                poll->deleteLater();
                notices << dlgMSN;
                // The click only asks for the close. The window has to stay up and modal until its
                // run has finished, as the run still works with it.
                w->sbClose->click();
                if (!w->isVisible() || QApplication::activeModalWidget() != w)
                    faults << QStringLiteral("%1: closed before its run ended").arg(opening);
                // Returns only when the third window has run its chart and closed, so the third
                // run ends inside the wait of the second. The two triggers below and this one make
                // 3 openings.
                if (opening == 2)
                    statistics->trigger();
            });
            poll->start(1);
            w->ActionChart->trigger();
            if (w->ChartTitle() != QStringLiteral("Total de puzzles solucionados: 7"))
                faults << QStringLiteral("%1: no chart").arg(opening);
            // The trigger has returned, so the run is over and the close asked for during the
            // notice must have taken effect by now.
            if (w->isVisible())
                faults << QStringLiteral("%1: still open after its run").arg(opening);
        });
        return r.run(r.parent);
    });
    statistics->trigger();
    statistics->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(openings, 3);
    QCOMPARE(notices.size(), 3);
    for (const QPointer<TdlgMSN>& notice : notices)
        QVERIFY(!notice); // freed: none stays on screen
    QVERIFY(!dlgMSN);
    QVERIFY(!dlgStatistics);
    QVERIFY(!QApplication::overrideCursor());
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main)); // the main window takes input again
}

// Pictures of the window (a level chosen, then the chart) and of the notice
// in three languages for a look by eye, written when TOVIK_SCREENSHOTS names
// a folder.
void TestStatistics::screenshots()
{
    const QString folder = qEnvironmentVariable("TOVIK_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TOVIK_SCREENSHOTS is not set");
    TrySetStyle(QStringLiteral("Cyan Dusk"));
    // Medium: more solved puzzles than a list shows.
    Open(Known() + QStringLiteral(";UPDATE ASets SET isUser = 1, isPC = 1, Atime = '00h 01m 29s 079ms'"
                                  " WHERE PName LIKE 'Medium%'"), 16);
    for (int language : {1, 3, 2, 10, 12}) {
        dm_->siLangDispatcher->SetActiveLanguage(language);
        TdlgStatistics w;
        w.show();
        QTest::mouseClick(w.rgLevel->Button(0), Qt::LeftButton);
        QVERIFY(w.grab().save(QStringLiteral("%1/TdlgStatistics-level-%2.png").arg(folder).arg(language)));
        QTest::mouseClick(w.rgLevel->Button(1), Qt::LeftButton);
        QVERIFY(w.grab().save(QStringLiteral("%1/TdlgStatistics-scrolling-%2.png").arg(folder).arg(language)));
        // The notice can be pictured only from inside the run, so this is set up before the chart
        // is triggered.
        WhileNoticeUp([&] {
            QVERIFY(dlgMSN->grab().save(QStringLiteral("%1/TdlgMSN-%2.png").arg(folder).arg(language)));
        });
        w.ActionChart->trigger();
        QTest::qWait(20); // the chart lays out its title when idle
        QVERIFY(w.grab().save(QStringLiteral("%1/TdlgStatistics-chart-%2.png").arg(folder).arg(language)));
    }
    for (int language : {7, 4, 10}) {
        dm_->siLangDispatcher->SetActiveLanguage(language);
        TdlgMSN notice;
        notice.show();
        QVERIFY(notice.grab().save(QStringLiteral("%1/TdlgMSN-%2.png").arg(folder).arg(language)));
    }
    // Takes the style sheet off the application again, so that it does not outlast this test.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestStatistics)
#include "test_statistics.moc"
