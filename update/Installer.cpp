#include "update/Installer.h"

#include "update/UpdateInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace tovik {

namespace {

QString besideTarget(const QString& target, const char* tag)
{
    const QFileInfo fi(target);
    return fi.absolutePath() + QStringLiteral("/.tovik-") + QLatin1String(tag) + QLatin1Char('.') + fi.fileName();
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

struct Step {
    QString target;
    QString fresh;  // the new file beside the target
    QString backup; // the previous file, kept until the set is complete
    bool hadTarget = false;
    bool replaced = false;
};

} // namespace

std::optional<QStringList> StagedFiles(const QString& tree, QString* why)
{
    QStringList files;
    const QDir root(tree);
    QDirIterator it(tree, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = root.relativeFilePath(fi.filePath());
        if (fi.isSymLink() || !(fi.isFile() || fi.isDir()) || !IsSafeRelativePath(rel)) {
            if (why)
                *why = QStringLiteral("unexpected staged entry \"%1\"").arg(rel);
            return std::nullopt;
        }
        if (fi.isFile())
            files.append(rel);
    }
    files.sort();
    return files;
}

bool InstallStagedFiles(const QString& tree, const QStringList& files, const QString& programFolder, QString* why)
{
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QDir root(programFolder);
    const QDir staged(tree);
    std::vector<Step> steps;
    const auto discardFresh = [&] {
        for (const Step& s : steps)
            QFile::remove(s.fresh);
    };

    // First every new file beside its target, complete and on disk.
    for (const QString& rel : files) {
        if (!IsSafeRelativePath(rel)) {
            discardFresh();
            return fail(QStringLiteral("unsafe name \"%1\"").arg(rel));
        }
        Step s;
        s.target = root.filePath(rel);
        s.fresh = besideTarget(s.target, "new");
        s.backup = besideTarget(s.target, "old");
        const QFileInfo targetInfo(s.target);
        s.hadTarget = targetInfo.exists();
        if (s.hadTarget && (targetInfo.isDir() || targetInfo.isSymLink())) {
            discardFresh();
            return fail(QStringLiteral("\"%1\" is not a plain file").arg(rel));
        }
        if (!QDir().mkpath(targetInfo.absolutePath())) {
            discardFresh();
            return fail(QStringLiteral("cannot create folder for \"%1\"").arg(rel));
        }
        QFile::remove(s.fresh);
        steps.push_back(s);
        const QString source = staged.filePath(rel);
        if (!QFile::copy(source, s.fresh) || !syncFile(s.fresh)) {
            discardFresh();
            return fail(QStringLiteral("cannot copy \"%1\"").arg(rel));
        }
        QFile::setPermissions(s.fresh, s.hadTarget ? QFile::permissions(s.target) : QFile::permissions(source));
    }

    // Then the swap: the previous file stays as a link until the end.
    const auto rollBack = [&] {
        for (Step& s : steps) {
            if (s.replaced) {
                if (s.hadTarget)
                    renameOver(s.backup, s.target);
                else
                    QFile::remove(s.target);
            } else if (s.hadTarget) {
                QFile::remove(s.backup);
            }
        }
        discardFresh();
    };
    for (Step& s : steps) {
        if (s.hadTarget) {
            QFile::remove(s.backup);
            const QByteArray from = QFile::encodeName(s.target);
            const QByteArray to = QFile::encodeName(s.backup);
            if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(s.target, s.backup)) {
                rollBack();
                return fail(QStringLiteral("cannot keep the previous \"%1\"").arg(s.target));
            }
        }
        if (!renameOver(s.fresh, s.target)) {
            if (s.hadTarget)
                QFile::remove(s.backup);
            rollBack();
            return fail(QStringLiteral("cannot replace \"%1\"").arg(s.target));
        }
        s.replaced = true;
    }
    for (const Step& s : steps) {
        if (s.hadTarget)
            QFile::remove(s.backup);
    }
    return true;
}

} // namespace tovik
