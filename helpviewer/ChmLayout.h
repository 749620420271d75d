#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <optional>

namespace tovik::help {

// A little-endian 32-bit number, as every structure of the format stores them.
inline quint32 Le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// One file inside a compiled help file, as its directory lists it.
struct ChmUnit {
    QByteArray path;
    quint32 space = 0; // 0 stored as is, 1 compressed
    quint64 start = 0;
    quint64 length = 0;
};

// The directory of a compiled help file whose every structure has been
// checked: units by lower-case path, and their order in the directory.
struct ChmLayout {
    quint64 dataOffset = 0; // where the units stored as is start
    QList<ChmUnit> units;
    QHash<QByteArray, qsizetype> byPath;
    const ChmUnit* find(const QByteArray& path) const;
};

// chmlib trusts the file: a zero block length divides by zero, a looping
// directory never ends, a table entry past the end reads past its buffers.
// This walks every header, directory chunk, unit, the reset table and the
// compression control data the way chmlib will, and returns the layout only
// when all of them keep chmlib within its buffers, its loops finite and its
// divisors non-zero. The bytes must be the very bytes chmlib will read.
std::optional<ChmLayout> CheckChmLayout(QByteArrayView file);

} // namespace tovik::help
