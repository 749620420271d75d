#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QDebug>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tovik::test {

// The game with its test hooks, which the sandbox starts: the shipped
// TovikSudoku reads none of them.
inline const QString kGameExecutable = QStringLiteral("TovikSudoku-test");

// Runs the real game executable as a child process in a sandbox of its own:
// a fresh data folder, a private mutex namespace, and the dialog log, which
// records every dialog and answers it by its default button. The splash
// wait is scaled to nothing.
class GameSandbox {
public:
    GameSandbox();

    QString dataDir() const { return root_.filePath(QStringLiteral("data")); }
    QString workDir() const { return dataDir() + QStringLiteral("/@"); }
    QString mutexDir() const { return root_.filePath(QStringLiteral("mutex")); }
    QString runtimeDir() const { return root_.filePath(QStringLiteral("runtime")); }
    QString logPath() const { return root_.filePath(QStringLiteral("dialogs.jsonl")); }
    QString dataFile(const QString& name) const { return dataDir() + QLatin1Char('/') + name; }

    // From now on the game runs from a program folder of the sandbox's own
    // (a copy of the executable and of tovik-updater), which an update may
    // replace.
    void useOwnProgramFolder();
    QString programDir() const { return root_.filePath(QStringLiteral("program")); }

    // From now on the sandbox starts the shipped TovikSudoku instead, with
    // the same environment: it heeds none of the hooks.
    void useShippedGame() { executable_ = QStringLiteral("TovikSudoku"); }

    QProcessEnvironment environment() const;
    // Started, not waited for. quitAfterMs: the main window closes itself then.
    std::unique_ptr<QProcess> start(int quitAfterMs, const QProcessEnvironment& extra = {}) const;
    // Starts and waits for the end; returns the exit code (-1 on a crash or timeout).
    int run(int quitAfterMs, const QProcessEnvironment& extra = {}) const;

    // Every line of the log, in order.
    QList<QJsonObject> lines() const;
    // Dialog lines only, of one process (pid 0: all).
    QList<QJsonObject> dialogs(qint64 pid = 0) const;
    // Process ids that logged the event, in order.
    QList<qint64> pidsOf(const QString& event) const;
    // Polls the log until pid (0: anyone) logged event.
    bool waitForEvent(const QString& event, qint64 pid, int timeoutMs) const;

private:
    QTemporaryDir root_;
    bool ownProgram_ = false;
    QString executable_ = kGameExecutable;
};

// Writes a ZIP archive holding the entries (name, contents) under their
// names as given, unchecked.
void WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries);

// The bytes of a ZIP archive of one entry whose local and central headers
// both claim it unpacks to declared bytes (a lying archive).
QByteArray WithDeclaredSize(QByteArray zip, quint32 declared);

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// Clear bytes of a real SQLite database made from the given statements.
QByteArray MakeDatabase(const QList<const char*>& statements);
// The protected files the build made (real puzzles), copied into the sandbox.
void InstallShippedFiles(const GameSandbox& box);

// What a sets database holds of the player's records.
struct Records {
    bool sound = false;        // opens, passes integrity_check, has the sets tables
    QStringList solved;        // ATable of every row solved by the player or the computer, sorted
    QMap<QString, int> points; // AName -> APoints
    bool operator==(const Records&) const = default;
};
// Reads the database file in place (a journal beside it is rolled back).
Records ReadRecords(const QString& databasePath);
// Reads clear database bytes through a private copy.
Records ReadRecordsOf(const QByteArray& clear);
QDebug operator<<(QDebug d, const Records& r);

// The protected files as the game ships them, for a sandbox's data folder.
// protect/decrypt use the passphrase of the protected file's name.
void protect(const QByteArray& clear, const QString& target, const char* protectedName);
QByteArray decrypt(const QString& path, const char* protectedName);
// A sets database of the shipped layout, no rows.
QByteArray setsDatabase();
// All six protected files: settings, the given sets database, and the four
// level archives, each holding its (empty) level database.
void installAllFiles(const GameSandbox& box, const QByteArray& sets);
// The same with settings of the test's own.
void installAllFiles(const GameSandbox& box, const QByteArray& sets, const QByteArray& settings);

// Name, size, time and digest of every entry below root (hidden ones too):
// what "untouched" means.
QStringList snapshot(const QString& root);
// The entry names of dir, hidden ones too, sorted.
QStringList fileNames(const QString& dir);

} // namespace tovik::test
