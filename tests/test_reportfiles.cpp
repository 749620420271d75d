// The report's files: the page file (round trip, damaged and hostile files,
// a fuzz run of the loader), the PDF, Excel, HTML and text exports read back
// by independent readers, and printing a page range.
#include "report/Exports.h"
#include "report/PageFile.h"
#include "report/PageRenderer.h"
#include "report/ReportPrinter.h"
#include "support/ReportFixtures.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

using namespace tovik;
using namespace tovik::test;

namespace {

// The exit code stays -1 when the program did not run to a normal end, so that case can't be
// mistaken for a program's own success.
struct Output {
    int exitCode = -1;
    QByteArray out;
};

// Runs a program to its end, waiting up to 60 seconds. A failed start, a timeout and a crash all
// come back as the default Output, with code -1 and no text.
Output Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    // Error output follows standard output, so a tool's complaint appears in the text a failing
    // check prints. It also means that a reader of structured output, such as ReadXls, can't parse
    // it once the tool has written a warning.
    return {p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError()};
}

// Asks pdfinfo for the page count. The result is -1 when no "Pages:" line is found, so a missing
// tool or an unreadable file fails the comparison with the expected count.
int PdfPages(const QString& path)
{
    const Output o = Run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(o.out));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of a page as it lies on the sheet, one line per printed line.
QString PdfText(const QString& path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    // Pages count from 1 and the same number serves as first and last page; 0 leaves the range out
    // and gives the text of the whole file.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The dash makes pdftotext write to standard output, where Run collects it.
    args << path << QStringLiteral("-");
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), args).out);
}

// Removes line ends and form feeds as well as spaces, since pdftotext puts a form feed at the end
// of a page.
QString WithoutBlanks(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// The Debian reader lives with the system's Python.
QString Python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Prints one JSON object with the sheet count and each non-empty cell as row, column, type and
// value. json.dumps escapes everything outside ASCII, so the result does not depend on the
// encoding of the child's output.
const char* const kReadXls = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
cells = []
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype != xlrd.XL_CELL_EMPTY:
            cells.append([r, c, cell.ctype, cell.value])
print(json.dumps({"sheets": book.nsheets, "rows": sheet.nrows, "cells": cells}))
)";

// Every non-empty cell as "row,col:n:value" (n for a number) or "row,col:t:text".
QStringList ReadXls(const QString& path)
{
    const Output o = Run(Python(), {QStringLiteral("-c"), QString::fromUtf8(kReadXls), path});
    const QJsonObject sheet = QJsonDocument::fromJson(o.out).object();
    // A failure comes back as a single odd entry instead of an empty list, so the comparison in
    // the test fails and shows what the reader printed. Output that is not JSON ends up here too,
    // as its sheet count reads as 0.
    if (o.exitCode != 0 || sheet.value(QStringLiteral("sheets")).toInt() != 1)
        return {QStringLiteral("unreadable: ") + QString::fromUtf8(o.out)};
    QStringList cells;
    for (const QJsonValue& v : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray c = v.toArray();
        const QString at = QStringLiteral("%1,%2").arg(c[0].toInt()).arg(c[1].toInt());
        // Type 2 is xlrd's XL_CELL_NUMBER. A digit stored as text would therefore come out as
        // ":t:" and differ from the expected ":n:".
        if (c[2].toInt() == 2)
            cells.append(at + QStringLiteral(":n:") + QString::number(c[3].toDouble()));
        else
            cells.append(at + QStringLiteral(":t:") + c[3].toString());
    }
    return cells;
}

// The sheet the fixture must give: per page its header row and record rows,
// the footer's row at the very end.
QStringList ExpectedFixtureCells(int records, const QString& header)
{
    QStringList cells;
    int row = 0;
    // The added r == 0 lets the loop run once for an empty report: it writes the header in row 0
    // and breaks, and the footer lands in row 1.
    for (int r = 0; r < records || r == 0; ++r) {
        // A header takes a sheet row of its own at the start of each page, so row runs ahead of r.
        // With 80 records on 7 pages, headers and records fill rows 0 to 86 and the footer is in
        // row 87.
        if (r % kFixtureRowsPerPage == 0)
            cells.append(QStringLiteral("%1,0:t:%2").arg(row++).arg(header));
        if (r >= records)
            break;
        // Digits sit in columns 1 to 9, as column 0 belongs to header and footer. An empty digit
        // gives no entry, because the reader skips empty cells.
        for (int c = 0; c < 9; ++c)
            if (!FixtureDigit(r, c).isEmpty())
                cells.append(QStringLiteral("%1,%2:n:%3").arg(row).arg(c + 1).arg(FixtureDigit(r, c)));
        ++row;
    }
    cells.append(QStringLiteral("%1,0:t:%2").arg(row).arg(kFixtureTimeText));
    return cells;
}

