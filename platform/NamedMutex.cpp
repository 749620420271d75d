#include "platform/NamedMutex.h"

#include "hooks/Hooks.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

int openLockFile(const QString& path)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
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

std::unique_ptr<NamedMutex> NamedMutex::create(const QString& name, bool initialOwner, bool* alreadyExisted)
{
    if (alreadyExisted)
        *alreadyExisted = false;
    const QString dir = folder();
    if (!QDir().mkpath(dir))
        return nullptr;
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString base = dir + QLatin1Char('/') + fileStem(name);

    int gate = openLockFile(base + QStringLiteral(".gate"));
    if (gate < 0 || lock(gate, LOCK_EX) != 0) {
        closeFd(gate);
        return nullptr;
    }

    std::unique_ptr<NamedMutex> m(new NamedMutex);
    m->name_ = name;
    m->lockFd_ = openLockFile(base + QStringLiteral(".lock"));
    bool existed = false;
    bool ok = m->lockFd_ >= 0;
    if (ok) {
        // Nobody else holds a handle exactly when an exclusive lock is free.
        // Turning it into a shared one is safe: all probes pass the gate.
        if (lock(m->lockFd_, LOCK_EX | LOCK_NB) == 0)
            existed = false;
        else if (errno == EWOULDBLOCK)
            existed = true;
        else
            ok = false;
        if (ok)
            ok = lock(m->lockFd_, LOCK_SH | LOCK_NB) == 0;
    }
    if (ok && initialOwner && !existed) {
        m->ownerFd_ = openLockFile(base + QStringLiteral(".owner"));
        if (m->ownerFd_ >= 0 && lock(m->ownerFd_, LOCK_EX | LOCK_NB) != 0)
            closeFd(m->ownerFd_);
    }
    closeFd(gate);
    if (!ok)
        return nullptr;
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
