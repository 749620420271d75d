// The puzzle-file format on its own: splitting, the checks, the written form,
// the save name, bounded reading and a fuzz run of the reader.
#include "game/PuzzleFile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovik;

namespace {

// Each row is 17 characters, nine digits and eight semicolons. The byte counts used further down
// rest on that width: 18 per line with LF, 19 with CRLF.
const char* const kRows[9] = {
    "5;3;0;0;7;0;0;0;0", "6;0;0;1;9;5;0;0;0", "0;9;8;0;0;0;0;6;0",
    "8;0;0;0;6;0;0;0;3", "4;0;0;8;0;3;0;0;1", "7;0;0;0;2;0;0;0;6",
    "0;6;0;0;0;0;2;8;0", "0;0;0;4;1;9;0;0;5", "0;0;0;0;8;0;0;7;9",
};

// The last row gets a line end too, so the default form is 9 * 19 = 171 bytes and the LF form 162.
// Cases that cut or extend the text count on this.
QByteArray goodFile(const QByteArray& lineEnd = "\r\n")
{
    QByteArray b;
    for (const char* row : kRows)
        b += QByteArray(row) + lineEnd;
    return b;
}

// The index is zero-based and must lie in 0 to 8, so withRow(4, ...) replaces the fifth line.
// join() puts LF only between rows, hence the one added at the end.
QByteArray withRow(int index, const QByteArray& row)
{
    QList<QByteArray> rows;
    for (const char* r : kRows)
        rows.append(r);
    rows[index] = row;
    return rows.join("\n") + "\n";
}

QStringList split(const QByteArray& text)
{
    // The list starts out non-empty so that a splitter which appended to its output instead of
    // replacing it would fail every row of the table.
    std::vector<std::string> list{"left over"};
    // The view gets an explicit length because some cases contain NUL bytes, where a plain C
    // string would end early.
    SplitDelimited(';', std::string_view(text.constData(), static_cast<std::size_t>(text.size())), list);
    QStringList out;
    // Latin-1 turns each byte into exactly one character, so bytes above 127 can be compared
    // without any decoding getting in the way.
    for (const auto& f : list)
        out.append(QString::fromLatin1(f.data(), static_cast<qsizetype>(f.size())));
    return out;
}

// Reduces a parse to its verdict for the table of checks; tests that need the digits or the counts
// call ParsePuzzleText themselves.
TPuzzleFileCheck parse(const QByteArray& bytes)
{
    return ParsePuzzleText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).check;
}

} // namespace

// The checks table keeps this enum in a column, which goes through Qt's metatype system, so the
// declaration has to come before that use.
Q_DECLARE_METATYPE(TPuzzleFileCheck)

class TestPuzzleFile : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a function ending in _data first and then calls its partner once for each row
    // it added, so the two names must stay paired.
    void splitDelimited_data();
    void splitDelimited();
    void isDigitString_data();
    void isDigitString();
    void checks_data();
    void checks();
    void acceptedDigits();
    void writtenForm();
    void saveName_data();
    void saveName();
    void roundTrip();
    void readErrors();
    void hugeFilesAreRejectedAfterABoundedRead();
    void fuzz();
};