// A plain reader of comma-separated text with quoted fields.
QList<QStringList> ParseCsv(const QString& text)
{
    // One pass over the characters with two states, inside and outside quotes. For example, a,"b
    // ""c""" followed by CR LF gives one line with the fields a and b "c".
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    // any records whether something was read since the last line end. It separates a last line
    // without a line end from a text that is already finished.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one; otherwise the first of the
            // pair would end the quoted part.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                // Commas and line ends inside quotes are plain content here, which lets a field
                // hold "two\nlines".
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
            any = true;
        } else if (ch == u',') {
            fields.append(field);
            field.clear();
            // Only CR LF outside quotes ends a line. A lone CR or LF falls through to the last
            // branch and becomes part of the field.
            any = true;
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            fields.append(field);
            lines.append(fields);
            fields.clear();
            field.clear();
            any = false;
            ++i;
        } else {
            field += ch;
            any = true;
        }
    }
    // Takes in a last line that has no CR LF. After a final CR LF any is false, so no empty extra
    // line appears.
    if (any)
        lines.append(fields << field);
    return lines;
}

// A file that can't be opened reads as empty, which then fails the comparison or search made by
// the caller.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: a failed open marks the test as failed, but the caller
// carries on. The file is flushed and closed when f goes out of scope.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A document with every kind of item and value a page file must keep.
ReportDocument RichDocument()
{
    ReportDocument doc = FixtureDocument(80);
    doc.title = QStringLiteral("Relatório ✓ a&b<c>");
    // Letter paper on page 3 only, with the portrait measures and the turn kept apart. It makes
    // one page differ from the document's other pages, for the round trip and for landscape
    // printing.
    doc.pages[2].format = PageFormat{{215.9, 279.4}, PageOrientation::Landscape};
    // The rectangle has a negative left, a zero width, a very small and a very large number. 1e-3
    // has no exact binary form, so storing it with less than double precision would break the
    // equality check after loading.
    ReportItem odd = ReportItem::Text(QRectF(-5.5, 1e-3, 0, 99999.0), QStringLiteral("line 1\nline \"2\", ünï"),
                                      ReportFont{QStringLiteral("DejaVu Sans"), 7.25, true, true},
                                      Qt::AlignRight | Qt::AlignBottom);
    odd.color = 0x80FF0000;
    odd.background = 0x00000000;
    odd.band = BandKind::Summary;
    odd.line = -1;
    odd.column = -1;
    // Index 6 is the last of the seven pages that 80 records give; fewer records would leave it
    // out of range.
    doc.pages[6].items.append(odd);
    doc.pages[6].items.append(ReportItem::Frame(QRectF(1, 2, 3, 4), FrameLeft | FrameBottom, 0xFF00FF00, 0));
    return doc;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase before the tests,
// and calls pageFileRejects once for each row of pageFileRejects_data.
class TestReportFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageFileRoundTrip();
    void pageFileRejects_data();
    void pageFileRejects();
    void pageFileFuzz();
    void pageFileSaveKeepsOldFileOnFailure();
    void pdf();
    void xlsFixture();
    void xlsStringsAcrossRecords();
    void html();
    void text();
    void printing();
    void exportsRefuseWhileBusy();

private:
    QTemporaryDir dir_;
    // All tests share this one folder, so each file name belongs to one purpose. The folder is
    // removed together with the test object.
    QString file(const QString& name) const { return dir_.filePath(name); }
};

void TestReportFiles::initTestCase()
{
    // Without the folder no test could write its files; a failure here makes Qt Test skip the
    // tests.
    QVERIFY(dir_.isValid());
}

