// The best-scores window on fixture sets databases: the order of the list,
// the clear button's rules, clearing all or nothing, the wheel, hints and
// the window's languages.
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "forms/udlgPontos.h"
#include "platform/DbComponents.h"
#include "platform/Cursors.h"
#include "platform/DbGrid.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/SecondaryWindow.h"
#include "platform/StatusBar.h"
#include "platform/StyleManager.h"
#include "files/DataFolder.h"
#include "support/DbFixtures.h"
#include "support/SecondaryWindows.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QLabel>
#include <QAbstractButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace tovik;
using namespace tovik::test;

using Scores = QList<QPair<QString, int>>;

namespace {

// What the score grid shows, row by row: "points name".
QStringList Shown(const TDbGrid* grid)
{
    // Column 0 is skipped because the window hides it. The rows come in the grid's own order, so
    // comparing this list checks both the order and the contents.
    QStringList rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        rows << grid->CellText(r, 1) + QChar(' ') + grid->CellText(r, 2);
    return rows;
}

// Sends one wheel notch downwards to the middle of the widget. sendEvent() delivers it at once,
// yet still through the application's event filters, so a filter can swallow it.
void Wheel(QWidget* target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The pixel delta is empty, so a receiver has only the angle delta of -120 to go by.
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

} // namespace

// Each test calls Open() with its own scores, or returns early, and then works on a TdlgPontos
// window or the main window. The message boxes are caught by a ScriptedDialogs object, except
// where the real box is measured. Rows() tells what is stored and Shown() what the grid displays,
// so many tests compare both.
class TestScores : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> data_;
    // Held only while Open() builds the data module. It is gone before a test makes its own
    // ScriptedDialogs, whose count then starts from nothing.
    std::unique_ptr<ScriptedDialogs> quiet_;
    std::unique_ptr<TdlgDM> dm_;
    QString sets_;

    // Must run before anything that uses dm_, Sql() included, because init() only prepares the
    // folder and the path.
    void Open(const Scores& scores)
    {
        // The old data module goes first, so that it is not still holding the database when the
        // file is created.
        dm_.reset();
        CreateSetsDatabase(sets_, {QStringLiteral("Easy_00001")}, scores);
        quiet_ = std::make_unique<ScriptedDialogs>(); // the level databases are missing
        dm_ = std::make_unique<TdlgDM>();
        quiet_.reset();
    }
    // Runs a statement on the sets database beside the program's connection.
    void Sql(const QString& statement)
    {
        // The statement goes through dm_'s own database handle. A failing QVERIFY2 marks the test
        // as failed but returns only from this helper, so the calling test carries on.
        QSqlQuery q(dm_->ConnectionSets->Database());
        QVERIFY2(q.exec(statement), qPrintable(statement));
    }
    // Queries the database by its path instead of asking the grid, so it shows what is really
    // stored. An empty answer counts as 0.
    int Rows() { return QueryColumn(sets_, QStringLiteral("SELECT count(*) FROM AScore")).value(0).toInt(); }

private slots:
    // Done once, before any window exists. hintsGoToTheStatusBar() later expects this shape on the
    // clear button.
    void initTestCase() { SetScreenCursor(1, QCursor(Qt::PointingHandCursor)); }
    void init()
    {
        // Every test, and every data row, gets a new folder. It is made before WorkFolder() is
        // asked for the path.
        data_ = std::make_unique<TempDataFolder>();
        QDir().mkpath(WorkFolder());
        sets_ = WorkFolder() + QStringLiteral("/AllSets.mdb");
    }
    void cleanup()
    {
        // The reverse of the order of creation: the data module is destroyed while its folder
        // object still exists.
        dm_.reset();
        data_.reset();
    }

