// The help viewer: reading contents and paths, its window (start page,
// contents, index, links, back and forward, its words by the file's
// language) and the error of a missing, damaged or unreadable file, in the
// window class and in the real program.
#include "ChmFile.h"
#include "ChmLayout.h"
#include "HelpLauncher.h"
#include "HelpWindow.h"

#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

using namespace tovik::help;

namespace {

// Names are decoded as UTF-8 because one of them, TovikSudoku-Türk.chm, is not plain ASCII.
QString binFile(const char* name)
{
    return QDir(QStringLiteral(TOVIK_BIN_DIR)).filePath(QString::fromUtf8(name));
}

QString englishFile()
{
    return binFile("TovikSudoku-English.chm");
}

// "name|local" per entry, children indented by two blanks per level.
void flatten(const QList<TocEntry>& entries, int depth, QStringList& out)
{
    // An entry goes in before its children, so the list reads in the order of the contents. A
    // heading without a page ends in a bare "|", and a child at depth 1 starts with two blanks, as
    // in "  C|/c.html".
    for (const TocEntry& e : entries) {
        out.append(QString(depth * 2, QLatin1Char(' ')) + e.name + QLatin1Char('|') + e.local);
        flatten(e.children, depth + 1, out);
    }
}

// The viewer as the tests run it: offscreen, its message logged to log,
// closing as soon as its window shows.
void prepareViewer(QProcess& p, const QString& log)
{
    // The child keeps the rest of the system environment; only these three variables are added or
    // replaced. QProcess hands the environment over at start, so this has to run before p.start().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVIK_DIALOG_LOG"), log);
    env.insert(QStringLiteral("TOVIK_QUIT_AFTER_MS"), QStringLiteral("0"));
    p.setProcessEnvironment(env);
}

// Searches the whole tree, not just its top level, and takes the first exact match. The result is
// null when there is none: clickItem checks for that, while a caller that follows the pointer
// directly relies on the entry being there.
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constFirst();
}

void clickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // A failing QVERIFY leaves only this helper; the test is marked as failed, but the calling
    // slot runs on.
    QVERIFY(item);
    // Item rectangles are in the viewport's coordinates, and the viewport is also the widget that
    // takes the mouse. The item must be unfolded and in view for the centre to hit it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Clicks the link whose text starts with text.
void clickLink(HelpBrowser* browser, const QString& text)
{
    // This takes the first occurrence in the page, so the text must not appear earlier outside the
    // link, or the click lands on plain words.
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor at(browser->document());
    // Two characters past the start, the point lies well inside the link instead of on its left
    // edge, so the text should be longer than that. Nothing is scrolled here: the link has to be
    // in view already.
    at.setPosition(found.selectionStart() + 2);
    const QPoint p = browser->cursorRect(at).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

// The slots share no members. Each opens its own file, window or process, and the launcher test,
// which changes this process's environment and current folder, undoes that before it checks
// anything.
class TestHelpViewer : public QObject {
    Q_OBJECT
private slots:
    void normalizePath_data();
    void normalizePath();
    void parseSitemap_data();
    void parseSitemap();
    void openErrors_data();
    void openErrors();
    void damagedStructuresAreRefused_data();
    void damagedStructuresAreRefused();
    void windowStartsAtDefaultTopic();
    void contentsLinksBackForward();
    void foldersAnchorsExternalAndMissingPages();
    void wordsFollowTheFilesLanguage();
    void programReportsErrors_data();
    void programReportsErrors();
    void programShowsFile();
    void programRefusesBadFiles_data();
    void programRefusesBadFiles();
    void indexTabJumpsToTopics();
    void everyLanguageHasItsWords();
    void launcherStartsViewerDetached();
};

void TestHelpViewer::normalizePath_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("bare") << "index.html" << "/index.html";
    QTest::newRow("absolute") << "/index.html" << "/index.html";
    // The result names a file inside the archive, so query and fragment are both dropped.
    QTest::newRow("fragment and query") << "board.html?x=1#keys" << "/board.html";
    // "." disappears and ".." cancels the "b" before it, which leaves /a/c.html.
    QTest::newRow("dots") << "/a/./b/../c.html" << "/a/c.html";
    // A ".." with nothing left to cancel is ignored, so a path cannot climb out of the root.
    QTest::newRow("above the root") << "../../x.html" << "/x.html";
    QTest::newRow("backslashes") << "sub\\deep.html" << "/sub/deep.html";
    QTest::newRow("empty") << "" << "/";
}

