/*
 * Keeps the link between a stored transaction and its sales person, written once per row and then
 * read or removed by the transaction's local database id.
 */
#pragma once

#include "../entities/sales_person_transaction_entity.h"
#include "../pos_dao.h"

/**
 * @class SalesPersonTransactionDAO
 * The sales person recorded for each stored transaction.
 */
class SalesPersonTransactionDAO : public POSDao
{
public:
    using POSDao::POSDao;

    /* A conflicting row fails under Abort; the stored one is not replaced. */
    void addTransaction(const SalesPersonTransactionEntity &row) { insert(row, ConflictStrategy::Abort); }

    /* Returns a list because the query limits nothing to one row; it is empty when no sales person
       was recorded. */
    [[nodiscard]] std::vector<SalesPersonTransactionEntity> getSalesPersonTransactionByTransactionId(qint64 dbTransactionId)
    {
        return connection().queryList<SalesPersonTransactionEntity>(
            QStringLiteral("SELECT * FROM SalesPersonTransactionEntity WHERE dbTransactionId = ?1"), {dbTransactionId});
    }

    void deleteForTransaction(qint64 dbTransactionId)
    {
        connection().execute(QStringLiteral("DELETE FROM SalesPersonTransactionEntity WHERE dbTransactionId = ?1"),
                             {dbTransactionId});
    }
};
