/*
 * Carries a customer address between the domain model, the entity and the database row. On the way
 * in, the country is split into id and code; on the way out, the caller supplies the country, city
 * and area. toColumns and fromRow mirror each other column by column and leave the columns common
 * to stored rows to the base struct.
 */
#include "customer_address_entity.h"

#include "../database_error.h"

using namespace Qt::StringLiterals;

CustomerAddressEntity CustomerAddressEntity::fromDomainModel(const CustomerAddress &address)
{
    // The domain model allows an address without an id, but the row is found by that id, so the
    // check comes before the dereference below.
    if (!address.addressId) {
        throw DatabaseError(u"An address of customer "_s + address.customerId + u" has no address id"_s);
    }
    // notes and gpsUrl have no source in the domain address and stay empty in the new row.
    CustomerAddressEntity row;
    row.addressId = *address.addressId;
    row.customerId = address.customerId;
    row.countryId = address.country.id;
    row.countryCode = address.country.code;
    row.city = address.city;
    row.area = address.area;
    row.addressType = address.addressType;
    row.addressTitle = address.addressTitle;
    row.addressLine1 = address.addressLine1;
    row.addressLine2 = address.addressLine2;
    row.buildingNumber = address.buildingNumber;
    row.postalCode = address.postalCode;
    return row;
}

// The parameters area and city hide the members of the same names, so the result carries the
// caller's texts and not the stored ones. The stored countryId and countryCode are not used here
// either; a caller that needs them must read them from the entity first.
CustomerAddress CustomerAddressEntity::toDomainModel(std::optional<QString> area, QString city, Country country) const
{
    return {
        .addressId = addressId,
        .customerId = customerId,
        .country = std::move(country),
        .city = std::move(city),
        .area = std::move(area),
        .addressType = addressType,
        .addressTitle = addressTitle,
        .addressLine1 = addressLine1,
        .addressLine2 = addressLine2,
        .buildingNumber = buildingNumber,
        .postalCode = postalCode,
    };
}

SqlColumns CustomerAddressEntity::toColumns() const
{
    SqlColumns columns{
        {u"addressId"_s, addressId},
        {u"customerId"_s, customerId},
        {u"countryId"_s, countryId},
        {u"city"_s, city},
        {u"area"_s, area},
        {u"addressType"_s, addressType},
        {u"addressTitle"_s, addressTitle},
        {u"addressLine1"_s, addressLine1},
        {u"addressLine2"_s, addressLine2},
        {u"notes"_s, notes},
        {u"gpsUrl"_s, gpsUrl},
        {u"countryCode"_s, countryCode},
        {u"buildingNumber"_s, buildingNumber},
        {u"postalCode"_s, postalCode},
    };
    // Adds the columns that POSDbEntity manages; fromRow reads them back through
    // readStoredRowColumns, so the two calls belong together.
    appendStoredRowColumns(columns);
    return columns;
}

// Columns read with optionalText match the std::optional members; a column that becomes nullable
// needs both changed.
CustomerAddressEntity CustomerAddressEntity::fromRow(const SqlRow &row)
{
    CustomerAddressEntity entity;
    entity.addressId = row.text(u"addressId"_s);
    entity.customerId = row.text(u"customerId"_s);
    entity.countryId = row.text(u"countryId"_s);
    entity.city = row.text(u"city"_s);
    entity.area = row.optionalText(u"area"_s);
    entity.addressType = row.text(u"addressType"_s);
    entity.addressTitle = row.text(u"addressTitle"_s);
    entity.addressLine1 = row.text(u"addressLine1"_s);
    entity.addressLine2 = row.optionalText(u"addressLine2"_s);
    entity.notes = row.optionalText(u"notes"_s);
    entity.gpsUrl = row.optionalText(u"gpsUrl"_s);
    entity.countryCode = row.optionalText(u"countryCode"_s);
    entity.buildingNumber = row.optionalText(u"buildingNumber"_s);
    entity.postalCode = row.optionalText(u"postalCode"_s);
    entity.readStoredRowColumns(row);
    return entity;
}
