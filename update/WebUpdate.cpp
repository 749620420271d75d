#include "update/WebUpdate.h"

#include "UpdateConfig.h"
#include "update/Archives.h"
#include "update/HttpFetch.h"
#include "update/Installer.h"
#include "update/Signature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcess>
#include <QScopedValueRollback>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace tovik {

namespace {

const QString kDescriptionPath = QStringLiteral("/wuTovikSudoku/TovikSudoku.INF");
constexpr int kIdleMs = 10000;

QByteArray sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

} // namespace

QUrl TWebUpdate::DefaultURL()
{
    const QString host = QStringLiteral(TOVIK_UPDATE_HOST);
    if (host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral(TOVIK_UPDATE_SCHEME));
    url.setHost(host);
    url.setPort(TOVIK_UPDATE_PORT);
    url.setPath(kDescriptionPath);
    return url;
}

QByteArray TWebUpdate::DefaultPublicKey()
{
    return QByteArray::fromBase64(QByteArrayLiteral(TOVIK_UPDATE_PUBLIC_KEY));
}

TWebUpdate::TWebUpdate(QObject* parent)
    : QObject(parent)
    , URL(DefaultURL())
    , Agent(QStringLiteral("TWebUpdate"))
    , CurrentVersion(QStringLiteral(TOVIK_UPDATE_FILE_VERSION))
    , PublicKey(DefaultPublicKey())
    , ProgramFolder(QCoreApplication::applicationDirPath())
    , ExecutableName(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
    , UpdaterPath(QCoreApplication::applicationDirPath() + QStringLiteral("/tovik-updater"))
    , GamePid(QCoreApplication::applicationPid())
    , Terminate([] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); })
{
    setObjectName(QStringLiteral("WebUpdate"));
}

TWebUpdate::~TWebUpdate() = default;

QNetworkAccessManager& TWebUpdate::manager()
{
    if (!manager_) {
        manager_ = std::make_unique<QNetworkAccessManager>();
        // Straight to the update server: no proxy of the environment sees
        // or answers for it.
        manager_->setProxy(QNetworkProxy::NoProxy);
    }
    return *manager_;
}

void TWebUpdate::InitPath() const
{
    QDir::setCurrent(ProgramFolder);
}

QString TWebUpdate::NewVersion() const
{
    return info_ ? info_->Version.ToString() : QString();
}

bool TWebUpdate::NewVersionAvailable(bool initPath)
{
    if (initPath)
        InitPath();
    return Check() == TUpdateResult::Ok;
}

TWebUpdate::TUpdateResult TWebUpdate::Check()
{
    if (busy_)
        return TUpdateResult::NoUpdateOnServer;
    const QScopedValueRollback busy(busy_, true);
    info_.reset();
    const auto running = TFileVersion::Parse(CurrentVersion);
    if (URL.isEmpty() || URL.host().isEmpty() || !running)
        return TUpdateResult::NoUpdateOnServer;

    FetchOptions o;
    o.agent = Agent;
    o.deadline = QDeadlineTimer(CheckTimeoutMs);
    o.idleMs = CheckTimeoutMs;
    // The window is waiting: no click may start anything meanwhile.
    o.flags = QEventLoop::ExcludeUserInputEvents;

    o.maxBytes = MaxDescriptionSize;
    const FetchResult description = HttpGet(manager(), URL, o);
    if (description.error == FetchError::CannotConnect)
        return TUpdateResult::CannotConnect;
    if (!description.ok())
        return TUpdateResult::NoUpdateOnServer;

    QUrl signatureUrl = URL;
    signatureUrl.setPath(URL.path() + QStringLiteral(".sig"));
    o.maxBytes = signature::SignatureSize;
    const FetchResult sig = HttpGet(manager(), signatureUrl, o);
    if (sig.error == FetchError::CannotConnect)
        return TUpdateResult::CannotConnect;
    if (!sig.ok() || !signature::Verify(PublicKey, description.body, sig.body))
        return TUpdateResult::NoUpdateOnServer;

    auto info = ParseUpdateInfo(description.body);
    if (!info || !(info->Version > *running))
        return TUpdateResult::NoUpdateOnServer;
    info_ = std::move(info);
    return TUpdateResult::Ok;
}

