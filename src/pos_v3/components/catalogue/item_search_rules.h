#pragma once

#include "enums/pos_enums.h"
#include "pos_v3/domain_models/pos_item.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

/**
 * @namespace ItemSearchRules
 * What the item list makes of the search field's text and of the advanced form's map, and what an item
 * card shows of one search hit.
 */
namespace ItemSearchRules
{
/// Any filter's field may contain the text (OR).
inline constexpr auto StandardSearch = "Standard";
/// Every filter must hold (AND).
inline constexpr auto AdvancedSearch = "Advanced";
/// Shorter texts leave the search in force.
inline constexpr qsizetype MinimumSearchLength = 4;

/// The filters a reported text asks for: none for 1 to 3 characters (the search in force stays), no
/// filter for the empty text, else the text as typed in "id", "title", "batchNumber", "itemGroupId",
/// "serialNumber", "barcode" and "description".
[[nodiscard]] std::optional<QList<Filter>> searchTextFilters(const QString &text);
/// One filter per entry of the advanced form's map, in the map's order.
[[nodiscard]] QList<Filter> advancedFilters(const QMap<QString, QString> &filterFields);

/// What an item card shows of its item.
struct ItemCard {
    bool inStock = false;
    /// Disabled: the profile hides items without stock, this one has none, and the list sells.
    bool outOfStock = false;
    /// The id is not shown when it reads as the title.
    bool idEqualsTitle = false;
    bool showOfferBanner = false;
    /// Only a sales list shows stock (the dot, the text and the shortage mark).
    bool showsStock = false;
    /// "in_stock" with the quantity, or "out_of_stock", translated; empty outside a sales list.
    QString stockText;
    bool isShortage = false;

    bool operator==(const ItemCard &) const = default;
};
[[nodiscard]] ItemCard itemCard(const POSItem &item, TransactionType type, bool hideUnavailableItems,
                                bool showOfferBanners);
/// The "in_stock" text of a quantity, in its plain number form (5.0, 2.5).
[[nodiscard]] QString inStockText(double quantity);
} // namespace ItemSearchRules