    void listOrder_data();
    void listOrder();
    void manyPlayersInTheDatabasesOrder();
    void equalPointsInTheLanguagesOrder_data();
    void equalPointsInTheLanguagesOrder();
    void listsEveryoneAfterANameLookup();
    void pointsShowWhole();
    void clearAnsweredOtherThanYesChangesNothing_data();
    void clearAnsweredOtherThanYesChangesNothing();
    void clearYesEmptiesTheTable();
    void clearConfirmationHasItsOwnSize();
    void failingDeleteKeepsEveryRow();
    void failedOpeningClosesTheWindowAndReports();
    void gridsTakeNoEditing();
    void wheelDeadWhileTheWindowExists();
    void hintsGoToTheStatusBar();
    void translated_data();
    void translated();
    void everyLanguageFits();
    void openedFromTheMainWindow();
    void screenshots();
};

void TestScores::listOrder_data()
{
    QTest::addColumn<Scores>("scores");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("canClear");
    // The one row where the clear button must be disabled, since there is nothing to delete.
    QTest::newRow("empty") << Scores{} << QStringList{} << false;
    QTest::newRow("one player") << Scores{{"Ana", 30}} << QStringList{"30 Ana"} << true;
    QTest::newRow("ties by name") << Scores{{"Zoe", 40}, {"Bea", 40}, {"Max", 90}, {"Abe", 10}}
                                  << QStringList{"90 Max", "40 Bea", "40 Zoe", "10 Abe"} << true;
    // Case does not order names: "alan" < "Alice" < "bob" < "CARL".
    QTest::newRow("names without case") << Scores{{"bob", 20}, {"CARL", 20}, {"Alice", 20}, {"alan", 20}}
                                        << QStringList{"20 alan", "20 Alice", "20 bob", "20 CARL"} << true;
    // The three spellings count as three players and are not merged; here the points alone decide
    // the order.
    QTest::newRow("one name in three cases") << Scores{{"ANA", 20}, {"ana", 30}, {"Ana", 25}}
                                             << QStringList{"30 ana", "25 Ana", "20 ANA"} << true;
}

void TestScores::listOrder()
{
    QFETCH(Scores, scores);
    QFETCH(QStringList, shown);
    QFETCH(bool, canClear);
    Open(scores);
    TdlgPontos w;
    w.show();
    QCOMPARE(Shown(w.dbGridScore), shown);
    QCOMPARE(w.sbClear->isEnabled(), canClear);
    QVERIFY(w.sbClose->isEnabled());
    // The rank labels stand whatever the scores.
    QCOMPARE(w.dbGridPositions->model()->rowCount(), 10);
    QCOMPARE(w.dbGridPositions->CellText(0, 0), QStringLiteral("1º"));
    // The hidden column is why the visible ones are numbered 1 for the points and 2 for the name.
    QVERIFY(w.dbGridScore->isColumnHidden(0));
    QCOMPARE(w.dbGridScore->columnWidth(1), 58);
    QCOMPARE(w.dbGridScore->columnWidth(2), 178);
    // Level rows: same title and data heights in both grids.
    for (TDbGrid* grid : {w.dbGridPositions, w.dbGridScore}) {
        // With the same top, the same title height and the same row height, row r starts 20 + 17 *
        // r px below the top of the titles in both grids, so each rank stands beside its score.
        QCOMPARE(grid->horizontalHeader()->height(), 20);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 17);
        QCOMPARE(grid->geometry().top(), 18);
    }
}

void TestScores::manyPlayersInTheDatabasesOrder()
{
    Scores many;
    // 10007 is prime, so i * 7919 % 10007 gives a different number for each i and no name repeats.
    // The points take 500 values, each shared by 20 players, so ties are plentiful. For i = 3 the
    // result is PLAYER3743 with 111 points.
    for (int i = 0; i < 10000; ++i)
        many.append({(i % 3 ? QStringLiteral("player%1") : QStringLiteral("PLAYER%1")).arg(i * 7919 % 10007),
                     (i * 37) % 500});
    Open(many);
    TdlgPontos w;
    w.show();
    QCOMPARE(w.dbGridScore->model()->rowCount(), 10000);
    // The expected order comes from the database itself: highest points first, equal points by the
    // lowercased name. The names are plain ASCII, which lower() handles fully.
    const QStringList expected = QueryColumn(
        sets_, QStringLiteral("SELECT APoints || ' ' || AName FROM AScore ORDER BY APoints DESC, lower(AName)"));
    QCOMPARE(Shown(w.dbGridScore), expected);
}

