// The encyclopedia article window: caption and article in each of the
// twelve languages, a read-only text that scrolls and selects, no key or
// click of its own that closes it, and the error box for a missing article.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "forms/udlgWiki.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/RichTextResource.h"
#include "platform/StyleManager.h"
#include "platform/uSets.h"
#include "platform/WebAddresses.h"
#include "support/MainMenuParts.h"
#include "support/SecondaryWindows.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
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

QString PlainText(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}


// The settings of a game in English that shows no tip at start.
void WriteEnglishSettings()
{
    QVERIFY(QDir().mkpath(WorkFolder()));
    QFile f(SettingsFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nLeft=5\r\nTop=5\r\nCB=1\r\nIndex=1\r\nHelp=\r\nTipDay=0\r\nTaskDialog=0\r\n"
            "Sugest=0\r\nNumeric=0\r\nSounds=1\r\nActiveLang=3\r\n");
}

// Chooses an entry of the main window's Help menu with the mouse.
void ChooseHelpEntry(TdlgMainMenu* w, QAction* entry)
{
    QMenu* help = w->ajuda1;
    help->popup(w->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(entry).center());
}

} // namespace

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
    void missingArticleGivesTheErrorBox();

    void openedFromTheHelpMenu();

private:
    bool Run(const std::function<void(TdlgWiki*)>& drive)
    {
        return test::RunSecondaryWindow<TdlgWiki>(*dialogs_, QStringLiteral("TdlgWiki"), drive);
    }

    std::unique_ptr<test::TempDataFolder> data_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
};

void TestWiki::initTestCase()
{
    data_ = std::make_unique<test::TempDataFolder>();
    test::ScriptedDialogs quiet; // the data module's notices about missing databases
    dm_ = std::make_unique<TdlgDM>();
}

void TestWiki::init()
{
    dialogs_ = std::make_unique<test::ScriptedDialogs>();
    dm_->siLangDispatcher->SetActiveLanguage(3);
}

void TestWiki::cleanup()
{
    dialogs_.reset();
}

void TestWiki::layout_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("shot");
    QTest::newRow("English") << 3 << "wiki_en.png";
    QTest::newRow("Portuguese") << 1 << "wiki_pt.png";
    QTest::newRow("Turkish") << 12 << "wiki_tr.png";
}

