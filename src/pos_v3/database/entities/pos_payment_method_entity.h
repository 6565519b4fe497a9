#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_transaction.h"

#include <array>

/// A payment method of one POS profile; one row per method id and profile.
struct POSPaymentMethodEntity : POSLocalizedEntity {
    static constexpr const char *Table = "POSPaymentMethodEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    bool allowInReturns = false;
    QString posProfile;

    /// Throws DatabaseError when the method has no id or no title.
    [[nodiscard]] static POSPaymentMethodEntity fromDomain(const POSPaymentMethod &method, const QString &posProfile);
    [[nodiscard]] POSPaymentMethod toDomainModel() const;

    [[nodiscard]] SqlColumns toColumns() const;
    [[nodiscard]] static POSPaymentMethodEntity fromRow(const SqlRow &row);

    bool operator==(const POSPaymentMethodEntity &) const = default;
};