void TestScores::equalPointsInTheLanguagesOrder_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<Scores>("scores");
    QTest::addColumn<QStringList>("shown");
    // Éva with 90 and eva with 10 show that points come before names. Among the 40s, álvaro Reis
    // and ÁLVARO Sousa differ first in accent-free, caseless terms at the surname, so Reis leads.
    const Scores accents{{"Zé Maria", 40}, {"ÁLVARO Sousa", 40}, {"álvaro Reis", 40}, {"Alberto", 40},
                         {"Éva", 90}, {"eva", 10}, {"Ema", 10}};
    const QStringList byAccents{"90 Éva", "40 Alberto", "40 álvaro Reis", "40 ÁLVARO Sousa", "40 Zé Maria",
                                "10 Ema", "10 eva"};
    QTest::newRow("Portuguese: Á with the A") << 1 << accents << byAccents;
    QTest::newRow("English: the same") << 3 << accents << byAccents;
    // All four have equal points, so only the language decides. With Ö sorted as O, Öberg comes
    // before Oskar because b precedes s; in Swedish and Finnish it goes to the very end.
    const Scores nordic{{"Zorro", 20}, {"Öberg", 20}, {"Oskar", 20}, {"ärling", 20}};
    QTest::newRow("German: Ö with the O") << 2 << nordic << QStringList{"20 ärling", "20 Öberg", "20 Oskar", "20 Zorro"};
    QTest::newRow("Swedish: Ä, Ö after Z") << 11 << nordic << QStringList{"20 Oskar", "20 Zorro", "20 ärling", "20 Öberg"};
    QTest::newRow("Finnish: the same") << 10 << nordic << QStringList{"20 Oskar", "20 Zorro", "20 ärling", "20 Öberg"};
    QTest::newRow("Turkish: Ç after C, ı before i")
        << 12 << Scores{{"Çelik", 30}, {"Demir", 30}, {"Cem", 30}, {"ilker", 30}, {"Irmak", 30}}
        << QStringList{"30 Cem", "30 Çelik", "30 Demir", "30 Irmak", "30 ilker"};
}

// Equal points list their names as people of the active language order
// them, without case; the statement stays the window's own.
void TestScores::equalPointsInTheLanguagesOrder()
{
    QFETCH(int, language);
    QFETCH(Scores, scores);
    QFETCH(QStringList, shown);
    Open(scores);
    // Chosen before the window is built, so the list must be in the right order from its first
    // showing.
    dm_->siLangDispatcher->SetActiveLanguage(language);
    TdlgPontos w;
    w.show();
    QCOMPARE(Shown(w.dbGridScore), shown);
    // The text names no language or collation, so the order seen above must come from beneath the
    // statement and not from a rewritten query.
    QCOMPARE(dm_->qryScore->SQL(), QStringLiteral("select * from AScore\norder by APoints DESC, AName ASC"));
}

void TestScores::listsEveryoneAfterANameLookup()
{
    Open({{"Ana", 10}, {"Rui", 20}});
    // The main window's name lookup leaves the query open with its own text.
    dm_->qryScore->SetSQL(QStringLiteral("select * from AScore where AName = :n"));
    dm_->qryScore->SetParam(QStringLiteral("n"), QStringLiteral("Ana"));
    dm_->qryScore->Open();
    TdlgPontos w;
    w.show();
    QCOMPARE(Shown(w.dbGridScore), QStringList({"20 Rui", "10 Ana"}));
}

