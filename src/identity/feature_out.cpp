/*
 * Turns a feature and its one-time-code settings into JSON and back under the same key names.
 * FeatureOut leaves the nested "totp" object to TotpOut in both directions.
 */
#include "feature_out.h"

#include "api/json/json_reader.h"

using namespace Qt::StringLiterals;

TotpOut TotpOut::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return TotpOut{reader.optionalString(u"key"_s), reader.optionalInt(u"interval"_s),
                   reader.optionalBool(u"needs_auth"_s)};
}

JsonObjectWriter TotpOut::toJson() const
{
    JsonObjectWriter writer;
    writer.add(u"key"_s, key).add(u"interval"_s, interval).add(u"needs_auth"_s, needsAuth);
    return writer;
}

FeatureOut FeatureOut::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return FeatureOut{reader.requiredString(u"id"_s), reader.requiredString(u"title"_s),
                      reader.optionalModel(u"totp"_s, &TotpOut::fromJson)};
}

JsonObjectWriter FeatureOut::toJson() const
{
    JsonObjectWriter writer;
    writer.add(u"id"_s, id).add(u"title"_s, title);
    // Absent settings are still written, as an explicit null, so the key is present in each
    // feature object.
    if (totp) {
        writer.add(u"totp"_s, totp->toJson());
    } else {
        writer.addNull(u"totp"_s);
    }
    return writer;
}
