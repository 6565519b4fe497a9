#pragma once

#include "api/increasing_timeout_retry_client.h"
#include "api/version_error.h"
#include "app/core/logging.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

/// Raised for an answer with status 401: the user is not (or no longer) signed in.
class UnauthorizedException : public std::runtime_error
{
public:
    UnauthorizedException()
        : std::runtime_error("Unauthorized")
    {
    }
};

/// Raised for an answer with status 426: this client version is no longer supported.
class UnsupportedVersionException : public std::runtime_error
{
public:
    explicit UnsupportedVersionException(VersionErrorResponse response)
        : std::runtime_error("Unsupported client version")
        , m_response(std::move(response))
    {
    }
    [[nodiscard]] const VersionErrorResponse &response() const { return m_response; }

private:
    VersionErrorResponse m_response;
};

/// Logs "EventTracker: <name>, Elapsed: <ms> ms" on "AppCenterEvents"; nothing is collected or sent.
class AppCenterEvents
{
public:
    static void trackEvent(const QString &name, std::chrono::nanoseconds elapsed);
};

/// Text helpers.
class StringExtensionHelper
{
public:
    /// The first character in upper case, the rest in lower case.
    [[nodiscard]] static QString capitalizeFirst(const QString &text);
};

/**
 * @class ApiCalls
 * Every call of the server's JSON endpoints: stamps the common headers (client, versions, platform,
 * language, credentials, a fresh request id kept across the retries), logs the exchange on the caller's
 * logger (whose redactor removes the secrets), sends through the retrying client of the call's base time-out, and raises
 * UnauthorizedException for 401 and UnsupportedVersionException for 426. Every other status is returned.
 */
class ApiCalls
{
public:
    using Milliseconds = std::chrono::milliseconds;
    static constexpr Milliseconds DefaultTimeout{10'000};

    /// POST with an optional JSON body (already encoded); Authorization only when given.
    [[nodiscard]] static QCoro::Task<HttpResponse> post(QUrl url, QString analyticsName, std::optional<QByteArray> body,
                                                        Logger logger, Milliseconds timeout,
                                                        std::optional<QString> authorization = std::nullopt,
                                                        AnswerOptions answer = {});
    /// GET; without a logger no request or response line, without an analytics name no elapsed-time line.
    /// Authorization goes with every call to the site; only a link to another origin goes without it.
    [[nodiscard]] static QCoro::Task<HttpResponse> get(QUrl url, Milliseconds timeout,
                                                       std::optional<QString> authorization,
                                                       std::optional<QString> analyticsName = std::nullopt,
                                                       std::optional<Logger> logger = std::nullopt,
                                                       AnswerOptions answer = {});
    /// DELETE, always with the 10-second client.
    [[nodiscard]] static QCoro::Task<HttpResponse> del(QUrl url, QString analyticsName, Logger logger,
                                                       QString authorization);

    /// The retrying client for a base time-out, made on its first use and kept for the process.
    [[nodiscard]] static IncreasingTimeoutRetryClient &clientWithTimeout(Milliseconds timeout);

    /// Whether an error is worth another attempt. Time-outs and lost connections are retried only for
    /// requests that may safely arrive twice; a POST is retried only when it provably never left.
    [[nodiscard]] static bool isRetryWorthy(const std::exception_ptr &error, const HttpRequest &request);

    /// Replaces the pause before a retry (tests shorten it); reset() restores the default.
    static void setRetryDelay(IncreasingTimeoutRetryClient::Delay delay);
    static void resetRetryDelay();

private:
    [[nodiscard]] static QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, std::optional<QByteArray> body,
                                                        Milliseconds timeout, std::optional<QString> authorization,
                                                        std::optional<QString> analyticsName,
                                                        std::optional<Logger> logger, AnswerOptions answer);
    static void throwExceptionForResponse(const HttpResponse &response);
};
