#pragma once

#include "../entities/pos_item_entity.h"
#include "natural_key_dao.h"

/**
 * @class POSItemDAO
 * The items of the catalogue, keyed by item code. Saves never replace a stored item row: a replace
 * would delete it first and cascade to its batches and serials.
 */
class POSItemDAO : public NaturalKeyDAO<POSItemEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::optional<POSItemEntity> getById(const QString &itemCode)
    {
        return connection().querySingle<POSItemEntity>(QStringLiteral("SELECT * FROM POSItemEntity WHERE itemCode = ?1"),
                                                       {itemCode});
    }

    std::vector<POSItemEntity> getItemsByIds(const QStringList &itemCodes) { return listByItemCodes(itemCodes); }

    /// The item that has this barcode; a barcode stored for two items fails with the more-than-one-row error.
    std::optional<POSItemEntity> getItemByBarcode(const QString &barcode)
    {
        return connection().querySingle<POSItemEntity>(
            QStringLiteral("SELECT e.* FROM POSItemEntity AS e JOIN POSItemBarcodeEntity AS b ON e.itemCode = b.itemCode "
                           "WHERE barcode = ?1"),
            {barcode});
    }

    void addToQuantity(const QString &itemCode, double amount)
    {
        connection().execute(QStringLiteral("UPDATE POSItemEntity SET quantity = quantity + ?2 WHERE itemCode = ?1"),
                             {itemCode, amount});
    }

    void removeFromQuantity(const QString &itemCode, double amount)
    {
        connection().execute(QStringLiteral("UPDATE POSItemEntity SET quantity = quantity - ?2 WHERE itemCode = ?1"),
                             {itemCode, amount});
    }

    void updateItemQuantity(const QString &itemCode, double quantity)
    {
        connection().execute(QStringLiteral("UPDATE POSItemEntity SET quantity = ?2 WHERE itemCode = ?1"),
                             {itemCode, quantity});
    }
};
