#include "platform/NamedMutex.h"

#include "files/FreshFile.h"
#include "files/WorkFolder.h"
#include "hooks/Hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

namespace {

// Names may hold anything; file names get letters, digits and escapes only.
QString fileStem(const QString& name)
{
    QString stem;
    for (const char c : name.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-')
            stem += QChar(u);
        else
            stem += QStringLiteral("_%1").arg(u, 2, 16, QChar('0'));
    }
    return stem;
}

// The folder of the lock files, made private to the user when missing. One
// that exists must be a real folder of this user that nobody else may
// enter: whoever could put files in it could hold the game off for good or
// have it write through a link. The descriptor, or -1 with *why.
int openFolder(const QString& dir, QString* why)
{
    QDir().mkpath(QFileInfo(dir).absolutePath());
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) {
        *why = SystemReason(errno);
        return -1;
    }
    QString what;
    const int fd = OpenRealFolder(dir, &what);
    if (fd < 0) {
        *why = QStringLiteral("it %1").arg(what);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_mode & 077) != 0) {
        *why = QStringLiteral("it is open to other users");
        ::close(fd);
        return -1;
    }
    return fd;
}

// A lock file of the folder, never through a link, never a pipe.
int openLockFile(int dirFd, const QString& name, QString* why)
{
    int fd;
    do {
        fd = ::openat(dirFd, QFile::encodeName(name).constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        *why = QStringLiteral("%1 is not a plain file").arg(name);
        return -1;
    }
    if (fd < 0)
        *why = QStringLiteral("%1: %2").arg(name, SystemReason(errno));
    return fd;
}

int lock(int fd, int op)
{
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

QString NamedMutex::folder()
{
    const QString env = hooks::Read(hooks::Hook::MutexDir);
    if (!env.isEmpty())
        return env;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/tovik-mutex");
    return QStringLiteral("/tmp/tovik-mutex-%1").arg(::getuid());
}

std::unique_ptr<NamedMutex> NamedMutex::create(const QString& name, bool initialOwner, bool* alreadyExisted,
                                               QString* error)
{
    if (alreadyExisted)
        *alreadyExisted = false;
    const QString dir = folder();
    QString why;
    const auto fail = [&]() -> std::unique_ptr<NamedMutex> {
        if (error)
            *error = QStringLiteral("Cannot create the instance lock in %1: %2.").arg(dir, why);
        return nullptr;
    };
    int dirFd = openFolder(dir, &why);
    if (dirFd < 0)
        return fail();
    const QString stem = fileStem(name);

    int gate = openLockFile(dirFd, stem + QStringLiteral(".gate"), &why);
    if (gate >= 0 && lock(gate, LOCK_EX) != 0)
        why = QStringLiteral("%1.gate: %2").arg(stem, SystemReason(errno));
    if (!why.isEmpty()) {
        closeFd(gate);
        closeFd(dirFd);
        return fail();
    }

    std::unique_ptr<NamedMutex> m(new NamedMutex);
    m->name_ = name;
    m->lockFd_ = openLockFile(dirFd, stem + QStringLiteral(".lock"), &why);
    bool existed = false;
    if (m->lockFd_ >= 0) {
        // Nobody else holds a handle exactly when an exclusive lock is free.
        // Turning it into a shared one is safe: all probes pass the gate.
        if (lock(m->lockFd_, LOCK_EX | LOCK_NB) == 0)
            existed = false;
        else if (errno == EWOULDBLOCK)
            existed = true;
        else
            why = QStringLiteral("%1.lock: %2").arg(stem, SystemReason(errno));
        if (why.isEmpty() && lock(m->lockFd_, LOCK_SH | LOCK_NB) != 0)
            why = QStringLiteral("%1.lock: %2").arg(stem, SystemReason(errno));
    }
    if (why.isEmpty() && initialOwner && !existed) {
        m->ownerFd_ = openLockFile(dirFd, stem + QStringLiteral(".owner"), &why);
        if (m->ownerFd_ >= 0 && lock(m->ownerFd_, LOCK_EX | LOCK_NB) != 0)
            closeFd(m->ownerFd_);
    }
    closeFd(gate);
    closeFd(dirFd);
    if (!why.isEmpty())
        return fail();
    if (alreadyExisted)
        *alreadyExisted = existed;
    return m;
}

NamedMutex::~NamedMutex()
{
    closeFd(ownerFd_);
    closeFd(lockFd_);
}

} // namespace tovik