// Every stored value shows whole in the points column, the largest 64-bit
// number and a real beyond it too; the names keep the rest of the grid.
void TestScores::pointsShowWhole()
{
    Open({{"Ana", 10}});
    // Written as SQL because Scores holds int values, which are too small for these numbers.
    Sql(QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (9223372036854775807, 'Top')"));
    Sql(QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (-9223372036854775808, 'Low')"));
    // 1e19 is beyond the largest 64-bit integer, about 9.22e18, so it is stored as a real. It must
    // still sort above that integer by value.
    Sql(QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (1e19, 'Real')"));
    TdlgPontos w;
    w.show();
    QCOMPARE(Shown(w.dbGridScore), (QStringList{"1e+19 Real", "9223372036854775807 Top", "10 Ana",
                                                "-9223372036854775808 Low"}));
    const QFontMetrics cells = w.dbGridScore->fontMetrics();
    for (int r = 0; r < w.dbGridScore->model()->rowCount(); ++r) {
        const QRect cell = w.dbGridScore->visualRect(w.dbGridScore->model()->index(r, 1));
        // The text needs 4 px to spare inside its cell. The longest one, the lowest 64-bit number,
        // has 20 characters with its sign.
        QVERIFY2(cells.horizontalAdvance(w.dbGridScore->CellText(r, 1)) + 4 <= cell.width(),
                 qPrintable(w.dbGridScore->CellText(r, 1)));
    }
    // The total stays at 236 px: whatever the points column gains, the name column gives up.
    QCOMPARE(w.dbGridScore->columnWidth(1) + w.dbGridScore->columnWidth(2), 58 + 178);
}

void TestScores::clearAnsweredOtherThanYesChangesNothing_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(DialogButton::No);
    QTest::newRow("closed") << int(DialogButton::None);
    // No button has this value here; it tells the test to script no answer, so that the dialog's
    // default applies.
    QTest::newRow("default (Enter)") << -1;
}

void TestScores::clearAnsweredOtherThanYesChangesNothing()
{
    QFETCH(int, answer);
    Open({{"Ana", 10}, {"Rui", 20}});
    TdlgPontos w;
    w.show();
    // Made after the window is shown, so the single request counted below can only come from the
    // click.
    ScriptedDialogs dialogs;
    if (answer >= 0)
        dialogs.answer(DialogButton(answer));
    QTest::mouseClick(w.sbClear, Qt::LeftButton);
    QCOMPARE(dialogs.shown().size(), 1);
    const DialogRequest& r = dialogs.shown().first();
    QCOMPARE(r.caption, QStringLiteral("Confirmação"));
    QCOMPARE(r.text, QStringLiteral("Tem a certeza que quer eliminar as pontuações?"));
    QCOMPARE(r.buttons, QList<DialogButton>({DialogButton::Yes, DialogButton::No}));
    QCOMPARE(r.buttonTitles, QStringList({"Sim", "Não"}));
    // With No as the default, pressing Enter cannot delete anything.
    QCOMPARE(r.defaultButton, DialogButton::No);
    QCOMPARE(r.icon, DialogIcon::Question);
    QCOMPARE(r.sound, -1); // selected but not played
    // The stored rows and the displayed ones are checked separately, as either could change
    // without the other.
    QCOMPARE(Rows(), 2);
    QCOMPARE(Shown(w.dbGridScore), QStringList({"20 Rui", "10 Ana"}));
}

void TestScores::clearYesEmptiesTheTable()
{
    Scores many;
    // A large table, so that the clearing is also tried on many rows and not just a handful.
    for (int i = 0; i < 10000; ++i)
        many.append({QStringLiteral("p%1").arg(i), i});
    Open(many);
    TdlgPontos w;
    w.show();
    ScriptedDialogs dialogs;
    dialogs.answer(DialogButton::Yes);
    QTest::mouseClick(w.sbClear, Qt::LeftButton);
    QCOMPARE(Rows(), 0);
    QCOMPARE(w.dbGridScore->model()->rowCount(), 0);
    // The deletion must have ended its transaction; one left open would hold back later writes.
    QVERIFY(!dm_->ConnectionSets->InTransaction());
    QCOMPARE(dialogs.shown().size(), 1);
    // The button keeps its state; another click asks nothing.
    QVERIFY(w.sbClear->isEnabled());
    QTest::mouseClick(w.sbClear, Qt::LeftButton);
    QCOMPARE(dialogs.shown().size(), 1);
    // A new player after the clearing starts the list again.
    Sql(QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (10, 'Eva')"));
    // The row was inserted without the grid's knowledge. Hiding and showing the same window has to
    // make it read the table again.
    w.hide();
    w.show();
    QCOMPARE(Shown(w.dbGridScore), QStringList({"10 Eva"}));
}

// The real confirmation box: 300 x 140 in every language, its question and
// its buttons whole inside it; No leaves every score.
void TestScores::clearConfirmationHasItsOwnSize()
{
    Open({{"Ana", 10}});
    // Faults are gathered instead of failing at once, so a single run names every language and
    // text that does not fit.
    QStringList faults;
    for (int language = 1; language <= 12; ++language) {
        dm_->siLangDispatcher->SetActiveLanguage(language);
        TdlgPontos w;
        w.show();
        bool seen = false;
        // The click further down does not return while the box is open, so the box can only be
        // examined from a timer that fires inside its event loop. As a child of w, the timer ends
        // with each round's window.
        auto* poll = new QTimer(&w);
        connect(poll, &QTimer::timeout, [&, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks that come before the box is up are ignored, and the timer simply tries again 5
            // ms later.
            if (!box || !box->isVisible())
                return;
            // Stopped before events are processed, or the timer could fire again in the middle of
            // this function.
            poll->stop();
            seen = true;
            // Lets pending layout work finish, so that the sizes measured next are the final ones.
            QCoreApplication::processEvents();
            if (box->size() != QSize(300, 140))
                faults << QStringLiteral("%1: %2 x %3").arg(language).arg(box->width()).arg(box->height());
            QList<QWidget*> parts;
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty()) {
                    parts << label;
                    // A wrapped label is whole when it is as high as its text needs at its present
                    // width; an unwrapped one when its single line fits the width inside its
                    // margins.
                    const bool whole = label->wordWrap()
                        ? label->height() >= label->heightForWidth(label->width())
                        : label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
                    if (!whole)
                        faults << QStringLiteral("%1: %2 cut").arg(language).arg(label->text());
                }
            for (QAbstractButton* b : box->buttons())
                parts << b;
            // Positions are translated to the box's coordinates first, since a part may lie inside
            // another widget.
            for (QWidget* part : parts)
                if (!box->rect().contains(QRect(part->mapTo(box, QPoint(0, 0)), part->size())))
                    faults << QStringLiteral("%1: %2 outside").arg(language).arg(part->objectName());
            const QString folder = qEnvironmentVariable("TOVIK_SCREENSHOTS"); // for a look by eye
            if (!folder.isEmpty())
                box->grab().save(QStringLiteral("%1/TdlgPontos-clear-%2.png").arg(folder).arg(language));
            // Closes the box, which lets the blocked mouse click return and the loop go on to the
            // next language.
            box->button(QMessageBox::No)->click();
        });
        poll->start(5);
        QTest::mouseClick(w.sbClear, Qt::LeftButton);
        // Without this, a click that opened nothing would pass unnoticed, because all the checks
        // sit in the timer's function.
        if (!seen)
            faults << QStringLiteral("%1: no box").arg(language);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // Twelve boxes answered No must have left the one score in place.
    QCOMPARE(Rows(), 1);
}

void TestScores::failingDeleteKeepsEveryRow()
{
    Open({{"Ana", 10}, {"Rui", 20}, {"Zed", 5}, {"Bia", 1}});
    // The third row to go refuses.
    Sql(QStringLiteral("CREATE TRIGGER keepZed BEFORE DELETE ON AScore WHEN old.AName = 'Zed' "
                       "BEGIN SELECT RAISE(ABORT, 'Zed stays'); END"));
    TdlgPontos w;
    w.show();
    ScriptedDialogs dialogs;
    dialogs.answer(DialogButton::Yes);
    QTest::mouseClick(w.sbClear, Qt::LeftButton);
    // The question comes first and the error report second, hence index 1 below.
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().at(1).kind, DialogKind::ErrorReport);
    QVERIFY2(dialogs.shown().at(1).text.contains(QStringLiteral("Zed stays")), qPrintable(dialogs.shown().at(1).text));
    // ABORT undoes only the statement that failed. Rows removed by earlier statements come back
    // only if the whole transaction is rolled back, so four rows mean all or nothing.
    QCOMPARE(Rows(), 4);
    QCOMPARE(Shown(w.dbGridScore), QStringList({"20 Rui", "10 Ana", "5 Zed", "1 Bia"}));
    QVERIFY(!dm_->ConnectionSets->InTransaction());
    QVERIFY(w.isVisible());
}

void TestScores::failedOpeningClosesTheWindowAndReports()
{
    Open({{"Ana", 10}});
    // Takes away a table the window needs, so that its opening fails.
    Sql(QStringLiteral("DROP TABLE APositions"));
    ScriptedDialogs dialogs;
    // A request that carries a run function is executed for real, which opens the window itself.
    // Others, such as the error report, get an empty result and do not block.
    dialogs.setHandler([](const DialogRequest& r) { return r.run ? r.run(r.parent) : DialogResult{}; });
    QTimer guard; // a window left open would hang the test
    guard.setSingleShot(true);
    // Closing the modal window lets the blocked call below return. QFAIL then marks the test as
    // failed, though it leaves only this function.
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
        QFAIL("the window stayed open");
    });
    guard.start(5000);
    ShowSecondaryWindow<TdlgPontos>(QStringLiteral("TdlgPontos"));
    guard.stop();
    // The window counts as the first request and the error report as the second.
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().at(1).kind, DialogKind::ErrorReport);
    // An override cursor applies to the whole application, so one left behind would outlast the
    // failed window.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(QApplication::topLevelWidgets().isEmpty()
            || std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                            [](QWidget* w) { return qobject_cast<TdlgPontos*>(w); }));
}

