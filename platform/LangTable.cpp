/*
 * Reads the tab-separated translation table, finds entries in it and checks the translations
 * against each other. Load hands the file's bytes to Parse, which splits them into rows, demands
 * an exact header and turns each good row into an entry, noting a message for each bad one.
 * CheckTable works on a parsed table: it tests the cells of a multi-line row with CommaTextFault
 * and compares their items with the English ones only if all of them pass. The comma text
 * functions convert between one cell and its list of items.
 */
#include "platform/LangTable.h"

#include "platform/Languages.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace tovik {

namespace {

// Pairs a kind with its spelling in the first column of the table file.
struct KindName {
    LangKind kind;
    const char* name;
};

// Serves the name lookup in both directions: a kind left out here cannot be read from a file, and
// its name comes back empty.
constexpr KindName kKindNames[] = {
    {LangKind::Caption, "caption"},
    {LangKind::Hint, "hint"},
    {LangKind::DisplayLabel, "displaylabel"},
    {LangKind::Font, "font"},
    {LangKind::MultiLine, "multiline"},
    {LangKind::DialogCaption, "dialogcaption"},
    {LangKind::String, "string"},
    {LangKind::OtherString, "otherstring"},
    {LangKind::Locale, "locale"},
    {LangKind::Collection, "collection"},
    {LangKind::Charset, "charset"},
    {LangKind::Extended, "extended"},
};

// Splits tab-separated text into rows of cells. A cell that starts with a
// double quote runs to the closing quote, a doubled quote standing for one;
// that is how spreadsheets write cells holding quotes, tabs or line breaks.
struct Row {
    // The texts without their enclosing quotes, doubled quotes already reduced to one.
    QStringList cells;
    // The line the row starts on, counted from 1, for use in messages.
    int line = 0;
    // Set for a quote that is never closed and for text behind a closing quote; Parse refuses such
    // a row.
    bool brokenQuote = false;
    // Set by a break inside quotes only, since one outside them ends the row.
    bool lineBreakInCell = false;
};

// Walks the text once; each pass of the outer loop takes a quoted cell, a separator or one plain
// character. The text a, a tab, then "b""c" gives two cells: a and b"c. Bad quoting does not stop
// the split: it is flagged on its row, which Parse reports later.
QList<Row> SplitRows(const QString& text)
{
    QList<Row> rows;
    Row row;
    QString cell;
    int line = 1;
    row.line = 1;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // A quote opens a quoted cell only as the cell's first character; further on in a plain cell
    // it is ordinary text.
    bool cellStart = true;
    auto endRow = [&] {
        row.cells.append(cell);
        cell.clear();
        rows.append(row);
        row = Row{};
        // At a line end the counter has already moved on, so this is the next row's own number.
        row.line = line;
        cellStart = true;
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (cellStart && c == u'"') {
            // Quoted cell.
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar q = text.at(i);
                if (q == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == u'\n' || q == u'\r') {
                    row.lineBreakInCell = true;
                    // Counting the line feed alone makes a CR LF pair inside quotes one line.
                    if (q == u'\n')
                        ++line;
                }
                cell += q;
                ++i;
            }
            if (!closed)
                row.brokenQuote = true;
            // Anything after the closing quote up to the tab belongs to the
            // cell as written, though a well-formed file has nothing there.
            while (i < n && text.at(i) != u'\t' && text.at(i) != u'\n' && text.at(i) != u'\r') {
                row.brokenQuote = true;
                cell += text.at(i);
                ++i;
            }
            // The cell is still held, not stored: the tab, line end or end of text that follows
            // appends it to the row.
            cellStart = false;
            continue;
        }
        cellStart = false;
        if (c == u'\t') {
            row.cells.append(cell);
            cell.clear();
            cellStart = true;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one line end; taken as two, it would put an empty row after every line and
            // double the line numbers.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            ++i;
            ++line;
            endRow();
        } else {
            cell += c;
            ++i;
        }
    }
    // The last row may lack a line end. After a final line end both are empty, so no extra row is
    // made.
    if (!cell.isEmpty() || !row.cells.isEmpty())
        endRow();
    return rows;
}

