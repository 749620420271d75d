/*
 * Checks key derivation and whole-file RC4 encryption through CryptFile, with output files written
 * to temporary folders. Expected ciphertext is computed in memory by one RC4 pass over the same
 * bytes, while a stored pair of clear and protected files covers decryption. The in-memory pass
 * calls DeriveKey itself, so a wrong derivation would cancel out there; the literal key and the
 * stored pair are what fix the key to known values. The tests share no state except the constant
 * passphrase, so their order does not matter.
 */
#include "files/CryptFile.h"
#include "files/Rc4.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovik;
using namespace tovik::test;

namespace {

// Fifty characters long, so half of it lies beyond the 25 that decide the key;
// sameKeyFromFirst25Characters replaces exactly that second half.
const QString kPass = QStringLiteral("kR7#vQ2m!Lx9@pW4zT6^nB1&hF8*sJ3(dG5)yC0-aE2+uM7=oN");

QByteArray rc4OnePass(const QString& passphrase, QByteArray data)
{
    const QByteArray key = DeriveKey(passphrase);
    Rc4 rc4(reinterpret_cast<const std::uint8_t*>(key.constData()), static_cast<std::size_t>(key.size()));
    // The non-const data() detaches the implicitly shared array, so encrypting in place leaves the
    // caller's bytes as they were and roundTrip can still compare against them.
    rc4.apply(reinterpret_cast<std::uint8_t*>(data.data()), static_cast<std::size_t>(data.size()));
    return data;
}

// The seed depends only on n, so a given size yields the same bytes on each run and a failure can
// be repeated. For n = 1 the seed is 7920.
QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(static_cast<quint32>(n) * 7919u + 1u);
    for (char& c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}

} // namespace

class TestCryptFile : public QObject {
    Q_OBJECT
private slots:
    void keyDerivation();
    void roundTrip_data();
    void roundTrip();
    void sameKeyFromFirst25Characters();
    void independentlyProtectedFixture();
    void replacesExistingTarget();
    void errors_data();
    void errors();
};

// SHA-1 over the first 50 bytes (25 characters) of the UTF-16LE text; the
// first five digest bytes, then eleven zero bytes.
void TestCryptFile::keyDerivation()
{
    // The key depends on the first 25 characters, "Fixture passphrase: 25 ch". Changing them
    // invalidates both the hex literal below and the stored protected file.
    const QString pass = QStringLiteral("Fixture passphrase: 25 ch + the rest of fifty.!!xx");
    QByteArray utf16;
    // A Latin-1 character followed by a zero byte is its UTF-16LE form. This shortcut would be
    // wrong for a character above U+00FF.
    for (QChar c : pass.left(25))
        utf16 += c.toLatin1(), utf16 += '\0';
    const QByteArray digest = QCryptographicHash::hash(utf16, QCryptographicHash::Sha1);
    const QByteArray key = DeriveKey(pass);
    QCOMPARE(key.size(), 16);
    QCOMPARE(key.left(5).toHex(), digest.left(5).toHex());
    QCOMPARE(key.mid(5), QByteArray(11, '\0'));
    // A fixed value catches a mistake that the hash computed above and DeriveKey might have in
    // common.
    QCOMPARE(key.toHex(), QByteArray("42ced674570000000000000000000000"));
}

void TestCryptFile::roundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one block") << 512;
    // The smallest size at which restarting the key stream for each block could show, and then
    // only in byte 513.
    QTest::newRow("block and a byte") << 513;
    QTest::newRow("512 + 512 + 276") << 1300;
    // 390 full blocks and a last one of 320 bytes.
    QTest::newRow("many blocks") << 200000;
}

// The file as a whole goes through one key stream; the 512-byte blocks do not
// show, the length does not change, and encrypting then decrypting gives the
// clear bytes back.
void TestCryptFile::roundTrip()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString clear = dir.filePath(QStringLiteral("clear")), prot = dir.filePath(QStringLiteral("prot")),
                  back = dir.filePath(QStringLiteral("back"));
    const QByteArray bytes = randomBytes(size);
    WriteAll(clear, bytes);

    CryptFile(clear, prot, kPass, true);
    const QByteArray protectedBytes = ReadAll(prot);
    QCOMPARE(protectedBytes.size(), size);
    QCOMPARE(protectedBytes, rc4OnePass(kPass, bytes));
    // Empty input equals its own ciphertext, so it is left out. The one-byte row relies on the
    // fixed passphrase and seed, since a key-stream byte of zero would leave that byte unchanged.
    if (size > 0)
        QVERIFY(protectedBytes != bytes);

    CryptFile(prot, back, kPass, false);
    QCOMPARE(ReadAll(back), bytes);
}

