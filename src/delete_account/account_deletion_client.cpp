/*
 * Sends the account-deletion requests and turns the answers into typed results. Each method awaits
 * the HTTP response, then gives it to the shared decoder with the call's name and a reader for the
 * expected data. The methods change no members, so one client can serve several calls.
 */
#include "account_deletion_client.h"

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/api_response.h"

using namespace Qt::StringLiterals;

namespace
{
// Returns a callable, not a value: the decoder receives the envelope reader for Out as an
// argument.
template<typename Out>
auto readModel()
{
    return [](const QJsonObject &envelope) {
        return ApiResponse<Out>::fromJson(envelope, readDataObject(&readJsonModel<Out>));
    };
}
} // namespace

AccountDeletionClient::AccountDeletionClient(QUrl site, QString token)
    : m_site(std::move(site))
    , m_token(std::move(token))
    , m_logger(makeLogger(u"AccountDeletionClient"_s))
{
}

// The logger member is used after the await, so the client must stay alive until the task has
// finished.
QCoro::Task<ApiResult<DeletionMasterDataOut>> AccountDeletionClient::getDeletionMasterData() const
{
    const QString name = u"getDeletionMasterData"_s;
    // The path has no leading slash, so it is resolved against the site's own path: "/shop/" gives
    // "/shop/api/method/...", while "/shop" without the closing slash gives "/api/method/...".
    const HttpResponse response
        = co_await ApiCalls::get(m_site.resolved(QUrl(u"api/method/vexa_pos.api.get_user_deletion_master_data"_s)),
                                 ApiCalls::DefaultTimeout, m_token, name, m_logger);
    co_return decodeApiAnswer(response, name, m_logger, readModel<DeletionMasterDataOut>());
}

QCoro::Task<ApiResult<RequestUserDeletionOut>> AccountDeletionClient::requestUserDeletion(RequestUserDeletionIn body) const
{
    const QString name = u"requestUserDeletion"_s;
    const HttpResponse response
        = co_await ApiCalls::post(m_site.resolved(QUrl(u"api/method/vexa_pos.api.request_user_deletion"_s)), name,
                                  writeJsonModel(body).toJson(), m_logger, ApiCalls::DefaultTimeout, m_token);
    co_return decodeApiAnswer(response, name, m_logger, readModel<RequestUserDeletionOut>());
}

QCoro::Task<ApiResult<QJsonValue>> AccountDeletionClient::cancelUserDeletion() const
{
    const QString name = u"cancelUserDeletion"_s;
    // Nothing is sent as a body, and the answer is read as one without data.
    const HttpResponse response
        = co_await ApiCalls::post(m_site.resolved(QUrl(u"api/method/vexa_pos.api.cancel_user_deletion"_s)), name,
                                  std::nullopt, m_logger, ApiCalls::DefaultTimeout, m_token);
    co_return decodeApiAnswer(response, name, m_logger, &NoDataResponse::fromJson);
}
