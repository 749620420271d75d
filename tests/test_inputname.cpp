// The name-input window: its layout from the font's average character size,
// the 30-character edit, the fixed button words, and the real window run
// through the dialog service.
#include "forms/uInputNameQuery.h"
#include "platform/StyleManager.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>

using namespace tovik;

namespace {

// Scales a by b/c in floating point and rounds to the nearest whole pixel, halves away from zero.
// m(50, 7, 4) is 87.5 and gives 88, where integer division would give 87.
int m(int a, int b, int c) { return static_cast<int>(std::lround(double(a) * b / c)); }

// Runs the real window through the service and drives it with keys once it
// is up.
tovik::DialogResult runReal(const tovik::DialogRequest& r, const std::function<void(QWidget*)>& drive)
{
    // Queued before run() because run() blocks while the window is open. The zero timer fires from
    // the event loop, when the modal window can be found.
    QTimer::singleShot(0, [drive] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY(w);
        drive(w);
    });
    return r.run(r.parent);
}

} // namespace

// Each slot ending in _data fills the rows for the slot of the same name without the suffix, which
// then runs once per row.
class TestInputName : public QObject {
    Q_OBJECT
private slots:
    void averageCharSize();
    void layoutFollowsTheFont_data();
    void layoutFollowsTheFont();
    void longPromptWraps();
    void editTakesThirtyCharacters();
    void okReturnsTheText();
    void cancelAndEscapeKeepTheValue_data();
    void cancelAndEscapeKeepTheValue();
};

void TestInputName::averageCharSize()
{
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics fm(font);
    const QSize s = GetAveCharSize(font);
    // The average is taken over the 52 letters of both cases and truncated: a total advance of 400
    // gives 7.
    QCOMPARE(s.width(), fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52);
    QCOMPARE(s.height(), fm.height());
    QVERIFY(s.width() > 0);
}

void TestInputName::layoutFollowsTheFont_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("styled"); // under the game's own style sheet
    QTest::newRow("8 pt") << 8 << false;
    QTest::newRow("12 pt") << 12 << false;
    QTest::newRow("20 pt") << 20 << false;
    QTest::newRow("8 pt, styled") << 8 << true;
    QTest::newRow("20 pt, styled") << 20 << true;
}

void TestInputName::layoutFollowsTheFont()
{
    QFETCH(int, pointSize);
    QFETCH(bool, styled);
    const QFont old = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"), pointSize);
    QApplication::setFont(font);
    // A failing QVERIFY or QCOMPARE returns from the test at once, so the destructor puts the look
    // back on every way out. Otherwise the sheet and font would carry over into later rows and
    // tests.
    struct RestoreLook {
        QFont font;
        ~RestoreLook()
        {
            qApp->setStyleSheet(QString());
            QApplication::setFont(font);
        }
    } restore{old};
    if (styled) {
        const QString sheet = tovik::StyleSheetOf(QStringLiteral("Cyan Dusk"));
        // With an empty sheet the styled rows would only repeat the plain ones.
        QVERIFY(!sheet.isEmpty());
        // Its own font size wins over the application font.
        qApp->setStyleSheet(sheet);
    }
    TInputNameQueryForm form(QStringLiteral("Player"), QStringLiteral("Player name (max length: 30)"), QString());
    form.show(); // the style sheet takes hold when the window is polished
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Measured on the shown form, not on the font set above, since in the styled rows the two can
    // differ. Horizontal units are quarters of the average width, vertical ones eighths of the
    // height: with X = 7 and Y = 16 the window is 315 wide and the prompt sits at (14, 16).
    const QSize ave = GetAveCharSize(form.font());
    const int X = ave.width();
    const int Y = ave.height();

    QCOMPARE(form.windowTitle(), QStringLiteral("Player"));
    QCOMPARE(form.width(), m(180, X, 4));
    QCOMPARE(form.Prompt->x(), m(8, X, 4));
    QCOMPARE(form.Prompt->y(), m(8, Y, 8));
    // Only an upper bound, as the label may be narrower than the edit's full 164 units.
    QVERIFY(form.Prompt->width() <= m(164, X, 4));
    QCOMPARE(form.Edit->x(), m(8, X, 4));
    // The gaps of 5, 15 and 13 are plain pixels that don't grow with the font. Each control hangs
    // from the bottom of the one above.
    QCOMPARE(form.Edit->y(), form.Prompt->y() + form.Prompt->height() + 5);
    QCOMPARE(form.Edit->width(), m(164, X, 4));
    for (QPushButton* b : {form.OkButton, form.CancelButton}) {
        QCOMPARE(b->width(), m(50, X, 4));
        QCOMPARE(b->height(), m(14, Y, 8));
        QCOMPARE(b->y(), form.Edit->y() + form.Edit->height() + 15);
    }
    QCOMPARE(form.OkButton->x(), m(38, X, 4));
    QCOMPARE(form.CancelButton->x(), m(92, X, 4));
    // Ok ends at unit 88 and Cancel starts at 92. With X = 7, Ok covers pixels 67 to 154 and
    // Cancel starts at 161.
    QVERIFY(form.OkButton->geometry().right() < form.CancelButton->x()); // apart, never touching
    QCOMPARE(form.height(), form.CancelButton->y() + form.CancelButton->height() + 13);
    QCOMPARE(form.OkButton->text(), QStringLiteral("Ok"));
    QCOMPARE(form.CancelButton->text(), QStringLiteral("Cancel"));
    QVERIFY(form.OkButton->isDefault());
}