void TestPuzzleFile::splitDelimited_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("semicolons") << QByteArray("5;3;0") << QStringList{"5", "3", "0"};
    QTest::newRow("blanks") << QByteArray("5 3 0") << QStringList{"5", "3", "0"};
    QTest::newRow("tabs") << QByteArray("5\t3\t0") << QStringList{"5", "3", "0"};
    // Blanks next to a semicolon belong to that one separator: this gives three fields, where
    // counting each blank as a separator would give more.
    QTest::newRow("blanks around ;") << QByteArray("5 ; 3 ;0") << QStringList{"5", "3", "0"};
    QTest::newRow("two fields, not three") << QByteArray("5 ; 3") << QStringList{"5", "3"};
    QTest::newRow(";; gives an empty field") << QByteArray("5;;3") << QStringList{"5", "", "3"};
    // These two rows differ by one blank. A semicolon at the very end leaves an empty last field,
    // but with a blank after it that field is not reported.
    QTest::newRow("trailing ;") << QByteArray("5;3;") << QStringList{"5", "3", ""};
    QTest::newRow("trailing ; then blank") << QByteArray("5;3; ") << QStringList{"5", "3"};
    QTest::newRow("leading ;") << QByteArray(";5") << QStringList{"", "5"};
    QTest::newRow("empty") << QByteArray("") << QStringList{};
    QTest::newRow("only blanks") << QByteArray("  \t ") << QStringList{};
    QTest::newRow("quoted") << QByteArray("\"5\";3") << QStringList{"5", "3"};
    QTest::newRow("quoted with ; inside") << QByteArray("\"5;3\";0") << QStringList{"5;3", "0"};
    QTest::newRow("doubled quote") << QByteArray("\"a\"\"b\"") << QStringList{"a\"b"};
    QTest::newRow("unclosed quote") << QByteArray("\"5;3") << QStringList{"5;3"};
    // The closing quote ends the field even with no separator behind it, so x starts a field of
    // its own.
    QTest::newRow("text after closing quote") << QByteArray("\"5\"x;3") << QStringList{"5", "x", "3"};
    // An octal escape takes at most three digits, so this is 5, NUL, 3. The length 3 is passed
    // because the constructor would otherwise stop at the NUL.
    QTest::newRow("NUL separates") << QByteArray("5\0003", 3) << QStringList{"5", "3"};
    QTest::newRow("NUL alone") << QByteArray("\0", 1) << QStringList{};
    // The literal is written in two pieces because a hex escape has no length limit and would
    // swallow the 5 that follows.
    QTest::newRow("high bytes stay") << QByteArray("\xEF\xBB\xBF" "5;3")
                                     << QStringList{QString::fromLatin1("\xEF\xBB\xBF" "5"), "3"};
}

void TestPuzzleFile::splitDelimited()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, fields);
    QCOMPARE(split(text), fields);
}

void TestPuzzleFile::isDigitString_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("digit");
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("9") << QByteArray("9") << true;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("10") << QByteArray("10") << false;
    QTest::newRow("05") << QByteArray("05") << false;
    QTest::newRow("a") << QByteArray("a") << false;
    // Slash and colon are the ASCII neighbours of 0 and 9, so these two rows catch a range test
    // that is off by one at either end.
    QTest::newRow("/") << QByteArray("/") << false;
    QTest::newRow(":") << QByteArray(":") << false;
}

void TestPuzzleFile::isDigitString()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, digit);
    QCOMPARE(IsDigitString(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))), digit);
}

