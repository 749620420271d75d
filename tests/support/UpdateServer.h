#pragma once
#include "update/UpdateInfo.h"
#include "update/WebUpdate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <memory>

class QTcpSocket;

namespace tovik::test {

// A small HTTP server on 127.0.0.1 and a port of the system's choice, for
// the update tests. It serves what it is told, on the thread that made it,
// and stops by itself: after 60 seconds, after 500 connections, and on a
// request head over 8 KiB. It never connects anywhere.
class UpdateServer : public QObject {
    Q_OBJECT
public:
    enum class Behaviour {
        Normal,
        Silent,   // accepts, reads, never answers
        Endless,  // 200 without an end, until the client gives up
        CutShort, // announces the body, sends half, closes
    };
    struct Route {
        Route(int status = 200, QByteArray body = {}, Behaviour behaviour = Behaviour::Normal, QByteArray location = {})
            : status(status), body(std::move(body)), behaviour(behaviour), location(std::move(location)) {}
        int status;
        QByteArray body;
        Behaviour behaviour;
        QByteArray location; // for a redirect
    };

    UpdateServer();
    ~UpdateServer() override;

    quint16 port() const { return server_.serverPort(); }
    QUrl url(const QString& path = QStringLiteral("/wuTovikSudoku/TovikSudoku.INF")) const;
    void set(const QString& path, Route route);
    void set(const QString& path, const QByteArray& body) { set(path, Route{200, body}); }
    void remove(const QString& path) { routes_.remove(path); }
    // Serves every file below root at its path (root/wuTovikSudoku/x at /wuTovikSudoku/x).
    void serveFolder(const QString& root);
    // Request paths and user agents, in order.
    const QStringList& requests() const { return requests_; }
    const QList<QByteArray>& agents() const { return agents_; }
    // Body bytes handed to the sockets so far.
    qint64 bytesSent() const { return bytesSent_; }

private:
    void onConnection();
    void answer(QTcpSocket* socket, const QByteArray& head);

    QTcpServer server_;
    QTimer lifetime_;
    QHash<QString, Route> routes_;
    QStringList requests_;
    QList<QByteArray> agents_;
    int connections_ = 0;
    qint64 bytesSent_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound, then let go).
quint16 ClosedLoopbackPort();

// An update made in the test: the files with their contents, signed with
// its own throw-away key. Publish() puts the description file, its
// signature and the files on the server.
struct SignedUpdate {
    SignedUpdate();
    QByteArray privatePem;
    QByteArray publicKey;
    TUpdateInfo info;
    QHash<QString, QByteArray> contents; // served bytes, by file name

    void addFile(const QString& name, const QByteArray& bytes);
    QByteArray description() const { return FormatUpdateInfo(info); }
    QByteArray sign(const QByteArray& description) const;
    void publish(UpdateServer& server) const;
};

// An update component pointed at the server and at the update's key, for a
// program folder whose game "TovikSudoku" runs version 1.0.0.0, with the
// build's tovik-updater.
std::unique_ptr<TWebUpdate> UpdateComponentFor(const UpdateServer& server, const SignedUpdate& update,
                                               const QString& programFolder);

// The build's test key (update-test-key/): its public half, raw.
QByteArray TestPublicKey();
// Runs tovik-mkupdate sign with the build's test key over the folder in,
// with version and the further options; the served tree goes to out.
// Empty when it worked, else its error output.
QString SignWithTestKey(const QString& in, const QString& out, const QString& version, const QStringList& options = {});

} // namespace tovik::test
