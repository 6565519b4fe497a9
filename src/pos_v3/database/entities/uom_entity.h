/*
 * Maps a unit of measurement to a row and back. Its own two columns are handled here, and the
 * columns shared by stored rows are left to the base type.
 */
#pragma once

#include "pos_db_entity.h"

#include <array>

/// A unit of measurement of the lookups; whether quantities in it must be whole.
struct UOMEntity : POSDbEntity {
    static constexpr const char *Table = "UOMEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString id;
    bool mustBeWholeNumber = false;

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("id"), id}, {QStringLiteral("mustBeWholeNumber"), mustBeWholeNumber}};
        // Needs its counterpart readStoredRowColumns in fromRow; without either, the base type's
        // fields would be lost between save and load.
        appendStoredRowColumns(columns);
        return columns;
    }

    [[nodiscard]] static UOMEntity fromRow(const SqlRow &row)
    {
        UOMEntity entity;
        entity.id = row.text(QStringLiteral("id"));
        entity.mustBeWholeNumber = row.boolean(QStringLiteral("mustBeWholeNumber"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    bool operator==(const UOMEntity &) const = default;
};
