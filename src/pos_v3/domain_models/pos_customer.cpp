/*
 * Copies customers and addresses under new ids, hashes and compares them, renders a customer as
 * log text and looks up ZATCA type names. The copying functions leave their argument untouched,
 * while the two POSCustomer update methods work in place and touch zatcaConfig only where it
 * exists. The unpaid total sits behind a shared pointer, so a plain copy follows the same figure,
 * whereas withNewId gives its result a separate one. withNewId also rebuilds the ZATCA settings
 * from code and value pairs, taking each type name from the table in values() through
 * getTypeNameByCode.
 */
#include "pos_customer.h"

#include <QStringList>

using namespace Qt::StringLiterals;

CustomerAddress CustomerAddress::withNewId(const CustomerAddress &address, const QString &addressId)
{
    CustomerAddress copy = address;
    copy.addressId = addressId;
    return copy;
}

// An absent optional hashes like an empty string, although operator== tells the two apart; that
// costs at most a collision. What must hold is that equal addresses hash equally, so a field
// hashed here must also take part in the comparison. The country contributes its code only, in
// step with its own equality.
size_t qHash(const CustomerAddress &address, size_t seed)
{
    return qHashMulti(seed, address.addressId.value_or(QString()), address.customerId, address.country, address.city,
                      address.area.value_or(QString()), address.addressType, address.addressTitle, address.addressLine1,
                      address.addressLine2.value_or(QString()), address.buildingNumber.value_or(QString()),
                      address.postalCode.value_or(QString()));
}

const QList<ZatcaAdditionalId::Entry> &ZatcaAdditionalId::values()
{
    // Built once, on the first call, so the returned reference stays valid for later callers. OTH
    // must remain the last entry because fromTypeCode falls back to whatever stands at the end;
    // new types go before it.
    static const QList<Entry> entries{
        {CRN, u"CRN", u"Commercial Registration Number"},
        {TIN, u"TIN", u"Tax Identification Number"},
        {MOM, u"MOM", u"MOMRAH License"},
        {MLS, u"MLS", u"MHRSD License"},
        {Number700, u"700", u"700 Number"},
        {SAG, u"SAG", u"MISA License"},
        {NAT, u"NAT", u"National ID"},
        {GCC, u"GCC", u"GCC ID"},
        {IQA, u"IQA", u"Iqama"},
        {PAS, u"PAS", u"Passport ID"},
        {OTH, u"OTH", u"Other ID"},
    };
    return entries;
}

ZatcaAdditionalId::Entry ZatcaAdditionalId::fromTypeCode(const QString &code)
{
    for (const auto &entry : values()) {
        // The comparison is case-sensitive: "CRN" matches, while "crn" runs through the whole
        // table and ends at the fallback.
        if (code == QStringView(entry.typeCode)) {
            return entry;
        }
    }
    return values().constLast();
}

QString getTypeNameByCode(const QString &code)
{
    return QString::fromUtf16(ZatcaAdditionalId::fromTypeCode(code).typeName);
}

POSCustomerBalance POSCustomerBalance::of(std::optional<QString> company, double totalUnpaid, double creditLimit,
                                          double companyCreditLimit)
{
    // The values fill the members in declaration order, and four of them are doubles, so a
    // reordered struct would still compile with amounts swapped. The difference is not clamped:
    // limit 1000 with 250 unpaid gives 750, with 1200 unpaid it gives -200. The company limit
    // plays no part in it.
    return {std::move(company), totalUnpaid, creditLimit, creditLimit - totalUnpaid, companyCreditLimit};
}

void POSCustomer::updateVatNumber(const QString &vat)
{
    vatNumber = vat;
    // The VAT number is held twice, so both places are written together to keep them from drifting
    // apart.
    if (zatcaConfig) {
        zatcaConfig->vat = vat;
    }
}

void POSCustomer::updateZatcaBuyerIds(const QList<CustomerZatcaBuyersIds> &buyerIds)
{
    if (zatcaConfig) {
        // The entries are stored as given; their customerId and typeName are not adjusted here, so
        // the caller has to supply them complete.
        zatcaConfig->buyerIds = buyerIds;
    }
}