QUrl TWebUpdate::fileUrl(const QString& name) const
{
    // Beside the description file, each part of the name encoded.
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/')))
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(part)));
    return URL.resolved(QUrl(parts.join(QLatin1Char('/')), QUrl::StrictMode));
}

QString TWebUpdate::fetchText(const TUpdateTexts& texts)
{
    const auto text = texts.For(LanguageID);
    if (!info_ || !text || busy_)
        return {};
    const QScopedValueRollback busy(busy_, true);
    FetchOptions o;
    o.agent = Agent;
    o.maxBytes = text->Size;
    o.deadline = QDeadlineTimer(CommandCheckTimeoutMs);
    o.idleMs = CommandCheckTimeoutMs;
    o.flags = QEventLoop::ExcludeUserInputEvents;
    const FetchResult r = HttpGet(manager(), fileUrl(text->Name), o);
    if (!r.ok() || r.body.size() != text->Size
        || QCryptographicHash::hash(r.body, QCryptographicHash::Sha256) != text->Sha256)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(r.body);
    return utf8.hasError() ? QString() : decoded;
}

QString TWebUpdate::WhatsNewText()
{
    return info_ ? fetchText(info_->WhatsNew) : QString();
}

QString TWebUpdate::LicenseText()
{
    return info_ ? fetchText(info_->License) : QString();
}

void TWebUpdate::discardStaging()
{
    staging_.reset();
}

TWebUpdate::TUpdateResult TWebUpdate::Download()
{
    if (!info_)
        return TUpdateResult::NoUpdateOnServer;
    if (info_->Files.isEmpty())
        return TUpdateResult::NoFilesFound;
    if (busy_)
        return TUpdateResult::Cancelled;
    const QScopedValueRollback busy(busy_, true);
    cancelled_ = false;
    discardStaging();

    // Inside the program folder, so that the install is a rename on one disk.
    staging_ = std::make_unique<QTemporaryDir>(ProgramFolder + QStringLiteral("/.tovik-update-XXXXXX"));
    if (!staging_->isValid()) {
        discardStaging();
        return TUpdateResult::InstallFailed;
    }
    const QString downloads = staging_->filePath(QStringLiteral("download"));
    const QString install = staging_->filePath(QStringLiteral("install"));

    qint64 total = 0;
    for (const TUpdateFile& f : info_->Files)
        total += f.Size;
    qint64 done = 0;
    for (const TUpdateFile& f : info_->Files) {
        const QString path = downloads + QLatin1Char('/') + f.Name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            discardStaging();
            return TUpdateResult::InstallFailed;
        }
        FetchOptions o;
        o.agent = Agent;
        o.maxBytes = f.Size;
        o.idleMs = kIdleMs;
        o.sink = &out;
        o.cancelled = [this] { return cancelled_; };
        o.progress = [&](qint64 received) {
            emit FileProgress(f.Name, received, f.Size);
            emit TotalProgress(done + received, total);
        };
        emit FileProgress(f.Name, 0, f.Size);
        const FetchResult r = HttpGet(manager(), fileUrl(f.Name), o);
        out.close();
        if (r.error == FetchError::Cancelled) {
            discardStaging();
            return TUpdateResult::Cancelled;
        }
        if (!r.ok() || r.received != f.Size || sha256Of(path) != f.Sha256) {
            discardStaging();
            return TUpdateResult::FailedDownload;
        }
        done += f.Size;
    }
    const TUpdateResult unpacked = unpack(downloads, install);
    if (unpacked != TUpdateResult::Ok)
        discardStaging();
    return unpacked;
}

