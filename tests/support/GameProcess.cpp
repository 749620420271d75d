/*
 * Runs the game as a child process in folders of its own, prepares the encrypted files it starts
 * from and inspects what it leaves behind. Environment variables point the child at the sandbox,
 * and its JSON log is read afresh for each question about dialogs or events, so a test can ask
 * while the game still runs. Encrypted files are made and read through temporary clear copies,
 * using the passphrase that belongs to the protected name. Writers throw when they fail; ReadAll
 * and ReadRecords return an empty result instead.
 */
#include "GameProcess.h"

#include "TestSupport.h"
#include "files/CryptFile.h"
#include "files/Passphrases.h"
#include "game/DbSchema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <zip.h>

#include <stdexcept>

namespace tovik::test {

GameSandbox::GameSandbox()
{
    QDir().mkpath(dataDir());
    QDir().mkpath(mutexDir());
    QDir().mkpath(runtimeDir());
    // Private to the user, as the game requires of its mutex folder.
    for (const QString& dir : {mutexDir(), runtimeDir()})
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment GameSandbox::environment() const
{
    // The child inherits the caller's environment, so the settings that matter here are
    // overwritten and two others taken out; values left in a developer's shell would otherwise
    // change the run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVIK_MUTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("TOVIK_TIME_SCALE"), QStringLiteral("0"));
    env.insert(QStringLiteral("TOVIK_DATA_DIR"), dataDir());
    env.insert(QStringLiteral("TOVIK_MUTEX_DIR"), mutexDir());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("TOVIK_DIALOG_LOG"), logPath());
    env.remove(QStringLiteral("TOVIK_NO_STYLES"));
    env.remove(QStringLiteral("TOVIK_RESTART_ON_EXIT"));
    return env;
}

std::unique_ptr<QProcess> GameSandbox::start(int quitAfterMs, const QProcessEnvironment& extra) const
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TOVIK_QUIT_AFTER_MS"), QString::number(quitAfterMs));
    // Added last, so extra can replace anything set before it, the quit time included. It cannot
    // remove a variable.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start((ownProgram_ ? programDir() : BinDir()) + QLatin1Char('/') + executable_, {});
    if (!p->waitForStarted(10000))
        throw std::runtime_error("the game did not start");
    // The caller owns the process. Destroying a QProcess that still runs kills the program, so
    // keep the pointer for as long as the game is needed.
    return p;
}

void GameSandbox::useOwnProgramFolder()
{
    QDir().mkpath(programDir());
    for (const QString& name : {executable_, QStringLiteral("tovik-updater")}) {
        const QString target = programDir() + QLatin1Char('/') + name;
        // QFile::copy refuses to overwrite, so a copy from an earlier call has to go first.
        QFile::remove(target);
        if (!QFile::copy(BinDir() + QLatin1Char('/') + name, target))
            throw std::runtime_error("cannot copy the program");
    }
    // Set only after both copies succeed; until then start() uses the build's own folder.
    ownProgram_ = true;
}

