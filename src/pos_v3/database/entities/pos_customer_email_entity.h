/*
 * Turns the e-mail addresses of customers into rows and back. Each row carries the customer's id,
 * so a customer with three addresses has three rows with the same customerId. Going back to the
 * domain model drops dbId and the update stamps.
 */
#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_customer.h"

#include <array>

/// An e-mail address of a customer.
struct POSCustomerEmailEntity : POSDbEntity {
    static constexpr const char *Table = "POSCustomerEmailEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    QString customerId;
    QString email;

    // Leaves dbId absent, as the row has no number before it is inserted.
    [[nodiscard]] static POSCustomerEmailEntity fromDomainModel(const POSCustomerEmail &email)
    {
        POSCustomerEmailEntity entity;
        entity.customerId = email.customerId;
        entity.email = email.email;
        return entity;
    }

    // Both values are text and matched by position, so the customer id must stay first.
    [[nodiscard]] POSCustomerEmail toDomainModel() const { return {customerId, email}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("customerId"), customerId}, {QStringLiteral("email"), email}};
        appendStoredRowColumns(columns);
        return columns;
    }

    [[nodiscard]] static POSCustomerEmailEntity fromRow(const SqlRow &row)
    {
        POSCustomerEmailEntity entity;
        entity.customerId = row.text(QStringLiteral("customerId"));
        entity.email = row.text(QStringLiteral("email"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    bool operator==(const POSCustomerEmailEntity &) const = default;
};