void TestScores::gridsTakeNoEditing()
{
    Open({{"Ana", 10}});
    TdlgPontos w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (TDbGrid* grid : {w.dbGridPositions, w.dbGridScore}) {
        // The score grid's column 0 is hidden and cannot be clicked, so the name column is used
        // there.
        const int column = grid == w.dbGridScore ? 2 : 0;
        const QModelIndex cell = grid->model()->index(0, column);
        grid->setCurrentIndex(cell);
        const QPoint at = grid->visualRect(cell).center();
        // Tries the usual ways into an editor in turn: a double click, typing a letter and F2.
        // Ctrl+Delete is tried as well, and the row count at the end shows that it removed
        // nothing.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::keyClick(grid, Qt::Key_X);
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(!grid->indexWidget(cell));
        QVERIFY(!(grid->model()->flags(cell) & Qt::ItemIsEditable));
        QVERIFY(!grid->findChild<QLineEdit*>());
    }
    QCOMPARE(Rows(), 1);
}

void TestScores::wheelDeadWhileTheWindowExists()
{
    // A hundred scores here and two hundred items in the other list give both something to scroll;
    // otherwise a position of 0 would prove nothing.
    Scores many;
    for (int i = 0; i < 100; ++i)
        many.append({QStringLiteral("p%1").arg(i), i});
    Open(many);
    QListWidget other; // any other window of the program
    for (int i = 0; i < 200; ++i)
        other.addItem(QString::number(i));
    other.resize(120, 120);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    {
        // The inner block sets the window's lifetime: it is destroyed at the closing brace, before
        // the last wheel event.
        TdlgPontos w;
        w.show();
        Wheel(other.viewport());
        Wheel(w.dbGridScore->viewport());
        QCOMPARE(other.verticalScrollBar()->value(), 0);
        QCOMPARE(w.dbGridScore->verticalScrollBar()->value(), 0);
    }
    // The same event now scrolls the list, which shows that the zero above was the window's doing
    // and not a fault of the event.
    Wheel(other.viewport());
    QVERIFY(other.verticalScrollBar()->value() > 0);
}

