#pragma once

#include "pos_keyed_dao.h"

#include "../entities/pos_customer_email_entity.h"

/**
 * @class POSCustomerEmailDAO
 * E-mail addresses of customers, found by customer id and address: customers who share an address
 * (a family, a company) each keep their own row.
 */
class POSCustomerEmailDAO : public POSKeyedDao
{
public:
    using POSKeyedDao::POSKeyedDao;

    [[nodiscard]] std::vector<POSCustomerEmailEntity> getForCustomers(const QStringList &customerIds);
    [[nodiscard]] std::optional<POSCustomerEmailEntity> getEmail(const QString &customerId, const QString &email);
    void deleteCustomerEmail(const QString &customerId, const QString &email);

    void insertOrUpdate(const POSCustomerEmailEntity &row);
    void insertOrUpdateList(const std::vector<POSCustomerEmailEntity> &rows);
};
