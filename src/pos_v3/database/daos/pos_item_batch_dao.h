#pragma once

#include "../entities/pos_item_batch_entity.h"
#include "natural_key_dao.h"

/**
 * @class POSItemBatchDAO
 * Batches of items with their stock, found by item code and batch id. Expiry dates are compared
 * with the local date: a batch is sellable until the end of its expiry day where the shop is.
 */
class POSItemBatchDAO : public NaturalKeyDAO<POSItemBatchEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::optional<POSItemBatchEntity> getById(const QString &itemCode, const QString &batchId)
    {
        return connection().querySingle<POSItemBatchEntity>(
            QStringLiteral("SELECT * FROM POSItemBatchEntity WHERE itemCode = ?1 AND batchId = ?2"), {itemCode, batchId});
    }

    std::vector<POSItemBatchEntity> getBatches(const QStringList &batchIds)
    {
        return connection().queryList<POSItemBatchEntity>(
            QStringLiteral("SELECT * FROM POSItemBatchEntity WHERE batchId IN (?*)"), {}, toSqlParams(batchIds));
    }

    /// The item's batches whose id contains the text and that have not expired.
    std::vector<POSItemBatchEntity> getBatchesByItemCode(const QString &itemCode, const QString &text)
    {
        return connection().queryList<POSItemBatchEntity>(
            QStringLiteral("SELECT * FROM POSItemBatchEntity WHERE itemCode = ?1 AND batchId LIKE '%' || ?2 || '%' "
                           "AND (expiryDate >= date('now', 'localtime') OR expiryDate IS NULL)"),
            {itemCode, text});
    }

    void addToQuantity(const QString &batchId, double amount)
    {
        connection().execute(QStringLiteral("UPDATE POSItemBatchEntity SET batchQty = batchQty + ?2 WHERE batchId = ?1"),
                             {batchId, amount});
    }
};