void TestHelpViewer::normalizePath()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(NormalizePath(in), out);
}

void TestHelpViewer::parseSitemap_data()
{
    QTest::addColumn<QByteArray>("hhc");
    QTest::addColumn<QStringList>("entries");
    // The page of an entry is made absolute and loses a leading "x.chm::", but keeps its anchor,
    // as "#a" shows. NormalizePath alone would drop that anchor, and the contents could then no
    // longer jump to a part of a page.
    QTest::newRow("nested, site properties skipped")
        << QByteArray(R"(<object type="text/site properties"><param name="Window Styles" value="1"></object>
<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="One"><param name="Local" value="one.html"></OBJECT>
<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Two"><param name="Local" value="sub/two.html#a"></OBJECT>
</UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Three"><param name="Local" value="x.chm::/three.html"></OBJECT></UL>)")
        << QStringList{"One|/one.html", "  Two|/sub/two.html#a", "Three|/three.html"};
    // Decimal and hexadecimal references are decoded alike: &#246; gives ö and &#x131; gives ı.
    // Tag and parameter names match in either case, and a heading without a page stays in the list
    // with an empty local, since its children hang below it.
    QTest::newRow("entities, single quotes, bare values, heading without page")
        << QByteArray(R"(<ul><li><object type='text/sitemap'><param name=Name value='A &amp; B &#246;&#x131;'></object>
<ul><li><object type="text/sitemap"><param name="name" value="C"><param name="local" value=c.html></object></ul></ul>)")
        << QStringList{QString::fromUtf8("A & B öı|"), "  C|/c.html"};
    // A list directly inside a list adds no depth, so D stays at the top level. Surplus closing
    // tags do no harm, and an entry without a name is left out.
    QTest::newRow("stray lists and unclosed items")
        << QByteArray(R"(<ul><ul><li><object type="text/sitemap"><param name="Name" value="D"><param name="Local" value="d.html"></object></ul></ul></ul>
<li><object type="text/sitemap"><param name="Local" value="nameless.html"></object>)")
        << QStringList{"D|/d.html"};
    // Bytes that are not valid UTF-8 and empty tags must give an empty list.
    QTest::newRow("not a sitemap") << QByteArray("garbage <ul> < > \xff\xfe") << QStringList{};
}

void TestHelpViewer::parseSitemap()
{
    QFETCH(QByteArray, hhc);
    QFETCH(QStringList, entries);
    QStringList got;
    flatten(ParseSitemap(hhc), 0, got);
    QCOMPARE(got, entries);
}

// The expected texts are pieces of the English messages: the file is called help.chm, which names
// no language, and English is what the viewer then falls back to.
void TestHelpViewer::openErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << "missing" << "does not exist";
    QTest::newRow("folder") << "folder" << "does not exist";
    QTest::newRow("empty") << "empty" << "is not a help file, or it is damaged";
    QTest::newRow("not a help file") << "text" << "is not a help file, or it is damaged";
    QTest::newRow("cut short") << "truncated" << "is not a help file, or it is damaged";
}

void TestHelpViewer::openErrors()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("help.chm"));
    if (kind == QLatin1String("folder")) {
        path = dir.path();
    } else if (kind != QLatin1String("missing")) {
        // The remaining kinds start from a good English file. "truncated" takes the last branch
        // and keeps the first 3000 bytes, so the file begins correctly and is refused for what is
        // lacking further on.
        QFile english(englishFile());
        QVERIFY(english.open(QIODevice::ReadOnly));
        QByteArray bytes = english.readAll();
        if (kind == QLatin1String("empty"))
            bytes.clear();
        else if (kind == QLatin1String("text"))
            bytes = "How to play\n";
        else
            bytes.truncate(3000);
        // The file is closed and flushed when f goes out of scope at the end of this block, before
        // ChmFile opens the same path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ChmFile chm;
    QVERIFY(!chm.open(path));
    QVERIFY2(chm.errorString().contains(expected), qPrintable(chm.errorString()));
    QVERIFY(chm.errorString().contains(path));
    // After a failed open the object has to stay usable: read() answers with nothing.
    QVERIFY(!chm.read(QStringLiteral("/index.html")));

    QString error;
    // The window class must refuse the same path with the very same words, so that the reason
    // found by ChmFile reaches the user unchanged.
    QVERIFY(!HelpWindow::Open(path, &error));
    QCOMPARE(error, chm.errorString());
}

