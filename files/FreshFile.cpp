/*
 * Creates, writes and replaces files so that a failure leaves either the old file or the new one
 * under the final name. ReplaceFileVia runs the sequence: the callback fills a temporary file,
 * which is synced, renamed over the target, and followed by a sync of the folder. Errors travel as
 * FileError, and the temporary file is removed on the way out.
 */
#include "files/FreshFile.h"

#include "files/Log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

namespace {

[[noreturn]] void fail(const char* what, const QString& path, int error)
{
    throw FileError(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, SystemReason(error)).toStdString());
}

} // namespace

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void RemovePartialFile(const QString& path)
{
    // A file that was never created (ENOENT) counts as removed, so a failure before creation logs
    // nothing.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        qCWarning(lcFiles) << "partial file left behind:" << path << "-" << SystemReason(errno);
}

int CreateFreshFile(const QString& path)
{
    return CreateFreshFileAt(AT_FDCWD, path, path);
}

int CreateFreshFileAt(int dirFd, const QString& name, const QString& shownPath)
{
    const QByteArray raw = QFile::encodeName(name);
    // unlinkat never follows a link: a planted one goes, its target stays.
    if (::unlinkat(dirFd, raw.constData(), 0) != 0 && errno != ENOENT)
        fail("Cannot create file", shownPath, errno);
    // If the name reappears after the unlinkat, O_EXCL makes this call fail instead of opening
    // what was put there.
    const int fd = ::openat(dirFd, raw.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        fail("Cannot create file", shownPath, errno);
    return fd;
}

void WriteAll(int fd, const char* bytes, qint64 size, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Write error on", path, errno);
        }
        // Step past what was taken: of 1000 bytes with 600 accepted, the next round offers the
        // remaining 400.
        bytes += n;
        size -= n;
    }
}

void CloseFile(int fd, const QString& path)
{
    // On Linux the descriptor is released even when close reports EINTR, so that case counts as
    // closed and is not retried.
    if (::close(fd) != 0 && errno != EINTR)
        fail("Write error on", path, errno);
}

void ReplaceFileVia(const QString& path, const std::function<void(const QString& temp)>& write)
{
    const QString temp = path + QStringLiteral(".tmp");
    const QByteArray tempName = QFile::encodeName(temp);
    try {
        write(temp);
        // On the disk before it replaces the old file: a late ENOSPC or EIO
        // must not cost the player the old one.
        const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            fail("Write error on", temp, errno);
        const bool synced = ::fsync(fd) == 0;
        // Kept before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (!synced)
            fail("Write error on", temp, error);
        // The temporary file lies in the same folder as path, so the rename stays within one file
        // system and swaps the name in one step.
        if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
            fail("Cannot replace file", path, errno);
    } catch (...) {
        RemovePartialFile(temp);
        throw;
    }
    // The rename itself on the disk; the new file is in place either way.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    // Failures from here on are ignored: the new content already stands under its name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void ReplaceFile(const QString& path, const QByteArray& bytes)
{
    ReplaceFileVia(path, [&](const QString& temp) {
        const int fd = CreateFreshFile(temp);
        // Only WriteAll is covered here. CloseFile stays outside, as its failure must not lead to
        // a second close of the same descriptor number. The temporary file itself is removed by
        // ReplaceFileVia.
        try {
            WriteAll(fd, bytes.constData(), bytes.size(), temp);
        } catch (...) {
            ::close(fd);
            throw;
        }
        CloseFile(fd, temp);
    });
}

} // namespace tovik
