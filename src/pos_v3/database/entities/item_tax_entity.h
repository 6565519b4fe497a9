#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>

/// The rate of one tax for one item; one row per item and tax.
struct ItemTaxEntity : POSDbEntity {
    static constexpr const char *Table = "ItemTaxEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    static constexpr std::array NaturalKey{"itemCode", "id"};

    QString itemCode;
    // Identifies the tax, not the row; the row number is dbId.
    QString id;
    double rate = 0;

    [[nodiscard]] QStringList naturalKey() const { return {itemCode, id}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemCode"), itemCode}, {QStringLiteral("id"), id},
                           {QStringLiteral("rate"), rate}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static ItemTaxEntity fromRow(const SqlRow &row)
    {
        ItemTaxEntity tax;
        tax.itemCode = row.text(QStringLiteral("itemCode"));
        tax.id = row.text(QStringLiteral("id"));
        tax.rate = row.real(QStringLiteral("rate"));
        tax.readStoredRowColumns(row);
        return tax;
    }

    /// The row of the owning item (not the tax's own item code).
    static ItemTaxEntity fromDomain(const ItemTax &tax, const QString &itemCode)
    {
        ItemTaxEntity row;
        row.itemCode = itemCode;
        row.id = tax.id;
        row.rate = tax.rate;
        return row;
    }

    // The code passed to fromDomain comes back here: a tax with its own code "X" saved for item
    // "A" returns with "A".
    [[nodiscard]] ItemTax toDomain() const { return {id, rate, itemCode}; }

    bool operator==(const ItemTaxEntity &) const = default;
};
