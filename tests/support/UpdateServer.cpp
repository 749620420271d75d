/*
 * Serves prepared HTTP answers over loopback and builds the signed updates to put there.
 * onConnection gathers a request head and hands it to answer, which logs the request, looks up its
 * route and replies; a connection carries one request. Routes are looked up when the request
 * arrives, so a change by set or publish counts from the next request on. Everything runs in
 * slots, so the event loop of the server's thread must keep turning while a client waits. The key
 * helpers at the end use the build's key files and signing tool instead of a key made in memory.
 */
#include "support/UpdateServer.h"

#include "support/GameProcess.h"
#include "support/TestSupport.h"
#include "update/Signature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTcpSocket>

#include <stdexcept>

namespace tovik::test {

namespace {
constexpr int kLifetimeMs = 60000;
constexpr int kMaxConnections = 500;
constexpr int kMaxHead = 8192;
constexpr qint64 kEndlessCap = qint64(512) * 1024 * 1024; // even an endless answer ends

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
} // namespace

UpdateServer::UpdateServer()
{
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    connect(&server_, &QTcpServer::newConnection, this, &UpdateServer::onConnection);
    lifetime_.setSingleShot(true);
    // Closing only ends listening. Connections already accepted go on, which is why an endless
    // answer has its own cap.
    connect(&lifetime_, &QTimer::timeout, this, [this] { server_.close(); });
    lifetime_.start(kLifetimeMs);
}

UpdateServer::~UpdateServer()
{
    server_.close();
}

QUrl UpdateServer::url(const QString& path) const
{
    // The path follows the port number directly, so it must begin with a slash.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void UpdateServer::set(const QString& path, Route route)
{
    routes_.insert(path, std::move(route));
}

void UpdateServer::serveFolder(const QString& root)
{
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        // Contents are read now and kept in the routes, so later changes on disk are not served
        // until the folder is served again.
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read served file");
        set(QLatin1Char('/') + QDir(root).relativeFilePath(file), f.readAll());
    }
}

void UpdateServer::onConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Makes the socket a child of this object, so one still open at the end is deleted with
        // it.
        socket->setParent(this);
        // The connection that reaches the limit is still served; the ones after it are refused.
        if (++connections_ >= kMaxConnections)
            server_.close();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A head may arrive in several pieces. The buffer is shared with the lambda and lasts as
        // long as its connection.
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            if (head->endsWith("\r\n\r\n"))
                return; // answered already
            *head += socket->readAll();
            // Checked before the search for the blank line, so body bytes that came along with the
            // head count towards the limit too.
            if (head->size() > kMaxHead) {
                socket->abort();
                return;
            }
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end >= 0) {
                // Drops what follows the blank line. With the blank line at offset 100 the head
                // becomes 104 bytes and ends in the mark tested at the top of the lambda, so later
                // data cannot cause a second answer.
                head->truncate(end + 4);
                answer(socket, *head);
            }
        });
    }
}

void UpdateServer::answer(QTcpSocket* socket, const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    // trimmed() removes the carriage return left by the split. A malformed line gives an empty
    // path instead of a crash, since value() tolerates a missing index. "GET /a%20b HTTP/1.1"
    // becomes "/a b", so routes are keyed by the decoded path, with a query string still attached.
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromLatin1(QByteArray::fromPercentEncoding(request.value(1)));
    requests_.append(path);
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("user-agent:"))
            agents_.append(line.mid(11).trimmed());
    }

    const auto it = routes_.constFind(path);
    const Route route = it != routes_.constEnd() ? *it : Route{404, "not here"};
    if (route.behaviour == Behaviour::Silent)
        return;

    if (route.behaviour == Behaviour::Endless) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        // A child of the socket, so the pumping ends when the client disconnects and the socket is
        // deleted.
        auto* pump = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        connect(pump, &QTimer::timeout, socket, [this, socket, sent] {
            if (*sent >= kEndlessCap) {
                socket->disconnectFromHost();
                return;
            }
            // Adds a chunk only while less than 256 KiB waits, so a slow client holds the buffer
            // below 320 KiB instead of letting it grow towards the cap.
            if (socket->bytesToWrite() < 256 * 1024) {
                const QByteArray chunk(64 * 1024, 'x');
                socket->write(chunk);
                *sent += chunk.size();
                bytesSent_ += chunk.size();
            }
        });
        pump->start(1);
        return;
    }

    QByteArray body = route.body;
    // Taken before the cut: a CutShort body of 1001 bytes is announced as 1001 but sent as 500, so
    // the client sees the connection end early.
    const qint64 length = body.size();
    if (route.behaviour == Behaviour::CutShort)
        body.truncate(body.size() / 2);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reason(route.status) + "\r\n";
    if (!route.location.isEmpty())
        out += "Location: " + route.location + "\r\n";
    out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    socket->write(out + body);
    bytesSent_ += body.size();
    // Closes only after the pending bytes are written; abort() would discard them.
    socket->disconnectFromHost();
}

