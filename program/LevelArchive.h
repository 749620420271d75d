#pragma once
#include "BuildConfig.h"
#include "files/ZipArchive.h"

#include <QString>
#include <QtGlobal>

namespace tovik {

// The most a level database may unpack to: a few times the largest shipped
// one, so an archive that claims or inflates to more is damaged, not a disk
// filler.
inline constexpr qint64 kMaxLevelDatabaseBytes = qint64(TOVIK_LEVEL_DB_MAX_MB) * 1024 * 1024;

// Extracts a level archive into folder, which must be a real folder of this
// user. The archive holds exactly one entry, the database of that name
// ("Easy.mdb"); any other entry, a missing database, or one that declares or
// inflates to more than maxBytes makes it damaged before anything else
// happens. The database is made afresh in folder (a planted link of its name
// is replaced, never written through); when unpacking or writing fails, the
// part written is removed. Throws ArchiveError (the archive is left as it is).
void ExtractZipFile(const QString& archive, const QString& folder, const QString& database,
                    qint64 maxBytes = kMaxLevelDatabaseBytes);

} // namespace tovik
