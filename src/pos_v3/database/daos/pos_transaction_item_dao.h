/*
 * Writes, reads and deletes the lines of one transaction, tied to it by the transaction's local
 * database id, over the connection inherited from POSDao.
 */
#pragma once

#include "../entities/pos_transaction_item_entity.h"
#include "../pos_dao.h"

/**
 * @class POSTransactionItemDAO
 * The lines of stored transactions.
 */
class POSTransactionItemDAO : public POSDao
{
public:
    using POSDao::POSDao;

    /* Abort makes a conflicting line fail and leaves the stored one untouched. */
    qint64 addItem(const POSTransactionItemEntity &row) { return insert(row, ConflictStrategy::Abort); }

    /* The query sets no order, so callers must not rely on one. */
    [[nodiscard]] std::vector<POSTransactionItemEntity> getItemsByTransactionId(qint64 dbTransactionId)
    {
        return connection().queryList<POSTransactionItemEntity>(
            QStringLiteral("SELECT * FROM POSTransactionItemEntity WHERE dbTransactionId = ?1"), {dbTransactionId});
    }

    void deleteForTransaction(qint64 dbTransactionId)
    {
        connection().execute(QStringLiteral("DELETE FROM POSTransactionItemEntity WHERE dbTransactionId = ?1"),
                             {dbTransactionId});
    }
};