// Structures chmlib takes on trust, each damaged in a copy of a shipped
// file: a zero divisor, a read past its buffers, a directory that loops.
void TestHelpViewer::damagedStructuresAreRefused_data()
{
    // "where" names a structure, "offset" counts bytes from its start, and "value" replaces the
    // four bytes found there.
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("value");
    QTest::newRow("reset table: block length 0") << "reset table" << 32 << 0u;
    QTest::newRow("reset table: compressed length past the content") << "reset table" << 24 << 0xffffffu;
    QTest::newRow("control data: window size 0") << "control data" << 16 << 0u;
    QTest::newRow("control data: no windows per reset") << "control data" << 20 << 0u;
    QTest::newRow("directory: free space beyond the chunk") << "first chunk" << 4 << 0xffffffffu;
    QTest::newRow("directory: chunk list loops") << "first chunk" << 16 << 0u;
    QTest::newRow("directory: chunk length 0") << "directory header" << 16 << 0u;
}

void TestHelpViewer::damagedStructuresAreRefused()
{
    QFETCH(QString, where);
    QFETCH(int, offset);
    QFETCH(quint32, value);
    QByteArray bytes = tovik::test::ReadAll(englishFile());
    // The untouched bytes must pass the check first. That ties the later refusal to the four bytes
    // changed below, and it also yields the positions of the units inside the file.
    const std::optional<ChmLayout> layout = CheckChmLayout(bytes);
    QVERIFY(layout);
    // The file header holds the offset of the directory at 0x48, as a little-endian number.
    const qsizetype directory = qsizetype(Le32(bytes.constData() + 0x48));
    qsizetype at = 0;
    if (where == QLatin1String("directory header")) {
        at = directory;
    } else if (where == QLatin1String("first chunk")) {
        // The directory header takes 0x54 (84) bytes, and the first chunk follows it.
        at = directory + 0x54;
    } else {
        // What remains is "reset table" or "control data", both stored as units with a path of
        // their own. The start of a unit counts from dataOffset, not from the beginning of the
        // file, so the two are added below.
        const ChmUnit* u = layout->find(where == QLatin1String("reset table")
            ? "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable"
            : "::DataSpace/Storage/MSCompressed/ControlData");
        QVERIFY(u);
        at = qsizetype(layout->dataOffset + u->start);
    }
    // Written lowest byte first, as the format stores its numbers: 0xffffff becomes ff ff ff 00.
    for (int i = 0; i < 4; ++i)
        bytes[at + offset + i] = char(value >> (8 * i));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("help.chm"));
    tovik::test::WriteAll(path, bytes);
    ChmFile chm;
    QVERIFY(!chm.open(path));
    QVERIFY2(chm.errorString().contains(QLatin1String("is not a help file, or it is damaged")),
             qPrintable(chm.errorString()));
    // A refused file must not leave a partly read list of its pages behind.
    QVERIFY(chm.files().isEmpty());
}

void TestHelpViewer::windowStartsAtDefaultTopic()
{
    QString error;
    std::unique_ptr<HelpWindow> w = HelpWindow::Open(englishFile(), &error);
    QVERIFY2(w, qPrintable(error));
    w->show();
    // Sizes and positions are settled only once the window is exposed; the tests that click wait
    // here for the same reason.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowTitle(), QStringLiteral("TovikSudoku Help"));
    QCOMPARE(w->currentTopic(), QStringLiteral("/index.html"));
    const QString text = w->browser()->toPlainText();
    QVERIFY(text.contains(QLatin1String("How to play")));
    QVERIFY(text.contains(QLatin1String("The rules")));
    QCOMPARE(w->browser()->documentTitle(), QStringLiteral("How to play"));
    // The style sheet inside the file is applied: headings in the help's blue.
    QTextCursor heading(w->browser()->document());
    // charFormat() describes the character before the cursor, so the cursor moves one on to read
    // the first letter of the page, which belongs to the heading.
    heading.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(heading.charFormat().foreground().color(), QColor(0x1b, 0x4f, 0x8a));
    QTreeWidget* tree = w->contentsTree();
    QCOMPARE(tree->topLevelItemCount(), 6);
    QCOMPARE(tree->currentItem(), itemNamed(tree, QStringLiteral("How to play")));
    // Being a child of the first entry, "The solver" also shows that the nesting of the contents
    // reaches the tree.
    QCOMPARE(itemNamed(tree, QStringLiteral("The solver"))->parent(), tree->topLevelItem(0));
    // Loading the start page must not count as a step: there is nothing to go back to yet.
    QVERIFY(!w->backAction()->isEnabled());
    QVERIFY(!w->forwardAction()->isEnabled());
}

