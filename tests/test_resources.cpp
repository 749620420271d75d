// The embedded pictures and sounds that the windows load by resource path.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

namespace {

// Filled in piece by piece as readWave() meets the chunks, so a broken file can leave the format
// fields set while valid stays false. Check valid before trusting any other field.
struct WaveInfo {
    bool valid = false;
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    qint64 frames = 0;
    int peak = 0; // largest absolute sample
};

// Reads a RIFF/WAVE file's format and data chunks.
WaveInfo readWave(const QByteArray& bytes)
{
    WaveInfo info;
    // Twelve bytes are the least a header takes: "RIFF", a four-byte length and "WAVE". The length
    // itself is not compared with the file's size.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return info;
    qsizetype at = 12;
    bool haveFormat = false;
    // A chunk header is eight bytes, an id and a size. Fewer bytes left at the end finish the loop
    // without touching what was already read.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const char* body = bytes.constData() + at + 8;
        if (at + 8 + qsizetype(size) > bytes.size())
            return info;
        // The last field read, bits, sits at offset 14 and is two bytes long, so a shorter chunk
        // could not supply it.
        if (id == "fmt " && size >= 16) {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            info.rate = qFromLittleEndian<quint32>(body + 4);
            info.bits = qFromLittleEndian<quint16>(body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat && info.channels && info.bits == 16) {
            // One frame holds a 16-bit sample for each channel: 400 bytes of stereo are 400 / (2 *
            // 2) = 100 frames. The channel test above keeps this from dividing by zero.
            info.frames = size / (info.channels * 2);
            // Steps by sample, not by frame, so the peak covers all channels. A lone odd byte at
            // the end is left out, and widening to int lets -32768 become 32768.
            for (quint32 i = 0; i + 1 < size; i += 2)
                info.peak = qMax(info.peak, qAbs(int(qFromLittleEndian<qint16>(body + i))));
            info.valid = true;
        }
        // Chunks start on even offsets, so an odd size is followed by a padding byte: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return info;
}

} // namespace

// Qt Test runs pictures() and sounds() once for each row that the _data slot of the same name
// adds; the other slots run once and open their picture themselves.
class TestResources : public QObject {
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void sounds_data();
    void sounds();
    void cursorHotSpotIsOnTheFingertip();
    void boardPictureMatchesTheBoardColours();
    void puzzleAnimationPlaysOnce();
};

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const QSize button(32, 16), glyph(16, 16);
    for (const char* name : {"open", "save", "print", "undo", "redo", "restart", "solve", "stop"})
        QTest::newRow(name) << QStringLiteral(":/pictures/%1.png").arg(name) << button;
    QTest::newRow("exit") << ":/pictures/exit.png" << glyph;
    QTest::newRow("checked") << ":/pictures/checked.png" << glyph;
    // This row and the BACKGROUND row differ only in case but name two pictures of different
    // sizes, so the case of a path matters.
    QTest::newRow("background") << ":/pictures/background.png" << QSize(628, 580);
    QTest::newRow("NEWGROUND") << ":/pictures/NEWGROUND.png" << QSize(577, 577);
    QTest::newRow("SOLVED") << ":/pictures/SOLVED.png" << QSize(24, 24);
    QTest::newRow("NOTSOLVED") << ":/pictures/NOTSOLVED.png" << QSize(24, 24);
    QTest::newRow("MYCURSOR") << ":/pictures/MYCURSOR.png" << QSize(32, 32);
    QTest::newRow("splash") << ":/pictures/splash.png" << QSize(600, 419);
    QTest::newRow("BACKGROUND") << ":/pictures/BACKGROUND.png" << QSize(580, 252);
    QTest::newRow("icon") << ":/pictures/icon.png" << QSize(256, 256);

    // These names go straight into the resource paths, so their spelling must match the resources
    // letter for letter, ActionLoadPuzlle included.
    const QStringList actions = {
        "ActionLoadPuzlle", "ActionSavePuzzle", "ActionPrint", "ActionUndo", "ActionRedo",
        "ActionRestartPuzzle", "ActionSolve", "ActionStop", "ActionPlayer", "ActionNewName",
        "ActionScore", "ActionStatistics", "ActionHelp", "ActionWiki", "ActionTipOfDay",
        "ActionUpdates", "ActionAbout", "APortuguese", "AGerman", "AEnglish", "ASpanish",
        "AFrench", "AItalian", "AHungary", "APolish", "ARomanian", "AFinish", "ASwedish",
        "ATurkish"};
    for (const QString& action : actions) {
        // Two rows for each action, for example ActionUndo.png and ActionUndo_disabled.png. Close
        // stands outside the loop because it is tested without a disabled picture.
        for (const QString& suffix : {QString(), QStringLiteral("_disabled")}) {
            const QString name = action + suffix;
            QTest::newRow(qPrintable(name)) << QStringLiteral(":/icons/%1.png").arg(name) << glyph;
        }
    }
    QTest::newRow("Close") << ":/icons/Close.png" << glyph;
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Checked before loading, so that a missing resource and one that cannot be decoded give
    // different messages.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path + " does not load"));
    QCOMPARE(image.size(), size);
    // A picture that came out fully transparent would show nothing at all.
    bool anyVisible = false;
    // Both loops stop at the first pixel with any alpha above zero.
    for (int y = 0; y < image.height() && !anyVisible; ++y)
        for (int x = 0; x < image.width() && !anyVisible; ++x)
            anyVisible = qAlpha(image.pixel(x, y)) > 0;
    QVERIFY(anyVisible);
}

