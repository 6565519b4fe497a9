/*
 * Runs one HTTP exchange again and again until it gives an answer or error to hand back. Each pass
 * of send picks a time-out, starts the exchange, reads the body, then returns, rethrows, or sleeps
 * and goes round. The manager, time-outs and callbacks are set at construction and used by every
 * call, while the progress of a call lives in its coroutine. The client must therefore outlive its
 * calls.
 */
#include "increasing_timeout_retry_client.h"

#include "call_cancellation.h"
#include "http_errors.h"

#include <QCoroTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

IncreasingTimeoutRetryClient::IncreasingTimeoutRetryClient(std::vector<Milliseconds> timeouts, WhenError whenError,
                                                           Delay delay, OnRetry onRetry)
    : m_inner(HttpTransport::makeNetworkAccess())
    , m_timeouts(std::move(timeouts))
    , m_whenError(std::move(whenError))
    , m_delay(std::move(delay))
    , m_onRetry(std::move(onRetry))
{
    if (m_timeouts.empty()) {
        throw std::invalid_argument("timeouts list cannot be empty");
    }
    // Three entries are enough for four attempts, because send reuses the last one.
    if (m_timeouts.size() < static_cast<size_t>(MaxRetries)) {
        throw std::invalid_argument("maxRetries " + std::to_string(MaxRetries) + " cannot exceed timeouts list length "
                                    + std::to_string(m_timeouts.size()));
    }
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
    // Rounded to whole milliseconds: a count of 2 gives 500 × 2.25 = 1125.
    return Milliseconds(static_cast<qint64>(std::llround(500.0 * std::pow(1.5, retryCount))));
}

QCoro::Task<HttpResponse> IncreasingTimeoutRetryClient::send(HttpRequest request)
{
    for (int retryCount = 0;; ++retryCount) {
        // With base 10 s the passes take 10, 20, 30 and again 30 s. The constructor refuses an
        // empty list, so size() - 1 cannot wrap.
        const Milliseconds timeout = m_timeouts[std::min<size_t>(retryCount, m_timeouts.size() - 1)];
        HttpTransport::ReplyPointer reply;
        std::exception_ptr error;
        try {
            reply = co_await HttpTransport::start(*m_inner, request, timeout, retryCount + 1);
        } catch (const RequestAbortedError &) {
            // A cancelled call must not reach whenError, which could have it repeated.
            throw;
        } catch (...) {
            // Kept for later, since C++ forbids co_await inside a handler and the pause comes
            // below.
            error = std::current_exception();
        }
        // Reading the body is outside the retry loop: an answer that breaks off is not asked for again.
        std::optional<HttpResponse> response;
        if (reply) {
            response = co_await HttpTransport::readAnswer(std::move(reply), request, timeout);
        }
        if (error) {
            if (retryCount >= MaxRetries || !m_whenError(error, request)) {
                std::rethrow_exception(error);
            }
        } else if (retryCount >= MaxRetries || response->status != 503) {
            // A 503 on the last attempt is returned like any other answer, not raised.
            co_return std::move(*response);
        }
        co_await QCoro::sleepFor(m_delay(retryCount));
        if (request.answer.cancellation && request.answer.cancellation->isCancelled()) {
            throw RequestAbortedError(u"The call was cancelled"_s);
        }
        if (m_onRetry) {
            // The response pointer is null after an error and otherwise points to a local of this
            // pass, so onRetry must not keep it.
            m_onRetry(request, response ? &*response : nullptr, retryCount, timeout);
        }
    }
}
