#pragma once

#include "../entities/pos_item_unit_of_measurement_entity.h"
#include "natural_key_dao.h"

/// The units items are sold in, one row per item and unit (a unique index).
class POSItemUnitOfMeasurementDAO : public NaturalKeyDAO<POSItemUnitOfMeasurementEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    /// The unit comes first, the item code second.
    std::optional<POSItemUnitOfMeasurementEntity> getUomByItemCode(const QString &unitOfMeasurement, const QString &itemCode)
    {
        return connection().querySingle<POSItemUnitOfMeasurementEntity>(
            QStringLiteral("SELECT * FROM POSItemUnitOfMeasurementEntity WHERE unitOfMeasurement = ?1 AND itemCode = ?2"),
            {unitOfMeasurement, itemCode});
    }

    std::vector<POSItemUnitOfMeasurementEntity> getByItemCode(const QString &itemCode)
    {
        return connection().queryList<POSItemUnitOfMeasurementEntity>(
            QStringLiteral("SELECT * FROM POSItemUnitOfMeasurementEntity WHERE itemCode = ?1"), {itemCode});
    }

    std::vector<POSItemUnitOfMeasurementEntity> getByItemCodes(const QStringList &itemCodes)
    {
        return listByItemCodes(itemCodes);
    }
};