// Saves and loads through two separate printers, so what the second one holds can only come from
// the file.
void TestReportFiles::pageFileRoundTrip()
{
    ReportPrinter saved;
    saved.SetDocument(RichDocument());
    saved.Save(file("seven.qrp"));

    ReportPrinter loaded;
    loaded.Load(file("seven.qrp"));
    QCOMPARE(loaded.Status(), PrinterStatus::Finished);
    QCOMPARE(loaded.PageCount(), 7);
    QCOMPARE(loaded.Title(), saved.Title());
    QCOMPARE(loaded.Format(), saved.Format());
    // GetPage counts from 1, so this is pages[2] of RichDocument, the one on turned letter paper.
    QCOMPARE(loaded.GetPage(3)->format, (PageFormat{{215.9, 279.4}, PageOrientation::Landscape}));
    for (int p = 1; p <= 7; ++p) {
        const ReportPage a = *saved.GetPage(p), b = *loaded.GetPage(p);
        QCOMPARE(b.items.size(), a.items.size());
        // Goes item by item before the documents are compared whole, so that a failure names the
        // page and the item.
        for (int i = 0; i < a.items.size(); ++i)
            QVERIFY2(a.items[i] == b.items[i], qPrintable(QStringLiteral("page %1 item %2").arg(p).arg(i)));
    }
    QVERIFY(loaded.Document() == saved.Document());
    // Encoding the loaded document must give the saved bytes again. This holds only while the
    // encoder gives the same bytes for the same document and Save writes them unchanged.
    QCOMPARE(EncodePageFile(loaded.Document()), FileBytes(file("seven.qrp")));
}

void TestReportFiles::pageFileRejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    ReportDocument doc = FixtureDocument(20);
    // The title has to stay one byte long in UTF-8, as the offsets below count it as 4 + 1; a
    // longer one would move the patches onto other fields.
    doc.title = QStringLiteral("T");
    const QByteArray good = EncodePageFile(doc);
    // Offsets: magic 8, version 2, reserved 2, title (4 + 1), format 17, page count 4.
    const qsizetype titleLength = 12, pageCount = 12 + 5 + 17, firstItemCount = pageCount + 4 + 17;
    // Overwrites four bytes of a copy, in the file's little-endian order, and leaves good
    // untouched for the other rows.
    const auto patch32 = [&](qsizetype at, quint32 v) {
        QByteArray b = good;
        qToLittleEndian(v, b.data() + at);
        return b;
    };
    QByteArray random(4096, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (char& c : random)
        c = static_cast<char>(rng.bounded(256));
    QByteArray badVersion = good;
    // Offset 8 is the first byte after the magic, the low byte of the version.
    badVersion[8] = 2;
    QByteArray nanPaper = good;
    // Writes the bit pattern of a quiet NaN at offset 17, where the format begins right after the
    // title.
    qToLittleEndian<quint64>(0x7FF8000000000000ULL, nanPaper.data() + titleLength + 5);
    QByteArray badUtf8 = good;
    // Offset 16 is the title's only byte, and 0xFF never occurs in valid UTF-8.
    badUtf8[titleLength + 4] = '\xFF';

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << random;
    QTest::newRow("random bytes after the magic") << QByteArray("TVKPAGES") + random;
    // The PDF signature is nine bytes long and replaces the first nine, so the length of the file
    // stays right.
    QTest::newRow("another format") << QByteArray("%PDF-1.4\n") + good.mid(9);
    QTest::newRow("newer version") << badVersion;
    QTest::newRow("truncated in the header") << good.left(10);
    QTest::newRow("truncated in half") << good.left(good.size() / 2);
    QTest::newRow("last byte missing") << good.chopped(1);
    // Bytes left over after the last page must be refused too, not ignored.
    QTest::newRow("a byte too many") << good + '\0';
    QTest::newRow("huge title length") << patch32(titleLength, 0x7FFFFFFF);
    QTest::newRow("huge page count") << patch32(pageCount, 0xFFFFFFFF);
    QTest::newRow("huge item count") << patch32(firstItemCount, 0xFFFFFFFF);
    // Off by one only, unlike the huge counts: the loader would take whatever follows the last
    // real item for one more.
    QTest::newRow("item count one too many") << patch32(firstItemCount, qFromLittleEndian<quint32>(good.constData() + firstItemCount) + 1);
    QTest::newRow("not a number for the paper") << nanPaper;
    QTest::newRow("broken UTF-8 in the title") << badUtf8;
    QTest::newRow("unknown item kind") << [&] {
        QByteArray b = good;
        // The first item starts right after its four-byte count, at offset 59, with its kind.
        b[firstItemCount + 4] = 9;
        return b;
    }();
}