void TestWiki::layout()
{
    QFETCH(int, language);
    QFETCH(QString, shot);
    const QString shots = QDir(test::BinDir()).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(shots);
    QVERIFY(TrySetStyle(QStringLiteral("Cyan Dusk")));
    const auto plainLook = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    dm_->siLangDispatcher->SetActiveLanguage(language);
    Run([&](TdlgWiki* w) {
        QCOMPARE(w->size(), QSize(580, 614));
        QVERIFY(w->minimumSize() != w->maximumSize()); // sizeable
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The article within 10-pixel margins, on white, with a vertical scroll bar only.
        QCOMPARE(w->pnlTop->geometry(), QRect(0, 0, 580, 10));
        QCOMPARE(w->pnlBottom->geometry(), QRect(0, 604, 580, 10));
        QCOMPARE(w->pnlLeft->geometry(), QRect(0, 10, 10, 594));
        QCOMPARE(w->pnlRight->geometry(), QRect(570, 10, 10, 594));
        QCOMPARE(w->RichEdit->geometry(), QRect(10, 10, 560, 594));
        QCOMPARE(w->RichEdit->viewport()->palette().color(w->RichEdit->viewport()->backgroundRole()),
                 QColor(Qt::white));
        QVERIFY(w->RichEdit->verticalScrollBar()->isVisible());
        QVERIFY(!w->RichEdit->horizontalScrollBar()->isVisible());
        QVERIFY(w->grab().save(QDir(shots).filePath(shot)));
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
    const QString article = PlainText(LoadRichText(QStringLiteral("WIKIPEDIA_"), language));
    Run([&](TdlgWiki* w) {
        QVERIFY(w->siLang->LoadErrors().isEmpty());
        QCOMPARE(w->siLang->Unresolved(), QStringList());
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
        const QUrl url(ArticleAddress(language), QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(ArticleAddress(language)));
        QVERIFY(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
        QCOMPARE(url.path(), QStringLiteral("/wiki/Sudoku"));
        hosts.insert(url.host());
    }
    QCOMPARE(hosts.size(), 12);
    QVERIFY(ArticleAddress(0).isEmpty());
    QVERIFY(ArticleAddress(13).isEmpty());
}

void TestWiki::secondOpeningShowsTheAddressOnce()
{
    const QString expected = QStringLiteral("Sudoku, what is it?... (") + ArticleAddress(3) + QStringLiteral(")");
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
        const int page = bar->value();
        QVERIFY(page > 0);
        // To the end of the article, the last lines in view.
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(bar->value() > page);
        QVERIFY(bar->maximum() - bar->value() < bar->pageStep());

        QTest::keyClicks(text, QStringLiteral("xyz"));
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
            QTest::keyClick(text, key);
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text->toPlainText(), before);

        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(text->textCursor().selectedText().size(), before.size());
        QTest::keyClick(text, Qt::Key_Delete);
        QCOMPARE(text->toPlainText(), before);
    });
}

void TestWiki::keysAndClicksLeaveItOpen()
{
    const bool open = Run([](TdlgWiki* w) {
        QApplication::setActiveWindow(w);
        for (QWidget* target : {static_cast<QWidget*>(w->RichEdit->viewport()), static_cast<QWidget*>(w->pnlTop),
                                static_cast<QWidget*>(w->pnlLeft), static_cast<QWidget*>(w->pnlBottom)})
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QTest::keyClick(w->RichEdit, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w->RichEdit, Qt::Key_Return);
    });
    QVERIFY(open);
}

void TestWiki::missingArticleGivesTheErrorBox()
{
    QTemporaryDir empty;
    SetRichTextFolderForTesting(empty.path());
    const auto restore = qScopeGuard([] { SetRichTextFolderForTesting(std::nullopt); });
    dm_->siLangDispatcher->SetActiveLanguage(7);
    bool shown = false;
    // What the main window's command does: the error goes to the error box
    // once the window is gone; no empty window is ever shown.
    QVERIFY(!RunReported([&] { Run([&](TdlgWiki*) { shown = true; }); }));
    QVERIFY(!shown);
    QVERIFY(!dlgWiki);
    const DialogRequest& last = dialogs_->shown().constLast();
    QCOMPARE(last.kind, DialogKind::ErrorReport);
    QVERIFY2(last.text.contains(QStringLiteral("WIKIPEDIA_MAGIAR")), qPrintable(last.text));
}

void TestWiki::openedFromTheHelpMenu()
{
    WriteEnglishSettings();
    auto w = std::make_unique<TdlgMainMenu>();
    QVERIFY(test::ShowStarted(*w));
    DialogService::clearShown();

    // Chosen in the menu: shown modally over the main window, centred on it.
    const auto choose = [&] { ChooseHelpEntry(w.get(), w->ActionWiki); };
    for (int opening = 0; opening < 2; ++opening) {
        const bool open = test::RunSecondaryWindow<TdlgWiki>(*dialogs_, QStringLiteral("TdlgWiki"), [&](TdlgWiki* a) {
            QCOMPARE(dlgWiki, a);
            QCOMPARE(a->parentWidget(), w.get());
            QVERIFY(a->isModal());
            QVERIFY(qAbs(a->frameGeometry().center().x() - w->frameGeometry().center().x()) <= 4);
            QVERIFY(qAbs(a->frameGeometry().center().y() - w->frameGeometry().center().y()) <= 4);
            QVERIFY(a->close()); // its close box
        }, choose);
        QVERIFY(!open);
        QVERIFY(!dlgWiki);
    }
    QCOMPARE(dialogs_->shown().size(), 2);

    // A missing document: the error box, no window, and the game goes on.
    QTemporaryDir empty;
    SetRichTextFolderForTesting(empty.path());
    const auto restore = qScopeGuard([] { SetRichTextFolderForTesting(std::nullopt); });
    DialogService::clearShown();
    bool shown = false;
    test::RunSecondaryWindow<TdlgWiki>(*dialogs_, QStringLiteral("TdlgWiki"), [&](TdlgWiki*) { shown = true; },
                                    [&] { w->ActionWiki->trigger(); });
    QVERIFY(!shown);
    QVERIFY(!dlgWiki);
    QCOMPARE(dialogs_->shown().size(), 2);
    QCOMPARE(dialogs_->shown().constLast().kind, DialogKind::ErrorReport);
    QVERIFY(dialogs_->shown().constLast().text.contains(QStringLiteral("WIKIPEDIA_ENGLISH")));
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestWiki)
#include "test_wiki.moc"
