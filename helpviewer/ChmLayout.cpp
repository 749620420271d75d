#include "ChmLayout.h"

#include <QSet>

#include <limits>
#include <map>

namespace tovik::help {

namespace {

// chmlib's limits and layout constants.
constexpr quint64 kItsfLength = 0x60;
constexpr quint64 kItspLength = 0x54;
constexpr quint64 kPmglHeader = 0x14;
constexpr quint64 kPmgiHeader = 0x08;
constexpr quint64 kResetTableLength = 0x28;
constexpr quint64 kMaxPathLength = 512;
constexpr quint64 kMaxControlData = 256;
constexpr quint64 kLzxFrame = 0x8000;
constexpr quint64 kLzxSlack = 6144;
constexpr int kMaxIndexDepth = 16;

const QByteArray kResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
const QByteArray kControlData = "::DataSpace/Storage/MSCompressed/ControlData";
const QByteArray kContent = "::DataSpace/Storage/MSCompressed/Content";

// Bounds-checked little-endian reads; every failure makes the file damaged.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : b_(bytes) {}
    quint64 size() const { return quint64(b_.size()); }
    bool has(quint64 at, quint64 n) const { return at <= size() && n <= size() - at; }
    quint32 u32(quint64 at) const { return Le32(b_.data() + at); }
    quint64 u64(quint64 at) const { return quint64(u32(at)) | quint64(u32(at + 4)) << 32; }
    QByteArrayView view(quint64 at, quint64 n) const { return b_.sliced(qsizetype(at), qsizetype(n)); }

private:
    QByteArrayView b_;
};

// a + b without overflow, or false.
bool add(quint64 a, quint64 b, quint64* sum)
{
    if (b > std::numeric_limits<quint64>::max() - a)
        return false;
    *sum = a + b;
    return true;
}

// One directory chunk's entries, read as chmlib reads them: a compressed
// number is 7 bits a byte, high bit set on all but the last.
class Entries {
public:
    Entries(QByteArrayView chunk, quint64 from, quint64 to) : c_(chunk), at_(from), end_(to) {}
    bool atEnd() const { return at_ >= end_; }
    bool number(quint64* value)
    {
        quint64 v = 0;
        for (int n = 0; n < 9; ++n) {
            if (at_ >= end_)
                return false;
            const uchar byte = uchar(c_[qsizetype(at_++)]);
            v = (v << 7) + (byte & 0x7f);
            if (byte < 0x80) {
                *value = v;
                return true;
            }
        }
        return false;
    }
    // A name chmlib can copy into its buffer and that the lister can take
    // the last character of: 1..512 bytes, no NUL.
    bool name(QByteArray* out)
    {
        quint64 length = 0;
        if (!number(&length) || length == 0 || length > kMaxPathLength || length > end_ - at_)
            return false;
        const QByteArrayView n = c_.sliced(qsizetype(at_), qsizetype(length));
        if (n.contains('\0'))
            return false;
        *out = n.toByteArray();
        at_ += length;
        return true;
    }

private:
    QByteArrayView c_;
    quint64 at_;
    quint64 end_;
};

// chmlib compares names with strcasecmp: ASCII case folded, bytes unsigned.
int compareNames(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = uchar(a[i]) >= 'A' && uchar(a[i]) <= 'Z' ? uchar(a[i]) + 32 : uchar(a[i]);
        const int y = uchar(b[i]) >= 'A' && uchar(b[i]) <= 'Z' ? uchar(b[i]) + 32 : uchar(b[i]);
        if (x != y)
            return x - y;
    }
    return int(a.size() - b.size());
}

struct Chunk {
    bool leaf = false;
    qint32 next = -1;
    QList<ChmUnit> units;                     // leaf
    QList<std::pair<QByteArray, int>> pages;  // index: first name, chunk
};

class Checker {
public:
    explicit Checker(QByteArrayView file) : r_(file) {}

