/*
 * Keeps the customer side of a sale in step with the session's current transaction. The
 * transaction is fetched through the session on each use, so selection, online state and balance
 * belong to whichever one is current. A balance is worked out for the customer already selected,
 * so selection has to come first; it is written into the transaction's state object, where a
 * submitted sale later adjusts it. Server edits go through the customer manager, most of them
 * behind an online check, and failures reach the user through the dialogs or as a returned text.
 * The form's lookup lists are empty until they have been reloaded once.
 */
#include "customer_service.h"

#include "app/core/app_localizations.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"

#include <algorithm>
#include <typeinfo>

using namespace Qt::StringLiterals;

// The session and the dialogs are held by reference, so both must outlive the service. The user
// data is only passed on to the manager.
CustomerService::CustomerService(POSSession &session, TransactionType transactionType, const UserSessionData &user,
                                 CustomerDialogs &dialogs)
    : m_session(session)
    , m_transactionType(transactionType)
    , m_dialogs(dialogs)
    , m_manager(session, user)
{
}

bool CustomerService::isOnline() const
{
    return currentTransaction().isOnline();
}

SalesTransactionViewModel &CustomerService::currentTransaction() const
{
    return m_session.currentTransaction();
}

std::optional<POSCustomer> CustomerService::defaultCustomer() const
{
    return m_session.profileData().defaultCustomer;
}

// Upper case whatever the profile holds, so "sa" comes back as "SA".
QString CustomerService::defaultCountryCode() const
{
    return m_session.profileData().defaultCountryCode.toUpper();
}

// The lists are read one after another and each is replaced as soon as it arrives. If a read
// throws, the earlier lists are already new and the later ones keep their old content.
QCoro::Task<> CustomerService::reload()
{
    auto lookups = co_await m_session.dbController().getLookupsRepository();
    m_territories = co_await lookups.getTerritories();
    m_profileCustomerGroups = co_await lookups.getPOSProfileCustomerGroups(m_session.sessionProfileId());
    m_customerTypes = co_await lookups.getCustomerTypes();
    m_addressTypes = co_await lookups.getAddressTypes();
    m_countries = co_await lookups.getCountries();
}

// Passing no customer clears the selection. The balance is not touched here, so callers that need
// it must follow with setCustomerBalance().
void CustomerService::setSelectedCustomer(std::optional<POSCustomer> customer)
{
    currentTransaction().updateCustomer(std::move(customer));
}

void CustomerService::setDefaultCustomer()
{
    // The default is checked too, because without one the call below would push an empty selection
    // into the transaction.
    if (!currentTransaction().selectedCustomer.value() && defaultCustomer()) {
        setSelectedCustomer(defaultCustomer());
    }
}

QCoro::Task<> CustomerService::setCustomerWithBalance(POSCustomer customer)
{
    // Must come before the balance call, which takes no customer and reads the selected one from
    // the transaction.
    setSelectedCustomer(std::move(customer));
    co_await setCustomerBalance();
}

QCoro::Task<std::optional<POSCustomer>> CustomerService::getCustomerById(QString id) const
{
    auto repository = co_await m_session.dbController().getCustomerRepository();
    co_return co_await repository.getCustomerById(std::move(id));
}

QCoro::Task<QList<POSCustomer>> CustomerService::loadCustomerPage(int offset, QString searchText,
                                                                  CustomerSearchFilters filters) const
{
    auto repository = co_await m_session.dbController().getCustomerRepository();
    // The profile's groups are read again for each page instead of taken from
    // m_profileCustomerGroups, so paging works even when reload() has not run.
    const QStringList groups = co_await repository.getPOSProfileCustomerGroups(m_session.sessionProfileId());
    co_return co_await repository.loadCustomerPage(offset, std::move(searchText), std::move(filters), groups);
}

QCoro::Task<> CustomerService::setCustomerBalance()
{
    const auto state = currentTransaction().loadedState();
    if (!state) {
        throw std::bad_cast();
    }
    // Blanked first, so the previous customer's figures do not stay beside the new one. The blank
    // balance is also the final result when no customer is selected, when an offline customer has
    // no credit limit, or when the server call fails.
    state->customerBalance->setValue(POSCustomerBalance());
    const auto customer = currentTransaction().selectedCustomer.value();
    if (!customer) {
        co_return;
    }
    const POSProfileData &profile = m_session.profileData();
    // The stored figures are used only when the transaction is offline and the profile does not
    // force online mode; forced mode asks the server even then.
    if (!isOnline() && !profile.forceOnlineMode) {
        // The customer's own limit only decides whether a balance is shown; the limit displayed is
        // the profile's offline maximum. With a customer limit of 500, 120 unpaid and an offline
        // maximum of 200, the balance is 120 against 200.
        if (customer->creditLimit > 0) {
            state->customerBalance->setValue(POSCustomerBalance::of(
                std::nullopt, customer->totalUnpaid(), profile.offlineMaximumCustomerCreditLimit, 0));
        }
        co_return;
    }
    state->busy->setValue(true);
    // callApi turns every failure into a value, so busy is always cleared below.
    const auto result = co_await m_manager.getCustomerBalance(customer->id, profile.posProfileId);
    if (result) {
        state->customerBalance->setValue(result->data.toDomainModel());
    }
    state->busy->setValue(false);
}

