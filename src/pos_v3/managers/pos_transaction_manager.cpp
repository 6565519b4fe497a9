/*
 * Turns what the sales screens pass in into one draft-invoice request to the server, and forwards
 * operations on stored sales, shifts and sales persons to the session's database. The two paths do
 * not meet here: a server answer goes straight back to the caller, and nothing is written to the
 * store unless the caller then calls one of the store methods. Store methods first await a
 * repository, then await one call on it, so both steps may suspend. The cash total is the
 * exception, as it combines several reads into one figure.
 */
#include "pos_transaction_manager.h"

#include "api/call_api.h"
#include "api/models/money.h"
#include "app/core/device_helper.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/database/repositories/pos_shift_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_models_extensions.h"
#include "pos_session.h"

// The session is kept by reference, so it has to outlive this object and any store call still
// running. The site, token and user id are taken once, here; a different user needs a new manager.
POSTransactionManager::POSTransactionManager(POSSession &session, const UserSessionData &user)
    : m_client(std::make_shared<const POSClient>(user.site, user.token))
    , m_session(session)
    , m_userId(user.userId)
{
}

// Entries of 60 and 50 against a total of 99.95 give 10.05; a single entry of 50 against 80 gives
// -30. With no entries the result is the negated total.
double POSTransactionManager::changeAmount(const QList<LocalizedObject> &paymentEntries, double grandTotal)
{
    double paid = 0;
    for (const auto &entry : paymentEntries) {
        paid += entry.amount;
    }
    return DoubleExtensionHelper::asFixed(paid - grandTotal).toDouble();
}

// The cart comes by reference and is read only before the single co_await at the end. Keep it that
// way: after a suspension the caller's cart may have changed or be gone. The other arguments are
// by value and are moved into the request where they are used once.
QCoro::Task<ApiResult<DraftInvoiceOut>>
POSTransactionManager::validateTransaction(bool bypassDiscountValidations, QString currencyId, QString customerId,
                                           std::optional<QString> draftInvoiceId, bool isReturn, bool isSubmit,
                                           QString openShiftId, QList<LocalizedObject> paymentEntries,
                                           const POSCart &cart, ValidateTransactionOptions options) const
{
    ValidateTransactionIn request;
    request.localId = options.localId;
    request.invoice = std::move(draftInvoiceId);
    request.openShift = std::move(openShiftId);
    // The payment entries are read here and again for the request's payments, so they must not be
    // moved from at this point.
    request.changeAmount = changeAmount(paymentEntries, cart.grandTotal());
    request.currency = std::move(currencyId);
    request.customer = std::move(customerId);
    request.bypassGrandTotalDiscountValidations = bypassDiscountValidations;
    // For a return, returnedInvoiceId wins over invoiceId: with "A" and "B" set respectively, "A"
    // is sent. With neither set, a return also goes out without a returned invoice.
    request.returnedInvoiceId = isReturn ? (options.returnedInvoiceId ? options.returnedInvoiceId : options.invoiceId)
                                         : std::nullopt;
    request.isReturn = isReturn;
    request.items = ValidateTransactionIn::itemsOf(cart);
    request.payments = ValidateTransactionIn::paymentsOf(paymentEntries);
    request.isSubmit = isSubmit;
    request.isReadyToPay = options.isReadyToPay.value_or(false);
    request.salesPersons = options.salesPersons;
    // Only the calendar day is sent, as the QDateTime's own time zone shows it; the time of day is
    // dropped.
    if (options.dueDate) {
        request.dueDate = options.dueDate->date().toString(u"yyyy-MM-dd");
    }
    request.salesOrder = options.orderId;
    request.returnReason = options.returnReason;
    request.requestPrepayment = options.requestPrepayment;
    request.requestApproval = options.requestApproval;
    request.isCreditFacility = options.isCreditFacility;
    request.deviceId = DeviceHelper::getDeviceId();
    // Taken in UTC, so the text does not depend on the time zone set on the device.
    request.timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    request.grandTotalDiscountPercentage = cart.discountPercent();
    request.grandTotalDiscountValue = cart.discountValue();

    // The lambda owns the client, request and timeout and does not capture this, so the upload
    // does not rely on the manager staying alive.
    const auto client = m_client;
    const auto timeout = options.timeoutDuration;
    auto task = callApi([client, request = std::move(request), timeout]() {
        return client->createDraftInvoice(request, timeout);
    });
    co_return co_await std::move(task);
}

