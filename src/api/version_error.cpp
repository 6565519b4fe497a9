/*
 * Reads a version error from JSON, wrapped in the common ApiResponse form.
 */
#include "version_error.h"

using namespace Qt::StringLiterals;

VersionErrorOut VersionErrorOut::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    VersionErrorOut out;
    out.link = reader.optionalString(u"link"_s);
    // This text and the two versions read next are required: one missing or null fails the whole
    // reading, although the versions are not kept.
    out.errorMessage = reader.requiredString(u"error_message"_s);
    (void)reader.requiredString(u"current_version"_s);
    (void)reader.requiredString(u"minimum_version"_s);
    return out;
}

VersionErrorResponse VersionErrorResponse::fromJson(const QJsonObject &json)
{
    VersionErrorResponse response;
    // ApiResponse's fromJson yields the base type, so its result is assigned to the base part of
    // the response.
    static_cast<ApiResponse<VersionErrorOut> &>(response)
        = ApiResponse<VersionErrorOut>::fromJson(json, readDataObject(&VersionErrorOut::fromJson));
    return response;
}