void TestScores::hintsGoToTheStatusBar()
{
    Open({{"Ana", 10}});
    TdlgPontos w;
    w.show();
    // No language was chosen in this test, so the hint is expected in Portuguese.
    QCOMPARE(w.sbClose->toolTip(), QStringLiteral("fechar esta janela e regressar ao puzzle"));
    // Sent by hand in place of a hovering mouse, so the test does not depend on the pointer's
    // position.
    QStatusTipEvent tip(w.sbClose->statusTip());
    QApplication::sendEvent(w.sbClose, &tip);
    QCOMPARE(w.JvStatusBar->PanelText(0), QStringLiteral("fechar esta janela e regressar ao puzzle"));
    QCOMPARE(w.sbClear->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(w.sbClear->focusPolicy(), Qt::NoFocus);
}

void TestScores::translated_data()
{
    QTest::addColumn<int>("language");
    // The positions matter to translated(): 0 is the window caption, 1 and 2 the buttons, 3 to 5
    // the column titles, 6 the question, 7 its caption, and 8 and 9 Yes and No.
    QTest::addColumn<QStringList>("texts"); // caption, buttons, titles, question, its caption
    QTest::newRow("English") << 3
                             << QStringList{"Top score", "Delete", "Close", "Position", "Points", "Player",
                                            "Are you sure you want to delete the score?", "Confirmation",
                                            "Yes", "No"};
    // Compared character for character, so the space and the ellipsis at the end of the caption
    // count too.
    QTest::newRow("Polish") << 8
                            << QStringList{"Najwyższy wynik …", "Kasować", "Blisko", "Pozycja", "Zwrotnica", "Gracz",
                                           "Czy na pewno chcesz usunąć partyturę?", "Potwierdzenie", "Tak", "Nie"};
    QTest::newRow("Swedish") << 11
                             << QStringList{"Högsta poäng …", "Radera", "Stänga", "Placera", "Poäng", "Spelare",
                                            "Är du säker på att du vill ta bort poängen?", "Bekräftelse", "Já",
                                            "Inte"};
}

void TestScores::translated()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    Open({{"Ana", 10}});
    dm_->siLangDispatcher->SetActiveLanguage(language);
    TdlgPontos w;
    w.show();
    // Checked first, because a text without a match is easier to trace here than through a wrong
    // caption further down.
    QCOMPARE(w.siLang->Unresolved(), QStringList());
    QCOMPARE(w.windowTitle(), texts.at(0));
    QCOMPARE(w.sbClear->text(), texts.at(1));
    QCOMPARE(w.sbClose->text(), texts.at(2));
    QCOMPARE(w.dbGridPositions->model()->headerData(0, Qt::Horizontal).toString(), texts.at(3));
    QCOMPARE(w.dbGridScore->model()->headerData(1, Qt::Horizontal).toString(), texts.at(4));
    QCOMPARE(w.dbGridScore->model()->headerData(2, Qt::Horizontal).toString(), texts.at(5));
    ScriptedDialogs dialogs;
    // Answering No keeps the score, so that only the texts of the question are tested.
    dialogs.answer(DialogButton::No);
    QTest::mouseClick(w.sbClear, Qt::LeftButton);
    QCOMPARE(dialogs.shown().first().text, texts.at(6));
    QCOMPARE(dialogs.shown().first().caption, texts.at(7));
    // Everything from position 8 on, so both the wording and the order of the two buttons must
    // agree.
    QCOMPARE(dialogs.shown().first().buttonTitles, texts.mid(8));
}