void TestHelpViewer::contentsLinksBackForward()
{
    QString error;
    std::unique_ptr<HelpWindow> w = HelpWindow::Open(englishFile(), &error);
    QVERIFY2(w, qPrintable(error));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* tree = w->contentsTree();

    // From here the history grows to index, solver, undo. The steps below walk along it by action
    // and by key, and the position reached decides which of the two actions is enabled.
    clickItem(tree, itemNamed(tree, QStringLiteral("The solver")));
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));
    QVERIFY(w->browser()->toPlainText().contains(QLatin1String("Stop execution")));
    QVERIFY(w->backAction()->isEnabled());

    // A link in the page: the contents follow the page.
    clickLink(w->browser(), QStringLiteral("Undo, redo and restart"));
    QCOMPARE(w->currentTopic(), QStringLiteral("/undo.html"));
    QCOMPARE(tree->currentItem(), itemNamed(tree, QStringLiteral("Undo, redo and restart")));

    w->backAction()->trigger();
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));
    QCOMPARE(tree->currentItem(), itemNamed(tree, QStringLiteral("The solver")));
    QVERIFY(w->forwardAction()->isEnabled());
    // The second step back reaches the start page, the oldest entry, so Back must now be disabled.
    w->backAction()->trigger();
    QCOMPARE(w->currentTopic(), QStringLiteral("/index.html"));
    QVERIFY(!w->backAction()->isEnabled());

    // The keys of a browser: Alt+Right, Alt+Left.
    QTest::keyClick(w->browser(), Qt::Key_Right, Qt::AltModifier);
    // Going back kept the later pages, so forward leads to the solver and then to undo again.
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));
    w->forwardAction()->trigger();
    QCOMPARE(w->currentTopic(), QStringLiteral("/undo.html"));
    QVERIFY(!w->forwardAction()->isEnabled());
    QTest::keyClick(w->browser(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));

    // Clicking the entry of the page shown changes nothing.
    clickItem(tree, itemNamed(tree, QStringLiteral("The solver")));
    // The history stands at the solver with undo still ahead. Had the click been taken as a new
    // visit, the pages ahead would be gone and Forward disabled.
    QVERIFY(w->forwardAction()->isEnabled());
}

void TestHelpViewer::foldersAnchorsExternalAndMissingPages()
{
    // The links the viewer hands to the desktop.
    tovik::test::UrlCatcher catcher({QStringLiteral("https")});
    QString error;
    std::unique_ptr<HelpWindow> w = HelpWindow::Open(QStringLiteral(TOVIK_HELP_FIXTURE), &error);
    QVERIFY2(w, qPrintable(error));
    w->resize(700, 300);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowTitle(), QStringLiteral("Viewer fixture"));
    QCOMPARE(w->currentTopic(), QStringLiteral("/start.html"));
    QTreeWidget* tree = w->contentsTree();
    QVERIFY(itemNamed(tree, QStringLiteral("Start & welcome")));

    // A web link goes to the desktop and leaves the page as it is.
    clickLink(w->browser(), QStringLiteral("Visit the web site"));
    // Comparing the whole list shows that the link was handed over exactly once.
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/tovik"))});
    QCOMPARE(w->currentTopic(), QStringLiteral("/start.html"));

    // A page in a folder, reached at an anchor, with its style sheet one up.
    clickItem(tree, itemNamed(tree, QStringLiteral("Deep page")));
    QCOMPARE(w->currentTopic(), QStringLiteral("/sub/deep.html"));
    // currentTopic() gives the page without its anchor; the anchor is found only in the browser's
    // source.
    QCOMPARE(w->browser()->source().fragment(), QStringLiteral("part"));
    QVERIFY(w->browser()->toPlainText().contains(QLatin1String("A part further down")));
    QTextCursor heading(w->browser()->document());
    heading.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(heading.charFormat().foreground().color(), QColor(0x1b, 0x4f, 0x8a));
    clickLink(w->browser(), QStringLiteral("Back up to the start"));
    // The link leads out of the folder sub, so it must be resolved against the page shown and not
    // against the root.
    QCOMPARE(w->currentTopic(), QStringLiteral("/start.html"));

    // A link to a page the file lacks says so in the page.
    clickLink(w->browser(), QStringLiteral("A page that is not there"));
    // The missing page still becomes the current topic, with a notice as its text.
    QCOMPARE(w->currentTopic(), QStringLiteral("/gone.html"));
    QVERIFY(w->browser()->toPlainText().contains(QLatin1String("This page is not in the help file.")));
    // No entry belongs to this page, so none may look chosen. The tree may have no current item at
    // all, which is why the pointer is tested first.
    QVERIFY(!tree->currentItem() || !tree->currentItem()->isSelected());
}

