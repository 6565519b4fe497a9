#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>

/// A unit an item is sold in; one row per item and unit.
struct POSItemUnitOfMeasurementEntity : POSDbEntity {
    static constexpr const char *Table = "POSItemUnitOfMeasurementEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    // The pair must keep the order of naturalKey(): item "A1" in unit "Box" gives {"A1", "Box"},
    // matched to these columns by position.
    static constexpr std::array NaturalKey{"itemCode", "unitOfMeasurement"};

    QString itemCode;
    QString unitOfMeasurement;
    // A unit built without a factor counts one to one; both fromRow and fromDomainModel replace
    // this default.
    double conversionFactor = 1;

    [[nodiscard]] QStringList naturalKey() const { return {itemCode, unitOfMeasurement}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("unitOfMeasurement"), unitOfMeasurement},
                           {QStringLiteral("conversionFactor"), conversionFactor}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static POSItemUnitOfMeasurementEntity fromRow(const SqlRow &row)
    {
        POSItemUnitOfMeasurementEntity unit;
        unit.itemCode = row.text(QStringLiteral("itemCode"));
        unit.unitOfMeasurement = row.text(QStringLiteral("unitOfMeasurement"));
        unit.conversionFactor = row.real(QStringLiteral("conversionFactor"));
        unit.readStoredRowColumns(row);
        return unit;
    }

    static POSItemUnitOfMeasurementEntity fromDomainModel(const ItemUnitOfMeasurement &unit)
    {
        POSItemUnitOfMeasurementEntity row;
        row.itemCode = unit.itemCode;
        row.unitOfMeasurement = unit.unitOfMeasurement;
        row.conversionFactor = unit.conversionFactor;
        return row;
    }

    // Leaves out the inherited fields, so a unit that went through the domain model no longer
    // knows its stored row.
    [[nodiscard]] ItemUnitOfMeasurement toDomain() const { return {itemCode, unitOfMeasurement, conversionFactor}; }

    bool operator==(const POSItemUnitOfMeasurementEntity &) const = default;
};
