/*
 * Carries an update from the server into the program folder in three steps that pass their results
 * on through members. Check fetches the description with its signature and keeps the parsed form
 * in info_ and the raw bytes in description_. Download fetches the files info_ lists into a
 * staging folder and keeps the unpacked set in staged_. Install needs both and either puts the set
 * in place or starts the separate updater and ends the game. While one network step waits, busy_
 * turns away another.
 */
#include "update/WebUpdate.h"

#include "UpdateConfig.h"
#include "update/HttpFetch.h"
#include "update/Installer.h"
#include "update/Log.h"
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

#include <algorithm>

namespace tovik {

namespace {

// Matches the folder and file name that tovik-mkupdate sign writes below its ROOT, so the two must
// change together.
const QString kDescriptionPath = QStringLiteral("/wuTovikSudoku/TovikSudoku.INF");
constexpr int kIdleMs = 10000;

// Hashes what reached the disk rather than what came off the network, so a bad write shows too. On
// failure the result is empty, which equals no 32-byte hash, so Download refuses the file.
QByteArray sha256Of(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) {
        qCWarning(lcUpdate) << "downloaded file not read back:" << path << "-" << f.errorString();
        return {};
    }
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

// The default Terminate is queued, so quit runs from the event loop after Install has returned its
// result, not in the middle of it.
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
    // Cleared before anything can fail, so a failed check leaves no earlier offer for Download to
    // take up.
    info_.reset();
    const auto running = TFileVersion::Parse(CurrentVersion);
    if (URL.isEmpty() || URL.host().isEmpty() || !running)
        return TUpdateResult::NoUpdateOnServer;

    FetchOptions o;
    o.agent = Agent;
    // The deadline is one point in time shared by both requests: with 3000 ms, a description that
    // takes 2000 leaves 1000 for the signature.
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
    // Verified over the raw bytes before they are parsed, so that only signed text reaches the
    // parser here.
    if (!sig.ok() || !signature::Verify(PublicKey, description.body, sig.body))
        return TUpdateResult::NoUpdateOnServer;

    auto info = ParseUpdateInfo(description.body);
    // Parts compare from left to right and the offer must be strictly greater: 5.3.8403.7280 is
    // newer than 5.3.8403.7279, while an equal version counts as no update.
    if (!info || !(info->Version > *running))
        return TUpdateResult::NoUpdateOnServer;
    // Set together, so that whenever info_ has a value, description_ holds the exact bytes it was
    // parsed from.
    info_ = std::move(info);
    description_ = description.body;
    return TUpdateResult::Ok;
}

// Splitting first keeps '/' as a separator while the rest is encoded. For "data/a b#1.txt" the
// last segment of URL gives way to data/a%20b%231.txt; unencoded, the '#' would start a fragment
// and cut the name short.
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
        || QCryptographicHash::hash(r.body, QCryptographicHash::Sha256) != text->Sha256) {
        qCWarning(lcUpdate) << "update text refused:" << text->Name;
        return {};
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(r.body);
    // Malformed UTF-8 gives no text at all instead of one with replacement characters.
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
    staged_.clear();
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

    // Inside the program folder, so that the install is a rename on one
    // disk; never into a folder that another user may change under it.
    staging_ = TStagingFolder::Create(ProgramFolder, nullptr);
    if (!staging_)
        return TUpdateResult::InstallFailed;
    const QString downloads = staging_->filePath(QStringLiteral("download"));
    {
        // For tovik-updater, which checks every file against it once more.
        QFile copy(staging_->filePath(QLatin1String(kStagedDescription)));
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(description_) != description_.size()
            || !copy.flush()) {
            discardStaging();
            return TUpdateResult::InstallFailed;
        }
    }

    qint64 total = 0;
    for (const TUpdateFile& f : info_->Files)
        total += f.Size;
    // The sizes of the finished files, to which the progress adds the bytes of the current one:
    // with files of 100 and 300 bytes, 50 bytes into the second reports 150 of 400.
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
        // Closing flushes the buffered bytes, without which sha256Of could read a file cut short.
        out.close();
        if (r.error == FetchError::Cancelled) {
            discardStaging();
            return TUpdateResult::Cancelled;
        }
        if (!r.ok() || r.received != f.Size || sha256Of(path) != f.Sha256) {
            qCWarning(lcUpdate) << "downloaded file refused:" << f.Name;
            discardStaging();
            return TUpdateResult::FailedDownload;
        }
        done += f.Size;
    }
    QString why;
    auto staged = StageUpdate(*info_, *staging_, ExecutableName, &why);
    if (!staged) {
        qCWarning(lcUpdate) << "update not staged:" << why;
        discardStaging();
        return TUpdateResult::FailedDownload;
    }
    staged_ = std::move(*staged);
    return TUpdateResult::Ok;
}

// The flag is not the only sign, as the executable can come out of an archive that info_ lists
// under another name; staged_ has the unpacked names. Callers must have checked info_, which is
// dereferenced here.
bool TWebUpdate::replacesExecutable() const
{
    return info_->ReplacesExecutable
        || std::any_of(staged_.begin(), staged_.end(), [this](const TStagedFile& f) { return f.Name == ExecutableName; });
}

bool TWebUpdate::RestartNeeded() const
{
    return info_ && staging_ && !staged_.isEmpty() && replacesExecutable();
}

TWebUpdate::TUpdateResult TWebUpdate::Install()
{
    if (!info_ || !staging_)
        return TUpdateResult::NoFilesFound;
    if (staged_.isEmpty()) {
        discardStaging();
        return TUpdateResult::NoFilesFound;
    }
    // Checked at install time because the folder rights may have changed since Download. The
    // staging folder is checked through its open descriptor, which stays with that folder even if
    // its path is renamed.
    if (!IsPrivateFolder(ProgramFolder, nullptr) || !IsPrivateFolder(staging_->fd(), nullptr)) {
        discardStaging();
        return TUpdateResult::InstallFailed;
    }

    if (!replacesExecutable()) {
        const bool ok = InstallStagedSet(*staging_, staged_, ProgramFolder, nullptr);
        discardStaging();
        return ok ? TUpdateResult::Ok : TUpdateResult::InstallFailed;
    }

    // The executable is replaced once the game has ended.
    if (!info_->SilentRestart && ConfirmRestart && !ConfirmRestart()) {
        discardStaging();
        return TUpdateResult::Cancelled;
    }
    // The hash is taken from the bytes in memory, not from the copy in the staging folder, so it
    // names the very description that Check verified.
    const QStringList args{QStringLiteral("--pid"), QString::number(GamePid),
                           QStringLiteral("--folder"), ProgramFolder,
                           QStringLiteral("--staging"), staging_->path(),
                           QStringLiteral("--start"), ExecutableName,
                           QStringLiteral("--description-sha256"),
                           QString::fromLatin1(QCryptographicHash::hash(description_, QCryptographicHash::Sha256).toHex())};
    if (!QProcess::startDetached(UpdaterPath, args, ProgramFolder)) {
        discardStaging();
        return TUpdateResult::InstallFailed;
    }
    // From now on the staging folder is the updater's.
    staging_->keep();
    // Leaves staging_ null, so a second Install returns NoFilesFound instead of starting another
    // updater.
    handedOver_ = std::move(staging_);
    staged_.clear();
    restartPending_ = true;
    if (Terminate)
        Terminate();
    return TUpdateResult::Ok;
}

// Each step runs only after Ok, and the first other result is reported once. Cancelled counts too,
// so a refused restart also emits Failed.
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
