// The About window: its layout and texts in the twelve languages, which
// clicks close it, the animation's single pass, the links, the notice of the
// active language without a caret, and the error box for a missing notice.
#include "forms/udlgAbout.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/ExeInfo.h"
#include "platform/GifAnimator.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/LinkLabel.h"
#include "platform/RichTextResource.h"
#include "platform/WebAddresses.h"
#include "support/SecondaryWindows.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tovik;

namespace {

struct Texts {
    int language;
    const char* caption;
    const char* sudoku;
    const char* download;
    const char* version;
};

// The window's texts that differ by language, as the game shows them.
const Texts kTexts[] = {
    {1, "Acerca ...", "Jogo Sudoku para Windows© com 120000 Puzzles", "Puzzles extraídos de", "Versão"},
    {2, "Über...", "Spielen Sie Sudoku für Windows© mit 120000 Puzzles", "Dateien herunterladen von", "Version"},
    {3, "About...", "Sudoku game for Windows© with 120000 Puzzles", "Files download from", "Version"},
    {4, "Acerca de...", "Juego Sudoku para Windows© con 120000 Puzzles", "Descarga de archivos desde", "Versión"},
    {5, "À propos de...", "Jeu de Sudoku pour Windows© avec 120000 puzzles", "Téléchargement de fichiers à partir de", "Version"},
    {6, "Sul programma...", "Gioco di Sudoku per Windows © con 120000 Puzzle", "Download di file da", "Versione"},
    {7, "Ról ről...", "Sudoku játék a Windows © számára 120000 rejtvényrel", "Letöltött fájlok", "Változat"},
    {8, "O...", "Gra Sudoku dla Windows © z 120000 Puzzle", "Pliki do pobrania z", "Wersja"},
    {9, "Despre...", "Joc de Sudoku pentru Windows © cu 120000 de puzzle-uri", "Descărcați fișiere de la", "Versiune"},
    {10, "Noin...", "Sudoku-peli Windows ©: lle, jossa on 120000 palapelit", "Ladatut tiedostot", "Versio"},
    {11, "Handla om...", "Sudoku spel för Windows © med 120000 pussel", "Filer hämtas från", "Version"},
    {12, "Hakkında...", "120000 Bulmaca ile Windows © için Sudoku oyunu", "İndirilen dosyalar", "Versiyon"},
};

QString U(const char* s) { return QString::fromUtf8(s); }

template <class T = QWidget>
T* C(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no component %s", name);
    return c;
}

// A point of w, in w's coordinates, where w itself and none of its children
// is under the mouse: the middle of a leaf, the free part of a panel.
QPoint FreePoint(QWidget* w)
{
    const QPoint centre = w->rect().center();
    if (!w->childAt(centre))
        return centre;
    for (int y = 1; y < w->height() - 1; y += 2)
        for (int x = 1; x < w->width() - 1; x += 2)
            if (!w->childAt(QPoint(x, y)))
                return {x, y};
    return {-1, -1};
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void textsInEveryLanguage_data();
    void textsInEveryLanguage();
    void titleKeepsAMargin_data() { textsInEveryLanguage_data(); }
    void titleKeepsAMargin();
    void clickToClose_data();
    void clickToClose();
    void escapeKeepsItOpen();
    void animationPlaysOnePass();
    void linksOpenTheirAddresses();
    void noticeShowsNoCaretAndTakesNoInput();

    void openedFromTheHelpMenu();

private:
    // Opens the window as the program does and drives it; true when it was
    // still open afterwards.
    bool Run(const std::function<void(TdlgAbout*)>& drive)
    {
        return test::RunSecondaryWindow<TdlgAbout>(*dialogs_, QStringLiteral("TdlgAbout"), drive);
    }

    std::unique_ptr<test::TempDataFolder> data_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<test::UrlCatcher> urls_; // links go here, not to the system
};

void TestAbout::initTestCase()
{
    // The animation's 17-second pass, played 20 times faster.
    qputenv("TOVIK_TIME_SCALE", "0.05");
    data_ = std::make_unique<test::TempDataFolder>();
    test::ScriptedDialogs quiet; // the data module's notices about missing databases
    dm_ = std::make_unique<TdlgDM>();
    TExeInfo::SetFileVersionForTesting(QStringLiteral("1.2.3.4"));
    urls_ = std::make_unique<test::UrlCatcher>(
        QStringList{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")});
}

void TestAbout::cleanupTestCase()
{
    urls_.reset();
    TExeInfo::SetFileVersionForTesting(std::nullopt);
}

void TestAbout::init()
{
    dialogs_ = std::make_unique<test::ScriptedDialogs>();
    dm_->siLangDispatcher->SetActiveLanguage(3);
    urls_->opened.clear();
}

void TestAbout::cleanup()
{
    dialogs_.reset();
}

void TestAbout::layout_data()
{
    test::AddScreenshotLanguages(QStringLiteral("about"));
    QTest::newRow("Finnish") << 10 << QStringLiteral("about_fi.png");
}

void TestAbout::layout()
{
    QFETCH(int, language);
    QFETCH(QString, shot);
    const test::GameStyle look;
    QVERIFY(look.Applied());
    dm_->siLangDispatcher->SetActiveLanguage(language);

    Run([&](TdlgAbout* w) {
        QCOMPARE(w->size(), QSize(580, 614));
        // Sizeable, with the system menu and the close box only.
        QVERIFY(w->minimumSize() != w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        // Top to bottom: the spacer, the picture, the title strip, the
        // middle panel and the notice's panel.
        QCOMPARE(C(w, "pnlTop")->geometry(), QRect(0, 0, 580, 5));
        QCOMPARE(C(w, "imgSudoku")->geometry(), QRect(0, 5, 580, 252));
        QCOMPARE(C(w, "pnlComments")->geometry(), QRect(0, 257, 580, 26));
        QCOMPARE(C(w, "pnlClient")->geometry(), QRect(0, 283, 580, 211));
        QCOMPARE(C(w, "pnlBottom")->geometry(), QRect(0, 494, 580, 120));
        QCOMPARE(C<QLabel>(w, "imgSudoku")->pixmap().size(), QSize(580, 252));
        QCOMPARE(C(w, "Version")->pos(), QPoint(15, 15));
        QCOMPARE(C(w, "pnlCLeft")->geometry(), QRect(0, 0, 9, 26));
        QCOMPARE(C(w, "lblSudoku")->geometry().right(), 579);
        QCOMPARE(C(w, "pnlLeft")->geometry(), QRect(0, 0, 19, 189));
        QCOMPARE(C(w, "JvGIFAnimator")->geometry(), QRect(19, 0, 188, 189));
        QCOMPARE(C(w, "pnlCBottom")->geometry(), QRect(0, 189, 580, 22));
        QCOMPARE(C(w, "pnlBLeft")->geometry(), QRect(0, 0, 7, 120));
        QCOMPARE(C(w, "reNotes")->geometry(), QRect(7, 0, 566, 120));
        QCOMPARE(C(w, "pnlBRight")->geometry(), QRect(573, 0, 7, 120));

        // Centred on the screen when there is no main window.
        const QRect area = w->screen()->availableGeometry();
        // (up to the frame, which is not known before the window is shown)
        QVERIFY(qAbs(w->geometry().center().x() - area.center().x()) <= 4);
        QVERIFY(qAbs(w->geometry().center().y() - area.center().y()) <= 4);

        QVERIFY(w->grab().save(test::ScreenshotPath(shot)));
    });
}

void TestAbout::textsInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    for (const Texts& t : kTexts)
        QTest::newRow(qPrintable(LanguageSuffix(t.language))) << t.language;
}

void TestAbout::textsInEveryLanguage()
{
    QFETCH(int, language);
    const Texts& t = kTexts[language - 1];
    dm_->siLangDispatcher->SetActiveLanguage(language);
    const QString notice = test::PlainTextOf(LoadRichText(QStringLiteral("WARNING_"), language));
    Run([&](TdlgAbout* w) {
        QVERIFY(w->siLang->LoadErrors().isEmpty());
        QCOMPARE(w->siLang->Unresolved(), QStringList());
        QCOMPARE(w->windowTitle(), U(t.caption));
        QCOMPARE(w->lblSudoku->text(), U(t.sudoku));
        QCOMPARE(w->lblDownload->text(), U(t.download));
        QCOMPARE(w->Version->text(), U(t.version) + QStringLiteral(" 1.2.3.4"));
        // The same in every language.
        QCOMPARE(w->JvlblWeb1->text(), QStringLiteral("WebSite:"));
        QCOMPARE(w->JvlblWeb2->text(), QStringLiteral("WebSite:"));
        QCOMPARE(w->JvlblEMail->text(), QStringLiteral("E-Mail:"));
        QVERIFY(w->lblModified->text().contains(QStringLiteral("©")));
        QVERIFY(!w->lblSolverCredit->text().isEmpty());

        // The notice of this language, whole within its panel.
        QCOMPARE(w->reNotes->toPlainText(), notice);
        QVERIFY2(w->reNotes->document()->size().height() <= w->reNotes->viewport()->height(),
                 qPrintable(QString::number(w->reNotes->document()->size().height())));

        // Every text is shown whole, inside the window, and no two overlap.
        QList<QLabel*> labels;
        for (const char* name : {"Version", "lblSudoku", "lblModified", "JvlblWeb2", "LMDSLBramwel", "JvlblEMail",
                                 "LMDslEMail", "lblSolverCredit", "JvlblWeb1", "LMDSimpleLabel1", "lblDownload",
                                 "LMDSLPuzzleSource"})
            labels.append(C<QLabel>(w, name));
        for (QLabel* l : labels) {
            const QRect r(l->mapTo(w, QPoint(0, 0)), l->size());
            QVERIFY2(w->rect().contains(r), qPrintable(l->objectName()));
            QVERIFY2(l->width() >= l->sizeHint().width() && l->height() >= l->sizeHint().height(),
                     qPrintable(l->objectName()));
            for (QLabel* other : labels)
                if (other != l)
                    QVERIFY2(!r.intersects(QRect(other->mapTo(w, QPoint(0, 0)), other->size())),
                             qPrintable(l->objectName() + QStringLiteral(" / ") + other->objectName()));
        }
        // The text block lies right of the animation, above the bottom spacer.
        for (QLabel* l : labels.mid(2)) {
            QVERIFY(l->geometry().left() >= w->JvGIFAnimator->geometry().right() + 1);
            QVERIFY(l->geometry().bottom() < w->pnlCBottom->geometry().top());
        }
    });
}

// The right-aligned title line ends a few pixels before the window's edge,
// its last glyph whole, with the game's style as the player sees it.
void TestAbout::titleKeepsAMargin()
{
    QFETCH(int, language);
    const test::GameStyle look;
    dm_->siLangDispatcher->SetActiveLanguage(language);
    Run([&](TdlgAbout* w) {
        const QLabel* title = w->lblSudoku;
        const QFontMetrics fm = title->fontMetrics();
        const QRect room = title->contentsRect();
        const int origin = room.right() + 1 - fm.horizontalAdvance(title->text());
        const QRect ink = fm.boundingRect(title->text()).translated(origin, 0);
        const int right = title->mapTo(w, QPoint(std::max(ink.right(), room.right()), 0)).x();
        QVERIFY2(right <= w->width() - 1 - 4, qPrintable(QStringLiteral("%1 of %2").arg(right).arg(w->width())));
        QVERIFY(title->mapTo(w, QPoint(std::min(ink.left(), origin), 0)).x() >= w->pnlCLeft->width());
    });
}

void TestAbout::clickToClose_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<bool>("closes");
    // Clicks on the picture, the free part of the title strip and of the
    // middle panel close the window...
    for (const char* name : {"dlgAbout", "imgSudoku", "pnlComments", "pnlClient"})
        QTest::newRow(name) << name << true;
    // ...any other component keeps it open.
    for (const char* name : {"pnlTop", "Version", "pnlCLeft", "lblSudoku", "pnlLeft", "JvGIFAnimator", "pnlCBottom",
                             "lblModified", "JvlblWeb2", "LMDSLBramwel", "JvlblEMail", "LMDslEMail", "lblSolverCredit",
                             "JvlblWeb1", "LMDSimpleLabel1", "lblDownload", "LMDSLPuzzleSource", "reNotes",
                             "pnlBLeft", "pnlBRight"})
        QTest::newRow(name) << name << false;
}

void TestAbout::clickToClose()
{
    QFETCH(QString, component);
    QFETCH(bool, closes);
    const bool open = Run([&](TdlgAbout* w) {
        if (component == w->objectName()) {
            // The window's own background, which its panels cover.
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
            return;
        }
        QWidget* target = w->findChild<QWidget*>(component);
        QVERIFY(target);
        if (target == w->reNotes)
            target = w->reNotes->viewport(); // its text area
        const QPoint local = FreePoint(target);
        QVERIFY2(local.x() >= 0, "no free point");
        // That point of the window is really this component.
        const QPoint at = target->mapTo(w, local);
        QWidget* under = w->childAt(at);
        QCOMPARE(under, target);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(w, at));
    });
    QCOMPARE(open, !closes);
    QVERIFY(!dlgAbout); // freed, and the reference cleared
}

void TestAbout::escapeKeepsItOpen()
{
    const bool open = Run([](TdlgAbout* w) {
        QApplication::setActiveWindow(w);
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QVERIFY(open);
}

void TestAbout::animationPlaysOnePass()
{
    Run([](TdlgAbout* w) {
        TGifAnimator* gif = w->JvGIFAnimator;
        QCOMPARE(gif->FrameCount(), 32);
        QVERIFY(!gif->Loop());
        // The delays stored in the picture: 0.9 s, 0.5 s each, 1.0 s the last.
        for (int i = 0; i < 32; ++i)
            QCOMPARE(gif->FrameDelay(i), i == 0 ? 900 : i == 31 ? 1000 : 500);
        // At rest on frame 0, also a while after showing.
        QTest::qWait(100);
        QCOMPARE(gif->FrameIndex(), 0);
        QVERIFY(!gif->Animate());
        QCOMPARE(gif->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, 187, 187),
                 gif->Frame(0).convertToFormat(QImage::Format_RGB32));

        // A mouse move starts one pass through all frames in order.
        QSignalSpy frames(gif, &TGifAnimator::FrameChanged);
        QElapsedTimer pass;
        pass.start();
        QTest::mouseMove(gif, QPoint(90, 90));
        QVERIFY(gif->Animate());
        QTRY_VERIFY_WITH_TIMEOUT(gif->FrameIndex() >= 3, 5000);
        // Moves while it runs do not restart it.
        const int reached = gif->FrameIndex();
        QTest::mouseMove(gif, QPoint(60, 60));
        QTest::mouseMove(gif, QPoint(100, 70));
        QVERIFY(gif->FrameIndex() >= reached);
        QVERIFY(gif->Animate());
        // After the last frame it is back on frame 0 and stops.
        QTRY_VERIFY_WITH_TIMEOUT(!gif->Animate(), 5000);
        QCOMPARE(gif->FrameIndex(), 0);
        // At the stored delays: 16.9 s, here played 20 times faster.
        QVERIFY2(pass.elapsed() >= 16900 * 0.05 * 0.8, qPrintable(QString::number(pass.elapsed())));
        QList<int> seen;
        for (const QList<QVariant>& f : frames)
            seen.append(f.at(0).toInt());
        QList<int> expected;
        for (int i = 1; i < 32; ++i)
            expected.append(i);
        expected.append(0);
        QCOMPARE(seen, expected);
        QTest::qWait(200);
        QCOMPARE(gif->FrameIndex(), 0);

        // The next move starts a new pass; closing stops it on frame 0.
        QTest::mouseMove(gif, QPoint(90, 90));
        QVERIFY(gif->Animate());
        QTRY_VERIFY_WITH_TIMEOUT(gif->FrameIndex() >= 2, 5000);
        w->close();
        QVERIFY(!gif->Animate());
        QCOMPARE(gif->FrameIndex(), 0);
        QTest::qWait(100);
        QCOMPARE(gif->FrameIndex(), 0);
    });
}

void TestAbout::linksOpenTheirAddresses()
{
    Run([](TdlgAbout* w) {
        // Web sites show their host names.
        QCOMPARE(w->LMDSLBramwel->text(), HostOf(MakerWebAddress()));
        QCOMPARE(w->LMDSimpleLabel1->text(), HostOf(SolverWebAddress()));
        QCOMPARE(w->LMDSLPuzzleSource->text(), HostOf(PuzzleSourceAddress()));
        QCOMPARE(w->LMDslEMail->text(), MakerMailAddress());
        for (TLinkLabel* link : {w->LMDSLBramwel, w->LMDslEMail, w->LMDSimpleLabel1, w->LMDSLPuzzleSource}) {
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        }
        // Only the mail address is underlined.
        QVERIFY(w->LMDslEMail->font().underline());
        QVERIFY(!w->LMDSLBramwel->font().underline());
    });
    const QList<QUrl> expected = {QUrl(MakerWebAddress()), QUrl(QStringLiteral("mailto:") + MakerMailAddress()),
                                  QUrl(SolverWebAddress()), QUrl(PuzzleSourceAddress())};
    QCOMPARE(urls_->opened, expected);
    // Web addresses carry their scheme.
    for (const QString& web : {MakerWebAddress(), SolverWebAddress(), PuzzleSourceAddress()})
        QVERIFY2(web.startsWith(QLatin1String("https://")) || web.startsWith(QLatin1String("http://")), qPrintable(web));
}

void TestAbout::noticeShowsNoCaretAndTakesNoInput()
{
    Run([](TdlgAbout* w) {
        QTextEdit* notes = w->reNotes;
        const QString text = notes->toPlainText();
        QVERIFY(notes->isReadOnly());
        QCoreApplication::processEvents();
        const QImage before = notes->grab().toImage();

        // Focus, a click into it, typing and editing keys.
        QApplication::setActiveWindow(w);
        notes->setFocus();
        QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
        QTest::keyClicks(notes, QStringLiteral("abc"));
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_End})
            QTest::keyClick(notes, key);
        QCoreApplication::processEvents();

        QCOMPARE(notes->toPlainText(), text);
        QCOMPARE(notes->cursorWidth(), 0);
        // Nothing shows where the keys went: no caret, no change.
        QTest::qWait(600); // longer than a caret's blink
        QCOMPARE(notes->grab().toImage(), before);
        QVERIFY(w->isVisible());
    });
}

void TestAbout::openedFromTheHelpMenu()
{
    test::CheckHelpMenuEntry<TdlgAbout>(*dialogs_, QStringLiteral("TdlgAbout"), &TdlgMainMenu::ActionAbout, dlgAbout,
        // Closed by a click on its picture.
        [](TdlgAbout* a) { QTest::mouseClick(a->imgSudoku, Qt::LeftButton, {}, QPoint(300, 100)); },
        QStringLiteral("WARNING_ENGLISH"));
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
