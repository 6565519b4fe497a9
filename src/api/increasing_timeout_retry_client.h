#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// One request as the HTTP layer sends it; the body is serialised once and shared by every attempt.
struct HttpRequest {
    QByteArray method;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
};

/// One answer: status, reason phrase, the whole body and the headers (names in lower case).
struct HttpResponse {
    int status = 0;
    QByteArray reasonPhrase;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;
};

/**
 * @class IncreasingTimeoutRetryClient
 * Sends a request and repeats it up to three times (four attempts) when the answer is 503 or the error
 * is one that whenError accepts. Attempt n waits timeouts[n] (the last entry serves every later attempt)
 * for the status and headers; the body is then read with no time-out. Before each retry it pauses
 * delay(n) and tells onRetry. One client serves any number of overlapping calls.
 */
class IncreasingTimeoutRetryClient
{
public:
    using Milliseconds = std::chrono::milliseconds;
    using WhenError = std::function<bool(const std::exception_ptr &, const HttpRequest &)>;
    using Delay = std::function<Milliseconds(int retryCount)>;
    using OnRetry = std::function<void(const HttpRequest &, const HttpResponse *, int retryCount, Milliseconds timeout)>;

    static constexpr int MaxRetries = 3;

    /// std::invalid_argument for an empty time-out list or one shorter than MaxRetries.
    IncreasingTimeoutRetryClient(std::vector<Milliseconds> timeouts, WhenError whenError, Delay delay = defaultDelay,
                                 OnRetry onRetry = {});
    ~IncreasingTimeoutRetryClient();

    /// Time-outs base, 2 × base and 3 × base.
    [[nodiscard]] static std::unique_ptr<IncreasingTimeoutRetryClient>
    baseTimeout(Milliseconds base, WhenError whenError, Delay delay, OnRetry onRetry);

    /// 500 ms × 1.5 to the power of the retry count: 500, 750, 1,125 ms.
    [[nodiscard]] static Milliseconds defaultDelay(int retryCount);

    /// The answer of the last attempt, or its error (HttpError subclasses for transport failures).
    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request);

    [[nodiscard]] const std::vector<Milliseconds> &timeouts() const { return m_timeouts; }

private:
    struct ReplyDeleter {
        void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
    };
    using ReplyPointer = std::unique_ptr<QNetworkReply, ReplyDeleter>;

    /// The reply once its status and headers arrived; transport errors before that are raised.
    [[nodiscard]] QCoro::Task<ReplyPointer> attempt(const HttpRequest &request, Milliseconds timeout, int retryCount);
    /// The whole answer; HttpClientError when the connection breaks off meanwhile.
    [[nodiscard]] static QCoro::Task<HttpResponse> readAnswer(ReplyPointer reply, QUrl url);

    std::unique_ptr<QNetworkAccessManager> m_inner;
    std::vector<Milliseconds> m_timeouts;
    WhenError m_whenError;
    Delay m_delay;
    OnRetry m_onRetry;
};