bool IsBlankRow(const Row& row)
{
    // Blanks count as nothing here, so a row of mere tabs and spaces is skipped by Parse instead
    // of being reported.
    for (const QString& c : row.cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

QString LangKindName(LangKind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

// The match is exact, case included. A null kind is allowed when only the answer matters, and for
// an unknown name kind is left untouched.
bool LangKindFromName(const QString& name, LangKind* kind)
{
    for (const KindName& k : kKindNames) {
        if (name == QLatin1String(k.name)) {
            if (kind)
                *kind = k.kind;
            return true;
        }
    }
    return false;
}

// An empty translation falls back to the first language: with the values Sim, empty, Yes, language
// 2 gives Sim. A number out of range gives an empty string.
QString LangEntry::Value(int language) const
{
    if (language < 1 || language > values.size())
        return {};
    const QString& v = values.at(language - 1);
    return v.isEmpty() ? values.value(0) : v;
}

// Fixes the column order: two leading columns, then one for each language. Parse compares the file
// with it and takes the cells from index 2 on as the translations.
QStringList LangTable::HeaderRow()
{
    return QStringList{QStringLiteral("kind"), QStringLiteral("identifier")} + LanguageNames();
}

// A bad row is left out and reported while the rest still load; a UTF-16 mark or a wrong header
// gives an empty table. errors may be null; otherwise its old content is replaced, and it ends up
// empty when nothing was found.
LangTable LangTable::Parse(const QByteArray& utf8, QStringList* errors)
{
    LangTable table;
    QStringList problems;
    // Some spreadsheets save "Unicode text" as UTF-16: say so rather than
    // report every row as broken.
    if (utf8.startsWith("\xFF\xFE") || utf8.startsWith("\xFE\xFF")) {
        if (errors)
            *errors = QStringList{QStringLiteral("the file is UTF-16; save it as UTF-8")};
        return table;
    }
    QString text = QString::fromUtf8(utf8);
    // A byte order mark left in place would stick to the first header cell and make the header
    // comparison fail.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // fromUtf8 puts this character in place of malformed bytes, so finding it gives them away.
    // Parsing goes on, so that problems in the rows are reported too.
    if (text.contains(QChar::ReplacementCharacter))
        problems << QStringLiteral("the file is not valid UTF-8");

    const QList<Row> rows = SplitRows(text);
    const QStringList header = HeaderRow();
    const int columns = static_cast<int>(header.size());

    // Cells past the last column are tolerated when empty: spreadsheets
    // sometimes write trailing tabs.
    auto usedCells = [&](const Row& r) {
        QStringList cells = r.cells;
        // Stops at the first filled cell from the end, so text in an extra column remains and the
        // row fails the check against the column count.
        while (cells.size() > columns && cells.last().isEmpty())
            cells.removeLast();
        return cells;
    };

    qsizetype first = 0;
    while (first < rows.size() && IsBlankRow(rows.at(first)))
        ++first;
    // Names and order must match exactly, because cells are later assigned to languages by
    // position alone.
    if (first >= rows.size() || usedCells(rows.at(first)) != header) {
        problems << QStringLiteral("line %1: the header row must be: %2")
                        .arg(first < rows.size() ? rows.at(first).line : 1)
                        .arg(header.join(QStringLiteral(" | ")));
        if (errors)
            *errors = problems;
        return table;
    }

    QSet<QString> seen;
    for (qsizetype r = first + 1; r < rows.size(); ++r) {
        const Row& row = rows.at(r);
        if (IsBlankRow(row))
            continue;
        const QString where = QStringLiteral("line %1: ").arg(row.line);
        const QStringList cells = usedCells(row);
        // Quote and line break faults are tested before the cell count: an open quote swallows the
        // tabs and line ends after it, so a message about the count would hide the cause.
        if (row.brokenQuote) {
            problems << where + QStringLiteral("a quoted cell is not closed properly");
            continue;
        }
        if (row.lineBreakInCell) {
            problems << where + QStringLiteral("a cell holds a line break");
            continue;
        }
        if (cells.size() != columns) {
            problems << where + QStringLiteral("%1 cells instead of %2").arg(cells.size()).arg(columns);
            continue;
        }
        LangEntry entry;
        if (!LangKindFromName(cells.at(0).trimmed(), &entry.kind)) {
            problems << where + QStringLiteral("unknown kind \"%1\"").arg(cells.at(0));
            continue;
        }
        entry.identifier = cells.at(1).trimmed();
        if (entry.identifier.isEmpty()) {
            problems << where + QStringLiteral("no identifier");
            continue;
        }
        // The same identifier may occur once under each kind. Kind names hold no tab, so two
        // different pairs cannot give the same key.
        const QString key = LangKindName(entry.kind) + u'\t' + entry.identifier;
        // Of two rows with the same key the first is kept.
        if (seen.contains(key)) {
            problems << where + QStringLiteral("%1 %2 appears twice").arg(cells.at(0), entry.identifier);
            continue;
        }
        seen.insert(key);
        // The cell count was checked above, so this holds one value for each language, in header
        // order.
        entry.values = cells.mid(2);
        entry.line = row.line;
        table.entries_.append(entry);
    }
    if (errors)
        *errors = problems;
    return table;
}

// Only a failure to open the file is reported here, with its path; all other messages come from
// Parse.
LangTable LangTable::Load(const QString& path, QStringList* errors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errors)
            *errors = QStringList{QStringLiteral("%1: %2").arg(path, file.errorString())};
        return {};
    }
    return Parse(file.readAll(), errors);
}

// Searches in file order, comparing the identifier with its case. The pointer leads into the
// table's own list, so it must not outlive the table; null means no such entry.
const LangEntry* LangTable::Find(LangKind kind, const QString& identifier) const
{
    for (const LangEntry& e : entries_)
        if (e.kind == kind && e.identifier == identifier)
            return &e;
    return nullptr;
}

// Comma text as the list components read it: blanks and control characters
// outside quotes end an item just like a comma does.
QStringList CommaTextToList(const QString& text)
{
    // For example, one, "two, ""2""" three gives three items: one, then two, "2" and last three.
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text.at(i).unicode() <= u' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            // A quote that is never closed simply runs to the end of the text; CommaTextFault is
            // what reports it.
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            // Takes nothing when a comma stands here, which makes an empty item: a,,b has three
            // items.
            while (i < n && text.at(i).unicode() > u' ' && text.at(i) != u',')
                item += text.at(i++);
        }
        items.append(item);
        skipBlanks();
        if (i < n && text.at(i) == u',') {
            ++i;
            skipBlanks();
            if (i >= n)
                items.append(QString()); // a trailing comma ends with an empty item
        }
    }
    return items;
}

