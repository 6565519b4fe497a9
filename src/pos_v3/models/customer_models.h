#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"
#include "pos_v3/domain_models/pos_customer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// One ZATCA buyer id of a received customer.
struct ZatcaConfigBuyerIdsOut {
    QString typeCode;
    QString typeName;
    QString value;

    // The id comes from the caller because the JSON entry does not name its customer. The values
    // are positional and all strings, so their order has to match the domain type.
    [[nodiscard]] CustomerZatcaBuyersIds toDomainModel(const QString &customerId) const
    {
        return {customerId, typeCode, typeName, value};
    }
    // The key table of this struct. A new member needs an entry here as well, since nothing else
    // ties it to a JSON key.
    static auto jsonFields()
    {
        using M = ZatcaConfigBuyerIdsOut;
        return std::tuple{jsonField(u"type_code", &M::typeCode), jsonField(u"type_name", &M::typeName),
                          jsonField(u"value", &M::value)};
    }
    bool operator==(const ZatcaConfigBuyerIdsOut &) const = default;
};

/// The ZATCA settings of a received customer.
struct CustomerZatcaConfigOut {
    // Becomes the fallback in customerVatForRequest when the customer has no VAT number of its
    // own.
    std::optional<QString> vat;
    std::optional<QString> addressId;
    QList<ZatcaConfigBuyerIdsOut> buyerIds;

    [[nodiscard]] CustomerZatcaConfig toDomainModel(const QString &customerId) const;
    static auto jsonFields()
    {
        using M = CustomerZatcaConfigOut;
        return std::tuple{jsonField(u"vat", &M::vat), jsonField(u"address_id", &M::addressId),
                          jsonField(u"buyer_ids", &M::buyerIds)};
    }
    bool operator==(const CustomerZatcaConfigOut &) const = default;
};

/// One address of a received customer.
struct AddressOutputModel {
    // Plain here but optional in the domain address, where an address can exist without an id.
    // UpdateCustomerAddressIn refuses such an address.
    QString addressId;
    QString country;
    QString city;
    std::optional<QString> area;
    QString addressType;
    // With address id "A-1" and no title, the domain title is "A-1". A title that is set but empty
    // is kept as it is.
    std::optional<QString> addressTitle;
    QString addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> countryCode;
    std::optional<QString> buildingNumber;
    std::optional<QString> postalCode;

    /// The country's name as its id and title with an empty code; the address id stands in for a
    /// missing title.
    [[nodiscard]] CustomerAddress toDomain(const QString &customerId) const;
    static auto jsonFields()
    {
        using M = AddressOutputModel;
        return std::tuple{jsonField(u"address_id", &M::addressId),     jsonField(u"country", &M::country),
                          jsonField(u"city", &M::city),                jsonField(u"area", &M::area),
                          jsonField(u"address_type", &M::addressType), jsonField(u"address_title", &M::addressTitle),
                          jsonField(u"address_line1", &M::addressLine1), jsonField(u"address_line2", &M::addressLine2),
                          jsonField(u"country_code", &M::countryCode), jsonField(u"building_number", &M::buildingNumber),
                          jsonField(u"postal_code", &M::postalCode)};
    }
    bool operator==(const AddressOutputModel &) const = default;
};

/// One customer of a master-data page (also the profile's cash customer).
struct CustomerOut {
    QString id;
    QString title;
    bool disabled = false;
    // Kept whole in the domain customer; a create request later sends only its id.
    std::optional<TitledItem> customerGroup;
    // Not optional, unlike the group and the territory, so a received customer has a type to pass
    // to the domain object.
    TitledItem customerType;
    std::optional<TitledItem> territory;
    QList<AddressOutputModel> customerAddresses;
    // Further numbers beside the primary one in phone; the two are separate keys and neither is
    // derived from the other.
    QStringList customerPhones;
    QStringList customerEmails;
    // Ends up in an observable in the domain customer, while the credit limit is copied as a plain
    // number.
    double totalUnpaid = 0;
    double creditLimit = 0;
    std::optional<QString> profilePictureUrl;
    std::optional<QString> email;
    std::optional<QString> nationalId;
    std::optional<QString> phone;
    std::optional<QString> notes;
    std::optional<CustomerZatcaConfigOut> zatcaConfig;

