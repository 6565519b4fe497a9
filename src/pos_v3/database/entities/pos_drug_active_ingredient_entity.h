#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>

/// An active ingredient of the drug lookups with its group.
struct POSDrugActiveIngredientEntity : POSLocalizedEntity {
    static constexpr const char *Table = "POSDrugActiveIngredientEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString groupId;

    /// The ingredient's id and title; the group is not given out.
    [[nodiscard]] ActiveIngredient toActiveIngredient() const { return {id, title, 0}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("groupId"), groupId}};
        appendLocalizedColumns(columns);
        return columns;
    }

    [[nodiscard]] static POSDrugActiveIngredientEntity fromRow(const SqlRow &row)
    {
        POSDrugActiveIngredientEntity entity;
        entity.groupId = row.text(QStringLiteral("groupId"));
        entity.readLocalizedColumns(row);
        return entity;
    }

    bool operator==(const POSDrugActiveIngredientEntity &) const = default;
};