void TestReportFiles::pageFileRejects()
{
    QFETCH(QByteArray, bytes);
    WriteBytes(file("bad.qrp"), bytes);
    ReportPrinter printer;
    const ReportDocument before = FixtureDocument(30);
    // The printer gets a known document first; only so can the test show that a failed load leaves
    // the old one in place.
    printer.SetDocument(before);
    QString message;
    try {
        printer.Load(file("bad.qrp"));
    } catch (const EReportError& e) {
        message = e.Message();
    }
    // The message doubles as the sign of refusal, so an error thrown with an empty text would fail
    // here as well.
    QVERIFY2(!message.isEmpty(), "the file was accepted");
    QVERIFY(printer.Document() == before); // nothing of the bad file got in
    QCOMPARE(printer.Status(), PrinterStatus::Finished);
}

// Damages a good file at random and decodes it. Each result is either an EReportError or a
// document that can be drawn; another exception or a crash fails the test.
void TestReportFiles::pageFileFuzz()
{
    // TOVIK_FUZZ_RUNS raises the count for a long run by hand.
    const int runs = qEnvironmentVariableIsSet("TOVIK_FUZZ_RUNS") ? qEnvironmentVariableIntValue("TOVIK_FUZZ_RUNS") : 3000;
    ReportDocument small = FixtureDocument(14, QStringLiteral("Fuzz"));
    const QByteArray good = EncodePageFile(small);
    // The seed is fixed, so a run can be repeated, and a higher count repeats the same first files
    // before it adds new ones.
    QRandomGenerator rng(20240518);
    int accepted = 0;
    QImage img(64, 90, QImage::Format_RGB32);
    for (int run = 0; run < runs; ++run) {
        QByteArray b = good;
        // One to four edits, each made on the result of the one before, so damages can combine.
        const int edits = 1 + rng.bounded(4);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = rng.bounded(static_cast<int>(b.size()));
            switch (rng.bounded(5)) {
            case 0:
                b[at] = static_cast<char>(b[at] ^ (1 << rng.bounded(8)));
                break;
            case 1:
                b[at] = static_cast<char>(rng.bounded(256));
                break;
            case 2:
                b.truncate(at);
                break;
            case 3:
                // Shifts everything behind it by one byte, so later fields are read from the wrong
                // place.
                b.insert(at, static_cast<char>(rng.bounded(256)));
                break;
            case 4: // a count or length field gone wild
                if (at + 4 <= b.size())
                    qToLittleEndian<quint32>(rng.generate(), b.data() + at);
                break;
            }
            // Truncating at position 0 leaves nothing, and a further edit would index an empty
            // array. This break leaves the loop over the edits, and the empty file is still
            // decoded.
            if (b.isEmpty())
                break;
        }
        try {
            const ReportDocument doc = DecodePageFile(b);
            ++accepted;
            // What loads must also draw.
            QPainter p(&img);
            for (const ReportPage& page : doc.pages)
                RenderPage(p, page, QRectF(0, 0, 64, 90));
        } catch (const EReportError&) {
        }
    }
    // The number is only reported, not checked: a change to a letter or a coordinate can leave a
    // file that is valid in every respect.
    qInfo("%d mutated page files, %d accepted as intact", runs, accepted);
}

void TestReportFiles::pageFileSaveKeepsOldFileOnFailure()
{
    ReportPrinter printer;
    printer.SetDocument(FixtureDocument(9));
    // Save must report the missing folder as an EReportError.
    QVERIFY_THROWS_EXCEPTION(EReportError, printer.Save(file("no-such-folder/x.qrp")));
    // A folder in the file's place: the old content stays, nothing half-written.
    QVERIFY(QDir(dir_.path()).mkpath("taken.qrp"));
    QVERIFY_THROWS_EXCEPTION(EReportError, printer.Save(file("taken.qrp")));
    QVERIFY(QFileInfo(file("taken.qrp")).isDir());
}

