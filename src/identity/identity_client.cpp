/*
 * Signs a user in to a site and fetches what belongs to that user. logIn posts the password, takes
 * the session id from the answer's cookie and hands it to getUserData, which exchanges it for the
 * token and profile; both go through plainPost and sort the answer into a LoginResult.
 * getCompanies and getFeatures instead send the token through the common API calls and decode the
 * data from the envelope. A body that does not parse becomes an InvalidLoginResult, while
 * exceptions of the transport are not caught here and reach the caller.
 */
#include "identity_client.h"

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/http_transport.h"
#include "api/json/json_reader.h"
#include "app/core/app_localizations.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkCookie>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace
{
// The paths passed in start with "/", so they replace the site's own path instead of extending it:
// a site ending in "/app" loses that part.
QUrl resolve(const QUrl &site, const QString &path)
{
    return site.resolved(QUrl(path));
}

/// The body as text in the character set its content type names (UTF-8 when it names none or an unknown one).
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    // For a content type of text/html; charset="ISO-8859-1", the second part is trimmed, loses the
    // 8 characters of "charset=" and its quotes, and names the decoder. A name the decoder does
    // not know lets the loop run on to the UTF-8 fallback.
    for (const QByteArray &parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            QStringDecoder decoder(trimmed.mid(8).replace('"', QByteArray()).constData());
            if (decoder.isValid()) {
                return decoder.decode(body);
            }
        }
    }
    return QString::fromUtf8(body);
}

/// The refusal text of an answer that is not 200: the "message" text, or the server-exception text.
std::optional<QString> refusalMessage(const QJsonObject &answer)
{
    // The message may be a text or an object with a "message" text of its own; the exception text
    // serves only when neither is there.
    const QJsonValue message = answer.value(u"message"_s);
    if (message.isString()) {
        return message.toString();
    }
    if (message.isObject() && message.toObject().value(u"message"_s).isString()) {
        return message.toObject().value(u"message"_s).toString();
    }
    if (answer.value(u"exception"_s).isString()) {
        return answer.value(u"exception"_s).toString();
    }
    return std::nullopt;
}
} // namespace

struct IdentityClient::PlainAnswer {
    int status = 0;
    QByteArray body;
    QByteArray setCookie;
    QByteArray contentType;
};

std::optional<QString> sessionIdFromSetCookie(const QByteArray &setCookie)
{
    for (const QNetworkCookie &cookie : QNetworkCookie::parseCookies(setCookie)) {
        // The name must match exactly, and an empty "sid" is passed over, so a later one with a
        // value can still be found.
        if (cookie.name() == "sid" && !cookie.value().isEmpty()) {
            return QString::fromUtf8(cookie.value());
        }
    }
    return std::nullopt;
}

IdentityClient::IdentityClient()
    : m_logger(makeLogger(u"IdentityClient"_s))
    , m_network(HttpTransport::makeNetworkAccess())
{
}

// The parameters are taken by value because the coroutine keeps them in its frame across the wait;
// references could outlive the caller's temporaries.
QCoro::Task<IdentityClient::PlainAnswer> IdentityClient::plainPost(QUrl url, QByteArray body,
                                                                   std::optional<QByteArray> cookie)
{
    // The call keeps the client alive even if every copy of this IdentityClient is gone meanwhile.
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    HttpRequest request{"POST", std::move(url), {}, std::move(body), {}};
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"Accept-Language", selectedLanguageCode().toUtf8()}};
    if (cookie) {
        request.headers.append({"Cookie", *cookie});
    }
    const HttpResponse answer = co_await HttpTransport::sendOnce(*network, std::move(request), ReadTimeout);
    co_return PlainAnswer{answer.status, answer.body, answer.headers.value("set-cookie"),
                          answer.headers.value("content-type")};
}

