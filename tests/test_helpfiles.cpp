// The twelve help files the build puts into the data folder: each opens at
// its start page, and every page of every file is in its contents and links
// only to pages (and anchors) that are there.
#include "ChmFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace tovik::help;

namespace {

struct HelpFile {
    const char* name;
    quint32 languageId;
};

// In the order of the language numbers 1..12.
const HelpFile kFiles[] = {
    {"TovikSudoku-Portuguese.chm", 0x816}, {"TovikSudoku-Deutsch.chm", 0x407},
    {"TovikSudoku-English.chm", 0x409},    {"TovikSudoku-Spanish.chm", 0xc0a},
    {"TovikSudoku-French.chm", 0x40c},     {"TovikSudoku-Italian.chm", 0x410},
    {"TovikSudoku-Magyar.chm", 0x40e},     {"TovikSudoku-Polski.chm", 0x415},
    {"TovikSudoku-Roman.chm", 0x418},      {"TovikSudoku-Suomalainen.chm", 0x40b},
    {"TovikSudoku-Svensk.chm", 0x41d},     {"TovikSudoku-Türk.chm", 0x41f},
};

QString pathOf(const char* name)
{
    return QDir(QStringLiteral(TOVIK_BIN_DIR)).filePath(QString::fromUtf8(name));
}

void collect(const QList<TocEntry>& entries, QStringList& locals)
{
    for (const TocEntry& e : entries) {
        QVERIFY2(!e.name.isEmpty(), qPrintable(e.local));
        locals.append(e.local);
        collect(e.children, locals);
    }
}

QStringList pagesOf(const ChmFile& f)
{
    QStringList pages;
    for (const QString& p : f.files()) {
        if (p.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
            pages.append(p);
    }
    pages.sort();
    return pages;
}

// The ids and names a page offers as link targets.
QSet<QString> anchorsOf(const QByteArray& html)
{
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)\\s*=\\s*\"([^\"]*)\""));
    QSet<QString> out;
    for (auto it = anchor.globalMatch(QString::fromUtf8(html)); it.hasNext();)
        out.insert(it.next().captured(1));
    return out;
}

} // namespace

class TestHelpFiles : public QObject {
    Q_OBJECT
private slots:
    void eachFile_data();
    void eachFile();
    void languagesShareTheirPages();
};

void TestHelpFiles::eachFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<quint32>("languageId");
    for (const HelpFile& f : kFiles)
        QTest::newRow(f.name) << pathOf(f.name) << f.languageId;
}

void TestHelpFiles::eachFile()
{
    QFETCH(QString, path);
    QFETCH(quint32, languageId);
    ChmFile f;
    QVERIFY2(f.open(path), qPrintable(f.errorString()));
    QCOMPARE(f.languageId(), languageId);
    QVERIFY(f.title().contains(QLatin1String("TovikSudoku")));
    QCOMPARE(f.defaultTopic(), QStringLiteral("/index.html"));
    QVERIFY(f.read(f.defaultTopic()).has_value());

    QStringList locals;
    collect(f.contents(), locals);
    QVERIFY(!locals.isEmpty());
    QCOMPARE(locals.constFirst(), f.defaultTopic());
    QSet<QString> inContents;
    for (const QString& local : locals) {
        QVERIFY2(f.contains(local), qPrintable(local));
        inContents.insert(NormalizePath(local));
    }

    const QStringList pages = pagesOf(f);
    QCOMPARE(pages.size(), 11);
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""));
    for (const QString& page : pages) {
        QVERIFY2(inContents.contains(page), qPrintable(page + QStringLiteral(" is not in the contents")));
        const std::optional<QByteArray> html = f.read(page);
        QVERIFY2(html.has_value(), qPrintable(page));
        QVERIFY2(html->contains("<h1>"), qPrintable(page));
        const QUrl base = QUrl(QStringLiteral("chm:") + page);
        for (auto it = link.globalMatch(QString::fromUtf8(*html)); it.hasNext();) {
            const QString href = it.next().captured(1);
            const QUrl target = base.resolved(QUrl(href));
            const QString where = page + QStringLiteral(" -> ") + href;
            QVERIFY2(target.scheme() == QLatin1String("chm"), qPrintable(where));
            const std::optional<QByteArray> to = f.read(target.path());
            QVERIFY2(to.has_value(), qPrintable(where));
            if (target.hasFragment())
                QVERIFY2(anchorsOf(*to).contains(target.fragment()), qPrintable(where));
        }
    }
}

// Every language has the same pages, and its own words in them.
void TestHelpFiles::languagesShareTheirPages()
{
    ChmFile english;
    QVERIFY(english.open(pathOf("TovikSudoku-English.chm")));
    const QStringList pages = pagesOf(english);
    for (const HelpFile& h : kFiles) {
        ChmFile f;
        QVERIFY2(f.open(pathOf(h.name)), qPrintable(f.errorString()));
        QCOMPARE(pagesOf(f), pages);
        if (f.languageId() == english.languageId())
            continue;
        for (const QString& page : pages)
            QVERIFY2(*f.read(page) != *english.read(page), qPrintable(QString::fromUtf8(h.name) + page));
    }
}

QTEST_GUILESS_MAIN(TestHelpFiles)
#include "test_helpfiles.moc"
