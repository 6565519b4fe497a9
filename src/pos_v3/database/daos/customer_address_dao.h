/*
 * Declares the address queries and saves; reading goes by customer or address id, while saving
 * matches on the address id alone.
 */
#pragma once

#include "pos_keyed_dao.h"

#include "../entities/customer_address_entity.h"

/**
 * @class CustomerAddressDAO
 * Addresses of customers, found by the server's address id.
 */
class CustomerAddressDAO : public POSKeyedDao
{
public:
    using POSKeyedDao::POSKeyedDao;

    /* Rows of several customers come back in one list, in no set order. */
    [[nodiscard]] std::vector<CustomerAddressEntity> getForCustomers(const QStringList &customerIds);
    [[nodiscard]] std::optional<CustomerAddressEntity> getAddressById(const QString &addressId);
    void deleteCustomerAddress(const QString &customerId, const QString &addressId);

    void insertOrUpdate(const CustomerAddressEntity &row);
    void insertOrUpdateList(const std::vector<CustomerAddressEntity> &rows);
};
