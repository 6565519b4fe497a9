/*
 * Stores, lists and removes payment rows by dbTransactionId, the local row id of their
 * transaction, so the transaction has to be inserted before its payments.
 */
#pragma once

#include "../entities/pos_payment_entity.h"
#include "../pos_dao.h"

/**
 * @class POSPaymentDAO
 * The payments of stored transactions.
 */
class POSPaymentDAO : public POSDao
{
public:
    using POSDao::POSDao;

    /* Abort makes a conflicting payment an error instead of replacing the stored one. */
    qint64 addPayment(const POSPaymentEntity &row) { return insert(row, ConflictStrategy::Abort); }

    [[nodiscard]] std::vector<POSPaymentEntity> getPaymentsByTransactionId(qint64 dbTransactionId)
    {
        return connection().queryList<POSPaymentEntity>(
            QStringLiteral("SELECT * FROM POSPaymentEntity WHERE dbTransactionId = ?1"), {dbTransactionId});
    }

    void deleteForTransaction(qint64 dbTransactionId)
    {
        connection().execute(QStringLiteral("DELETE FROM POSPaymentEntity WHERE dbTransactionId = ?1"), {dbTransactionId});
    }
};
