#include "files/CryptFile.h"
#include "files/DataFolder.h"
#include "files/Passphrases.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

using namespace tovik;
using namespace tovik::test;

namespace {
QByteArray decrypt(const QString& path, const char* pass)
{
    QTemporaryDir dir;
    CryptFile(path, dir.filePath(QStringLiteral("c")), QString::fromLatin1(pass), false);
    return ReadAll(dir.filePath(QStringLiteral("c")));
}
} // namespace

// The write-back the main window's destruction runs, in this process.
class TestWriteBack : public QObject {
    Q_OBJECT
private slots:
    void onlyPresentClearFiles_data();
    void onlyPresentClearFiles();
    void failureKeepsPreviousFile();
};

void TestWriteBack::onlyPresentClearFiles_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("sets");
    QTest::newRow("both") << true << true;
    QTest::newRow("settings only") << true << false;
    QTest::newRow("sets only") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestWriteBack::onlyPresentClearFiles()
{
    QFETCH(bool, settings);
    QFETCH(bool, sets);
    TempDataFolder data;
    QDir().mkpath(WorkFolder());
    WriteAll(data.file(QStringLiteral("Tovik.ini")), QByteArray("old settings"));
    WriteAll(data.file(QStringLiteral("Sets.dll")), QByteArray("old sets"));
    if (settings)
        WriteAll(WorkFolder() + QStringLiteral("/Tovik.dat"), QByteArray("[General]\r\nSounds=1\r\n"));
    if (sets)
        WriteAll(WorkFolder() + QStringLiteral("/AllSets.mdb"), QByteArray(5000, 's'));

    ProtectFilesBack();
    RemoveWorkFolder();

    if (settings)
        QCOMPARE(decrypt(data.file(QStringLiteral("Tovik.ini")), kFilePairs[0].passphrase), QByteArray("[General]\r\nSounds=1\r\n"));
    else
        QCOMPARE(ReadAll(data.file(QStringLiteral("Tovik.ini"))), QByteArray("old settings"));
    if (sets)
        QCOMPARE(decrypt(data.file(QStringLiteral("Sets.dll")), kFilePairs[1].passphrase), QByteArray(5000, 's'));
    else
        QCOMPARE(ReadAll(data.file(QStringLiteral("Sets.dll"))), QByteArray("old sets"));
    QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("Sets.dll"), QStringLiteral("Tovik.ini")}));
}

// A protected file that cannot be replaced: the error reaches the caller,
// the previous file stays whole, nothing is left beside it.
void TestWriteBack::failureKeepsPreviousFile()
{
    TempDataFolder data;
    QDir().mkpath(WorkFolder());
    WriteAll(WorkFolder() + QStringLiteral("/Tovik.dat"), QByteArray("[General]\r\n"));
    QDir().mkpath(data.file(QStringLiteral("Tovik.ini.tmp/blocker"))); // the temporary file cannot be made
    WriteAll(data.file(QStringLiteral("Tovik.ini")), QByteArray("old settings"));

    QVERIFY_THROWS_EXCEPTION(FileError, ProtectFilesBack());
    QCOMPARE(ReadAll(data.file(QStringLiteral("Tovik.ini"))), QByteArray("old settings"));
    QVERIFY(QFile::exists(WorkFolder() + QStringLiteral("/Tovik.dat")));
}

QTEST_GUILESS_MAIN(TestWriteBack)
#include "test_writeback.moc"
