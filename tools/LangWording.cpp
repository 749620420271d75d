#include "LangWording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace tovik::wording {

namespace {

enum { PT = 1, DE, EN, ES, FR, IT, HU, PL, RO, FI, SV, TR };

const char* const kFolders[kNumOfLanguages] = {"pt", "de", "en", "es", "fr", "it",
                                               "hu", "pl", "ro", "fi", "sv", "tr"};

QString Code(int language)
{
    return QString::fromLatin1(kFolders[language - 1]);
}

QRegularExpression TermExpression(const AvoidedTerm& term)
{
    // A letter or digit before the match would put it inside another word.
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])(?:%1)\\p{L}*").arg(QString::fromUtf8(term.pattern)),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

int LineAt(const QString& text, qsizetype offset)
{
    return static_cast<int>(text.left(offset).count(u'\n')) + 1;
}

// Where a match stands: the row, or the page and its line.
QString Place(const QString& where, const QString& text, qsizetype offset, bool byLine)
{
    return byLine ? QStringLiteral("%1:%2").arg(where).arg(LineAt(text, offset)) : where;
}

// The avoided words of the language in a text, each with where it stands.
QStringList FindTerms(const QString& text, int language, const QString& where, bool byLine)
{
    QStringList problems;
    for (const AvoidedTerm& term : AvoidedTerms()) {
        if (term.language != language)
            continue;
        QRegularExpressionMatchIterator it = TermExpression(term).globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            problems << QStringLiteral("%1: %2 says '%3'; the game says '%4'")
                            .arg(Place(where, text, m.capturedStart(), byLine), Code(language), m.captured(),
                                 QString::fromUtf8(term.instead));
        }
    }
    return problems;
}

// Number groups with a plain blank inside, each with where it stands.
QStringList FindBrokenNumbers(const QString& text, int language, const QString& where, bool byLine)
{
    static const QRegularExpression group(QStringLiteral("\\d [×x] \\d|\\d \\d{3}(?!\\d)"));
    QStringList problems;
    QRegularExpressionMatchIterator it = group.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        problems << QStringLiteral("%1: %2 '%3' can break across lines; keep the number together with no-break spaces")
                        .arg(Place(where, text, m.capturedStart(), byLine), Code(language), m.captured());
    }
    return problems;
}

QString ReadUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList HelpPages(const QString& folderPath)
{
    QStringList pages;
    const QDir dir(folderPath);
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        pages << dir.filePath(name);
    return pages;
}

