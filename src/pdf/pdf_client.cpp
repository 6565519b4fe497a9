/*
 * Fetches a PDF over HTTP and yields either its bytes or the server's own error code and text. The
 * request is built in full before it is sent; the status then decides whether the body is returned
 * untouched or parsed as a JSON error.
 */
#include "pdf_client.h"

#include "api/http_transport.h"
#include "api/json/json_reader.h"
#include "api/site_origin.h"
#include "app/core/app_localizations.h"

using namespace Qt::StringLiterals;

PdfResponse PdfResponse::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object);
    // An absent "data" is accepted and becomes an undefined value, while the two texts are
    // required.
    PdfResponse response{object.value(u"data"_s), reader.requiredString(u"message"_s),
                         reader.requiredString(u"error_code"_s)};
    static_cast<void>(reader.requiredString(u"developer_message"_s)); // required, though not kept
    return response;
}

PdfClient::PdfClient(QUrl site, QString token)
    : m_logger(makeLogger(u"PdfClient"_s))
    , m_site(std::move(site))
    , m_token(std::move(token))
    , m_network(HttpTransport::makeNetworkAccess())
{
}

QCoro::Task<ApiResult<QByteArray>> PdfClient::getBinaryFile(QUrl address) const
{
    m_logger.info(u"GET: "_s + address.toString());
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    const AppLocalizations *localizations = AppLocalizations::instance();
    HttpRequest request{"GET", address, {{"Content-Type", "application/json"}}, std::nullopt, {}};
    if (const std::optional<QString> authorization = authorizationForLink(address, m_site, m_token)) {
        request.headers.append({"Authorization", authorization->toUtf8()});
    }
    request.headers.append({"Accept-Language", localizations ? localizations->selectedLanguageCode().toUtf8() : "en"});
    // 64 << 20 is 67,108,864 bytes; the limit must be set before the request is moved into the
    // call below.
    request.answer.maxBodyBytes = MaxPdfBytes;
    const HttpResponse response = co_await HttpTransport::sendOnce(*network, std::move(request), Timeout);
    m_logger.info(u"OUTPUT "_s + QString::number(response.status));
    // Only 200 counts as success: a 204 or 206 goes on to be parsed as an error.
    if (response.status == 200) {
        co_return ok(response.body);
    }
    // Logged before parsing, so a body that fails to parse is still in the log.
    m_logger.info(u"OUTPUT "_s + QString::fromUtf8(response.body));
    const PdfResponse error = PdfResponse::fromJson(parseJsonObject(response.body));
    co_return std::unexpected(ApiFailure{error.errorCode, error.message});
}
