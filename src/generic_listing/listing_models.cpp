/*
 * Turns listing answers into typed values, and typed rows into the plain maps QML works with. Each
 * response type pairs the shared envelope reader with a reader for its own data object; the
 * metadata reader then goes on to its nested filters, sort, search and code parameters. The row
 * functions flatten optional members, so an absent list gives no rows and an absent text gives "".
 */
#include "listing_models.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

// The flag is read for its check alone. jsonFields() does not name this key, so without the call a
// value of the wrong type would go unnoticed.
ListingFilterOut ListingFilterOut::fromJson(const QJsonObject &json)
{
    (void)JsonReader(json).optionalBool(u"initial_flag_value"_s);
    return readJsonModel<ListingFilterOut>(json);
}

ListingMetadataOut ListingMetadataOut::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    ListingMetadataOut metadata;
    metadata.filters = reader.optionalList(u"filters"_s, &ListingFilterOut::fromJson);
    metadata.sort = reader.optionalModel(u"sort"_s, &readJsonModel<ListingSortOut>);
    metadata.search = reader.optionalModel(u"search"_s, &TitledItem::fromJson);
    metadata.qr = reader.optionalModel(u"qr"_s, &LocalizedObject::fromJson);
    return metadata;
}

std::optional<ListingItemPropertyOut> ListingItemOut::field(const QString &fieldId) const
{
    // fieldList() returns a temporary that lives only as long as the loop, so the match has to
    // leave as a copy.
    for (const ListingItemPropertyOut &property : fieldList()) {
        if (property.id == fieldId) {
            return property;
        }
    }
    return std::nullopt;
}

QVariantList ListingItemOut::fieldRows() const
{
    QVariantList rows;
    for (const ListingItemPropertyOut &property : fieldList()) {
        // An absent value and an empty one both reach QML as ""; C++ code that must tell them
        // apart can use field().
        rows.append(QVariantMap{{u"id"_s, property.id},
                                {u"title"_s, property.title},
                                {u"value"_s, property.value.value_or(QString())},
                                {u"displayValue"_s, property.displayValue.value_or(QString())}});
    }
    return rows;
}

QVariantList ListingItemOut::actionRows() const
{
    QVariantList rows;
    for (const TitledItem &action : actionList()) {
        rows.append(QVariantMap{{u"id"_s, action.id}, {u"title"_s, action.title}});
    }
    return rows;
}

QVariantList ListingItemOut::linkRows() const
{
    QVariantList rows;
    for (const ListingItemLinkOut &link : linkList()) {
        rows.append(QVariantMap{{u"id"_s, link.id}, {u"title"_s, link.title}, {u"url"_s, link.url}});
    }
    return rows;
}

ListingMetadataResponse ListingMetadataResponse::fromJson(const QJsonObject &json)
{
    return {ApiResponse<ListingMetadataOut>::fromJson(json, readDataObject(&ListingMetadataOut::fromJson))};
}

ListingItemsResponse ListingItemsResponse::fromJson(const QJsonObject &json)
{
    return {ApiResponse<ListingItemsOut>::fromJson(json, readDataObject(&readJsonModel<ListingItemsOut>))};
}

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    try {
        // The text is wrapped in a one-key object so that it passes through the same reader as the
        // wire models. Only JsonTypeError becomes "none"; another exception would reach the
        // caller.
        return JsonReader(QJsonObject{{u"value"_s, text}}).requiredDateTime(u"value"_s);
    } catch (const JsonTypeError &) {
        return std::nullopt;
    }
}
