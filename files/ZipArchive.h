#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tovik {

// An archive that cannot be read or extracted, or that is damaged.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A ZIP archive open for reading, shared by the level archives and the
// update archives. An entry never comes out larger than the bound its caller
// sets nor than the size it declares, so a lying or endless entry stops at
// once instead of filling the disk. Errors throw ArchiveError with the reason
// alone (the caller names the archive).
class TZipArchive {
public:
    explicit TZipArchive(const QString& path);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    qint64 Count() const;
    QString Name(qint64 index) const;
    // The size the entry declares, if it declares one.
    std::optional<qint64> DeclaredSize(qint64 index) const;

    // Inflates entry index, handing each piece to write in order. More than
    // maxBytes, more or fewer bytes than it declares, or a read error throws
    // ArchiveError naming the entry as shown.
    void ReadEntry(qint64 index, const QString& shown, qint64 maxBytes,
                   const std::function<void(const char* bytes, qint64 size)>& write) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tovik
