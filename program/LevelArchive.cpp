#include "program/LevelArchive.h"

#include "files/FreshFile.h"
#include "files/ZipArchive.h"
#include "files/WorkFolder.h"

#include <QFile>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace tovik {

namespace {

[[noreturn]] void fail(const QString& archive, const QString& why)
{
    throw ArchiveError(QStringLiteral("Cannot extract archive \"%1\": %2").arg(archive, why).toStdString());
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Every entry is checked before the first byte is written: anything beside
// the database could land on another clear file of the folder. Throws the
// reason alone.
void checkEntries(const TZipArchive& zip, const QString& database, qint64 maxBytes)
{
    const qint64 count = zip.Count();
    for (qint64 i = 0; i < count; ++i) {
        const QString name = zip.Name(i);
        if (name != database || i > 0)
            throw ArchiveError(QStringLiteral("damaged archive: unexpected entry \"%1\" (a level archive holds %2 alone)")
                                   .arg(name, database)
                                   .toStdString());
    }
    if (count == 0)
        throw ArchiveError(QStringLiteral("damaged archive: no entry \"%1\"").arg(database).toStdString());
    const std::optional<qint64> declared = zip.DeclaredSize(0);
    if (declared && *declared > maxBytes)
        throw ArchiveError(
            QStringLiteral("damaged archive: \"%1\" unpacks to more than %2 bytes").arg(database).arg(maxBytes).toStdString());
}

} // namespace

void ExtractZipFile(const QString& archive, const QString& folder, const QString& database, qint64 maxBytes)
{
    std::optional<TZipArchive> zip;
    try {
        zip.emplace(archive);
        checkEntries(*zip, database, maxBytes);
    } catch (const ArchiveError& e) {
        fail(archive, QString::fromUtf8(e.what()));
    }

    QString why;
    Fd dir{OpenRealFolder(folder, &why)};
    if (dir.fd < 0)
        fail(archive, QStringLiteral("the folder \"%1\" %2").arg(folder, why));
    const QString path = folder + QLatin1Char('/') + database;
    Fd out;
    try {
        out.fd = CreateFreshFileAt(dir.fd, database, path);
    } catch (const FileError& e) {
        fail(archive, QString::fromUtf8(e.what()));
    }

    // Whatever stops the unpacking takes the partial file with it.
    try {
        zip->ReadEntry(0, database, maxBytes, [&](const char* bytes, qint64 size) { WriteAll(out.fd, bytes, size, path); });
        const int fd = out.fd;
        out.fd = -1;
        CloseFile(fd, path);
    } catch (const std::runtime_error& e) {
        if (out.fd >= 0) {
            ::close(out.fd);
            out.fd = -1;
        }
        ::unlinkat(dir.fd, QFile::encodeName(database).constData(), 0);
        fail(archive, QString::fromUtf8(e.what()));
    }
}

} // namespace tovik
