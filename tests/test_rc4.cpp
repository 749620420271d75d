/*
 * Checks the RC4 cipher against published vectors: each row's plain text is encrypted under its
 * key by a newly keyed cipher, and the result must match the expected bytes exactly.
 */
#include "files/CryptFile.h"
#include "files/Rc4.h"

#include <QtTest>

class TestRc4 : public QObject {
    Q_OBJECT
private slots:
    void vectors_data();
    void vectors();
};

void TestRc4::vectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // Published test vectors.
    QTest::newRow("Key") << QByteArray("Key") << QByteArray("Plaintext")
                         << QByteArray::fromHex("BBF316E8D940AF0AD3");
    QTest::newRow("Wiki") << QByteArray("Wiki") << QByteArray("pedia") << QByteArray::fromHex("1021BF0420");
    QTest::newRow("Secret") << QByteArray("Secret") << QByteArray("Attack at dawn")
                            << QByteArray::fromHex("45A01F645FC35B383552544B9BF5");
}

void TestRc4::vectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    tovik::Rc4 rc4(reinterpret_cast<const std::uint8_t*>(key.constData()), key.size());
    // apply writes its result over its input, so it gets a copy. The non-const data() call
    // detaches that copy, which leaves plain unchanged.
    QByteArray data = plain;
    rc4.apply(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    QCOMPARE(data.toHex(), cipher.toHex());
}

QTEST_GUILESS_MAIN(TestRc4)
#include "test_rc4.moc"
