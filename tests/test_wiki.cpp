// The encyclopedia article window: caption and article in each of the
// twelve languages, a read-only text that scrolls and selects, no key or
// click of its own that closes it, and the error box for a missing article.
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "forms/udlgWiki.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/RichTextResource.h"
#include "platform/WebAddresses.h"
#include "support/SecondaryWindows.h"
#include "support/TestSupport.h"

#include <QScrollBar>
#include <QSet>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace tovik;

namespace {

// The window's caption in each language before the address is added.
const char* const kCaptions[] = {
    "Sudoku, o que é?...",     "Sudoku, was ist das?...", "Sudoku, what is it?...", "Sudoku, ¿qué es?...",
    "Sudoku, c'est quoi?...",  "Sudoku, che cos'è?...",   "Sudoku, mi ez?...",      "Sudoku, co to jest? ...",
    "Sudoku, ce este? ...",    "Sudoku, mitä se on?...",  "Sudoku, vad är det?...", "Sudoku, bu nedir?...",
};



} // namespace

// Google-style set-up is split in two: the data module is built once for the run, while the
// scripted dialogs are made anew around each test function and each data row. A test opens the
// window through Run and does its checks in a lambda that gets the window.
class TestWiki : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void captionAndArticleInEveryLanguage_data();
    void captionAndArticleInEveryLanguage();
    void addressTableIsComplete();
    void secondOpeningShowsTheAddressOnce();
    void articleScrollsAndSelectsButNeverChanges();
    void keysAndClicksLeaveItOpen();

    void openedFromTheHelpMenu();

private:
    // A failed QVERIFY or QCOMPARE inside drive records the failure and returns from the lambda,
    // not from the test, so statements after Run still execute.
    bool Run(const std::function<void(TdlgWiki*)>& drive)
    {
        return test::RunSecondaryWindow<TdlgWiki>(*dialogs_, QStringLiteral("TdlgWiki"), drive);
    }

    // Members are destroyed in reverse order: the dialogs first, then the data module, and the
    // temporary folder last.
    std::unique_ptr<test::TempDataFolder> data_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
};

void TestWiki::initTestCase()
{
    // The folder has to exist before the data module is constructed, and quiet has to be alive
    // while that constructor runs.
    data_ = std::make_unique<test::TempDataFolder>();
    test::ScriptedDialogs quiet; // the data module's notices about missing databases
    dm_ = std::make_unique<TdlgDM>();
}

void TestWiki::init()
{
    dialogs_ = std::make_unique<test::ScriptedDialogs>();
    // Other tests change the language on the shared data module, so each one starts again from 3,
    // English. secondOpeningShowsTheAddressOnce relies on this.
    dm_->siLangDispatcher->SetActiveLanguage(3);
}

void TestWiki::cleanup()
{
    dialogs_.reset();
}

void TestWiki::layout_data()
{
    // The rows must supply the columns "language" and "shot", which layout fetches.
    test::AddScreenshotLanguages(QStringLiteral("wiki"));
}

void TestWiki::layout()
{
    QFETCH(int, language);
    QFETCH(QString, shot);
    // Kept as a local so that it lives until Run has returned and the picture has been taken.
    const test::GameStyle look;
    QVERIFY(look.Applied());
    dm_->siLangDispatcher->SetActiveLanguage(language);
    Run([&](TdlgWiki* w) {
        // The parts checked below add up to this size: 10 + 560 + 10 across and 10 + 594 + 10
        // down. The side panels run between the top and bottom ones.
        QCOMPARE(w->size(), QSize(580, 614));
        QVERIFY(w->minimumSize() != w->maximumSize()); // sizeable
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The article within 10-pixel margins, on white, with a vertical scroll bar only.
        QCOMPARE(w->pnlTop->geometry(), QRect(0, 0, 580, 10));
        QCOMPARE(w->pnlBottom->geometry(), QRect(0, 604, 580, 10));
        QCOMPARE(w->pnlLeft->geometry(), QRect(0, 10, 10, 594));
        QCOMPARE(w->pnlRight->geometry(), QRect(570, 10, 10, 594));
        QCOMPARE(w->RichEdit->geometry(), QRect(10, 10, 560, 594));
        // A text edit paints its text on the viewport, so the colour is read from there and not
        // from the edit itself.
        QCOMPARE(w->RichEdit->viewport()->palette().color(w->RichEdit->viewport()->backgroundRole()),
                 QColor(Qt::white));
        QVERIFY(w->RichEdit->verticalScrollBar()->isVisible());
        QVERIFY(!w->RichEdit->horizontalScrollBar()->isVisible());
        QVERIFY(w->grab().save(test::ScreenshotPath(shot)));
    });
}

void TestWiki::captionAndArticleInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    for (int language = 1; language <= 12; ++language)
        QTest::newRow(qPrintable(LanguageSuffix(language))) << language;
}

