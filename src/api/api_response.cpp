/*
 * Fills the base part of NoDataResponse, because the inherited reader returns only an ApiResponse.
 */
#include "api_response.h"

NoDataResponse NoDataResponse::fromJson(const QJsonObject &json)
{
    NoDataResponse response;
    static_cast<ApiResponse<QJsonValue> &>(response)
        = ApiResponse<QJsonValue>::fromJson(json, [](const QJsonValue &value) { return value; });
    return response;
}
