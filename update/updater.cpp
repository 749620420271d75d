// tovik-updater: installs an update that replaces the game's executable.
// The game starts it and ends through its normal shut-down; this program
// waits for that end, puts the staged files in place as one set (the
// previous files stay until the new set is complete) and starts the game
// once, the new version when the install succeeded, else the old one.
//
//   tovik-updater --pid PID --folder PROGRAM-FOLDER --staging STAGING --start EXECUTABLE
//
// STAGING is the game's ".tovik-update-*" folder inside PROGRAM-FOLDER; its
// "install" tree mirrors the program folder. It is removed at the end.
#include "update/Installer.h"
#include "update/UpdateInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

// The start time of the process, from /proc; empty once it has ended (a
// zombie has ended too).
QByteArray processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks; the fields after it do not.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is the state (field 3), fields[19] the start time (field 22).
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return {};
    return fields[19];
}

bool waitForEnd(qint64 pid, int timeoutMs)
{
    const QByteArray started = processStart(pid);
    QDeadlineTimer deadline(timeoutMs);
    while (!started.isEmpty() && processStart(pid) == started) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

int fail(const QString& why)
{
    std::fprintf(stderr, "tovik-updater: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("pid"), QStringLiteral("The game's process id."), QStringLiteral("pid")},
        {QStringLiteral("folder"), QStringLiteral("The program folder."), QStringLiteral("folder")},
        {QStringLiteral("staging"), QStringLiteral("The staged update inside it."), QStringLiteral("staging")},
        {QStringLiteral("start"), QStringLiteral("The executable to start afterwards."), QStringLiteral("name")},
        {QStringLiteral("wait-ms"), QStringLiteral("How long to wait for the game (default 10 minutes)."), QStringLiteral("ms"), QStringLiteral("600000")},
    });
    parser.addHelpOption();
    parser.process(app);

    bool pidOk = false;
    const qint64 pid = parser.value(QStringLiteral("pid")).toLongLong(&pidOk);
    const QString folder = QFileInfo(parser.value(QStringLiteral("folder"))).canonicalFilePath();
    const QFileInfo staging(parser.value(QStringLiteral("staging")));
    const QString start = parser.value(QStringLiteral("start"));
    if (!pidOk || pid <= 0 || folder.isEmpty() || !tovik::IsSafeRelativePath(start) || start.contains(QLatin1Char('/')))
        return fail(QStringLiteral("bad arguments"));
    // Only the game's own staging folder is ever removed.
    if (staging.isSymLink() || !staging.isDir() || QFileInfo(staging.canonicalFilePath()).path() != folder
        || !staging.fileName().startsWith(QLatin1String(".tovik-update-")))
        return fail(QStringLiteral("not a staged update: %1").arg(staging.filePath()));
    const QString stagingPath = staging.canonicalFilePath();

    if (!waitForEnd(pid, parser.value(QStringLiteral("wait-ms")).toInt())) {
        // The game still runs: leave everything as it is.
        QDir(stagingPath).removeRecursively();
        return fail(QStringLiteral("the game did not end"));
    }

    QString why;
    const QString tree = stagingPath + QStringLiteral("/install");
    const auto files = tovik::StagedFiles(tree, &why);
    const bool installed = files && !files->isEmpty() && tovik::InstallStagedFiles(tree, *files, folder, &why);
    QDir(stagingPath).removeRecursively();

    // The game comes back either way: updated, or as it was.
    const QString exe = folder + QLatin1Char('/') + start;
    const bool started = QProcess::startDetached(exe, {}, folder);
    if (!installed)
        return fail(QStringLiteral("update not installed: %1").arg(why));
    if (!started)
        return fail(QStringLiteral("cannot start %1").arg(exe));
    return 0;
}
