#pragma once

#include "../entities/pos_payment_entity.h"
#include "../entities/pos_transaction_entity.h"
#include "../entities/pos_transaction_item_entity.h"
#include "../pos_dao.h"

#include "pos_v3/domain_models/pos_transaction.h"

/**
 * @class POSTransactionDAO
 * Stored sales and returns: the insert with the local transaction id, the selections of held, draft
 * and offline transactions, and the flag updates that record submission and synchronisation.
 */
class POSTransactionDAO : public POSDao
{
public:
    using POSDao::POSDao;

    /// "POS-" + device name (the device id when the name is empty) + "-" + the UTC time of the row's
    /// timestamp as yyyyMMdd-HHmmss + "-" + the row id. Throws DatabaseError for a timestamp that is
    /// not ISO-8601.
    [[nodiscard]] static QString localTransactionId(const POSTransactionEntity &row, qint64 rowId);

    /// Inserts the row (abort) and sets its local transaction id, in one transaction; the row id and
    /// the transaction id are put into the row.
    qint64 createTransaction(POSTransactionEntity &row);
    void setTransactionId(const QString &transactionId, qint64 dbTransactionId);
    void deleteTransaction(qint64 dbTransactionId);

    [[nodiscard]] std::optional<POSTransactionEntity> getTransactionById(const QString &transactionId);
    [[nodiscard]] std::vector<POSTransactionEntity> getShiftTransactions(const QString &shiftId);
    [[nodiscard]] std::vector<POSTransactionEntity> getSyncedShiftTransactions(const QString &shiftId);
    /// The shift's own transactions: completed sales and returns, on the server or waiting for the
    /// synchronisation. Drafts, held sales and failed online submissions are not among them. The expected
    /// closing amounts, the per-method counts and the cash refund limit all read this one set.
    [[nodiscard]] std::vector<POSTransactionEntity> getCompletedShiftTransactions(const QString &shiftId);
    /// The payments of the shift's own transactions, in one read.
    [[nodiscard]] std::vector<POSPaymentEntity> getCompletedShiftPayments(const QString &shiftId);
    /// The lines of the shift's own transactions, in one read.
    [[nodiscard]] std::vector<POSTransactionItemEntity> getCompletedShiftItems(const QString &shiftId);
    /// How many of the shift's own transactions still wait for the synchronisation.
    [[nodiscard]] int getUnsyncedShiftTransactionCount(const QString &shiftId);
    /// Completed, not held, unsynced, not force-online rows that never failed; oldest first.
    [[nodiscard]] std::vector<POSTransactionEntity> getNeverSyncedOfflineTransactions(int limit);
    /// Drafts (held ones among them) and finished transactions not yet on the server. A draft whose
    /// online submission failed is not among them: the server may have taken it, or it never happened.
    [[nodiscard]] std::vector<POSTransactionEntity> getTransactionsUnknownToServer();
    /// The same rows that failed before; the least recently tried first, so that no row stalls the rest.
    [[nodiscard]] std::vector<POSTransactionEntity> getFailedOfflineTransactions(int limit);
    [[nodiscard]] std::optional<int> getUnsyncedOfflineTransactionCount();
    /// Drafts that are not held, never sent for submission and whose submission never failed, newest
    /// first: a sent or failed submission may have reached the server, so it is kept.
    [[nodiscard]] std::vector<POSTransactionEntity> getDraftTransactions();
    [[nodiscard]] std::vector<POSTransactionEntity> getAllHeldTransactions();
    /// Held drafts stored within the last `minutes` minutes (UTC, whole seconds), newest first.
    [[nodiscard]] std::vector<POSTransactionEntity> getActiveHeldTransactions(qint64 minutes);
    [[nodiscard]] int getNumActiveHeldTransactions(qint64 minutes);
    /// Held drafts stored before the window, newest first.
    [[nodiscard]] std::vector<POSTransactionEntity> getExpiredHeldTransactions(qint64 minutes);

    void markSyncedOrSubmitted(const QString &time, const QString &transactionId);
    void markSyncFailed(const QString &time, const QString &transactionId);
    void markSubmissionFailed(const QString &time, const QString &transactionId);
    void markNonDraft(const QString &transactionId);
    /// Recorded before the submission request leaves, so that a till that dies before the answer
    /// still knows the server may hold the sale.
    void markSentForSubmission(const QString &transactionId);
    /// The server answered without booking the sale and nothing failed: a plain draft again.
    void markNotSubmitted(const QString &transactionId);
    /// Drafts sent for submission whose answer never came (the process ended while waiting) become
    /// completed sales for the synchronisation, which sends them again under the same local id: the
    /// server books a local id once. Returns how many were released.
    int releaseUnansweredSubmissions();

    /// Per payment method, the payments above 0 of the shift's own transactions.
    [[nodiscard]] std::vector<PaymentMethodTransactionCount> getNumTransactionsForPaymentMethodPerShift(
        const QString &shiftId);
};
