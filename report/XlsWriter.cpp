#include "report/XlsWriter.h"

#include "report/LeBytes.h"
#include "report/ReportPage.h"

#include <QCoreApplication>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>

namespace tovik {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("XlsWriter", text);
}

// Little-endian bytes with the workbook's string forms.
class Bytes : public LeBytes {
public:
    // A string's characters, one byte each when all fit Latin-1.
    static bool compressible(const QString& s)
    {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x100; });
    }
    void chars(const QString& s, bool compressed, qsizetype from = 0, qsizetype n = -1)
    {
        if (n < 0)
            n = s.size() - from;
        for (qsizetype i = from; i < from + n; ++i) {
            if (compressed)
                u8(static_cast<quint8>(s[i].unicode()));
            else
                u16(s[i].unicode());
        }
    }
    // A short unicode string: 8-bit length.
    void shortString(const QString& s)
    {
        const bool c = compressible(s);
        u8(static_cast<quint8>(s.size()));
        u8(c ? 0 : 1);
        chars(s, c);
    }
};

constexpr int kMaxRecordData = 8224;

enum : quint16 {
    rEOF = 0x000A,
    rDATEMODE = 0x0022,
    rFONT = 0x0031,
    rWINDOW1 = 0x003D,
    rCODEPAGE = 0x0042,
    rDEFCOLWIDTH = 0x0055,
    rBOUNDSHEET = 0x0085,
    rDBCELL = 0x00D7,
    rXF = 0x00E0,
    rSST = 0x00FC,
    rLABELSST = 0x00FD,
    rEXTSST = 0x00FF,
    rCONTINUE = 0x003C,
    rDIMENSIONS = 0x0200,
    rNUMBER = 0x0203,
    rROW = 0x0208,
    rINDEX = 0x020B,
    rWINDOW2 = 0x023E,
    rSTYLE = 0x0293,
    rBOF = 0x0809,
};

constexpr quint16 kCellXf = 15; // the first cell format after the 15 style formats

void record(Bytes& s, quint16 id, const QByteArray& data)
{
    s.u16(id);
    s.u16(static_cast<quint16>(data.size()));
    s.b.append(data);
}

void bof(Bytes& s, quint16 type)
{
    Bytes d;
    d.u16(0x0600); // BIFF8
    d.u16(type);
    d.u16(0x0DBB); // build
    d.u16(0x07CC); // year
    d.u32(0);      // file history
    d.u32(0x0006); // lowest version that can read it: BIFF8
    record(s, rBOF, d.b);
}

void font(Bytes& s)
{
    Bytes d;
    d.u16(200);    // 10 pt, in twips
    d.u16(0);      // no attributes
    d.u16(0x7FFF); // the window text colour
    d.u16(400);    // normal weight
    d.u16(0);      // no escapement
    d.u8(0);       // no underline
    d.u8(2);       // swiss family
    d.u8(0);       // ANSI
    d.u8(0);
    d.shortString(QStringLiteral("Arial"));
    record(s, rFONT, d.b);
}

void xf(Bytes& s, quint16 fontIndex, bool style, quint8 usedAttributes)
{
    Bytes d;
    d.u16(fontIndex);
    d.u16(0);                      // General number format
    d.u16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent
    d.u8(0x20);                    // bottom aligned
    d.u8(0);
    d.u8(0);
    d.u8(usedAttributes);
    d.u32(0); // no borders
    d.u32(0);
    d.u16(0x20C0); // automatic pattern colours
    record(s, rXF, d.b);
}

