#pragma once

#include "api/http_transport.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/**
 * @class IncreasingTimeoutRetryClient
 * Sends a request and repeats it up to three times (four attempts) when the answer is 503 or the error
 * is one that whenError accepts. Attempt n waits timeouts[n] (the last entry serves every later attempt)
 * for the status and headers; the body is then read with the same time-out for each pause in it, and is
 * never asked for again. Before each retry it pauses delay(n) and tells onRetry. One client serves any
 * number of overlapping calls; the rules of every exchange are those of HttpTransport.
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
    std::unique_ptr<QNetworkAccessManager> m_inner;
    std::vector<Milliseconds> m_timeouts;
    WhenError m_whenError;
    Delay m_delay;
    OnRetry m_onRetry;
};
