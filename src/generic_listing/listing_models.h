#pragma once

#include "api/api_response.h"
#include "api/json/json_model.h"
#include "api/models/localized_object.h"
#include "api/models/titled_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <tuple>

/// One filter of a listing: its plug-in type ("DropDown", "DateTime", "Equality", "Flag"; any other type is
/// carried and ignored), its query key and label, and what a filter form needs to offer it.
struct ListingFilterOut {
    QString type;
    QString id;
    QString title;
    bool isEnabled = true;
    bool isSearchable = false;
    bool isMultiple = false;
    std::optional<QDateTime> minDateTime;
    std::optional<QDateTime> maxDateTime;
    std::optional<bool> dateOnly;
    std::optional<bool> timeOnly;
    std::optional<QList<LocalizedObject>> lookups;
    std::optional<QStringList> initialSelections;

    /// The kept fields; "initial_flag_value" is checked (a boolean when present) but not kept.
    static auto jsonFields()
    {
        using F = ListingFilterOut;
        return std::tuple{jsonField(u"type", &F::type), jsonField(u"id", &F::id), jsonField(u"title", &F::title),
                          jsonFieldOrDefault(u"is_enabled", &F::isEnabled),
                          jsonFieldOrDefault(u"is_searchable", &F::isSearchable),
                          jsonFieldOrDefault(u"is_multiple", &F::isMultiple),
                          jsonField(u"min_date_time", &F::minDateTime), jsonField(u"max_date_time", &F::maxDateTime),
                          jsonField(u"date_only", &F::dateOnly), jsonField(u"time_only", &F::timeOnly),
                          jsonField(u"lookups", &F::lookups), jsonField(u"initial_selections", &F::initialSelections)};
    }
    [[nodiscard]] static ListingFilterOut fromJson(const QJsonObject &json);

    bool operator==(const ListingFilterOut &) const = default;
};

/// The sort parameter of a listing and its choices (the chosen one's id is sent).
struct ListingSortOut {
    std::optional<QString> id;
    std::optional<QList<TitledItem>> lookups;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &ListingSortOut::id), jsonField(u"lookups", &ListingSortOut::lookups)};
    }
    bool operator==(const ListingSortOut &) const = default;
};

/// What the server says of a listing: its filters, sort, free-text search and scanned-code parameters.
struct ListingMetadataOut {
    std::optional<QList<ListingFilterOut>> filters;
    std::optional<ListingSortOut> sort;
    /// "id" is the search's query key, "title" the search field's hint.
    std::optional<TitledItem> search;
    /// "id" is the query key of a scanned code.
    std::optional<LocalizedObject> qr;

    [[nodiscard]] static ListingMetadataOut fromJson(const QJsonObject &json);
    bool operator==(const ListingMetadataOut &) const = default;
};

/// One display field of a row: its key (which the screen maps to a display style), label, raw value (an
/// ISO 8601 date-time for dates, a status word for statuses) and shown value. A field without value is
/// never shown.
struct ListingItemPropertyOut {
    QString id;
    QString title;
    std::optional<QString> value;
    std::optional<QString> displayValue;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &ListingItemPropertyOut::id),
                          jsonField(u"title", &ListingItemPropertyOut::title),
                          jsonField(u"value", &ListingItemPropertyOut::value),
                          jsonField(u"display_value", &ListingItemPropertyOut::displayValue)};
    }
    bool operator==(const ListingItemPropertyOut &) const = default;
};

/// A document or place linked to a row; the key is mapped by the screen to a link kind ("PDF", "GPS").
struct ListingItemLinkOut {
    QString id;
    QString title;
    QString url;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &ListingItemLinkOut::id), jsonField(u"title", &ListingItemLinkOut::title),
                          jsonField(u"url", &ListingItemLinkOut::url)};
    }
    bool operator==(const ListingItemLinkOut &) const = default;
};

/**
 * @class ListingItemOut
 * One row of a listing page: its id (sent with an action), display fields, offered actions and links.
 * QML reads a row as a value: `row.id`, `row.fields` ({"id", "title", "value", "displayValue"}, absent
 * texts as ""), `row.actions` ({"id", "title"}), `row.links` ({"id", "title", "url"}).
 */
struct ListingItemOut {
    Q_GADGET
    QML_VALUE_TYPE(listingRow)

    /// @brief The row's id ("" when the server sent none).
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(bool hasId READ hasId)
    Q_PROPERTY(QVariantList fields READ fieldRows)
    Q_PROPERTY(QVariantList actions READ actionRows)
    Q_PROPERTY(QVariantList links READ linkRows)

public:
    std::optional<QString> id;
    std::optional<QList<ListingItemPropertyOut>> data;
    std::optional<QList<TitledItem>> actions;
    std::optional<QList<ListingItemLinkOut>> links;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &ListingItemOut::id), jsonField(u"data", &ListingItemOut::data),
                          jsonField(u"actions", &ListingItemOut::actions), jsonField(u"links", &ListingItemOut::links)};
    }

    [[nodiscard]] QString idText() const { return id.value_or(QString()); }
    [[nodiscard]] bool hasId() const { return id.has_value(); }
    /// The display fields, in display order (none: an empty list).
    [[nodiscard]] QList<ListingItemPropertyOut> fieldList() const { return data.value_or(QList<ListingItemPropertyOut>()); }
    [[nodiscard]] QList<TitledItem> actionList() const { return actions.value_or(QList<TitledItem>()); }
    [[nodiscard]] QList<ListingItemLinkOut> linkList() const { return links.value_or(QList<ListingItemLinkOut>()); }
    /// The first field with this key, if any.
    [[nodiscard]] std::optional<ListingItemPropertyOut> field(const QString &fieldId) const;

    [[nodiscard]] QVariantList fieldRows() const;
    [[nodiscard]] QVariantList actionRows() const;
    [[nodiscard]] QVariantList linkRows() const;

    bool operator==(const ListingItemOut &) const = default;
};

/// One page of rows.
struct ListingItemsOut {
    std::optional<QList<ListingItemOut>> items;

    static auto jsonFields() { return std::tuple{jsonField(u"items", &ListingItemsOut::items)}; }
    bool operator==(const ListingItemsOut &) const = default;
};

/// The answer envelopes of listing_metadata and listing.
struct ListingMetadataResponse : ApiResponse<ListingMetadataOut> {
    [[nodiscard]] static ListingMetadataResponse fromJson(const QJsonObject &json);
};
struct ListingItemsResponse : ApiResponse<ListingItemsOut> {
    [[nodiscard]] static ListingItemsResponse fromJson(const QJsonObject &json);
};

/// An ISO 8601 date-time text read as the wire models read one ("2024-03-05T10:20:30", a blank for the
/// "T", fractions, "Z" or an offset); none when the text is not one.
[[nodiscard]] std::optional<QDateTime> parseIsoDateTime(const QString &text);
