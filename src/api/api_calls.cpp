/*
 * Sends the server's JSON requests and raises exceptions for two answer statuses. post(), get()
 * and del() only fill in the arguments of send(), which logs, stamps the headers, awaits the
 * retrying client and then checks the status. Clients come from a process-wide map keyed by base
 * time-out, so calls with equal time-outs share one. Each client gets its retry rule, pause and
 * retry log line from here when it is made.
 */
#include "api_calls.h"

#include "api/http_errors.h"
#include "app/core/app_localizations.h"
#include "configuration/service_configuration.h"

#include <QElapsedTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace
{
// Holding clients by pointer keeps their addresses fixed, so references from clientWithTimeout()
// survive later insertions. No lock guards the map or the delay below.
std::map<ApiCalls::Milliseconds, std::unique_ptr<IncreasingTimeoutRetryClient>> s_clients;
IncreasingTimeoutRetryClient::Delay s_retryDelay = &IncreasingTimeoutRetryClient::defaultDelay;

const Logger &retryLogger()
{
    static const Logger logger = makeLogger(u"OnRetry"_s);
    return logger;
}

void logRetry(const HttpRequest &request, const HttpResponse *response, int retryCount,
              IncreasingTimeoutRetryClient::Milliseconds timeout)
{
    // The cast drops fractions: 1500 ms is logged as 1s.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
    // The count is printed one higher, so 0 reads "Attempt 1".
    retryLogger().info(u"RETRY REQUEST "_s + request.url.path() + u" - Attempt "_s + QString::number(retryCount + 1)
                       + u" - Timeout "_s + QString::number(seconds) + u"s"_s);
    // The response may be null; the line then reads "null" with an empty reason.
    retryLogger().info(u"RETRY RESPONSE "_s + (response ? QString::number(response->status) : u"null"_s) + u" : "_s
                       + (response ? QString::fromUtf8(response->reasonPhrase) : QString()));
}

// Chosen at compile time; a target that is neither Windows nor macOS reports "Linux".
QString platformName()
{
#if defined(Q_OS_WIN)
    return StringExtensionHelper::capitalizeFirst(u"windows"_s);
#elif defined(Q_OS_MACOS)
    return StringExtensionHelper::capitalizeFirst(u"macos"_s);
#else
    return StringExtensionHelper::capitalizeFirst(u"linux"_s);
#endif
}
} // namespace

void AppCenterEvents::trackEvent(const QString &name, std::chrono::nanoseconds elapsed)
{
    static const Logger logger = makeLogger(u"AppCenterEvents"_s);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    logger.info(u"EventTracker: "_s + name + u", Elapsed: "_s + QString::number(milliseconds) + u" ms"_s);
}

QString StringExtensionHelper::capitalizeFirst(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    // The tail is lowered too, so "macOS" would give "Macos". For a single character mid(1) is
    // empty.
    return text.left(1).toUpper() + text.mid(1).toLower();
}

// The parameters are taken by value because the coroutine may outlive the caller's arguments;
// references could dangle after a suspension.
QCoro::Task<HttpResponse> ApiCalls::post(QUrl url, QString analyticsName, std::optional<QByteArray> body, Logger logger,
                                         Milliseconds timeout, std::optional<QString> authorization,
                                         AnswerOptions answer)
{
    co_return co_await send("POST", std::move(url), std::move(body), timeout, std::move(authorization),
                            std::move(analyticsName), std::move(logger), std::move(answer));
}

QCoro::Task<HttpResponse> ApiCalls::get(QUrl url, Milliseconds timeout, std::optional<QString> authorization,
                                        std::optional<QString> analyticsName, std::optional<Logger> logger,
                                        AnswerOptions answer)
{
    co_return co_await send("GET", std::move(url), std::nullopt, timeout, std::move(authorization),
                            std::move(analyticsName), std::move(logger), std::move(answer));
}

QCoro::Task<HttpResponse> ApiCalls::del(QUrl url, QString analyticsName, Logger logger, QString authorization)
{
    AnswerOptions answer; // named: GCC 12 destroys a braced temporary inside co_await twice
    co_return co_await send("DELETE", std::move(url), std::nullopt, DefaultTimeout, std::move(authorization),
                            std::move(analyticsName), std::move(logger), std::move(answer));
}