// The shared string table, split into CONTINUE records where it outgrows one
// record, with the EXTSST index Excel uses to find strings quickly.
void sharedStrings(Bytes& s, const QStringList& strings, quint32 references)
{
    const qsizetype sstStart = s.b.size();
    Bytes rec;
    rec.u32(references);
    rec.u32(static_cast<quint32>(strings.size()));
    qsizetype recStart = sstStart; // stream offset of the current record's header
    quint16 recId = rSST;
    const int bucket = std::max<int>(8, static_cast<int>(strings.size() / 1000 + 1));
    QList<QPair<quint32, quint16>> buckets;
    const auto flush = [&](quint16 nextId) {
        record(s, recId, rec.b);
        rec.b.clear();
        recId = nextId;
        recStart = s.b.size();
    };
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString& str = strings[i];
        const bool c = Bytes::compressible(str);
        const int charSize = c ? 1 : 2;
        // The string's header never splits; leave room for a character too.
        if (rec.b.size() + 3 + charSize > kMaxRecordData)
            flush(rCONTINUE);
        if (i % bucket == 0)
            buckets.append({static_cast<quint32>(recStart + 4 + rec.b.size()),
                            static_cast<quint16>(4 + rec.b.size())});
        rec.u16(static_cast<quint16>(str.size()));
        rec.u8(c ? 0 : 1);
        qsizetype done = 0;
        while (done < str.size()) {
            const qsizetype room = (kMaxRecordData - rec.b.size()) / charSize;
            const qsizetype n = std::min(room, str.size() - done);
            rec.chars(str, c, done, n);
            done += n;
            if (done < str.size()) {
                flush(rCONTINUE);
                rec.u8(c ? 0 : 1); // a continued string repeats its flags
            }
        }
    }
    flush(rCONTINUE);

    Bytes ext;
    ext.u16(static_cast<quint16>(bucket));
    for (const auto& [streamPos, recordPos] : buckets) {
        ext.u32(streamPos);
        ext.u16(recordPos);
        ext.u16(0);
    }
    record(s, rEXTSST, ext.b);
}

// The sheet's cells by row, each row ordered by column, and the texts in the
// shared string table.
struct SheetCell {
    quint16 col;
    bool number;
    double value;
    quint32 sst;
};
struct SheetCells {
    std::map<int, QList<SheetCell>> rows;
    QStringList strings;
    quint32 references = 0; // text cells, counting repeats
};

SheetCells collectCells(const QList<XlsRow>& rows)
{
    SheetCells out;
    QHash<QString, quint32> stringIndex;
    for (int r = 0; r < rows.size(); ++r) {
        std::map<int, SheetCell> cells;
        for (const XlsCell& cell : rows[r]) {
            if (cell.column < 0 || cell.column > 255)
                throw EReportError(tr("The report has too many columns for an Excel sheet."));
            SheetCell c{static_cast<quint16>(cell.column), true, 0.0, 0};
            if (const double* d = std::get_if<double>(&cell.value)) {
                c.value = *d;
            } else {
                QString text = std::get<QString>(cell.value);
                if (text.size() > 32767)
                    text.truncate(32767); // the longest text an Excel cell holds
                auto it = stringIndex.find(text);
                if (it == stringIndex.end()) {
                    it = stringIndex.insert(text, static_cast<quint32>(out.strings.size()));
                    out.strings.append(text);
                }
                c.number = false;
                c.sst = it.value();
                ++out.references;
            }
            cells[cell.column] = c;
        }
        if (!cells.empty()) {
            QList<SheetCell>& list = out.rows[r];
            for (const auto& [col, c] : cells)
                list.append(c);
        }
    }
    return out;
}

