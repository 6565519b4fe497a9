/*
 * Converts a customer's ZATCA buyer identifier between the domain model and a row. The row number
 * exists only on the database side.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include "pos_v3/domain_models/pos_customer.h"

#include <array>

/// A ZATCA buyer identifier of a customer; at most one per customer and type code.
struct ZatcaBuyersIdEntity {
    // The table's name differs from the struct's, so do not derive one from the other.
    static constexpr const char *Table = "ZatcaBuyerId";
    // The key is the row number; it does not by itself keep customer and type code unique.
    static constexpr std::array PrimaryKey{"dbId"};

    std::optional<qint64> dbId;
    QString customerId;
    QString typeCode;
    QString typeName;
    QString value;

    // Leaves dbId empty, so the result differs under == from the same identifier loaded with its
    // number.
    [[nodiscard]] static ZatcaBuyersIdEntity fromDomainModel(const CustomerZatcaBuyersIds &buyerId)
    {
        return {std::nullopt, buyerId.customerId, buyerId.typeCode, buyerId.typeName, buyerId.value};
    }

    [[nodiscard]] CustomerZatcaBuyersIds toDomainModel() const { return {customerId, typeCode, typeName, value}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbId"), dbId},
                {QStringLiteral("customerId"), customerId},
                {QStringLiteral("typeCode"), typeCode},
                {QStringLiteral("typeName"), typeName},
                {QStringLiteral("value"), value}};
    }

    // Four texts follow each other by position; keep them in declaration order.
    [[nodiscard]] static ZatcaBuyersIdEntity fromRow(const SqlRow &row)
    {
        return {row.optionalInteger(QStringLiteral("dbId")), row.text(QStringLiteral("customerId")),
                row.text(QStringLiteral("typeCode")), row.text(QStringLiteral("typeName")),
                row.text(QStringLiteral("value"))};
    }

    bool operator==(const ZatcaBuyersIdEntity &) const = default;
};
