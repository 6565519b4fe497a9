#include "pos_customer_entity.h"

using namespace Qt::StringLiterals;

namespace
{
// Keeps an absent item absent instead of turning it into an empty id. A group with id "G1" and
// title "Retail" becomes "G1"; the title is not stored.
std::optional<QString> idOf(const std::optional<TitledItem> &item)
{
    // The id is wrapped so that both branches can become an optional string; a bare QString and
    // std::nullopt have no common type.
    return item ? std::optional(item->id) : std::nullopt;
}
} // namespace

POSCustomerEntity POSCustomerEntity::fromDomainModel(const POSCustomer &customer)
{
    POSCustomerEntity row;
    row.id = customer.id;
    row.title = customer.title;
    row.disabled = customer.disabled;
    row.primaryPhone = customer.phone;
    row.primaryEmail = customer.email;
    row.profilePicturePath = customer.profilePicturePath;
    row.customerGroupId = idOf(customer.customerGroup);
    row.customerTypeId = idOf(customer.customerType);
    row.territoryId = idOf(customer.territory);
    row.nationalId = customer.nationalId;
    row.totalUnpaid = customer.totalUnpaid();
    row.creditLimit = customer.creditLimit;
    row.notes = customer.notes;
    row.cardNumber = customer.cardNumber;
    return row;
}

// Group, type and territory have the same type, so the compiler does not notice when a caller
// swaps them; territory comes last, after the phones.
POSCustomer POSCustomerEntity::toDomainModel(QList<CustomerAddress> addresses, std::optional<TitledItem> group,
                                             std::optional<TitledItem> type, std::optional<CustomerZatcaConfig> zatcaConfig,
                                             QList<POSCustomerEmail> emails, QList<POSCustomerPhone> phones,
                                             std::optional<TitledItem> territory) const
{
    POSCustomer customer;
    customer.id = id;
    customer.title = title;
    customer.customerGroup = std::move(group);
    customer.customerType = std::move(type);
    customer.territory = std::move(territory);
    customer.email = primaryEmail;
    customer.phone = primaryPhone;
    customer.nationalId = nationalId;
    customer.notes = notes;
    customer.creditLimit = creditLimit;
    // Makes a new observable on each call, so customers converted from the same row do not share
    // later changes. With a stored totalUnpaid of 150 it is built from 150.
    customer.totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(totalUnpaid);
    customer.disabled = disabled;
    customer.profilePicturePath = profilePicturePath;
    customer.cardNumber = cardNumber;
    // The lists were taken by value, so moving them on avoids a second copy.
    customer.mobileNumbers = std::move(phones);
    customer.emails = std::move(emails);
    customer.addresses = std::move(addresses);
    customer.zatcaConfig = std::move(zatcaConfig);
    return customer;
}

SqlColumns POSCustomerEntity::toColumns() const
{
    SqlColumns columns{
        {u"id"_s, id},
        {u"title"_s, title},
        {u"disabled"_s, disabled},
        {u"primaryPhone"_s, primaryPhone},
        {u"primaryEmail"_s, primaryEmail},
        {u"profilePicturePath"_s, profilePicturePath},
        {u"customerGroupId"_s, customerGroupId},
        {u"customerTypeId"_s, customerTypeId},
        {u"territoryId"_s, territoryId},
        {u"nationalId"_s, nationalId},
        {u"totalUnpaid"_s, totalUnpaid},
        {u"creditLimit"_s, creditLimit},
        {u"notes"_s, notes},
        {u"cardNumber"_s, cardNumber},
        {u"totalUnpaidAmountOffline"_s, totalUnpaidAmountOffline},
    };
    appendStoredRowColumns(columns);
    return columns;
}

POSCustomerEntity POSCustomerEntity::fromRow(const SqlRow &row)
{
    POSCustomerEntity entity;
    entity.id = row.text(u"id"_s);
    entity.title = row.text(u"title"_s);
    entity.disabled = row.boolean(u"disabled"_s);
    entity.primaryPhone = row.optionalText(u"primaryPhone"_s);
    entity.primaryEmail = row.optionalText(u"primaryEmail"_s);
    entity.profilePicturePath = row.optionalText(u"profilePicturePath"_s);
    entity.customerGroupId = row.optionalText(u"customerGroupId"_s);
    entity.customerTypeId = row.optionalText(u"customerTypeId"_s);
    entity.territoryId = row.optionalText(u"territoryId"_s);
    entity.nationalId = row.optionalText(u"nationalId"_s);
    entity.totalUnpaid = row.real(u"totalUnpaid"_s);
    entity.creditLimit = row.real(u"creditLimit"_s);
    entity.notes = row.optionalText(u"notes"_s);
    entity.cardNumber = row.optionalText(u"cardNumber"_s);
    entity.totalUnpaidAmountOffline = row.optionalText(u"totalUnpaidAmountOffline"_s);
    entity.readStoredRowColumns(row);
    return entity;
}
