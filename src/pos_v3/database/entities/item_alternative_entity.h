/*
 * Maps an item and one possible replacement to a table row and back. fromDomain builds the row for
 * saving, toColumns writes it out and fromRow rebuilds it from a query result, so the column names
 * in the last two must match. The pair has a direction: {"A", "B"} and {"B", "A"} are two
 * different keys.
 */
#pragma once

#include "pos_db_entity.h"

#include <array>

/// An item that can replace another; one row per pair.
struct ItemAlternativeEntity : POSDbEntity {
    static constexpr const char *Table = "ItemAlternativeEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    static constexpr std::array NaturalKey{"itemCode", "alternativeItemCode"};

    QString itemCode;
    QString alternativeItemCode;

    // Gives the values in the order of the names in NaturalKey, so the two must change together.
    [[nodiscard]] QStringList naturalKey() const { return {itemCode, alternativeItemCode}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("alternativeItemCode"), alternativeItemCode}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static ItemAlternativeEntity fromRow(const SqlRow &row)
    {
        ItemAlternativeEntity entity;
        entity.itemCode = row.text(QStringLiteral("itemCode"));
        entity.alternativeItemCode = row.text(QStringLiteral("alternativeItemCode"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    static ItemAlternativeEntity fromDomain(const QString &itemCode, const QString &alternativeItemCode)
    {
        ItemAlternativeEntity row;
        row.itemCode = itemCode;
        row.alternativeItemCode = alternativeItemCode;
        return row;
    }

    bool operator==(const ItemAlternativeEntity &) const = default;
};
