// The help viewer: reading contents and paths, its window (start page,
// contents, links, back and forward, its words by the file's language) and
// the error of a missing or damaged file, in the window class and in the
// real program.
#include "ChmFile.h"
#include "HelpLauncher.h"
#include "HelpWindow.h"

#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tovik::help;

namespace {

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
    for (const TocEntry& e : entries) {
        out.append(QString(depth * 2, QLatin1Char(' ')) + e.name + QLatin1Char('|') + e.local);
        flatten(e.children, depth + 1, out);
    }
}

QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constFirst();
}

void clickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QVERIFY(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Clicks the link whose text starts with text.
void clickLink(HelpBrowser* browser, const QString& text)
{
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor at(browser->document());
    at.setPosition(found.selectionStart() + 2);
    const QPoint p = browser->cursorRect(at).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
private slots:
    void normalizePath_data();
    void normalizePath();
    void parseSitemap_data();
    void parseSitemap();
    void openErrors_data();
    void openErrors();
    void windowStartsAtDefaultTopic();
    void contentsLinksBackForward();
    void foldersAnchorsExternalAndMissingPages();
    void wordsFollowTheFilesLanguage();
    void programReportsErrors_data();
    void programReportsErrors();
    void programShowsFile();
    void launcherStartsViewerDetached();
};

void TestHelpViewer::normalizePath_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("bare") << "index.html" << "/index.html";
    QTest::newRow("absolute") << "/index.html" << "/index.html";
    QTest::newRow("fragment and query") << "board.html?x=1#keys" << "/board.html";
    QTest::newRow("dots") << "/a/./b/../c.html" << "/a/c.html";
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
    QTest::newRow("nested, site properties skipped")
        << QByteArray(R"(<object type="text/site properties"><param name="Window Styles" value="1"></object>
<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="One"><param name="Local" value="one.html"></OBJECT>
<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Two"><param name="Local" value="sub/two.html#a"></OBJECT>
</UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Three"><param name="Local" value="x.chm::/three.html"></OBJECT></UL>)")
        << QStringList{"One|/one.html", "  Two|/sub/two.html#a", "Three|/three.html"};
    QTest::newRow("entities, single quotes, bare values, heading without page")
        << QByteArray(R"(<ul><li><object type='text/sitemap'><param name=Name value='A &amp; B &#246;&#x131;'></object>
<ul><li><object type="text/sitemap"><param name="name" value="C"><param name="local" value=c.html></object></ul></ul>)")
        << QStringList{QString::fromUtf8("A & B öı|"), "  C|/c.html"};
    QTest::newRow("stray lists and unclosed items")
        << QByteArray(R"(<ul><ul><li><object type="text/sitemap"><param name="Name" value="D"><param name="Local" value="d.html"></object></ul></ul></ul>
<li><object type="text/sitemap"><param name="Local" value="nameless.html"></object>)")
        << QStringList{"D|/d.html"};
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
        QFile english(englishFile());
        QVERIFY(english.open(QIODevice::ReadOnly));
        QByteArray bytes = english.readAll();
        if (kind == QLatin1String("empty"))
            bytes.clear();
        else if (kind == QLatin1String("text"))
            bytes = "How to play\n";
        else
            bytes.truncate(3000);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ChmFile chm;
    QVERIFY(!chm.open(path));
    QVERIFY2(chm.errorString().contains(expected), qPrintable(chm.errorString()));
    QVERIFY(chm.errorString().contains(path));
    QVERIFY(!chm.read(QStringLiteral("/index.html")));

    QString error;
    QVERIFY(!HelpWindow::Open(path, &error));
    QCOMPARE(error, chm.errorString());
}

