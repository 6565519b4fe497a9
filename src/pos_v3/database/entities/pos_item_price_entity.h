#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>

/// A rate of an item in one price list, optionally limited to a batch, a unit or a customer.
struct POSItemPriceEntity : POSEntity {
    static constexpr const char *Table = "POSItemPriceEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    // Names the same column whose value naturalKey() returns; the two must change together.
    static constexpr std::array NaturalKey{"id"};

    QString itemCode;
    double rate = 0;
    QString priceList;
    QString currency;
    std::optional<QString> batchId;
    std::optional<QString> unitOfMeasurement;
    std::optional<QString> customerId;

    [[nodiscard]] QStringList naturalKey() const { return {id}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("rate"), rate},
                           {QStringLiteral("priceList"), priceList},
                           {QStringLiteral("currency"), currency},
                           {QStringLiteral("batchId"), batchId},
                           {QStringLiteral("unitOfMeasurement"), unitOfMeasurement},
                           {QStringLiteral("customerId"), customerId},
                           {QStringLiteral("id"), id}};
        // The base type adds its own columns here; fromRow takes them back through
        // readStoredRowColumns.
        appendStoredRowColumns(columns);
        return columns;
    }

    static POSItemPriceEntity fromRow(const SqlRow &row)
    {
        POSItemPriceEntity price;
        price.itemCode = row.text(QStringLiteral("itemCode"));
        price.rate = row.real(QStringLiteral("rate"));
        price.priceList = row.text(QStringLiteral("priceList"));
        price.currency = row.text(QStringLiteral("currency"));
        price.batchId = row.optionalText(QStringLiteral("batchId"));
        price.unitOfMeasurement = row.optionalText(QStringLiteral("unitOfMeasurement"));
        price.customerId = row.optionalText(QStringLiteral("customerId"));
        price.id = row.text(QStringLiteral("id"));
        price.readStoredRowColumns(row);
        return price;
    }

    // The model's batchNumber becomes batchId. customerId is not set and stays none.
    static POSItemPriceEntity fromDomainModel(const ItemPrice &price)
    {
        POSItemPriceEntity row;
        row.id = price.id;
        row.itemCode = price.itemCode;
        row.batchId = price.batchNumber;
        row.unitOfMeasurement = price.unitOfMeasurement;
        row.currency = price.currency;
        row.rate = price.rate;
        row.priceList = price.priceList;
        return row;
    }

    /// The price without its batch and unit.
    [[nodiscard]] ItemPrice toDomain() const { return {id, itemCode, std::nullopt, std::nullopt, currency, rate, priceList}; }

    // Compares the inherited fields too, so two rows with the same rate and item can still be
    // unequal.
    bool operator==(const POSItemPriceEntity &) const = default;
};