// Buttons and column titles hold their texts whole in every language, in
// the plain look and in the game's.
void TestScores::everyLanguageFits()
{
    Open({{"Ana", 10}});
    QStringList cut;
    // The function runs once for each combination and builds a new window each time. Failures are
    // collected in cut and reported together at the end.
    InEveryLanguageAndLook(*dm_->siLangDispatcher, [&](int language, bool) {
        TdlgPontos w;
        w.show();
        // A button keeps 6 px of its width free of text; the column titles below keep 2 px.
        for (QToolButton* b : {w.sbClear, w.sbClose})
            if (b->fontMetrics().horizontalAdvance(b->text()) > b->width() - 6)
                cut << QStringLiteral("%1: %2").arg(language).arg(b->text());
        for (TDbGrid* grid : {w.dbGridPositions, w.dbGridScore}) {
            const QFontMetrics titles(grid->horizontalHeader()->font());
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                // A hidden column is passed over, since nobody sees its title.
                if (!grid->isColumnHidden(c) && titles.horizontalAdvance(title) > grid->columnWidth(c) - 2)
                    cut << QStringLiteral("%1: %2").arg(language).arg(title);
            }
        }
    });
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// The See menu's Top score: a fresh modal window over the main window for
// every opening, freed when it closes.
void TestScores::openedFromTheMainWindow()
{
    Open({{"Ana", 10}, {"Rui", 20}});
    // In place before the main window is built, so requests made while it is being created are
    // caught as well.
    ScriptedDialogs dialogs;
    TdlgMainMenu main;
    QList<QStringList> shown;
    bool modalOverMain = false;
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.kind != DialogKind::Custom || r.name != QLatin1String("TdlgPontos"))
            return DialogResult{};
        modalOverMain = r.parent == &main;
        // Queued before run() is called, because run() blocks until the window closes. The
        // function then fires inside the window's event loop, reads the list and clicks Close,
        // which lets run() return.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TdlgPontos*>(QApplication::activeModalWidget());
            QVERIFY(w);
            modalOverMain = modalOverMain && w->parentWidget() == &main;
            shown << Shown(w->dbGridScore);
            w->sbClose->click();
        });
        return r.run(r.parent);
    });
    auto* score = main.findChild<TAction*>(QStringLiteral("ActionScore"));
    QVERIFY(score);
    score->trigger();
    // Added between the two openings: the second list can show Eva only if the window reads the
    // table anew.
    Sql(QStringLiteral("INSERT INTO AScore (APoints, AName) VALUES (30, 'Eva')"));
    score->trigger();
    QVERIFY(modalOverMain);
    QCOMPARE(shown, QList<QStringList>({{"20 Rui", "10 Ana"}, {"30 Eva", "20 Rui", "10 Ana"}}));
    // No window may remain as a child of the main window after closing, or each opening would
    // leave another one behind.
    QVERIFY(!main.findChild<TdlgPontos*>());
}