// Asks the server directly, without looking at the online state and without touching the
// transaction's balance or busy flag.
QCoro::Task<std::optional<double>> CustomerService::getCustomerBalance(QString customerId, QString profileId) const
{
    const auto result = co_await m_manager.getCustomerBalance(std::move(customerId), std::move(profileId));
    if (!result) {
        co_return std::nullopt;
    }
    co_return result->data.totalUnpaid;
}

QCoro::Task<> CustomerService::updateCustomerBalanceAfterTransaction()
{
    // Call this only once the transaction has moved to its submitted state; in any other state the
    // cast gives null and the method throws.
    const auto state = std::dynamic_pointer_cast<TransactionSubmittedState>(currentTransaction().state.value());
    if (!state) {
        throw std::bad_cast();
    }
    const auto customer = currentTransaction().selectedCustomer.value();
    if (!customer) {
        co_return;
    }
    if (isOnline()) {
        // The limits stay those the server answered (a customer read from an order carries none of its
        // own); only the unpaid total moves. Without a limit from the server the customer's own stands
        // in. An unknown balance is not shown as a paid-up customer.
        if (state->transaction.balanceAfter) {
            const POSCustomerBalance shown = state->customerBalance->value();
            // A shown limit of 300 is kept; a shown limit of 0 with a customer limit of 1000 gives
            // 1000.
            const double limit = shown.creditLimit > 0 ? shown.creditLimit : customer->creditLimit;
            state->customerBalance->setValue(POSCustomerBalance::of(shown.company, *state->transaction.balanceAfter,
                                                                    limit, shown.companyCreditLimit));
        }
        co_return;
    }
    // The same condition as the offline branch of setCustomerBalance(): a customer without a
    // credit limit has no offline balance to move.
    if (customer->creditLimit <= 0) {
        co_return;
    }
    // Only what was left unpaid is owed: change given back for an overpayment is not credit.
    const double unpaidPart = std::max(0.0, currentTransaction().totalUnpaidAmount());
    // A return lowers the debt and other transaction types raise it. With 100 already unpaid and
    // 40 left open, a sale gives 140 and a return 60; an overpaid sale with -5 open is clamped to
    // 0 and leaves 100.
    const double change = m_transactionType == TransactionType::Returns ? -unpaidPart : unpaidPart;
    customer->totalUnpaidAmountOffline->setValue(customer->totalUnpaid() + change);
    // Must follow the new total, because the manager is handed the customer that carries it.
    co_await m_manager.updateCustomerAfterTransaction(*customer);
    // The company already on display is carried over; only the unpaid total and the limits are set
    // anew.
    const auto company = state->customerBalance->value().company;
    state->customerBalance->setValue(POSCustomerBalance::of(
        company, customer->totalUnpaid(), m_session.profileData().offlineMaximumCustomerCreditLimit, 0));
}

// Callers await this before they hand anything to the manager, so a refused edit sends nothing. A
// refusal returns only after the user has closed the dialog.
QCoro::Task<bool> CustomerService::onlineOnlyGuard()
{
    if (isOnline()) {
        co_return true;
    }
    const QString refusal = localized(u"customer_editing_online_only"_s);
    co_await m_dialogs.showErrorDialog(refusal);
    co_return false;
}

// A failure with an empty message still returns false but shows nothing, so false does not mean
// that the user was told.
template<typename T>
bool CustomerService::reported(const ApiResult<T> &result)
{
    if (!result && !result.error().message.isEmpty()) {
        m_dialogs.showToast(result.error().message);
    }
    return result.has_value();
}

