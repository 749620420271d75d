#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace tovik {

// A file that cannot be opened, created or written; the text names the path
// and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's words for an errno value ("No space left on device").
QString SystemReason(int error);

// Removes what a failed write left under path; a file that stays is logged,
// as the write's own error goes on to the caller.
void RemovePartialFile(const QString& path);

// Creates path as a new, empty file and returns its descriptor (write only,
// close-on-exec). Whatever lay under that name (a planted link, a stale file)
// is removed first, and the new file is made with O_EXCL|O_NOFOLLOW: nothing
// is ever written through a link. Throws FileError.
int CreateFreshFile(const QString& path);
// The same for the entry name of the open folder dirFd; shownPath names it
// in the error.
int CreateFreshFileAt(int dirFd, const QString& name, const QString& shownPath);

// Writes all of bytes to fd, retrying short writes. Throws FileError naming
// path with the system's reason.
void WriteAll(int fd, const char* bytes, qint64 size, const QString& path);

// Closes fd; a failed close (a delayed write error) throws FileError.
void CloseFile(int fd, const QString& path);

// Replaces path with what write(temp) puts into the fresh file temp beside
// it ("<path>.tmp"): synced to the disk, then renamed over path (a link of
// that name is replaced, its target untouched). A write or sync that fails
// leaves the old file. Throws FileError; the temporary file is then removed.
void ReplaceFileVia(const QString& path, const std::function<void(const QString& temp)>& write);
// The same with bytes as the new content.
void ReplaceFile(const QString& path, const QByteArray& bytes);

} // namespace tovik
