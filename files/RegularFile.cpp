/*
 * Opens files for reading only after checking, on the open descriptor, that they are regular
 * files. OpenRegularFileFd does the check, OpenRegularFile hands its descriptor to a QFile, and
 * ReadRegularFile adds a size limit and turns failures into FileError. Checking the descriptor
 * rather than the path means the file examined is the file read.
 */
#include "files/RegularFile.h"

#include "files/FreshFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

int OpenRegularFileFd(const QString& path, QString* reason)
{
    const QByteArray raw = QFile::encodeName(path);
    // O_NONBLOCK so that a pipe answers now instead of waiting for a writer.
    const int fd = ::open(raw.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (reason)
            *reason = SystemReason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(fd);
        if (reason)
            *reason = SystemReason(error);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (reason)
            *reason = QStringLiteral("Not a regular file");
        return -1;
    }
    // Reads of a regular file block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    // If the flags cannot be read, the descriptor is still returned, with O_NONBLOCK left on.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool OpenRegularFile(QFile& file, QString* reason)
{
    const int fd = OpenRegularFileFd(file.fileName(), reason);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor once open succeeds; when it fails, the
    // descriptor is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    QString reason;
    if (!OpenRegularFile(file, &reason))
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason).toStdString());
    // Refuses an oversized file before memory is spent on it; a file of exactly maxBytes passes.
    if (file.size() > maxBytes)
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, SystemReason(EFBIG)).toStdString());
    // Read one byte past the bound: a file that grew since fstat is caught too.
    QByteArray bytes = file.read(maxBytes + 1);
    // With maxBytes 100 up to 101 bytes are asked for, so a result of 101 proves the file is too
    // long.
    if (bytes.size() > maxBytes)
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, SystemReason(EFBIG)).toStdString());
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()).toStdString());
    return bytes;
}

} // namespace tovik
