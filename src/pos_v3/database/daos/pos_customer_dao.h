#pragma once

#include "pos_keyed_dao.h"

#include "../entities/pos_customer_entity.h"

/**
 * @class POSCustomerDAO
 * Customer rows, found by the customer id.
 */
class POSCustomerDAO : public POSKeyedDao
{
public:
    using POSKeyedDao::POSKeyedDao;

    [[nodiscard]] std::optional<POSCustomerEntity> getCustomerById(const QString &id);
    /// Every customer whose primary phone is exactly this one, disabled ones included.
    [[nodiscard]] std::vector<POSCustomerEntity> checkCustomerPhoneExists(const QString &phone);
    void setPrimaryPhone(const QString &customerId, const QString &phone);

    void insertOrUpdate(const POSCustomerEntity &row);
    void insertOrUpdateList(const std::vector<POSCustomerEntity> &rows);
    /// Rewrites the stored customer of the same id; false (and nothing written) when there is none.
    bool updateExistingCustomer(POSCustomerEntity row);
    /// Inserts the customer unless one with the same primary phone is stored: the new row id, or -1.
    /// Throws DatabaseError before any statement when the row has no primary phone.
    qint64 addNewCustomer(const POSCustomerEntity &row);
};
