#pragma once

#include "api/json/json_reader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

/**
 * @class ApiResponse
 * The answer envelope that the server puts under the top-level "message" of an answer: "data", "message",
 * "error_code" and "developer_message". The three texts are required (a missing or non-text one is a
 * JsonTypeError); "developer_message" is read and dropped; "data", when present and not null, is read by
 * the data type's reader.
 */
template<typename T>
struct ApiResponse {
    std::optional<T> data;
    QString message;
    QString errorCode;

    /// readData turns the JSON value under "data" into a T (throwing JsonTypeError when it cannot).
    template<typename ReadData>
    [[nodiscard]] static ApiResponse fromJson(const QJsonObject &json, ReadData readData)
    {
        const JsonReader reader(json);
        ApiResponse response;
        response.message = reader.requiredString(QStringLiteral("message"));
        response.errorCode = reader.requiredString(QStringLiteral("error_code"));
        (void)reader.requiredString(QStringLiteral("developer_message"));
        const QJsonValue data = json.value(QStringLiteral("data"));
        if (!data.isUndefined() && !data.isNull()) {
            response.data = readData(data);
        }
        return response;
    }

    bool operator==(const ApiResponse &) const = default;
};

/// The envelope of answers without typed data: the data is the JSON value unchanged.
struct NoDataResponse : ApiResponse<QJsonValue> {
    [[nodiscard]] static NoDataResponse fromJson(const QJsonObject &json);
};

/// Reads an object-valued "data" with a model's object reader (a type error for any other kind of value).
template<typename Read>
[[nodiscard]] auto readDataObject(Read read)
{
    return [read](const QJsonValue &value) {
        if (!value.isObject()) {
            throw JsonTypeError(JsonReader::kindError(QStringLiteral("data"), u"an object", value));
        }
        return read(value.toObject());
    };
}