void TestHelpViewer::wordsFollowTheFilesLanguage()
{
    QString error;
    std::unique_ptr<HelpWindow> w = HelpWindow::Open(binFile("TovikSudoku-Portuguese.chm"), &error);
    QVERIFY2(w, qPrintable(error));
    QCOMPARE(w->windowTitle(), QStringLiteral("Ajuda do TovikSudoku"));
    QCOMPARE(w->backAction()->text(), QStringLiteral("Voltar"));
    QCOMPARE(w->forwardAction()->text(), QStringLiteral("Avançar"));
    // The label is found by its object name, so renaming it in the window would make findChild
    // return null here.
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblContents"))->text(), QStringLiteral("Conteúdo"));
    QVERIFY(w->browser()->toPlainText().contains(QStringLiteral("Como jogar")));
    // Language ids can also be asked for directly. 0, the id for an unknown language, gets the
    // English words.
    QCOMPARE(TextsFor(0x409).back, QStringLiteral("Back"));
    QCOMPARE(TextsFor(0).contents, QStringLiteral("Contents"));
    QCOMPARE(TextsFor(0x41f).forward, QStringLiteral("İleri"));
}

void TestHelpViewer::programReportsErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("exitCode");
    // Exit code 1 means that the named file could not be shown, and 2 that the command line named
    // none.
    QTest::newRow("missing") << QStringList{"/nonexistent/TovikSudoku-English.chm"} << "does not exist" << 1;
    // The temporary folder does not exist yet when the rows are built, so this word is replaced by
    // the real path in programReportsErrors().
    QTest::newRow("damaged") << QStringList{"DAMAGED"} << "is not a help file, or it is damaged" << 1;
    QTest::newRow("no file named") << QStringList{} << "Usage: tovik-help FILE" << 2;
}

void TestHelpViewer::programReportsErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.chm"));
    // The right first four bytes alone must not be enough: 204 bytes that only begin like a help
    // file count as damaged.
    tovik::test::WriteAll(damaged, QByteArray("ITSF") + QByteArray(200, '\x01'));
    for (QString& a : args) {
        if (a == QLatin1String("DAMAGED"))
            a = damaged;
    }
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    QProcess p;
    // No quit timer is set here, unlike in prepareViewer(). The program has to end by itself once
    // its message is dealt with.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVIK_DIALOG_LOG"), log);
    p.setProcessEnvironment(env);
    p.start(binFile("tovik-help"), args);
    QVERIFY(p.waitForFinished(20000));
    // A crash would also end the process, so the way it ended is checked before its code.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // The log holds one JSON object per line, and a single line means a single message. An empty
    // log would also split into one (empty) line, but then the check of "kind" fails.
    const QList<QByteArray> lines = tovik::test::ReadAll(log).trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    const QJsonObject box = QJsonDocument::fromJson(lines.constFirst()).object();
    QCOMPARE(box.value(QStringLiteral("kind")).toString(), QStringLiteral("MessageBox"));
    QCOMPARE(box.value(QStringLiteral("icon")).toString(), QStringLiteral("Error"));
    QVERIFY2(box.value(QStringLiteral("text")).toString().contains(expected), lines.constFirst().constData());
    // The same words go to standard error, for a start from a terminal.
    QVERIFY(p.readAllStandardError().contains(expected.toUtf8()));
}