QCoro::Task<LoginResult> IdentityClient::logIn(QString deviceId, QString password, QUrl site, QString userId)
{
    m_logger.info(u"'"_s + userId + u"' logging in to site '"_s + site.toString() + u"' with device '"_s + deviceId
                  + u"'"_s);
    QElapsedTimer stopwatch;
    stopwatch.start();
    JsonObjectWriter body;
    body.add(u"usr"_s, userId).add(u"pwd"_s, password);
    const PlainAnswer answer = co_await plainPost(resolve(site, u"/api/method/login"_s), body.toJson(), std::nullopt);

    QJsonObject json;
    try {
        // Parsed before the status is looked at, since a refusal carries its text in the JSON too.
        // A body that does not parse is therefore invalid even with status 200.
        json = parseJsonObject(answer.body);
    } catch (const JsonFormatError &) {
        co_return InvalidLoginResult{};
    }
    // Sent for refused sign-ins as well, because the status has not been checked yet. The time
    // covers the login request alone, not the user-data request after it.
    AppCenterEvents::trackEvent(u"Login"_s, std::chrono::nanoseconds(stopwatch.nsecsElapsed()));

    if (answer.status != 200) {
        // A refusal without a readable text (a proxy's page, an unknown form) is not the user's fault.
        const std::optional<QString> message = refusalMessage(json);
        co_return message ? LoginResult(FailedLoginResult{*message}) : LoginResult(InvalidLoginResult{});
    }
    // Status 200 is not enough to go on: the next request identifies the user by this id alone.
    const std::optional<QString> sessionId = sessionIdFromSetCookie(answer.setCookie);
    if (!sessionId) {
        co_return FailedLoginResult{localized(u"missing_sid"_s)};
    }
    co_return co_await getUserData(std::move(site), *sessionId);
}

QCoro::Task<LoginResult> IdentityClient::getUserData(QUrl site, QString sessionId)
{
    m_logger.info(u"Retrieving user data"_s);
    const PlainAnswer answer = co_await plainPost(resolve(site, u"/api/method/vexa_pos.api.get_user_data"_s), "{}",
                                                  "sid=" + sessionId.toUtf8());
    QJsonObject json;
    try {
        // Decoded and encoded again so that the parser gets UTF-8 whatever the server named: an
        // "é" sent as the single ISO-8859-1 byte E9 arrives as C3 A9.
        json = parseJsonObject(decodeBody(answer.body, answer.contentType).toUtf8());
    } catch (const JsonFormatError &) {
        co_return InvalidLoginResult{};
    }
    if (answer.status != 200) {
        m_logger.info(u"Retrieving user data failed with status code: "_s + QString::number(answer.status));
        const std::optional<QString> message = refusalMessage(json);
        co_return message ? LoginResult(FailedLoginResult{*message}) : LoginResult(InvalidLoginResult{});
    }
    const UserDataResponse response =
        UserDataResponse::fromJson(JsonReader(json).requiredObject(u"message"_s), readDataObject(&UserDataOut::fromJson));
    // Missing data is raised, not returned as a LoginResult; logIn does not catch it either, so it
    // reaches whoever awaits the sign-in.
    if (!response.data) {
        throw JsonTypeError(u"get_user_data answered without data"_s);
    }
    // Filled by position, with fullName before email, the reverse of UserDataOut. All four are
    // texts, so the compiler would not notice a swap.
    co_return SuccessfulLoginResult{response.data->token, response.data->userId, response.data->fullName,
                                    response.data->email};
}

QCoro::Task<ApiResult<QStringList>> IdentityClient::getCompanies(QUrl site, QString token)
{
    const HttpResponse response = co_await ApiCalls::get(resolve(site, u"/api/method/vexa_pos.api.get_companies"_s),
                                                         ApiCalls::DefaultTimeout, token, u"getCompanies"_s, m_logger);
    co_return decodeApiAnswer(response, u"getCompanies"_s, m_logger, [](const QJsonObject &envelope) {
        return GetCompaniesResponse::fromJson(envelope, [](const QJsonValue &data) {
            if (!data.isArray()) {
                throw JsonTypeError(JsonReader::kindError(u"data"_s, u"a list", data));
            }
            QStringList names;
            // One entry that is not a text rejects the whole list instead of being skipped; an
            // empty list is accepted.
            for (const QJsonValue &name : data.toArray()) {
                if (!name.isString()) {
                    throw JsonTypeError(JsonReader::kindError(u"data"_s, u"a list of texts", name));
                }
                names.append(name.toString());
            }
            return names;
        });
    });
}

QCoro::Task<ApiResult<GetFeaturesOut>> IdentityClient::getFeatures(QUrl site, QString token)
{
    const HttpResponse response = co_await ApiCalls::get(
        resolve(site, u"/api/method/vexa_pos.api.get_user_features"_s), ApiCalls::DefaultTimeout, token,
        u"getFeatures"_s, m_logger);
    co_return decodeApiAnswer(response, u"getFeatures"_s, m_logger, [](const QJsonObject &envelope) {
        return GetFeaturesResponse::fromJson(envelope, readDataObject(&GetFeaturesOut::fromJson));
    });
}
