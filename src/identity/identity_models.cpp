/*
 * Reads the token, profile and feature list from the site's JSON, and writes the feature list back
 * under the key it is read from.
 */
#include "identity_models.h"

#include "api/json/json_reader.h"

using namespace Qt::StringLiterals;

UserDataOut UserDataOut::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // Filled by position, so the reads must follow the order in which the struct declares its
    // fields: email, then full name.
    return UserDataOut{reader.requiredString(u"token"_s), reader.requiredString(u"user_id"_s),
                       reader.requiredString(u"email"_s), reader.requiredString(u"full_name"_s)};
}

GetFeaturesOut GetFeaturesOut::fromJson(const QJsonObject &json)
{
    return GetFeaturesOut{JsonReader(json).requiredList(u"features"_s, &FeatureOut::fromJson)};
}

JsonObjectWriter GetFeaturesOut::toJson() const
{
    JsonArrayWriter list;
    for (const FeatureOut &feature : features) {
        list.append(feature.toJson());
    }
    JsonObjectWriter writer;
    writer.add(u"features"_s, list);
    return writer;
}