// The workbook globals: code page, window, fonts, formats, the sheet's entry
// and the string table. Returns where the sheet's entry keeps the sheet's
// stream offset, to be patched once the sheet begins.
qsizetype workbookGlobals(Bytes& s, const QString& sheetName, const SheetCells& cells)
{
    bof(s, 0x0005);
    {
        Bytes d;
        d.u16(1200); // texts are UTF-16
        record(s, rCODEPAGE, d.b);
    }
    {
        Bytes d;
        d.u16(0);
        d.u16(0);
        d.u16(0x3A5C);
        d.u16(0x23BE);
        d.u16(0x0038); // scroll bars and sheet tabs shown
        d.u16(0);      // the first sheet active
        d.u16(0);
        d.u16(1);
        d.u16(0x0258);
        record(s, rWINDOW1, d.b);
    }
    {
        Bytes d;
        d.u16(0); // dates count from 1900
        record(s, rDATEMODE, d.b);
    }
    for (int i = 0; i < 5; ++i) // font 4 does not exist: five records give 0-3 and 5
        font(s);
    xf(s, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        xf(s, i < 3 ? 1 : (i < 5 ? 2 : 0), true, 0xF4);
    xf(s, 0, false, 0x00);
    {
        Bytes d;
        d.u16(0x8000); // built-in style, format 0
        d.u8(0);       // "Normal"
        d.u8(0xFF);
        record(s, rSTYLE, d.b);
    }
    const qsizetype boundSheetPos = s.b.size() + 4;
    {
        Bytes d;
        d.u32(0); // patched: where the sheet begins
        d.u16(0); // a visible worksheet
        const QString name = sheetName.left(31);
        d.shortString(name.isEmpty() ? QStringLiteral("Sheet1") : name);
        record(s, rBOUNDSHEET, d.b);
    }
    sharedStrings(s, cells.strings, cells.references);
    record(s, rEOF, {});
    return boundSheetPos;
}

// One block of up to 32 rows: their ROW records, their cells, and the DBCELL
// that finds them. Returns where the DBCELL begins.
qsizetype rowBlock(Bytes& s, const std::map<int, QList<SheetCell>>& sheet, const QList<int>& blockRows)
{
    const qsizetype firstRowRecord = s.b.size();
    for (int r : blockRows) {
        const QList<SheetCell>& cells = sheet.at(r);
        Bytes d;
        d.u16(static_cast<quint16>(r));
        d.u16(cells.first().col);
        d.u16(static_cast<quint16>(cells.last().col + 1));
        d.u16(0x00FF); // default height
        d.u16(0);
        d.u16(0);
        d.u16(0x0100);
        d.u16(kCellXf);
        record(s, rROW, d.b);
    }
    QList<quint16> offsets;
    qsizetype previous = firstRowRecord + 20; // from the second ROW record on
    for (int r : blockRows) {
        const qsizetype rowStart = s.b.size();
        offsets.append(static_cast<quint16>(rowStart - previous));
        previous = rowStart;
        for (const SheetCell& c : sheet.at(r)) {
            Bytes d;
            d.u16(static_cast<quint16>(r));
            d.u16(c.col);
            d.u16(kCellXf);
            if (c.number) {
                d.f64(c.value);
                record(s, rNUMBER, d.b);
            } else {
                d.u32(c.sst);
                record(s, rLABELSST, d.b);
            }
        }
    }
    const qsizetype dbcell = s.b.size();
    Bytes d;
    d.u32(static_cast<quint32>(dbcell - firstRowRecord));
    for (quint16 o : offsets)
        d.u16(o);
    record(s, rDBCELL, d.b);
    return dbcell;
}

// The worksheet: its index, dimensions, the row blocks and its window.
void worksheet(Bytes& s, const std::map<int, QList<SheetCell>>& sheet)
{
    bof(s, 0x0010);
    const int firstRow = sheet.empty() ? 0 : sheet.begin()->first;
    const int lastRow = sheet.empty() ? 0 : sheet.rbegin()->first + 1;
    int firstCol = 256, lastCol = 0;
    for (const auto& [r, cells] : sheet) {
        firstCol = std::min<int>(firstCol, cells.first().col);
        lastCol = std::max<int>(lastCol, cells.last().col + 1);
    }
    if (sheet.empty())
        firstCol = 0;
    QList<std::pair<int, QList<int>>> blocks; // block number, rows
    for (const auto& [r, cells] : sheet) {
        if (blocks.isEmpty() || blocks.last().first != r / 32)
            blocks.append(std::make_pair(r / 32, QList<int>{}));
        blocks.last().second.append(r);
    }
    const qsizetype indexPos = s.b.size();
    {
        Bytes d;
        d.u32(0);
        d.u32(static_cast<quint32>(firstRow));
        d.u32(static_cast<quint32>(lastRow));
        d.u32(0); // patched: where DEFCOLWIDTH is
        for (int i = 0; i < blocks.size(); ++i)
            d.u32(0); // patched: where each block's DBCELL is
        record(s, rINDEX, d.b);
    }
    s.patch32(indexPos + 4 + 12, static_cast<quint32>(s.b.size()));
    {
        Bytes d;
        d.u16(8);
        record(s, rDEFCOLWIDTH, d.b);
    }
    {
        Bytes d;
        d.u32(static_cast<quint32>(firstRow));
        d.u32(static_cast<quint32>(lastRow));
        d.u16(static_cast<quint16>(firstCol));
        d.u16(static_cast<quint16>(lastCol));
        d.u16(0);
        record(s, rDIMENSIONS, d.b);
    }
    for (int b = 0; b < blocks.size(); ++b) {
        const qsizetype dbcell = rowBlock(s, sheet, blocks[b].second);
        s.patch32(indexPos + 4 + 16 + 4 * b, static_cast<quint32>(dbcell));
    }
    {
        Bytes d;
        d.u16(0x06B6); // grid lines, headers, zeros shown; the sheet selected
        d.u16(0);
        d.u16(0);
        d.u32(0x40); // grid line colour: automatic
        d.u16(0);
        d.u16(0);
        d.u32(0);
        record(s, rWINDOW2, d.b);
    }
    record(s, rEOF, {});
}

} // namespace

