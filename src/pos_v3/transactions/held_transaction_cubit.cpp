/*
 * Puts the current sale aside as a held record, lists the held records and hands a chosen one to
 * the resume callback. Holding first reloads the list, because the limit is checked against the
 * records still active after the expired ones are deleted. The sale and the profile are read from
 * the session on each use rather than stored here. State changes go through one emitter, which is
 * silent after closing, and coroutines check that the object still exists before they write their
 * outcome.
 */
#include "held_transaction_cubit.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/device_helper.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include <QDateTime>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

HeldTransactionCubit::HeldTransactionCubit(const Observable<QString> &notes, Resume resume,
                                           POSTransactionManager &transactionManager, POSSession &session,
                                           TransactionType transactionType, UserSessionData userSession,
                                           HeldTransactionDialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_notes(notes)
    , m_resume(std::move(resume))
    , m_transactionManager(transactionManager)
    , m_session(session)
    , m_transactionType(transactionType)
    , m_userSession(std::move(userSession))
    , m_dialogs(dialogs)
{
}

const POSProfileData &HeldTransactionCubit::posProfileData() const
{
    return m_session.profileData();
}

// Looked up on every call, so that a sale the session has replaced during a wait is not used by
// the next call.
SalesTransactionViewModel &HeldTransactionCubit::currentTransaction() const
{
    return m_session.currentTransaction();
}

POSCart &HeldTransactionCubit::posCart() const
{
    return currentTransaction().cart;
}

void HeldTransactionCubit::emitState(HeldTransactionState state)
{
    // A state equal to the current one raises no signal, so listeners hear of real changes only.
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// Returns false when the sale may not be held, after telling the cashier why, and true once the
// record is stored. A failure to store is thrown on to the caller. The sale itself is not cleared
// here.
QCoro::Task<bool> HeldTransactionCubit::holdCurrentTransaction(QList<LocalizedObject> paymentMethods,
                                                               double customerBalance, bool isReadyOnly)
{
    const QPointer<HeldTransactionCubit> self(this);
    // The limit is checked before the customer: a full list is the message that matters.
    const bool canHold = co_await canHoldTransaction();
    if (!self) {
        co_return false;
    }
    if (!canHold) {
        co_await m_dialogs.showErrorDialog(AppLocalizations::instance()->translate(u"cannot_add_new_hold_transaction"_s));
        co_return false;
    }
    // Both are required: heldRecord dereferences the selected customer without a check of its own.
    if (!currentTransaction().hasCustomer.value() || !currentTransaction().selectedCustomer.value()) {
        co_await m_dialogs.showErrorDialog(AppLocalizations::instance()->translate(u"select_customer_first"_s));
        co_return false;
    }

    HeldTransactionState storing = m_state;
    storing.holdTransactionStatus = RequestStatus::loading;
    emitState(std::move(storing));

    // The lines keep their price per selected unit, which is what resuming puts back.
    for (const CartLinePtr &line : posCart().lines()) {
        line->setOriginPrice(SalesTransactionRules::heldOriginPrice(*line));
    }
    // Built only after the loop above, so that the record is taken from lines that already carry
    // their held price.
    auto store = m_transactionManager.createTransaction(heldRecord(paymentMethods, customerBalance, isReadyOnly));
    try {
        co_await std::move(store);
    } catch (...) {
        // The caller reports the failure; the status must not stay loading meanwhile.
        if (self) {
            HeldTransactionState failed = m_state;
            failed.holdTransactionStatus = RequestStatus::error;
            emitState(std::move(failed));
        }
        throw;
    }
    if (!self) {
        // The record was stored before the object went away, so the answer is still true.
        co_return true;
    }

    HeldTransactionState stored = m_state;
    // This status lasts only until the reset below, so a listener has to act on it when
    // stateChanged arrives; reading the state later shows the start state.
    stored.holdTransactionStatus = RequestStatus::success;
    emitState(std::move(stored));
    reset();
    co_return true;
}

// Starts from the record shared with other sales and then overrides what differs for a held one.
// The order matters: the items and the discount set here must replace those from saleRecord. Call
// it only with a customer selected.
POSTransaction HeldTransactionCubit::heldRecord(const QList<LocalizedObject> &paymentMethods, double customerBalance,
                                                bool isReadyOnly) const
{
    const SalesTransactionViewModel &sale = currentTransaction();
    SalesTransactionRules::SaleRecordInput input;
    input.type = m_transactionType;
    input.serverId = sale.invoiceId.value();
    input.shiftId = m_session.openShift().id;
    input.userId = m_userSession.userId;
    input.deviceId = DeviceHelper::getDeviceId();
    input.customer = *sale.selectedCustomer.value();
    input.timestamp = QDateTime::currentDateTime();
    input.notes = m_notes.value();
    // A balance of 150 is recorded as 150 when the sale is online, and as 0 when it is not.
    input.balanceBefore = sale.isOnline() ? customerBalance : 0;
    POSTransaction record = SalesTransactionRules::saleRecord(input, posProfileData(), sale.cart, paymentMethods);
    record.held = true;
    record.isReadyOnly = isReadyOnly;
    record.items = SalesTransactionRules::heldItems(sale.cart);
    record.grandTotalDiscountPercentage = sale.cart.ownDiscountPercent();
    // Review marks and due dates belong to a finished sale; a held one is resumed before either applies.
    record.needsReview.reset();
    record.dueDate.reset();
    return record;
}

// Reloads the list and compares its size with the profile's limit. With a limit of 5, four held
// sales leave room for another and five do not; a limit of 0 allows none.
QCoro::Task<bool> HeldTransactionCubit::canHoldTransaction()
{
    const QPointer<HeldTransactionCubit> self(this);
    co_await loadHeldTransactions();
    // A list that could not be loaded counts as no room, since the number of held sales is then
    // unknown.
    if (!self || m_state.getHeldTransactionsStatus != RequestStatus::success) {
        co_return false;
    }
    const POSProfileData &profile = posProfileData();
    co_return profile.allowOnHoldTransactions && m_state.heldTransactions.size() < profile.maximumOnHoldTransactions;
}

// Deletes the expired records and then fetches the active ones, both with the same holding time in
// minutes. Exceptions derived from std::exception end in the error status and are not passed on.
QCoro::Task<> HeldTransactionCubit::loadHeldTransactions()
{
    HeldTransactionState loading = m_state;
    loading.getHeldTransactionsStatus = RequestStatus::loading;
    emitState(std::move(loading));

    const qint64 minutes = posProfileData().maximumTransactionHoldingTimeMinutes;
    const QPointer<HeldTransactionCubit> self(this);
    // The results are kept in locals because the members may be gone after the waits; they reach
    // the state only after the check below.
    std::vector<POSTransaction> active;
    std::optional<QString> failure;
    int expired = 0;
    try {
        expired = co_await m_transactionManager.deleteExpiredHeldTransactions(minutes);
        active = co_await m_transactionManager.getActiveHeldTransactions(minutes);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) {
        co_return;
    }

    HeldTransactionState loaded = m_state;
    // On failure the list from the last successful load stays in the state.
    if (failure) {
        m_logger.error(u"Error fetching held transactions: "_s + *failure);
        loaded.getHeldTransactionsStatus = RequestStatus::error;
        loaded.getHeldTransactionsErrorMessage = failure;
    } else {
        loaded.getHeldTransactionsStatus = RequestStatus::success;
        // Added up over several loads until acknowledgeExpired sets it to zero: two expired and
        // then one more are shown as three.
        loaded.expiredHeldTransactions += expired;
        loaded.heldTransactions.clear();
        for (POSTransaction &transaction : active) {
            // Each load creates new objects, also for records that were in the list before.
            loaded.heldTransactions.append(std::make_shared<const POSTransaction>(std::move(transaction)));
        }
    }
    emitState(std::move(loaded));
}

// Publishes the selection first and then starts the resume callback without waiting for it, so the
// selection is visible before the resume has finished. A null transaction is ignored.
void HeldTransactionCubit::selectTransaction(std::shared_ptr<const POSTransaction> transaction)
{
    if (!transaction) {
        return;
    }
    HeldTransactionState selected = m_state;
    selected.selectedTransaction = transaction;
    emitState(std::move(selected));
    runDetached(m_resume(*transaction));
}

void HeldTransactionCubit::acknowledgeExpired()
{
    HeldTransactionState told = m_state;
    told.expiredHeldTransactions = 0;
    emitState(std::move(told));
}

bool HeldTransactionCubit::isSelected(const std::shared_ptr<const POSTransaction> &transaction) const
{
    // Compares the pointers and not the records' contents, so a match needs the very object that
    // was passed to selectTransaction. Null never counts as selected, even when nothing is.
    return transaction && transaction == m_state.selectedTransaction;
}

void HeldTransactionCubit::reset()
{
    // Also drops the list, the selection and the count of expired records.
    emitState({});
}

void HeldTransactionCubit::close()
{
    m_logger.error(u"Sales Transaction Cubit closed"_s);
    // Coroutines already under way run on, but their state changes are dropped by emitState from
    // here on.
    m_closed = true;
}
