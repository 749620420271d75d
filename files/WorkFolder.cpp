/*
 * Prepares, checks and removes the working folder without following links. OpenRealFolder is the
 * gate: it yields a descriptor only for a real folder of the current user, and the clean-up then
 * addresses entries relative to open descriptors instead of by full path. Both PrepareWorkFolder
 * and RemoveFolderTree list entries with entriesOf and delete through removeEntry, which recurses
 * by way of emptyFolder.
 */
#include "files/WorkFolder.h"

#include "files/DataFolder.h"
#include "files/FreshFile.h"
#include "files/Log.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tovik {

namespace {

// Deeper than the game ever nests; a planted tower of folders ends here.
constexpr int kMaxDepth = 64;

// Names the first condition of isRealFolderOfUser that does not hold. A link is not a folder
// either, so it is tested first to give the more exact answer.
QString describe(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("is a link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("is not a folder");
    return QStringLiteral("belongs to another user");
}

bool isRealFolderOfUser(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Collects the names before the caller deletes anything, so removals do not disturb the readdir
// scan. On failure the list is empty, as for an empty folder.
std::vector<std::string> entriesOf(int dirFd)
{
    std::vector<std::string> names;
    // closedir also closes the descriptor it was given, so it gets a duplicate and dirFd stays
    // open for the caller.
    const int copy = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool emptyFolder(int dirFd, dev_t device, int depth);

// Removes the entry name of the open folder dirFd, a folder with all it
// holds; stays on the folder's file system.
bool removeEntry(int dirFd, const std::string& name, const struct stat& st, dev_t device, int depth)
{
    // An entry that has vanished meanwhile counts as removed.
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT;
    // A different device marks a mount point, which is left alone. Counting from depth 0, folders
    // are entered at depths 0 to 63 and refused at 64, which bounds both the recursion and the
    // descriptors held open at once.
    if (st.st_dev != device || depth >= kMaxDepth)
        return false;
    // Should the entry have become a link since it was examined, O_NOFOLLOW makes this fail.
    const int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0)
        return false;
    const bool emptied = emptyFolder(sub, device, depth + 1);
    ::close(sub);
    return emptied && ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0;
}

// Removes everything below the open folder dirFd.
bool emptyFolder(int dirFd, dev_t device, int depth)
{
    // One failure does not stop the loop: the remaining entries are still removed, and the result
    // only tells whether everything went.
    bool all = true;
    for (const std::string& name : entriesOf(dirFd)) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            all = all && errno == ENOENT;
        else if (!removeEntry(dirFd, name, st, device, depth))
            all = false;
    }
    return all;
}

[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw FileError(QStringLiteral("The working folder \"%1\" %2; it must be a real folder of the current user.")
                        .arg(path, why)
                        .toStdString());
}

} // namespace

// Opens first and examines the descriptor afterwards, so the folder checked is the one the caller
// goes on to use. The caller must close the descriptor.
int OpenRealFolder(const QString& path, QString* why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (why) {
            struct stat st {};
            // The open failed, so there is no descriptor to examine; lstat looks at the name
            // itself, without following a link.
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
                *why = describe(st);
            else
                *why = QStringLiteral("cannot be opened (%1)").arg(SystemReason(error));
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !isRealFolderOfUser(st)) {
        if (why)
            *why = describe(st);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The answer holds for the moment of the call only, as the descriptor is closed again.
bool IsRealFolderOfUser(const QString& path, QString* why)
{
    const int fd = OpenRealFolder(path, why);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void RequireRealFolder(const QString& path)
{
    QString why;
    if (!IsRealFolderOfUser(path, &why))
        refuse(path, why);
}

void PrepareWorkFolder()
{
    const QString work = WorkFolder();
    const QByteArray name = QFile::encodeName(work);
    // An existing folder also makes mkdir fail; that is the usual case after a run that left it
    // behind, and OpenRealFolder below judges it.
    if (::mkdir(name.constData(), 0700) != 0) {
        const int error = errno;
        struct stat st {};
        // Not made and nothing there: why it could not be made is the reason
        // to tell (a read-only data folder), not what a later step finds missing.
        if (::lstat(name.constData(), &st) != 0)
            throw FileError(QStringLiteral("The working folder \"%1\" cannot be created (%2).")
                                .arg(work, SystemReason(error))
                                .toStdString());
    }
    QString why;
    const int fd = OpenRealFolder(work, &why);
    if (fd < 0)
        refuse(work, why);
    ::fchmod(fd, 0700);
    // Supplies the device number that keeps removeEntry on this file system.
    struct stat self {};
    ::fstat(fd, &self);
    for (const std::string& entry : entriesOf(fd)) {
        struct stat st {};
        if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && st.st_nlink == 1)
            continue; // a clear file of an earlier run: written over or recovered
        // Starts at depth 1, the entries being one level below the working folder. An entry that
        // cannot be removed is only logged, and preparation goes on.
        if (!removeEntry(fd, entry, st, self.st_dev, 1))
            qCWarning(lcFiles) << "left in the working folder:" << QFile::decodeName(entry.c_str());
    }
    ::close(fd);
}

bool RemoveFolderTree(const QString& path)
{
    const int fd = OpenRealFolder(path);
    if (fd < 0)
        return false;
    struct stat st {};
    ::fstat(fd, &st);
    // If anything stays behind, the rmdir is skipped and the result is false.
    const bool emptied = emptyFolder(fd, st.st_dev, 0);
    ::close(fd);
    // rmdir removes a folder, never a link's target.
    return emptied && ::rmdir(QFile::encodeName(path).constData()) == 0;
}

} // namespace tovik