void TestHelpViewer::windowStartsAtDefaultTopic()
{
    QString error;
    std::unique_ptr<HelpWindow> w = HelpWindow::Open(englishFile(), &error);
    QVERIFY2(w, qPrintable(error));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowTitle(), QStringLiteral("TovikSudoku Help"));
    QCOMPARE(w->currentTopic(), QStringLiteral("/index.html"));
    const QString text = w->browser()->toPlainText();
    QVERIFY(text.contains(QLatin1String("How to play")));
    QVERIFY(text.contains(QLatin1String("The rules")));
    QCOMPARE(w->browser()->documentTitle(), QStringLiteral("How to play"));
    // The style sheet inside the file is applied: headings in the help's blue.
    QTextCursor heading(w->browser()->document());
    heading.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(heading.charFormat().foreground().color(), QColor(0x1b, 0x4f, 0x8a));
    QTreeWidget* tree = w->contentsTree();
    QCOMPARE(tree->topLevelItemCount(), 6);
    QCOMPARE(tree->currentItem(), itemNamed(tree, QStringLiteral("How to play")));
    QCOMPARE(itemNamed(tree, QStringLiteral("The solver"))->parent(), tree->topLevelItem(0));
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
    w->backAction()->trigger();
    QCOMPARE(w->currentTopic(), QStringLiteral("/index.html"));
    QVERIFY(!w->backAction()->isEnabled());

    // The keys of a browser: Alt+Right, Alt+Left.
    QTest::keyClick(w->browser(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));
    w->forwardAction()->trigger();
    QCOMPARE(w->currentTopic(), QStringLiteral("/undo.html"));
    QVERIFY(!w->forwardAction()->isEnabled());
    QTest::keyClick(w->browser(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w->currentTopic(), QStringLiteral("/solver.html"));

    // Clicking the entry of the page shown changes nothing.
    clickItem(tree, itemNamed(tree, QStringLiteral("The solver")));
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
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/tovik"))});
    QCOMPARE(w->currentTopic(), QStringLiteral("/start.html"));

    // A page in a folder, reached at an anchor, with its style sheet one up.
    clickItem(tree, itemNamed(tree, QStringLiteral("Deep page")));
    QCOMPARE(w->currentTopic(), QStringLiteral("/sub/deep.html"));
    QCOMPARE(w->browser()->source().fragment(), QStringLiteral("part"));
    QVERIFY(w->browser()->toPlainText().contains(QLatin1String("A part further down")));
    QTextCursor heading(w->browser()->document());
    heading.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(heading.charFormat().foreground().color(), QColor(0x1b, 0x4f, 0x8a));
    clickLink(w->browser(), QStringLiteral("Back up to the start"));
    QCOMPARE(w->currentTopic(), QStringLiteral("/start.html"));

    // A link to a page the file lacks says so in the page.
    clickLink(w->browser(), QStringLiteral("A page that is not there"));
    QCOMPARE(w->currentTopic(), QStringLiteral("/gone.html"));
    QVERIFY(w->browser()->toPlainText().contains(QLatin1String("This page is not in the help file.")));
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
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblContents"))->text(), QStringLiteral("Conteúdo"));
    QVERIFY(w->browser()->toPlainText().contains(QStringLiteral("Como jogar")));
    QCOMPARE(TextsFor(0x409).back, QStringLiteral("Back"));
    QCOMPARE(TextsFor(0).contents, QStringLiteral("Contents"));
    QCOMPARE(TextsFor(0x41f).forward, QStringLiteral("İleri"));
}

void TestHelpViewer::programReportsErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("missing") << QStringList{"/nonexistent/TovikSudoku-English.chm"} << "does not exist" << 1;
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
    tovik::test::WriteAll(damaged, QByteArray("ITSF") + QByteArray(200, '\x01'));
    for (QString& a : args) {
        if (a == QLatin1String("DAMAGED"))
            a = damaged;
    }
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVIK_DIALOG_LOG"), log);
    p.setProcessEnvironment(env);
    p.start(binFile("tovik-help-test"), args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QList<QByteArray> lines = tovik::test::ReadAll(log).trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    const QJsonObject box = QJsonDocument::fromJson(lines.constFirst()).object();
    QCOMPARE(box.value(QStringLiteral("kind")).toString(), QStringLiteral("MessageBox"));
    QCOMPARE(box.value(QStringLiteral("icon")).toString(), QStringLiteral("Error"));
    QVERIFY2(box.value(QStringLiteral("text")).toString().contains(expected), lines.constFirst().constData());
    QVERIFY(p.readAllStandardError().contains(expected.toUtf8()));
}

void TestHelpViewer::programShowsFile()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVIK_DIALOG_LOG"), log);
    env.insert(QStringLiteral("TOVIK_QUIT_AFTER_MS"), QStringLiteral("0"));
    p.setProcessEnvironment(env);
    p.start(binFile("tovik-help-test"), {binFile("TovikSudoku-Türk.chm")});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject shown = QJsonDocument::fromJson(tovik::test::ReadAll(log).trimmed()).object();
    QCOMPARE(shown.value(QStringLiteral("event")).toString(), QStringLiteral("help shown"));
    QCOMPARE(shown.value(QStringLiteral("file")).toString(), binFile("TovikSudoku-Türk.chm"));
    QCOMPARE(shown.value(QStringLiteral("topic")).toString(), QStringLiteral("/index.html"));
}

// The way the game starts the viewer: detached, with a bare name taken from
// the current folder.
void TestHelpViewer::launcherStartsViewerDetached()
{
    QCOMPARE(HelpViewerPath(), binFile("tovik-help-test"));
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    qputenv("TOVIK_DIALOG_LOG", log.toLocal8Bit());
    qputenv("TOVIK_QUIT_AFTER_MS", "0");
    const QString before = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(TOVIK_BIN_DIR));
    const bool started = LaunchHelpViewer(QStringLiteral("TovikSudoku-Portuguese.chm"));
    QDir::setCurrent(before);
    qunsetenv("TOVIK_DIALOG_LOG");
    qunsetenv("TOVIK_QUIT_AFTER_MS");
    QVERIFY(started);
    QTRY_VERIFY_WITH_TIMEOUT(tovik::test::ReadAll(log).contains("help shown"), 20000);
    const QJsonObject shown = QJsonDocument::fromJson(tovik::test::ReadAll(log).trimmed()).object();
    QCOMPARE(shown.value(QStringLiteral("file")).toString(), binFile("TovikSudoku-Portuguese.chm"));
}

QTEST_MAIN(TestHelpViewer)
#include "test_helpviewer.moc"
