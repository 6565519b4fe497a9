#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CallCancellation;
class QIODevice;

/// The largest answer body an ordinary call accepts (also the cap of error answers kept in memory).
inline constexpr qint64 DefaultMaxAnswerBytes = qint64(16) << 20;

/// What a call accepts of its answer, and where a successful body goes.
struct AnswerOptions {
    /// A longer body fails the call with AnswerTooLargeError.
    qint64 maxBodyBytes = DefaultMaxAnswerBytes;
    /// Cancelling it aborts the call at once with RequestAbortedError.
    std::shared_ptr<const CallCancellation> cancellation;
    /// When set, the body of a 2xx answer is written here as it arrives and HttpResponse::body stays
    /// empty; the device must outlive the call.
    QIODevice *bodySink = nullptr;
    /// The bytes received so far and the total (-1 while unknown), as the body of a 2xx answer arrives.
    std::function<void(qint64 received, qint64 total)> onProgress;
};

/// One request as the HTTP layer sends it; the body is serialised once and shared by every attempt.
struct HttpRequest {
    QByteArray method;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    AnswerOptions answer;
};

/// One answer: status, reason phrase, the whole body and the headers (names in lower case).
struct HttpResponse {
    int status = 0;
    QByteArray reasonPhrase;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;
};

/**
 * One HTTP exchange over a QNetworkAccessManager, shared by the API calls, the sign-in and the file
 * downloads, so that all of them keep the same rules:
 * - redirects are followed only within the request's origin (scheme, host and port), at most 5, so the
 *   token and the password never travel elsewhere nor to plain http (RedirectRefusedError); a 303, and
 *   a 301 or 302 of a POST, continue as a GET without body, as browsers do;
 * - a request body goes out once: Qt would otherwise send it again by itself when the connection drops
 *   before the answer, and a sale or a payment could be booked twice (the call fails with SocketError);
 * - no read waits for ever: the status and headers within the time-out, then no pause in the body
 *   longer than the idle time-out (TimeoutError);
 * - the body is bounded (AnswerTooLargeError) and the call can be cancelled (RequestAbortedError).
 */
namespace HttpTransport
{
using Milliseconds = std::chrono::milliseconds;
inline constexpr int MaxRedirects = 5;

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using ReplyPointer = std::unique_ptr<QNetworkReply, ReplyDeleter>;

/// A manager for calls that carry their credentials in headers: no answer may plant a cookie that
/// later calls replay.
[[nodiscard]] std::unique_ptr<QNetworkAccessManager> makeNetworkAccess();

/// Sends the request and yields the reply once its status and headers arrived within `timeout`.
/// Transport errors before that are raised (HttpError subclasses); `attempt` (from 1) names the try.
[[nodiscard]] QCoro::Task<ReplyPointer> start(QNetworkAccessManager &network, HttpRequest request,
                                              Milliseconds timeout, int attempt);

/// The whole answer of a started reply; fails when no data arrives for `idleTimeout`, when the body
/// exceeds its bound, when the connection breaks off (HttpClientError) or the sink cannot be written.
[[nodiscard]] QCoro::Task<HttpResponse> readAnswer(ReplyPointer reply, HttpRequest request, Milliseconds idleTimeout);

/// start and readAnswer, with `timeout` for the headers and as the idle time-out of the body.
[[nodiscard]] QCoro::Task<HttpResponse> sendOnce(QNetworkAccessManager &network, HttpRequest request,
                                                 Milliseconds timeout);
} // namespace HttpTransport
