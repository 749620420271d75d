#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkAccessManager;

namespace tovik {

enum class FetchError {
    None,
    CannotConnect, // refused, no route, no name, or no answer in time
    HttpStatus,    // the server answered, but not 200
    Redirect,      // sent to another scheme, host or port
    TooLarge,      // more than the limit
    Incomplete,    // fewer bytes than announced
    Cancelled,
    Write,         // the sink refused the bytes
};

struct FetchResult {
    FetchError error = FetchError::None;
    int status = 0;
    QByteArray body; // when no sink was given
    qint64 received = 0;
    bool ok() const { return error == FetchError::None; }
};

struct FetchOptions {
    QString agent;
    qint64 maxBytes = 0;
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever); // the whole fetch ends by then
    int idleMs = 10000;            // so does a connection silent for this long
    QIODevice* sink = nullptr;     // the body goes here rather than into body
    std::function<void(qint64 received)> progress;
    std::function<bool()> cancelled; // polled while waiting
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
};

// One HTTP GET on the calling thread; it processes events until the answer
// is complete or given up. Redirects are followed only within the same
// scheme, host and port, at most three times.
FetchResult HttpGet(QNetworkAccessManager& manager, const QUrl& url, const FetchOptions& options);

} // namespace tovik