void TestHelpViewer::programShowsFile()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    QProcess p;
    prepareViewer(p, log);
    // The name with ü also takes the path through the command line and back out of the log.
    p.start(binFile("tovik-help"), {binFile("TovikSudoku-Türk.chm")});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    // The whole log is parsed as one document, so a second line, such as an error message, would
    // make the parse fail and the values below come back empty.
    const QJsonObject shown = QJsonDocument::fromJson(tovik::test::ReadAll(log).trimmed()).object();
    QCOMPARE(shown.value(QStringLiteral("event")).toString(), QStringLiteral("help shown"));
    QCOMPARE(shown.value(QStringLiteral("file")).toString(), binFile("TovikSudoku-Türk.chm"));
    QCOMPARE(shown.value(QStringLiteral("topic")).toString(), QStringLiteral("/index.html"));
}

// Files that crashed or hung the viewer: each now ends it at once with the
// message (and its button) in the language the file's name gives.
void TestHelpViewer::programRefusesBadFiles_data()
{
    // "kind" picks how the file is spoilt, "name" decides the language of the message, and
    // "expected" and "ok" are the words in that language.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("ok");
    // Two bytes of the reset table changed: the block length 0.
    QTest::newRow("block length 0") << "block length 0" << "TovikSudoku-English.chm"
                                    << "is not a help file, or it is damaged" << "OK";
    QTest::newRow("contents 60,000 deep")
        << "deep" << "TovikSudoku-Deutsch.chm"
        << QString::fromUtf8("ist keine Hilfedatei oder beschädigt: ihr Inhaltsverzeichnis ist tiefer als 100 Ebenen")
        << "OK";
    // Opening a pipe for reading waits until somebody writes to it. Nobody does here, so the
    // viewer has to notice the kind of file before it opens it in the ordinary way.
    QTest::newRow("pipe") << "fifo" << QString::fromUtf8("TovikSudoku-Türk.chm")
                          << QString::fromUtf8("yardım dosyası okunamıyor: normal bir dosya değil") << "Tamam";
    // The name leads to /dev/zero, which never comes to an end, so reading it whole would not
    // finish.
    QTest::newRow("device") << "device" << "TovikSudoku-Polski.chm"
                            << QString::fromUtf8("to nie jest zwykły plik") << "OK";
    // No branch of the test handles this kind, so nothing is created at the path.
    QTest::newRow("missing") << "missing" << "TovikSudoku-Spanish.chm" << "no existe" << "Aceptar";
    QTest::newRow("cut short") << "truncated" << "TovikSudoku-Magyar.chm"
                               << QString::fromUtf8("fájl nem súgófájl, vagy megsérült") << "OK";
}