POSCustomer POSCustomer::withNewId(const POSCustomer &customer, const QString &newId,
                                   const std::optional<QList<ZatcaBuyerId>> &buyerIds)
{
    POSCustomer result = customer;
    result.id = newId;
    // The copy above still points at the source's unpaid figure. A new observable with the same
    // starting value detaches the two, so a later change to one does not show in the other.
    result.totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(customer.totalUnpaid());
    result.cardNumber.reset();
    if (result.emails) {
        for (auto &email : *result.emails) {
            email.customerId = newId;
        }
    }
    if (result.addresses) {
        // Only the owner changes; each address keeps its own addressId. The mobile numbers need no
        // such loop because they carry no customer id.
        for (auto &address : *result.addresses) {
            address.customerId = newId;
        }
    }
    // Dropped first so that settings copied from the source never survive, including their
    // addressId. A present but empty buyer id list still produces settings, just without ids.
    result.zatcaConfig.reset();
    if (buyerIds) {
        CustomerZatcaConfig config{newId, std::nullopt, customer.vatNumber.value_or(QString()), {}};
        for (const auto &buyerId : *buyerIds) {
            // An unknown code is kept as it is and only its name becomes "Other ID"; code "700"
            // gets the name "700 Number".
            config.buyerIds.append({newId, buyerId.code, getTypeNameByCode(buyerId.code), buyerId.value});
        }
        result.zatcaConfig = config;
    }
    return result;
}

namespace
{
QString text(const std::optional<QString> &value)
{
    return value.value_or(u"null"_s);
}

QString text(const std::optional<TitledItem> &value)
{
    return value ? u"TitledItem{id: "_s + value->id + u", title: "_s + value->title + u'}' : u"null"_s;
}

template<typename T, typename Format>
QString listText(const std::optional<QList<T>> &values, Format format)
{
    // Absent and empty lists stay distinguishable: the first prints null, the second [], and two
    // values print as [a, b].
    if (!values) {
        return u"null"_s;
    }
    QStringList parts;
    for (const auto &value : *values) {
        parts << format(value);
    }
    return u'[' + parts.join(u", "_s) + u']';
}
} // namespace

QString POSCustomer::toString() const
{
    // Amounts use the default number format with six significant digits, so 1234567.5 appears as
    // 1.23457e+06. The VAT number and ZATCA settings are not part of the text.
    const QStringList pairs{
        u"id: "_s + id,
        u"title: "_s + title,
        u"disabled: "_s + (disabled ? u"true"_s : u"false"_s),
        u"totalUnpaidAmountOffline: "_s + QString::number(totalUnpaid()),
        u"availableCredit: "_s + QString::number(availableCredit()),
        u"creditLimit: "_s + QString::number(creditLimit),
        u"profilePicturePath: "_s + text(profilePicturePath),
        u"phone: "_s + text(phone),
        u"nationalId: "_s + text(nationalId),
        u"email: "_s + text(email),
        u"customerGroup: "_s + text(customerGroup),
        u"customerType: "_s + text(customerType),
        u"territory: "_s + text(territory),
        u"notes: "_s + text(notes),
        u"mobileNumbers: "_s + listText(mobileNumbers, [](const POSCustomerPhone &p) { return p.phone; }),
        u"emails: "_s + listText(emails, [](const POSCustomerEmail &e) { return e.email; }),
        u"addresses: "_s
            + listText(addresses, [](const CustomerAddress &a) { return a.addressId.value_or(u"null"_s); }),
        u"cardNumber: "_s + text(cardNumber),
    };
    return u"POSCustomer{"_s + pairs.join(u", "_s) + u'}';
}

bool POSCustomer::operator==(const POSCustomer &other) const
{
    // Written by hand because a defaulted comparison would compare the shared pointer by address,
    // making two separately loaded but identical customers unequal. A new field has to be added to
    // this chain as well.
    return id == other.id && title == other.title && customerGroup == other.customerGroup
        && customerType == other.customerType && territory == other.territory && email == other.email
        && phone == other.phone && nationalId == other.nationalId && notes == other.notes
        && creditLimit == other.creditLimit && totalUnpaid() == other.totalUnpaid() && disabled == other.disabled
        && profilePicturePath == other.profilePicturePath && cardNumber == other.cardNumber
        && mobileNumbers == other.mobileNumbers && emails == other.emails && addresses == other.addresses
        && vatNumber == other.vatNumber && zatcaConfig == other.zatcaConfig;
}
