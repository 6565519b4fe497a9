/*
 * Maps a customer's ZATCA settings between the domain model and a table row. The buyer identifiers
 * belong to the domain model but not to this row, so they are handed in when the model is rebuilt.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include "pos_v3/domain_models/pos_customer.h"

#include <array>

/// A customer's ZATCA settings; at most one per customer.
struct CustomerZatcaConfigEntity {
    static constexpr const char *Table = "CustomerZatcaConfig";
    static constexpr std::array PrimaryKey{"dbId"};

    // Empty in a row made from the domain model; filled when the row is read from the database.
    std::optional<qint64> dbId;
    QString customerId;
    std::optional<QString> addressId;
    std::optional<QString> vat;

    [[nodiscard]] static CustomerZatcaConfigEntity fromDomainModel(const CustomerZatcaConfig &config)
    {
        // The values follow the order of the fields. addressId and vat have the same type, so
        // swapping them would still compile.
        return {std::nullopt, config.customerId, config.addressId, config.vat};
    }

    [[nodiscard]] CustomerZatcaConfig toDomainModel(QList<CustomerZatcaBuyersIds> buyerIds) const
    {
        // The list is taken by value and moved into the result, so a caller can give its own list
        // away without a copy.
        return {customerId, addressId, vat, std::move(buyerIds)};
    }

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbId"), dbId},
                {QStringLiteral("customerId"), customerId},
                {QStringLiteral("addressId"), addressId},
                {QStringLiteral("vat"), vat}};
    }

    [[nodiscard]] static CustomerZatcaConfigEntity fromRow(const SqlRow &row)
    {
        // Positional like fromDomainModel: a new field must take the same place here as in the
        // struct.
        return {row.optionalInteger(QStringLiteral("dbId")), row.text(QStringLiteral("customerId")),
                row.optionalText(QStringLiteral("addressId")), row.optionalText(QStringLiteral("vat"))};
    }

    bool operator==(const CustomerZatcaConfigEntity &) const = default;
};