// The reverse of CommaTextToList: the items a b and c become "a b",c. Whatever would end an item
// or be taken for a quote when read back forces quotes around it.
QString ListToCommaText(const QStringList& items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& item : items) {
        // An empty item is written as a pair of quotes; otherwise a list holding just that item
        // would read back as an empty list.
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (c.unicode() <= u' ' || c == u',' || c == u'"')
                quote = true;
        if (quote) {
            QString q = item;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts.append(u'"' + q + u'"');
        } else {
            parts.append(item);
        }
    }
    return parts.join(u',');
}

// Follows the same item rules as CommaTextToList but returns a message for the first thing that
// function accepts silently, or an empty string if there is none. In ab cd it finds the c where a
// comma is due and reports item 1. Items and positions count from 1.
QString CommaTextFault(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    int item = 1;
    auto blank = [&](qsizetype k) { return text.at(k).unicode() <= u' '; };
    while (i < n) {
        while (i < n && blank(i))
            ++i;
        if (i >= n)
            break;
        if (text.at(i) == u'"') {
            const qsizetype start = i++;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                return QStringLiteral("item %1: the quote at %2 is never closed").arg(item).arg(start + 1);
        } else {
            while (i < n && !blank(i) && text.at(i) != u',') {
                if (text.at(i) == u'"')
                    return QStringLiteral("item %1: a double quote inside an unquoted item").arg(item);
                ++i;
            }
        }
        while (i < n && blank(i))
            ++i;
        if (i < n && text.at(i) != u',')
            return QStringLiteral("item %1: text after it without a comma (quote items holding blanks)")
                .arg(item);
        // Steps over the comma; at the end of the text it just moves past n, which ends the loop.
        ++i;
        ++item;
    }
    return {};
}

namespace {

// The "%" conversions of a text in order: "%d", "%s", ... ("%%" is none).
QStringList Placeholders(const QString& text)
{
    // The first alternative takes %% as a unit, so the d in 100%%d is not read as %d. Width and
    // precision stay in the match, which makes %2d differ from %d.
    static const QRegularExpression re(QStringLiteral("%(%|[-0-9.]*[a-zA-Z])"));
    QStringList found;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QString m = it.next().captured(0);
        if (m != QLatin1String("%%"))
            found << m;
    }
    return found;
}

