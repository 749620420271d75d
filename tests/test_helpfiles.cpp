// The twelve help files the build puts into the data folder: each opens at
// its start page, every page of every file is in its contents and links only
// to pages (and anchors) that are there, every keyword of its index leads to
// a page, and its title is stored in the code page of its language.
#include "ChmFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <iconv.h>

using namespace tovik::help;

namespace {

struct HelpFile {
    const char* name;
    quint32 languageId;
    const char* folder; // of its sources, resources/help/<folder>
    const char* codePage;
};

// In the order of the language numbers 1..12.
const HelpFile kFiles[] = {
    {"TovikSudoku-Portuguese.chm", 0x816, "pt", "CP1252"}, {"TovikSudoku-Deutsch.chm", 0x407, "de", "CP1252"},
    {"TovikSudoku-English.chm", 0x409, "en", "CP1252"},    {"TovikSudoku-Spanish.chm", 0xc0a, "es", "CP1252"},
    {"TovikSudoku-French.chm", 0x40c, "fr", "CP1252"},     {"TovikSudoku-Italian.chm", 0x410, "it", "CP1252"},
    {"TovikSudoku-Magyar.chm", 0x40e, "hu", "CP1250"},     {"TovikSudoku-Polski.chm", 0x415, "pl", "CP1250"},
    {"TovikSudoku-Roman.chm", 0x418, "ro", "CP1250"},      {"TovikSudoku-Suomalainen.chm", 0x40b, "fi", "CP1252"},
    {"TovikSudoku-Svensk.chm", 0x41d, "sv", "CP1252"},     {"TovikSudoku-Türk.chm", 0x41f, "tr", "CP1254"},
};

// The title entry (code 3) of a file's system data, as stored.
QByteArray storedTitle(const QByteArray& system)
{
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const auto* p = reinterpret_cast<const uchar*>(system.constData() + at);
        const int code = p[0] | p[1] << 8;
        const int length = p[2] | p[3] << 8;
        if (code == 3) {
            const QByteArray data = system.mid(at + 4, length);
            return data.left(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0'));
        }
        at += 4 + length;
    }
    return {};
}

QByteArray encode(const QString& text, const char* codePage)
{
    const iconv_t cd = iconv_open(codePage, "UTF-8");
    if (cd == iconv_t(-1))
        return {};
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 4, '\0');
    char* from = in.data();
    size_t fromLeft = size_t(in.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    const bool ok = iconv(cd, &from, &fromLeft, &to, &toLeft) != size_t(-1);
    iconv_close(cd);
    return ok ? out.left(out.size() - qsizetype(toLeft)) : QByteArray();
}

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
    void titlesInTheirCodePage();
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

    // The index: a good score of keywords, each leading to a page.
    QStringList keywords;
    collect(f.index(), keywords);
    QVERIFY(keywords.size() >= 20);
    for (const QString& local : keywords)
        QVERIFY2(f.contains(local), qPrintable(local));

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

// Each title as its project gives it, stored in the code page its language
// id names (so that any reader shows it right), and read back as written.
void TestHelpFiles::titlesInTheirCodePage()
{
    for (const HelpFile& h : kFiles) {
        QFile hhp(QStringLiteral(TOVIK_SOURCE_DIR "/resources/help/%1/help.hhp").arg(QString::fromUtf8(h.folder)));
        QVERIFY(hhp.open(QIODevice::ReadOnly));
        static const QRegularExpression titleLine(QStringLiteral("^Title=(.*)$"),
                                                  QRegularExpression::MultilineOption);
        const QString title = titleLine.match(QString::fromUtf8(hhp.readAll())).captured(1).trimmed();
        QVERIFY2(!title.isEmpty(), h.folder);
        ChmFile f;
        QVERIFY2(f.open(pathOf(h.name)), qPrintable(f.errorString()));
        const QByteArray stored = storedTitle(*f.read(QStringLiteral("/#SYSTEM")));
        const QByteArray expected = encode(title, h.codePage);
        QVERIFY2(!expected.isEmpty(), h.name);
        QCOMPARE(stored, expected);
        QCOMPARE(f.title(), title);
    }
}

QTEST_GUILESS_MAIN(TestHelpFiles)
#include "test_helpfiles.moc"
