#pragma once

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/api_response.h"
#include "api/api_result.h"
#include "app/core/logging.h"
#include "pos_v3/material_request/models/material_request_models.h"
#include "pos_v3/pos_client.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

/**
 * @class MaterialRequestClient
 * The server side of the material requests: the warehouses a POS profile may request from, the paged
 * request lists, one request's details, creating and stopping a request, and validating and submitting
 * a transfer. Like POSClient, an error answer is a failure and a 2xx answer without data is
 * "UnexpectedResponse"; 401, 426, network errors and unreadable answers are raised for the caller's call
 * wrapper. Every call waits at most 10 seconds.
 */
class MaterialRequestClient
{
public:
    /// The rows of a list page.
    static constexpr int PageSize = 20;

    MaterialRequestClient(QUrl siteAddress, QString token);

    [[nodiscard]] QCoro::Task<ApiResult<WarehousesResponseOut>> getWarehouses(QString posProfileId) const;
    /// A page of requests from `start`; `transferType` travels unchanged ("inward" or "outward").
    [[nodiscard]] QCoro::Task<ApiResult<MaterialRequestResponseOut>>
    getMaterialRequest(QString posProfileId, int start, QString transferType, std::optional<QString> scheduleDate,
                       QString search, std::optional<QString> warehouse) const;
    /// `transferType` travels unchanged ("Inward" or "Outward").
    [[nodiscard]] QCoro::Task<ApiResult<MaterialRequestDetailsOut>> getMaterialRequestDetails(QString id,
                                                                                            QString transferType) const;
    [[nodiscard]] QCoro::Task<ApiResult<MaterialTransactionOut>>
    createMaterialRequest(CreateMaterialRequestInputModel request) const;
    /// A POST without a body.
    [[nodiscard]] QCoro::Task<ApiResult<MaterialTransactionOut>> stopMaterialRequest(QString id) const;
    [[nodiscard]] QCoro::Task<ApiResult<ValidateMaterialRequestOut>>
    validateMaterialTransfer(ValidateMaterialRequestIn transfer) const;
    [[nodiscard]] QCoro::Task<ApiResult<ValidateMaterialRequestOut>>
    submitMaterialTransfer(SubmitMaterialTransferIn transfer) const;

    /// The query of "get_material_requests": the optional pairs only when given (and not empty).
    [[nodiscard]] static QueryPairs materialRequestsQuery(const QString &posProfileId, int start,
                                                          const QString &transferType,
                                                          const std::optional<QString> &scheduleDate,
                                                          const QString &search,
                                                          const std::optional<QString> &warehouse);

private:
    /// The one request routine: GET without a body, POST with the given body or none.
    template<typename Out>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> send(bool post, QString endpoint, QueryPairs query,
                                                   std::optional<QByteArray> body, QString name) const
    {
        const QUrl url = resolveEndpoint(m_siteAddress, QStringLiteral("/api/method/vexa_pos.api.") + endpoint, query);
        HttpResponse response;
        if (post) {
            response = co_await ApiCalls::post(url, name, std::move(body), m_logger, ApiCalls::DefaultTimeout, m_token);
        } else {
            response = co_await ApiCalls::get(url, ApiCalls::DefaultTimeout, m_token, name, m_logger);
        }
        co_return decodeApiAnswer(response, name, m_logger, [](const QJsonObject &envelope) {
            return ApiResponse<Out>::fromJson(envelope, readDataObject([](const QJsonObject &object) {
                return readJsonModel<Out>(object);
            }));
        });
    }

    /// Validation and submission share the routine and the name "validateMaterialTransfer".
    [[nodiscard]] QCoro::Task<ApiResult<ValidateMaterialRequestOut>> transfer(QString endpoint, int apiVersion,
                                                                              QByteArray body) const;

    Logger m_logger;
    QUrl m_siteAddress;
    QString m_token;
};
