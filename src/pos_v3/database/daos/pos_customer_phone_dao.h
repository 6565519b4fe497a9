#pragma once

#include "pos_keyed_dao.h"

#include "../entities/pos_customer_phone_entity.h"

#include <QHash>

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
    /// Deletes each customer's stored phones that its list lacks; an empty list deletes all of them.
    void deleteCustomerPhonesNotIn(const QHash<QString, QStringList> &phonesByCustomer);

    void insertOrUpdate(const POSCustomerPhoneEntity &row);
    void insertOrUpdateList(const std::vector<POSCustomerPhoneEntity> &rows);
};
