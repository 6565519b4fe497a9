/*
 * Works out the customer chooser's list height, row names, row selection and starting filters,
 * from the arguments alone and with no state kept.
 */
#include "listing_item_selector.h"

using namespace Qt::StringLiterals;

qreal ListingItemSelector::listMaxHeight(bool landscape, qreal screenHeight)
{
    return screenHeight * (landscape ? 0.65 : 0.8);
}

QString ListingItemSelector::personName(const ListingItemOut &row)
{
    const std::optional<ListingItemPropertyOut> name = row.field(u"full_name"_s);
    return name ? name->displayValue.value_or(QString()) : QString();
}

bool ListingItemSelector::isSelected(const ListingItemOut &row, const QString &selectedId)
{
    // A row without an id is not selected, even when selectedId is empty.
    return row.hasId() && row.idText() == selectedId;
}

QVariantMap ListingItemSelector::customerFilters(const QString &posProfileId)
{
    return {{u"pos_profile_id"_s, posProfileId}};
}