QByteArray EncodeXlsWorkbook(const QString& sheetName, const QList<XlsRow>& rows)
{
    if (rows.size() > 65536)
        throw EReportError(tr("The report has too many lines for an Excel sheet."));
    const SheetCells cells = collectCells(rows);
    Bytes s;
    const qsizetype boundSheetPos = workbookGlobals(s, sheetName, cells);
    s.patch32(boundSheetPos, static_cast<quint32>(s.b.size()));
    worksheet(s, cells.rows);
    if (s.b.size() > 100 * 1024 * 1024)
        throw EReportError(tr("The report is too large for an Excel sheet."));
    return EncodeCompoundFile(QStringLiteral("Workbook"), std::move(s.b));
}

QByteArray EncodeCompoundFile(const QString& name, QByteArray stream)
{
    constexpr int kSector = 512;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kNoStream = 0xFFFFFFFF;
    // Streams below 4096 bytes would belong in the mini stream; padding
    // keeps this one in ordinary sectors. Readers stop at the final EOF.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    if (stream.size() % kSector)
        stream.append(kSector - stream.size() % kSector, '\0');
    const quint32 dataSectors = static_cast<quint32>(stream.size() / kSector);
    quint32 fatSectors = 1;
    while (fatSectors * (kSector / 4) < dataSectors + 1 + fatSectors)
        ++fatSectors;
    if (fatSectors > 109)
        throw EReportError(tr("The report is too large for an Excel file."));
    const quint32 dirSector = dataSectors;
    const quint32 firstFat = dataSectors + 1;

    Bytes h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.zeros(16);
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9); // 512-byte sectors
    h.u16(6); // 64-byte mini sectors
    h.zeros(6);
    h.u32(0);
    h.u32(fatSectors);
    h.u32(dirSector);
    h.u32(0);
    h.u32(4096);
    h.u32(kEnd); // no mini FAT
    h.u32(0);
    h.u32(kEnd); // no DIFAT sectors
    h.u32(0);
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < fatSectors ? firstFat + i : kFree);

    const auto entry = [](Bytes& d, const QString& entryName, quint8 type, quint32 child, quint32 start,
                          quint32 size) {
        const qsizetype at = d.b.size();
        const QString n = entryName.left(31);
        for (QChar c : n)
            d.u16(c.unicode());
        d.zeros(64 - 2 * static_cast<int>(n.size()));
        d.u16(n.isEmpty() ? 0 : static_cast<quint16>(2 * (n.size() + 1)));
        d.u8(type);
        d.u8(type ? 1 : 0); // black; unused entries are all zero
        d.u32(kNoStream);
        d.u32(kNoStream);
        d.u32(child);
        d.zeros(16 + 4 + 8 + 8);
        d.u32(start);
        d.u32(size);
        d.u32(0);
        Q_ASSERT(d.b.size() - at == 128);
    };
    Bytes dir;
    entry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(dir, name, 2, kNoStream, 0, static_cast<quint32>(stream.size()));
    entry(dir, QString(), 0, kNoStream, 0, 0);
    entry(dir, QString(), 0, kNoStream, 0, 0);

    Bytes fat;
    for (quint32 i = 0; i < dataSectors; ++i)
        fat.u32(i + 1 < dataSectors ? i + 1 : kEnd);
    fat.u32(kEnd); // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        fat.u32(kFatSect);
    while (fat.b.size() < static_cast<qsizetype>(fatSectors) * kSector)
        fat.u32(kFree);

    QByteArray out;
    out.reserve(kSector + stream.size() + kSector + fat.b.size());
    out.append(h.b);
    out.append(stream);
    out.append(dir.b);
    out.append(fat.b);
    return out;
}

} // namespace tovik
