#pragma once

#include "../entities/pos_shift_amount_entity.h"
#include "../pos_dao.h"

/**
 * @class POSShiftAmountDAO
 * The opening amounts of shifts, one per payment method.
 */
class POSShiftAmountDAO : public POSDao
{
public:
    using POSDao::POSDao;

    void addShiftAmount(const POSShiftAmountEntity &row) { insert(row, ConflictStrategy::Abort); }

    [[nodiscard]] std::vector<POSShiftAmountEntity> getAmountsByShiftId(qint64 dbShiftId)
    {
        return connection().queryList<POSShiftAmountEntity>(
            QStringLiteral("SELECT * FROM POSShiftAmountEntity WHERE dbShiftId = ?1"), {dbShiftId});
    }
};
