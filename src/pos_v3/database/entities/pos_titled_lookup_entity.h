#pragma once

#include "pos_db_entity.h"

#include "api/models/titled_item.h"

#include <array>

/**
 * @class POSTitledLookupEntity
 * A lookup row of id and title (territories, customer types and groups, item groups, address types,
 * item groups restricted in returns); Row names its table.
 */
template<typename Row>
struct POSTitledLookupEntity : POSLocalizedEntity {
    static constexpr std::array PrimaryKey{"dbId"};

    [[nodiscard]] static Row of(const TitledItem &item)
    {
        Row row;
        row.id = item.id;
        row.title = item.title;
        return row;
    }

    [[nodiscard]] TitledItem toTitledItem() const { return {id, title}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns;
        appendLocalizedColumns(columns);
        return columns;
    }

    [[nodiscard]] static Row fromRow(const SqlRow &row)
    {
        Row entity;
        entity.readLocalizedColumns(row);
        return entity;
    }
};

struct POSTerritoryEntity : POSTitledLookupEntity<POSTerritoryEntity> {
    static constexpr const char *Table = "POSTerritoryEntity";
};

struct POSCustomerTypeEntity : POSTitledLookupEntity<POSCustomerTypeEntity> {
    static constexpr const char *Table = "POSCustomerTypeEntity";
};

struct POSCustomerGroupEntity : POSTitledLookupEntity<POSCustomerGroupEntity> {
    static constexpr const char *Table = "POSCustomerGroupEntity";
};

struct POSItemGroupEntity : POSTitledLookupEntity<POSItemGroupEntity> {
    static constexpr const char *Table = "POSItemGroupEntity";
};

struct AddressTypeEntity : POSTitledLookupEntity<AddressTypeEntity> {
    static constexpr const char *Table = "AddressTypeEntity";
};

/// An item group whose returned lines need a supervisor's approval.
struct POSItemGroupRestrictedReturnEntity : POSTitledLookupEntity<POSItemGroupRestrictedReturnEntity> {
    static constexpr const char *Table = "POSItemGroupRestrictedReturnEntity";
};