int GameSandbox::run(int quitAfterMs, const QProcessEnvironment& extra) const
{
    auto p = start(quitAfterMs, extra);
    if (!p->waitForFinished(60000)) {
        p->kill();
        p->waitForFinished();
        return -1;
    }
    // A crash and a timeout both give -1, which no normal exit code on Unix (0 to 255) can equal.
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

QList<QJsonObject> GameSandbox::lines() const
{
    QList<QJsonObject> out;
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // A line the game has only half written does not parse and becomes an empty object. It has
    // neither a kind nor an event, so the filters below pass over it until a later read finds it
    // whole.
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}

QList<QJsonObject> GameSandbox::dialogs(qint64 pid) const
{
    QList<QJsonObject> out;
    for (const QJsonObject& o : lines()) {
        // Only lines with a "kind" are dialogs; a pid of 0 accepts those of any process.
        if (o.contains(QStringLiteral("kind")) && (pid == 0 || o.value(QStringLiteral("pid")).toInteger() == pid))
            out.append(o);
    }
    return out;
}

QList<qint64> GameSandbox::pidsOf(const QString& event) const
{
    // One entry per matching line in log order, so a process that logged the event twice appears
    // twice.
    QList<qint64> out;
    for (const QJsonObject& o : lines()) {
        if (o.value(QStringLiteral("event")).toString() == event)
            out.append(o.value(QStringLiteral("pid")).toInteger());
    }
    return out;
}

bool GameSandbox::waitForEvent(const QString& event, qint64 pid, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    // The log is read from its start on each pass, so an event logged before the call counts too.
    // A timeout of 0 returns false without looking.
    while (t.elapsed() < timeoutMs) {
        for (qint64 p : pidsOf(event)) {
            if (pid == 0 || p == pid)
                return true;
        }
        QThread::msleep(5);
    }
    return false;
}

void WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        throw std::runtime_error("cannot create zip");
    for (const auto& [name, bytes] : entries) {
        // libzip takes the buffer when the archive is closed; keep a copy alive
        // with it. An empty one it would never free: none is made.
        char* copy = nullptr;
        if (!bytes.isEmpty()) {
            copy = static_cast<char*>(::malloc(static_cast<size_t>(bytes.size())));
            ::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        }
        // The final 1 hands the malloc'ed copy to libzip, which frees it along with the source.
        zip_source_t* src = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        // The archive owns the source only once adding succeeds, so the failure path must free it.
        // An entry with a name already present replaces the earlier one.
        if (!src || zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            zip_discard(za);
            throw std::runtime_error("cannot add zip entry");
        }
    }
    // Closing is what writes the file. When it fails the archive stays open, and zip_discard
    // releases it.
    if (zip_close(za) != 0) {
        zip_discard(za);
        throw std::runtime_error("cannot write zip");
    }
}