QString DecodeEntities(const QString& text)
{
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        char32_t c = 0;
        if (name.startsWith(QLatin1String("#x")))
            c = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            c = name.mid(1).toUInt();
        else if (name == QLatin1String("nbsp"))
            c = 0xa0;
        else if (name == QLatin1String("amp"))
            c = u'&';
        else if (name == QLatin1String("lt"))
            c = u'<';
        else if (name == QLatin1String("gt"))
            c = u'>';
        else if (name == QLatin1String("quot"))
            c = u'"';
        out += c ? QString::fromUcs4(&c, 1) : m.captured();
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// Text of a page as a reader sees it, line breaks kept for the line numbers.
QString PageText(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return DecodeEntities(QString(html).replace(tag, QString()));
}

// A check of one text: its faults, each named by where the text stands
// (a table row, or a page whose line numbers are counted in the text).
using TextCheck = QStringList (*)(const QString& text, int language, const QString& where, bool byLine);

// Runs a check over every text cell of a table, in its cell's language.
QStringList CheckTableTexts(const LangTable& table, TextCheck check)
{
    QStringList problems;
    for (const LangEntry& e : table.Entries()) {
        if (e.kind == LangKind::Font || e.kind == LangKind::Charset || e.kind == LangKind::Locale)
            continue;
        for (int language = 1; language <= kNumOfLanguages; ++language) {
            problems += check(e.values.value(language - 1), language,
                              QStringLiteral("line %1 (%2)").arg(e.line).arg(e.identifier), false);
        }
    }
    return problems;
}

// Runs a check over the text of every page of a help folder.
QStringList CheckHelpTexts(const QString& folderPath, int language, TextCheck check)
{
    QStringList problems;
    for (const QString& page : HelpPages(folderPath))
        problems += check(PageText(ReadUtf8(page)), language, QFileInfo(page).fileName(), true);
    return problems;
}

QString WithoutAccelerator(QString caption)
{
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

// Every text of the language a window shows as a name of something.
QSet<QString> CaptionsOf(const QList<LangTable>& tables, int language)
{
    QSet<QString> captions;
    for (const LangTable& table : tables) {
        for (const LangEntry& e : table.Entries()) {
            const QString value = e.Value(language);
            switch (e.kind) {
            case LangKind::Caption:
            case LangKind::Collection:
            case LangKind::Extended:
            case LangKind::OtherString:
            case LangKind::DisplayLabel:
            case LangKind::String:
                captions.insert(WithoutAccelerator(value));
                break;
            case LangKind::Hint:
                for (const QString& part : value.split(u'|'))
                    captions.insert(WithoutAccelerator(part));
                break;
            case LangKind::MultiLine:
                for (const QString& item : CommaTextToList(value))
                    captions.insert(WithoutAccelerator(item));
                break;
            default:
                break;
            }
        }
    }
    return captions;
}

bool IsCaption(const QString& name, const QSet<QString>& captions)
{
    if (captions.contains(name))
        return true;
    // A caption cited without its colon ("Hints" for "Hints:"); a colon in
    // the citation must be the game's own, blank before it included.
    static const QRegularExpression colon(QStringLiteral("[\\s\\x{a0}\\x{202f}]*:$"));
    if (name.endsWith(u':'))
        return false;
    for (const QString& c : captions) {
        if (c.endsWith(u':') && QString(c).remove(colon) == name)
            return true;
    }
    return false;
}

} // namespace

int HelpFolderLanguage(const QString& folderPath)
{
    const QString name = QFileInfo(QDir::cleanPath(folderPath)).fileName();
    for (int i = 0; i < kNumOfLanguages; ++i) {
        if (name == QLatin1String(kFolders[i]))
            return i + 1;
    }
    return 0;
}

const QList<AvoidedTerm>& AvoidedTerms()
{
    static const QList<AvoidedTerm> terms = {
        // The main window's "Resuelto por la computadora".
        {ES, "ordenador", "computadora"},
        // The main window's "Rezolvat de computer".
        {RO, "calculator", "computer"},
        // A cell is a "căsuță", as in the help.
        {RO, "pătrat", "căsuță"},
        {RO, "celul", "căsuță"},
        // A puzzle is a "pulma"; "Tehtävät" is the Tasks menu and stays.
        {FI, "tehtävä(?:n|ä|ssä|stä|ksi|lle|llä)?(?!\\p{L})|tehtäviä", "pulma"},
        // A cell is a "hücre".
        {TR, "kare", "hücre"},
    };
    return terms;
}

QStringList AvoidedTermsInTable(const LangTable& table)
{
    return CheckTableTexts(table, FindTerms);
}

QStringList AvoidedTermsInHelp(const QString& folderPath, int language)
{
    return CheckHelpTexts(folderPath, language, FindTerms);
}

QStringList BrokenNumbersInTable(const LangTable& table)
{
    return CheckTableTexts(table, FindBrokenNumbers);
}

QStringList BrokenNumbersInHelp(const QString& folderPath, int language)
{
    return CheckHelpTexts(folderPath, language, FindBrokenNumbers);
}

QStringList UncitedCaptionsInHelp(const QString& folderPath, int language, const QList<LangTable>& tables)
{
    static const QRegularExpression bold(QStringLiteral("<b( class=\"viewer\")?>(.*?)</b>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QSet<QString> captions = CaptionsOf(tables, language);
    QStringList problems;
    for (const QString& page : HelpPages(folderPath)) {
        const QString html = ReadUtf8(page);
        QRegularExpressionMatchIterator it = bold.globalMatch(html);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(1) > 0)
                continue;
            const QString cited = DecodeEntities(m.captured(2));
            for (const QString& step : cited.split(QStringLiteral(" › "))) {
                if (!IsCaption(step, captions))
                    problems << QStringLiteral("%1:%2: '%3' is no caption of the game in %4")
                                    .arg(QFileInfo(page).fileName())
                                    .arg(LineAt(html, m.capturedStart()))
                                    .arg(step, Code(language));
            }
        }
    }
    return problems;
}

} // namespace tovik::wording
