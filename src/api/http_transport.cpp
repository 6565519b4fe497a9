#include "http_transport.h"

#include "call_cancellation.h"
#include "http_errors.h"
#include "site_origin.h"

#include "app/completion.h"

#include <QIODevice>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

#include <cstring>

using namespace Qt::StringLiterals;

namespace
{
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

/**
 * A request body that can be read through once. Qt's HTTP layer rewinds the body to send it again when
 * the connection drops before the answer; this one refuses, so the reply fails with ContentReSendError
 * instead. Only a redirect the client accepted may rewind it.
 */
class SendOnceBody : public QIODevice
{
public:
    SendOnceBody(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void allowRewind() { m_rewindAllowed = true; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    // Qt rewinds only to send the body again (an empty body too), never before the first send.
    bool reset() override { return std::exchange(m_rewindAllowed, false) && QIODevice::seek(0); }
    bool seek(qint64 position) override { return position == pos() || (position == 0 && reset()); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_data.size() - pos());
        if (count <= 0) {
            return 0;
        }
        std::memcpy(data, m_data.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    bool m_rewindAllowed = false;
};

[[noreturn]] void raiseTransportError(const QNetworkReply &reply, const QUrl &url)
{
    const QString text = reply.errorString();
    switch (reply.error()) {
    case QNetworkReply::SslHandshakeFailedError:
        throw TlsHandshakeError(text);
    case QNetworkReply::OperationCanceledError:
        throw RequestAbortedError(text);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        throw SocketError(text, url, true);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::ContentReSendError: // the connection dropped after the body went out
        throw SocketError(text, url, false);
    default:
        throw HttpClientError(text, url);
    }
}

/// The statuses Qt follows when they name a Location.
bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy failures below 200; higher codes describe answers that arrived.
    return error != QNetworkReply::NoError && error < 200;
}

QNetworkReply *send(QNetworkAccessManager &network, const HttpRequest &request, SendOnceBody **body)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    networkRequest.setMaximumRedirectsAllowed(5);
    // A POST without a body still says so ("Content-Length: 0"); a server would otherwise wait for one.
    if (!request.body && request.method != "POST") {
        *body = nullptr;
        return network.sendCustomRequest(networkRequest, request.method);
    }
    const QByteArray data = request.body.value_or(QByteArray());
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    // Unbuffered, so that Qt reads this very device and cannot replay a copy of it.
    networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new SendOnceBody(data, nullptr);
    QNetworkReply *reply = network.sendCustomRequest(networkRequest, request.method, device);
    device->setParent(reply);
    *body = device;
    return reply;
}
} // namespace

std::unique_ptr<QNetworkAccessManager> HttpTransport::makeNetworkAccess()
{
    auto network = std::make_unique<QNetworkAccessManager>();
    network->setCookieJar(new NoCookieJar(network.get()));
    network->setAutoDeleteReplies(false);
    return network;
}

QCoro::Task<HttpTransport::ReplyPointer> HttpTransport::start(QNetworkAccessManager &network, HttpRequest request,
                                                              Milliseconds timeout, int attempt)
{
    const std::shared_ptr<const CallCancellation> cancellation = request.answer.cancellation;
    if (cancellation && cancellation->isCancelled()) {
        throw RequestAbortedError(u"The call was cancelled"_s);
    }
    SendOnceBody *body = nullptr;
    ReplyPointer reply(send(network, request, &body));

    enum class Event { Headers, Finished, TimedOut, Cancelled, RedirectRefused };
    const Completion<Event> first;
    QObject guard;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply *rawReply = reply.get();
    QUrl refusedTarget;
    QObject::connect(rawReply, &QNetworkReply::redirected, &guard, [&, rawReply](const QUrl &target) {
        if (!isSameOrigin(request.url, target)) {
            refusedTarget = target;
            first.succeed(Event::RedirectRefused);
            return;
        }
        Q_EMIT rawReply->redirectAllowed();
    });
    // A redirect's own headers come before `redirected`; they are not the answer. A body that is to
    // follow the redirect must be rewindable before Qt asks, which is before `redirected`.
    QObject::connect(rawReply, &QNetworkReply::metaDataChanged, &guard, [&, rawReply] {
        const QVariant status = rawReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            return;
        }
        if (!isRedirectStatus(status.toInt()) || !rawReply->hasRawHeader("Location")) {
            first.succeed(Event::Headers);
            return;
        }
        const QUrl target = request.url.resolved(QUrl::fromEncoded(rawReply->rawHeader("Location")));
        if (!isSameOrigin(request.url, target)) {
            refusedTarget = target;
            first.succeed(Event::RedirectRefused);
        } else if (body) {
            body->allowRewind(); // the server asked for the body elsewhere: it has not taken it here
        }
    });
    QObject::connect(rawReply, &QNetworkReply::finished, &guard, [first] { first.succeed(Event::Finished); });
    QObject::connect(&timer, &QTimer::timeout, &guard, [first] { first.succeed(Event::TimedOut); });
    if (cancellation) {
        QObject::connect(cancellation.get(), &CallCancellation::cancelled, &guard, [first] { first.succeed(Event::Cancelled); });
    }
    timer.start(timeout);

