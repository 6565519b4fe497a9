/*
 * Converts a sales person between the id and title pair used by the API model and a database row.
 * The text id is itself the key, so there is no separate row number.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include "api/models/titled_item.h"

#include <array>

/// A sales person of the site.
struct POSSalesPersonEntity {
    static constexpr const char *Table = "POSSalesPersonEntity";
    static constexpr std::array PrimaryKey{"id"};

    QString id;
    QString title;

    [[nodiscard]] static POSSalesPersonEntity of(const TitledItem &person) { return {person.id, person.title}; }
    [[nodiscard]] TitledItem toTitledItem() const { return {id, title}; }

    [[nodiscard]] SqlColumns toColumns() const { return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}}; }

    // Values fill the fields by position, so a swapped id and title would still compile.
    [[nodiscard]] static POSSalesPersonEntity fromRow(const SqlRow &row)
    {
        return {row.text(QStringLiteral("id")), row.text(QStringLiteral("title"))};
    }

    bool operator==(const POSSalesPersonEntity &) const = default;
};
