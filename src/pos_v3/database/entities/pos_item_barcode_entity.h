/*
 * Stores which item a barcode belongs to. The natural key covers both columns, so {"123", "A"} and
 * {"123", "B"} are different keys; keeping a barcode to one item is therefore the task of the code
 * that saves, not of this key.
 */
#pragma once

#include "pos_db_entity.h"

#include <array>

/// One barcode of an item. A barcode names one item: saving it for an item takes it from any other.
struct POSItemBarcodeEntity : POSDbEntity {
    static constexpr const char *Table = "POSItemBarcodeEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    static constexpr std::array NaturalKey{"barcode", "itemCode"};

    QString barcode;
    QString itemCode;

    [[nodiscard]] QStringList naturalKey() const { return {barcode, itemCode}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("barcode"), barcode}, {QStringLiteral("itemCode"), itemCode}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static POSItemBarcodeEntity fromRow(const SqlRow &row)
    {
        POSItemBarcodeEntity entity;
        entity.barcode = row.text(QStringLiteral("barcode"));
        entity.itemCode = row.text(QStringLiteral("itemCode"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    // The barcode comes first here, while the alternative and equivalent rows take the item code
    // first; both are text, so a swap compiles.
    static POSItemBarcodeEntity fromDomain(const QString &barcode, const QString &itemCode)
    {
        POSItemBarcodeEntity row;
        row.barcode = barcode;
        row.itemCode = itemCode;
        return row;
    }

    bool operator==(const POSItemBarcodeEntity &) const = default;
};
