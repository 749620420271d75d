#pragma once
#include "BuildConfig.h"

#include <QString>
#include <QStringList>

namespace tovik {

// The largest settings file that is read; a larger one reads as unreadable.
inline constexpr qint64 kIniFileMaxBytes = qint64(TOVIK_SETTINGS_MAX_KB) * 1024;

// An INI text file read and written key by key, the way the game's settings
// file has always been kept: "[Section]" lines and "Key=Value" lines, names
// compared without case. Every write updates the file at once; a file that
// cannot be written raises tovik::EIniFileError. Lines that are not INI text
// are ignored when reading; a file that cannot be read, is no regular file or
// is larger than kIniFileMaxBytes (and larger than this object last wrote
// it) reads as empty, and the next write then replaces it with that one key.
class TIniFile {
public:
    explicit TIniFile(QString path);
    QString FileName() const { return path_; }

    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The default for a missing key or a value that is not an integer.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    QStringList readLines() const;
    QString path_;
    qint64 written_ = 0; // size of the file as this object last wrote it
};

} // namespace tovik