    // Passes the customer's id to each email, address and ZATCA entry; a phone entry is built from
    // its number alone. Without ZATCA settings the domain config is not assigned.
    [[nodiscard]] POSCustomer toDomainModel() const;
    static auto jsonFields()
    {
        using M = CustomerOut;
        return std::tuple{
            jsonField(u"id", &M::id),
            jsonField(u"title", &M::title),
            jsonField(u"disabled", &M::disabled),
            jsonField(u"customer_group", &M::customerGroup),
            jsonField(u"customer_type", &M::customerType),
            jsonField(u"territory", &M::territory),
            jsonField(u"customer_addresses", &M::customerAddresses),
            jsonFieldOrDefault(u"customer_phones", &M::customerPhones),
            jsonFieldOrDefault(u"customer_emails", &M::customerEmails),
            jsonField(u"total_unpaid", &M::totalUnpaid),
            jsonField(u"credit_limit", &M::creditLimit),
            jsonField(u"profile_picture_url", &M::profilePictureUrl),
            jsonField(u"email", &M::email),
            jsonField(u"national_id", &M::nationalId),
            jsonField(u"phone", &M::phone),
            jsonField(u"notes", &M::notes),
            jsonField(u"zatca_config", &M::zatcaConfig),
        };
    }
    // Compares every member, nested lists included and in order. The two amounts are compared
    // exactly, without a tolerance.
    bool operator==(const CustomerOut &) const = default;
};

/// One page of customers (only read).
struct MasterCustomerDataOut {
    std::optional<QString> nextPage;
    qint64 numLeft = 0;
    QList<CustomerOut> customers;

    static auto jsonFields()
    {
        using M = MasterCustomerDataOut;
        return std::tuple{jsonField(u"next_page", &M::nextPage), jsonField(u"num_left", &M::numLeft),
                          jsonField(u"customers", &M::customers)};
    }
    bool operator==(const MasterCustomerDataOut &) const = default;
};

/// A ZATCA buyer id as the customer requests send it.
struct ZatcaBuyerIdsIn {
    // Sent under "code", whereas a received buyer id has the key "type_code" and also a type name.
    // The two structs are therefore not interchangeable.
    QString code;
    QString value;

    static auto jsonFields() { return std::tuple{jsonField(u"code", &ZatcaBuyerIdsIn::code), jsonField(u"value", &ZatcaBuyerIdsIn::value)}; }
    bool operator==(const ZatcaBuyerIdsIn &) const = default;
};

/// The body of "create_customer".
struct CreateCustomerIn {
    QString name;
    // The id of the customer's group, or unset when the customer has none. The territory follows
    // the same rule.
    std::optional<QString> group;
    QString type;
    std::optional<QString> territory;
    // The primary phone. It is a plain string, which is why fromDomainModel rejects a customer
    // without one instead of sending an empty value.
    QString phone;
    // Filled after the struct is built, from the customer's list of numbers; it stays empty when
    // that list is unset.
    QStringList phones;
    QStringList emails;
    std::optional<QString> email;
    std::optional<QString> nationalId;
    std::optional<QString> notes;
    // Comes from customerVatForRequest. Having no VAT number is expressed as an empty string, as
    // there is no unset state.
    QString vat;
    // Taken from the caller's argument; the buyer ids inside the customer's ZATCA settings are not
    // read for this request.
    QList<ZatcaBuyerIdsIn> zatcaBuyerIds;

    /// Throws std::invalid_argument for a customer without primary phone or customer type.
    [[nodiscard]] static CreateCustomerIn fromDomainModel(const POSCustomer &customer, const QList<ZatcaBuyerIdsIn> &buyerIds);
    static auto jsonFields()
    {
        using M = CreateCustomerIn;
        return std::tuple{jsonField(u"name", &M::name),       jsonField(u"group", &M::group),
                          jsonField(u"type", &M::type),       jsonField(u"territory", &M::territory),
                          jsonField(u"phone", &M::phone),     jsonField(u"phones", &M::phones),
                          jsonField(u"emails", &M::emails),   jsonField(u"email", &M::email),
                          jsonField(u"national_id", &M::nationalId), jsonField(u"notes", &M::notes),
                          jsonField(u"vat", &M::vat),         jsonField(u"zatca_buyer_ids", &M::zatcaBuyerIds)};
    }
    bool operator==(const CreateCustomerIn &) const = default;
};

/// The VAT number a customer request sends: the customer's, else its ZATCA settings', else empty.
[[nodiscard]] QString customerVatForRequest(const POSCustomer &customer);

/// The body of "update_customer".
struct UpdateCustomerIn {
    // This struct has no factory, so the caller sets the id, the VAT number and the buyer ids.
    // Only these three values are part of the update body.
    QString customerId;
    QString vat;
    QList<ZatcaBuyerIdsIn> zatcaBuyerIds;

    static auto jsonFields()
    {
        using M = UpdateCustomerIn;
        return std::tuple{jsonField(u"customer_id", &M::customerId), jsonField(u"vat", &M::vat),
                          jsonField(u"zatca_buyer_ids", &M::zatcaBuyerIds)};
    }
    bool operator==(const UpdateCustomerIn &) const = default;
};

