#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>

/// A serial number of an item; found by item code and serial number.
struct POSItemSerialEntity : POSDbEntity {
    static constexpr const char *Table = "POSItemSerialEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    // Same columns and same order as the values from naturalKey(); swapping one list alone would
    // pair an item code with a serial number.
    static constexpr std::array NaturalKey{"itemCode", "serialNumber"};

    QString serialNumber;
    QString itemCode;
    std::optional<QString> batchNumber;
    QString status;

    [[nodiscard]] QStringList naturalKey() const { return {itemCode, serialNumber}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("serialNumber"), serialNumber},
                           {QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("batchNumber"), batchNumber},
                           {QStringLiteral("status"), status}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static POSItemSerialEntity fromRow(const SqlRow &row)
    {
        POSItemSerialEntity serial;
        serial.serialNumber = row.text(QStringLiteral("serialNumber"));
        serial.itemCode = row.text(QStringLiteral("itemCode"));
        serial.batchNumber = row.optionalText(QStringLiteral("batchNumber"));
        serial.status = row.text(QStringLiteral("status"));
        serial.readStoredRowColumns(row);
        return serial;
    }

    static POSItemSerialEntity fromDomainModel(const POSSerial &serial)
    {
        POSItemSerialEntity row;
        row.serialNumber = serial.serialNumber;
        row.itemCode = serial.itemCode;
        row.batchNumber = serial.batchNumber;
        row.status = serial.status;
        return row;
    }

    // Filled by position, so the order must follow the members of POSSerial; exchanging two of the
    // text fields would still compile.
    [[nodiscard]] POSSerial toDomainModel() const { return {serialNumber, itemCode, batchNumber, status}; }

    bool operator==(const POSItemSerialEntity &) const = default;
};
