/*
 * Describes one stored customer address: its table and key, its columns as fields, and the
 * conversions to and from the domain model and SQL rows.
 */
#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_customer.h"

#include <array>

/// An address of a customer, found by the server's address id.
struct CustomerAddressEntity : POSDbEntity {
    static constexpr const char *Table = "CustomerAddressEntity";
    // The key is the local row id, not the server's addressId, which is an ordinary column here.
    static constexpr std::array PrimaryKey{"dbId"};

    QString addressId;
    QString customerId;
    QString countryId;
    QString city;
    std::optional<QString> area;
    QString addressType;
    QString addressTitle;
    QString addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> notes;
    std::optional<QString> gpsUrl;
    std::optional<QString> countryCode;
    std::optional<QString> buildingNumber;
    std::optional<QString> postalCode;

    /// Throws DatabaseError when the address has no address id.
    [[nodiscard]] static CustomerAddressEntity fromDomainModel(const CustomerAddress &address);
    // The caller passes area, city and country, and these replace the stored ones in the result.
    [[nodiscard]] CustomerAddress toDomainModel(std::optional<QString> area, QString city, Country country) const;

    [[nodiscard]] SqlColumns toColumns() const;
    [[nodiscard]] static CustomerAddressEntity fromRow(const SqlRow &row);

    // Compares the fields of POSDbEntity too, so equal addresses with different base fields are
    // unequal.
    bool operator==(const CustomerAddressEntity &) const = default;
};
