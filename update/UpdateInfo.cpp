/*
 * Reads and writes the text form of an update description, an INI-like file of sections with
 * key=value lines. Reading goes from bytes to UTF-8 text, then to a map of sections, and only then
 * to typed fields, each checked for form and range. It is all or nothing: the first bad line or
 * field ends it with a reason, and no half-filled result gets out. Sections and keys the reader
 * does not know are ignored, but they must still be well formed and not repeated. Writing produces
 * the same layout in reverse, without checking the values it is given.
 */
#include "update/UpdateInfo.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace tovik {

namespace {

const QString kUpdate = QStringLiteral("Update");
const QString kWhatsNew = QStringLiteral("WhatsNew");
const QString kLicense = QStringLiteral("License");
const QString kDefault = QStringLiteral("Default");

using Section = QMap<QString, QString>;

// "DE" and "ENG" pass; "de", "Name" and "Default" do not, which lets parseTexts tell language
// entries from the other keys of a section.
bool isLanguageCode(const QString& key)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z]{2,3}$"));
    return re.match(key).hasMatch();
}

std::optional<QByteArray> parseHash(const QString& text)
{
    // The form is checked first because fromHex skips characters that are not hex digits, and a
    // damaged hash would come out shorter instead of failing. 64 digits give 32 bytes.
    static const QRegularExpression re(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

// Digits only, no sign, no blanks: "007" is 7, "-1" or "1e3" is nothing.
std::optional<qint64> parseCount(const QString& text, qint64 max)
{
    // Twelve digits reach at most 999,999,999,999, so the sum below cannot overflow a qint64
    // before it is compared with max. Leading zeros count too: thirteen digits fail even when the
    // value is 7.
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

std::optional<bool> parseFlag(const Section& s, const QString& key)
{
    // A missing key means 0, but a key with nothing after the "=" has an empty value and is
    // refused.
    const QString v = s.value(key, QStringLiteral("0"));
    if (v == QLatin1String("0"))
        return false;
    if (v == QLatin1String("1"))
        return true;
    return std::nullopt;
}

// Splits the text into sections; nullopt on a line that is neither a
// section head nor key=value, and on a repeated section or key.
std::optional<QMap<QString, Section>> splitSections(const QString& text, QString& why)
{
    QMap<QString, Section> sections;
    QString current;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        // A ";" opens a comment only at the start of a line; later in the line it belongs to the
        // value. Skipped lines are still counted, so the numbers in the messages match the file.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                why = QStringLiteral("line %1: bad section head").arg(lineNo);
                return std::nullopt;
            }
            current = line.mid(1, line.size() - 2).trimmed();
            if (sections.contains(current)) {
                why = QStringLiteral("line %1: section [%2] given twice").arg(lineNo).arg(current);
                return std::nullopt;
            }
            // Entered even before it has a key, so an empty section still counts as present and a
            // second head of the same name is caught.
            sections.insert(current, {});
            continue;
        }
        // The first "=" divides the line, so "A=b=c" is key A with value "b=c". No "=" at all
        // gives -1 and an empty key gives 0; both are refused.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || current.isEmpty()) {
            why = QStringLiteral("line %1: not key=value inside a section").arg(lineNo);
            return std::nullopt;
        }
        const QString key = line.left(eq).trimmed();
        Section& s = sections[current];
        if (s.contains(key)) {
            why = QStringLiteral("line %1: key %2 given twice").arg(lineNo).arg(key);
            return std::nullopt;
        }
        s.insert(key, line.mid(eq + 1).trimmed());
    }
    return sections;
}

std::optional<TUpdateTexts> parseTexts(const Section& s, const QString& section, QString& why)
{
    TUpdateTexts texts;
    texts.Name = s.value(QStringLiteral("Name"));
    // Name is the base from which the language file names are made, so it must be a single file
    // name without folders. A missing Name reads as empty and fails here too.
    if (!IsSafeRelativePath(texts.Name) || texts.Name.contains(QLatin1Char('/'))) {
        why = QStringLiteral("[%1]: bad Name").arg(section);
        return std::nullopt;
    }
    for (auto it = s.begin(); it != s.end(); ++it) {
        const bool isDefault = it.key() == kDefault;
        if (!isDefault && !isLanguageCode(it.key()))
            continue;
        // An entry is a size and a hash parted by blanks, as in "DE=1200 " and 64 hex digits. One
        // part or three leave both values unset, and the entry is refused.
        const QStringList parts = it.value().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto size = parts.size() == 2 ? parseCount(parts[0], MaxTextSize) : std::nullopt;
        const auto hash = parts.size() == 2 ? parseHash(parts[1]) : std::nullopt;
        if (!size || !hash) {
            why = QStringLiteral("[%1]: bad entry %2").arg(section, it.key());
            return std::nullopt;
        }
        // The Default entry is filed under an empty code, where TUpdateTexts::For looks when a
        // language has no text of its own. Its file name is then Name unchanged.
        const QString code = isDefault ? QString() : it.key();
        texts.ByCode.insert(code, TUpdateText{LanguageFileName(texts.Name, code), *size, *hash});
    }
    return texts;
}