// The transaction is taken by value because the repository is awaited before it is used; a
// reference could dangle by then. The same holds for the string, entry and time parameters of the
// store methods below.
QCoro::Task<QString> POSTransactionManager::createTransaction(POSTransaction transaction) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_return co_await repository.createTransaction(std::move(transaction));
}

QCoro::Task<bool> POSTransactionManager::addPaymentEntry(POSPaymentEntry entry) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_return co_await repository.addPaymentEntry(std::move(entry));
}

QCoro::Task<> POSTransactionManager::markNonDraft(QString transactionId) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_await repository.markNonDraft(std::move(transactionId));
}

QCoro::Task<> POSTransactionManager::markSentForSubmission(QString transactionId) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_await repository.markSentForSubmission(std::move(transactionId));
}

QCoro::Task<> POSTransactionManager::markNotSubmitted(QString transactionId) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_await repository.markNotSubmitted(std::move(transactionId));
}

// The moment comes from the caller; no clock is read here.
QCoro::Task<> POSTransactionManager::markSyncedOrSubmitted(QString transactionId, QDateTime moment) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_await repository.markSyncedOrSubmitted(std::move(transactionId), std::move(moment));
}

QCoro::Task<> POSTransactionManager::markSubmissionFailed(QString transactionId, QDateTime moment) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_await repository.markSubmissionFailed(std::move(transactionId), std::move(moment));
}

QCoro::Task<> POSTransactionManager::markSubmissionHeldBack(QString transactionId, QDateTime moment) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_await repository.markSubmissionHeldBack(std::move(transactionId), std::move(moment));
}

QCoro::Task<> POSTransactionManager::deleteDraftTransactions(bool clearHeld) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_await repository.deleteDraftTransactions(clearHeld);
}

QCoro::Task<std::vector<POSTransaction>> POSTransactionManager::getActiveHeldTransactions(qint64 minutes) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_return co_await repository.getActiveHeldTransactions(minutes);
}

QCoro::Task<int> POSTransactionManager::deleteExpiredHeldTransactions(qint64 minutes) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_return co_await repository.deleteExpiredHeldTransactions(minutes);
}

// The window is not remembered between calls, so a count can match the list of held drafts only if
// both are asked with the same minutes.
QCoro::Task<int> POSTransactionManager::getNumActiveHeldTransactions(qint64 minutes) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_return co_await repository.getNumActiveHeldTransactions(minutes);
}

// An empty result is the good outcome, so a plain truth test on it means failure, not success.
QCoro::Task<std::optional<QString>> POSTransactionManager::deleteHeldTransaction(QString transactionId) const
{
    auto repository = co_await m_session.dbController().getPOSTransactionRepository();
    co_return co_await repository.deleteHeldTransaction(std::move(transactionId));
}

QCoro::Task<QList<TitledItem>> POSTransactionManager::getSalesPersons() const
{
    auto repository = co_await m_session.dbController().getPOSProfileRepository();
    co_return co_await repository.getSalesPersons();
}

// Looks up the shift by the user id stored at construction.
QCoro::Task<std::optional<POSOpenShift>> POSTransactionManager::getOpenShift() const
{
    auto repository = co_await m_session.dbController().getPOSShiftRepository();
    co_return co_await repository.getOpenShift(m_userId);
}

// Finds the open shift, picks its cash amount as the starting point, then loads that shift's
// completed transactions and payment entries and runs the shared shift calculation over them.
// Nothing is cached, so each call reflects the store at that time.
QCoro::Task<double> POSTransactionManager::getCurrentTotalCashAmountInShift() const
{
    auto transactions = co_await m_session.dbController().getPOSTransactionRepository();
    const std::optional<POSOpenShift> shift = co_await getOpenShift();
    if (!shift) {
        co_return 0.0;
    }
    // A profile without a "Cash" method still has the cash its transactions moved, from an opening of 0.
    POSShiftAmount cash;
    // The id is set first because it is the key of the lookup below and must remain on the
    // fallback amount. A stored amount then replaces the whole object, not just its opening
    // figure.
    cash.id = QString::fromLatin1(CashPaymentMethodId);
    if (const auto stored = shift->profile.shiftAmount(cash.id)) {
        cash = *stored;
    }
    const auto shiftTransactions = co_await transactions.getCompletedShiftTransactions(shift->id);
    const auto entries = co_await transactions.getShiftPaymentEntries(shift->id);
    co_return calculateTotalInShiftForPaymentMethod(cash, entries, shiftTransactions).expectedClosingAmount.value();
}
