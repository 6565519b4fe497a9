/*
 * Stores the link from an item to an equivalent one as two item codes plus the stored-row columns.
 * A row made by fromDomain goes out through toColumns and comes back through fromRow, which reads
 * the same column names. A link is one-way: recording it for both items takes two rows.
 */
#pragma once

#include "pos_db_entity.h"

#include <array>

/// An item equivalent to another; one row per pair.
struct ItemEquivalentEntity : POSDbEntity {
    static constexpr const char *Table = "ItemEquivalentEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    static constexpr std::array NaturalKey{"itemCode", "equivalentItemCode"};

    QString itemCode;
    QString equivalentItemCode;

    [[nodiscard]] QStringList naturalKey() const { return {itemCode, equivalentItemCode}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("equivalentItemCode"), equivalentItemCode}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static ItemEquivalentEntity fromRow(const SqlRow &row)
    {
        ItemEquivalentEntity entity;
        entity.itemCode = row.text(QStringLiteral("itemCode"));
        entity.equivalentItemCode = row.text(QStringLiteral("equivalentItemCode"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    static ItemEquivalentEntity fromDomain(const QString &itemCode, const QString &equivalentItemCode)
    {
        ItemEquivalentEntity row;
        row.itemCode = itemCode;
        row.equivalentItemCode = equivalentItemCode;
        return row;
    }

    // Compares the base columns too, so a new row without a dbId differs from the same pair read
    // back with dbId 7.
    bool operator==(const ItemEquivalentEntity &) const = default;
};
