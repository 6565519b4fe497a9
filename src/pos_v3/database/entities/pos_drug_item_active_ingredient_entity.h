/*
 * Links a drug item to its active ingredients, one row per ingredient. The primary key is the pair
 * itself, unlike in the alternative and equivalent rows, so the key is complete once fromDomain
 * has set both texts, even though dbId is still absent.
 */
#pragma once

#include "pos_db_entity.h"

#include <array>

/// An active ingredient of a drug item; keyed by item code and ingredient (dbId is a plain column).
struct POSDrugItemActiveIngredientEntity : POSDbEntity {
    static constexpr const char *Table = "POSDrugItemActiveIngredientEntity";
    static constexpr std::array PrimaryKey{"itemCode", "drugActiveIngredient"};
    // Same columns as PrimaryKey; a further key column has to go into both lists and into
    // naturalKey.
    static constexpr std::array NaturalKey{"itemCode", "drugActiveIngredient"};

    QString itemCode;
    QString drugActiveIngredient;

    [[nodiscard]] QStringList naturalKey() const { return {itemCode, drugActiveIngredient}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("drugActiveIngredient"), drugActiveIngredient}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static POSDrugItemActiveIngredientEntity fromRow(const SqlRow &row)
    {
        POSDrugItemActiveIngredientEntity entity;
        entity.itemCode = row.text(QStringLiteral("itemCode"));
        entity.drugActiveIngredient = row.text(QStringLiteral("drugActiveIngredient"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    // Both arguments are text, so swapping them compiles but stores the ingredient as the item
    // code.
    static POSDrugItemActiveIngredientEntity fromDomain(const QString &itemCode, const QString &ingredient)
    {
        POSDrugItemActiveIngredientEntity row;
        row.itemCode = itemCode;
        row.drugActiveIngredient = ingredient;
        return row;
    }

    bool operator==(const POSDrugItemActiveIngredientEntity &) const = default;
};