void TestPuzzleFile::checks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TPuzzleFileCheck>("check");
    using C = TPuzzleFileCheck;
    QByteArray blanks = goodFile();
    blanks.replace(';', ' ');
    QByteArray tabs = goodFile("\n");
    tabs.replace(';', '\t');
    QByteArray spaced = goodFile();
    spaced.replace(";", " ; ");
    QByteArray quoted = withRow(0, "\"5\";3;0;0;7;0;0;0;0");
    // The first 15 characters of a row are eight digits and seven semicolons, which gives nine
    // lines that are all one field short.
    QByteArray eightEach;
    for (const char* row : kRows)
        eightEach += QByteArray(row).left(15) + "\n";

    QTest::newRow("CRLF lines") << goodFile() << C::Accepted;
    QTest::newRow("LF lines") << goodFile("\n") << C::Accepted;
    QTest::newRow("no final line end") << goodFile("\n").chopped(1) << C::Accepted;
    QTest::newRow("blanks for ;") << blanks << C::Accepted;
    QTest::newRow("tabs for ;") << tabs << C::Accepted;
    QTest::newRow("5 ; 3") << spaced << C::Accepted;
    QTest::newRow("quoted 5") << quoted << C::Accepted;
    // The closing semicolon adds an empty tenth field. The width is judged before the contents, so
    // the result is ColumnCount although an empty field is no digit either.
    QTest::newRow("trailing ;") << withRow(4, "4;0;0;8;0;3;0;0;1;") << C::ColumnCount;
    QTest::newRow("trailing empty line") << goodFile("\n") + "\n" << C::LineCount;
    QTest::newRow("empty file") << QByteArray() << C::LineCount;
    // At 18 bytes per LF line, the first 144 bytes are exactly eight whole lines with nothing cut
    // in the middle.
    QTest::newRow("8 lines") << goodFile("\n").left(8 * 18) << C::LineCount;
    // Both counts are wrong here, ten lines and at most eight fields. The number of lines is
    // reported first.
    QTest::newRow("10 lines, 8 fields each") << eightEach + "1\n" << C::LineCount;
    // Only one line is short, so the widest line still has nine fields and the column check
    // passes. The missing ninth field then fails as a non-digit, unlike the next row, where no
    // line reaches nine.
    QTest::newRow("one line of 8 fields") << withRow(2, "0;9;8;0;0;0;0;6") << C::NotDigits;
    QTest::newRow("8 fields each") << eightEach << C::ColumnCount;
    QTest::newRow("10 fields") << withRow(3, "8;0;0;0;6;0;0;0;3;1") << C::ColumnCount;
    QTest::newRow("10") << withRow(5, "7;0;0;0;2;0;0;0;10") << C::NotDigits;
    QTest::newRow("05") << withRow(5, "7;0;0;0;2;0;0;0;05") << C::NotDigits;
    QTest::newRow("a") << withRow(8, "0;0;0;0;8;0;a;7;9") << C::NotDigits;
    QTest::newRow("empty field between ;") << withRow(1, "6;0;0;1;;5;0;0;0") << C::NotDigits;
    // The three mark bytes are not separators. They stay attached to the first 5, and that field
    // is then no single digit.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + goodFile() << C::NotDigits;
    const QString text = QString::fromLatin1(goodFile());
    // Each UTF-16 unit is copied as two raw bytes in the machine's own order, so size() is
    // doubled. The CR and LF of a line end are no longer adjacent bytes.
    const QByteArray utf16 = QByteArray("\xFF\xFE")
        + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16") << utf16 << C::LineCount;
}

void TestPuzzleFile::checks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TPuzzleFileCheck, check);
    QCOMPARE(parse(bytes), check);
}

void TestPuzzleFile::acceptedDigits()
{
    const QByteArray bytes = goodFile();
    const TPuzzleFileContent content = ParsePuzzleText(std::string_view(bytes.constData(), bytes.size()));
    QCOMPARE(content.check, TPuzzleFileCheck::Accepted);
    QCOMPARE(content.lines, 9);
    QCOMPARE(content.maxFields, 9);
    // Line r is row r, field c is column c.
    QCOMPARE(content.digits[1][1], 5);
    QCOMPARE(content.digits[2][1], 3);
    QCOMPARE(content.digits[5][1], 7);
    // Together with digits[2][1] above, this shows the index order: column 1, row 2 holds 6 and
    // column 2, row 1 holds 3. Swapped indexes would exchange the two.
    QCOMPARE(content.digits[1][2], 6);
    QCOMPARE(content.digits[9][9], 9);
    QCOMPARE(content.digits[8][9], 7);
    QCOMPARE(content.digits[3][1], 0);
}

