/*
 * Checks that clear files in the work folder are encrypted back over their protected counterparts,
 * and that removing the work folder harms nothing outside it. Each test first makes a temporary
 * data folder, then fills the work folder by hand, calls the functions under test and compares
 * what is on disk. Writing back reads the clear files, so it has to come before the removal.
 */
#include "files/CryptFile.h"
#include "files/DataFolder.h"
#include "files/Passphrases.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tovik;
using namespace tovik::test;

// The write-back the main window's destruction runs, in this process.
class TestWriteBack : public QObject {
    Q_OBJECT
private slots:
    void onlyPresentClearFiles_data();
    void onlyPresentClearFiles();
    void failureKeepsPreviousFile();
    void removalNeverFollowsLinks_data();
    void removalNeverFollowsLinks();
};

void TestWriteBack::onlyPresentClearFiles_data()
{
    // The two files are handled independently, so all four combinations of present and absent are
    // tried.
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
    // Plain text stands in both protected files beforehand, so a file that should be left alone
    // can be recognised byte for byte afterwards.
    WriteAll(data.file(QStringLiteral("Tovik.ini")), QByteArray("old settings"));
    WriteAll(data.file(QStringLiteral("Sets.dll")), QByteArray("old sets"));
    if (settings)
        WriteAll(WorkFolder() + QStringLiteral("/Tovik.dat"), QByteArray("[General]\r\nSounds=1\r\n"));
    if (sets)
        WriteAll(WorkFolder() + QStringLiteral("/AllSets.mdb"), QByteArray(5000, 's'));

    ProtectFilesBack();
    RemoveWorkFolder();

    // Tovik.dat goes back into Tovik.ini and AllSets.mdb into Sets.dll. Where the clear file was
    // absent, the old bytes must still be there.
    if (settings)
        QCOMPARE(decrypt(data.file(QStringLiteral("Tovik.ini")), "Tovik.ini"), QByteArray("[General]\r\nSounds=1\r\n"));
    else
        QCOMPARE(ReadAll(data.file(QStringLiteral("Tovik.ini"))), QByteArray("old settings"));
    if (sets)
        QCOMPARE(decrypt(data.file(QStringLiteral("Sets.dll")), "Sets.dll"), QByteArray(5000, 's'));
    else
        QCOMPARE(ReadAll(data.file(QStringLiteral("Sets.dll"))), QByteArray("old sets"));
    // Hidden entries and folders are listed too, so a leftover temporary file would show up as a
    // third name. The list comes sorted by name, hence Sets.dll first.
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
    // A folder occupies the temporary file's name, and as it is not empty, a plain remove cannot
    // clear it out of the way.
    QDir().mkpath(data.file(QStringLiteral("Tovik.ini.tmp/blocker"))); // the temporary file cannot be made
    WriteAll(data.file(QStringLiteral("Tovik.ini")), QByteArray("old settings"));

    QVERIFY_THROWS_EXCEPTION(FileError, ProtectFilesBack());
    QCOMPARE(ReadAll(data.file(QStringLiteral("Tovik.ini"))), QByteArray("old settings"));
    // The clear copy must survive the failure, as it holds the new settings that did not reach the
    // protected file.
    QVERIFY(QFile::exists(WorkFolder() + QStringLiteral("/Tovik.dat")));
}

void TestWriteBack::removalNeverFollowsLinks_data()
{
    QTest::addColumn<bool>("workIsLink");
    QTest::newRow("links inside @") << false;
    QTest::newRow("@ itself a link") << true;
}

// Removing @ takes what is inside the real folder, links as links: their
// targets, folders or files, stay whole. An @ that is a link is left alone.
void TestWriteBack::removalNeverFollowsLinks()
{
    QFETCH(bool, workIsLink);
    TempDataFolder data;
    QTemporaryDir outside;
    const QString victims = outside.filePath(QStringLiteral("victims"));
    QDir().mkpath(victims + QStringLiteral("/inner"));
    WriteAll(victims + QStringLiteral("/file.txt"), QByteArray("keep"));
    WriteAll(victims + QStringLiteral("/inner/deep.txt"), QByteArray("keep too"));
    const QString work = WorkFolder();
    if (workIsLink) {
        QVERIFY(QFile::link(victims, work));
    } else {
        QDir().mkpath(work + QStringLiteral("/sub/deeper"));
        WriteAll(work + QStringLiteral("/AllSets.mdb"), QByteArray("clear"));
        WriteAll(work + QStringLiteral("/sub/deeper/x"), QByteArray("clear"));
        // Links are placed at two depths, one to a folder and one to a file. A removal that walked
        // through the folder link would delete inner/deep.txt.
        QVERIFY(QFile::link(victims, work + QStringLiteral("/folder link")));
        QVERIFY(QFile::link(victims + QStringLiteral("/file.txt"), work + QStringLiteral("/sub/file link")));
        // A pipe is neither a regular file nor a folder, and QDir lists it only when system
        // entries are asked for. If it were missed, the work folder could not be removed.
        QCOMPARE(::mkfifo(QFile::encodeName(work + QStringLiteral("/pipe")).constData(), 0600), 0);
    }
    const QStringList before = snapshot(outside.path());

    RemoveWorkFolder();

    QCOMPARE(snapshot(outside.path()), before);
    // isSymLink looks at the link itself while exists follows it. Together they show that a linked
    // folder kept both link and target, and that a real one is gone without a dangling link in its
    // place.
    QCOMPARE(QFileInfo(work).isSymLink(), workIsLink);
    QCOMPARE(QFileInfo::exists(work), workIsLink);
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestWriteBack)
#include "test_writeback.moc"
