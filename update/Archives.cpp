#include "update/Archives.h"

#include "update/UpdateInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <mspack.h>
#include <zip.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovik {

namespace {

// An entry of an archive: its name as stored, and how to write it to a path.
struct Entry {
    QString name;
    bool isFolder = false;
    std::function<bool(const QString& path, QString& why)> write;
};

// Checks every name first, then writes the entries into folder.
std::optional<QStringList> writeEntries(std::vector<Entry>& entries, const QString& folder, QString& why)
{
    QSet<QString> seen;
    for (Entry& e : entries) {
        QString name = e.name;
        name.replace(QLatin1Char('\\'), QLatin1Char('/')); // archives made on Windows
        if (e.isFolder && name.endsWith(QLatin1Char('/')))
            name.chop(1);
        if (!IsSafeRelativePath(name)) {
            why = QStringLiteral("entry \"%1\" would lie outside the update").arg(e.name);
            return std::nullopt;
        }
        if (!e.isFolder && seen.contains(name)) {
            why = QStringLiteral("entry \"%1\" given twice").arg(e.name);
            return std::nullopt;
        }
        seen.insert(name);
        e.name = name;
    }

    const QDir root(folder);
    QStringList written;
    for (const Entry& e : entries) {
        const QString path = root.filePath(e.name);
        const QString parent = e.isFolder ? path : QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent)) {
            why = QStringLiteral("cannot create folder \"%1\"").arg(parent);
            return std::nullopt;
        }
        if (e.isFolder)
            continue;
        // Never write through whatever lies there already.
        QFile::remove(path);
        if (!e.write(path, why))
            return std::nullopt;
        written.append(e.name);
    }
    return written;
}

struct CabDecompressorFree {
    void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
};

std::optional<QStringList> extractCab(const QString& archive, const QString& folder, QString& why)
{
    std::unique_ptr<mscab_decompressor, CabDecompressorFree> cabd(mspack_create_cab_decompressor(nullptr));
    if (!cabd) {
        why = QStringLiteral("cannot start the cabinet reader");
        return std::nullopt;
    }
    const QByteArray path = QFile::encodeName(archive);
    mscabd_cabinet* cab = cabd->open(cabd.get(), path.constData());
    if (!cab) {
        why = QStringLiteral("not a cabinet (error %1)").arg(cabd->last_error(cabd.get()));
        return std::nullopt;
    }
    const auto closeCab = qScopeGuard([&] { cabd->close(cabd.get(), cab); });
    if (cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) {
        why = QStringLiteral("a cabinet of a set");
        return std::nullopt;
    }

    std::vector<Entry> entries;
    for (mscabd_file* f = cab->files; f; f = f->next) {
        Entry e;
        e.name = (f->attribs & MSCAB_ATTRIB_UTF_NAME) ? QString::fromUtf8(f->filename) : QString::fromLatin1(f->filename);
        e.write = [d = cabd.get(), f](const QString& out, QString& why) {
            const int err = d->extract(d, f, QFile::encodeName(out).constData());
            if (err != MSPACK_ERR_OK) {
                why = QStringLiteral("cannot unpack \"%1\" (error %2)").arg(out).arg(err);
                return false;
            }
            return true;
        };
        entries.push_back(std::move(e));
    }
    return writeEntries(entries, folder, why);
}

struct ZipDiscard {
    void operator()(zip_t* za) const { zip_discard(za); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::optional<QStringList> extractZip(const QString& archive, const QString& folder, QString& why)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!za) {
        why = QStringLiteral("not a ZIP archive (error %1)").arg(code);
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(za.get(), index, ZIP_FL_ENC_GUESS);
        if (!raw) {
            why = QString::fromUtf8(zip_strerror(za.get()));
            return std::nullopt;
        }
        Entry e;
        e.name = QString::fromUtf8(raw);
        e.isFolder = e.name.endsWith(QLatin1Char('/'));
        e.write = [za = za.get(), index](const QString& out, QString& why) {
            std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(za, index, 0));
            QFile file(out);
            if (!in || !file.open(QIODevice::WriteOnly)) {
                why = QStringLiteral("cannot unpack \"%1\"").arg(out);
                return false;
            }
            std::vector<char> buffer(64 * 1024);
            for (;;) {
                const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
                if (got < 0 || (got > 0 && file.write(buffer.data(), got) != got)) {
                    why = QStringLiteral("cannot unpack \"%1\"").arg(out);
                    return false;
                }
                if (got == 0)
                    return file.flush();
            }
        };
        entries.push_back(std::move(e));
    }
    return writeEntries(entries, folder, why);
}

} // namespace

bool IsUpdateArchive(const QString& name)
{
    return name.endsWith(QLatin1String(".cab"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

std::optional<QStringList> ExtractUpdateArchive(const QString& archive, const QString& folder, QString* whyOut)
{
    QString why;
    auto result = archive.endsWith(QLatin1String(".cab"), Qt::CaseInsensitive) ? extractCab(archive, folder, why)
                                                                                : extractZip(archive, folder, why);
    if (!result && whyOut)
        *whyOut = why;
    return result;
}

} // namespace tovik
