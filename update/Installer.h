#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik {

// The regular files of a staged tree, as paths relative to it. nullopt when
// the tree holds anything else (a link, a device) or a name that is not a
// safe relative path.
std::optional<QStringList> StagedFiles(const QString& tree, QString* why);

// Puts the staged files (paths relative to tree) into the program folder as
// one set. Each new file is first copied beside its target; only when every
// copy is complete are the targets replaced, each by one rename, with the
// previous file kept aside until the whole set is in place. On any failure
// every target is as it was before. A replaced file keeps its permissions; a
// new one takes the staged file's.
bool InstallStagedFiles(const QString& tree, const QStringList& files, const QString& programFolder, QString* why);

} // namespace tovik
