/*
 * Keeps the additional phone numbers of customers, one number per row. The domain phone is built
 * from the number alone, so code that loads phones for several customers has to read customerId
 * from the row before converting it.
 */
#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_customer.h"

#include <array>

/// A phone of a customer besides the primary one.
struct POSCustomerPhoneEntity : POSDbEntity {
    static constexpr const char *Table = "POSCustomerPhoneEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString customerId;
    QString phone;

    [[nodiscard]] POSCustomerPhone toDomainModel() const { return {phone}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("customerId"), customerId}, {QStringLiteral("phone"), phone}};
        appendStoredRowColumns(columns);
        return columns;
    }

    [[nodiscard]] static POSCustomerPhoneEntity fromRow(const SqlRow &row)
    {
        POSCustomerPhoneEntity entity;
        entity.customerId = row.text(QStringLiteral("customerId"));
        entity.phone = row.text(QStringLiteral("phone"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    // Includes dbId, so two rows with the same customer and number are unequal when their row
    // numbers differ.
    bool operator==(const POSCustomerPhoneEntity &) const = default;
};
