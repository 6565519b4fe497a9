#pragma once

#include "../entities/pos_customer_email_entity.h"
#include "../pos_database.h"

#include "app/core/logging.h"
#include "pos_v3/domain_models/pos_customer.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <utility>
#include <vector>

struct POSCustomerEntity;
struct POSCustomerPhoneEntity;
struct CustomerAddressEntity;

/// Column name and searched text of the customer search, in the order they apply.
using CustomerSearchFilters = std::vector<std::pair<QString, QString>>;

/**
 * @class POSCustomerRepository
 * The customers of the site's local database with their phones, e-mails, addresses and ZATCA data:
 * the pages of the master-data download, the edits made online, and the customer search.
 *
 * Saving a list of customers is one transaction. Reading never fails for one inconsistent customer: a
 * group, type, territory or country missing from the lookups reads as its id, and a customer that
 * cannot be assembled at all (no customer type) is left out with a warning in the log.
 */
class POSCustomerRepository
{
public:
    static constexpr int PageSize = 20;

    explicit POSCustomerRepository(std::shared_ptr<POSDatabase> database);

    /// Every customer with all its parts; a customer's phones are replaced by its list when it has one.
    QCoro::Task<> saveCustomers(QList<POSCustomer> customers);
    QCoro::Task<> saveCustomer(POSCustomer customer);
    /// Rewrites the stored customer (nothing when it is not stored) and its ZATCA data.
    QCoro::Task<> updateExistingCustomer(POSCustomer customer);
    /// Stores the customer row unless a customer with the same primary phone is stored: the row id or -1.
    QCoro::Task<qint64> addNewCustomer(POSCustomer customer);
    /// Writes the customer over the one stored under its id, whose phones, e-mails, addresses and ZATCA
    /// data go with it, in one transaction: the name of the customer replaced; none, and nothing
    /// written, when no customer is stored under the id.
    QCoro::Task<std::optional<QString>> replaceStoredCustomer(POSCustomer customer);
    /// Whether a stored customer, disabled or not, has exactly this primary phone.
    QCoro::Task<bool> hasCustomerWithPhone(QString phone);
    /// Adds the phone, or makes it the primary phone when the given customer has none.
    QCoro::Task<> saveCustomerPhone(POSCustomer customer, QString phone);
    QCoro::Task<> saveEmails(std::vector<POSCustomerEmailEntity> emails);
    /// Fails, writing none of them, when an address has no address id.
    QCoro::Task<> saveAddresses(QList<CustomerAddress> addresses);
    QCoro::Task<> deleteCustomerPhone(QString customerId, QString phone);
    QCoro::Task<> deleteCustomerEmail(QString customerId, QString email);
    QCoro::Task<> deleteCustomerAddress(QString customerId, QString addressId);

    /// The customer, disabled or not; none when it is not stored or cannot be assembled.
    QCoro::Task<std::optional<POSCustomer>> getCustomerById(QString id);
    /// Up to PageSize enabled customers from the offset, by title: those matching the search text
    /// (id, name, phones, e-mails, VAT number or buyer ids) and every filter, in the allowed groups
    /// when any are given. Filter keys must be columns of the customer table (else DatabaseError).
    QCoro::Task<QList<POSCustomer>> loadCustomerPage(int offset, QString searchText, CustomerSearchFilters filters,
                                                     QStringList allowedGroupIds);
    QCoro::Task<QStringList> getPOSProfileCustomerGroups(QString posProfileId);

    /// saveCustomers without suspending, for a caller's own transaction.
    void writeCustomers(const QList<POSCustomer> &customers);
    /// getCustomerById without suspending.
    [[nodiscard]] std::optional<POSCustomer> readCustomer(const QString &id);

private:
    void saveZatcaData(const QList<POSCustomer> &customers);
    [[nodiscard]] std::optional<POSCustomer> assemble(const POSCustomerEntity &row,
                                                      const std::vector<POSCustomerPhoneEntity> &phones,
                                                      const std::vector<POSCustomerEmailEntity> &emails,
                                                      const std::vector<CustomerAddressEntity> &addresses);
    [[nodiscard]] POSCustomer assembleOrThrow(const POSCustomerEntity &row,
                                              const std::vector<POSCustomerPhoneEntity> &phones,
                                              const std::vector<POSCustomerEmailEntity> &emails,
                                              const std::vector<CustomerAddressEntity> &addresses);

    Logger m_logger;
    std::shared_ptr<POSDatabase> m_database;
};
