#include "program/LevelArchive.h"

#include "files/FreshFile.h"
#include "files/RegularFile.h"
#include "files/WorkFolder.h"

#include <QFile>

#include <zip.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace tovik {

namespace {

[[noreturn]] void fail(const QString& archive, const QString& why)
{
    throw ArchiveError(QStringLiteral("Cannot extract archive \"%1\": %2").arg(archive, why).toStdString());
}

QString errorOf(zip_t* za)
{
    return QString::fromUtf8(zip_strerror(za));
}

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void ExtractZipFile(const QString& archive, const QString& folder, const QString& database, qint64 maxBytes)
{
    // Only a regular file is opened, and a pipe never waited on.
    QString refused;
    const int fd = OpenRegularFileFd(archive, &refused);
    if (fd < 0)
        fail(archive, refused);
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> za(zip_fdopen(fd, ZIP_CHECKCONS, &code));
    if (!za) {
        ::close(fd); // zip_fdopen owns it only on success
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(archive, why);
    }

    // Every entry is checked before the first byte is written: anything
    // beside the database could land on another clear file of the folder.
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0)
        fail(archive, errorOf(za.get()));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            fail(archive, errorOf(za.get()));
        const QString name = QString::fromUtf8(raw);
        if (name != database || i > 0)
            fail(archive, QStringLiteral("damaged archive: unexpected entry \"%1\" (a level archive holds %2 alone)")
                              .arg(name, database));
    }
    if (count == 0)
        fail(archive, QStringLiteral("damaged archive: no entry \"%1\"").arg(database));

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), 0, 0, &st) != 0)
        fail(archive, errorOf(za.get()));
    const bool declared = st.valid & ZIP_STAT_SIZE;
    if (declared && st.size > static_cast<zip_uint64_t>(maxBytes))
        fail(archive, QStringLiteral("damaged archive: \"%1\" unpacks to more than %2 bytes").arg(database).arg(maxBytes));
    // The declared size may lie: no more than it comes out.
    const qint64 cap = declared ? static_cast<qint64>(st.size) : maxBytes;
    const QString overCap = declared ? QStringLiteral("damaged archive: \"%1\" unpacks to more than the %2 bytes it declares")
                                           .arg(database)
                                           .arg(cap)
                                     : QStringLiteral("damaged archive: \"%1\" unpacks to more than %2 bytes")
                                           .arg(database)
                                           .arg(maxBytes);

    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(za.get(), 0, 0));
    if (!in)
        fail(archive, QStringLiteral("\"%1\": %2").arg(database, errorOf(za.get())));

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
    const auto abandon = [&](const QString& reason) {
        ::close(out.fd);
        out.fd = -1;
        ::unlinkat(dir.fd, QFile::encodeName(database).constData(), 0);
        fail(archive, reason);
    };
    std::vector<char> buffer(64 * 1024);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
        if (got < 0)
            abandon(QStringLiteral("\"%1\": %2").arg(database, QString::fromUtf8(zip_file_strerror(in.get()))));
        if (got == 0)
            break;
        total += got;
        if (total > cap)
            abandon(overCap);
        try {
            WriteAll(out.fd, buffer.data(), got, path);
        } catch (const FileError& e) {
            abandon(QString::fromUtf8(e.what()));
        }
    }
    if (declared && total != cap)
        abandon(QStringLiteral("damaged archive: \"%1\" is shorter than the %2 bytes it declares").arg(database).arg(cap));
    try {
        const int fd = out.fd;
        out.fd = -1;
        CloseFile(fd, path);
    } catch (const FileError& e) {
        ::unlinkat(dir.fd, QFile::encodeName(database).constData(), 0);
        fail(archive, QString::fromUtf8(e.what()));
    }
}

} // namespace tovik
