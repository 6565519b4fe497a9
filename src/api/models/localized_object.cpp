/*
 * Converts between JSON and an id and title that may each be absent, and refuses with
 * std::logic_error where a caller needs one that is not there.
 */
#include "localized_object.h"

#include "api/json/json_reader.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

LocalizedObject LocalizedObject::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {reader.optionalString(u"id"_s), reader.optionalString(u"title"_s), 0};
}

JsonObjectWriter LocalizedObject::toJson() const
{
    // Both go through the std::optional overload, so an absent id still gives "id":null.
    return JsonObjectWriter().add(u"id"_s, id).add(u"title"_s, title);
}

QString LocalizedObject::toString() const
{
    // Only an absent title throws; an empty one is returned.
    if (!title) {
        throw std::logic_error("the object has no title");
    }
    return *title;
}

TitledItem LocalizedObject::toTitledItem() const
{
    if (!id || !title) {
        throw std::logic_error("the object has no id or no title");
    }
    return {*id, *title};
}