    const Event event = co_await first.future();
    timer.stop();
    switch (event) {
    case Event::TimedOut:
        reply->abort();
        throw TimeoutError(timeout, attempt);
    case Event::Cancelled:
        reply->abort();
        throw RequestAbortedError(u"The call was cancelled"_s);
    case Event::RedirectRefused:
        reply->abort();
        throw RedirectRefusedError(request.url, refusedTarget);
    case Event::Headers:
    case Event::Finished:
        break;
    }
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        raiseTransportError(*reply, request.url);
    }
    co_return std::move(reply);
}

QCoro::Task<HttpResponse> HttpTransport::readAnswer(ReplyPointer reply, HttpRequest request, Milliseconds idleTimeout)
{
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        response.headers.insert(name.toLower(), value);
    }
    const AnswerOptions &options = request.answer;
    // Only a success goes to the sink; error answers are read in memory, within the ordinary bound.
    QIODevice *sink = response.status >= 200 && response.status <= 299 ? options.bodySink : nullptr;
    const qint64 limit = sink ? options.maxBodyBytes : std::min(options.maxBodyBytes, DefaultMaxAnswerBytes);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = length.isValid() ? length.toLongLong() : -1;
    if (total > limit) {
        reply->abort();
        throw AnswerTooLargeError(limit, request.url);
    }

    enum class Event { Finished, Idle, TooLarge, WriteFailed, Cancelled };
    const Completion<Event> first;
    QObject guard;
    QTimer idle;
    idle.setSingleShot(true);
    QNetworkReply *rawReply = reply.get();
    qint64 received = 0;
    const auto take = [&] {
        if (first.isSettled()) {
            return;
        }
        idle.start(idleTimeout);
        const QByteArray chunk = rawReply->readAll();
        if (chunk.isEmpty()) {
            return;
        }
        received += chunk.size();
        if (received > limit) {
            first.succeed(Event::TooLarge);
            return;
        }
        if (sink) {
            if (sink->write(chunk) != chunk.size()) {
                first.succeed(Event::WriteFailed);
                return;
            }
        } else {
            response.body += chunk;
        }
        if (options.onProgress) {
            options.onProgress(received, total);
        }
    };
    QObject::connect(rawReply, &QNetworkReply::readyRead, &guard, take);
    QObject::connect(rawReply, &QNetworkReply::finished, &guard, [&] {
        take();
        first.succeed(Event::Finished);
    });
    QObject::connect(&idle, &QTimer::timeout, &guard, [first] { first.succeed(Event::Idle); });
    if (options.cancellation) {
        QObject::connect(options.cancellation.get(), &CallCancellation::cancelled, &guard,
                         [first] { first.succeed(Event::Cancelled); });
    }
    take();
    if (rawReply->isFinished()) {
        first.succeed(Event::Finished);
    } else if (options.cancellation && options.cancellation->isCancelled()) {
        first.succeed(Event::Cancelled);
    }

    const Event event = co_await first.future();
    idle.stop();
    if (event != Event::Finished) {
        reply->abort();
    }
    switch (event) {
    case Event::Idle: {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(idleTimeout).count();
        throw TimeoutError(u"No part of the answer arrived for "_s + QString::number(seconds) + u" seconds"_s,
                           idleTimeout);
    }
    case Event::TooLarge:
        throw AnswerTooLargeError(limit, request.url);
    case Event::WriteFailed:
        throw AnswerWriteError(u"Cannot write the answer of "_s + request.url.toDisplayString() + u": "_s
                               + sink->errorString());
    case Event::Cancelled:
        throw RequestAbortedError(u"The call was cancelled"_s);
    case Event::Finished:
        break;
    }
    if (isTransportError(reply->error())) {
        throw HttpClientError(u"Connection lost while reading the answer: "_s + reply->errorString(), request.url);
    }
    co_return response;
}

QCoro::Task<HttpResponse> HttpTransport::sendOnce(QNetworkAccessManager &network, HttpRequest request,
                                                  Milliseconds timeout)
{
    ReplyPointer reply = co_await start(network, request, timeout, 1);
    co_return co_await readAnswer(std::move(reply), std::move(request), timeout);
}
