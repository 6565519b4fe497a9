/*
 * Stores customers together with their phones, emails, addresses and ZATCA settings, and builds
 * them back into domain objects. Writes turn domain models into entity rows and pass them to the
 * DAOs; full saves go through writeCustomers, which keeps the tables in step inside one
 * transaction. Reads fetch the customer rows first, then the child rows for those ids, and join
 * both in assemble, which drops a customer that can't be built instead of failing the read. The
 * public methods are coroutines without a co_await, so their database work runs without
 * suspending.
 */
#include "pos_customer_repository.h"

#include "../daos/customer_address_dao.h"
#include "../daos/customer_zatca_config_dao.h"
#include "../daos/pos_customer_dao.h"
#include "../daos/pos_customer_email_dao.h"
#include "../daos/pos_customer_phone_dao.h"
#include "../daos/pos_lookup_dao.h"
#include "../daos/pos_profile_customer_group_dao.h"
#include "../daos/zatca_buyer_id_dao.h"
#include "../database_error.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
// Ids come out in row order, and no rows give an empty list. The page load uses the result as the
// key list for its three child queries.
template<typename Row>
QStringList customerIdsOf(const std::vector<Row> &rows)
{
    QStringList ids;
    for (const Row &row : rows) {
        ids.append(row.id);
    }
    return ids;
}

/// Rows grouped by customer id; each group keeps the input order.
template<typename Row>
QHash<QString, std::vector<Row>> byCustomer(std::vector<Row> rows)
{
    QHash<QString, std::vector<Row>> groups;
    for (Row &row : rows) {
        // The first row of a customer creates its empty group. The rows were passed by value, so
        // moving them out empties only this function's own copy.
        groups[row.customerId].push_back(std::move(row));
    }
    return groups;
}

// Compares the key, case-sensitively, with the column names a default entity produces, so a column
// added to toColumns becomes searchable without a change here.
bool isCustomerColumn(const QString &key)
{
    const SqlColumns columns = POSCustomerEntity().toColumns();
    return std::any_of(columns.begin(), columns.end(), [&key](const auto &column) { return column.first == key; });
}

// Builds log text only. An argument that doesn't hold text shows as an empty entry; "%ab%" and
// "G1" give "[%ab%, G1]".
QString argumentsText(const SqlParams &arguments)
{
    QStringList texts;
    for (const SqlValue &argument : arguments) {
        const auto *text = std::get_if<QString>(&argument.storage());
        texts.append(text ? *text : QString());
    }
    return u"["_s + texts.join(u", "_s) + u"]"_s;
}
} // namespace

POSCustomerRepository::POSCustomerRepository(std::shared_ptr<POSDatabase> database)
    : m_logger(makeLogger(u"POS Customer Repository"_s))
    , m_database(std::move(database))
{
}

// An absent phone list leaves the customer out of the phone steps, while a present list replaces
// the stored numbers. Emails, addresses and ZATCA rows are only inserted or updated here.
// replaceStoredCustomer calls this inside its own transaction, so inTransaction must accept a
// nested call.
void POSCustomerRepository::writeCustomers(const QList<POSCustomer> &customers)
{
    m_database->connection().inTransaction([&] {
        std::vector<POSCustomerEntity> rows;
        for (const POSCustomer &customer : customers) {
            rows.push_back(POSCustomerEntity::fromDomainModel(customer));
        }
        m_database->dao<POSCustomerDAO>().insertOrUpdateList(rows);

        // A customer listed twice ends with the phones of its last entry that has a list.
        QHash<QString, qsizetype> phoneListOf;
        for (qsizetype index = 0; index < customers.size(); ++index) {
            if (customers[index].mobileNumbers) {
                // insert overwrites the earlier index, so the last one wins. With customer A at 0
                // with a list, at 1 without and at 2 with a list, the map ends as A = 2 and only
                // entry 2 passes the check below.
                phoneListOf.insert(customers[index].id, index);
            }
        }
        QHash<QString, QStringList> numbersByCustomer;
        std::vector<POSCustomerPhoneEntity> phones;
        for (qsizetype index = 0; index < customers.size(); ++index) {
            const POSCustomer &customer = customers[index];
            // The default of -1 matches no index, so a customer without a list in any of its
            // entries is skipped and gets no key in numbersByCustomer.
            if (phoneListOf.value(customer.id, -1) != index) {
                continue;
            }
            // Creates the key even when the list is empty, so the delete step still sees this
            // customer, with no numbers to keep. This is what separates an empty list from an
            // absent one.
            QStringList &numbers = numbersByCustomer[customer.id];
            for (const POSCustomerPhone &phone : *customer.mobileNumbers) {
                numbers.append(phone.phone);
                POSCustomerPhoneEntity row;
                // The id comes from the customer being saved; the phone object supplies only the
                // number.
                row.customerId = customer.id;
                row.phone = phone.phone;
                phones.push_back(row);
            }
        }
        auto &phoneDao = m_database->dao<POSCustomerPhoneDAO>();
        phoneDao.deleteCustomerPhonesNotIn(numbersByCustomer);
        phoneDao.insertOrUpdateList(phones);

        std::vector<POSCustomerEmailEntity> emails;
        std::vector<CustomerAddressEntity> addresses;
        for (const POSCustomer &customer : customers) {
            // An absent list counts as an empty one. Only the email is passed to the conversion,
            // so the customer id of the row has to come from the email itself, unlike the phones
            // above; the same holds for addresses.
            for (const POSCustomerEmail &email : customer.emails.value_or(QList<POSCustomerEmail>())) {
                emails.push_back(POSCustomerEmailEntity::fromDomainModel(email));
            }
            for (const CustomerAddress &address : customer.addresses.value_or(QList<CustomerAddress>())) {
                addresses.push_back(CustomerAddressEntity::fromDomainModel(address));
            }
        }
        m_database->dao<POSCustomerEmailDAO>().insertOrUpdateList(emails);
        m_database->dao<CustomerAddressDAO>().insertOrUpdateList(addresses);
        saveZatcaData(customers);
    });
}