void TestResources::sounds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("seconds");

    QTest::newRow("applause") << ":/sounds/applause.wav" << 48000 << 3.50;
    QTest::newRow("oh no") << ":/sounds/ohno.wav" << 44100 << 10.03;
    QTest::newRow("okay") << ":/sounds/okay.wav" << 44100 << 0.57;
    QTest::newRow("oooh") << ":/sounds/oooh.wav" << 44100 << 1.23;
    QTest::newRow("uh oh") << ":/sounds/uhoh.wav" << 44100 << 1.49;
    QTest::newRow("yes") << ":/sounds/yes.wav" << 44100 << 0.77;
    QTest::newRow("ding-dong") << ":/sounds/dingdong.wav" << 44100 << 1.91;
    // Not the "uh oh" row's file: the path differs only in case, and the expected length is 0.50 s
    // instead of 1.49 s.
    QTest::newRow("refused key") << ":/sounds/UHOH.wav" << 44100 << 0.50;
}

void TestResources::sounds()
{
    QFETCH(QString, path);
    QFETCH(int, rate);
    QFETCH(double, seconds);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const WaveInfo wave = readWave(file.readAll());
    // readWave() sets valid only for 16-bit data, so another sample depth already fails here.
    QVERIFY2(wave.valid, qPrintable(path + " is not a readable 16-bit wave"));
    QCOMPARE(wave.format, quint16(1)); // plain PCM
    QCOMPARE(wave.channels, quint16(2));
    QCOMPARE(wave.bits, quint16(16));
    QCOMPARE(int(wave.rate), rate);
    // The length is frames over rate: 22050 frames at 44100 Hz are 0.50 s. The tolerance of 5 ms
    // is about 220 frames at that rate.
    QVERIFY2(qAbs(double(wave.frames) / rate - seconds) < 0.005,
             qPrintable(QStringLiteral("%1 s").arg(double(wave.frames) / rate)));
    // Audible, yet well clear of clipping.
    QVERIFY2(wave.peak > 32767 / 20 && wave.peak < 32767 * 9 / 10, qPrintable(QString::number(wave.peak)));
}

void TestResources::cursorHotSpotIsOnTheFingertip()
{
    const QImage cursor(":/pictures/MYCURSOR.png");
    QVERIFY(!cursor.isNull());
    // The hot spot is column 5, row 0: a click lands where the fingertip is drawn.
    QCOMPARE(qAlpha(cursor.pixel(5, 0)), 255);
    // Columns 3 to 8 are left out, which gives the drawn fingertip room around column 5.
    for (int x = 0; x < cursor.width(); ++x)
        if (x < 3 || x > 8)
            QCOMPARE(qAlpha(cursor.pixel(x, 0)), 0);
}

void TestResources::boardPictureMatchesTheBoardColours()
{
    const QImage board(":/pictures/NEWGROUND.png");
    QVERIFY(!board.isNull());
    // The grid of 516 px lies 32 px in, in cells of 57 px. The edge-middle
    // boxes are cream, the others light grey, as the board view paints them.
    const QColor edge(248, 242, 218), plain(245, 245, 245);
    for (int bx = 0; bx < 3; ++bx) {
        for (int by = 0; by < 3; ++by) {
            // True when exactly one coordinate is the middle one: box (1, 0) is cream, while the
            // corner (0, 0) and the centre (1, 1) are grey.
            const QColor expected = ((bx == 1) != (by == 1)) ? edge : plain;
            // The middle of the box's centre cell.
            const QPoint p(32 + (bx * 3 + 1) * 57 + 28, 32 + (by * 3 + 1) * 57 + 28);
            // Box (1, 0) is sampled at x = 32 + 4 * 57 + 28 = 288 and y = 32 + 57 + 28 = 117.
            // rgb() leaves the alpha out of the comparison.
            QCOMPARE(board.pixelColor(p).rgb(), expected.rgb());
        }
    }
    // Outside the grid the picture is the dark board surround, not a cell colour.
    QVERIFY(board.pixelColor(560, 300).lightness() < 128);
}

void TestResources::puzzleAnimationPlaysOnce()
{
    QMovie movie(QStringLiteral(":/pictures/PUZZLE.gif"));
    QVERIFY(movie.isValid());
    QCOMPARE(movie.format(), QByteArray("gif"));
    QCOMPARE(movie.frameCount(), 32);
    QCOMPARE(movie.loopCount(), 0); // no repeats: one pass
    // The delays are stored in the picture: 0.9 s, then 0.5 s, and 1.0 s on the last frame.
    // Read frame by frame: QMovie's delay after jumpToFrame() is not
    // reliably that frame's.
    QImageReader reader(QStringLiteral(":/pictures/PUZZLE.gif"));
    for (int frame = 0; frame < 32; ++frame) {
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(187, 187));
        const int expected = frame == 0 ? 900 : frame == 31 ? 1000 : 500;
        // Asked after read(), so that the delay belongs to the frame just read.
        QCOMPARE(reader.nextImageDelay(), expected);
    }
    QVERIFY(!reader.canRead());
    // Played fast, it shows every frame once and then stops by itself.
    QMovie pass(QStringLiteral(":/pictures/PUZZLE.gif"));
    // The speed is in percent, so this is 50 times normal: the 16.9 s of delays shrink to about
    // 0.34 s, far inside the wait below.
    pass.setSpeed(5000);
    // Both spies are attached before start(), so a signal sent during that call is counted too.
    QSignalSpy frames(&pass, &QMovie::frameChanged);
    QSignalSpy finished(&pass, &QMovie::finished);
    pass.start();
    QVERIFY(finished.wait(5000));
    QCOMPARE(frames.count(), 32);
    QCOMPARE(pass.state(), QMovie::NotRunning);
    // At this speed a 500 ms delay lasts 10 ms, so a second pass would add frames within this
    // wait.
    QTest::qWait(200);
    QCOMPARE(frames.count(), 32);
    QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(TestResources)
#include "test_resources.moc"