// Checks the export through pdfinfo and pdftotext: page count, header on each page, footer on the
// last page only, and the digits of each record.
void TestReportFiles::pdf()
{
    const ReportDocument doc = FixtureDocument(80);
    ExportPdf(doc, file("seven.pdf"));
    QCOMPARE(PdfPages(file("seven.pdf")), 7);
    for (int p = 1; p <= 7; ++p) {
        const QString text = PdfText(file("seven.pdf"), p);
        QVERIFY2(text.contains(QStringLiteral("Extreme, Number 25001")), qPrintable(text));
        QCOMPARE(text.contains(kFixtureTimeText), p == 7);
        // Every digit of the page's records is real text, one printed line a record.
        QStringList printed, records;
        // Picks the record lines by their looks: once the blanks are gone they hold nothing but
        // digits 1 to 9, while the header has letters.
        for (const QString& l : text.split(u'\n'))
            if (const QString d = WithoutBlanks(l); QRegularExpression(QStringLiteral("^[1-9]+$")).match(d).hasMatch())
                printed.append(d);
        // Page p holds the records from (p - 1) * kFixtureRowsPerPage on; the minimum cuts the
        // last page short at record 79. Empty digits add nothing on either side, so the strings
        // can be compared as they are.
        for (int r = (p - 1) * kFixtureRowsPerPage; r < std::min(80, p * kFixtureRowsPerPage); ++r) {
            QString digits;
            for (int c = 0; c < 9; ++c)
                digits += FixtureDigit(r, c);
            records.append(digits);
        }
        QCOMPARE(printed, records);
    }
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {file("seven.pdf")}).out);
    // pdfinfo writes the paper's name after the size when it recognises it.
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
}

