// The secondary windows' common kit: modal showing that always frees the
// window, the hourglass, hints in the status bar, Escape kept from closing,
// and the error report of a failed step.
#include "platform/Cursors.h"
#include "platform/SecondaryWindow.h"
#include "platform/StatusBar.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

using namespace tovik;

namespace {

// Drives the window helpers with a small dialog, Sample, which counts its living objects in alive,
// so a test can tell that a window has been freed. Where a helper would open a dialog, the test
// first sets up a ScriptedDialogs, which records the requests and can pass them to a handler. The
// count is global, so the checks for 0 need earlier tests to have destroyed their windows.
int alive = 0;

class Sample : public QDialog {
public:
    explicit Sample(QWidget* parent = nullptr)
        : QDialog(parent)
    {
        ++alive;
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Close"), this);
        button->setStatusTip(QStringLiteral("close this window"));
        bar = new TStatusBar(this);
        bar->AddPanel(200);
        layout->addWidget(button);
        layout->addWidget(bar);
    }
    ~Sample() override { --alive; }
    QPushButton* button;
    TStatusBar* bar;
};

} // namespace

class TestSecondaryWindow : public QObject {
    Q_OBJECT
private slots:
    void shownModallyAndFreedHoweverItEnds();
    void answeredWithoutShowing();
    void busyCursorRestoredOnEveryPath();
    void hintGoesToTheStatusPanel();
    void escapeKeptFromClosing();
    void failedStepIsReported();
    void centredOnItsOwner();
    void speedButtonsTakeNoFocusAndShowTheHand();
};

void TestSecondaryWindow::shownModallyAndFreedHoweverItEnds()
{
    tovik::test::ScriptedDialogs dialogs;
    bool wasModal = false;
    dialogs.setHandler([&](const tovik::DialogRequest& r) {
        // Queued before run() blocks, the zero timer fires inside the dialog's own event loop,
        // when the window is up and modal. Started after run(), it could not close the window and
        // the test would hang.
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            wasModal = w && alive == 1;
            if (w)
                w->close(); // the window's close box
        });
        return r.run(r.parent);
    });
    tovik::ShowSecondaryWindow<Sample>(QStringLiteral("Sample"));
    QVERIFY(wasModal);
    QCOMPARE(alive, 0);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().name, QStringLiteral("Sample"));
}

void TestSecondaryWindow::answeredWithoutShowing()
{
    tovik::test::ScriptedDialogs dialogs;
    // No handler is set and nothing here closes a window, so this returns only because the request
    // is answered without running it.
    tovik::ShowSecondaryWindow<Sample>(QStringLiteral("Sample"));
    QCOMPARE(alive, 0);
    QCOMPARE(dialogs.shown().first().kind, tovik::DialogKind::Custom);
}

void TestSecondaryWindow::busyCursorRestoredOnEveryPath()
{
    QVERIFY(!QApplication::overrideCursor());
    try {
        // The object needs a name: an unnamed one would be destroyed at the end of this statement,
        // before the cursor is checked.
        const tovik::THourglass busy(tovik::THourglass::Now);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("step failed");
    } catch (const std::exception&) {
    }
    // Unwinding from the throw destroyed busy before the catch block was entered, which took the
    // override cursor off.
    QVERIFY(!QApplication::overrideCursor());
}

void TestSecondaryWindow::hintGoesToTheStatusPanel()
{
    Sample w;
    new tovik::HintToStatus(&w, w.bar, 0);
    w.show();
    QStatusTipEvent enter(w.button->statusTip());
    // Qt passes a status tip event from the button up through its parents to the window, so this
    // takes the same route as the mouse entering the button.
    QApplication::sendEvent(w.button, &enter);
    QCOMPARE(w.bar->PanelText(0), QStringLiteral("close this window"));
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(w.button, &leave);
    QCOMPARE(w.bar->PanelText(0), QString());
}

void TestSecondaryWindow::escapeKeptFromClosing()
{
    Sample kept;
    tovik::KeepOpenOnEscape(&kept);
    kept.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kept));
    // The button has no use for Escape, so the key travels up to the dialog, whose default answer
    // is to reject and hide itself.
    QTest::keyClick(kept.button, Qt::Key_Escape);
    QVERIFY(kept.isVisible());

    Sample plain; // without it, Escape closes a dialog
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QTest::keyClick(plain.button, Qt::Key_Escape);
    QVERIFY(!plain.isVisible());
}

void TestSecondaryWindow::failedStepIsReported()
{
    tovik::test::ScriptedDialogs dialogs;
    bool after = false;
    QVERIFY(!tovik::RunReported([&] {
        throw tovik::EDatabaseError(QStringLiteral("no such table: AScore"));
        after = true;
    }));
    QVERIFY(!after);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().kind, tovik::DialogKind::ErrorReport);
    QCOMPARE(dialogs.shown().first().text, QStringLiteral("no such table: AScore"));
    // A step that ends normally gives true and adds no report, so the count stays at 1.
    QVERIFY(tovik::RunReported([] {}));
    QCOMPARE(dialogs.shown().size(), 1);
}

void TestSecondaryWindow::centredOnItsOwner()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(area.left() + 100, area.top() + 80, 300, 200);
    QWidget* inside = new QWidget(&owner); // any widget of the owner's window will do
    Sample w;
    w.resize(120, 60);
    tovik::CentreOn(&w, inside);
    QCOMPARE(w.geometry().center(), owner.frameGeometry().center());

    // Near the screen's edge it stays wholly on the screen.
    owner.move(area.right() - 100, area.bottom() - 20);
    // The owner's middle is now about 49 pixels right of the area's edge. Half of 400 more would
    // put the window some 249 pixels outside, so it is pushed back to the corner.
    w.resize(400, 300);
    tovik::CentreOn(&w, &owner);
    QCOMPARE(w.geometry().bottomRight(), area.bottomRight());
    // The owner's middle now lies about 101 pixels left of the area's corner and 51 above it, so
    // centring alone would start the window outside.
    owner.move(area.left() - 250, area.top() - 150);
    tovik::CentreOn(&w, &owner);
    QCOMPARE(w.pos(), area.topLeft());

    // Without an owner, on the middle of the screen.
    tovik::CentreOn(&w, nullptr);
    QCOMPARE(w.geometry().center(), area.center());
}

void TestSecondaryWindow::speedButtonsTakeNoFocusAndShowTheHand()
{
    tovik::SetScreenCursor(1, QCursor(Qt::PointingHandCursor));
    Sample w;
    auto* speed = new QToolButton(&w);
    tovik::MakeSpeedButton(speed);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(speed->focusPolicy(), Qt::NoFocus);
    QCOMPARE(speed->cursor().shape(), Qt::PointingHandCursor);
    // A click leaves the focus where it was.
    w.button->setFocus();
    QTest::mouseClick(speed, Qt::LeftButton);
    QVERIFY(!speed->hasFocus());
}

QTEST_MAIN(TestSecondaryWindow)
#include "test_secondarywindow.moc"