void TestHelpViewer::programRefusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(QString, ok);
    QTemporaryDir dir;
    // The copy gets the name from the row whatever its content is: the language is taken from the
    // name, since a damaged file cannot be asked for it.
    const QString path = dir.filePath(name);
    if (kind == QLatin1String("block length 0")) {
        QByteArray bytes = tovik::test::ReadAll(englishFile());
        const std::optional<ChmLayout> layout = CheckChmLayout(bytes);
        QVERIFY(layout);
        const ChmUnit* table = layout->find(
            "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable");
        QVERIFY(table);
        const qsizetype blockLength = qsizetype(layout->dataOffset + table->start + 32);
        // The bytes 00 80 00 00 read lowest first give 0x8000, or 32768. Checking them first
        // proves that the offset is right; with the 0x80 cleared the block length is 0.
        QCOMPARE(bytes.mid(blockLength, 4), QByteArray("\x00\x80\x00\x00", 4));
        bytes[blockLength + 1] = '\0';
        bytes[blockLength + 2] = '\0';
        tovik::test::WriteAll(path, bytes);
    } else if (kind == QLatin1String("deep")) {
        QVERIFY(QFile::copy(QStringLiteral(TOVIK_DEEP_HELP_FIXTURE), path));
        // The file is small although its contents nest so deeply, so a limit on file size could
        // not take the place of the limit on depth.
        QVERIFY(QFileInfo(path).size() < 40 * 1024);
    } else if (kind == QLatin1String("fifo")) {
        // mkfifo returns 0 on success; without that check a failure would turn this row into the
        // "missing" case.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // A link needs no special rights, unlike a device file, and it lets the path carry the
        // Polish name.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("truncated")) {
        tovik::test::WriteAll(path, tovik::test::ReadAll(binFile("TovikSudoku-Magyar.chm")).left(5000));
    }
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    QProcess p;
    // The quit timer set here matters only if a window does open. The viewer would then leave with
    // 0, as in programShowsFile(), and the check for 1 below would fail.
    prepareViewer(p, log);
    p.start(binFile("tovik-help"), {path});
    // When the wait runs out the test fails here, and the destructor of p kills the process, so a
    // hanging viewer is not left behind.
    QVERIFY2(p.waitForFinished(20000), "the viewer hangs");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QList<QByteArray> lines = tovik::test::ReadAll(log).trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    const QJsonObject box = QJsonDocument::fromJson(lines.constFirst()).object();
    QCOMPARE(box.value(QStringLiteral("icon")).toString(), QStringLiteral("Error"));
    const QString text = box.value(QStringLiteral("text")).toString();
    QVERIFY2(text.contains(expected), qPrintable(text));
    // The message names the path as it was given; for the device row that is the link, not its
    // target.
    QVERIFY2(text.contains(path), qPrintable(text));
    // Comparing the whole array also shows that there is just one button.
    QCOMPARE(box.value(QStringLiteral("buttonTitles")).toArray(), QJsonArray{ok});
}

void TestHelpViewer::indexTabJumpsToTopics()
{
    QString error;
    std::unique_ptr<HelpWindow> w = HelpWindow::Open(englishFile(), &error);
    QVERIFY2(w, qPrintable(error));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTabWidget* tabs = w->sideTabs();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Index"));
    QTabBar* bar = tabs->tabBar();
    QVERIFY(bar->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);

    // Typing finds the keyword, Enter shows its page.
    QLineEdit* keyword = w->indexKeyword();
    QCOMPARE(keyword->placeholderText(), QStringLiteral("Type in a keyword"));
    QTest::keyClicks(keyword, QStringLiteral("sol"));
    // The keyword is found by its beginning and without regard to case: "sol" moves the list to
    // "Solver".
    QCOMPARE(w->indexList()->currentItem()->text(), QStringLiteral("Solver"));
    QTest::keyClick(keyword, Qt::Key_Return);
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));

    // A click on a keyword shows its page; Back returns.
    QListWidget* list = w->indexList();
    const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("Preview"), Qt::MatchExactly);
    // Exactly one match is wanted, because the click below goes to the first one.
    QCOMPARE(found.size(), 1);
    // The rectangle of an item outside the visible part of the list is no place to click, so the
    // list is scrolled first.
    list->scrollToItem(found.constFirst());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.constFirst()).center());
    QCOMPARE(w->currentTopic(), QStringLiteral("/printing.html"));
    w->backAction()->trigger();
    // Jumps from the index go into the same history as those from links and contents.
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));

    // In Polish, with Polish keywords.
    std::unique_ptr<HelpWindow> pl = HelpWindow::Open(binFile("TovikSudoku-Polski.chm"), &error);
    QVERIFY2(pl, qPrintable(error));
    QCOMPARE(pl->sideTabs()->tabText(1), QStringLiteral("Indeks"));
    // This window is never shown; the keys are sent straight to the keyword field, which works
    // without it.
    QTest::keyClicks(pl->indexKeyword(), QString::fromUtf8("podg"));
    QTest::keyClick(pl->indexKeyword(), Qt::Key_Return);
    QCOMPARE(pl->currentTopic(), QStringLiteral("/printing.html"));

    // A file without an index shows its contents alone, without tabs.
    std::unique_ptr<HelpWindow> plain = HelpWindow::Open(QStringLiteral(TOVIK_HELP_FIXTURE), &error);
    QVERIFY2(plain, qPrintable(error));
    plain->show();
    QCOMPARE(plain->sideTabs()->count(), 1);
    QVERIFY(!plain->sideTabs()->tabBar()->isVisible());
    // indexList() is null for a file without an index, so other code has to test it before use.
    QVERIFY(!plain->indexList());
}

