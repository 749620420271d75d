#include "platform/IniFile.h"

#include "files/FreshFile.h"
#include "files/RegularFile.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/StrToInt.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace tovik {

namespace {

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || t.front() != QChar('[') || t.back() != QChar(']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Key of a "Key=Value" line, or nothing.
std::optional<QString> keyOf(const QString& line)
{
    const int eq = line.indexOf(QChar('='));
    if (eq <= 0)
        return std::nullopt;
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty() || key.startsWith(QChar(';')))
        return std::nullopt;
    return key;
}

} // namespace

TIniFile::TIniFile(QString path)
    : path_(std::move(path))
{
}

QStringList TIniFile::readLines() const
{
    // Every key is read from the file anew, so its size bounds the cost of
    // the whole start and close: a larger file is damaged and reads like one
    // that cannot be read at all (the next write starts it afresh), unless
    // it grew by this object's own writes. A pipe is never waited on.
    QByteArray bytes;
    try {
        bytes = ReadRegularFile(path_, std::max(kIniFileMaxBytes, written_));
    } catch (const FileError& e) {
        // A settings file not made yet is no error.
        if (QFileInfo(path_).exists() || QFileInfo(path_).isSymLink())
            qCWarning(lcPlatform) << "settings file read as empty:" << e.what();
        return {};
    }
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        text = d(bytes.mid(2));
    } else {
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    QStringList lines = text.split(QChar('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const QString marker = QStringLiteral("\x01missing");
    return ReadString(section, key, marker) != marker;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    bool inSection = false;
    for (const QString& line : readLines()) {
        QString name;
        if (isSection(line, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const auto k = keyOf(line);
        if (!k || k->compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString v = line.mid(line.indexOf(QChar('=')) + 1).trimmed();
        if (v.size() >= 2 && (v.front() == QChar('"') || v.front() == QChar('\'')) && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString text = ReadString(section, key, QString());
    int v = 0;
    return tovik::TryStrToInt(text, v) ? v : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines();
    const QString entry = key + QChar('=') + value;
    int sectionAt = -1;
    int lastInSection = -1;
    int found = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines.at(i), &name)) {
            if (inSection)
                break;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                sectionAt = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        const auto k = keyOf(lines.at(i));
        if (k) {
            lastInSection = i;
            if (k->compare(key, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
    }
    if (found >= 0)
        lines[found] = entry;
    else if (sectionAt >= 0)
        lines.insert(lastInSection + 1, entry);
    else
        lines << QChar('[') + section + QChar(']') << entry;

    // A fresh file renamed over the old one: a link planted under this name
    // is replaced, never written through.
    try {
        const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        tovik::ReplaceFile(path_, bytes);
        written_ = bytes.size();
    } catch (const tovik::FileError&) {
        throw tovik::EIniFileError(QStringLiteral("Unable to write to %1").arg(path_));
    }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

} // namespace tovik
