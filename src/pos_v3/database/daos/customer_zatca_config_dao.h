#pragma once

#include "pos_keyed_dao.h"

#include "../entities/customer_zatca_config_entity.h"

/**
 * @class CustomerZatcaConfigDAO
 * ZATCA settings of customers, found by customer id.
 */
class CustomerZatcaConfigDAO : public POSKeyedDao
{
public:
    using POSKeyedDao::POSKeyedDao;

    [[nodiscard]] std::optional<CustomerZatcaConfigEntity> getZatcaConfigByCustomerId(const QString &customerId);

    void insertOrUpdate(const CustomerZatcaConfigEntity &row);
    void insertOrUpdateList(const std::vector<CustomerZatcaConfigEntity> &rows);
};
