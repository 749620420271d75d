/*
 * Builds a growing byte buffer in little-endian order whatever the machine's own order: multi-byte
 * values are converted first, then raw appends their bytes.
 */
#pragma once
// Little-endian bytes for the binary writers (the page file, the workbook).
#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace tovik {

struct LeBytes {
    QByteArray b;

    void u8(quint8 v) { b.append(static_cast<char>(v)); }
    void u16(quint16 v) { raw(qToLittleEndian(v)); }
    void u32(quint32 v) { raw(qToLittleEndian(v)); }
    void i32(qint32 v) { raw(qToLittleEndian(v)); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        raw(qToLittleEndian(bits));
    }
    void zeros(int n) { b.append(n, '\0'); }
    // Overwrites four bytes that must already be in b; it never grows the buffer.
    void patch32(qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

private:
    template <class T>
    void raw(T v)
    {
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
};

} // namespace tovik