// Opens no transaction of its own; both callers already hold one, which ties the settings and
// buyer ids to the customer row. A customer without settings is skipped, so whatever is stored for
// it stays.
void POSCustomerRepository::saveZatcaData(const QList<POSCustomer> &customers)
{
    std::vector<CustomerZatcaConfigEntity> configs;
    std::vector<ZatcaBuyersIdEntity> buyerIds;
    for (const POSCustomer &customer : customers) {
        if (!customer.zatcaConfig) {
            continue;
        }
        configs.push_back(CustomerZatcaConfigEntity::fromDomainModel(*customer.zatcaConfig));
        for (const CustomerZatcaBuyersIds &buyerId : customer.zatcaConfig->buyerIds) {
            // Stored under the customer whose settings hold it.
            buyerIds.push_back(ZatcaBuyersIdEntity::fromDomainModel(
                {customer.zatcaConfig->customerId, buyerId.typeCode, buyerId.typeName, buyerId.value}));
        }
    }
    m_database->dao<CustomerZatcaConfigDAO>().insertOrUpdateList(configs);
    m_database->dao<ZatcaBuyerIdDAO>().insertOrUpdateList(buyerIds);
}

QCoro::Task<> POSCustomerRepository::saveCustomers(QList<POSCustomer> customers)
{
    writeCustomers(customers);
    co_return;
}

QCoro::Task<> POSCustomerRepository::saveCustomer(POSCustomer customer)
{
    writeCustomers({customer});
    co_return;
}

// Writes the customer row and the ZATCA data only. Phones, emails and addresses carried by the
// argument are not saved; saveCustomer does that.
QCoro::Task<> POSCustomerRepository::updateExistingCustomer(POSCustomer customer)
{
    m_database->connection().inTransaction([&] {
        m_database->dao<POSCustomerDAO>().updateExistingCustomer(POSCustomerEntity::fromDomainModel(customer));
        saveZatcaData({customer});
    });
    co_return;
}

// Stores just the customer row and hands back the DAO's result. Child lists and ZATCA settings in
// the argument are not written.
QCoro::Task<qint64> POSCustomerRepository::addNewCustomer(POSCustomer customer)
{
    co_return m_database->dao<POSCustomerDAO>().addNewCustomer(POSCustomerEntity::fromDomainModel(customer));
}

