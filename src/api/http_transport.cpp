#include "http_transport.h"

#include "call_cancellation.h"
#include "http_errors.h"
#include "site_origin.h"

#include "app/core/completion.h"

#include <QIODevice>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
/// What Qt may hold of a body before it is read: reading from the connection pauses at this much, so
/// neither a download to a disk slower than the network nor an answer about to be refused as too large
/// piles up in memory while the client is busy.
constexpr qint64 ReadBufferBytes = qint64(1) << 20;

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
 * instead. (Qt never rewinds it before the first send; an empty body is refused all the same.)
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
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool reset() override { return false; }
    bool seek(qint64 position) override { return position == pos(); }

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

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy failures below 200; higher codes describe answers that arrived.
    return error != QNetworkReply::NoError && error < 200;
}

QNetworkReply *send(QNetworkAccessManager &network, const HttpRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    // Redirects are followed here, by hand, where their target can be checked before anything is sent.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = nullptr;
    // A POST without a body still says so ("Content-Length: 0"); a server would otherwise wait for one.
    if (!request.body && request.method != "POST") {
        reply = network.sendCustomRequest(networkRequest, request.method);
    } else {
        const QByteArray data = request.body.value_or(QByteArray());
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
        // Unbuffered, so that Qt reads this very device and cannot replay a copy of it.
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new SendOnceBody(data, nullptr);
        reply = network.sendCustomRequest(networkRequest, request.method, body);
        body->setParent(reply);
    }
    reply->setReadBufferSize(ReadBufferBytes);
    return reply;
}

/// Where a redirect answer sends the request, if it is one.
std::optional<QUrl> redirectTarget(const QNetworkReply &reply, const QUrl &from)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!redirect || !reply.hasRawHeader("Location")) {
        return std::nullopt;
    }
    return from.resolved(QUrl::fromEncoded(reply.rawHeader("Location")));
}

/// The request a redirect asks for: 307 and 308 keep the method and the body (the server has not taken
/// it), 303 and a redirected POST become a GET without a body, as browsers do.
HttpRequest redirected(HttpRequest request, int status, QUrl target)
{
    request.url = std::move(target);
    if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
        request.method = "GET";
        request.body.reset();
    }
    return request;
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
    // One time-out for the whole chain of redirects.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(timeout);
    HttpRequest hop = request;
    for (int redirects = 0;; ++redirects) {
        ReplyPointer reply(send(network, hop));
        enum class Event { Headers, Finished, TimedOut, Cancelled };
        const Completion<Event> first;
        QObject guard;
        QNetworkReply *rawReply = reply.get();
        // A redirect is read to its end (its body is short), so that no reply is cut off under Qt's feet.
        QObject::connect(rawReply, &QNetworkReply::metaDataChanged, &guard, [first, rawReply, url = hop.url] {
            if (rawReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
                && !redirectTarget(*rawReply, url)) {
                first.succeed(Event::Headers);
            }
        });
        QObject::connect(rawReply, &QNetworkReply::readyRead, &guard, [rawReply, url = hop.url] {
            if (redirectTarget(*rawReply, url)) {
                rawReply->skip(rawReply->bytesAvailable());
            }
        });
        QObject::connect(rawReply, &QNetworkReply::finished, &guard, [first] { first.succeed(Event::Finished); });
        QObject::connect(&timer, &QTimer::timeout, &guard, [first] { first.succeed(Event::TimedOut); });
        if (cancellation) {
            QObject::connect(cancellation.get(), &CallCancellation::cancelled, &guard,
                             [first] { first.succeed(Event::Cancelled); });
        }
        const Event event = co_await first.future();
        if (event == Event::TimedOut) {
            reply->abort();
            throw TimeoutError(timeout, attempt);
        }
        if (event == Event::Cancelled) {
            reply->abort();
            throw RequestAbortedError(u"The call was cancelled"_s);
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            raiseTransportError(*reply, hop.url);
        }
        std::optional<QUrl> target = redirectTarget(*reply, hop.url);
        if (!target) {
            co_return std::move(reply);
        }
        if (!isSameOrigin(request.url, *target)) {
            throw RedirectRefusedError(request.url, *target);
        }
        if (redirects == MaxRedirects) {
            throw HttpClientError(u"More than "_s + QString::number(MaxRedirects) + u" redirects"_s, request.url);
        }
        hop = redirected(std::move(hop), status.toInt(), std::move(*target));
    }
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
    // Only a success goes to the sink (and reports progress); error answers are read in memory, within
    // the ordinary bound.
    const bool success = response.status >= 200 && response.status <= 299;
    QIODevice *sink = success ? options.bodySink : nullptr;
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
    // The body is kept in the pieces it arrives in and joined once at the end: a buffer grown as it
    // comes would be copied at every step and could hold twice the bound.
    QByteArrayList parts;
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
            parts.append(chunk);
        }
        if (success && options.onProgress) {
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
    response.body = parts.join();
    co_return response;
}

QCoro::Task<HttpResponse> HttpTransport::sendOnce(QNetworkAccessManager &network, HttpRequest request,
                                                  Milliseconds timeout)
{
    ReplyPointer reply = co_await start(network, request, timeout, 1);
    co_return co_await readAnswer(std::move(reply), std::move(request), timeout);
}
