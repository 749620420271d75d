/*
 * Turns a report document into one flat byte array and back. EncodePageFile writes the fields
 * through Writer and DecodePageFile reads them through Reader in the same order; nothing in the
 * data names a field, so the two must change together, along with the version and the minimum
 * sizes below. Reader checks each read against the bytes left and throws EReportError, so a caller
 * gets a whole document or an exception. SavePageFile and LoadPageFile put the disk access around
 * the two.
 */
#include "report/PageFile.h"

#include "report/LeBytes.h"

#include "files/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace tovik {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'K', 'P', 'A', 'G', 'E', 'S'};
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;
constexpr qsizetype kFormatSize = 8 + 8 + 1;
constexpr qsizetype kMinPageSize = kFormatSize + 4;
// An item with both texts empty: the four single bytes, alignment, line and column make 16, the
// rectangle 32, the colours 8, pen width and point size 16, the two string counts 8, so 80 in all.
// A field added to the item must be added here too, or the check in count becomes too loose.
constexpr qsizetype kMinItemSize = 4 + 4 + 4 + 4 + 4 * 8 + 4 + 4 + 8 + 8 + 4 + 4;
constexpr double kMaxCoordinate = 100000.0; // mm
// The longest side of the largest ISO or ANSI sheet (A0 is 841 x 1189 mm);
// a bigger "paper" is a damaged file, not a page anyone prints.
constexpr double kMaxPaperSide = 1189.0; // mm
constexpr quint32 kAlignmentMask = 0x1FF;   // Qt's horizontal and vertical alignment bits
constexpr quint32 kMaxFamilyBytes = 1024;

QString tr(const char* text)
{
    return QCoreApplication::translate("PageFile", text);
}

class Writer : public LeBytes {
public:
    void str(const QString& s)
    {
        // The count is of UTF-8 bytes, not of characters: an "é" has size 1 in the QString but is
        // stored as a count of 2 and two bytes.
        const QByteArray utf8 = s.toUtf8();
        u32(static_cast<quint32>(utf8.size()));
        b.append(utf8);
    }
    void format(const PageFormat& f)
    {
        f64(f.paper.width());
        f64(f.paper.height());
        u8(static_cast<quint8>(f.orientation));
    }
};

// Every read checks what is left first; a failed check ends the decoding.
class Reader {
public:
    // Keeps a bare pointer into data, so the array must outlive the Reader and stay unchanged.
    explicit Reader(const QByteArray& data)
        : p_(data.constData())
        , left_(data.size())
    {
    }
    qsizetype left() const { return left_; }

    quint8 u8() { return static_cast<quint8>(*take(1)); }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2)); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4)); }
    qint32 i32() { return qFromLittleEndian<qint32>(take(4)); }
    double f64()
    {
        const quint64 bits = qFromLittleEndian<quint64>(take(8));
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Comparisons with NaN are false, so the range check in f64(lo, hi) would let one pass; it
        // has to be stopped here.
        if (!std::isfinite(v))
            fail();
        return v;
    }
    double f64(double lo, double hi)
    {
        const double v = f64();
        if (v < lo || v > hi)
            fail();
        return v;
    }
    quint8 u8(quint8 max)
    {
        const quint8 v = u8();
        if (v > max)
            fail();
        return v;
    }
    QString str(quint32 maxBytes = 0xFFFFFFFFu)
    {
        const quint32 n = u32();
        if (n > maxBytes || static_cast<qsizetype>(n) > left_)
            fail();
        const char* bytes = take(static_cast<qsizetype>(n));
        // Stateless makes a character cut off at the end of the bytes an error instead of a
        // remainder kept for a later call. The decoding runs when the result becomes a QString, so
        // hasError must be asked after that.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = utf8.decode(QByteArrayView(bytes, static_cast<qsizetype>(n)));
        if (utf8.hasError())
            fail();
        return s;
    }
    // A count of records of at least `minSize` bytes each that must fit in
    // what is left.
    quint32 count(qsizetype minSize)
    {
        const quint32 n = u32();
        // The product is taken in 64 bits, as in 32 a huge count could wrap round to a small one
        // and pass. With 800 bytes left and a minimum of 80, a count of 10 passes and 11 fails.
        if (static_cast<qint64>(n) * minSize > left_)
            fail();
        return n;
    }
    PageFormat format()
    {
        PageFormat f;
        // Separate statements fix the reading order; as arguments of one call the two reads could
        // run in either order and swap width and height.
        const double w = f64(1.0, kMaxPaperSide);
        const double h = f64(1.0, kMaxPaperSide);
        f.paper = QSizeF(w, h);
        f.orientation = static_cast<PageOrientation>(u8(1));
        return f;
    }
    [[noreturn]] static void fail() { throw EReportError(tr("The report page file is damaged or incomplete.")); }

private:
    const char* take(qsizetype n)
    {
        if (n > left_)
            fail();
        const char* at = p_;
        p_ += n;
        left_ -= n;
        return at;
    }
    const char* p_;
    qsizetype left_;
};

} // namespace

