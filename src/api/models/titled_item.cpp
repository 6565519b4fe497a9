/*
 * Reads and writes a record whose id and title must both be texts; JsonReader throws JsonTypeError
 * otherwise.
 */
#include "titled_item.h"

#include "api/json/json_reader.h"

using namespace Qt::StringLiterals;

TitledItem TitledItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {reader.requiredString(u"id"_s), reader.requiredString(u"title"_s)};
}

JsonObjectWriter TitledItem::toJson() const
{
    return JsonObjectWriter().add(u"id"_s, id).add(u"title"_s, title);
}
