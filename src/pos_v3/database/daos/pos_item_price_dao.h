#pragma once

#include "../entities/pos_item_price_entity.h"
#include "natural_key_dao.h"

/// Price-list rates of items, keyed by the server's price id.
class POSItemPriceDAO : public NaturalKeyDAO<POSItemPriceEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    /// Every price row of the items, in the order they were stored.
    std::vector<POSItemPriceEntity> getByItemCodes(const QStringList &itemCodes) { return listByItemCodes(itemCodes); }

    std::optional<POSItemPriceEntity> getById(const QString &id)
    {
        return connection().querySingle<POSItemPriceEntity>(QStringLiteral("SELECT * FROM POSItemPriceEntity WHERE id = ?1"),
                                                            {id});
    }

    /// The one price of that list, item and batch.
    std::optional<POSItemPriceEntity> getItemPrice(const QString &priceList, const QString &itemCode, const QString &batchId)
    {
        return connection().querySingle<POSItemPriceEntity>(
            QStringLiteral("SELECT * FROM POSItemPriceEntity WHERE priceList = ?1 AND itemCode = ?2 AND batchId = ?3"),
            {priceList, itemCode, batchId});
    }
};
