#pragma once

#include "api/api_result.h"
#include "api/increasing_timeout_retry_client.h"
#include "api/json/json_reader.h"
#include "app/core/logging.h"

#include <QJsonObject>
#include <QString>

/// The failure for an answer that is neither a success envelope nor one of the two error forms.
[[nodiscard]] ApiFailure unexpectedResponseFailure();

/// The failure for an error answer (status outside 200 to 299): the application form
/// {"message": {"message", "error_code"}}, the server-exception form {"exception", "exc_type"}, or
/// "UnexpectedResponse" for anything else, a body that is not JSON included. Logs
/// methodName + " failed with status code " + status at error level.
[[nodiscard]] ApiFailure errorAnswerFailure(const HttpResponse &response, const QString &methodName,
                                            const Logger &logger);

/**
 * The shape of every client method's body after its ApiCalls request: a 2xx answer's "message" is read
 * by the endpoint's envelope reader (a JsonFormatError or JsonTypeError for a broken one, which the call
 * wrapper turns into a failure); its data is the success, no data is "UnexpectedResponse". Any other
 * status is an error answer (errorAnswerFailure).
 */
template<typename ReadEnvelope>
[[nodiscard]] auto decodeApiAnswer(const HttpResponse &response, const QString &methodName, const Logger &logger,
                                   ReadEnvelope readEnvelope)
    -> ApiResult<typename decltype(readEnvelope(QJsonObject()).data)::value_type>
{
    if (response.status < 200 || response.status > 299) {
        return std::unexpected(errorAnswerFailure(response, methodName, logger));
    }
    const QJsonObject answer = parseJsonObject(response.body);
    auto envelope = readEnvelope(JsonReader(answer).requiredObject(QStringLiteral("message")));
    if (!envelope.data) {
        return std::unexpected(unexpectedResponseFailure());
    }
    return ok(std::move(*envelope.data));
}
