#pragma once

#include "api/models/titled_item.h"
#include "observable_value.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

/// A country of the lookups; countries are equal when their codes are, whatever their id and title.
struct Country {
    QString id;
    QString title;
    QString code;

    bool operator==(const Country &other) const { return code == other.code; }
};

inline size_t qHash(const Country &country, size_t seed = 0)
{
    return qHash(country.code, seed);
}

/// One address of a customer; `addressId` is absent until the server knows the address.
struct CustomerAddress {
    std::optional<QString> addressId;
    QString customerId;
    Country country;
    QString city;
    std::optional<QString> area;
    QString addressType;
    QString addressTitle;
    QString addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> buildingNumber;
    std::optional<QString> postalCode;

    /// A copy under another address id.
    [[nodiscard]] static CustomerAddress withNewId(const CustomerAddress &address, const QString &addressId);

    bool operator==(const CustomerAddress &) const = default;
};

size_t qHash(const CustomerAddress &address, size_t seed = 0);

/// One ZATCA buyer identifier of a customer.
struct CustomerZatcaBuyersIds {
    QString customerId;
    QString typeCode;
    QString typeName;
    QString value;

    bool operator==(const CustomerZatcaBuyersIds &) const = default;
};

/// A customer's ZATCA settings: address, VAT number and buyer ids.
struct CustomerZatcaConfig {
    QString customerId;
    std::optional<QString> addressId;
    std::optional<QString> vat;
    QList<CustomerZatcaBuyersIds> buyerIds;

    bool operator==(const CustomerZatcaConfig &) const = default;
};

/**
 * @class ZatcaAdditionalId
 * The ZATCA buyer-identifier types, in the order the customer form offers them.
 */
class ZatcaAdditionalId
{
public:
    enum Value { CRN, TIN, MOM, MLS, Number700, SAG, NAT, GCC, IQA, PAS, OTH };

    struct Entry {
        Value value;
        const char16_t *typeCode;
        const char16_t *typeName;
    };

    /// Every type in order.
    [[nodiscard]] static const QList<Entry> &values();
    /// The first type whose code equals the code exactly; OTH when none does.
    [[nodiscard]] static Entry fromTypeCode(const QString &code);
};

/// The type name of a buyer-id code; "Other ID" for an unknown code.
[[nodiscard]] QString getTypeNameByCode(const QString &code);

/// A phone of a customer besides the primary one.
struct POSCustomerPhone {
    QString phone;

    bool operator==(const POSCustomerPhone &) const = default;
};

/// An e-mail address of a customer.
struct POSCustomerEmail {
    QString customerId;
    QString email;

    bool operator==(const POSCustomerEmail &) const = default;
};

/// The e-mail that the customer form hands to the customer service.
struct CustomerEmail {
    QString customerId;
    QString email;

    bool operator==(const CustomerEmail &) const = default;
};

/// The customer balance shown beside a sale; available credit = credit limit − total unpaid.
struct POSCustomerBalance {
    std::optional<QString> company;
    double totalUnpaid = 0;
    double creditLimit = 0;
    double availableCredit = 0;
    double companyCreditLimit = 0;

    /// A balance whose available credit follows from the other two amounts.
    [[nodiscard]] static POSCustomerBalance of(std::optional<QString> company, double totalUnpaid, double creditLimit,
                                               double companyCreditLimit);

    bool operator==(const POSCustomerBalance &) const = default;
};

/// A ZATCA buyer id as the customer requests carry it: type code and value.
struct ZatcaBuyerId {
    QString code;
    QString value;

    bool operator==(const ZatcaBuyerId &) const = default;
};

/**
 * @class POSCustomer
 * A customer (`id` = customer code, `title` = name). Copies share `totalUnpaidAmountOffline`, the one
 * figure that changes after an offline sale, so every holder of the selected customer sees it move.
 */
struct POSCustomer {
    QString id;
    QString title;
    std::optional<TitledItem> customerGroup;
    std::optional<TitledItem> customerType;
    std::optional<TitledItem> territory;
    std::optional<QString> email;
    /// The primary phone.
    std::optional<QString> phone;
    std::optional<QString> nationalId;
    std::optional<QString> notes;
    double creditLimit = 0;
    std::shared_ptr<ObservableDouble> totalUnpaidAmountOffline = std::make_shared<ObservableDouble>();
    bool disabled = false;
    std::optional<QString> profilePicturePath;
    std::optional<QString> cardNumber;
    std::optional<QList<POSCustomerPhone>> mobileNumbers;
    std::optional<QList<POSCustomerEmail>> emails;
    std::optional<QList<CustomerAddress>> addresses;
    std::optional<QString> vatNumber;
    std::optional<CustomerZatcaConfig> zatcaConfig;

    [[nodiscard]] TitledItem toTitledItem() const { return {id, title}; }
    [[nodiscard]] double totalUnpaid() const { return totalUnpaidAmountOffline->value(); }
    /// Credit limit minus the current unpaid total; negative when the unpaid total exceeds the limit.
    [[nodiscard]] double availableCredit() const { return creditLimit - totalUnpaid(); }
    [[nodiscard]] bool hasPrimaryPhone() const { return phone && !phone->isEmpty(); }

    /// Sets the VAT number, and the ZATCA settings' one when there are settings.
    void updateVatNumber(const QString &vat);
    /// Replaces the ZATCA buyer ids; nothing changes without ZATCA settings.
    void updateZatcaBuyerIds(const QList<CustomerZatcaBuyersIds> &buyerIds);

    /// The customer under the server's id: e-mails, addresses and buyer ids re-keyed, a fresh unpaid
    /// figure from the current one, no card number; without buyer ids no ZATCA settings.
    [[nodiscard]] static POSCustomer withNewId(const POSCustomer &customer, const QString &newId,
                                               const std::optional<QList<ZatcaBuyerId>> &buyerIds);

    /// "POSCustomer{id: …, title: …, …}" for logs; absent values print as "null".
    [[nodiscard]] QString toString() const;

    /// Field by field, the unpaid figure by its current value.
    bool operator==(const POSCustomer &other) const;
};
