// tovik-updater: installs an update that replaces the game's executable.
// The game starts it and ends through its normal shut-down; this program
// waits for that end, checks every staged file once more against the signed
// description the game handed it, puts the set in place as one set (see
// InstallStagedSet: all or nothing, even across a crash) and starts the game
// once, the new version when the install succeeded, else the old one.
//
//   tovik-updater --pid PID --folder PROGRAM-FOLDER --staging STAGING --start EXECUTABLE
//                 --description-sha256 HEX
//
// STAGING is the game's ".tovik-update-*" folder inside PROGRAM-FOLDER: the
// downloaded files and the description file, whose SHA-256 is HEX (the
// game checked its signature). It is removed at the end.
#include "update/Installer.h"
#include "update/UpdateInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

// The description file the game staged, when it is the one whose digest
// the game handed over.
std::optional<tovik::TUpdateInfo> stagedDescription(const tovik::TStagingFolder& staging, const QByteArray& sha256,
                                                    QString* why)
{
    const int fd = ::openat(staging.fd(), tovik::kStagedDescription, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    QFile file;
    QByteArray bytes;
    if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        bytes = file.read(tovik::MaxDescriptionSize + 1);
    else if (fd >= 0)
        ::close(fd);
    if (sha256.size() != 32 || QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != sha256) {
        *why = QStringLiteral("the staged description is not the one checked");
        return std::nullopt;
    }
    return tovik::ParseUpdateInfo(bytes, why);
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
        {QStringLiteral("description-sha256"), QStringLiteral("SHA-256 of the staged description file."), QStringLiteral("hex")},
        {QStringLiteral("wait-ms"), QStringLiteral("How long to wait for the game (default 10 minutes)."), QStringLiteral("ms"), QStringLiteral("600000")},
    });
    parser.addHelpOption();
    parser.process(app);

    bool pidOk = false;
    const qint64 pid = parser.value(QStringLiteral("pid")).toLongLong(&pidOk);
    const QString folder = QFileInfo(parser.value(QStringLiteral("folder"))).canonicalFilePath();
    const QFileInfo stagingArg(parser.value(QStringLiteral("staging")));
    const QString start = parser.value(QStringLiteral("start"));
    const QByteArray descriptionSha = QByteArray::fromHex(parser.value(QStringLiteral("description-sha256")).toLatin1());
    if (!pidOk || pid <= 0 || folder.isEmpty() || !tovik::IsSafeRelativePath(start) || start.contains(QLatin1Char('/')))
        return fail(QStringLiteral("bad arguments"));
    // Only the game's own staging folder, an entry of the program folder, is
    // ever used or removed. Held from now on, so no start of the game
    // clears it away.
    if (QFileInfo(stagingArg.absolutePath()).canonicalFilePath() != folder
        || !stagingArg.fileName().startsWith(QLatin1String(tovik::TStagingFolder::Prefix)))
        return fail(QStringLiteral("not a staged update: %1").arg(stagingArg.filePath()));
    QString why;
    std::unique_ptr<tovik::TStagingFolder> staging = tovik::TStagingFolder::Adopt(folder, stagingArg.fileName(), &why);

    // An install that an earlier run left unfinished comes first.
    if (QString unfinished; !tovik::FinishInterruptedInstall(folder, &unfinished))
        std::fprintf(stderr, "tovik-updater: %s\n", qPrintable(unfinished));

    if (!waitForEnd(pid, parser.value(QStringLiteral("wait-ms")).toInt()))
        return fail(QStringLiteral("the game did not end")); // it still runs: nothing replaced

    // A staging folder that others may change is never installed from.
    bool installed = false;
    if (staging && tovik::IsPrivateFolder(folder, &why) && tovik::IsPrivateFolder(staging->fd(), &why)) {
        const auto info = stagedDescription(*staging, descriptionSha, &why);
        const auto set = info ? tovik::StageUpdate(*info, *staging, start, &why) : std::nullopt;
        installed = set && !set->isEmpty() && tovik::InstallStagedSet(*staging, *set, folder, &why);
    }
    staging.reset();

    // The game comes back either way: updated, or as it was.
    const QString exe = folder + QLatin1Char('/') + start;
    const bool started = QProcess::startDetached(exe, {}, folder);
    if (!installed)
        return fail(QStringLiteral("update not installed: %1").arg(why));
    if (!started)
        return fail(QStringLiteral("cannot start %1").arg(exe));
    return 0;
}