// Each of the game's twelve languages has all of the viewer's words, the
// messages take the file (and reason) where the English ones do, and a file
// named as the game names it gets them.
void TestHelpViewer::everyLanguageHasItsWords()
{
    const char* names[] = {"Portuguese", "Deutsch", "English", "Spanish", "French", "Italian",
                           "Magyar",     "Polski",  "Roman",   "Suomalainen", "Svensk", "Türk"};
    const ViewerTexts english = TextsFor(0x409);
    QSet<QString> damagedTexts;
    for (const char* name : names) {
        const QString file = QStringLiteral("TovikSudoku-%1.chm").arg(QString::fromUtf8(name));
        // The folder in front must not matter: only the file name decides the language.
        const quint32 id = LanguageOfFileName(QStringLiteral("/some/where/") + file);
        // 0 stands for a name that gives no language. TextsFor(0) would quietly answer in English,
        // so the id is checked before it is used.
        QVERIFY2(id != 0, name);
        const ViewerTexts t = TextsFor(id);
        const QStringList words{t.back, t.forward, t.contents, t.index, t.keyword, t.missingPage, t.ok,
                                t.indexUnreadable, t.systemUnreadable, t.systemCutShort, t.contentsUnreadable};
        for (const QString& w : words)
            QVERIFY2(!w.isEmpty(), name);
        // %1 takes the path. A translation that lost it would show a message without the name of
        // the file.
        for (const QString& m : {t.fileMissing, t.fileNotRegular, t.fileUnreadable, t.damaged})
            QVERIFY2(m.contains(QLatin1String("%1")), qPrintable(m));
        // These two also give a reason, which goes into %2.
        QVERIFY(t.fileUnreadable.contains(QLatin1String("%2")) && t.damaged.contains(QLatin1String("%2")));
        QVERIFY(t.contentsTooDeep.contains(QLatin1String("%1")) && t.startPageUnreadable.contains(QLatin1String("%1")));
        damagedTexts.insert(t.damaged);
        // Only two of the texts are compared here, as a sample: a language that merely fell back
        // to English would fail on them.
        if (id != 0x409)
            QVERIFY2(t.fileMissing != english.fileMissing && t.keyword != english.keyword, name);
    }
    // Twelve different texts mean that no two languages share one, so a table entry copied from
    // another language shows up.
    QCOMPARE(damagedTexts.size(), 12);
    QCOMPARE(LanguageOfFileName(QStringLiteral("help.chm")), 0u);
    QCOMPARE(TextsFor(0).ok, QStringLiteral("OK"));
}

// The way the game starts the viewer: detached, with a bare name taken from
// the current folder.
void TestHelpViewer::launcherStartsViewerDetached()
{
    QCOMPARE(HelpViewerPath(), binFile("tovik-help"));
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    // LaunchHelpViewer takes nothing but the file name, so the variables are set in this process,
    // and the viewer inherits them.
    qputenv("TOVIK_DIALOG_LOG", log.toLocal8Bit());
    qputenv("TOVIK_QUIT_AFTER_MS", "0");
    // The old folder is kept because the change holds for the whole process and would affect the
    // relative paths of later code.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(TOVIK_BIN_DIR));
    const bool started = LaunchHelpViewer(QStringLiteral("TovikSudoku-Portuguese.chm"));
    // Folder and variables are put back before the first check, since a failing QVERIFY returns at
    // once and would skip the cleanup. The viewer has its own copy of the environment by then.
    QDir::setCurrent(before);
    qunsetenv("TOVIK_DIALOG_LOG");
    qunsetenv("TOVIK_QUIT_AFTER_MS");
    QVERIFY(started);
    // A detached viewer leaves no process object to wait for, so its log is read again and again
    // until the event appears or 20 seconds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(tovik::test::ReadAll(log).contains("help shown"), 20000);
    const QJsonObject shown = QJsonDocument::fromJson(tovik::test::ReadAll(log).trimmed()).object();
    // The game passed a bare name, yet the log gives the full path: the viewer was started with
    // the right folder and found the file there.
    QCOMPARE(shown.value(QStringLiteral("file")).toString(), binFile("TovikSudoku-Portuguese.chm"));
}

// Windows and widgets need a QApplication, so this is the full main and not the guiless one.
QTEST_MAIN(TestHelpViewer)
#include "test_helpviewer.moc"