QByteArray EncodePageFile(const ReportDocument& doc)
{
    Writer w;
    for (char c : kMagic)
        w.u8(static_cast<quint8>(c));
    w.u16(kPageFileVersion);
    w.u16(0);
    w.str(doc.title);
    w.format(doc.format);
    w.u32(static_cast<quint32>(doc.pages.size()));
    for (const ReportPage& page : doc.pages) {
        w.format(page.format);
        w.u32(static_cast<quint32>(page.items.size()));
        for (const ReportItem& it : page.items) {
            w.u8(static_cast<quint8>(it.kind));
            w.u8(static_cast<quint8>(it.band));
            w.u8(it.sides);
            w.u8(static_cast<quint8>((it.font.bold ? 1 : 0) | (it.font.italic ? 2 : 0)));
            w.u32(static_cast<quint32>(it.alignment));
            w.i32(it.line);
            w.i32(it.column);
            w.f64(it.rect.left());
            w.f64(it.rect.top());
            w.f64(it.rect.width());
            w.f64(it.rect.height());
            w.u32(it.color);
            w.u32(it.background);
            w.f64(it.penWidth);
            w.f64(it.font.pointSize);
            w.str(it.font.family);
            w.str(it.text);
        }
    }
    return std::move(w.b);
}

ReportDocument DecodePageFile(const QByteArray& data)
{
    // The size is tested first, as memcmp would read past the end of a shorter array.
    if (data.size() < static_cast<qsizetype>(sizeof kMagic)
        || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0)
        throw EReportError(tr("The file is not a report page file."));
    Reader r(data);
    for (std::size_t i = 0; i < sizeof kMagic; ++i)
        r.u8();
    const quint16 version = r.u16();
    // Checked before the title, since the layout of what follows depends on the version.
    if (version != kPageFileVersion)
        throw EReportError(tr("The report page file has format version %1; this game reads version %2.")
                               .arg(version)
                               .arg(kPageFileVersion));
    r.u16();

    ReportDocument doc;
    doc.title = r.str();
    doc.format = r.format();
    const quint32 pages = r.count(kMinPageSize);
    // count has already tied the number to the data left, so a corrupt count cannot make reserve
    // ask for billions of records.
    doc.pages.reserve(pages);
    for (quint32 p = 0; p < pages; ++p) {
        ReportPage page;
        page.format = r.format();
        const quint32 items = r.count(kMinItemSize);
        page.items.reserve(items);
        for (quint32 i = 0; i < items; ++i) {
            ReportItem it;
            it.kind = static_cast<ItemKind>(r.u8(2));
            it.band = static_cast<BandKind>(r.u8(kBandKindCount - 1));
            it.sides = r.u8(FrameAll);
            const quint8 style = r.u8(3);
            it.font.bold = style & 1;
            it.font.italic = style & 2;
            const quint32 alignment = r.u32();
            if (alignment & ~kAlignmentMask)
                Reader::fail();
            it.alignment = static_cast<int>(alignment);
            it.line = r.i32();
            it.column = r.i32();
            if (it.line < -1 || it.column < -1)
                Reader::fail();
            const double x = r.f64(-kMaxCoordinate, kMaxCoordinate);
            const double y = r.f64(-kMaxCoordinate, kMaxCoordinate);
            const double cx = r.f64(0.0, kMaxCoordinate);
            const double cy = r.f64(0.0, kMaxCoordinate);
            it.rect = QRectF(x, y, cx, cy);
            it.color = r.u32();
            it.background = r.u32();
            it.penWidth = r.f64(0.0, 1000.0);
            it.font.pointSize = r.f64(0.01, 1000.0);
            it.font.family = r.str(kMaxFamilyBytes);
            it.text = r.str();
            page.items.append(std::move(it));
        }
        doc.pages.append(std::move(page));
    }
    if (r.left() != 0)
        Reader::fail();
    return doc;
}

void SavePageFile(const ReportDocument& doc, const QString& path)
{
    const QByteArray bytes = EncodePageFile(doc);
    QSaveFile file(path);
    // The tests run left to right: commit, which puts the new file in place, is reached only after
    // every byte was accepted. On a failure the QSaveFile is destroyed uncommitted and drops its
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EReportError(tr("The file \"%1\" could not be written: %2").arg(path, file.errorString()));
}

ReportDocument LoadPageFile(const QString& path)
{
    // A pipe or a device under that name is refused at once instead of
    // waiting for a writer.
    QFile file(path);
    QString reason;
    if (!OpenRegularFile(file, &reason))
        throw EReportError(tr("The file \"%1\" could not be read: %2").arg(path, reason));
    if (file.size() > kMaxFileSize)
        throw EReportError(tr("The file \"%1\" is too large for a report page file.").arg(path));
    const QByteArray data = file.read(kMaxFileSize + 1);
    // A failed read may still return some bytes, so the error is asked for before decoding;
    // otherwise a disk fault would be reported as a damaged page file.
    if (file.error() != QFileDevice::NoError)
        throw EReportError(tr("The file \"%1\" could not be read: %2").arg(path, file.errorString()));
    return DecodePageFile(data);
}

} // namespace tovik