/// The body of "add_customer_address".
struct CustomerAddressInputModel {
    QString customer;
    // The id of the domain country, which for a received address equals the country's name.
    QString country;
    // Optional in the request although received addresses hold it as a plain string; the same goes
    // for the address type and the first address line.
    std::optional<QString> city;
    std::optional<QString> area;
    std::optional<QString> addressType;
    std::optional<QString> addressTitle;
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> buildingNumber;
    std::optional<QString> postalCode;
    // The only value that does not come from the address: fromDomainModel takes it as its second
    // argument. The update body has no such key.
    QString posProfile;

    // Needs no address id, which suits an address that is still to be added; an id that is present
    // is not sent.
    [[nodiscard]] static CustomerAddressInputModel fromDomainModel(const CustomerAddress &address, const QString &profileId);
    static auto jsonFields()
    {
        using M = CustomerAddressInputModel;
        return std::tuple{jsonField(u"customer", &M::customer),         jsonField(u"country", &M::country),
                          jsonField(u"city", &M::city),                 jsonField(u"area", &M::area),
                          jsonField(u"address_type", &M::addressType),  jsonField(u"address_title", &M::addressTitle),
                          jsonField(u"address_line1", &M::addressLine1), jsonField(u"address_line2", &M::addressLine2),
                          jsonField(u"building_number", &M::buildingNumber), jsonField(u"postal_code", &M::postalCode),
                          jsonField(u"pos_profile", &M::posProfile)};
    }
    bool operator==(const CustomerAddressInputModel &) const = default;
};

/// The body of "update_customer_address".
struct UpdateCustomerAddressIn {
    QString customer;
    // Second in the member order because the factory fills the struct by position; moving it would
    // shift the values after it.
    QString address;
    QString country;
    std::optional<QString> city;
    std::optional<QString> area;
    std::optional<QString> addressType;
    std::optional<QString> addressTitle;
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> buildingNumber;
    std::optional<QString> postalCode;

    /// Throws std::invalid_argument for an address without id.
    [[nodiscard]] static UpdateCustomerAddressIn fromDomainModel(const CustomerAddress &address);
    // The keys match those of the add request, except that "address" is added and "pos_profile" is
    // left out.
    static auto jsonFields()
    {
        using M = UpdateCustomerAddressIn;
        return std::tuple{jsonField(u"customer", &M::customer),         jsonField(u"address", &M::address),
                          jsonField(u"country", &M::country),           jsonField(u"city", &M::city),
                          jsonField(u"area", &M::area),                 jsonField(u"address_type", &M::addressType),
                          jsonField(u"address_title", &M::addressTitle), jsonField(u"address_line1", &M::addressLine1),
                          jsonField(u"address_line2", &M::addressLine2), jsonField(u"building_number", &M::buildingNumber),
                          jsonField(u"postal_code", &M::postalCode)};
    }
    bool operator==(const UpdateCustomerAddressIn &) const = default;
};

/// The body of "add_customer_email".
struct CustomerEmailIn {
    QString customer;
    QString email;

    // Positional, customer first. Both values are strings, so a swap would not be caught by the
    // compiler.
    [[nodiscard]] static CustomerEmailIn fromDomainModel(const CustomerEmail &email) { return {email.customerId, email.email}; }
    static auto jsonFields() { return std::tuple{jsonField(u"customer", &CustomerEmailIn::customer), jsonField(u"email", &CustomerEmailIn::email)}; }
    bool operator==(const CustomerEmailIn &) const = default;
};

/// The body of "add_customer_phone".
struct CustomerPhoneIn {
    // Set by the caller together with the phone, as there is no conversion from a domain type.
    QString customer;
    QString phone;

    static auto jsonFields() { return std::tuple{jsonField(u"customer", &CustomerPhoneIn::customer), jsonField(u"phone", &CustomerPhoneIn::phone)}; }
    bool operator==(const CustomerPhoneIn &) const = default;
};

/// The answer of "create_customer": the server's id.
struct CreateCustomerOut {
    QString id;

    static auto jsonFields() { return std::tuple{jsonField(u"id", &CreateCustomerOut::id)}; }
    bool operator==(const CreateCustomerOut &) const = default;
};

/// The answer of "get_customer_balance".
struct POSCustomerBalanceOutputModel {
    QString company;
    double totalUnpaid = 0;
    double creditLimit = 0;
    double companyCreditLimit = 0;

    // Passes three neighbouring numbers to the factory in a fixed order: unpaid total, customer
    // limit, company limit. Exchanging two of them would still compile.
    [[nodiscard]] POSCustomerBalance toDomainModel() const
    {
        return POSCustomerBalance::of(company, totalUnpaid, creditLimit, companyCreditLimit);
    }
    static auto jsonFields()
    {
        using M = POSCustomerBalanceOutputModel;
        return std::tuple{jsonField(u"company", &M::company), jsonField(u"total_unpaid", &M::totalUnpaid),
                          jsonField(u"credit_limit", &M::creditLimit),
                          jsonField(u"company_credit_limit", &M::companyCreditLimit)};
    }
    bool operator==(const POSCustomerBalanceOutputModel &) const = default;
};