quint16 ClosedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    // Read before closing, because a server that does not listen reports port 0. Nothing reserves
    // the number afterwards, so use it soon.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

SignedUpdate::SignedUpdate()
{
    const auto pair = signature::GenerateKeyPair();
    if (!pair)
        throw std::runtime_error("cannot make a key pair");
    privatePem = pair->privatePem;
    publicKey = pair->publicKey;
    info.Version = *TFileVersion::Parse(QStringLiteral("2.0.0.0"));
    info.Date = QDate(2026, 12, 21);
    info.Time = QTime(14, 30);
}

void SignedUpdate::addFile(const QString& name, const QByteArray& bytes)
{
    // Size and hash are fixed here. A test that changes contents afterwards makes the server send
    // bytes that no longer match the description.
    info.Files.append(TUpdateFile{name, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), {}});
    contents.insert(name, bytes);
}

QByteArray SignedUpdate::sign(const QByteArray& description) const
{
    return *signature::Sign(privatePem, description);
}

void SignedUpdate::publish(UpdateServer& server) const
{
    // Formatted once, so the signature covers exactly the bytes served. Files added later need
    // another publish.
    const QByteArray d = description();
    server.set(QStringLiteral("/wuTovikSudoku/TovikSudoku.INF"), d);
    server.set(QStringLiteral("/wuTovikSudoku/TovikSudoku.INF.sig"), sign(d));
    for (auto it = contents.begin(); it != contents.end(); ++it)
        server.set(QStringLiteral("/wuTovikSudoku/") + it.key(), it.value());
}

std::unique_ptr<TWebUpdate> UpdateComponentFor(const UpdateServer& server, const SignedUpdate& update,
                                               const QString& programFolder)
{
    auto wu = std::make_unique<TWebUpdate>();
    // The default path of url() is where publish puts the description.
    wu->URL = server.url();
    wu->PublicKey = update.publicKey;
    wu->CurrentVersion = QStringLiteral("1.0.0.0");
    wu->ProgramFolder = programFolder;
    wu->ExecutableName = QStringLiteral("TovikSudoku");
    wu->UpdaterPath = BinDir() + QStringLiteral("/tovik-updater");
    return wu;
}

namespace {
QString testKeyDir() { return BinDir() + QStringLiteral("/../update-test-key"); }
} // namespace

QByteArray TestPublicKey()
{
    return QByteArray::fromBase64(ReadAll(testKeyDir() + QStringLiteral("/update-public.txt")).trimmed());
}

QString SignWithTestKey(const QString& in, const QString& out, const QString& version, const QStringList& options)
{
    QProcess mk;
    mk.start(BinDir() + QStringLiteral("/tovik-mkupdate"),
             QStringList{QStringLiteral("sign"), QStringLiteral("--key"), testKeyDir() + QStringLiteral("/update-private.pem"),
                         QStringLiteral("--version"), version, QStringLiteral("--in"), in, QStringLiteral("--out"), out}
                 + options);
    // Also reached when the tool could not be started, since the wait then returns false.
    if (!mk.waitForFinished(60000))
        return QStringLiteral("tovik-mkupdate did not finish");
    // The exit code means something only after a normal exit. The added suffix keeps the result
    // non-empty even if the tool printed nothing, as empty stands for success.
    if (mk.exitStatus() != QProcess::NormalExit || mk.exitCode() != 0)
        return QString::fromLocal8Bit(mk.readAllStandardError()) + QStringLiteral(" (tovik-mkupdate failed)");
    return {};
}

} // namespace tovik::test
