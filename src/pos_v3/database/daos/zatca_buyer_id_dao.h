#pragma once

#include "pos_keyed_dao.h"

#include "../entities/zatca_buyers_id_entity.h"

/**
 * @class ZatcaBuyerIdDAO
 * ZATCA buyer identifiers of customers, found by customer id and type code.
 */
class ZatcaBuyerIdDAO : public POSKeyedDao
{
public:
    using POSKeyedDao::POSKeyedDao;

    [[nodiscard]] std::vector<ZatcaBuyersIdEntity> getByCustomerId(const QString &customerId);
    [[nodiscard]] std::optional<ZatcaBuyersIdEntity> getByCustomerIdAndTypeCode(const QString &customerId,
                                                                                 const QString &typeCode);

    void insertOrUpdate(const ZatcaBuyersIdEntity &row);
    void insertOrUpdateList(const std::vector<ZatcaBuyersIdEntity> &rows);
};
