/*
 * Performs one bounded GET by turning Qt's asynchronous reply into a call that returns when the
 * transfer ends. Handlers on the reply and two timers run inside a local event loop and share
 * result and ownError; each reason to stop goes through giveUp, which aborts the reply and so ends
 * the loop. After the loop, the recorded reason, the HTTP status, the network error and the
 * announced length are weighed in that order. A body is handed back only on success, but bytes
 * already written to a sink stay there.
 */
#include "update/HttpFetch.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace tovik {

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

FetchResult HttpGet(QNetworkAccessManager& manager, const QUrl& url, const FetchOptions& o)
{
    FetchResult result;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, o.agent);
    // No transparent decompression: sizes are the bytes on the wire.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Whatever the server sends, no more than the limit is held in memory.
    reply->setReadBufferSize(64 * 1024);
    QEventLoop loop;
    FetchError ownError = FetchError::None;
    const auto giveUp = [&](FetchError e) {
        // The first reason wins and is set before the abort, because aborting gives the reply an
        // error of its own that would hide it.
        if (ownError == FetchError::None)
            ownError = e;
        reply->abort();
    };

    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { giveUp(FetchError::CannotConnect); });
    QTimer poll;
    poll.setInterval(20);
    // Looks at the deadline and the cancel callback every 20 ms, so both work even when the server
    // sends nothing.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (o.deadline.hasExpired())
            giveUp(FetchError::CannotConnect);
        else if (o.cancelled && o.cancelled())
            giveUp(FetchError::Cancelled);
    });

    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        // Compared with the address first asked for, not the previous hop; a relative target is
        // resolved first. The reply waits for redirectAllowed before it follows.
        if (sameOrigin(url, reply->url().resolved(target)))
            emit reply->redirectAllowed();
        else
            giveUp(FetchError::Redirect);
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > o.maxBytes)
            giveUp(FetchError::TooLarge);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        idle.start(o.idleMs);
        while (reply->bytesAvailable() > 0 && ownError == FetchError::None) {
            const QByteArray chunk = reply->read(64 * 1024);
            // Tested before the chunk is stored, so the sink never gets more than maxBytes. With a
            // limit of 100000 and two chunks of 65536, the second would make 131072 and is
            // dropped.
            if (result.received + chunk.size() > o.maxBytes) {
                giveUp(FetchError::TooLarge);
                return;
            }
            result.received += chunk.size();
            if (o.sink) {
                if (o.sink->write(chunk) != chunk.size()) {
                    giveUp(FetchError::Write);
                    return;
                }
            } else {
                result.body += chunk;
            }
        }
        if (o.progress)
            o.progress(result.received);
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    // A reply that is already finished sends no further signal, so entering the loop would wait
    // for nothing. The same goes for a deadline already past: a quit before exec has no effect.
    if (!reply->isFinished()) {
        idle.start(o.idleMs);
        poll.start();
        if (!o.deadline.hasExpired())
            loop.exec(o.flags);
        else
            giveUp(FetchError::CannotConnect);
    }
    idle.stop();
    poll.stop();
    if (!reply->isFinished())
        reply->abort();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (ownError != FetchError::None) {
        result.error = ownError;
    } else if (result.status != 0 && result.status != 200) {
        result.error = FetchError::HttpStatus;
    } else if (reply->error() != QNetworkReply::NoError) {
        // With status 200 the answer had begun and then broke off; without a status no answer came
        // at all.
        result.error = result.status == 200 ? FetchError::Incomplete : FetchError::CannotConnect;
    } else {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Catches a body shorter than announced that the network layer did not report, such as 800
        // bytes of 1000.
        if (length.isValid() && length.toLongLong() != result.received)
            result.error = FetchError::Incomplete;
    }
    if (!result.ok())
        result.body.clear();
    return result;
}

} // namespace tovik