// Changes only the uncompressed size a one-entry zip declares, in both places that state it; the
// compressed data and the checksum stay as they were.
QByteArray WithDeclaredSize(QByteArray zip, quint32 declared)
{
    const auto put = [&zip](qsizetype at, quint32 v) {
        if (at < 0 || at + 4 > zip.size())
            throw std::runtime_error("not a one-entry zip");
        // Zip numbers are little-endian: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    if (!zip.startsWith("PK\x03\x04"))
        throw std::runtime_error("not a zip");
    put(22, declared); // local header: uncompressed size
    const qsizetype central = zip.indexOf("PK\x01\x02");
    // The central directory record keeps the size 24 bytes after its signature. Passing on -1 when
    // there is no record makes put throw rather than write at offset 23.
    put(central < 0 ? -1 : central + 24, declared);
    return zip;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened and an empty file give the same result.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

QByteArray MakeDatabase(const QList<const char*>& statements)
{
    // The SQLite driver works on a file, so the database is built in a temporary folder and its
    // bytes are read once the connection has closed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot create database");
        QSqlQuery q(db);
        for (const char* s : statements) {
            if (!q.exec(QString::fromUtf8(s)))
                throw std::runtime_error("bad statement");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ReadAll(path);
}

namespace {

const char* const kSettingsText = "[General]\r\nLeft=5\r\nTop=5\r\nCB=1\r\nIndex=1\r\n";

QString passOf(const char* protectedName)
{
    // The comparison is case-sensitive, and a name not in the table gives an empty passphrase.
    for (const FilePair& p : kFilePairs) {
        if (QLatin1String(p.protectedName) == QLatin1String(protectedName))
            return QString::fromLatin1(p.passphrase);
    }
    return {};
}

} // namespace

void protect(const QByteArray& clear, const QString& target, const char* protectedName)
{
    QTemporaryDir dir;
    const QString tmp = dir.filePath(QStringLiteral("clear"));
    WriteAll(tmp, clear);
    // protectedName only picks the passphrase; the output goes to target, whatever that is called.
    // The last argument is true to encrypt and false to decrypt.
    CryptFile(tmp, target, passOf(protectedName), true);
}

QByteArray decrypt(const QString& path, const char* protectedName)
{
    QTemporaryDir dir;
    const QString tmp = dir.filePath(QStringLiteral("clear"));
    CryptFile(path, tmp, passOf(protectedName), false);
    return ReadAll(tmp);
}

void installAllFiles(const GameSandbox& box, const QByteArray& sets)
{
    installAllFiles(box, sets, kSettingsText);
}

void installAllFiles(const GameSandbox& box, const QByteArray& sets, const QByteArray& settings)
{
    protect(settings, box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini");
    protect(sets, box.dataFile(QStringLiteral("Sets.dll")), "Sets.dll");
    // Built once and packed four times: the level files differ only in the name of their entry and
    // in their passphrase.
    const QByteArray level = MakeDatabase({std::begin(schema::kLevelTables), std::end(schema::kLevelTables)});
    QTemporaryDir dir;
    for (const char* name : {"easy.dll", "evil.dll", "hard.dll", "medium.dll"}) {
        // "easy.dll" becomes "easy.mdb" and then "Easy.mdb", which names both the temporary zip
        // and the database inside it.
        QString db = QString::fromLatin1(name).replace(QStringLiteral(".dll"), QStringLiteral(".mdb"));
        db[0] = db[0].toUpper();
        const QString zip = dir.filePath(db);
        WriteZip(zip, {{db, level}});
        protect(ReadAll(zip), box.dataFile(QString::fromLatin1(name)), name);
    }
}

QByteArray setsDatabase()
{
    return MakeDatabase({std::begin(schema::kSetsTables), std::end(schema::kSetsTables)});
}

void InstallShippedFiles(const GameSandbox& box)
{
    for (const FilePair& p : kFilePairs) {
        const QString name = QLatin1String(p.protectedName);
        // Removed first because QFile::copy fails on an existing target, such as one left by
        // installAllFiles.
        QFile::remove(box.dataFile(name));
        if (!QFile::copy(BinDir() + QLatin1Char('/') + name, box.dataFile(name)))
            throw std::runtime_error("the build's data files are missing");
    }
}

Records ReadRecords(const QString& databasePath)
{
    Records r;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QSqlQuery q(db);
            // Each step runs only if those before it succeeded. A missing file still opens, as an
            // empty database that passes this check, and is then found unsound because ASets does
            // not exist.
            bool ok = q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                   && q.value(0).toString() == QLatin1String("ok");
            ok = ok && q.exec(QStringLiteral("SELECT ATable FROM ASets WHERE isUser <> 0 OR isPC <> 0 ORDER BY ATable"));
            while (ok && q.next())
                r.solved.append(q.value(0).toString());
            ok = ok && q.exec(QStringLiteral("SELECT AName, APoints FROM AScore"));
            while (ok && q.next())
                r.points.insert(q.value(0).toString(), q.value(1).toInt());
            r.sound = ok;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // Rows read before a failure are dropped, so an unsound database never yields partial records.
    if (!r.sound)
        return Records{};
    return r;
}

Records ReadRecordsOf(const QByteArray& clear)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.mdb"));
    WriteAll(path, clear);
    return ReadRecords(path);
}

QDebug operator<<(QDebug d, const Records& r)
{
    // Puts the stream's spacing back on return, so nospace() does not affect what the caller
    // prints next.
    QDebugStateSaver saver(d);
    d.nospace() << "Records(sound " << r.sound << ", solved " << r.solved << ", points " << r.points << ")";
    return d;
}

QStringList snapshot(const QString& root)
{
    QStringList out;
    // Hidden and System bring in dot files and broken links, which a plain listing would leave
    // out.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        QString line = QDir(root).relativeFilePath(path);
        // Tested before isFile, which follows a link and would describe its target instead.
        if (fi.isSymLink())
            line += QStringLiteral(" -> ") + fi.symLinkTarget();
        else if (fi.isFile())
            line += QStringLiteral(" %1 %2 %3")
                        .arg(fi.size())
                        .arg(fi.lastModified().toMSecsSinceEpoch())
                        .arg(QString::fromLatin1(
                            QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha1).toHex()));
        out.append(line);
    }
    // The iterator promises no order; sorting lets two snapshots be compared directly.
    out.sort();
    return out;
}

QStringList fileNames(const QString& dir)
{
    // Lists the top level only, sorted by name; a folder that does not exist gives an empty list.
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                               QDir::Name);
}

} // namespace tovik::test
