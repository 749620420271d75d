#include "program/Recovery.h"

#include "files/CryptFile.h"
#include "files/DataFolder.h"
#include "files/Passphrases.h"
#include "files/Rc4.h"
#include "files/RegularFile.h"
#include "files/WorkFolder.h"
#include "forms/MainWindow.h"
#include "program/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace tovik {

namespace {

const FilePair& kSettingsPair = kFilePairs[0];
const FilePair& kSetsPair = kFilePairs[1];

QString& KeptAside()
{
    static QString name;
    return name;
}

enum class Kind { Missing, Folder, File, Other };

// What is at path itself, links not followed. A file is one the game made:
// plain, with no second name elsewhere.
Kind KindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 ? Kind::File : Kind::Other;
}

// SQLite's files beside a database: each absent or one of the game's own.
bool OwnSideFiles(const QString& database)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const Kind k = KindOf(database + QLatin1String(suffix));
        if (k != Kind::Missing && k != Kind::File)
            return false;
    }
    return true;
}

QString ClearPath(const FilePair& pair)
{
    return WorkFolder() + QLatin1Char('/') + QLatin1String(pair.clearName);
}

QString ProtectedPath(const FilePair& pair)
{
    return DataFolder() + QLatin1Char('/') + QLatin1String(pair.protectedName);
}

// True when the clear file holds the clear bytes of the protected one, or
// their beginning: the copy the start-up made, finished or not, that the
// run never changed. Nothing to write back then.
bool IsStartupCopy(const FilePair& pair)
{
    QFile clear(ClearPath(pair));
    QFile protectedFile(ProtectedPath(pair));
    if (!OpenRegularFile(clear, nullptr) || !OpenRegularFile(protectedFile, nullptr)
        || clear.size() > protectedFile.size())
        return false;
    const QByteArray key = DeriveKey(QString::fromLatin1(pair.passphrase));
    Rc4 rc4(reinterpret_cast<const std::uint8_t*>(key.constData()), static_cast<std::size_t>(key.size()));
    std::vector<char> a(64 * 1024), b(64 * 1024);
    while (!clear.atEnd()) {
        const qint64 n = clear.read(a.data(), static_cast<qint64>(a.size()));
        if (n <= 0 || protectedFile.read(b.data(), n) != n)
            return false;
        rc4.apply(reinterpret_cast<std::uint8_t*>(b.data()), static_cast<std::size_t>(n));
        if (std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0)
            return false;
    }
    return true;
}

// Opened in place, next to its journal: SQLite rolls the dead run's open
// transaction back before the first read. Sound means SQLite finds the file
// whole and the sets tables are there.
bool IsSoundSetsDatabase(const QString& path)
{
    const QString connection = QStringLiteral("tovik-recovery");
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            sound = q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                 && q.value(0).toString() == QLatin1String("ok") && !q.next();
            sound = sound
                 && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                                          " AND name IN ('ASets', 'AScore', 'APositions', 'APrint')"))
                 && q.next() && q.value(0).toInt() == 4;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return sound;
}

// The damaged database, protected like Sets.dll, under a name of its own.
QString KeepAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name;
    for (int n = 1;; ++n) {
        name = QStringLiteral("Sets.dll.%1%2.damaged").arg(stamp, n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        if (KindOf(DataFolder() + QLatin1Char('/') + name) == Kind::Missing)
            break;
    }
    const QByteArray protectedName = QFile::encodeName(name);
    ProtectBack(FilePair{protectedName.constData(), kSetsPair.clearName, kSetsPair.passphrase, false});
    return name;
}

} // namespace

QString RecoverLeftoverWorkFolder()
{
    if (KindOf(WorkFolder()) != Kind::Folder)
        return {}; // nothing left behind
    if (!IsRealFolderOfUser(WorkFolder())) {
        // Nothing of ours: the start deals with it.
        qCWarning(lcProgram) << "leftover working folder not ours, left alone:" << WorkFolder();
        return {};
    }
    try {
        // An empty settings file holds nothing worth more than the stored one.
        if (KindOf(ClearPath(kSettingsPair)) == Kind::File && QFileInfo(ClearPath(kSettingsPair)).size() > 0
            && !IsStartupCopy(kSettingsPair))
            ProtectBack(kSettingsPair);
        const QString sets = ClearPath(kSetsPair);
        if (KindOf(sets) == Kind::File && !IsStartupCopy(kSetsPair)) {
            if (OwnSideFiles(sets) && IsSoundSetsDatabase(sets))
                ProtectBack(kSetsPair);
            else
                KeptAside() = KeepAside();
        }
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    RemoveWorkFolder();
    if (KindOf(WorkFolder()) != Kind::Missing)
        return QStringLiteral("Cannot empty the working folder \"%1\".").arg(WorkFolder());
    return {};
}

void TellAboutRecovery(QMainWindow& window)
{
    const QString name = std::exchange(KeptAside(), QString());
    if (!name.isEmpty())
        TellRecordsKeptAside(window, name);
}

} // namespace tovik
