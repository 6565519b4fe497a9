#include "customer_models.h"

#include <stdexcept>

CustomerZatcaConfig CustomerZatcaConfigOut::toDomainModel(const QString &customerId) const
{
    // Positional: the domain type takes the address id before the VAT number, the reverse of this
    // struct's member order. Both are optional strings, so a swap would still compile. The buyer
    // ids start empty and are filled below.
    CustomerZatcaConfig config{customerId, addressId, vat, {}};
    for (const auto &buyerId : buyerIds) {
        config.buyerIds.append(buyerId.toDomainModel(customerId));
    }
    return config;
}

CustomerAddress AddressOutputModel::toDomain(const QString &customerId) const
{
    // The country name doubles as the id because the address requests send country.id; an address
    // that is received and sent back therefore returns the same country text.
    return {
        .addressId = addressId,
        .customerId = customerId,
        .country = {country, country, QString()},
        .city = city,
        .area = area,
        .addressType = addressType,
        .addressTitle = addressTitle.value_or(addressId),
        .addressLine1 = addressLine1,
        .addressLine2 = addressLine2,
        .buildingNumber = buildingNumber,
        .postalCode = postalCode,
    };
}

POSCustomer CustomerOut::toDomainModel() const
{
    // Designated initializers must follow the declaration order of POSCustomer. The unpaid total
    // gets a new observable on each call, so two conversions of the same answer do not share one.
    POSCustomer customer{
        .id = id,
        .title = title,
        .customerGroup = customerGroup,
        .customerType = customerType,
        .territory = territory,
        .email = email,
        .phone = phone,
        .nationalId = nationalId,
        .notes = notes,
        .creditLimit = creditLimit,
        .totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(totalUnpaid),
        .disabled = disabled,
        .profilePicturePath = profilePictureUrl,
        .mobileNumbers = QList<POSCustomerPhone>(),
        .emails = QList<POSCustomerEmail>(),
        .addresses = QList<CustomerAddress>(),
    };
    // The three lists are set to empty lists above, so the arrow is valid here even when the
    // server sent no entries.
    for (const auto &number : customerPhones) {
        customer.mobileNumbers->append({number});
    }
    for (const auto &address : customerEmails) {
        customer.emails->append({id, address});
    }
    for (const auto &address : customerAddresses) {
        customer.addresses->append(address.toDomain(id));
    }
    if (zatcaConfig) {
        customer.zatcaConfig = zatcaConfig->toDomainModel(id);
    }
    return customer;
}

QString customerVatForRequest(const POSCustomer &customer)
{
    // A number that is set but empty still wins: with vatNumber "" and a ZATCA VAT of "123" the
    // result is "".
    if (customer.vatNumber) {
        return *customer.vatNumber;
    }
    if (customer.zatcaConfig && customer.zatcaConfig->vat) {
        return *customer.zatcaConfig->vat;
    }
    return {};
}

CreateCustomerIn CreateCustomerIn::fromDomainModel(const POSCustomer &customer, const QList<ZatcaBuyerIdsIn> &buyerIds)
{
    // Must stay ahead of the initializer below, which dereferences both the phone and the customer
    // type.
    if (!customer.hasPrimaryPhone() || !customer.customerType) {
        throw std::invalid_argument("a new customer needs a primary phone and a customer type");
    }
    CreateCustomerIn request{
        .name = customer.title,
        .group = customer.customerGroup ? std::optional(customer.customerGroup->id) : std::nullopt,
        .type = customer.customerType->id,
        .territory = customer.territory ? std::optional(customer.territory->id) : std::nullopt,
        .phone = *customer.phone,
        .email = customer.email,
        .nationalId = customer.nationalId,
        .notes = customer.notes,
        .vat = customerVatForRequest(customer),
        .zatcaBuyerIds = buyerIds,
    };
    // An unset list counts as empty. The primary phone travels in its own field and is not added
    // to this list, nor are duplicates removed.
    for (const auto &number : customer.mobileNumbers.value_or(QList<POSCustomerPhone>())) {
        request.phones << number.phone;
    }
    for (const auto &email : customer.emails.value_or(QList<POSCustomerEmail>())) {
        request.emails << email.email;
    }
    return request;
}

CustomerAddressInputModel CustomerAddressInputModel::fromDomainModel(const CustomerAddress &address, const QString &profileId)
{
    // Positional, in the member order of CustomerAddressInputModel. Many neighbours are optional
    // strings, so a misplaced value would compile and go out under the wrong key.
    return {address.customerId,  address.country.id,   address.city,         address.area,
            address.addressType, address.addressTitle, address.addressLine1, address.addressLine2,
            address.buildingNumber, address.postalCode, profileId};
}

UpdateCustomerAddressIn UpdateCustomerAddressIn::fromDomainModel(const CustomerAddress &address)
{
    // The id is optional in the domain type but a plain string in the request, so it is checked
    // before it is dereferenced.
    if (!address.addressId) {
        throw std::invalid_argument("an address without id cannot be updated");
    }
    return {address.customerId,   *address.addressId,   address.country.id,   address.city,
            address.area,         address.addressType,  address.addressTitle, address.addressLine1,
            address.addressLine2, address.buildingNumber, address.postalCode};
}
