#pragma once

#include "api/api_result.h"
#include "api/models/localized_object.h"
#include "api/models/titled_item.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/pos_shift.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/pos_client.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class POSCart;
class POSSession;

/// The named choices of a draft-invoice request; every one has the default the sales screens rely on.
struct ValidateTransactionOptions {
    std::optional<QDateTime> dueDate;
    /// Sent as the returned invoice of a return that names none of its own.
    std::optional<QString> invoiceId;
    bool isCreditFacility = false;
    std::optional<bool> isReadyToPay;
    std::optional<QString> localId;
    std::optional<QString> orderId;
    bool requestApproval = false;
    bool requestPrepayment = false;
    std::optional<QString> returnReason;
    std::optional<QString> returnedInvoiceId;
    QList<SalesPersonIn> salesPersons;
    std::chrono::milliseconds timeoutDuration = POSClient::DefaultTimeout;
};

/**
 * @class POSTransactionManager
 * The sales screens' gateway to the server's draft invoice and to the stored transactions of the open
 * session. It keeps no state of its own: every operation asks the session's database for its repository
 * at the time of the call, and database errors reach the caller.
 */
class POSTransactionManager
{
public:
    POSTransactionManager(POSSession &session, const UserSessionData &user);

    /// Builds the draft-invoice request from the cart and the payment entries and posts it through the
    /// call wrapper. A sale never names a returned invoice.
    [[nodiscard]] QCoro::Task<ApiResult<DraftInvoiceOut>>
    validateTransaction(bool bypassDiscountValidations, QString currencyId, QString customerId,
                        std::optional<QString> draftInvoiceId, bool isReturn, bool isSubmit, QString openShiftId,
                        QList<LocalizedObject> paymentEntries, const POSCart &cart,
                        ValidateTransactionOptions options = {}) const;

    /// Stores the transaction as a draft; yields its local transaction id.
    QCoro::Task<QString> createTransaction(POSTransaction transaction) const;
    /// False when the entry was not stored.
    QCoro::Task<bool> addPaymentEntry(POSPaymentEntry entry) const;
    QCoro::Task<> markNonDraft(QString transactionId) const;
    /// Recorded before the submission request leaves (the server may hold the sale from then on).
    QCoro::Task<> markSentForSubmission(QString transactionId) const;
    /// The server answered without booking the sale.
    QCoro::Task<> markNotSubmitted(QString transactionId) const;
    QCoro::Task<> markSyncedOrSubmitted(QString transactionId, QDateTime moment) const;
    QCoro::Task<> markSubmissionFailed(QString transactionId, QDateTime moment) const;
    /// The server held the submission back for an approval: failed, with its stock effect undone.
    QCoro::Task<> markSubmissionHeldBack(QString transactionId, QDateTime moment) const;
    QCoro::Task<> deleteDraftTransactions(bool clearHeld = false) const;
    /// Held drafts stored within the last `minutes` minutes, newest first.
    [[nodiscard]] QCoro::Task<std::vector<POSTransaction>> getActiveHeldTransactions(qint64 minutes) const;
    /// Deletes the held drafts older than `minutes` minutes, giving their stock back.
    /// Yields how many held drafts expired and were deleted.
    QCoro::Task<int> deleteExpiredHeldTransactions(qint64 minutes) const;
    [[nodiscard]] QCoro::Task<int> getNumActiveHeldTransactions(qint64 minutes) const;
    /// Deletes a held draft that is being resumed; none on success, else why it was kept.
    [[nodiscard]] QCoro::Task<std::optional<QString>> deleteHeldTransaction(QString transactionId) const;
    [[nodiscard]] QCoro::Task<QList<TitledItem>> getSalesPersons() const;
    /// The signed-in user's open shift, or none.
    [[nodiscard]] QCoro::Task<std::optional<POSOpenShift>> getOpenShift() const;
    /// The cash the till of the open shift should hold now (the limit of a cash refund): the expected
    /// closing amount of its "Cash" amount over the shift's own transactions and payment entries, as the
    /// closing computes it; 0 without an open shift.
    [[nodiscard]] QCoro::Task<double> getCurrentTotalCashAmountInShift() const;

    /// The paid total minus the grand total, kept to 2 decimals; negative while short-paid.
    [[nodiscard]] static double changeAmount(const QList<LocalizedObject> &paymentEntries, double grandTotal);

private:
    std::shared_ptr<const POSClient> m_client;
    POSSession &m_session;
    QString m_userId;
};