void TestPuzzleFile::writtenForm()
{
    // The grid starts as all zeros and only row 1 is filled, so every later line must come out as
    // zeros.
    TDigitGrid digits{};
    for (std::size_t c = 1; c <= 9; ++c)
        digits[c][1] = static_cast<int>(c);
    digits[1][9] = 42; // never a digit: written as empty
    const std::string text = PuzzleFileText(digits);
    // Nine digits, eight semicolons and CRLF make 19 bytes, so mid(19, 19) below is precisely the
    // second line.
    QCOMPARE(QByteArray::fromStdString(text).left(19), QByteArray("1;2;3;4;5;6;7;8;9\r\n"));
    QCOMPARE(QByteArray::fromStdString(text).mid(19, 19), QByteArray("0;0;0;0;0;0;0;0;0\r\n"));
    QCOMPARE(text.size(), std::size_t(9 * 19));
    // The last line is where the 42 was put, in column 1 of row 9, so this also proves it was
    // written as 0.
    QVERIFY(QByteArray::fromStdString(text).endsWith("0;0;0;0;0;0;0;0;0\r\n"));
}

void TestPuzzleFile::saveName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "/tmp/mine" << "/tmp/mine.csv";
    QTest::newRow(".csv") << "/tmp/mine.csv" << "/tmp/mine.csv";
    QTest::newRow("dots before .csv") << "/tmp/my.best.csv" << "/tmp/my.best.csv";
    // The comparison is case-sensitive and the ending is added, not swapped: only a final
    // lower-case .csv is left alone.
    QTest::newRow(".CSV") << "/tmp/mine.CSV" << "/tmp/mine.CSV.csv";
    QTest::newRow(".txt") << "/tmp/mine.txt" << "/tmp/mine.txt.csv";
    QTest::newRow(".csvx") << "/tmp/mine.csvx" << "/tmp/mine.csvx.csv";
    // The .csv in the folder name must not count; only the end of the whole path decides.
    QTest::newRow("dot in folder") << "/tmp/a.csv/mine" << "/tmp/a.csv/mine.csv";
    QTest::newRow("bare name") << "mine" << "mine.csv";
}

void TestPuzzleFile::saveName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(QString::fromStdString(PuzzleFileSaveName(chosen.toStdString())), written);
}

void TestPuzzleFile::roundTrip()
{
    QTemporaryDir dir;
    TDigitGrid digits{};
    QRandomGenerator rng(7);
    for (std::size_t c = 1; c <= 9; ++c)
        for (std::size_t r = 1; r <= 9; ++r)
            digits[c][r] = rng.bounded(10);
    const std::string path = dir.filePath("grid.csv").toStdString();
    WritePuzzleFile(path, digits);
    const TPuzzleFileContent back = ReadPuzzleFile(path);
    QCOMPARE(back.check, TPuzzleFileCheck::Accepted);
    QVERIFY(back.digits == digits);

    // Replacing a longer file leaves nothing of it behind.
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 5000 bytes are far more than the 171 of a grid, so a writer that did not truncate would
    // leave a tail of x and the size below would differ.
    f.write(QByteArray(5000, 'x'));
    f.close();
    WritePuzzleFile(path, digits);
    QCOMPARE(QFileInfo(f).size(), qint64(9 * 19));
}

void TestPuzzleFile::readErrors()
{
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(EInOutError, ReadPuzzleFile(dir.filePath("missing.csv").toStdString()));
    // A folder in place of a file must raise the same exception as a missing file, and so must the
    // overlong name after it.
    QVERIFY_THROWS_EXCEPTION(EInOutError, ReadPuzzleFile(dir.path().toStdString()));
    QVERIFY_THROWS_EXCEPTION(EInOutError, ReadPuzzleFile(std::string(5000, 'a')));
    // Writing does not create missing parent folders; it throws.
    QVERIFY_THROWS_EXCEPTION(EInOutError,
                             WritePuzzleFile(dir.filePath("no/such/folder.csv").toStdString(), TDigitGrid{}));
    // That this call throws is settled above; here only the message is looked at, which must not
    // be empty.
    try {
        ReadPuzzleFile(dir.filePath("missing.csv").toStdString());
    } catch (const EInOutError& e) {
        QVERIFY(!QByteArray(e.what()).isEmpty());
    }
}