// Pictures of the window in three languages for a look by eye, written
// when TOVIK_SCREENSHOTS names a folder.
void TestScores::screenshots()
{
    const QString folder = qEnvironmentVariable("TOVIK_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TOVIK_SCREENSHOTS is not set");
    TrySetStyle(QStringLiteral("Cyan Dusk"));
    // Has ties at 90, 40 and 10 points, with accented names among them, so the effect of each
    // language's order can be seen in the pictures.
    Open({{"Ana", 120}, {"Rui", 90}, {"bea", 90}, {"Carlos Mendes", 40}, {"Zé", 10}, {"ÁLVARO Sousa", 10},
          {"Öberg", 10}, {"Zorro", 10}, {"Çelik", 40}, {"ärling", 10}});
    for (int language : {1, 3, 2, 10, 12}) {
        dm_->siLangDispatcher->SetActiveLanguage(language);
        TdlgPontos w;
        w.show();
        // Fills the status bar before the picture is taken, as hovering over the Close button
        // would.
        QStatusTipEvent tip(w.sbClose->statusTip());
        QApplication::sendEvent(w.sbClose, &tip);
        QVERIFY(w.grab().save(QStringLiteral("%1/TdlgPontos-%2.png").arg(folder).arg(language)));
    }
    // The application object lives on after this test, so its style sheet is emptied here.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestScores)
#include "test_scores.moc"
