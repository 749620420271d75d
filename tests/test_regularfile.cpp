/*
 * Checks that a path is opened only when it names a regular file, and that a whole-file read keeps
 * to a size limit. The first test runs once per data row, makes that kind of entry in a fresh
 * temporary folder and compares both the outcome and the reason text; the second reads one file at
 * its exact size and at one byte less.
 */
#include "files/FreshFile.h"
#include "files/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// What every reader of a path gets: a regular file, or a refusal at once.
class TestRegularFile : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void readsWithinItsBound();
};

void TestRegularFile::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // An empty reason stands for success: the open must work exactly when it is empty.
    QTest::newRow("regular") << "file" << "";
    QTest::newRow("pipe") << "fifo" << "Not a regular file";
    QTest::newRow("folder") << "dir" << "Not a regular file";
    QTest::newRow("missing") << "none" << tovik::SystemReason(ENOENT);
}

void TestRegularFile::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sets.dll"));
    // "none" matches no branch, so nothing exists at the path. This QFile closes with its block,
    // which flushes the bytes before the path is opened again.
    if (kind == QLatin1String("file")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("dir")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sets.dll")));
    }
    // A pipe with no writer would block a plain open() for ever.
    QFile file(path);
    QString got;
    const bool opened = tovik::OpenRegularFile(file, &got);
    QCOMPARE(opened, reason.isEmpty());
    QCOMPARE(got, reason);
    if (opened)
        QCOMPARE(file.readAll(), QByteArray("abc"));
}

void TestRegularFile::readsWithinItsBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovik.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, 'x'));
    f.close();
    // The bound is inclusive: 100 bytes pass with 100 and throw with 99.
    QCOMPARE(tovik::ReadRegularFile(path, 100).size(), 100);
    try {
        tovik::ReadRegularFile(path, 99);
        QFAIL("a file over the bound was read");
    } catch (const tovik::FileError& e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(path), e.what());
    }
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "test_regularfile.moc"