void TestReportFiles::xlsFixture()
{
    // The check mark lies outside Latin-1, so this header needs two bytes a character in the
    // sheet.
    const QString header = QStringLiteral("Puzzle:  Extreme, Number 25001 ✓");
    ExportXls(FixtureDocument(80, header), file("seven.xls"));
    // The signature of an OLE compound file, the container an .xls workbook lives in.
    QCOMPARE(FileBytes(file("seven.xls")).left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    const QStringList cells = ReadXls(file("seven.xls"));
    const QStringList expected = ExpectedFixtureCells(80, header);
    // The sizes are compared first, so the loop below can index both lists with the same i.
    QCOMPARE(cells.size(), expected.size());
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(cells[i], expected[i]);
    // An empty report still makes a sheet with its header and footer.
    ExportXls(FixtureDocument(0), file("empty.xls"));
    QCOMPARE(ReadXls(file("empty.xls")), ExpectedFixtureCells(0, kFixtureHeader));
}

void TestReportFiles::xlsStringsAcrossRecords()
{
    // Enough texts to overflow the string table's first record many times,
    // one of them longer than a record, some needing two bytes a character.
    QList<XlsRow> rows;
    QStringList expected;
    for (int r = 0; r < 1500; ++r) {
        XlsRow row;
        // Text 700 has 6004 characters. The arrow is outside Latin-1 and forces two bytes on each
        // of them, 12008 bytes in all, more than the 8224 a BIFF8 record can hold; the 6000
        // accented letters alone would fit at one byte each.
        const QString text = r == 700 ? QString(6000, QChar(u'é')) + QStringLiteral("→end")
                                      : QStringLiteral("text %1 %2").arg(r).arg(r % 3 ? QStringLiteral("ünï") : QStringLiteral("Ω≠"));
        row.append(XlsCell{r % 200, text});
        // Column 255 is the last one an .xls sheet has. The quarters go up to 374.75, which the
        // six digits used when formatting both sides show in full.
        row.append(XlsCell{255, double(r) / 4});
        rows.append(row);
        expected.append(QStringLiteral("%1,%2:t:%3").arg(r).arg(r % 200).arg(text));
        expected.append(QStringLiteral("%1,255:n:%2").arg(r).arg(double(r) / 4));
    }
    rows.append(XlsRow{}); // an empty last row writes nothing
    WriteFileAtomically(file("strings.xls"), EncodeXlsWorkbook(QStringLiteral("Sheet"), rows));
    QStringList cells = ReadXls(file("strings.xls"));
    // Both lists are sorted the same way, so the order of reading plays no part. Nothing is lost
    // by it, as each entry carries its own row and column.
    std::sort(cells.begin(), cells.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(cells, expected);
    // Column 256 is the first beyond the format's limit and must be refused.
    QVERIFY_THROWS_EXCEPTION(EReportError, EncodeXlsWorkbook(QStringLiteral("S"), {XlsRow{XlsCell{256, 1.0}}}));
}

void TestReportFiles::html()
{
    const QString header = QStringLiteral("Puzzle: a&b<c>.csv \"q\" 'x'");
    const ReportDocument doc = FixtureDocument(80, header);
    ExportHtml(doc, file("seven.html"));
    const QByteArray raw = FileBytes(file("seven.html"));
    QVERIFY(raw.contains("a&amp;b&lt;c&gt;.csv"));
    // The raw header text must not get through as a tag.
    QVERIFY(!raw.contains("<c>"));
    QVERIFY(raw.contains("break-before:page"));

    // Read back as XML: one block of the sheet's size per page, each item
    // where the page model has it, with its text.
    QXmlStreamReader xml(raw);
    // depth counts the open elements, and pageDepth keeps the depth of the latest page block, so
    // that an item can be checked to lie directly inside its page.
    int pages = 0, items = 0, depth = 0, pageDepth = -1;
    QStringList texts;
    bool headerPlaced = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString cls = xml.attributes().value("class").toString();
            const QString style = xml.attributes().value("style").toString();
            if (cls == "page") {
                ++pages;
                pageDepth = depth;
                QVERIFY(style.contains("width:210mm;height:297mm"));
            } else if (cls == "i") {
                QCOMPARE(depth, pageDepth + 1);
                ++items;
                // Reads on past the item's end tag, which the loop then never sees; the line below
                // lowers depth in its place. An element nested in the item raises a reader error.
                const QString text = xml.readElementText();
                --depth;
                if (text == header) {
                    texts.append(text);
                    headerPlaced = style.startsWith("left:27.73mm;top:14.23mm;");
                }
                if (text == kFixtureTimeText)
                    QVERIFY(style.contains("text-align:right"));
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // A parse error also ends the loop, so it has to be told apart from the real end of the file.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(pages, 7);
    // Each item of the model must appear exactly once in the count, with none dropped or merged.
    qsizetype modelItems = 0;
    for (const ReportPage& p : doc.pages)
        modelItems += p.items.size();
    QCOMPARE(items, modelItems);
    QCOMPARE(texts.size(), 7);
    QVERIFY(headerPlaced);
}

void TestReportFiles::text()
{
    const ReportDocument doc = FixtureDocument(80);
    ExportText(doc, file("seven.txt"));
    const QList<QStringList> lines = ParseCsv(QString::fromUtf8(FileBytes(file("seven.txt"))));
    // Seven headers, 80 records and the footer, 88 lines.
    QCOMPARE(lines.size(), 7 + 80 + 1);
    int line = 0;
    for (int r = 0; r < 80; ++r) {
        if (r % kFixtureRowsPerPage == 0)
            QCOMPARE(lines[line++], QStringList{kFixtureHeader}); // its comma quoted, its blanks kept
        QStringList digits;
        for (int c = 0; c < 9; ++c)
            digits.append(FixtureDigit(r, c));
        QCOMPARE(lines[line++], digits); // nine fields, empty ones empty
    }
    QCOMPARE(lines[line], QStringList{kFixtureTimeText});
    // ParseCsv drops the quotes, so the quoting, the double blank and the CR LF are checked on the
    // raw bytes. It also shows that no byte order mark comes first.
    QVERIFY(FileBytes(file("seven.txt")).startsWith("\"Puzzle:  Extreme, Number 25001\"\r\n"));

    ReportDocument tricky;
    tricky.pages.append(ReportPage{});
    const QStringList fields{"plain", "with, comma", "with \"quotes\"", "two\nlines", "", "ü"};
    for (int i = 0; i < fields.size(); ++i) {
        ReportItem it = ReportItem::Text(QRectF(10.0 * i, 0, 10, 5), fields[i], ReportFont{});
        it.line = 0;
        it.column = i;
        tricky.pages[0].items.append(it);
    }
    QCOMPARE(ParseCsv(QString::fromUtf8(EncodeText(tricky))), QList<QStringList>{fields});
}

void TestReportFiles::printing()
{
    ReportDocument doc = FixtureDocument(80);
    ExportPdf(doc, file("reference.pdf"));
    // Prints to a PDF in place of paper, so the result can be read back. doc is captured by
    // reference, so a document assigned later is the one printed by later calls.
    const auto print = [&](const QString& name, int first, int last, QPageLayout::Orientation printerSetting) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file(name));
        printer.setPageOrientation(printerSetting);
        PrintDocument(doc, printer, first, last);
    };
    print("all.pdf", 1, 7, QPageLayout::Portrait);
    QCOMPARE(PdfPages(file("all.pdf")), 7);
    print("range.pdf", 2, 3, QPageLayout::Portrait);
    QCOMPARE(PdfPages(file("range.pdf")), 2);
    // Page 1 of the print is page 2 of the report; the exported file serves as the reference for
    // the text.
    QCOMPARE(PdfText(file("range.pdf"), 1), PdfText(file("reference.pdf"), 2));
    QCOMPARE(PdfText(file("range.pdf"), 2), PdfText(file("reference.pdf"), 3));
    print("clamped.pdf", 6, 99, QPageLayout::Portrait);
    // The end of the range, 99, is cut to page 7, which leaves pages 6 and 7.
    QCOMPARE(PdfPages(file("clamped.pdf")), 2);

    // The printer's range, as a print dialog leaves it.
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("dialog.pdf"));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(4, 6);
        // Without page arguments the range comes from the printer: 4 to 6, both included, makes
        // three pages.
        PrintDocument(doc, printer);
        // The printer still exists at this point, so PrintDocument itself must have finished the
        // file before it returned.
        QCOMPARE(PdfPages(file("dialog.pdf")), 3);
    }

    // A portrait report stays portrait on a printer set to landscape.
    print("kept.pdf", 1, 1, QPageLayout::Landscape);
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {file("kept.pdf")}).out);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    QVERIFY2(m.hasMatch(), qPrintable(info));
    // Portrait means a width smaller than the height; pdfinfo gives them in that order, in points.
    QVERIFY(m.captured(1).toDouble() < m.captured(2).toDouble());

    // A landscape page prints landscape on a printer set to portrait.
    doc = RichDocument();
    print("landscape.pdf", 3, 3, QPageLayout::Portrait);
    const QString landscape = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {file("landscape.pdf")}).out);
    // 279.4 mm / 25.4 * 72 = 792 points and 215.9 mm / 25.4 * 72 = 612 points.
    QVERIFY2(landscape.contains(QStringLiteral("792 x 612 pts")), qPrintable(landscape)); // US letter, turned
}

