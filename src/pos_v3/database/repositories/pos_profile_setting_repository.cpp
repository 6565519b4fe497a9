/*
 * Stores a POS profile across several tables and puts it together again, and keeps the list of
 * sales persons. A save writes the default customer, then the settings row, then each list in
 * turn: build the rows and collect their ids, delete what is not among the ids, write the rows. A
 * read starts from the settings row and gathers the customer and the lists into Parts, from which
 * the row builds the domain object. Customers go through a second repository that shares the same
 * database object, so its writes fall inside the transaction opened here.
 */
#include "pos_profile_setting_repository.h"

#include "../daos/pos_item_group_restricted_return_dao.h"
#include "../daos/pos_payment_method_dao.h"
#include "../daos/pos_profile_customer_group_dao.h"
#include "../daos/pos_profile_item_group_dao.h"
#include "../daos/pos_profile_settings_dao.h"
#include "../daos/pos_sales_person_dao.h"
#include "../daos/sales_tax_dao.h"

// The pointer is copied into m_database and only then moved into m_customers. Members are
// initialised in the order the class declares them, so moving it in the first initialiser would
// leave nothing for the second.
POSProfileSettingRepository::POSProfileSettingRepository(std::shared_ptr<POSDatabase> database)
    : m_database(database)
    , m_customers(std::move(database))
{
}

QCoro::Task<std::optional<POSProfileData>> POSProfileSettingRepository::getProfileSettings(QString posProfileId)
{
    const auto row = m_database->dao<POSProfileSettingsDAO>().getById(posProfileId);
    // The settings row decides whether the profile exists; without it none of the lists is read.
    if (!row) {
        co_return std::nullopt;
    }
    POSProfileSettingsEntity::Parts parts;
    if (row->defaultCustomerId) {
        parts.defaultCustomer = m_customers.readCustomer(*row->defaultCustomerId);
    }
    const QString &profile = row->posProfileId;
    for (const auto &tax : m_database->dao<SalesTaxDAO>().getTaxesByPOSProfile(profile)) {
        parts.salesTaxes.append(tax.toDomain());
    }
    for (const auto &method : m_database->dao<POSPaymentMethodDAO>().getPaymentMethods(profile)) {
        parts.paymentMethods.append(method.toDomainModel());
    }
    // This read takes no profile id, unlike the other lists, because the table belongs to the
    // whole site.
    for (const auto &group : m_database->dao<POSItemGroupRestrictedReturnDAO>().getItemGroupRestrictedReturn()) {
        parts.itemGroupsRestrictedInReturn.append(group.toTitledItem());
    }
    for (const auto &group : m_database->dao<POSProfileItemGroupDAO>().getGroupsByPOSProfile(profile)) {
        parts.itemGroups.append(group.toTitledItem());
    }
    for (const auto &group : m_database->dao<POSProfileCustomerGroupDAO>().getGroupsByPOSProfile(profile)) {
        parts.customerGroups.append(group.toTitledItem());
    }
    // Parts is moved because it is not needed again; the row adds its own columns to it.
    co_return row->toDomain(std::move(parts));
}

QCoro::Task<> POSProfileSettingRepository::savePOSProfileSetting(POSProfileData data)
{
    const QString &profile = data.posProfileId;
    m_database->connection().inTransaction([&] {
        // Without a default customer no customer is written, and customers stored earlier are not
        // touched here.
        if (data.defaultCustomer) {
            m_customers.writeCustomers({*data.defaultCustomer});
        }
        m_database->dao<POSProfileSettingsDAO>().saveProfileData(POSProfileSettingsEntity::fromDomainModel(data));

        // One id list serves all five tables in turn. It must be cleared before each, or ids of
        // the previous list would count as rows to keep in the next table.
        QStringList ids;
        std::vector<POSPaymentMethodEntity> methods;
        for (const POSPaymentMethod &method : std::as_const(data.paymentMethods)) {
            methods.push_back(POSPaymentMethodEntity::fromDomain(method, profile));
            // The id is taken from the finished entity, not from the domain object, so the delete
            // below compares the same key that the row is stored under.
            ids.append(methods.back().id);
        }
        auto &methodDao = m_database->dao<POSPaymentMethodDAO>();
        // With stored ids A and B and a new list of B and C, the delete removes A and the save
        // then writes B and C.
        methodDao.deletePaymentMethodsDelta(profile, ids);
        methodDao.savePaymentMethods(methods);

        ids.clear();
        std::vector<SalesTaxEntity> taxes;
        for (const SalesTax &tax : std::as_const(data.salesTaxes)) {
            taxes.push_back(SalesTaxEntity::fromDomain(tax, profile));
            ids.append(taxes.back().id);
        }
        auto &taxDao = m_database->dao<SalesTaxDAO>();
        taxDao.deleteSalesTaxesDelta(profile, ids);
        taxDao.saveData(taxes);

        ids.clear();
        std::vector<POSProfileItemGroupEntity> itemGroups;
        for (const TitledItem &group : std::as_const(data.itemGroups)) {
            itemGroups.push_back(POSProfileItemGroupEntity::of(group, profile));
            ids.append(group.id);
        }
        auto &itemGroupDao = m_database->dao<POSProfileItemGroupDAO>();
        itemGroupDao.deleteItemGroupsDelta(profile, ids);
        itemGroupDao.saveGroups(itemGroups);

        ids.clear();
        std::vector<POSProfileCustomerGroupEntity> customerGroups;
        for (const TitledItem &group : std::as_const(data.customerGroups)) {
            customerGroups.push_back(POSProfileCustomerGroupEntity::of(group, profile));
            ids.append(group.id);
        }
        auto &customerGroupDao = m_database->dao<POSProfileCustomerGroupDAO>();
        customerGroupDao.deleteCustomerGroupsDelta(profile, ids);
        customerGroupDao.saveGroups(customerGroups);

        // Kept, so that a session rebuilt from storage still asks for approval on these returns.
        ids.clear();
        std::vector<POSItemGroupRestrictedReturnEntity> restricted;
        for (const TitledItem &group : std::as_const(data.itemGroupsRestrictedInReturn)) {
            restricted.push_back(POSItemGroupRestrictedReturnEntity::of(group));
            ids.append(group.id);
        }
        auto &restrictedDao = m_database->dao<POSItemGroupRestrictedReturnDAO>();
        restrictedDao.deleteItemGroupsRestrictedReturnNotIn(ids);
        restrictedDao.saveItemGroupRestrictedReturn(restricted);
    });
    co_return;
}

QCoro::Task<> POSProfileSettingRepository::saveSalesPersons(QList<TitledItem> salesPersons)
{
    QStringList ids;
    std::vector<POSSalesPersonEntity> rows;
    for (const TitledItem &person : std::as_const(salesPersons)) {
        ids.append(person.id);
        rows.push_back(POSSalesPersonEntity::of(person));
    }
    // Rows and ids are prepared before the transaction opens, so only the delete and the write run
    // inside it.
    auto &dao = m_database->dao<POSSalesPersonDAO>();
    m_database->connection().inTransaction([&] {
        dao.deleteSalesPersonsNotIn(ids);
        dao.saveEntities(rows);
    });
    co_return;
}

QCoro::Task<QList<TitledItem>> POSProfileSettingRepository::getSalesPersons()
{
    QList<TitledItem> persons;
    for (const auto &row : m_database->dao<POSSalesPersonDAO>().getSalesPersons()) {
        persons.append(row.toTitledItem());
    }
    co_return persons;
}
