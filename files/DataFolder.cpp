#include "files/DataFolder.h"

#include "files/CryptFile.h"
#include "files/Passphrases.h"
#include "files/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovik {

namespace {
QString& folder()
{
    static QString f;
    return f;
}

// Whether what was written to path has reached the disk.
bool SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

QString DataFolder()
{
    QString& f = folder();
    if (f.isEmpty()) {
        const QString env = qEnvironmentVariable("TOVIK_DATA_DIR");
        f = env.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(env).absolutePath();
    }
    return f;
}

QString WorkFolder()
{
    return DataFolder() + QStringLiteral("/@");
}

void SetDataFolderForTesting(const QString& f)
{
    folder() = QDir(f).absolutePath();
}

void ProtectBack(const FilePair& pair)
{
    const QString clear = WorkFolder() + QLatin1Char('/') + QLatin1String(pair.clearName);
    // Only a clear file of the game's own, never what a link points at.
    if (!QFileInfo(clear).isFile() || QFileInfo(clear).isSymLink())
        return;
    const QString target = DataFolder() + QLatin1Char('/') + QLatin1String(pair.protectedName);
    const QString temp = target + QStringLiteral(".tmp");
    try {
        CryptFile(clear, temp, QString::fromLatin1(pair.passphrase), true);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // A write the disk refused (a late ENOSPC, EIO) must not replace the old file.
    if (!SyncFile(temp)) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        throw FileError(QStringLiteral("Cannot write file \"%1\". %2").arg(temp, why).toStdString());
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        throw FileError(QStringLiteral("Cannot replace file \"%1\". %2").arg(target, why).toStdString());
    }
    SyncFile(DataFolder());
}

void ProtectFilesBack()
{
    ProtectBack(kFilePairs[0]); // Tovik.dat -> Tovik.ini
    ProtectBack(kFilePairs[1]); // AllSets.mdb -> Sets.dll
}

void RemoveWorkFolder()
{
    RemoveFolderTree(WorkFolder());
}

} // namespace tovik
