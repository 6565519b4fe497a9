/*
 * Maps each material-request operation onto one HTTP call: a method picks the endpoint, the query
 * pairs and the JSON body, and the send template in the header fetches and decodes the answer.
 * Validation and submission take one step more, through transfer, which adds the API version. No
 * method changes the object, so no call depends on an earlier one.
 */
#include "material_request_client.h"

using namespace Qt::StringLiterals;

MaterialRequestClient::MaterialRequestClient(QUrl siteAddress, QString token)
    : m_logger(makeLogger(u"MaterialRequestClient"_s))
    , m_siteAddress(std::move(siteAddress))
    , m_token(std::move(token))
{
}

// Starts with five fixed pairs and appends the filters that are set. With start 40, type "inward"
// and no filter it yields api_version=2, pos_profile_id, start=40, limit=20 and
// transfer_type=inward.
QueryPairs MaterialRequestClient::materialRequestsQuery(const QString &posProfileId, int start,
                                                        const QString &transferType,
                                                        const std::optional<QString> &scheduleDate,
                                                        const QString &search, const std::optional<QString> &warehouse)
{
    QueryPairs query{{u"api_version"_s, u"2"_s},
                     {u"pos_profile_id"_s, posProfileId},
                     {u"start"_s, QString::number(start)},
                     {u"limit"_s, QString::number(PageSize)},
                     {u"transfer_type"_s, transferType}};
    if (warehouse && !warehouse->isEmpty()) {
        query.append({u"warehouse"_s, *warehouse});
    }
    // Only presence is tested here, so "no date" must be passed as nullopt; an empty string would
    // be sent.
    if (scheduleDate) {
        query.append({u"schedule_date"_s, *scheduleDate});
    }
    if (!search.isEmpty()) {
        query.append({u"search"_s, search});
    }
    return query;
}

// Plain functions handing back the routine's task: no temporary lives inside an awaited expression.

QCoro::Task<ApiResult<WarehousesResponseOut>> MaterialRequestClient::getWarehouses(QString posProfileId) const
{
    // With false the call is a GET, and send ignores the body argument.
    return send<WarehousesResponseOut>(false, u"get_warehouses"_s, {{u"pos_profile_id"_s, posProfileId}},
                                       std::nullopt, u"getWarehouses"_s);
}

QCoro::Task<ApiResult<MaterialRequestResponseOut>>
MaterialRequestClient::getMaterialRequest(QString posProfileId, int start, QString transferType,
                                          std::optional<QString> scheduleDate, QString search,
                                          std::optional<QString> warehouse) const
{
    // The query is built before send starts and moves into its coroutine, so the returned task
    // holds no reference to these parameters.
    return send<MaterialRequestResponseOut>(
        false, u"get_material_requests"_s,
        materialRequestsQuery(posProfileId, start, transferType, scheduleDate, search, warehouse), std::nullopt,
        u"getMaterialRequest"_s);
}

QCoro::Task<ApiResult<MaterialRequestDetailsOut>> MaterialRequestClient::getMaterialRequestDetails(QString id,
                                                                                                 QString transferType) const
{
    // The version is written out here because this query bypasses materialRequestsQuery; changing
    // it there leaves this one as it is.
    return send<MaterialRequestDetailsOut>(false, u"get_material_request_details"_s,
                                           {{u"id"_s, id}, {u"transfer_type"_s, transferType}, {u"api_version"_s, u"2"_s}},
                                           std::nullopt, u"getMaterialRequestDetails"_s);
}

QCoro::Task<ApiResult<MaterialTransactionOut>>
MaterialRequestClient::createMaterialRequest(CreateMaterialRequestInputModel request) const
{
    return send<MaterialTransactionOut>(true, u"create_material_request"_s, {}, writeJsonModel(request).toJson(),
                                        u"createMaterialRequest"_s);
}

QCoro::Task<ApiResult<MaterialTransactionOut>> MaterialRequestClient::stopMaterialRequest(QString id) const
{
    // The id travels in the query, since this POST has no body.
    return send<MaterialTransactionOut>(true, u"stop_material_request"_s, {{u"id"_s, id}}, std::nullopt,
                                        u"stopMaterialRequest"_s);
}

QCoro::Task<ApiResult<ValidateMaterialRequestOut>>
MaterialRequestClient::validateMaterialTransfer(ValidateMaterialRequestIn transfer) const
{
    // The this-> is required: the parameter transfer hides the method of the same name. Validation
    // asks for API version 1, submission for version 2.
    return this->transfer(u"validate_material_transfer"_s, 1, writeJsonModel(transfer).toJson());
}

QCoro::Task<ApiResult<ValidateMaterialRequestOut>>
MaterialRequestClient::submitMaterialTransfer(SubmitMaterialTransferIn transfer) const
{
    return this->transfer(u"submit_material_transfer"_s, 2, writeJsonModel(transfer).toJson());
}

QCoro::Task<ApiResult<ValidateMaterialRequestOut>> MaterialRequestClient::transfer(QString endpoint, int apiVersion,
                                                                                   QByteArray body) const
{
    return send<ValidateMaterialRequestOut>(true, std::move(endpoint), {{u"api_version"_s, QString::number(apiVersion)}},
                                            std::move(body), u"validateMaterialTransfer"_s);
}
