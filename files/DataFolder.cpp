/*
 * Settles where the protected files and their clear copies live, and at shut-down encrypts the
 * clear copies back. The data folder is worked out on first use and shared by every path built
 * here. ProtectBack lets CryptFile fill a temporary file, which ReplaceFileVia then renames over
 * the old protected one.
 */
#include "files/DataFolder.h"

#include "files/CryptFile.h"
#include "files/FreshFile.h"
#include "files/Passphrases.h"
#include "files/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tovik {

namespace {

QString& folder()
{
    static QString f;
    return f;
}

} // namespace

QString DataFolder()
{
    QString& f = folder();
    // Empty means not settled yet; once set, a later change of the environment has no effect.
    if (f.isEmpty()) {
        const QString env = qEnvironmentVariable("TOVIK_DATA_DIR");
        f = env.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(env).absolutePath();
    }
    return f;
}

QString WorkFolder()
{
    return DataFolder() + QStringLiteral("/@");
}

void SetDataFolderForTesting(const QString& f)
{
    folder() = QDir(f).absolutePath();
}

void ProtectBack(const FilePair& pair)
{
    const QString clear = WorkFolder() + QLatin1Char('/') + QLatin1String(pair.clearName);
    // Only a clear file of the game's own, never what a link points at.
    if (!QFileInfo(clear).isFile() || QFileInfo(clear).isSymLink())
        return;
    const QString target = DataFolder() + QLatin1Char('/') + QLatin1String(pair.protectedName);
    ReplaceFileVia(target, [&](const QString& temp) {
        CryptFile(clear, temp, QString::fromLatin1(pair.passphrase), true);
    });
}

void ProtectFilesBack()
{
    // These indexes rely on the order of kFilePairs.
    ProtectBack(kFilePairs[0]); // Tovik.dat -> Tovik.ini
    ProtectBack(kFilePairs[1]); // AllSets.mdb -> Sets.dll
}

void RemoveWorkFolder()
{
    RemoveFolderTree(WorkFolder());
}

} // namespace tovik
