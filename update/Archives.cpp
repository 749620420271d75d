/*
 * Turns a cabinet or ZIP archive into plain files under one folder. Two readers, one built on
 * libmspack and one on TZipArchive, list the entries as names paired with a closure that can write
 * that entry. Both hand the list to writeEntries, which judges all the names before it runs the
 * first closure. The closures borrow the open archive, so they have to run while the reader's
 * function still holds it open. A failure travels back as nullopt, with its text in why.
 */
#include "update/Archives.h"

#include "files/ZipArchive.h"
#include "update/UpdateInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <mspack.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovik {

namespace {

// An entry of an archive: its name as stored, and how to write it to a path.
struct Entry {
    QString name;
    bool isFolder = false;
    // Not called for folders. By the time it runs, the parent folder exists and any file at path
    // has been removed.
    std::function<bool(const QString& path, QString& why)> write;
};

// Checks every name first, then writes the entries into folder.
std::optional<QStringList> writeEntries(std::vector<Entry>& entries, const QString& folder, QString& why)
{
    // Names are compared after the slashes are changed, so "a\b.txt" and "a/b.txt" count as one
    // file. A folder may be listed again, but a file may not take a name already seen, be it a
    // file's or a folder's.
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
        // The changed name replaces the stored one, because the second loop builds its paths from
        // it and the caller finds the files by it.
        e.name = name;
    }

    const QDir root(folder);
    QStringList written;
    for (const Entry& e : entries) {
        const QString path = root.filePath(e.name);
        // A folder entry is made itself, so empty folders appear too; for "a/b.txt" only "a" is
        // made. Archives that list no folders therefore work as well.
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
    // Declared after cabd, so the cabinet is closed before its decompressor is destroyed. The file
    // records used below belong to the cabinet and are gone once it is closed.
    const auto closeCab = qScopeGuard([&] { cabd->close(cabd.get(), cab); });
    // In a set, a file's data may begin or end in the neighbouring cabinet, which is not at hand
    // here.
    if (cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) {
        why = QStringLiteral("a cabinet of a set");
        return std::nullopt;
    }

    std::vector<Entry> entries;
    for (mscabd_file* f = cab->files; f; f = f->next) {
        Entry e;
        // Without the UTF-8 flag the bytes are read as Latin-1, which gives every byte a character
        // and so cannot fail.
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

std::optional<QStringList> extractZip(const QString& archive, const QString& folder, QString& why)
{
    try {
        const TZipArchive zip(archive);
        const qint64 count = zip.Count();
        std::vector<Entry> entries;
        for (qint64 i = 0; i < count; ++i) {
            Entry e;
            e.name = zip.Name(i);
            e.isFolder = e.name.endsWith(QLatin1Char('/'));
            // Keeps a copy of the stored name, since writeEntries rewrites e.name before this
            // runs. The archive is held by reference and outlives the list.
            e.write = [&zip, i, shown = e.name](const QString& out, QString& why) {
                QFile file(out);
                if (!file.open(QIODevice::WriteOnly)) {
                    why = QStringLiteral("cannot unpack \"%1\"").arg(out);
                    return false;
                }
                // Caught here, so that an error in one entry keeps its own text and the outer
                // handler does not report it as a bad archive.
                try {
                    // No entry may come out larger than a listed file may be.
                    zip.ReadEntry(i, shown, MaxFileSize, [&](const char* bytes, qint64 size) {
                        if (file.write(bytes, size) != size)
                            throw ArchiveError(QStringLiteral("cannot unpack \"%1\": %2")
                                                   .arg(out, file.errorString())
                                                   .toStdString());
                    });
                } catch (const ArchiveError& e) {
                    why = QString::fromStdString(e.what());
                    return false;
                }
                // Bytes may still sit in QFile's buffer after write; only the flush tells whether
                // they could be passed on.
                return file.flush();
            };
            entries.push_back(std::move(e));
        }
        return writeEntries(entries, folder, why);
    } catch (const ArchiveError& e) {
        why = QStringLiteral("not a ZIP archive (%1)").arg(QString::fromStdString(e.what()));
        return std::nullopt;
    }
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
    // Whatever does not end in .cab goes to the ZIP reader, which is also where a file of another
    // kind fails.
    auto result = archive.endsWith(QLatin1String(".cab"), Qt::CaseInsensitive) ? extractCab(archive, folder, why)
                                                                                : extractZip(archive, folder, why);
    if (!result && whyOut)
        *whyOut = why;
    return result;
}

} // namespace tovik
