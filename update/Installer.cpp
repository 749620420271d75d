/*
 * Replaces a set of program files so that an interruption leaves either the old set or the new one
 * to be restored. TStagingFolder provides a locked work folder inside the program folder,
 * StageUpdate builds a verified install tree there, and InstallStagedSet moves it into place under
 * a journal with backups. FinishInterruptedInstall reads that journal at a later start and goes
 * forward or back. An exclusive lock on the program folder keeps installs and recoveries apart,
 * while a shared lock on each staging folder marks it as in use. Paths are walked from open
 * descriptors, part by part, so that a link inside the tree is refused.
 */
#include "update/Installer.h"

#include "update/Archives.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

namespace {

// The journal, its temporary file and the backups lie directly in the program folder; install,
// download and unpacked are subfolders of a staging folder.
const QString kJournal = QStringLiteral(".tovik-journal");
const QString kJournalTemp = QStringLiteral(".tovik-journal.tmp");
const QString kBackups = QStringLiteral(".tovik-backup");
const QString kInstall = QStringLiteral("install");
const QString kDownload = QStringLiteral("download");
const QString kUnpacked = QStringLiteral("unpacked");
// First line of each journal. A file that starts otherwise is refused, so a change of format needs
// a new head.
const QByteArray kJournalHead = "tovik-install-journal 1";
constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;
constexpr int kLockWaitMs = 60000;

// Owns one descriptor and closes it at the end of its scope. Since flock locks belong to the open
// descriptor, the lifetime of such an object is often also the lifetime of a lock.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept
    {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    ~UniqueFd() { reset(); }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }
    // Gives up ownership without closing; the caller must close the number it gets.
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

QByteArray native(const QString& name)
{
    return QFile::encodeName(name);
}

// Returns false in every case, so that a failing function can report and leave in one statement. A
// null why is allowed.
bool setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// Reads errno, so it has to be called before another system call can change it.
QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A link at the end of the path is followed here, unlike in openFolderAt: the program folder
// itself may be reached through one.
UniqueFd openFolder(const QString& path)
{
    return UniqueFd(::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// An entry of dirFd that is a folder itself, not a link to one.
UniqueFd openFolderAt(int dirFd, const QString& name)
{
    return UniqueFd(::openat(dirFd, native(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// An entry of dirFd that is a regular file, not a link; never waits on a pipe.
UniqueFd openFileAt(int dirFd, const QString& name)
{
    UniqueFd fd(::openat(dirFd, native(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
        fd.reset();
        // Set after the close, which could change errno. It must not be ENOENT either, because
        // finishJournal takes that to mean that no journal exists.
        errno = EINVAL;
    }
    return fd;
}

// The folder that holds rel below rootFd, each part opened without
// following a link; *leaf gets the last part. create: missing folders are
// made on the way.
UniqueFd openParent(int rootFd, const QString& rel, bool create, QString* leaf)
{
    // For "data/maps/a.map" the folders "data" and "maps" are opened in turn and the leaf is
    // "a.map". A name without a slash yields the root itself.
    QStringList parts = rel.split(QLatin1Char('/'));
    *leaf = parts.takeLast();
    // A duplicate, so the result can be closed without closing rootFd. Both share one open file
    // description, so closing the duplicate does not drop a lock held through rootFd.
    UniqueFd current(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    for (const QString& part : parts) {
        if (!current)
            break;
        // An existing entry is fine at this point; if it is a link or a file, the open below
        // refuses it.
        if (create && ::mkdirat(current.get(), native(part).constData(), 0755) != 0 && errno != EEXIST)
            return UniqueFd();
        // The next folder is opened before the assignment closes the one it was opened from.
        current = openFolderAt(current.get(), part);
    }
    return current;
}

// "data/maps/a.map" gives "data/maps", and "a.map" gives an empty string, which syncFolders takes
// as the root.
QString folderOf(const QString& rel)
{
    const qsizetype slash = rel.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : rel.left(slash);
}

struct Digest {
    qint64 size = 0;
    QByteArray sha256;
};

// Hashes from the start of the file whatever its current position, since pread takes its own
// offset. The size is the count of bytes really read and doubles as that offset.
std::optional<Digest> digestOf(int fd)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Digest d;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::pread(fd, buffer.data(), static_cast<size_t>(buffer.size()), d.size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        d.size += n;
    }
    d.sha256 = hash.result();
    return d;
}

// Whether the open file holds exactly size bytes of that digest.
bool holds(int fd, qint64 size, const QByteArray& sha256)
{
    struct stat st {};
    // A wrong size settles the matter without reading the whole file.
    if (::fstat(fd, &st) != 0 || st.st_size != size)
        return false;
    // The size is compared again with what was read, in case the file changed after the fstat.
    const auto d = digestOf(fd);
    return d && d->size == size && d->sha256 == sha256;
}

// Whether rel below rootFd is a regular file of that size and digest.
bool holdsAt(int rootFd, const QString& rel, qint64 size, const QByteArray& sha256)
{
    QString leaf;
    const UniqueFd parent = openParent(rootFd, rel, false, &leaf);
    if (!parent)
        return false;
    const UniqueFd file = openFileAt(parent.get(), leaf);
    return file && holds(file.get(), size, sha256);
}

// Makes renames, links and new names in these folders last through a power loss; syncing a file
// alone does not secure its entry in the folder.
bool syncFolders(int rootFd, const QSet<QString>& folders)
{
    bool ok = true;
    for (const QString& folder : folders) {
        if (folder.isEmpty()) {
            ok = ::fsync(rootFd) == 0 && ok;
            continue;
        }
        QString leaf;
        // openParent drops the last part, so the added "x" only makes it open the folder itself
        // and need not exist.
        const UniqueFd parent = openParent(rootFd, folder + QStringLiteral("/x"), false, &leaf);
        // The sync stands before ok in the expression, so the remaining folders are still synced
        // after one has failed.
        ok = parent && ::fsync(parent.get()) == 0 && ok;
    }
    return ok;
}

// Removes the entry, and all below it when it is a folder; never follows a link.
void removeTreeAt(int dirFd, const QByteArray& name)
{
    // Enough for files and for links, which are removed as links. Only what cannot be unlinked is
    // tried as a folder below.
    if (::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT)
        return;
    const int sub = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0)
        return;
    DIR* dir = ::fdopendir(sub);
    if (!dir) {
        ::close(sub);
        return;
    }
    // The names are gathered before the first removal, because changing a folder while reading it
    // may make readdir skip entries.
    QList<QByteArray> names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.append(QByteArray(e->d_name));
    }
    for (const QByteArray& n : names)
        removeTreeAt(::dirfd(dir), n);
    ::closedir(dir);
    ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
}

void removeTreeAt(int dirFd, const QString& name)
{
    removeTreeAt(dirFd, native(name));
}

// Polls, because flock itself has no time limit. It tries at least once even with a limit of 0;
// with 60000 ms it sleeps at most 3000 times for 20 ms each.
bool lockWithin(int fd, int operation, int timeoutMs)
{
    for (int waited = 0;; waited += 20) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (waited >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
}

// The install journal: the staging folder, then one line per file of the
// set, then a line with the count and the digest of all before it, so that
// a torn or foreign file is never acted on.
struct JournalEntry {
    TStagedFile file;
    // Whether a file stood at the target before the install. If so, old describes it and a
    // rollback restores it; if not, a rollback deletes what was installed.
    bool hadTarget = false;
    Digest old;
};

// The order of the entries matters: the backup of entry 3 is the file named "3" in the backup
// folder.
struct Journal {
    QString staging;
    QList<JournalEntry> entries;
};

// Fields are split by tabs and records by newlines. A new file of 2048 bytes gives "file", 0,
// 2048, its digest, 0, "-" and its name; one that replaces a file has 1, and the old size and
// digest instead of 0 and "-".
QByteArray formatJournal(const Journal& j)
{
    QByteArray out = kJournalHead + "\nstaging\t" + native(j.staging) + '\n';
    for (const JournalEntry& e : j.entries) {
        out += "file\t" + QByteArray(e.hadTarget ? "1" : "0") + '\t' + QByteArray::number(e.file.Size) + '\t'
            + e.file.Sha256.toHex() + '\t' + QByteArray::number(e.old.size) + '\t'
            + (e.hadTarget ? e.old.sha256.toHex() : QByteArray("-")) + '\t' + e.file.Name.toUtf8() + '\n';
    }
    // The digest is computed before the end line is appended, so it covers everything from the
    // head to the last file line.
    out += "end\t" + QByteArray::number(j.entries.size()) + '\t'
        + QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex() + '\n';
    return out;
}

// Accepts a journal only as a whole; any field out of order gives nullopt. Nothing is touched on
// disk here, so the caller can still leave everything as it is.
std::optional<Journal> parseJournal(const QByteArray& bytes)
{
    // The last match is the closing line, as only a count and a hex digest follow it. Empty input
    // gives -1 and is refused.
    const qsizetype endAt = bytes.lastIndexOf("end\t");
    if (endAt <= 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> tail = bytes.mid(endAt).trimmed().split('\t');
    const QByteArray body = bytes.left(endAt);
    if (tail.size() != 3 || tail[2] != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())
        return std::nullopt;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // after the last newline
    if (lines.size() < 2 || lines[0] != kJournalHead || !lines[1].startsWith("staging\t"))
        return std::nullopt;
    Journal j;
    // Skips the 8 bytes of "staging" and its tab.
    j.staging = QFile::decodeName(lines[1].mid(8));
    // The name must be that of a direct child with the staging prefix, so that the recovery cannot
    // be led to another folder.
    if (!j.staging.startsWith(QLatin1String(TStagingFolder::Prefix)) || j.staging.contains(QLatin1Char('/')))
        return std::nullopt;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.size() != 7 || f[0] != "file")
            return std::nullopt;
        JournalEntry e;
        bool sizeOk = false, oldOk = false;
        e.hadTarget = f[1] == "1";
        e.file.Size = f[2].toLongLong(&sizeOk);
        e.file.Sha256 = QByteArray::fromHex(f[3]);
        e.old.size = f[4].toLongLong(&oldOk);
        e.old.sha256 = e.hadTarget ? QByteArray::fromHex(f[5]) : QByteArray();
        e.file.Name = QString::fromUtf8(f[6]);
        // fromHex passes over characters that are not hex digits, so the length of 32 bytes is
        // what shows a digest to be complete. Each name is checked again, since it is about to be
        // used as a path.
        if (!sizeOk || !oldOk || e.file.Sha256.size() != 32 || (e.hadTarget && e.old.sha256.size() != 32)
            || !IsSafeRelativePath(e.file.Name))
            return std::nullopt;
        j.entries.append(e);
    }
    if (tail[1] != QByteArray::number(j.entries.size()))
        return std::nullopt;
    return j;
}

// Synced to the disk under its name before it counts: written beside it,
// synced, renamed, and the folder synced.
bool writeJournal(int programFd, const Journal& j)
{
    const QByteArray bytes = formatJournal(j);
    // An earlier attempt may have left its temporary file, and O_EXCL would then refuse to create
    // a new one.
    removeTreeAt(programFd, kJournalTemp);
    UniqueFd fd(::openat(programFd, native(kJournalTemp).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // The close is checked too, as some file systems report a failed write only there. release
    // keeps the destructor from closing the number a second time.
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
        return false;
    // The rename puts the complete journal in place in one step. False may also mean that the
    // rename worked and only the sync failed, so a caller that gives up has to remove the journal
    // as well.
    return ::renameat(programFd, native(kJournalTemp).constData(), programFd, native(kJournal).constData()) == 0
        && ::fsync(programFd) == 0;
}

bool removeJournal(int programFd)
{
    return ::unlinkat(programFd, native(kJournal).constData(), 0) == 0 && ::fsync(programFd) == 0;
}

// Either prefers the new set and goes back only when that set is incomplete. Back is for an
// install that has just failed and must be undone even if going forward looks possible.
enum class Direction { Either, Back };
// Finished means that a readable journal was acted on; steps that failed are told through why.
enum class JournalOutcome { None, Finished, Unreadable };

// Finishes the install the journal describes; the program folder is locked.
JournalOutcome finishJournal(int programFd, Direction direction, QString* why, const std::function<void()>& afterStep)
{
    const UniqueFd jf = openFileAt(programFd, kJournal);
    if (!jf) {
        if (errno == ENOENT)
            return JournalOutcome::None;
        setWhy(why, QStringLiteral("the install journal cannot be opened: %1").arg(reason()));
        return JournalOutcome::Unreadable;
    }
    struct stat st {};
    QByteArray bytes;
    // A journal of another owner or above the size limit is not read. The bytes stay empty,
    // parseJournal refuses them, and the outcome is Unreadable.
    if (::fstat(jf.get(), &st) == 0 && st.st_uid == ::geteuid() && st.st_size <= kMaxJournalBytes) {
        bytes.resize(st.st_size);
        if (::pread(jf.get(), bytes.data(), static_cast<size_t>(bytes.size()), 0) != st.st_size)
            bytes.clear();
    }
    const auto journal = parseJournal(bytes);
    if (!journal) {
        setWhy(why, QStringLiteral("the install journal is damaged; nothing was changed"));
        return JournalOutcome::Unreadable;
    }

    // The staging folder may be gone by now. Then nothing counts as staged, but going forward is
    // still possible if all the files had already been moved.
    UniqueFd stagingFd = openFolderAt(programFd, journal->staging);
    const UniqueFd installFd = stagingFd ? openFolderAt(stagingFd.get(), kInstall) : UniqueFd();
    const UniqueFd backups = openFolderAt(programFd, kBackups);
    const auto staged = [&](const JournalEntry& e) {
        return installFd && holdsAt(installFd.get(), e.file.Name, e.file.Size, e.file.Sha256);
    };

    // Forward only when the whole new set can be had.
    QList<bool> fromStaging;
    bool forward = direction == Direction::Either;
    for (const JournalEntry& e : journal->entries) {
        if (!forward)
            break;
        const bool s = staged(e);
        fromStaging.append(s);
        // With three files and a stop after the first move, file 0 is found in the program folder
        // and files 1 and 2 in staging, so the install goes forward. If file 2 is in neither
        // place, all three go back.
        forward = s || holdsAt(programFd, e.file.Name, e.file.Size, e.file.Sha256);
    }

    // Starts with the program folder itself, written as an empty name.
    QSet<QString> touched{QString()};
    bool whole = true;
    for (qsizetype i = 0; i < journal->entries.size(); ++i) {
        const JournalEntry& e = journal->entries[i];
        QString leaf;
        const UniqueFd target = openParent(programFd, e.file.Name, forward, &leaf);
        const QByteArray leafName = native(leaf);
        touched.insert(folderOf(e.file.Name));
        if (forward) {
            // False means that the new file is already in place. The list has an entry for every
            // file whenever forward is still true, and it is not read otherwise.
            if (fromStaging[i]) {
                QString stagedLeaf;
                const UniqueFd from = openParent(installFd.get(), e.file.Name, false, &stagedLeaf);
                whole = from && target
                    && ::renameat(from.get(), leafName.constData(), target.get(), leafName.constData()) == 0 && whole;
            }
        } else if (e.hadTarget) {
            const QByteArray backup = QByteArray::number(i);
            // If the target was not replaced yet, the backup may be a second link to that very
            // file. rename then does nothing and reports success, which is the wanted result.
            const bool restored = backups && target
                && ::renameat(backups.get(), backup.constData(), target.get(), leafName.constData()) == 0;
            // Put back by an earlier recovery that did not finish.
            whole = (restored || holdsAt(programFd, e.file.Name, e.old.size, e.old.sha256)) && whole;
        } else if (target && ::unlinkat(target.get(), leafName.constData(), 0) != 0 && errno != ENOENT) {
            // This file was new in the set, so going back means deleting it. One that is not
            // there, or whose folder is missing, needs no work.
            whole = false;
        }
        if (afterStep)
            afterStep();
    }
    // Synced before the journal is removed, so that the removal does not reach the disk ahead of
    // the moves it vouches for.
    syncFolders(programFd, touched);
    if (stagingFd && installFd)
        syncFolders(installFd.get(), touched);
    removeJournal(programFd);
    if (!whole)
        setWhy(why, QStringLiteral("the interrupted install could not be completed in full"));
    return JournalOutcome::Finished;
}

// Every installer leftover of the program folder (locked) that nobody holds.
void removeLeftovers(int programFd)
{
    QList<QByteArray> names;
    {
        // closedir also closes the descriptor it was given, so it gets a duplicate and the
        // caller's descriptor stays open with its lock.
        const int dup = ::fcntl(programFd, F_DUPFD_CLOEXEC, 0);
        DIR* dir = dup >= 0 ? ::fdopendir(dup) : nullptr;
        if (!dir) {
            if (dup >= 0)
                ::close(dup);
            return;
        }
        while (const dirent* e = ::readdir(dir)) {
            if (std::strncmp(e->d_name, ".tovik-", 7) == 0)
                names.append(QByteArray(e->d_name));
        }
        ::closedir(dir);
    }
    for (const QByteArray& name : names) {
        // Should the journal still be there, it is left for finishJournal, which alone decides
        // what becomes of it.
        if (name == native(kJournal))
            continue;
        // A staging folder in use (a game downloading, an updater) is its
        // holder's; the lock is kept until it is gone.
        UniqueFd staging;
        if (name.startsWith(TStagingFolder::Prefix)) {
            staging = UniqueFd(::openat(programFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // Holders keep a shared lock, so an exclusive one is granted only when no one uses the
            // folder. The attempt does not wait.
            if (staging && ::flock(staging.get(), LOCK_EX | LOCK_NB) != 0)
                continue;
        }
        removeTreeAt(programFd, name);
    }
    ::fsync(programFd);
}

// A copy of the file for when a second link to it cannot be made.
bool copyInto(int fromFd, int dirFd, const QByteArray& name)
{
    UniqueFd out(::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out)
        return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fromFd, buffer.data(), static_cast<size_t>(buffer.size()), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // write may take fewer bytes than offered, so the rest is offered again until the whole
        // block is out.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.get(), buffer.constData() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
        at += n;
    }
    // A copy is new data and has to reach the disk itself; the caller syncs only the folder that
    // names it.
    return ::fsync(out.get()) == 0;
}

} // namespace

// Demands that the folder belongs to the effective user and that neither group nor others may
// write to it: modes 0700 and 0755 pass, 0775 does not. It works on the open descriptor, so the
// folder judged is the one used afterwards.
bool IsPrivateFolder(int folderFd, QString* why)
{
    struct stat st {};
    if (::fstat(folderFd, &st) != 0 || !S_ISDIR(st.st_mode))
        return setWhy(why, QStringLiteral("not a folder"));
    if (st.st_uid != ::geteuid())
        return setWhy(why, QStringLiteral("the folder belongs to another user"));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return setWhy(why, QStringLiteral("others may write into the folder"));
    return true;
}

bool IsPrivateFolder(const QString& folder, QString* why)
{
    const UniqueFd fd = openFolder(folder);
    if (!fd)
        return setWhy(why, QStringLiteral("cannot open the folder: %1").arg(reason()));
    return IsPrivateFolder(fd.get(), why);
}

// Makes a new folder with a random name and returns it with a shared lock held. Several callers
// can do this at once, because they share the lock on the program folder too; an install or a
// recovery, which needs that lock alone, has to wait.
std::unique_ptr<TStagingFolder> TStagingFolder::Create(const QString& programFolder, QString* why)
{
    UniqueFd program = openFolder(programFolder);
    if (!program) {
        setWhy(why, QStringLiteral("cannot open the program folder: %1").arg(reason()));
        return nullptr;
    }
    if (!IsPrivateFolder(program.get(), why))
        return nullptr;
    // A start-up clearing leftovers holds the folder: never between the
    // making of the folder and its lock.
    if (!lockWithin(program.get(), LOCK_SH, kLockWaitMs)) {
        setWhy(why, QStringLiteral("the program folder stays locked"));
        return nullptr;
    }
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = QLatin1String(Prefix);
        // bounded(62) gives 0 to 61; the 1 taken off keeps the string's closing zero out of the
        // choice.
        for (int i = 0; i < 10; ++i)
            name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
        if (::mkdirat(program.get(), native(name).constData(), 0700) != 0) {
            // The name is taken, so another is drawn; any other error would come back at each
            // attempt and ends the loop at once.
            if (errno == EEXIST)
                continue;
            setWhy(why, QStringLiteral("cannot create the staging folder: %1").arg(reason()));
            return nullptr;
        }
        UniqueFd fd = openFolderAt(program.get(), name);
        // Shared rather than exclusive, so that Adopt can hold the same folder while its maker
        // still does.
        if (!fd || ::flock(fd.get(), LOCK_SH) != 0) {
            setWhy(why, QStringLiteral("cannot hold the staging folder: %1").arg(reason()));
            removeTreeAt(program.get(), name);
            return nullptr;
        }
        ::flock(program.get(), LOCK_UN);
        std::unique_ptr<TStagingFolder> s(new TStagingFolder);
        s->programFolder_ = programFolder;
        s->name_ = name;
        // The descriptor carries the lock from here on, and the destructor closes it.
        s->fd_ = fd.release();
        return s;
    }
    setWhy(why, QStringLiteral("cannot create the staging folder"));
    return nullptr;
}

// Takes hold of a folder that already exists, by its name, and shares the lock with any other
// holder. The name has to be a direct child with the staging prefix, so no path can be passed in.
std::unique_ptr<TStagingFolder> TStagingFolder::Adopt(const QString& programFolder, const QString& name, QString* why)
{
    if (!name.startsWith(QLatin1String(Prefix)) || name.contains(QLatin1Char('/'))) {
        setWhy(why, QStringLiteral("not a staging folder: %1").arg(name));
        return nullptr;
    }
    const UniqueFd program = openFolder(programFolder);
    UniqueFd fd = program ? openFolderAt(program.get(), name) : UniqueFd();
    if (!fd) {
        setWhy(why, QStringLiteral("not a staging folder: %1").arg(name));
        return nullptr;
    }
    if (!IsPrivateFolder(fd.get(), why) || !lockWithin(fd.get(), LOCK_SH, kLockWaitMs))
        return nullptr;
    // Still the folder of that name: not cleared away just before the lock.
    struct stat held {}, now {};
    // Inode and device together identify the folder. Without this test the lock could sit on a
    // deleted folder, or on another one than the name now leads to.
    if (::fstat(fd.get(), &held) != 0 || ::fstatat(program.get(), native(name).constData(), &now, AT_SYMLINK_NOFOLLOW) != 0
        || held.st_ino != now.st_ino || held.st_dev != now.st_dev) {
        setWhy(why, QStringLiteral("the staging folder is gone"));
        return nullptr;
    }
    std::unique_ptr<TStagingFolder> s(new TStagingFolder);
    s->programFolder_ = programFolder;
    s->name_ = name;
    s->fd_ = fd.release();
    return s;
}

TStagingFolder::~TStagingFolder()
{
    // With keep_ set the tree stays on disk and only this holder's lock ends.
    if (!keep_) {
        const UniqueFd program = openFolder(programFolder_);
        struct stat held {}, now {};
        // Deletes by name, so it first makes sure that the name still leads to the folder held.
        // The lock is given up only after the removal.
        if (program && ::fstat(fd_, &held) == 0
            && ::fstatat(program.get(), native(name_).constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
            && held.st_ino == now.st_ino && held.st_dev == now.st_dev)
            removeTreeAt(program.get(), name_);
    }
    ::close(fd_);
}

// Rebuilds the install tree from the download folder and returns what it holds. Plain files keep
// the size and digest of the update's list; archives are replaced by their entries, whose size and
// digest are taken here. The first failure ends the work, and the next call starts afresh.
std::optional<QList<TStagedFile>> StageUpdate(const TUpdateInfo& info, const TStagingFolder& staging,
                                              const QString& executableName, QString* why)
{
    const auto fail = [&](const QString& text) -> std::optional<QList<TStagedFile>> {
        setWhy(why, text);
        removeTreeAt(staging.fd(), kUnpacked);
        return std::nullopt;
    };
    // Remains of an earlier attempt would otherwise make the mkdir fail or clash with the new
    // names.
    removeTreeAt(staging.fd(), kInstall);
    removeTreeAt(staging.fd(), kUnpacked);
    if (::mkdirat(staging.fd(), native(kInstall).constData(), 0700) != 0)
        return fail(QStringLiteral("cannot create the install tree: %1").arg(reason()));
    const UniqueFd install = openFolderAt(staging.fd(), kInstall);
    const UniqueFd download = openFolderAt(staging.fd(), kDownload);
    if (!install || !download)
        return fail(QStringLiteral("no downloaded files"));

    QList<TStagedFile> set;
    QSet<QString> names;
    // Placed under its name in the install tree, with the permissions of a new file.
    const auto place = [&](int fromDir, const QString& fromLeaf, int fileFd, const TStagedFile& f, bool move) {
        // The set of names spans all files and archives, so an entry that repeats a listed file,
        // or an entry of another archive in the same folder, fails the staging.
        if (!IsSafeRelativePath(f.Name) || names.contains(f.Name))
            return false;
        QString leaf;
        const UniqueFd to = openParent(install.get(), f.Name, true, &leaf);
        const QByteArray from = native(fromLeaf), name = native(leaf);
        // A plain file is linked, so the download stays and staging can be repeated; an unpacked
        // entry is moved. fchmod sets the exact mode whatever the umask, and the link shares its
        // mode with the download.
        const bool ok = to
            && (move ? ::renameat(fromDir, from.constData(), to.get(), name.constData())
                     : ::linkat(fromDir, from.constData(), to.get(), name.constData(), 0)) == 0
            && ::fchmod(fileFd, f.Name == executableName ? 0755 : 0644) == 0;
        names.insert(f.Name);
        set.append(f);
        return ok;
    };

    for (const TUpdateFile& f : info.Files) {
        QString leaf;
        const UniqueFd folder = openParent(download.get(), f.Name, false, &leaf);
        const UniqueFd file = folder ? openFileAt(folder.get(), leaf) : UniqueFd();
        // Checked and placed while the same descriptor is open. A file that is missing, cut short
        // or altered ends the staging.
        if (!file || !holds(file.get(), f.Size, f.Sha256))
            return fail(QStringLiteral("\"%1\" failed its check").arg(f.Name));
        if (!IsUpdateArchive(f.Name)) {
            if (!place(folder.get(), leaf, file.get(), TStagedFile{f.Name, f.Size, f.Sha256}, false))
                return fail(QStringLiteral("cannot stage \"%1\"").arg(f.Name));
            continue;
        }
        // Each archive on its own, so two never mix their entries.
        removeTreeAt(staging.fd(), kUnpacked);
        // ExtractUpdateArchive works on paths rather than descriptors and creates this folder when
        // it writes. An archive without entries leaves no folder, and the loop below then has
        // nothing to do.
        const QString unpackedPath = staging.filePath(kUnpacked);
        const auto entries = ExtractUpdateArchive(staging.filePath(kDownload + QLatin1Char('/') + f.Name), unpackedPath, why);
        if (!entries)
            return fail(why ? *why : QString());
        const UniqueFd unpacked = openFolderAt(staging.fd(), kUnpacked);
        const QString folderName = folderOf(f.Name);
        // Entries land beside their archive: "a/b.map" from "data/maps.zip" becomes
        // "data/a/b.map", while from "maps.zip" it stays "a/b.map".
        const QString prefix = folderName.isEmpty() ? QString() : folderName + QLatin1Char('/');
        for (const QString& entry : *entries) {
            QString entryLeaf;
            const UniqueFd entryFolder = unpacked ? openParent(unpacked.get(), entry, false, &entryLeaf) : UniqueFd();
            const UniqueFd entryFile = entryFolder ? openFileAt(entryFolder.get(), entryLeaf) : UniqueFd();
            // The list holds no digest for single entries, so this one is what InstallStagedSet
            // later compares them with.
            const auto d = entryFile ? digestOf(entryFile.get()) : std::nullopt;
            if (!d || !place(entryFolder.get(), entryLeaf, entryFile.get(), TStagedFile{prefix + entry, d->size, d->sha256}, true))
                return fail(QStringLiteral("cannot stage \"%1\" of %2").arg(entry, f.Name));
        }
    }
    removeTreeAt(staging.fd(), kUnpacked);
    // Gives a fixed order by name, whatever the order in the list or in the archives.
    std::sort(set.begin(), set.end(), [](const TStagedFile& a, const TStagedFile& b) { return a.Name < b.Name; });
    return set;
}

// Works in two halves. Up to the journal, a failure leaves the program's files as they were; after
// it, each outcome is reached through the journal. The lock taken below lasts until program is
// closed on return, so it covers a rollback too.
bool InstallStagedSet(const TStagingFolder& staging, const QList<TStagedFile>& set, const QString& programFolder,
                      QString* why, const std::function<void(int replaced)>& afterReplacement)
{
    const UniqueFd program = openFolder(programFolder);
    if (!program)
        return setWhy(why, QStringLiteral("cannot open the program folder: %1").arg(reason()));
    if (!IsPrivateFolder(program.get(), why) || !IsPrivateFolder(staging.fd(), why))
        return false;
    if (!lockWithin(program.get(), LOCK_EX, kLockWaitMs))
        return setWhy(why, QStringLiteral("the program folder stays locked"));
    // An older journal has to be settled first, because the backups it may need are deleted
    // further down.
    if (finishJournal(program.get(), Direction::Either, why, {}) == JournalOutcome::Unreadable)
        return false;
    const UniqueFd install = openFolderAt(staging.fd(), kInstall);
    if (!install)
        return setWhy(why, QStringLiteral("nothing staged"));

    // Every staged file whole and on the disk, every target a plain file.
    Journal journal;
    journal.staging = staging.name();
    QSet<QString> folders{QString()};
    QSet<QString> names;
    for (const TStagedFile& f : set) {
        if (!IsSafeRelativePath(f.Name) || names.contains(f.Name))
            return setWhy(why, QStringLiteral("unsafe name \"%1\"").arg(f.Name));
        names.insert(f.Name);
        QString leaf;
        const UniqueFd from = openParent(install.get(), f.Name, false, &leaf);
        const UniqueFd file = from ? openFileAt(from.get(), leaf) : UniqueFd();
        // Checked again, as time may have passed since staging. The sync puts the contents on disk
        // before a rename can make the file part of the program.
        if (!file || !holds(file.get(), f.Size, f.Sha256) || ::fsync(file.get()) != 0)
            return setWhy(why, QStringLiteral("the staged \"%1\" is not what was checked").arg(f.Name));
        // Missing folders are made now, before the journal, so that the swap itself only has to
        // rename.
        const UniqueFd to = openParent(program.get(), f.Name, true, &leaf);
        if (!to)
            return setWhy(why, QStringLiteral("cannot open the folder of \"%1\": %2").arg(f.Name, reason()));
        JournalEntry e;
        e.file = f;
        struct stat st {};
        // Looks at the entry itself, so a link at the target is seen as a link; openFileAt then
        // refuses it and the install ends here.
        if (::fstatat(to.get(), native(leaf).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const UniqueFd old = openFileAt(to.get(), leaf);
            const auto d = old ? digestOf(old.get()) : std::nullopt;
            if (!d)
                return setWhy(why, QStringLiteral("\"%1\" is not a plain file").arg(f.Name));
            // The new file also takes over the permission bits of the file it replaces, in place
            // of those set by StageUpdate.
            e.hadTarget = true;
            e.old = *d;
            ::fchmod(file.get(), st.st_mode & 07777);
        } else if (errno != ENOENT) {
            return setWhy(why, QStringLiteral("cannot see \"%1\": %2").arg(f.Name, reason()));
        }
        journal.entries.append(e);
        folders.insert(folderOf(f.Name));
    }
    // The names in the install tree must be on disk as well, since a recovery after a power loss
    // looks for the files there.
    if (!syncFolders(install.get(), folders))
        return setWhy(why, QStringLiteral("cannot sync the staged files"));

    // The previous files kept aside, then the journal.
    removeTreeAt(program.get(), kBackups);
    // Returns false, so that an error path can clear up and leave in one statement.
    const auto discardBackups = [&] {
        removeTreeAt(program.get(), kBackups);
        return false;
    };
    if (::mkdirat(program.get(), native(kBackups).constData(), 0700) != 0)
        return setWhy(why, QStringLiteral("cannot keep the previous files: %1").arg(reason()));
    const UniqueFd backups = openFolderAt(program.get(), kBackups);
    for (qsizetype i = 0; i < journal.entries.size() && backups; ++i) {
        const JournalEntry& e = journal.entries[i];
        if (!e.hadTarget)
            continue;
        QString leaf;
        const UniqueFd to = openParent(program.get(), e.file.Name, false, &leaf);
        const QByteArray backup = QByteArray::number(i);
        // A second link keeps the old contents without copying: the later rename replaces the name
        // in the program folder, not the file behind it. Where links are not possible, the file is
        // copied.
        if (to && ::linkat(to.get(), native(leaf).constData(), backups.get(), backup.constData(), 0) == 0)
            continue;
        const UniqueFd old = to ? openFileAt(to.get(), leaf) : UniqueFd();
        if (!old || !copyInto(old.get(), backups.get(), backup)) {
            setWhy(why, QStringLiteral("cannot keep the previous \"%1\"").arg(e.file.Name));
            return discardBackups();
        }
    }
    // The backups must be on disk before the journal that relies on them, or a rollback after a
    // power loss could find them missing.
    if (!backups || ::fsync(backups.get()) != 0 || ::fsync(program.get()) != 0) {
        setWhy(why, QStringLiteral("cannot keep the previous files"));
        return discardBackups();
    }
    // The turning point: once the journal is on disk, an interrupted install is finished by the
    // next recovery.
    if (!writeJournal(program.get(), journal)) {
        setWhy(why, QStringLiteral("cannot write the install journal: %1").arg(reason()));
        removeTreeAt(program.get(), kJournalTemp);
        // The journal may already bear its final name when only the last sync failed. It goes
        // before the backups, so that no journal is left that points to deleted ones.
        removeJournal(program.get());
        return discardBackups();
    }

    // The swap. A failure here rolls the set back to the backups.
    for (qsizetype i = 0; i < set.size(); ++i) {
        QString leaf;
        const UniqueFd from = openParent(install.get(), set[i].Name, false, &leaf);
        const UniqueFd to = openParent(program.get(), set[i].Name, false, &leaf);
        const QByteArray name = native(leaf);
        // Each rename swaps one file in a single step, so a reader finds the old file or the new
        // one, never a part. This needs both on one file system, which is why staging lies inside
        // the program folder.
        if (!from || !to || ::renameat(from.get(), name.constData(), to.get(), name.constData()) != 0) {
            setWhy(why, QStringLiteral("cannot replace \"%1\": %2").arg(set[i].Name, reason()));
            // Gets no why, so the message about the file that could not be replaced is kept. If
            // file 3 of 5 fails, the first two are put back and the others are left as they were.
            finishJournal(program.get(), Direction::Back, nullptr, {});
            return discardBackups();
        }
        if (afterReplacement)
            afterReplacement(int(i + 1));
    }
    // The order counts: the moves are synced first, then the journal goes, and the backups last,
    // so that they exist for as long as a journal may call for them.
    if (!syncFolders(program.get(), folders) || !syncFolders(install.get(), folders) || !removeJournal(program.get())) {
        // The journal stays: the next start finishes the job.
        return setWhy(why, QStringLiteral("cannot sync the installed files"));
    }
    removeTreeAt(program.get(), kBackups);
    return true;
}

// Meant to run before the program's files are relied on. True means that nothing is left to do;
// false comes with a reason when the lock was not granted, the journal cannot be used or a step
// failed.
bool FinishInterruptedInstall(const QString& programFolder, QString* why, const std::function<void()>& afterStep)
{
    const UniqueFd program = openFolder(programFolder);
    // InstallStagedSet refuses such a folder as well, so it is left untouched and does not count
    // as an error.
    if (!program || !IsPrivateFolder(program.get(), nullptr))
        return true;
    if (!lockWithin(program.get(), LOCK_EX, kLockWaitMs))
        return setWhy(why, QStringLiteral("the program folder stays locked"));
    QString failed;
    const JournalOutcome outcome = finishJournal(program.get(), Direction::Either, &failed, afterStep);
    // Leaves before the clearing, so the backups and staged files named by an unreadable journal
    // are still there.
    if (outcome == JournalOutcome::Unreadable)
        return setWhy(why, failed);
    // Only after the journal is settled, since the staging folder and the backups are what it
    // draws on.
    removeLeftovers(program.get());
    if (!failed.isEmpty())
        return setWhy(why, failed);
    return true;
}

} // namespace tovik
