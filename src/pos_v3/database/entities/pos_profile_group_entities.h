/*
 * Links a POS profile to the item groups and the customer groups it works with, one row per link,
 * in two structs of the same shape. The factory of() takes a group's id and the profile, toColumns
 * and fromRow move the link in and out of its table, and toTitledItem turns it back into a group.
 * Titles are not stored, so they don't survive the round trip.
 */
#pragma once

#include "pos_db_entity.h"

#include "api/models/titled_item.h"

#include <array>

/// An item group that a POS profile sells; read back with its id as title.
struct POSProfileItemGroupEntity : POSDbEntity {
    static constexpr const char *Table = "POSProfileItemGroupEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString itemGroup;
    QString posProfile;

    [[nodiscard]] static POSProfileItemGroupEntity of(const TitledItem &group, const QString &posProfile)
    {
        POSProfileItemGroupEntity row;
        // Only the id is kept: a group {"G1", "Drinks"} is stored as "G1".
        row.itemGroup = group.id;
        row.posProfile = posProfile;
        return row;
    }

    // The id fills both places, so the group stored as "G1" comes back as {"G1", "G1"}. Code that
    // shows a title must look it up elsewhere.
    [[nodiscard]] TitledItem toTitledItem() const { return {itemGroup, itemGroup}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemGroup"), itemGroup}, {QStringLiteral("posProfile"), posProfile}};
        appendStoredRowColumns(columns);
        return columns;
    }

    [[nodiscard]] static POSProfileItemGroupEntity fromRow(const SqlRow &row)
    {
        POSProfileItemGroupEntity entity;
        entity.itemGroup = row.text(QStringLiteral("itemGroup"));
        entity.posProfile = row.text(QStringLiteral("posProfile"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    bool operator==(const POSProfileItemGroupEntity &) const = default;
};

/// A customer group that a POS profile serves; read back with its id as title.
struct POSProfileCustomerGroupEntity : POSDbEntity {
    // A table of its own, so an item group and a customer group with the same id never meet.
    static constexpr const char *Table = "POSProfileCustomerGroupEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString customerGroup;
    QString posProfile;

    [[nodiscard]] static POSProfileCustomerGroupEntity of(const TitledItem &group, const QString &posProfile)
    {
        // The inherited fields keep their defaults here; only fromRow fills them.
        POSProfileCustomerGroupEntity row;
        row.customerGroup = group.id;
        row.posProfile = posProfile;
        return row;
    }

    // Same rule as for item groups: compare these by id, as the title is only a repeat of it.
    [[nodiscard]] TitledItem toTitledItem() const { return {customerGroup, customerGroup}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("customerGroup"), customerGroup}, {QStringLiteral("posProfile"), posProfile}};
        appendStoredRowColumns(columns);
        return columns;
    }

    [[nodiscard]] static POSProfileCustomerGroupEntity fromRow(const SqlRow &row)
    {
        POSProfileCustomerGroupEntity entity;
        entity.customerGroup = row.text(QStringLiteral("customerGroup"));
        entity.posProfile = row.text(QStringLiteral("posProfile"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    bool operator==(const POSProfileCustomerGroupEntity &) const = default;
};