// Returns the title the customer had before the replacement, or nothing when no such customer is
// stored, in which case nothing is written.
QCoro::Task<std::optional<QString>> POSCustomerRepository::replaceStoredCustomer(POSCustomer customer)
{
    co_return m_database->connection().inTransaction([&]() -> std::optional<QString> {
        const std::optional<POSCustomerEntity> replaced = m_database->dao<POSCustomerDAO>().getCustomerById(customer.id);
        if (!replaced) {
            return std::nullopt;
        }
        // Clearing the child tables first makes the new data a full replacement: a list the
        // customer lacks ends up with no rows, where writeCustomers alone would keep the old ones.
        // It has to happen before that call, or it would delete the rows just written. Table names
        // can't be bound as parameters, so they come from this fixed list while the id is bound.
        for (const QString &table : {u"POSCustomerPhoneEntity"_s, u"POSCustomerEmailEntity"_s,
                                     u"CustomerAddressEntity"_s, u"ZatcaBuyerId"_s, u"CustomerZatcaConfig"_s}) {
            m_database->connection().execute(u"DELETE FROM "_s + table + u" WHERE customerId = ?1"_s, {customer.id});
        }
        writeCustomers({customer});
        // The row was read before the write, so this is still the old title.
        return replaced->title;
    });
}

QCoro::Task<> POSCustomerRepository::saveCustomerPhone(POSCustomer customer, QString phone)
{
    // The choice rests on the customer object passed in, not on the stored row. Without a primary
    // phone the number goes into the customer row itself; otherwise it becomes a row of the phone
    // table.
    if (customer.hasPrimaryPhone()) {
        POSCustomerPhoneEntity row;
        row.customerId = customer.id;
        row.phone = phone;
        m_database->dao<POSCustomerPhoneDAO>().insertOrUpdate(row);
    } else {
        m_database->dao<POSCustomerDAO>().setPrimaryPhone(customer.id, phone);
    }
    co_return;
}

QCoro::Task<> POSCustomerRepository::saveEmails(std::vector<POSCustomerEmailEntity> emails)
{
    m_database->dao<POSCustomerEmailDAO>().insertOrUpdateList(emails);
    co_return;
}

QCoro::Task<> POSCustomerRepository::saveAddresses(QList<CustomerAddress> addresses)
{
    std::vector<CustomerAddressEntity> rows;
    for (const CustomerAddress &address : addresses) {
        rows.push_back(CustomerAddressEntity::fromDomainModel(address));
    }
    m_database->dao<CustomerAddressDAO>().insertOrUpdateList(rows);
    co_return;
}

QCoro::Task<bool> POSCustomerRepository::hasCustomerWithPhone(QString phone)
{
    co_return !m_database->dao<POSCustomerDAO>().checkCustomerPhoneExists(phone).empty();
}

QCoro::Task<> POSCustomerRepository::deleteCustomerPhone(QString customerId, QString phone)
{
    m_database->dao<POSCustomerPhoneDAO>().deleteCustomerPhone(customerId, phone);
    co_return;
}

QCoro::Task<> POSCustomerRepository::deleteCustomerEmail(QString customerId, QString email)
{
    m_database->dao<POSCustomerEmailDAO>().deleteCustomerEmail(customerId, email);
    co_return;
}

QCoro::Task<> POSCustomerRepository::deleteCustomerAddress(QString customerId, QString addressId)
{
    m_database->dao<CustomerAddressDAO>().deleteCustomerAddress(customerId, addressId);
    co_return;
}

// Empty both when the id is unknown and when the stored customer can't be assembled; only the
// second case logs a warning here. The one-element id list lets it share the child queries of the
// page load.
std::optional<POSCustomer> POSCustomerRepository::readCustomer(const QString &id)
{
    const auto row = m_database->dao<POSCustomerDAO>().getCustomerById(id);
    if (!row) {
        return std::nullopt;
    }
    const QStringList ids{id};
    return assemble(*row, m_database->dao<POSCustomerPhoneDAO>().getForCustomers(ids),
                    m_database->dao<POSCustomerEmailDAO>().getForCustomers(ids),
                    m_database->dao<CustomerAddressDAO>().getForCustomers(ids));
}

QCoro::Task<std::optional<POSCustomer>> POSCustomerRepository::getCustomerById(QString id)
{
    co_return readCustomer(id);
}

