/*
 * Reads ZIP archives through libzip and limits how much each entry may unpack to. The constructor
 * opens the archive from a descriptor already checked to be a regular file, and the handle then
 * serves all queries until the destructor drops it. ReadEntry streams one entry in pieces to a
 * callback and compares the running total with the caller's limit and the declared size. Failures
 * surface as ArchiveError.
 */
#include "files/ZipArchive.h"

#include "files/RegularFile.h"

#include <QFile>

#include <zip.h>

#include <limits>
#include <unistd.h>
#include <vector>

namespace tovik {

namespace {

[[noreturn]] void fail(const QString& why)
{
    throw ArchiveError(why.toStdString());
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

// Defined here so that the header needs no libzip types. error() reads the last error stored in
// the handle, so it must be called before another libzip call replaces it.
struct TZipArchive::Impl {
    zip_t* za = nullptr;
    QString error() const { return QString::fromUtf8(zip_strerror(za)); }
};

TZipArchive::TZipArchive(const QString& path) : d(std::make_unique<Impl>())
{
    // Only a regular file is opened, and a pipe never waited on.
    QString refused;
    const int fd = OpenRegularFileFd(path, &refused);
    if (fd < 0)
        fail(refused);
    int code = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks, so an inconsistent archive fails
    // here and not at a later read.
    d->za = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    if (!d->za) {
        ::close(fd); // zip_fdopen owns it only on success
        // Without a handle there is nothing to ask for the message, so it is built from the code
        // alone.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(why);
    }
}

TZipArchive::~TZipArchive()
{
    // zip_discard closes the archive without writing anything back.
    if (d->za)
        zip_discard(d->za);
}

qint64 TZipArchive::Count() const
{
    const zip_int64_t count = zip_get_num_entries(d->za, 0);
    if (count < 0)
        fail(d->error());
    return count;
}

QString TZipArchive::Name(qint64 index) const
{
    // With this flag libzip detects the encoding of the stored name and returns it as UTF-8. An
    // index out of range gives null and so an ArchiveError.
    const char* raw = zip_get_name(d->za, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    if (!raw)
        fail(d->error());
    return QString::fromUtf8(raw);
}

std::optional<qint64> TZipArchive::DeclaredSize(qint64 index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(d->za, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        fail(d->error());
    // The size field means something only when its valid bit is set.
    if (!(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // Beyond what a qint64 holds is larger than any bound.
    return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                       : qint64(st.size);
}

// Pieces reach the callback before the whole entry has been checked, so when this throws, the
// caller must discard what it has already received.
void TZipArchive::ReadEntry(qint64 index, const QString& shown, qint64 maxBytes,
                            const std::function<void(const char*, qint64)>& write) const
{
    const std::optional<qint64> declared = DeclaredSize(index);
    if (declared && *declared > maxBytes)
        fail(QStringLiteral("damaged archive: \"%1\" unpacks to more than %2 bytes").arg(shown).arg(maxBytes));
    // The declared size may lie: no more than it comes out.
    const qint64 cap = declared ? *declared : maxBytes;

    // The owner closes the entry on every way out, including an exception from the callback.
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(d->za, static_cast<zip_uint64_t>(index), 0));
    if (!in)
        fail(QStringLiteral("\"%1\": %2").arg(shown, d->error()));
    std::vector<char> buffer(64 * 1024);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
        if (got < 0)
            fail(QStringLiteral("\"%1\": %2").arg(shown, QString::fromUtf8(zip_file_strerror(in.get()))));
        if (got == 0)
            break;
        total += got;
        // Tested before the piece is passed on, so the callback never gets more than cap bytes.
        // For a declared 100000, full reads bring 65536 and then 34464 bytes; one further byte
        // throws.
        if (total > cap) {
            if (declared)
                fail(QStringLiteral("damaged archive: \"%1\" unpacks to more than the %2 bytes it declares")
                         .arg(shown)
                         .arg(cap));
            fail(QStringLiteral("damaged archive: \"%1\" unpacks to more than %2 bytes").arg(shown).arg(maxBytes));
        }
        write(buffer.data(), got);
    }
    // Data that ends early is damage too, but this can be told only when a size was declared.
    if (declared && total != cap)
        fail(QStringLiteral("damaged archive: \"%1\" is shorter than the %2 bytes it declares").arg(shown).arg(cap));
}

} // namespace tovik
