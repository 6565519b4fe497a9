#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_transaction.h"

#include <array>

/// A sales tax of one POS profile; one row per tax id and profile.
struct SalesTaxEntity : POSLocalizedEntity {
    static constexpr const char *Table = "SalesTaxEntity";
    static constexpr std::array PrimaryKey{"dbId"};

    double rate = 0;
    bool isIncluded = false;
    QString posProfile;

    /// Throws DatabaseError when the tax has no id or no title.
    [[nodiscard]] static SalesTaxEntity fromDomain(const SalesTax &tax, const QString &posProfile);
    [[nodiscard]] SalesTax toDomain() const;

    [[nodiscard]] SqlColumns toColumns() const;
    [[nodiscard]] static SalesTaxEntity fromRow(const SqlRow &row);

    bool operator==(const SalesTaxEntity &) const = default;
};
