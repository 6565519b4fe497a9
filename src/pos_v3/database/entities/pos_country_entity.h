/*
 * Holds a lookup country as a row, adding a code to the id and title that the localized base
 * writes and reads.
 */
#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_customer.h"

#include <array>

/// A country of the lookups with its country code.
struct POSCountryEntity : POSLocalizedEntity {
    static constexpr const char *Table = "POSCountryEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString code;

    // Filled by position: all three values are text, so a swap would still compile.
    [[nodiscard]] Country toDomainModel() const { return {id, title, code}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("code"), code}};
        // Adds id, title and the stored-row columns, so none of them may be listed above.
        appendLocalizedColumns(columns);
        return columns;
    }

    [[nodiscard]] static POSCountryEntity fromRow(const SqlRow &row)
    {
        POSCountryEntity entity;
        entity.code = row.text(QStringLiteral("code"));
        entity.readLocalizedColumns(row);
        return entity;
    }

    bool operator==(const POSCountryEntity &) const = default;
};