void TestCryptFile::sameKeyFromFirst25Characters()
{
    const QString a = kPass;
    QString b = kPass.left(25) + QString(25, QLatin1Char('Z'));
    QCOMPARE(DeriveKey(a), DeriveKey(b));
    // Only the first character differs, which must be enough to change the key.
    QVERIFY(DeriveKey(a) != DeriveKey(QStringLiteral("X") + kPass.mid(1)));

    QTemporaryDir dir;
    WriteAll(dir.filePath(QStringLiteral("clear")), randomBytes(777));
    CryptFile(dir.filePath(QStringLiteral("clear")), dir.filePath(QStringLiteral("a")), a, true);
    CryptFile(dir.filePath(QStringLiteral("clear")), dir.filePath(QStringLiteral("b")), b, true);
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("a"))), ReadAll(dir.filePath(QStringLiteral("b"))));
}

// tests/fixtures/sample-protected.bin was made without this code: python3's
// hashlib gave the key (SHA-1 over the first 50 UTF-16LE bytes of the
// passphrase below, first 5 bytes + 11 zero bytes, 42ced674570000000000000000000000),
// and `openssl enc -rc4 -K <key> -nosalt -provider legacy -provider default`
// encrypted sample-clear.ini (1,300 bytes of INI text) with it.
void TestCryptFile::independentlyProtectedFixture()
{
    const QString fixtures = SourceDir() + QStringLiteral("/tests/fixtures/");
    const QByteArray clear = ReadAll(fixtures + QStringLiteral("sample-clear.ini"));
    // An edited fixture, or one whose line endings were converted, fails here instead of looking
    // like a decryption error.
    QCOMPARE(clear.size(), 1300);
    QVERIFY(clear.startsWith("[General]"));

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Tovik.dat"));
    CryptFile(fixtures + QStringLiteral("sample-protected.bin"), out,
              QStringLiteral("Fixture passphrase: 25 ch + the rest of fifty.!!xx"), false);
    QCOMPARE(ReadAll(out), clear);
}

void TestCryptFile::replacesExistingTarget()
{
    QTemporaryDir dir;
    const QString clear = dir.filePath(QStringLiteral("clear")), prot = dir.filePath(QStringLiteral("prot"));
    WriteAll(clear, QByteArray("short"));
    // The old target is far longer than the 5 new bytes, so a target that was overwritten without
    // being truncated would keep a tail and fail the comparison.
    WriteAll(prot, randomBytes(5000));
    CryptFile(clear, prot, kPass, true);
    QCOMPARE(ReadAll(prot), rc4OnePass(kPass, QByteArray("short")));
}

void TestCryptFile::errors_data()
{
    QTest::addColumn<bool>("sourceMissing");
    QTest::newRow("source missing") << true;
    QTest::newRow("target not creatable") << false;
}

void TestCryptFile::errors()
{
    QFETCH(bool, sourceMissing);
    QTemporaryDir dir;
    const QString clear = dir.filePath(QStringLiteral("clear"));
    if (!sourceMissing)
        WriteAll(clear, QByteArray("data"));
    // In the second row the source exists and the target's parent folders do not, so the error can
    // come only from the target side.
    const QString target = sourceMissing ? dir.filePath(QStringLiteral("out"))
                                         : dir.filePath(QStringLiteral("no/such/folder/out"));
    try {
        CryptFile(clear, target, kPass, true);
        QFAIL("no error");
    } catch (const FileError& e) {
        // The message has to name the path at fault: the source when it is missing, otherwise the
        // target. An exception of another type is not caught here and fails the test.
        QVERIFY(QString::fromUtf8(e.what()).contains(sourceMissing ? clear : target));
    }
}

// No GUI application is created, so the test runs without a display. The moc include must follow
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCryptFile)
#include "test_cryptfile.moc"
