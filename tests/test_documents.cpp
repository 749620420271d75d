// The per-language rich-text documents the About and article windows show,
// and the one loader that finds them.
#include "platform/RichTextResource.h"
#include "support/PlantedPipe.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace tovik;

namespace {

const QStringList kPrefixes = {QStringLiteral("WARNING_"), QStringLiteral("WIKIPEDIA_")};

struct Language {
    int number;
    const char* suffix;
    // A common word that this language's documents use and no other
    // language's document does.
    const char* word;
};

const Language kLanguages[] = {
    {1, "PORTUGUESE", "não"}, {2, "DEUTSCH", "und"},    {3, "ENGLISH", "the"},
    {4, "SPANISH", "los"},    {5, "FRENCH", "une"},     {6, "ITALIAN", "che"},
    {7, "MAGIAR", "és"},      {8, "POLISH", "jest"},    {9, "ROMANIAN", "și"},
    {10, "FINLAND", "että"},  {11, "SWEDISH", "och"},   {12, "TURKISH", "için"},
};

bool hasWord(const QString& text, const QString& word)
{
    const QRegularExpression re(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(word)),
                                QRegularExpression::CaseInsensitiveOption
                                    | QRegularExpression::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

int wordCount(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return int(text.split(space, Qt::SkipEmptyParts).size());
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void eachLanguageLoadsItsOwnDocument_data();
    void eachLanguageLoadsItsOwnDocument();
    void aMissingDocumentRaisesTheError();
};

void TestDocuments::eachLanguageLoadsItsOwnDocument_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("language");
    for (const QString& prefix : kPrefixes)
        for (const Language& l : kLanguages)
            QTest::newRow(qPrintable(prefix + QString::fromLatin1(l.suffix))) << prefix << l.number;
}

void TestDocuments::eachLanguageLoadsItsOwnDocument()
{
    QFETCH(QString, prefix);
    QFETCH(int, language);
    const Language& lang = kLanguages[language - 1];
    QCOMPARE(LanguageSuffix(language), QString::fromLatin1(lang.suffix));
    QCOMPARE(RichTextResourcePath(prefix, language),
             QStringLiteral(":/documents/%1%2.html").arg(prefix, QString::fromLatin1(lang.suffix)));

    // Stored as valid UTF-8, and says so, so a browser or editor reads it alike.
    QFile file(RichTextResourcePath(prefix, language));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    QVERIFY2(!utf8.hasError(), "not valid UTF-8");
    QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));

    const QString html = LoadRichText(prefix, language);
    QCOMPARE(html, decoded);
    QTextDocument doc;
    doc.setHtml(html);
    const QString text = doc.toPlainText();
    // A notice is a heading and two points; an article runs to a few screens.
    const int words = wordCount(text);
    QVERIFY2(words >= (prefix == QLatin1String("WARNING_") ? 60 : 800), qPrintable(QString::number(words)));
    if (prefix == QLatin1String("WARNING_")) {
        // A heading and two numbered points, all within the About window's
        // notice area (566 x 120 at Tahoma 11 px), which has no scroll bars.
        QCOMPARE(doc.blockCount(), 3);
        QVERIFY(doc.findBlockByNumber(1).text().startsWith(QLatin1String("1.")));
        QVERIFY(doc.findBlockByNumber(2).text().startsWith(QLatin1String("2.")));
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        QTextDocument fitted;
        fitted.setDefaultFont(font);
        fitted.setHtml(html);
        fitted.setTextWidth(566);
        QVERIFY2(fitted.size().height() <= 120, qPrintable(QString::number(fitted.size().height())));
    }

    // Its own language, and no other language's word.
    QVERIFY2(hasWord(text, QString::fromUtf8(lang.word)), lang.word);
    for (const Language& other : kLanguages)
        if (other.number != language)
            QVERIFY2(!hasWord(text, QString::fromUtf8(other.word)), other.word);

    // Nothing it refers to can be missing: no pictures, no outside links, and
    // every link inside goes to an anchor the document has.
    QVERIFY(!html.contains(QLatin1String("<img"), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QLatin1String("src="), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QLatin1String("url("), Qt::CaseInsensitive));
    QSet<QString> anchors;
    QStringList links;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QVERIFY2(!f.isImageFormat(), "a picture");
            for (const QString& name : f.anchorNames())
                anchors.insert(name);
            if (!f.anchorHref().isEmpty())
                links << f.anchorHref();
        }
    }
    for (const QString& link : links) {
        QVERIFY2(link.startsWith(QLatin1Char('#')), qPrintable(link));
        QVERIFY2(anchors.contains(link.mid(1)), qPrintable(link));
    }
}

void TestDocuments::aMissingDocumentRaisesTheError()
{
    // An unknown document, and languages outside the table: the error, never an empty text.
    const QList<QPair<QString, int>> cases = {
        {QStringLiteral("NOTHERE_"), 3}, {QStringLiteral("WARNING_"), 0}, {QStringLiteral("WARNING_"), 13}};
    for (const auto& [prefix, language] : cases) {
        try {
            const QString text = LoadRichText(prefix, language);
            QFAIL(qPrintable(QStringLiteral("loaded %1 characters").arg(text.size())));
        } catch (const EResNotFound& e) {
            QVERIFY2(e.Message().contains(prefix), qPrintable(e.Message()));
        }
    }
    QVERIFY(LanguageSuffix(0).isEmpty());
    QVERIFY(LanguageSuffix(13).isEmpty());

    // A document that is not there, and one that is empty.
    QTemporaryDir folder;
    SetRichTextFolderForTesting(folder.path());
    const auto builtIn = qScopeGuard([] { SetRichTextFolderForTesting(std::nullopt); });
    QFile empty(folder.filePath(QStringLiteral("WARNING_ENGLISH.html")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile own(folder.filePath(QStringLiteral("WARNING_DEUTSCH.html")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("<p>Hinweis</p>");
    own.close();
    QCOMPARE(LoadRichText(QStringLiteral("WARNING_"), 2), QStringLiteral("<p>Hinweis</p>"));
    QVERIFY_THROWS_EXCEPTION(EResNotFound, LoadRichText(QStringLiteral("WARNING_"), 3));
    QVERIFY_THROWS_EXCEPTION(EResNotFound, LoadRichText(QStringLiteral("WIKIPEDIA_"), 2));

    // A pipe under a document's name: the error at once, no wait for a writer.
    const test::PlantedPipe pipe(folder.filePath(QStringLiteral("WARNING_SPANISH.html")), "<p>Aviso</p>");
    QVERIFY(pipe.made());
    QVERIFY_THROWS_EXCEPTION(EResNotFound, LoadRichText(QStringLiteral("WARNING_"), 4));
}

QTEST_MAIN(TestDocuments)
#include "test_documents.moc"
