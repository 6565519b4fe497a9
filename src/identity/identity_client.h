#pragma once

#include "api/api_result.h"
#include "app/core/logging.h"
#include "identity/identity_models.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

/// The user's data from the server after a sign-in.
struct SuccessfulLoginResult {
    QString token;
    QString userId;
    QString fullName;
    QString email;

    bool operator==(const SuccessfulLoginResult &) const = default;
};

/// The server refused the sign-in; the message is shown unchanged.
struct FailedLoginResult {
    QString message;

    bool operator==(const FailedLoginResult &) const = default;
};

/// The answer could not be read, or the sign-in failed on the way.
struct InvalidLoginResult {
    bool operator==(const InvalidLoginResult &) const = default;
};

using LoginResult = std::variant<SuccessfulLoginResult, FailedLoginResult, InvalidLoginResult>;

/// The session id of the "sid" cookie among the Set-Cookie lines of an answer (Qt joins several with
/// "\n"); each line is parsed as a cookie, so other cookies before it and "=" inside the value are fine.
/// None when no non-empty "sid" cookie is set.
[[nodiscard]] std::optional<QString> sessionIdFromSetCookie(const QByteArray &setCookie);

/**
 * @class IdentityClient
 * Talks to a site about who the user is: the sign-in (password → server session → API token and
 * profile) over a plain client of its own that sends only the three sign-in headers, never retries,
 * keeps no cookies and follows no redirect out of the site's origin (HttpTransport), and the user's
 * companies and features over the common API calls.
 * Copies share the plain client, which lives as long as the last copy or call that uses it.
 */
class IdentityClient
{
public:
    /// How long a sign-in request waits for its headers, and for each part of its answer, so that an
    /// abandoned sign-in does not linger.
    static constexpr std::chrono::milliseconds ReadTimeout{30'000};

    IdentityClient();

    /// "/api/method/login" with "usr" and "pwd", then get_user_data with the "sid" cookie. The device id
    /// serves only the log line; the password is never logged. Unreadable answers give
    /// InvalidLoginResult; network failures are raised.
    [[nodiscard]] QCoro::Task<LoginResult> logIn(QString deviceId, QString password, QUrl site, QString userId);
    /// The token and profile for a server session.
    [[nodiscard]] QCoro::Task<LoginResult> getUserData(QUrl site, QString sessionId);

    /// The site's company names (callers run it through callApi).
    [[nodiscard]] QCoro::Task<ApiResult<QStringList>> getCompanies(QUrl site, QString token);
    /// The user's features (callers run it through callApi).
    [[nodiscard]] QCoro::Task<ApiResult<GetFeaturesOut>> getFeatures(QUrl site, QString token);

private:
    struct PlainAnswer;

    /// A POST of the plain client with the sign-in headers (and the cookie, when given).
    [[nodiscard]] QCoro::Task<PlainAnswer> plainPost(QUrl url, QByteArray body, std::optional<QByteArray> cookie);

    Logger m_logger;
    std::shared_ptr<QNetworkAccessManager> m_network;
};
