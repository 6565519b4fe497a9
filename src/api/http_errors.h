#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <stdexcept>

/**
 * @class HttpError
 * Base of the transport errors that the HTTP layer raises; the call wrapper turns each into a failure.
 */
class HttpError : public std::runtime_error
{
public:
    explicit HttpError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
};

/// A failure of the HTTP layer itself (a broken answer, a protocol error, a connection lost mid-answer).
class HttpClientError : public HttpError
{
public:
    HttpClientError(const QString &message, QUrl url)
        : HttpError(message)
        , m_url(std::move(url))
    {
    }
    /// The request's address.
    [[nodiscard]] const QUrl &url() const { return m_url; }
    [[nodiscard]] static QString typeName() { return QStringLiteral("ClientException"); }

private:
    QUrl m_url;
};

/// The socket-flavoured client error: no connection, or the connection was lost before an answer.
class SocketError : public HttpClientError
{
public:
    SocketError(const QString &message, QUrl url, bool requestNotSent)
        : HttpClientError(message, std::move(url))
        , m_requestNotSent(requestNotSent)
    {
    }
    /// True when the request provably never reached the server (refused, unknown host).
    [[nodiscard]] bool requestNotSent() const { return m_requestNotSent; }
    [[nodiscard]] static QString typeName() { return QStringLiteral("SocketException"); }

private:
    bool m_requestNotSent;
};

/// No status and headers arrived within an attempt's time-out, or the answer's body paused for longer.
class TimeoutError : public HttpError
{
public:
    TimeoutError(std::chrono::milliseconds timeout, int attempt)
        : TimeoutError(QStringLiteral("Request timed out after %1 seconds (attempt %2)")
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count())
                           .arg(attempt),
                       timeout)
    {
    }
    TimeoutError(const QString &message, std::chrono::milliseconds timeout)
        : HttpError(message)
        , m_timeout(timeout)
    {
    }
    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }
    [[nodiscard]] static QString typeName() { return QStringLiteral("TimeoutException"); }

private:
    std::chrono::milliseconds m_timeout;
};

/// The TLS handshake failed (a certificate problem, or something intercepting the traffic).
class TlsHandshakeError : public HttpError
{
public:
    using HttpError::HttpError;
    [[nodiscard]] static QString typeName() { return QStringLiteral("HandshakeException"); }
};

/// The request was aborted by someone other than the retrying client: its caller cancelled it.
class RequestAbortedError : public HttpError
{
public:
    using HttpError::HttpError;
    [[nodiscard]] static QString typeName() { return QStringLiteral("RequestAbortedException"); }
};

/// The answer's body is larger than the call accepts; asking again would bring the same.
class AnswerTooLargeError : public HttpError
{
public:
    AnswerTooLargeError(qint64 limit, QUrl url)
        : HttpError(QStringLiteral("The answer of %1 is larger than %2 bytes").arg(url.toDisplayString()).arg(limit))
    {
    }
    [[nodiscard]] static QString typeName() { return QStringLiteral("AnswerTooLargeException"); }
};

/// The server sent the request to another origin; the user's credentials never follow it there.
class RedirectRefusedError : public HttpError
{
public:
    RedirectRefusedError(const QUrl &from, const QUrl &to)
        : HttpError(QStringLiteral("A redirect from %1 to %2 was not followed: only addresses of the same origin are")
                        .arg(from.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toDisplayString(),
                             to.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toDisplayString()))
    {
    }
    [[nodiscard]] static QString typeName() { return QStringLiteral("RedirectRefusedException"); }
};

/// The answer's body could not be written where the caller wanted it (a full disk, a folder gone).
class AnswerWriteError : public std::runtime_error
{
public:
    explicit AnswerWriteError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};
