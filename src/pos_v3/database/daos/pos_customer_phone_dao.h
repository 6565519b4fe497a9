#pragma once

#include "pos_keyed_dao.h"

#include "../entities/pos_customer_phone_entity.h"

/**
 * @class POSCustomerPhoneDAO
 * Additional phones of customers, found by number and customer id.
 */
class POSCustomerPhoneDAO : public POSKeyedDao
{
public:
    using POSKeyedDao::POSKeyedDao;

    [[nodiscard]] std::vector<POSCustomerPhoneEntity> getForCustomers(const QStringList &customerIds);
    [[nodiscard]] std::optional<POSCustomerPhoneEntity> getPhone(const QString &phone, const QString &customerId);
    void deleteCustomerPhone(const QString &customerId, const QString &phone);
    /// Deletes the customer's phones that the list lacks; an empty list deletes all of them.
    void deleteCustomerPhoneNotExists(const QString &customerId, const QStringList &phones);

    void insertOrUpdate(const POSCustomerPhoneEntity &row);
    void insertOrUpdateList(const std::vector<POSCustomerPhoneEntity> &rows);
};
