#include "program/DataFolderLock.h"

#include "files/FreshFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

const char* DataFolderLock::FileName()
{
    return ".TovikSudoku.lock";
}

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const QString& folder, Outcome* outcome, QString* why)
{
    *outcome = Outcome::Failed;
    // A missing folder is made; when it cannot be, that is the reason to tell.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
        if (why)
            *why = SystemReason(errno);
        return nullptr;
    }
    const QString path = folder + QLatin1Char('/') + QLatin1String(FileName());
    const QByteArray native = QFile::encodeName(path);
    // The file is removed by its holder at exit, so the one locked may have
    // left its name meanwhile: take it again until the name and the locked
    // file are the same.
    for (;;) {
        // Read access is enough for flock, so players sharing the folder can
        // all open it. Never through a link; never wait on a pipe.
        int fd;
        do {
            fd = ::open(native.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (why)
                *why = SystemReason(errno);
            return nullptr;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            if (why)
                *why = QStringLiteral("\"%1\" is not a plain file.").arg(path);
            ::close(fd);
            return nullptr;
        }
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                *outcome = Outcome::HeldElsewhere;
            } else if (why) {
                *why = SystemReason(error);
            }
            return nullptr;
        }
        struct stat named {};
        if (::lstat(native.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            std::unique_ptr<DataFolderLock> lock(new DataFolderLock);
            lock->path_ = path;
            lock->fd_ = fd;
            *outcome = Outcome::Taken;
            return lock;
        }
        ::close(fd);
    }
}

DataFolderLock::~DataFolderLock()
{
    // Removed while still held: whoever opened it meanwhile finds the name
    // gone and starts over with a new file.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

} // namespace tovik