TWebUpdate::TUpdateResult TWebUpdate::unpack(const QString& downloads, const QString& install)
{
    QStringList placed;
    for (const TUpdateFile& f : info_->Files) {
        const QString from = downloads + QLatin1Char('/') + f.Name;
        const QString folder = QFileInfo(f.Name).path();
        const QString prefix = folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/');
        if (IsUpdateArchive(f.Name)) {
            // Each archive on its own first, so two never mix their entries.
            const QString unpacked = downloads + QStringLiteral("/.tovik-unpacked");
            QDir(unpacked).removeRecursively();
            const auto entries = ExtractUpdateArchive(from, unpacked, nullptr);
            if (!entries)
                return TUpdateResult::FailedDownload;
            for (const QString& entry : *entries) {
                const QString rel = prefix + entry;
                if (placed.contains(rel))
                    return TUpdateResult::FailedDownload;
                QDir().mkpath(QFileInfo(install + QLatin1Char('/') + rel).absolutePath());
                if (!QFile::rename(unpacked + QLatin1Char('/') + entry, install + QLatin1Char('/') + rel))
                    return TUpdateResult::InstallFailed;
                placed.append(rel);
            }
            QDir(unpacked).removeRecursively();
        } else {
            if (placed.contains(f.Name))
                return TUpdateResult::FailedDownload;
            QDir().mkpath(QFileInfo(install + QLatin1Char('/') + f.Name).absolutePath());
            if (!QFile::rename(from, install + QLatin1Char('/') + f.Name))
                return TUpdateResult::InstallFailed;
            placed.append(f.Name);
        }
    }
    // Files new to the program folder take these permissions.
    for (const QString& rel : placed) {
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (rel == ExecutableName)
            p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(install + QLatin1Char('/') + rel, p);
    }
    return TUpdateResult::Ok;
}

bool TWebUpdate::replacesExecutable(const QStringList& staged) const
{
    return info_->ReplacesExecutable || staged.contains(ExecutableName);
}

bool TWebUpdate::RestartNeeded() const
{
    if (!info_ || !staging_)
        return false;
    const auto files = StagedFiles(staging_->filePath(QStringLiteral("install")), nullptr);
    return files && replacesExecutable(*files);
}

TWebUpdate::TUpdateResult TWebUpdate::Install()
{
    if (!info_ || !staging_)
        return TUpdateResult::NoFilesFound;
    const QString install = staging_->filePath(QStringLiteral("install"));
    const auto files = StagedFiles(install, nullptr);
    if (!files || files->isEmpty()) {
        discardStaging();
        return TUpdateResult::NoFilesFound;
    }

    if (!replacesExecutable(*files)) {
        const bool ok = InstallStagedFiles(install, *files, ProgramFolder, nullptr);
        discardStaging();
        return ok ? TUpdateResult::Ok : TUpdateResult::InstallFailed;
    }

    // The executable is replaced once the game has ended.
    if (!info_->SilentRestart && ConfirmRestart && !ConfirmRestart()) {
        discardStaging();
        return TUpdateResult::Cancelled;
    }
    const QStringList args{QStringLiteral("--pid"), QString::number(GamePid),
                           QStringLiteral("--folder"), ProgramFolder,
                           QStringLiteral("--staging"), staging_->path(),
                           QStringLiteral("--start"), ExecutableName};
    if (!QProcess::startDetached(UpdaterPath, args, ProgramFolder)) {
        discardStaging();
        return TUpdateResult::InstallFailed;
    }
    // From now on the staging folder is the updater's.
    staging_->setAutoRemove(false);
    staging_.reset();
    restartPending_ = true;
    if (Terminate)
        Terminate();
    return TUpdateResult::Ok;
}

void TWebUpdate::DoUpdate()
{
    InitPath();
    TUpdateResult r = Check();
    if (r == TUpdateResult::Ok)
        r = Download();
    if (r == TUpdateResult::Ok)
        r = Install();
    if (r != TUpdateResult::Ok)
        emit Failed(r);
}

} // namespace tovik