    std::optional<ChmLayout> run()
    {
        if (!headers() || !directory() || !compression() || !unitsInBounds())
            return std::nullopt;
        layout_.dataOffset = dataOffset_;
        return std::move(layout_);
    }

private:
    bool headers()
    {
        if (!r_.has(0, kItsfLength) || r_.view(0, 4) != "ITSF")
            return false;
        const quint32 version = r_.u32(4);
        const quint32 headerLength = r_.u32(8);
        const quint64 dirOffset = r_.u64(0x48);
        const quint64 dirLength = r_.u64(0x50);
        if (version == 3) {
            if (headerLength < 0x60)
                return false;
            dataOffset_ = r_.u64(0x58);
        } else if (version == 2) {
            if (headerLength < 0x58 || !add(dirOffset, dirLength, &dataOffset_))
                return false;
        } else {
            return false;
        }
        if (!r_.has(dirOffset, kItspLength) || r_.view(dirOffset, 4) != "ITSP" || r_.u32(dirOffset + 4) != 1 ||
            r_.u32(dirOffset + 8) != kItspLength)
            return false;
        blockLength_ = r_.u32(dirOffset + 0x10);
        root_ = qint32(r_.u32(dirOffset + 0x1c));
        head_ = qint32(r_.u32(dirOffset + 0x20));
        if (blockLength_ < kPmglHeader + 1 || blockLength_ > 0x100000)
            return false;
        chunksAt_ = dirOffset + kItspLength;
        chunkCount_ = (r_.size() - chunksAt_) / blockLength_;
        if (root_ <= -1)
            root_ = head_;
        return dataOffset_ <= r_.size();
    }

    // Reads chunk n (cached); nullptr when it is outside the file or not a
    // well-formed leaf or index chunk.
    const Chunk* chunk(qint64 n)
    {
        if (n < 0 || quint64(n) >= chunkCount_)
            return nullptr;
        if (const auto it = chunks_.find(n); it != chunks_.end())
            return it->second ? &*it->second : nullptr;
        std::optional<Chunk>& slot = chunks_[n];
        const QByteArrayView c = r_.view(chunksAt_ + quint64(n) * blockLength_, blockLength_);
        Chunk out;
        quint64 header = 0;
        if (c.first(4) == "PMGL") {
            out.leaf = true;
            header = kPmglHeader;
            out.next = qint32(Reader(c).u32(0x10));
        } else if (c.first(4) == "PMGI") {
            header = kPmgiHeader;
        } else {
            return nullptr;
        }
        const quint32 freeSpace = Reader(c).u32(4);
        if (freeSpace > blockLength_ - header)
            return nullptr;
        Entries e(c, header, blockLength_ - freeSpace);
        while (!e.atEnd()) {
            QByteArray name;
            if (!e.name(&name))
                return nullptr;
            if (out.leaf) {
                ChmUnit u;
                quint64 space = 0;
                u.path = name;
                if (!e.number(&space) || !e.number(&u.start) || !e.number(&u.length) || space > 1)
                    return nullptr;
                u.space = quint32(space);
                out.units.append(u);
            } else {
                quint64 page = 0;
                if (!e.number(&page) || page >= chunkCount_)
                    return nullptr;
                out.pages.append({name, int(page)});
            }
        }
        slot = std::move(out);
        return &*slot;
    }

    // Every chunk the index reaches is well formed, and the index is a tree
    // of bounded depth: chmlib's search from the root always ends.
    bool indexTree(qint64 n, int depth, QSet<qint64>& path)
    {
        const Chunk* c = chunk(n);
        if (!c || depth > kMaxIndexDepth || path.contains(n))
            return false;
        if (c->leaf)
            return true;
        path.insert(n);
        for (const auto& [name, page] : c->pages) {
            if (!indexTree(page, depth + 1, path))
                return false;
        }
        path.remove(n);
        return true;
    }

    bool directory()
    {
        QSet<qint64> path;
        if (!indexTree(root_, 0, path))
            return false;
        // The leaf chain from the head: the listing of every unit.
        QSet<qint64> seen;
        for (qint64 n = head_; n != -1;) {
            const Chunk* c = chunk(n);
            if (!c || !c->leaf || seen.contains(n))
                return false;
            seen.insert(n);
            for (const ChmUnit& u : c->units) {
                layout_.byPath.insert(u.path.toLower(), layout_.units.size());
                layout_.units.append(u);
            }
            n = c->next;
        }
        return true;
    }

    // What chm_resolve_object finds for name: the same walk as chmlib's.
    std::optional<ChmUnit> resolve(const QByteArray& name)
    {
        qint64 n = root_;
        for (int steps = 0; n != -1 && steps <= kMaxIndexDepth; ++steps) {
            const Chunk* c = chunk(n);
            if (!c)
                return std::nullopt;
            if (c->leaf) {
                for (const ChmUnit& u : c->units) {
                    if (compareNames(u.path, name) == 0)
                        return u;
                }
                return std::nullopt;
            }
            qint64 next = -1;
            for (const auto& [first, page] : c->pages) {
                if (compareNames(first, name) > 0)
                    break;
                next = page;
            }
            n = next;
        }
        return std::nullopt;
    }