void writeTexts(QString& out, const QString& section, const TUpdateTexts& texts)
{
    // An empty Name stands for a section that was not there, since parseTexts accepts none without
    // a name.
    if (texts.Name.isEmpty())
        return;
    out += QStringLiteral("\n[") + section + QStringLiteral("]\nName=") + texts.Name + QLatin1Char('\n');
    for (auto it = texts.ByCode.begin(); it != texts.ByCode.end(); ++it) {
        out += (it.key().isEmpty() ? kDefault : it.key()) + QLatin1Char('=') + QString::number(it->Size)
            + QLatin1Char(' ') + QString::fromLatin1(it->Sha256.toHex()) + QLatin1Char('\n');
    }
}

} // namespace

std::optional<TFileVersion> TFileVersion::Parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    TFileVersion v;
    for (int i = 0; i < 4; ++i) {
        const auto n = parseCount(parts[i], 65535);
        if (!n)
            return std::nullopt;
        v.parts[static_cast<std::size_t>(i)] = static_cast<quint16>(*n);
    }
    return v;
}

QString TFileVersion::ToString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

std::optional<TUpdateText> TUpdateTexts::For(const QString& languageId) const
{
    // Codes are matched exactly, in capitals as parsed: "DE" finds its own entry, while "de" falls
    // through to the default text.
    if (auto it = ByCode.find(languageId); it != ByCode.end())
        return *it;
    if (auto it = ByCode.find(QString()); it != ByCode.end())
        return *it;
    return std::nullopt;
}

