/*
 * Answers the fake site's customer editing requests from one in-memory list. The handlers of State
 * read the body or query, check it, and change the list under the mutex; a refused request leaves
 * both the customers and the number series as they were. FakeCustomerDesk wraps that shared State:
 * the constructor fills it from master data, install() and keepIn() hand it on to the endpoints
 * and the state file, and the getters return copies taken under the same mutex. customerJson() and
 * customerFrom() are the two halves of the saved form.
 */
#include "fake_customer_desk.h"

#include "fake_site_query.h"
#include "fake_site_state.h"
#include "fake_state_json.h"

#include "api/json/json_reader.h"

#include <QJsonObject>

#include <algorithm>
#include <mutex>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// Gives the full endpoint path of a method: "create_customer" becomes
// "/api/method/vexa_pos.api.create_customer".
QString posPath(const QString &name)
{
    return u"/api/method/vexa_pos.api."_s + name;
}

FakeResponse validationError(const QString &message)
{
    return FakeResponse::applicationError(417, u"ValidationError"_s, message);
}

FakeResponse answer(const QJsonValue &data)
{
    return FakeResponse::envelope(data);
}

// Takes the first pair with this key. An absent key gives an empty string, so callers cannot tell
// it from an empty value.
QString queryValue(const RecordedRequest &request, const QString &key)
{
    for (const auto &[name, value] : request.query) {
        if (name == key) {
            return value;
        }
    }
    return {};
}