QCoro::Task<HttpResponse> ApiCalls::send(QByteArray method, QUrl url, std::optional<QByteArray> body,
                                         Milliseconds timeout, std::optional<QString> authorization,
                                         std::optional<QString> analyticsName, std::optional<Logger> logger,
                                         AnswerOptions answer)
{
    const QByteArray requestId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    // The logger's redactor removes the secrets from these lines (once, for the history and the console).
    if (logger) {
        logger->info(QString::fromLatin1(method) + u": "_s + url.toString());
        if (body) {
            logger->info(u"JSON INPUT: "_s + QString::fromUtf8(*body));
        }
    }
    QElapsedTimer stopwatch;
    // Started before the client takes over, so the logged time includes failed attempts and the
    // pauses between them.
    stopwatch.start();
    IncreasingTimeoutRetryClient &client = clientWithTimeout(timeout);

    // The body is moved away here, so it has to be logged before this line.
    HttpRequest request{method, url, {}, std::move(body), std::move(answer)};
    // This assignment replaces the whole list; the conditional and per-call headers must be
    // appended after it.
    request.headers = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"x-client-name", "VexaPOS"},
        {"x-client-version", ServiceConfiguration::clientVersion().toUtf8()},
        {"x-client-semantic-version", ServiceConfiguration::clientSemanticVersion().toUtf8()},
        {"x-client-platform", platformName().toUtf8()},
    };
    // Only nullopt leaves the header out; an empty string still adds one.
    if (authorization) {
        request.headers.append({"Authorization", authorization->toUtf8()});
    }
    request.headers.append({"Accept-Language", selectedLanguageCode().toUtf8()});
    request.headers.append({"x-request-id", requestId});

    // If this throws, neither the elapsed time nor the OUTPUT line is logged.
    const HttpResponse response = co_await client.send(std::move(request));

    if (analyticsName) {
        AppCenterEvents::trackEvent(*analyticsName, std::chrono::nanoseconds(stopwatch.nsecsElapsed()));
    }
    if (logger) {
        logger->info(u"OUTPUT "_s + QString::number(response.status) + u" : "_s + QString::fromUtf8(response.body));
    }
    // Comes last so that 401 and 426 answers are timed and logged before they turn into
    // exceptions.
    throwExceptionForResponse(response);
    co_return response;
}

void ApiCalls::throwExceptionForResponse(const HttpResponse &response)
{
    if (response.status == 401) {
        throw UnauthorizedException();
    }
    if (response.status == 426) {
        // The version details sit in the object under "message". If reading them throws, that
        // error reaches the caller instead of UnsupportedVersionException.
        const QJsonObject answer = parseJsonObject(response.body);
        throw UnsupportedVersionException(VersionErrorResponse::fromJson(JsonReader(answer).requiredObject(u"message"_s)));
    }
}

IncreasingTimeoutRetryClient &ApiCalls::clientWithTimeout(Milliseconds timeout)
{
    // For a new time-out operator[] inserts a null pointer; the reference lets the assignment
    // below fill that slot.
    auto &client = s_clients[timeout];
    if (!client) {
        // The lambda reads s_retryDelay when it is called, so setRetryDelay() also affects clients
        // made earlier.
        client = IncreasingTimeoutRetryClient::baseTimeout(
            timeout, &ApiCalls::isRetryWorthy, [](int retryCount) { return s_retryDelay(retryCount); }, &logRetry);
    }
    return *client;
}

bool ApiCalls::isRetryWorthy(const std::exception_ptr &error, const HttpRequest &request)
{
    // A time-out or a connection lost after sending may hide a request the server did process: sending
    // a sale or a payment again would book it twice.
    const bool repeatable = request.method != "POST";
    try {
        // Rethrowing lets the handlers sort the error by type; the pointer must not be null.
        // SocketError derives from HttpClientError, so its handler has to stay first.
        std::rethrow_exception(error);
    } catch (const SocketError &socketError) {
        // A POST whose connection was refused gives false || true and is retried; one lost after
        // sending gives false.
        return repeatable || socketError.requestNotSent();
    } catch (const HttpClientError &) {
        return repeatable;
    } catch (const TimeoutError &) {
        return repeatable;
    } catch (...) {
        // A failed TLS handshake fails again on every attempt; programming errors are not transport trouble.
        return false;
    }
}

void ApiCalls::setRetryDelay(IncreasingTimeoutRetryClient::Delay delay)
{
    s_retryDelay = std::move(delay);
}

// Clients already made stay in the map; only the pause they look up changes.
void ApiCalls::resetRetryDelay()
{
    s_retryDelay = &IncreasingTimeoutRetryClient::defaultDelay;
}
