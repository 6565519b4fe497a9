/*
 * Maps the link between a stored transaction and a sales person to a row and back.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>

/// The sales person recorded for a stored transaction.
struct SalesPersonTransactionEntity {
    static constexpr const char *Table = "SalesPersonTransactionEntity";
    // Both columns form the key, so the key alone would let one transaction have several sales
    // persons, but not the same one twice.
    static constexpr std::array PrimaryKey{"dbTransactionId", "salesPersonId"};

    qint64 dbTransactionId = 0;
    QString salesPersonId;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbTransactionId"), dbTransactionId}, {QStringLiteral("salesPersonId"), salesPersonId}};
    }

    [[nodiscard]] static SalesPersonTransactionEntity fromRow(const SqlRow &row)
    {
        return {row.integer(QStringLiteral("dbTransactionId")), row.text(QStringLiteral("salesPersonId"))};
    }

    bool operator==(const SalesPersonTransactionEntity &) const = default;
};