/// The body read as the client's request model; none (with the reason) when it does not read.
template<typename Model>
std::optional<Model> bodyOf(const RecordedRequest &request, QString &reason)
{
    // Whatever std::exception the parse or the model read throws ends here as text, so the
    // handlers can answer a malformed body with a 417. The reason is written on failure alone.
    try {
        return readJsonModel<Model>(parseJsonObject(request.body));
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

// The length is tested first, so front() and back() are not reached for an empty text. Digits are
// compared with '0' to '9' because QChar::isDigit() would also take Arabic-Indic ones.
// "300000000000003" passes; "310000000000001" fails on its last digit.
bool isVatNumber(const QString &vat)
{
    return vat.size() == 15 && vat.front() == u'3' && vat.back() == u'3'
        && std::ranges::all_of(vat, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QJsonObject titled(const QString &id, const QString &title)
{
    return {{u"id"_s, id}, {u"title"_s, title}};
}

// The saved form of a customer. customerFrom() reads the same keys back, so the two must change
// together. "created" is null for a customer that came from the master data.
QJsonObject customerJson(const FakeCustomerDesk::Customer &customer)
{
    using namespace FakeStateJson;
    return {{u"id"_s, customer.id},
            {u"name"_s, customer.name},
            {u"group"_s, FakeQuery::optionalText(customer.group)},
            {u"type"_s, customer.type},
            {u"territory"_s, FakeQuery::optionalText(customer.territory)},
            {u"credit_limit"_s, customer.creditLimit},
            {u"phone"_s, customer.phone},
            {u"phones"_s, QJsonArray::fromStringList(customer.phones)},
            {u"emails"_s, QJsonArray::fromStringList(customer.emails)},
            {u"vat"_s, customer.vat},
            {u"buyer_ids"_s, array(customer.buyerIds)},
            {u"addresses"_s, array(customer.addresses)},
            {u"created"_s, customer.created ? QJsonValue(object(*customer.created)) : QJsonValue()}};
}

// A value that is no array gives an empty list, and an entry that is no string an empty text,
// since the QJsonValue conversions do not fail.
QStringList texts(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &text : value.toArray()) {
        texts.append(text.toString());
    }
    return texts;
}

// Reads what customerJson() wrote. The id is the one field checked here, as the handlers find
// customers by it; a missing name or phone becomes empty and a missing credit limit 0.
FakeCustomerDesk::Customer customerFrom(const QJsonObject &json)
{
    using namespace FakeStateJson;
    if (!json.value(u"id"_s).isString()) {
        throw std::invalid_argument("a customer without an id");
    }
    const QJsonValue created = json.value(u"created"_s);
    // Designated initializers have to follow the order in which Customer declares its fields.
    return {.id = json.value(u"id"_s).toString(),
            .name = json.value(u"name"_s).toString(),
            .group = FakeQuery::textOf(json.value(u"group"_s)),
            .type = json.value(u"type"_s).toString(),
            .territory = FakeQuery::textOf(json.value(u"territory"_s)),
            .creditLimit = json.value(u"credit_limit"_s).toDouble(),
            .phone = json.value(u"phone"_s).toString(),
            .phones = texts(json.value(u"phones"_s)),
            .emails = texts(json.value(u"emails"_s)),
            .vat = json.value(u"vat"_s).toString(),
            .buyerIds = list<ZatcaBuyerIdsIn>(json.value(u"buyer_ids"_s)),
            .addresses = list<UpdateCustomerAddressIn>(json.value(u"addresses"_s)),
            .created = created.isObject() ? std::optional(model<CreateCustomerIn>(created)) : std::nullopt};
}

// The desk keeps just the id of a group, type or territory, so the id serves as the title too.
TitledItem titledItem(const QString &id)
{
    return TitledItem{id, id};
}
} // namespace

// The data shared by the desk's handles, the endpoints and the state file's callbacks. The mutex
// guards the list and both counters. The request handlers lock it themselves; find() and
// phoneTaken() expect their caller to hold it, as a std::mutex must not be locked twice by one
// thread.
struct FakeCustomerDesk::State {
    mutable std::mutex mutex;
    QList<Customer> customers;
    // Both counters hold the next number to give out and are saved with the customers, so ids go
    // on from there after a restore.
    int nextCustomer = 1;
    int nextAddress = 1;

    // The pointer leads into the list itself: use it while the mutex is held and before anything
    // is appended to or removed from customers. Null for an unknown id.
    Customer *find(const QString &id)
    {
        const auto found = std::ranges::find(customers, id, &Customer::id);
        return found == customers.end() ? nullptr : &*found;
    }

    // Looks through the main and the further phones of every customer, including the one a phone
    // is being added to.
    [[nodiscard]] bool phoneTaken(const QString &phone) const
    {
        return std::ranges::any_of(customers, [&](const Customer &customer) {
            return customer.phone == phone || customer.phones.contains(phone);
        });
    }

    FakeResponse create(const RecordedRequest &request)
    {
        QString reason;
        const auto body = bodyOf<CreateCustomerIn>(request, reason);
        if (!body) {
            return validationError(reason);
        }
        if (body->name.isEmpty() || body->type.isEmpty() || body->phone.isEmpty()) {
            return validationError(u"A customer needs a name, a type and a phone"_s);
        }
        // The VAT number is optional: an empty one skips the check.
        if (!body->vat.isEmpty() && !isVatNumber(body->vat)) {
            return validationError(u"Invalid VAT number"_s);
        }
        // The phone check and the append share one lock; otherwise two requests at the same time
        // could both find a phone free and both store it.
        const std::scoped_lock lock(mutex);
        // The main phone and all further ones are checked before anything is stored, so one taken
        // phone refuses the whole customer.
        for (const QString &phone : QStringList{body->phone} + body->phones) {
            if (phoneTaken(phone)) {
                return validationError(u"The phone %1 belongs to another customer"_s.arg(phone));
            }
        }
        Customer customer;
        // The number is padded to four digits: 1 gives "CUST-NEW-0001", 12 gives "CUST-NEW-0012",
        // and from 10000 on it simply grows longer. It is drawn after the checks, so refused
        // requests leave no gaps.
        customer.id = u"CUST-NEW-%1"_s.arg(nextCustomer++, 4, 10, QChar(u'0'));
        customer.name = body->name;
        customer.group = body->group;
        customer.type = body->type;
        customer.territory = body->territory;
        customer.phone = body->phone;
        customer.phones = body->phones;
        customer.emails = body->emails;
        // The main e-mail has no field of its own: it is kept as the first of the list, where
        // customerOut() looks for it. With "a" as e-mail and "b" among the others, the list is
        // "a", "b".
        if (body->email) {
            customer.emails.prepend(*body->email);
        }
        customer.vat = body->vat;
        customer.buyerIds = body->zatcaBuyerIds;
        customer.created = body;
        customers.append(customer);
        return answer(QJsonObject{{u"id"_s, customer.id}});
    }

    FakeResponse update(const RecordedRequest &request)
    {
        // The version comes in the query, not in the body, and a request without it is refused as
        // well.
        if (queryValue(request, u"api_version"_s) != "2"_L1) {
            return validationError(u"update_customer speaks api version 2"_s);
        }
        QString reason;
        const auto body = bodyOf<UpdateCustomerIn>(request, reason);
        if (!body) {
            return validationError(reason);
        }
        if (!body->vat.isEmpty() && !isVatNumber(body->vat)) {
            return validationError(u"Invalid VAT number"_s);
        }
        const std::scoped_lock lock(mutex);
        Customer *customer = find(body->customerId);
        if (!customer) {
            return validationError(u"Unknown customer "_s + body->customerId);
        }
        // Both values are replaced, not merged: an empty VAT number clears the stored one, and the
        // buyer ids sent become the whole list.
        customer->vat = body->vat;
        customer->buyerIds = body->zatcaBuyerIds;
        return answer(true);
    }

    FakeResponse addAddress(const RecordedRequest &request)
    {
        QString reason;
        const auto body = bodyOf<CustomerAddressInputModel>(request, reason);
        if (!body) {
            return validationError(reason);
        }
        if (body->posProfile.isEmpty() || body->country.isEmpty()) {
            return validationError(u"An address needs its country and the POS profile"_s);
        }
        const std::scoped_lock lock(mutex);
        Customer *customer = find(body->customer);
        if (!customer) {
            return validationError(u"Unknown customer "_s + body->customer);
        }
        // One series serves all customers, so an address id is unique across the desk and not just
        // within its customer. It advances only once the customer is found.
        const QString id = u"ADDR-%1"_s.arg(nextAddress++, 4, 10, QChar(u'0'));
        // The stored entry is the update model, so that updateAddress() can later replace it with
        // its body as a whole. The values are given in that model's field order.
        customer->addresses.append({body->customer, id, body->country, body->city, body->area, body->addressType,
                                    body->addressTitle, body->addressLine1, body->addressLine2, body->buildingNumber,
                                    body->postalCode});
        // An address without a title is answered with its id as the title.
        return answer(titled(id, body->addressTitle.value_or(id)));
    }

    FakeResponse updateAddress(const RecordedRequest &request)
    {
        QString reason;
        const auto body = bodyOf<UpdateCustomerAddressIn>(request, reason);
        if (!body) {
            return validationError(reason);
        }
        const std::scoped_lock lock(mutex);
        Customer *customer = find(body->customer);
        // Without a customer there is no list to search, and the default iterator merely gives the
        // variable a value. The test below therefore has to ask for the customer first, before it
        // touches the addresses.
        const auto stored = customer ? std::ranges::find(customer->addresses, body->address, &UpdateCustomerAddressIn::address)
                                     : QList<UpdateCustomerAddressIn>::iterator();
        if (!customer || stored == customer->addresses.end()) {
            return validationError(u"Unknown address "_s + body->address);
        }
        *stored = *body;
        // The body has replaced the stored address entirely, so an optional field it left out is
        // now unset rather than kept from before.
        return answer(titled(body->address, body->addressTitle.value_or(body->address)));
    }

    FakeResponse addEmail(const RecordedRequest &request)
    {
        QString reason;
        const auto body = bodyOf<CustomerEmailIn>(request, reason);
        if (!body) {
            return validationError(reason);
        }
        const std::scoped_lock lock(mutex);
        Customer *customer = find(body->customer);
        // An unknown customer and an empty e-mail get the same answer.
        if (!customer || body->email.isEmpty()) {
            return validationError(u"An e-mail needs a known customer"_s);
        }
        customer->emails.append(body->email);
        return answer(true);
    }

    FakeResponse addPhone(const RecordedRequest &request)
    {
        QString reason;
        const auto body = bodyOf<CustomerPhoneIn>(request, reason);
        if (!body) {
            return validationError(reason);
        }
        const std::scoped_lock lock(mutex);
        Customer *customer = find(body->customer);
        if (!customer || body->phone.isEmpty()) {
            return validationError(u"A phone needs a known customer"_s);
        }
        // The number is refused even when it is this customer's own, so a phone is not listed
        // twice.
        if (phoneTaken(body->phone)) {
            return validationError(u"The phone %1 belongs to a customer already"_s.arg(body->phone));
        }
        // The main phone is filled first, for instance after remove() has cleared it; otherwise
        // the number joins the further ones.
        if (customer->phone.isEmpty()) {
            customer->phone = body->phone;
        } else {
            customer->phones.append(body->phone);
        }
        return answer(true);
    }

    /// Deletes one entry of a known customer; 417 when the customer or the entry is unknown.
    FakeResponse remove(const RecordedRequest &request, const QString &key)
    {
        const QString customerId = queryValue(request, u"customer"_s);
        const QString value = queryValue(request, key);
        const std::scoped_lock lock(mutex);
        Customer *customer = find(customerId);
        bool removed = false;
        if (customer && key == "email"_L1) {
            // removeAll() drops every copy, so an e-mail that was added twice is gone after one
            // request.
            removed = customer->emails.removeAll(value) > 0;
        } else if (customer && key == "phone"_L1) {
            removed = customer->phones.removeAll(value) > 0;
            // The main phone is kept apart from the list and has to be cleared separately. None of
            // the further phones moves up; the next addPhone() fills the gap.
            if (customer->phone == value) {
                customer->phone.clear();
                removed = true;
            }
        } else if (customer) {
            removed = customer->addresses.removeIf([&](const UpdateCustomerAddressIn &address) {
                return address.address == value;
            }) > 0;
        }
        return removed ? answer(true) : validationError(u"Nothing to delete for "_s + value);
    }
};

// Turns the master data's customers into the desk's own form. No lock is needed, since no one else
// has the new State yet.
FakeCustomerDesk::FakeCustomerDesk(const QList<CustomerOut> &known)
    : m_state(std::make_shared<State>())
{
    for (const CustomerOut &out : known) {
        Customer customer;
        customer.id = out.id;
        customer.name = out.title;
        customer.group = out.customerGroup ? std::optional(out.customerGroup->id) : std::nullopt;
        customer.type = out.customerType.id;
        customer.territory = out.territory ? std::optional(out.territory->id) : std::nullopt;
        customer.creditLimit = out.creditLimit;
        customer.phone = out.phone.value_or(QString());
        customer.phones = out.customerPhones;
        customer.emails = out.customerEmails;
        if (out.email) {
            // The same rule as in create(): the main e-mail leads the list.
            customer.emails.prepend(*out.email);
        }
        if (out.zatcaConfig) {
            customer.vat = out.zatcaConfig->vat.value_or(QString());
            for (const ZatcaConfigBuyerIdsOut &id : out.zatcaConfig->buyerIds) {
                customer.buyerIds.append({id.typeCode, id.value});
            }
        }
        for (const AddressOutputModel &address : out.customerAddresses) {
            // An address in the master data does not name its customer, while the stored form
            // does, so the id is added here.
            customer.addresses.append({out.id, address.addressId, address.country, address.city, address.area,
                                       address.addressType, address.addressTitle, address.addressLine1,
                                       address.addressLine2, address.buildingNumber, address.postalCode});
        }
        m_state->customers.append(customer);
    }
}

// A copy of the list as it is now; later requests do not change it.
QList<FakeCustomerDesk::Customer> FakeCustomerDesk::customers() const
{
    const std::scoped_lock lock(m_state->mutex);
    return m_state->customers;
}

std::optional<FakeCustomerDesk::Customer> FakeCustomerDesk::customer(const QString &id) const
{
    const std::scoped_lock lock(m_state->mutex);
    const auto found = std::ranges::find(m_state->customers, id, &Customer::id);
    return found == m_state->customers.end() ? std::nullopt : std::optional(*found);
}

// The way back from the constructor's conversion. customer() locks and returns a copy, so the rest
// works without the mutex, and locking here around that call would block.
std::optional<CustomerOut> FakeCustomerDesk::customerOut(const QString &id) const
{
    const auto known = customer(id);
    if (!known) {
        return std::nullopt;
    }
    CustomerOut out;
    out.id = known->id;
    out.title = known->name;
    out.customerGroup = known->group.transform(titledItem);
    out.customerType = titledItem(known->type);
    out.territory = known->territory.transform(titledItem);
    out.creditLimit = known->creditLimit;
    if (!known->phone.isEmpty()) {
        out.phone = known->phone;
    }
    out.customerPhones = known->phones;
    // The first e-mail becomes the main one and the rest the further ones: "a", "b", "c" gives "a"
    // and the list "b", "c".
    if (!known->emails.isEmpty()) {
        out.email = known->emails.first();
        out.customerEmails = known->emails.mid(1);
    }
    for (const UpdateCustomerAddressIn &address : known->addresses) {
        out.customerAddresses.append(AddressOutputModel{.addressId = address.address,
                                                        .country = address.country,
                                                        .city = address.city.value_or(QString()),
                                                        .area = address.area,
                                                        .addressType = address.addressType.value_or(QString()),
                                                        .addressTitle = address.addressTitle,
                                                        .addressLine1 = address.addressLine1.value_or(QString()),
                                                        .addressLine2 = address.addressLine2,
                                                        .buildingNumber = address.buildingNumber,
                                                        .postalCode = address.postalCode});
    }
    // The tax block is sent when there is a VAT number or at least one buyer id; otherwise it
    // stays unset.
    if (!known->vat.isEmpty() || !known->buyerIds.isEmpty()) {
        CustomerZatcaConfigOut zatca;
        zatca.vat = known->vat.isEmpty() ? std::nullopt : std::optional(known->vat);
        for (const ZatcaBuyerIdsIn &buyerId : known->buyerIds) {
            // Only a code and a value are stored per buyer id, so the code fills both of the first
            // two fields.
            zatca.buyerIds.append(ZatcaConfigBuyerIdsOut{buyerId.code, buyerId.code, buyerId.value});
        }
        out.zatcaConfig = zatca;
    }
    return out;
}

void FakeCustomerDesk::keepIn(FakeSiteState &state)
{
    // Both callbacks hold the State itself rather than this handle, so they keep working after the
    // handle is gone.
    const std::shared_ptr<State> desk = m_state;
    state.keep(
        u"customers"_s,
        [desk] {
            // The list and the counters are read under one lock, so the saved numbers fit the
            // saved customers.
            const std::scoped_lock lock(desk->mutex);
            QJsonArray customers;
            for (const Customer &customer : std::as_const(desk->customers)) {
                customers.append(customerJson(customer));
            }
            return QJsonValue(QJsonObject{{u"customers"_s, customers},
                                          {u"next_customer"_s, desk->nextCustomer},
                                          {u"next_address"_s, desk->nextAddress}});
        },
        [desk](const QJsonValue &saved) {
            const QJsonObject json = saved.toObject();
            // The new list is complete before the lock is taken. If customerFrom() throws on an
            // entry, the desk keeps what it had.
            QList<Customer> customers;
            for (const QJsonValue &customer : json.value(u"customers"_s).toArray()) {
                customers.append(customerFrom(customer.toObject()));
            }
            const std::scoped_lock lock(desk->mutex);
            // The saved customers replace the whole list, including those the constructor was
            // given.
            desk->customers = customers;
            desk->nextCustomer = json.value(u"next_customer"_s).toInt(1);
            desk->nextAddress = json.value(u"next_address"_s).toInt(1);
        });
}

void FakeCustomerDesk::install(FakeSite &site)
{
    // Each endpoint captures its own shared pointer, so the customers live as long as the site
    // holds any of the handlers.
    const std::shared_ptr<State> state = m_state;
    site.addEndpoint("POST", posPath(u"create_customer"_s), [state](const RecordedRequest &r) { return state->create(r); });
    site.addEndpoint("POST", posPath(u"update_customer"_s), [state](const RecordedRequest &r) { return state->update(r); });
    site.addEndpoint("POST", posPath(u"add_customer_address"_s),
                     [state](const RecordedRequest &r) { return state->addAddress(r); });
    site.addEndpoint("POST", posPath(u"update_customer_address"_s),
                     [state](const RecordedRequest &r) { return state->updateAddress(r); });
    site.addEndpoint("POST", posPath(u"add_customer_email"_s), [state](const RecordedRequest &r) { return state->addEmail(r); });
    site.addEndpoint("POST", posPath(u"add_customer_phone"_s), [state](const RecordedRequest &r) { return state->addPhone(r); });
    site.addEndpoint("DELETE", posPath(u"delete_customer_address"_s),
                     [state](const RecordedRequest &r) { return state->remove(r, u"address"_s); });
    site.addEndpoint("DELETE", posPath(u"delete_customer_email"_s),
                     [state](const RecordedRequest &r) { return state->remove(r, u"email"_s); });
    site.addEndpoint("DELETE", posPath(u"delete_customer_phone"_s),
                     [state](const RecordedRequest &r) { return state->remove(r, u"phone"_s); });
}