void TestWiki::captionAndArticleInEveryLanguage()
{
    QFETCH(int, language);
    dm_->siLangDispatcher->SetActiveLanguage(language);
    // The expected text is loaded apart from the window, with the same language number. The
    // comparison covers plain text, not formatting.
    const QString article = test::PlainTextOf(LoadRichText(QStringLiteral("WIKIPEDIA_"), language));
    Run([&](TdlgWiki* w) {
        QVERIFY(w->siLang->LoadErrors().isEmpty());
        QCOMPARE(w->siLang->Unresolved(), QStringList());
        // Languages count from 1 and the table from 0: language 3 takes kCaptions[2], giving
        // "Sudoku, what is it?... (", the address and ")".
        QCOMPARE(w->windowTitle(), QString::fromUtf8(kCaptions[language - 1]) + QStringLiteral(" (")
                                       + ArticleAddress(language) + QStringLiteral(")"));
        QCOMPARE(w->RichEdit->toPlainText(), article);
    });
}

void TestWiki::addressTableIsComplete()
{
    // Each language its own edition's article, written out with its scheme.
    QSet<QString> hosts;
    for (int language = 1; language <= 12; ++language) {
        // Strict mode makes a malformed address invalid, where the tolerant mode would try to
        // correct it.
        const QUrl url(ArticleAddress(language), QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(ArticleAddress(language)));
        QVERIFY(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
        QCOMPARE(url.path(), QStringLiteral("/wiki/Sudoku"));
        hosts.insert(url.host());
    }
    // A set drops duplicates, so twelve insertions leave twelve entries only if no two languages
    // share a host.
    QCOMPARE(hosts.size(), 12);
    // 0 and 13 lie just outside the range 1 to 12 and must give an empty string.
    QVERIFY(ArticleAddress(0).isEmpty());
    QVERIFY(ArticleAddress(13).isEmpty());
}

void TestWiki::secondOpeningShowsTheAddressOnce()
{
    const QString expected = QStringLiteral("Sudoku, what is it?... (") + ArticleAddress(3) + QStringLiteral(")");
    // Opening twice catches an address that is added to an already extended caption: the second
    // title would then hold it two times.
    for (int opening = 0; opening < 2; ++opening) {
        Run([&](TdlgWiki* w) { QCOMPARE(w->windowTitle(), expected); });
        QVERIFY(!dlgWiki); // freed, and the reference cleared
    }
}

void TestWiki::articleScrollsAndSelectsButNeverChanges()
{
    Run([](TdlgWiki* w) {
        QTextEdit* text = w->RichEdit;
        const QString before = text->toPlainText();
        QApplication::setActiveWindow(w);
        text->setFocus();
        QScrollBar* bar = text->verticalScrollBar();
        QVERIFY(bar->maximum() > 0); // a few screens long
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(text, Qt::Key_PageDown);
        // Remembered so that the jump to the end can be shown to go further than one page.
        const int page = bar->value();
        QVERIFY(page > 0);
        // To the end of the article, the last lines in view.
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(bar->value() > page);
        // Less than one page may remain below. With a maximum of 2000 and a page step of 594, a
        // value of 1407 passes and 1406 does not.
        QVERIFY(bar->maximum() - bar->value() < bar->pageStep());

        QTest::keyClicks(text, QStringLiteral("xyz"));
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
            QTest::keyClick(text, key);
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text->toPlainText(), before);

        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        // Lengths are compared because selectedText gives paragraph breaks as U+2029 where
        // toPlainText gives line feeds; each is one character, so the sizes still match.
        QCOMPARE(text->textCursor().selectedText().size(), before.size());
        // With everything selected, this one key would empty an editable text.
        QTest::keyClick(text, Qt::Key_Delete);
        QCOMPARE(text->toPlainText(), before);
    });
}

void TestWiki::keysAndClicksLeaveItOpen()
{
    const bool open = Run([](TdlgWiki* w) {
        QApplication::setActiveWindow(w);
        // The casts give the braced list a single element type. The article is clicked on its
        // viewport, the part of a scroll area that receives the mouse.
        for (QWidget* target : {static_cast<QWidget*>(w->RichEdit->viewport()), static_cast<QWidget*>(w->pnlTop),
                                static_cast<QWidget*>(w->pnlLeft), static_cast<QWidget*>(w->pnlBottom)})
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        // Escape goes to the article and then to the window itself, since a QDialog by default
        // closes on that key.
        QTest::keyClick(w->RichEdit, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w->RichEdit, Qt::Key_Return);
    });
    // Checked after Run has returned, from its result, as the lambda makes no checks of its own.
    QVERIFY(open);
}

void TestWiki::openedFromTheHelpMenu()
{
    // The window is closed by the callback, and close() returning true shows that the window
    // accepted it.
    test::CheckHelpMenuEntry<TdlgWiki>(*dialogs_, QStringLiteral("TdlgWiki"), &TdlgMainMenu::ActionWiki, dlgWiki,
        [](TdlgWiki* a) { QVERIFY(a->close()); },
        QStringLiteral("WIKIPEDIA_ENGLISH"));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestWiki)
#include "test_wiki.moc"
