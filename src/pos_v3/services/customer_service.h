#pragma once

#include "api/models/titled_item.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/managers/pos_customer_manager.h"
#include "pos_v3/models/customer_models.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class POSSession;
class SalesTransactionViewModel;

/**
 * @class CustomerDialogs
 * The error dialog and toast of the screen that edits customers; the screen draws them, tests fake them.
 */
class CustomerDialogs
{
public:
    virtual ~CustomerDialogs() = default;

    /// Completes when the dialog has closed.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    virtual void showToast(QString message) = 0;
};

/// The edit operations the customer details view reaches, each forwarding to the customer service.
struct CustomerServices {
    std::function<QCoro::Task<std::optional<QString>>(CustomerAddress)> createAddress;
    std::function<QCoro::Task<bool>(POSCustomer, QString)> createPhone;
    std::function<QCoro::Task<bool>(CustomerEmail)> createEmail;
    std::function<QCoro::Task<bool>(QString, QString)> deletePhone;
    std::function<QCoro::Task<bool>(QString, QString)> deleteEmail;
    std::function<QCoro::Task<bool>(QString, QString)> deleteAddress;
    std::function<QCoro::Task<bool>(CustomerAddress)> updateAddress;
    std::function<QCoro::Task<bool>(POSCustomer)> updateCustomer;
};

/**
 * @class CustomerService
 * Everything about customers during a sale: the lookups of the customer form, the selected customer of
 * the current transaction, pages of stored customers, the balance shown beside the sale, and creating
 * and editing customers on the server. Editing is refused while the transaction is offline, except
 * the update of a customer's VAT number and ZATCA buyer ids. The dialogs are the editing screen's: they
 * stand for the view context of its operations.
 */
class CustomerService
{
public:
    CustomerService(POSSession &session, TransactionType transactionType, const UserSessionData &user,
                    CustomerDialogs &dialogs);

    [[nodiscard]] bool isOnline() const;
    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const;
    [[nodiscard]] std::optional<POSCustomer> defaultCustomer() const;
    [[nodiscard]] QString defaultCountryCode() const;

    [[nodiscard]] const QList<TitledItem> &territories() const { return m_territories; }
    [[nodiscard]] const QList<TitledItem> &profileCustomerGroups() const { return m_profileCustomerGroups; }
    [[nodiscard]] const QList<TitledItem> &customerTypes() const { return m_customerTypes; }
    [[nodiscard]] const QList<TitledItem> &addressTypes() const { return m_addressTypes; }
    [[nodiscard]] const QList<Country> &countries() const { return m_countries; }

    QCoro::Task<> reload();
    void setSelectedCustomer(std::optional<POSCustomer> customer);
    /// Selects the profile's default customer unless a customer is already selected.
    void setDefaultCustomer();
    QCoro::Task<> setCustomerWithBalance(POSCustomer customer);
    [[nodiscard]] QCoro::Task<std::optional<POSCustomer>> getCustomerById(QString id) const;
    [[nodiscard]] QCoro::Task<QList<POSCustomer>> loadCustomerPage(int offset, QString searchText,
                                                                   CustomerSearchFilters filters) const;

    /// Fills the loaded state's balance: from the server online (or when the profile forces online
    /// mode), else from the stored unpaid total. std::bad_cast when the transaction is not loaded.
    QCoro::Task<> setCustomerBalance();
    /// The customer's unpaid total on the server; none when it could not be read, which is not 0.
    [[nodiscard]] QCoro::Task<std::optional<double>> getCustomerBalance(QString customerId, QString profileId) const;
    /// After a submission. std::bad_cast when the transaction is not submitted.
    QCoro::Task<> updateCustomerBalanceAfterTransaction();

    /// None on success, else the text to show.
    [[nodiscard]] QCoro::Task<std::optional<QString>> createCustomer(POSCustomer customer,
                                                                    QList<ZatcaBuyerIdsIn> buyerIds);
    [[nodiscard]] QCoro::Task<bool> updateCustomer(POSCustomer customer);
    /// The new address id, none on failure.
    [[nodiscard]] QCoro::Task<std::optional<QString>> createAddress(CustomerAddress address);
    [[nodiscard]] QCoro::Task<bool> updateCustomerAddress(CustomerAddress address);
    [[nodiscard]] QCoro::Task<bool> deleteCustomerAddress(QString customerId, QString addressId);
    [[nodiscard]] QCoro::Task<bool> createCustomerEmail(CustomerEmail email);
    [[nodiscard]] QCoro::Task<bool> deleteCustomerEmail(QString customerId, QString email);
    [[nodiscard]] QCoro::Task<bool> createCustomerPhone(POSCustomer customer, QString phone);
    [[nodiscard]] QCoro::Task<bool> deleteCustomerPhone(QString customerId, QString phone);

    /// The bundle for the customer details view; the service must outlive it.
    [[nodiscard]] CustomerServices services();

private:
    /// True online; offline it shows "customer_editing_online_only", waits for the dialog and refuses.
    QCoro::Task<bool> onlineOnlyGuard();
    /// The failure's message as a toast when it has one; true on success.
    template<typename T>
    bool reported(const ApiResult<T> &result);

    POSSession &m_session;
    TransactionType m_transactionType;
    CustomerDialogs &m_dialogs;
    POSCustomerManager m_manager;
    QList<TitledItem> m_territories;
    QList<TitledItem> m_profileCustomerGroups;
    QList<TitledItem> m_customerTypes;
    QList<TitledItem> m_addressTypes;
    QList<Country> m_countries;
};