    // An unit stored as is lies inside the file.
    bool plainInFile(const ChmUnit& u) const
    {
        quint64 from = 0;
        quint64 to = 0;
        return add(dataOffset_, u.start, &from) && add(from, u.length, &to) && to <= r_.size();
    }

    bool compression()
    {
        const std::optional<ChmUnit> rt = resolve(kResetTable);
        const std::optional<ChmUnit> cn = resolve(kContent);
        const std::optional<ChmUnit> cd = resolve(kControlData);
        if (!rt || !cn || !cd || rt->space || cn->space || cd->space)
            return true; // chmlib reads nothing compressed then
        if (!plainInFile(*rt) || !plainInFile(*cn) || !plainInFile(*cd) || cd->length > kMaxControlData)
            return false;
        if (rt->length < kResetTableLength)
            return true; // chmlib turns compression off
        const quint64 table = dataOffset_ + rt->start;
        if (r_.u32(table) != 2)
            return true;
        const quint64 blockCount = r_.u32(table + 4);
        const quint64 tableOffset = r_.u32(table + 12);
        uncompressed_ = r_.u64(table + 16);
        const quint64 compressed = r_.u64(table + 24);
        const quint64 blockLength = r_.u64(table + 32);

        // From here chmlib uses the control data whether or not it could
        // read it, so it must be sound.
        const quint64 control = dataOffset_ + cd->start;
        if (cd->length < 0x18 || r_.view(control + 4, 4) != "LZXC")
            return false;
        quint32 resetInterval = r_.u32(control + 12);
        quint32 windowSize = r_.u32(control + 16);
        const quint32 windowsPerReset = r_.u32(control + 20);
        if (r_.u32(control + 8) == 2) {
            resetInterval *= 0x8000u; // chmlib's own 32-bit arithmetic
            windowSize *= 0x8000u;
        }
        // A power of two the decoder accepts (2^15 .. 2^21).
        if (windowSize < 0x8000u || windowSize > 0x200000u || (windowSize & (windowSize - 1)) != 0)
            return false;
        if (resetInterval == 0 || resetInterval % (windowSize / 2) != 0)
            return false;
        if (quint32(resetInterval / (windowSize / 2) * windowsPerReset) == 0)
            return false;

        // The reset table: one start per block, the blocks in order, each
        // no longer than chmlib's buffer, all inside the content section.
        if (blockLength != kLzxFrame)
            return false;
        if (compressed > cn->length)
            return false;
        // Every block a read of the section can reach has its table entry.
        if (blockCount > r_.size() / 8 || uncompressed_ > blockCount * blockLength)
            return false;
        quint64 tableEnd = 0;
        if (!add(tableOffset, blockCount * 8, &tableEnd) || tableEnd > rt->length)
            return false;
        quint64 previous = 0;
        for (quint64 i = 0; i < blockCount; ++i) {
            const quint64 start = r_.u64(table + tableOffset + i * 8);
            const quint64 end = i + 1 < blockCount ? r_.u64(table + tableOffset + i * 8 + 8) : compressed;
            if (start < previous || end < start || end > compressed || end - start > blockLength + kLzxSlack)
                return false;
            previous = start;
        }
        compressionOn_ = true;
        return true;
    }

    bool unitsInBounds() const
    {
        for (const ChmUnit& u : layout_.units) {
            if (u.space == 0 && !plainInFile(u))
                return false;
            quint64 end = 0;
            if (u.space == 1 && compressionOn_ && (!add(u.start, u.length, &end) || end > uncompressed_))
                return false;
        }
        return true;
    }

    Reader r_;
    quint64 dataOffset_ = 0;
    quint64 blockLength_ = 0;
    quint64 chunksAt_ = 0;
    quint64 chunkCount_ = 0;
    qint32 root_ = -1;
    qint32 head_ = -1;
    bool compressionOn_ = false;
    quint64 uncompressed_ = 0;
    // A map: the chunks read stay where they are while more are read.
    std::map<qint64, std::optional<Chunk>> chunks_;
    ChmLayout layout_;
};

} // namespace

const ChmUnit* ChmLayout::find(const QByteArray& path) const
{
    const auto it = byPath.constFind(path.toLower());
    return it == byPath.cend() ? nullptr : &units[*it];
}

std::optional<ChmLayout> CheckChmLayout(QByteArrayView file)
{
    return Checker(file).run();
}

} // namespace tovik::help
