#include "increasing_timeout_retry_client.h"

#include "http_errors.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
/// API calls carry their credentials in headers; no answer may plant a cookie that later calls replay.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

enum class AttemptEvent { Headers, Finished, TimedOut };

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy failures below 200; higher codes describe answers that arrived.
    return error != QNetworkReply::NoError && error < 200;
}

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
        throw SocketError(text, url, false);
    default:
        throw HttpClientError(text, url);
    }
}
} // namespace

IncreasingTimeoutRetryClient::IncreasingTimeoutRetryClient(std::vector<Milliseconds> timeouts, WhenError whenError,
                                                           Delay delay, OnRetry onRetry)
    : m_inner(std::make_unique<QNetworkAccessManager>())
    , m_timeouts(std::move(timeouts))
    , m_whenError(std::move(whenError))
    , m_delay(std::move(delay))
    , m_onRetry(std::move(onRetry))
{
    if (m_timeouts.empty()) {
        throw std::invalid_argument("timeouts list cannot be empty");
    }
    if (m_timeouts.size() < static_cast<size_t>(MaxRetries)) {
        throw std::invalid_argument("maxRetries " + std::to_string(MaxRetries) + " cannot exceed timeouts list length "
                                    + std::to_string(m_timeouts.size()));
    }
    m_inner->setCookieJar(new NoCookieJar(m_inner.get()));
    m_inner->setAutoDeleteReplies(false);
}

IncreasingTimeoutRetryClient::~IncreasingTimeoutRetryClient() = default;

std::unique_ptr<IncreasingTimeoutRetryClient> IncreasingTimeoutRetryClient::baseTimeout(Milliseconds base,
                                                                                        WhenError whenError,
                                                                                        Delay delay, OnRetry onRetry)
{
    return std::make_unique<IncreasingTimeoutRetryClient>(std::vector<Milliseconds>{base, base * 2, base * 3},
                                                          std::move(whenError), std::move(delay), std::move(onRetry));
}

IncreasingTimeoutRetryClient::Milliseconds IncreasingTimeoutRetryClient::defaultDelay(int retryCount)
{
    return Milliseconds(static_cast<qint64>(std::llround(500.0 * std::pow(1.5, retryCount))));
}

QCoro::Task<HttpResponse> IncreasingTimeoutRetryClient::send(HttpRequest request)
{
    for (int retryCount = 0;; ++retryCount) {
        const Milliseconds timeout = m_timeouts[std::min<size_t>(retryCount, m_timeouts.size() - 1)];
        ReplyPointer reply;
        std::exception_ptr error;
        try {
            reply = co_await attempt(request, timeout, retryCount);
        } catch (const RequestAbortedError &) {
            throw;
        } catch (...) {
            error = std::current_exception();
        }
        // Reading the body is outside the retry loop: an answer that breaks off is not asked for again.
        std::optional<HttpResponse> response;
        if (reply) {
            response = co_await readAnswer(std::move(reply), request.url);
        }
        if (error) {
            if (retryCount >= MaxRetries || !m_whenError(error, request)) {
                std::rethrow_exception(error);
            }
        } else if (retryCount >= MaxRetries || response->status != 503) {
            co_return std::move(*response);
        }
        co_await QCoro::sleepFor(m_delay(retryCount));
        if (m_onRetry) {
            m_onRetry(request, response ? &*response : nullptr, retryCount, timeout);
        }
    }
}

QCoro::Task<IncreasingTimeoutRetryClient::ReplyPointer> IncreasingTimeoutRetryClient::attempt(const HttpRequest &request, Milliseconds timeout,
                                                                int retryCount)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    networkRequest.setMaximumRedirectsAllowed(5);
    // A POST without a body still says so ("Content-Length: 0"); a server would otherwise wait for one.
    const bool sendsBody = request.body || request.method == "POST";
    ReplyPointer reply(sendsBody ? m_inner->sendCustomRequest(networkRequest, request.method, request.body.value_or(QByteArray()))
                                 : m_inner->sendCustomRequest(networkRequest, request.method));

    // The time-out runs until the status and headers arrive; the body is read afterwards without one.
    struct Race {
        QPromise<AttemptEvent> promise;
        bool settled = false;
        void settle(AttemptEvent event)
        {
            if (std::exchange(settled, true)) {
                return;
            }
            promise.addResult(event);
            promise.finish();
        }
    };
    auto race = std::make_shared<Race>();
    QFuture<AttemptEvent> settled = race->promise.future();
    race->promise.start();
    QObject guard;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply *rawReply = reply.get();
    QObject::connect(rawReply, &QNetworkReply::metaDataChanged, &guard, [race, rawReply] {
        if (rawReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            race->settle(AttemptEvent::Headers);
        }
    });
    QObject::connect(rawReply, &QNetworkReply::finished, &guard, [race] { race->settle(AttemptEvent::Finished); });
    QObject::connect(&timer, &QTimer::timeout, &guard, [race] { race->settle(AttemptEvent::TimedOut); });
    timer.start(timeout);

    const AttemptEvent event = co_await settled;
    timer.stop();
    if (event == AttemptEvent::TimedOut) {
        reply->abort();
        throw TimeoutError(timeout, retryCount + 1);
    }
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        raiseTransportError(*reply, request.url);
    }
    co_return std::move(reply);
}

QCoro::Task<HttpResponse> IncreasingTimeoutRetryClient::readAnswer(ReplyPointer reply, QUrl url)
{
    if (!reply->isFinished()) {
        co_await qCoro(reply.get()).waitForFinished();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(reply->error())) {
        throw HttpClientError(u"Connection lost while reading the answer: "_s + reply->errorString(), url);
    }
    QMap<QByteArray, QByteArray> headers;
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        headers.insert(name.toLower(), value);
    }
    co_return HttpResponse{status.toInt(), reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
                           reply->readAll(), std::move(headers)};
}