// Builds one statement from the optional search text, groups and filters. Customers that fail to
// assemble are left out after the LIMIT has applied, so a page shorter than PageSize doesn't prove
// that it is the last one.
QCoro::Task<QList<POSCustomer>> POSCustomerRepository::loadCustomerPage(int offset, QString searchText,
                                                                        CustomerSearchFilters filters,
                                                                        QStringList allowedGroupIds)
{
    SqlParams arguments;
    QStringList conditions{u"customer.disabled = 0"_s};
    if (!searchText.isEmpty()) {
        // Must be the first argument added, because the search condition below refers to it as ?1.
        // Search "ab", groups G1 and G2 and one filter "x" give ?1 = %ab%, ?2 = G1, ?3 = G2 and ?4
        // = %x%; without search text the groups start at ?1.
        arguments.emplace_back(u"%"_s + searchText + u"%"_s);
    }
    // An empty list means no restriction by group, not that no group is allowed.
    if (!allowedGroupIds.isEmpty()) {
        QStringList placeholders;
        for (const QString &group : std::as_const(allowedGroupIds)) {
            arguments.emplace_back(group);
            // Read after the append, so the size equals the 1-based number of the argument just
            // added.
            placeholders.append(u"?"_s + QString::number(arguments.size()));
        }
        conditions.append(u" customer.customerGroupId IN ("_s + placeholders.join(u", "_s) + u")"_s);
    }
    if (!searchText.isEmpty()) {
        // The outer parentheses keep the OR chain together when it is joined with AND. EXISTS is
        // used instead of joins so that a customer with several matching phones or emails still
        // appears once.
        conditions.append(u"(customer.id LIKE ?1\r\n"
                          "OR customer.title LIKE ?1\r\n"
                          "OR customer.primaryPhone LIKE ?1\r\n"
                          "OR customer.primaryEmail LIKE ?1\r\n"
                          "OR EXISTS (SELECT 1 FROM POSCustomerEmailEntity email WHERE email.customerId = customer.id "
                          "AND email.email LIKE ?1)\r\n"
                          "OR EXISTS (SELECT 1 FROM POSCustomerPhoneEntity phone WHERE phone.customerId = customer.id "
                          "AND phone.phone LIKE ?1)\r\n"
                          "OR EXISTS (SELECT 1 FROM CustomerZatcaConfig zatca WHERE zatca.customerId = customer.id "
                          "AND zatca.vat LIKE ?1)\r\n"
                          "OR EXISTS (SELECT 1 FROM ZatcaBuyerId buyer WHERE buyer.customerId = customer.id "
                          "AND buyer.value LIKE ?1))"_s);
    }
    for (const auto &[key, value] : filters) {
        // Skipped before the key is checked, so an unknown key with an empty value raises no
        // error.
        if (value.isEmpty()) {
            continue;
        }
        // The key becomes part of the statement, so it must name a column of the table.
        if (!isCustomerColumn(key)) {
            throw DatabaseError(u"Unknown customer search field '"_s + key + u"'"_s);
        }
        arguments.emplace_back(u"%"_s + value + u"%"_s);
        conditions.append(u"(customer."_s + key + u" LIKE ?"_s + QString::number(arguments.size()) + u")"_s);
    }
    // The separator has no space after AND, so each condition following the first must begin with
    // a space or a parenthesis, as the leading space in the group condition does.
    const QString statement = u"SELECT * FROM POSCustomerEntity customer WHERE "_s + conditions.join(u"\r\nAND"_s)
        + u" ORDER BY customer.title LIMIT "_s + QString::number(PageSize) + u" OFFSET "_s + QString::number(offset);
    m_logger.info(statement);
    m_logger.info(u"Arguments: "_s + argumentsText(arguments));

    const auto rows = m_database->connection().queryList<POSCustomerEntity>(statement, arguments);
    const QStringList ids = customerIdsOf(rows);
    // One query per child table covers the whole page, instead of three for each customer.
    auto phones = m_database->dao<POSCustomerPhoneDAO>().getForCustomers(ids);
    auto emails = m_database->dao<POSCustomerEmailDAO>().getForCustomers(ids);
    auto addresses = m_database->dao<CustomerAddressDAO>().getForCustomers(ids);
    // The counts have to be taken before the lists are moved into the groupings below.
    m_logger.info(u"Got "_s + QString::number(phones.size()) + u" phones, "_s + QString::number(emails.size())
                  + u" emails, and "_s + QString::number(addresses.size()) + u" addresses"_s);
    const auto phonesByCustomer = byCustomer(std::move(phones));
    const auto emailsByCustomer = byCustomer(std::move(emails));
    const auto addressesByCustomer = byCustomer(std::move(addresses));

    QList<POSCustomer> page;
    for (const POSCustomerEntity &row : rows) {
        // A customer without child rows gets an empty group from value(). Walking the rows, not
        // the hashes, preserves the title order of the query.
        if (auto customer = assemble(row, phonesByCustomer.value(row.id), emailsByCustomer.value(row.id),
                                     addressesByCustomer.value(row.id))) {
            page.append(std::move(*customer));
        }
    }
    co_return page;
}

