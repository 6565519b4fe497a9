/*
 * Turns what the user searches for into filters, and an item into the plain values its card shows.
 * Nothing is kept between calls, so each result depends on the arguments and, for the stock text,
 * on the current translations.
 */
#include "item_search_rules.h"

#include "pos_shared/template_value.h"
#include "app/core/app_localizations.h"

using namespace Qt::StringLiterals;

namespace ItemSearchRules
{
std::optional<QList<Filter>> searchTextFilters(const QString &text)
{
    // Tested before the length: a size of 0 is also under the minimum, so the other order would
    // return nullopt and clearing the field could not lift the search.
    if (text.isEmpty()) {
        return QList<Filter>();
    }
    if (text.size() < MinimumSearchLength) {
        return std::nullopt;
    }
    QList<Filter> filters;
    for (const QString &field : {u"id"_s, u"title"_s, u"batchNumber"_s, u"itemGroupId"_s, u"serialNumber"_s,
                                 u"barcode"_s, u"description"_s}) {
        filters.append({field, text});
    }
    return filters;
}

QList<Filter> advancedFilters(const QMap<QString, QString> &filterFields)
{
    QList<Filter> filters;
    for (const auto &[field, text] : filterFields.asKeyValueRange()) {
        filters.append({field, text});
    }
    return filters;
}

QString inStockText(double quantity)
{
    return AppLocalizations::instance()->valueOfFormat(u"in_stock"_s, {numberText(quantity)});
}

ItemCard itemCard(const POSItem &item, TransactionType type, bool hideUnavailableItems, bool showOfferBanners)
{
    const bool sales = type == TransactionType::Sales;
    ItemCard card;
    card.inStock = item.quantity > 0;
    card.outOfStock = hideUnavailableItems && !card.inStock && sales;
    // Case and outer spaces are ignored, so " ABC-1" and "abc-1" count as the same.
    card.idEqualsTitle = item.id.trimmed().toLower() == item.title.trimmed().toLower();
    card.showOfferBanner = item.applicableForOffer && showOfferBanners;
    card.showsStock = sales;
    // In any other transaction type the text stays empty and the shortage mark false, whatever the
    // item holds.
    if (sales) {
        card.stockText = card.inStock ? inStockText(item.quantity)
                                      : AppLocalizations::instance()->translate(u"out_of_stock"_s);
        card.isShortage = item.drugInfo && item.drugInfo->shortageItem;
    }
    return card;
}
} // namespace ItemSearchRules