void TestPuzzleFile::hugeFilesAreRejectedAfterABoundedRead()
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // A valid grid followed by a long run of blanks is still far past any
    // sane puzzle file; so is one endless line and a long binary run.
    QByteArray endless(3 * 1024 * 1024, '5');
    QByteArray binary(1024 * 1024, '\0');
    QRandomGenerator rng(11);
    for (char& ch : binary)
        ch = static_cast<char>(rng.bounded(256));
    // The padded case exceeds the limit by the 171 bytes of the grid itself, so its nine good
    // lines must not be enough to get it accepted.
    const Case cases[] = {
        {"padded", goodFile() + QByteArray(int(kPuzzleFileMaxBytes), ' ')},
        {"endless line", endless},
        {"binary", binary},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Oversized input has no verdict of its own here: all three cases come back as LineCount,
        // without an exception.
        QCOMPARE(ReadPuzzleFile(path.toStdString()).check, TPuzzleFileCheck::LineCount);
    }
    // Right at the bound a file is still read whole.
    QByteArray atBound = goodFile("\n");
    // The blanks go in before the last LF, so they trail the ninth line and add no field; after
    // the LF they would start a tenth line. The inserted count brings the total to exactly
    // kPuzzleFileMaxBytes.
    atBound.insert(atBound.size() - 1, QByteArray(int(kPuzzleFileMaxBytes) - atBound.size(), ' '));
    QFile f(dir.filePath("atbound"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(atBound);
    f.close();
    QCOMPARE(ReadPuzzleFile(f.fileName().toStdString()).check, TPuzzleFileCheck::Accepted);
}

void TestPuzzleFile::fuzz()
{
    // The fixed seed makes every run try the same inputs, so a failing round can be repeated.
    QRandomGenerator rng(20261221);
    const QByteArray seed = goodFile();
    // The length 22 is needed to keep the NUL and the byte after it. Semicolon, LF and quote
    // appear twice, which makes them twice as likely to be drawn.
    const QByteArray alphabet("0123456789;; \t\r\n\n\"\"x\0\xFF", 22);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        // Every third round is pure noise of 0 to 399 bytes. The others make one to six edits to a
        // good file, which stays close enough to the format to reach the later checks.
        if (round % 3 == 0) {
            const int n = rng.bounded(400);
            for (int i = 0; i < n; ++i)
                bytes += static_cast<char>(rng.bounded(256));
        } else {
            bytes = seed;
            const int edits = 1 + rng.bounded(6);
            for (int e = 0; e < edits; ++e) {
                // The position may equal the size, so an insert can append. Removing and
                // overwriting need an existing byte and skip that position.
                const int at = rng.bounded(bytes.size() + 1);
                // Odd rounds draw from the characters the format cares about, even rounds from all
                // 256 byte values.
                const char ch = round % 2 ? alphabet.at(rng.bounded(alphabet.size()))
                                          : static_cast<char>(rng.bounded(256));
                switch (rng.bounded(3)) {
                case 0: bytes.insert(at, ch); break;
                case 1: if (at < bytes.size()) bytes.remove(at, 1); break;
                default: if (at < bytes.size()) bytes[at] = ch; break;
                }
            }
        }
        const TPuzzleFileContent content =
            ParsePuzzleText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (content.check == TPuzzleFileCheck::Accepted) {
            QCOMPARE(content.lines, 9);
            QCOMPARE(content.maxFields, 9);
            // What is accepted writes back to a file that reads the same.
            const std::string again = PuzzleFileText(content.digits);
            const TPuzzleFileContent back = ParsePuzzleText(again);
            QCOMPARE(back.check, TPuzzleFileCheck::Accepted);
            QVERIFY(back.digits == content.digits);
        } else {
            // The verdict must agree with the counts: with nine lines and nine fields at the
            // widest, the only refusal left is NotDigits.
            QVERIFY(content.lines != 9 || content.maxFields != 9 || content.check == TPuzzleFileCheck::NotDigits);
        }
    }
}

// No application object is created; these tests need only strings and files.
QTEST_APPLESS_MAIN(TestPuzzleFile)
#include "test_puzzlefile.moc"
