#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik {

// Whether the update installs the entries of this file rather than the file:
// cabinet (.cab) and ZIP (.zip) archives, by name.
bool IsUpdateArchive(const QString& name);

// Unpacks a cabinet or ZIP archive into folder and answers the relative
// paths written. Every entry name is checked before anything is written: one
// that is not a safe relative path (absolute, "..", a drive letter), a name
// given twice, or a cabinet that is part of a set fails the whole archive.
// nullopt on any failure; why says what went wrong. What was written by then
// stays: the caller discards the whole folder.
std::optional<QStringList> ExtractUpdateArchive(const QString& archive, const QString& folder, QString* why);

} // namespace tovik
