#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>

/// A batch of an item with its stock; found by item code and batch id, so two items may share an id.
struct POSItemBatchEntity : POSDbEntity {
    static constexpr const char *Table = "POSItemBatchEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    static constexpr std::array NaturalKey{"itemCode", "batchId"};

    QString batchId;
    QString itemCode;
    std::optional<QString> productionDate;
    std::optional<QString> expiryDate;
    double batchQty = 0;

    // Item code first, as in NaturalKey, although the fields are declared the other way round.
    // Batch "B1" of items "A" and "C" gives {"A", "B1"} and {"C", "B1"}.
    [[nodiscard]] QStringList naturalKey() const { return {itemCode, batchId}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("batchId"), batchId},
                           {QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("productionDate"), productionDate},
                           {QStringLiteral("expiryDate"), expiryDate},
                           {QStringLiteral("batchQty"), batchQty}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static POSItemBatchEntity fromRow(const SqlRow &row)
    {
        POSItemBatchEntity batch;
        batch.batchId = row.text(QStringLiteral("batchId"));
        batch.itemCode = row.text(QStringLiteral("itemCode"));
        batch.productionDate = row.optionalText(QStringLiteral("productionDate"));
        batch.expiryDate = row.optionalText(QStringLiteral("expiryDate"));
        batch.batchQty = row.real(QStringLiteral("batchQty"));
        batch.readStoredRowColumns(row);
        return batch;
    }

    static POSItemBatchEntity fromDomainModel(const POSBatch &batch, const QString &itemCode)
    {
        POSItemBatchEntity row;
        row.batchId = batch.batchId;
        row.itemCode = itemCode;
        row.productionDate = batch.productionDate;
        row.expiryDate = batch.expiryDate;
        // The same number under two names: qty in the domain model, batchQty in the row.
        row.batchQty = batch.qty;
        return row;
    }

    // Filled by position; the two dates have the same type, so swapping them would compile.
    [[nodiscard]] POSBatch toDomainModel() const { return {batchId, productionDate, expiryDate, batchQty}; }

    bool operator==(const POSItemBatchEntity &) const = default;
};