void TestInputName::longPromptWraps()
{
    const QString shortPrompt = QStringLiteral("Name");
    const QString longPrompt = QStringLiteral("A prompt long enough to need several lines in a window this narrow, "
                                              "which makes the label taller and moves the edit down");
    TInputNameQueryForm small(QStringLiteral("P"), shortPrompt, QString());
    TInputNameQueryForm tall(QStringLiteral("P"), longPrompt, QString());
    // Neither form has been shown, so the layout must already be done when the constructor
    // returns.
    QVERIFY(tall.Prompt->height() > small.Prompt->height());
    QVERIFY(tall.Edit->y() > small.Edit->y());
    QVERIFY(tall.height() > small.height());
    QCOMPARE(tall.width(), small.width());
}

void TestInputName::editTakesThirtyCharacters()
{
    TInputNameQueryForm form(QStringLiteral("Player"), QStringLiteral("Name"), QStringLiteral("Ann"));
    form.show();
    QCOMPARE(form.Edit->text(), QStringLiteral("Ann"));
    QCOMPARE(form.Edit->selectedText(), QStringLiteral("Ann")); // typing replaces it
    // The first x replaces the selected "Ann", 29 more fill the edit and the 31st is dropped.
    // Without the selection the result would be "Ann" and 27 x.
    QTest::keyClicks(form.Edit, QString(31, QChar('x')));
    QCOMPARE(form.Edit->text(), QString(30, QChar('x')));
}

void TestInputName::okReturnsTheText()
{
    tovik::test::ScriptedDialogs dialogs;
    // InputNameQuery gets its answer from this handler, which passes on the result of the real
    // window.
    dialogs.setHandler([](const tovik::DialogRequest& r) {
        return runReal(r, [](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit"));
            // The old text must be selected on opening, or the result would be a mix of "old" and
            // the typed name.
            QTest::keyClicks(edit, QStringLiteral("O'Neil"));
            QTest::keyClick(edit, Qt::Key_Return); // Ok is the default button
        });
    });
    QString value = QStringLiteral("old");
    QVERIFY(InputNameQuery(QStringLiteral("Player"), QStringLiteral("Player name (max length: 30)"), value));
    QCOMPARE(value, QStringLiteral("O'Neil"));
    QCOMPARE(dialogs.shown().size(), 1);
    const tovik::DialogRequest& r = dialogs.shown().constFirst();
    QCOMPARE(r.kind, tovik::DialogKind::Custom);
    QCOMPARE(r.name, QStringLiteral("InputNameQuery"));
    QCOMPARE(r.caption, QStringLiteral("Player"));
    QCOMPARE(r.text, QStringLiteral("Player name (max length: 30)"));
    // The request still holds the text from before the edit, though value has changed by now.
    QCOMPARE(r.initialText, QStringLiteral("old"));
}

void TestInputName::cancelAndEscapeKeepTheValue_data()
{
    QTest::addColumn<int>("way");
    // The numbers choose the way out in the test: 0 clicks Cancel, 1 presses Escape and 2 closes
    // the window.
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close") << 2;
}

void TestInputName::cancelAndEscapeKeepTheValue()
{
    QFETCH(int, way);
    tovik::test::ScriptedDialogs dialogs;
    dialogs.setHandler([way](const tovik::DialogRequest& r) {
        return runReal(r, [way](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit"));
            // Typing first makes the edit differ from value, so an unchanged value proves that the
            // text was discarded.
            QTest::keyClicks(edit, QStringLiteral("Typed"));
            if (way == 0)
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                w->close();
        });
    });
    QString value = QStringLiteral("kept");
    QVERIFY(!InputNameQuery(QStringLiteral("Player"), QStringLiteral("Name"), value));
    QCOMPARE(value, QStringLiteral("kept"));
}

// The forms are widgets, so this needs the main that creates a QApplication.
QTEST_MAIN(TestInputName)
#include "test_inputname.moc"