// Rows whose other languages may stay empty: the dialog captions hold the
// first language alone, and an empty font or character set keeps the
// declared one.
bool MayBeEmpty(LangKind kind)
{
    return kind == LangKind::DialogCaption || kind == LangKind::Font || kind == LangKind::Charset
        || kind == LangKind::Locale;
}

// A quoted name is set off by a pair of apostrophes ('') or, in some
// languages, by a double quote: either counts as one mark.
qsizetype QuotationMarks(const QString& text)
{
    // ''Name'' and "Name" both count 2, so a translation may use either style.
    return text.count(QStringLiteral("''")) + text.count(u'"');
}

} // namespace

// Collects all problems instead of stopping at the first; an empty list means none was found.
// Entries of other kinds than MultiLine get the empty cell test alone.
QStringList CheckTable(const LangTable& table)
{
    QStringList problems;
    // Without the two leading columns this is the list of languages, so language lang stands at
    // lang - 1.
    static const QStringList names = LangTable::HeaderRow().mid(2);
    for (const LangEntry& e : table.Entries()) {
        const QString where = QStringLiteral("line %1, %2").arg(e.line).arg(e.identifier);
        // An empty cell would silently show the Portuguese text.
        if (!MayBeEmpty(e.kind)) {
            for (int lang = 1; lang <= kNumOfLanguages; ++lang)
                if (e.values.value(lang - 1).isEmpty())
                    problems << QStringLiteral("%1, %2: empty cell").arg(where, names.at(lang - 1));
        } else if (e.kind == LangKind::DialogCaption && e.values.value(0).isEmpty()) {
            problems << QStringLiteral("%1, %2: empty cell").arg(where, names.at(0));
        }
        if (e.kind != LangKind::MultiLine)
            continue;
        bool wellFormed = true;
        for (int lang = 1; lang <= kNumOfLanguages; ++lang) {
            const QString fault = CommaTextFault(e.values.value(lang - 1));
            if (!fault.isEmpty()) {
                problems << QStringLiteral("%1, %2: %3").arg(where, names.at(lang - 1), fault);
                wellFormed = false;
            }
        }
        // Comparing items makes sense only if each cell splits as meant, so one faulty cell ends
        // the checks for the whole row.
        if (!wellFormed)
            continue;
        // Language 3 is the model for the others. It is compared with itself too, where only the
        // line break test can find anything.
        const QStringList english = CommaTextToList(e.Value(3));
        for (int lang = 1; lang <= kNumOfLanguages; ++lang) {
            const QStringList items = CommaTextToList(e.Value(lang));
            const QString at = QStringLiteral("%1, %2").arg(where, names.at(lang - 1));
            if (items.size() != english.size()) {
                problems << QStringLiteral("%1: %2 items, the English list has %3")
                                .arg(at)
                                .arg(items.size())
                                .arg(english.size());
                // Items are paired by index, so lists of different length cannot be compared
                // further.
                continue;
            }
            // The item numbers in these messages count from 0, while those from CommaTextFault
            // count from 1.
            for (qsizetype k = 0; k < items.size(); ++k) {
                const QString& item = items.at(k);
                const QString& model = english.at(k);
                // Order matters as well as content: %s %d does not match %d %s.
                if (Placeholders(item) != Placeholders(model))
                    problems << QStringLiteral("%1, item %2: placeholders %3, English has %4")
                                    .arg(at)
                                    .arg(k)
                                    .arg(Placeholders(item).join(u' '), Placeholders(model).join(u' '));
                if (QuotationMarks(item) != QuotationMarks(model))
                    problems << QStringLiteral("%1, item %2: quotation marks ('' pairs or \") differ from the English item")
                                    .arg(at)
                                    .arg(k);
                if (item.count(u'|') != model.count(u'|'))
                    problems << QStringLiteral("%1, item %2: \"|\" separators differ from the English item")
                                    .arg(at)
                                    .arg(k);
                if (item.contains(u'\r') || item.contains(u'\n'))
                    problems << QStringLiteral("%1, item %2: a line break inside the item").arg(at).arg(k);
            }
        }
    }
    return problems;
}

} // namespace tovik