void TestReportFiles::exportsRefuseWhileBusy()
{
    PuzzleLikeReport fixture(80);
    ReportPrinter* printer = fixture.report.QRPrinter();
    QString message;
    // Production on the event loop: look while the second page is in production.
    connect(printer, &ReportPrinter::PageAvailable, this, [&] {
        // Does its work once: only while the printer is busy, and not again after a message has
        // been caught.
        if (printer->Status() != PrinterStatus::Busy || !message.isEmpty())
            return;
        try {
            printer->Save(file("busy.qrp"));
        } catch (const EReportError& e) {
            message = e.Message();
        }
        // Neither the complete document nor a load may be had while pages are still being made; a
        // load would replace the document under production.
        QVERIFY_THROWS_EXCEPTION(EReportError, printer->CompleteDocument());
        QVERIFY_THROWS_EXCEPTION(EReportError, printer->Load(file("seven.qrp")));
    });
    // ClosingPreview stands in for the preview window while this test runs.
    RegisterPreviewClass<ClosingPreview>();
    fixture.report.Preview();
    // Registers an empty factory, so that ClosingPreview is not left in place for later previews.
    RegisterPreviewClass(PreviewFactory{});
    // An empty message would mean that Save was never refused, or that no page arrived while the
    // printer was busy.
    QVERIFY(!message.isEmpty());
    QVERIFY(!QFile::exists(file("busy.qrp")));
    // The refused calls must not have disturbed production: all seven pages are there, and the
    // call that threw before now succeeds.
    QCOMPARE(printer->CompleteDocument().pages.size(), 7);
}

// Supplies main with an application object and runs the slots. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestReportFiles)
#include "test_reportfiles.moc"