QCoro::Task<QStringList> POSCustomerRepository::getPOSProfileCustomerGroups(QString posProfileId)
{
    QStringList groups;
    for (const auto &row : m_database->dao<POSProfileCustomerGroupDAO>().getGroupsByPOSProfile(posProfileId)) {
        groups.append(row.customerGroup);
    }
    co_return groups;
}

// Catches any DatabaseError raised while building, not just the missing type, so one bad customer
// doesn't spoil a page. Other exceptions pass through to the caller.
std::optional<POSCustomer> POSCustomerRepository::assemble(const POSCustomerEntity &row,
                                                           const std::vector<POSCustomerPhoneEntity> &phones,
                                                           const std::vector<POSCustomerEmailEntity> &emails,
                                                           const std::vector<CustomerAddressEntity> &addresses)
{
    try {
        return assembleOrThrow(row, phones, emails, addresses);
    } catch (const DatabaseError &error) {
        m_logger.warning(u"Skipping customer "_s + row.id + u": "_s + error.message());
        return std::nullopt;
    }
}

POSCustomer POSCustomerRepository::assembleOrThrow(const POSCustomerEntity &row,
                                                   const std::vector<POSCustomerPhoneEntity> &phones,
                                                   const std::vector<POSCustomerEmailEntity> &emails,
                                                   const std::vector<CustomerAddressEntity> &addresses)
{
    // The type is the one required reference; it is dereferenced below without another check.
    // Group and territory may be absent and then stay empty.
    if (!row.customerTypeId) {
        throw DatabaseError(u"the customer has no customer type"_s);
    }
    // A lookup the master data lacks shows its id rather than hiding the customer.
    const auto titled = [this, &row](const auto &found, const QString &id, const QString &what) {
        if (!found) {
            m_logger.warning(u"Customer "_s + row.id + u" refers to the unknown "_s + what + u" "_s + id);
            // The id fills both fields, so the reference survives and the user sees the id in
            // place of a title.
            return TitledItem{id, id};
        }
        return found->toTitledItem();
    };
    std::optional<TitledItem> group;
    if (row.customerGroupId) {
        group = titled(m_database->dao<POSCustomerGroupDAO>().getById(*row.customerGroupId), *row.customerGroupId,
                       u"customer group"_s);
    }
    const TitledItem type = titled(m_database->dao<POSCustomerTypeDAO>().getById(*row.customerTypeId),
                                   *row.customerTypeId, u"customer type"_s);
    std::optional<TitledItem> territory;
    if (row.territoryId) {
        territory = titled(m_database->dao<POSTerritoryDAO>().getById(*row.territoryId), *row.territoryId, u"territory"_s);
    }

    const auto config = m_database->dao<CustomerZatcaConfigDAO>().getZatcaConfigByCustomerId(row.id);
    const auto buyerIds = m_database->dao<ZatcaBuyerIdDAO>().getByCustomerId(row.id);

    QList<POSCustomerPhone> customerPhones;
    for (const auto &phone : phones) {
        // Both callers already pass rows of this customer only; the check keeps the result right
        // for a wider list too.
        if (phone.customerId == row.id) {
            customerPhones.append(phone.toDomainModel());
        }
    }
    QList<POSCustomerEmail> customerEmails;
    for (const auto &email : emails) {
        if (email.customerId == row.id) {
            customerEmails.append(email.toDomainModel());
        }
    }
    QList<CustomerAddress> customerAddresses;
    for (const auto &address : addresses) {
        if (address.customerId != row.id) {
            continue;
        }
        Country country;
        if (const auto stored = m_database->dao<POSCountryDAO>().getById(address.countryId)) {
            country = stored->toDomainModel();
        } else {
            m_logger.warning(u"Address "_s + address.addressId + u" of customer "_s + row.id
                             + u" refers to the unknown country "_s + address.countryId);
            // Same fallback as for the other lookups: the id stands in for the title, and the code
            // comes from the address, or is empty when the address has none.
            country = {address.countryId, address.countryId, address.countryCode.value_or(QString())};
        }
        customerAddresses.append(address.toDomainModel(address.area, address.city, country));
    }

    std::optional<CustomerZatcaConfig> zatcaConfig;
    // Buyer ids are part of the settings, so without a settings row the ones read above are left
    // out of the result.
    if (config) {
        QList<CustomerZatcaBuyersIds> ids;
        for (const auto &buyerId : buyerIds) {
            ids.append(buyerId.toDomainModel());
        }
        zatcaConfig = config->toDomainModel(ids);
    }
    return row.toDomainModel(customerAddresses, group, type, zatcaConfig, customerEmails, customerPhones, territory);
}