bool IsSafeRelativePath(const QString& path)
{
    if (path.isEmpty() || path.size() > 1024 || path.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    // What the game itself makes or holds in its folders must never come
    // from an update: the settings, the records and the working folder are
    // written back at exit (the exit would undo the update), the lock keeps
    // a second game out of the data folder, the ".tmp" names are those of
    // its replacing writes. Compared without case: the folder may lie on a
    // file system that ignores it.
    static const QStringList reserved{QStringLiteral("Tovik.ini"), QStringLiteral("Sets.dll"), QStringLiteral("@"),
                                      QStringLiteral(".TovikSudoku.lock")};
    // Only the first part is compared, as these names matter at the top of the folder: "sets.dll",
    // "Sets.dll.tmp" and "@/x" are refused, "data/Sets.dll" is not.
    for (const QString& name : reserved) {
        if (parts.first().compare(name, Qt::CaseInsensitive) == 0
            || parts.first().compare(name + QStringLiteral(".tmp"), Qt::CaseInsensitive) == 0)
            return false;
    }
    for (const QString& part : parts) {
        // The empty part catches "a//b" and a trailing "/"; ".." would climb out of the folder.
        // The ".tovik-" names are the installer's own: its staging folders, backups and journal.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || part.startsWith(QLatin1String(".tovik-"), Qt::CaseInsensitive))
            return false;
        for (const QChar c : part) {
            // A line break in a name would split its line in the description. Backslash and colon
            // are refused because Windows reads them as a separator and a drive mark.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char(':'))
                return false;
        }
    }
    return true;
}

QString LanguageFileName(const QString& baseName, const QString& languageId)
{
    const qsizetype dot = baseName.lastIndexOf(QLatin1Char('.'));
    // "News.txt" with "DE" gives "NewsDE.txt". Without a dot, or with only a leading one, the code
    // goes at the end: "README" becomes "READMEDE".
    if (dot <= 0)
        return baseName + languageId;
    return baseName.left(dot) + languageId + baseName.mid(dot);
}

std::optional<TUpdateInfo> ParseUpdateInfo(const QByteArray& bytes, QString* whyOut)
{
    QString why;
    const auto fail = [&](const QString& reason) -> std::optional<TUpdateInfo> {
        if (whyOut)
            *whyOut = reason;
        return std::nullopt;
    };
    if (bytes.size() > MaxDescriptionSize)
        return fail(QStringLiteral("larger than 1 MiB"));
    // A zero byte is valid UTF-8, so the decoder below would let it through.
    if (bytes.contains('\0'))
        return fail(QStringLiteral("not text"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The type must be QString, not auto: decode() hands back a proxy that does its work on
    // conversion, and hasError() means something only after that.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fail(QStringLiteral("not UTF-8"));

    const auto sections = splitSections(text, why);
    if (!sections)
        return fail(why);
    if (!sections->contains(kUpdate))
        return fail(QStringLiteral("no [Update] section"));
    // On a const map, [] returns a copy, which this reference keeps alive. For an absent key it
    // would be an empty section, hence the contains() check first.
    const Section& head = (*sections)[kUpdate];

    TUpdateInfo info;
    const auto version = TFileVersion::Parse(head.value(QStringLiteral("Version")));
    if (!version)
        return fail(QStringLiteral("bad Version"));
    info.Version = *version;
    info.Date = QDate::fromString(head.value(QStringLiteral("Date")), QStringLiteral("dd/MM/yyyy"));
    if (!info.Date.isValid())
        return fail(QStringLiteral("bad Date"));
    info.Time = QTime::fromString(head.value(QStringLiteral("Time")), QStringLiteral("hh:mm"));
    if (!info.Time.isValid())
        return fail(QStringLiteral("bad Time"));
    const auto replaces = parseFlag(head, QStringLiteral("ReplacesExecutable"));
    const auto silent = parseFlag(head, QStringLiteral("SilentRestart"));
    if (!replaces || !silent)
        return fail(QStringLiteral("bad ReplacesExecutable or SilentRestart"));
    info.ReplacesExecutable = *replaces;
    info.SilentRestart = *silent;

    // Files must be given, though it may be 0. With Files=2, [File1] and [File2] are required and
    // a [File3] is ignored.
    const auto count = parseCount(head.value(QStringLiteral("Files")), MaxFiles);
    if (!count)
        return fail(QStringLiteral("bad Files"));
    QSet<QString> names;
    for (qint64 n = 1; n <= *count; ++n) {
        const QString name = QStringLiteral("File%1").arg(n);
        if (!sections->contains(name))
            return fail(QStringLiteral("no [%1] section").arg(name));
        const Section& s = (*sections)[name];
        TUpdateFile file;
        file.Name = s.value(QStringLiteral("Name"));
        if (!IsSafeRelativePath(file.Name))
            return fail(QStringLiteral("[%1]: bad Name").arg(name));
        if (names.contains(file.Name))
            return fail(QStringLiteral("[%1]: %2 listed twice").arg(name, file.Name));
        names.insert(file.Name);
        const auto size = parseCount(s.value(QStringLiteral("Size")), MaxFileSize);
        const auto hash = parseHash(s.value(QStringLiteral("SHA256")));
        // This asks whether the values were read, not whether they are zero, so an empty file with
        // Size=0 is accepted.
        if (!size || !hash)
            return fail(QStringLiteral("[%1]: bad Size or SHA256").arg(name));
        file.Size = *size;
        file.Sha256 = *hash;
        file.Description = s.value(QStringLiteral("Description"));
        info.Files.append(file);
    }

    // Both sections are optional; an absent one leaves its texts with an empty Name, which
    // writeTexts skips in turn.
    for (const QString& section : {kWhatsNew, kLicense}) {
        if (!sections->contains(section))
            continue;
        const auto texts = parseTexts((*sections)[section], section, why);
        if (!texts)
            return fail(why);
        (section == kWhatsNew ? info.WhatsNew : info.License) = *texts;
    }
    return info;
}

QByteArray FormatUpdateInfo(const TUpdateInfo& info)
{
    QString out = QStringLiteral("; TovikSudoku update description\n[Update]\n");
    out += QStringLiteral("Version=%1\n").arg(info.Version.ToString());
    out += QStringLiteral("Date=%1\n").arg(info.Date.toString(QStringLiteral("dd/MM/yyyy")));
    out += QStringLiteral("Time=%1\n").arg(info.Time.toString(QStringLiteral("hh:mm")));
    out += QStringLiteral("ReplacesExecutable=%1\n").arg(info.ReplacesExecutable ? 1 : 0);
    out += QStringLiteral("SilentRestart=%1\n").arg(info.SilentRestart ? 1 : 0);
    out += QStringLiteral("Files=%1\n").arg(info.Files.size());
    // Sections are numbered from 1, without gaps, up to the count written above, as
    // ParseUpdateInfo expects.
    for (qsizetype i = 0; i < info.Files.size(); ++i) {
        const TUpdateFile& f = info.Files[i];
        // Concatenated, not arg()ed: a name may hold "%1".
        out += QStringLiteral("\n[File") + QString::number(i + 1) + QStringLiteral("]\nName=") + f.Name
            + QStringLiteral("\nSize=") + QString::number(f.Size) + QStringLiteral("\nSHA256=")
            + QString::fromLatin1(f.Sha256.toHex()) + QLatin1Char('\n');
        QString description = f.Description;
        // A value has to stay on one line: the rest of a broken description would be read as a
        // key, a section head or a bad line. A blank one is left out and reads back as empty.
        description.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!description.trimmed().isEmpty())
            out += QStringLiteral("Description=") + description.trimmed() + QLatin1Char('\n');
    }
    writeTexts(out, kWhatsNew, info.WhatsNew);
    writeTexts(out, kLicense, info.License);
    return out.toUtf8();
}

} // namespace tovik
