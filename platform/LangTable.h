#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A window's translation table: one row per identifier, with its kind and
// one value per language 1..12. Stored as UTF-8 tab-separated text with a
// header row (format described in resources/translations/README.md).

namespace tovik {

inline constexpr int kNumOfLanguages = 12;

// The kinds a row may have, as written in the table's first column.
enum class LangKind {
    Caption,       // captions of the window, menus, actions, group boxes, labels
    Hint,          // pop-up hints, "short|long"
    DisplayLabel,  // field display labels
    Font,          // font family per component
    MultiLine,     // list-valued properties, one comma text per language
    DialogCaption, // captions of the standard dialogs (fixed identifiers)
    String,        // free strings, read by the window through the translator
    OtherString,   // other string properties, "component.Property"
    Locale,
    Collection,    // texts of collection items, "grid.Columns[1].Title.Caption"
    Charset,       // character set per component (kept, nothing to apply here)
    Extended,      // properties of nested objects, "component.Object.Property"
};

QString LangKindName(LangKind kind);
// False when the word names no kind.
bool LangKindFromName(const QString& name, LangKind* kind);

struct LangEntry {
    LangKind kind = LangKind::Caption;
    QString identifier;
    QStringList values; // kNumOfLanguages values, index 0 = language 1
    int line = 0;       // line of the row in its file, for messages

    // The value for language 1..12; an empty cell stands for the design
    // (language 1) value, so a missing translation never blanks a text.
    QString Value(int language) const;
};

class LangTable {
public:
    // Reads a table; a malformed file gives an empty table and the reasons.
    static LangTable Parse(const QByteArray& utf8, QStringList* errors = nullptr);
    static LangTable Load(const QString& path, QStringList* errors = nullptr);

    const QList<LangEntry>& Entries() const { return entries_; }
    // Null when the table has no such row.
    const LangEntry* Find(LangKind kind, const QString& identifier) const;

    // The header row every table starts with.
    static QStringList HeaderRow();

private:
    QList<LangEntry> entries_;
};

// List values in comma text: items separated by commas; an item holding
// blanks, commas or double quotes is written in double quotes, with a double
// quote inside doubled.
QStringList CommaTextToList(const QString& text);
QString ListToCommaText(const QStringList& items);
// Faults of a comma text that would split or merge items silently (an
// unclosed quote, a blank outside quotes); empty when well-formed.
QString CommaTextFault(const QString& text);

// Everything wrong with a table beyond what Parse refuses: an empty cell
// (only the dialog captions, which hold the first language alone, and the
// font, character-set and locale rows may leave languages empty); in each
// list-valued row, a comma text that is not well-formed, or a language whose
// list differs from the English one in its number of items, or in an item's
// "%" placeholders (in order), quotation marks ('' pairs or double quotes)
// or "|" separators. Empty when all is well.
QStringList CheckTable(const LangTable& table);

} // namespace tovik