QCoro::Task<std::optional<QString>> CustomerService::createCustomer(POSCustomer customer,
                                                                   QList<ZatcaBuyerIdsIn> buyerIds)
{
    // The form closes on "no message", so a refusal must say why instead of looking like success.
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return localized(u"customer_editing_online_only"_s);
    }
    auto created = co_await m_manager.addNewCustomer(std::move(customer), std::move(buyerIds));
    // The error is already a text for the form, so it is returned and not shown here; the current
    // selection stays as it was.
    if (!created) {
        co_return created.error();
    }
    // This toast reads the created customer's title and id, so it has to come before the customer
    // is moved into the selection below.
    if (created->replaced) {
        m_dialogs.showToast(localizedFormat(u"customer_replaced_stored_format"_s,
                                            {created->customer.title, created->customer.id, *created->replaced}));
    }
    setSelectedCustomer(std::move(created->customer));
    co_await setCustomerBalance();
    co_return std::nullopt;
}

QCoro::Task<bool> CustomerService::updateCustomer(POSCustomer customer)
{
    // The customer is passed without a move because it is needed again for the selection after the
    // server accepts it. There is no online guard here, unlike the other edits.
    const auto result = co_await m_manager.updateCustomerDetails(customer);
    if (!reported(result)) {
        co_return false;
    }
    // Customers compare by identity, so only a change of object notifies the observers.
    setSelectedCustomer(std::nullopt);
    setSelectedCustomer(std::move(customer));
    co_return true;
}

QCoro::Task<std::optional<QString>> CustomerService::createAddress(CustomerAddress address)
{
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return std::nullopt;
    }
    const auto result = co_await m_manager.createAddress(std::move(address));
    if (!result) {
        // Failures open a dialog here and not a toast, and the method waits until it is closed.
        // The caller gets no id either way and cannot tell a refusal from a failed call.
        if (!result.error().message.isEmpty()) {
            co_await m_dialogs.showErrorDialog(result.error().message);
        }
        co_return std::nullopt;
    }
    co_return result->data.id;
}

QCoro::Task<bool> CustomerService::updateCustomerAddress(CustomerAddress address)
{
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return false;
    }
    auto task = m_manager.updateCustomerAddress(std::move(address));
    const auto result = co_await std::move(task);
    co_return reported(result);
}

QCoro::Task<bool> CustomerService::deleteCustomerAddress(QString customerId, QString addressId)
{
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return false;
    }
    auto task = m_manager.deleteCustomerAddress(std::move(customerId), std::move(addressId));
    const auto result = co_await std::move(task);
    co_return reported(result);
}

QCoro::Task<bool> CustomerService::createCustomerEmail(CustomerEmail email)
{
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return false;
    }
    auto task = m_manager.createCustomerEmail(std::move(email));
    const auto result = co_await std::move(task);
    co_return reported(result);
}

// The address itself identifies the entry to delete; there is no separate id as there is for
// postal addresses.
QCoro::Task<bool> CustomerService::deleteCustomerEmail(QString customerId, QString email)
{
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return false;
    }
    auto task = m_manager.deleteCustomerEmail(std::move(customerId), std::move(email));
    const auto result = co_await std::move(task);
    co_return reported(result);
}

QCoro::Task<bool> CustomerService::createCustomerPhone(POSCustomer customer, QString phone)
{
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return false;
    }
    auto task = m_manager.createCustomerPhone(std::move(customer), std::move(phone));
    const auto result = co_await std::move(task);
    co_return reported(result);
}

QCoro::Task<bool> CustomerService::deleteCustomerPhone(QString customerId, QString phone)
{
    const bool online = co_await onlineOnlyGuard();
    if (!online) {
        co_return false;
    }
    auto task = m_manager.deleteCustomerPhone(std::move(customerId), std::move(phone));
    const auto result = co_await std::move(task);
    co_return reported(result);
}

CustomerServices CustomerService::services()
{
    // The entries fill CustomerServices by position. The three delete operations share one
    // signature, so swapping them would still compile and delete the wrong kind of entry; keep
    // this order equal to the struct's. Each lambda captures this.
    return {
        [this](CustomerAddress address) { return createAddress(std::move(address)); },
        [this](POSCustomer customer, QString phone) { return createCustomerPhone(std::move(customer), std::move(phone)); },
        [this](CustomerEmail email) { return createCustomerEmail(std::move(email)); },
        [this](QString customerId, QString phone) { return deleteCustomerPhone(std::move(customerId), std::move(phone)); },
        [this](QString customerId, QString email) { return deleteCustomerEmail(std::move(customerId), std::move(email)); },
        [this](QString customerId, QString addressId) {
            return deleteCustomerAddress(std::move(customerId), std::move(addressId));
        },
        [this](CustomerAddress address) { return updateCustomerAddress(std::move(address)); },
        [this](POSCustomer customer) { return updateCustomer(std::move(customer)); },
    };
}
