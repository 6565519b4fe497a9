/*
 * Posts the contact form as JSON and decodes the answer into an ApiResult.
 */
#include "contact_us_client.h"

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/api_response.h"
#include "api/json/json_writer.h"

using namespace Qt::StringLiterals;

ContactUsClient::ContactUsClient(QUrl site)
    : m_site(std::move(site))
    , m_logger(makeLogger(u"ContactUsClient"_s))
{
}

QCoro::Task<ApiResult<QJsonValue>> ContactUsClient::submitContactMessage(QString details, QString email, QString title,
                                                                         QString type) const
{
    const QString name = u"submitContactMessage"_s;
    JsonObjectWriter body;
    body.add(u"email"_s, email).add(u"type"_s, type).add(u"title"_s, title).add(u"details"_s, details);
    // The path is relative, so the site's trailing slash matters: a site path of /shop/ keeps
    // shop, while /shop has it replaced.
    const HttpResponse response = co_await ApiCalls::post(m_site.resolved(QUrl(u"api/method/vexa_pos.api.contact_us"_s)),
                                                          name, body.toJson(), m_logger, ApiCalls::DefaultTimeout);
    // The logger member is used after the wait, so this client must outlive the task.
    co_return decodeApiAnswer(response, name, m_logger, &NoDataResponse::fromJson);
}
