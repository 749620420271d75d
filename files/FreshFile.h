#pragma once
#include <QByteArray>
#include <QString>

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

// Replaces path with a new file holding bytes: written to a fresh file
// beside it, then renamed over it (a link of that name is replaced, its
// target untouched). Throws FileError; the temporary file is then removed.
void ReplaceFile(const QString& path, const QByteArray& bytes);

} // namespace tovik
