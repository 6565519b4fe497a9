#pragma once

#include "../pos_database.h"

#include "app/core/logging.h"
#include "pos_v3/domain_models/pos_transaction.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct POSTransactionEntity;

/// A payment entry waiting to be sent: the row of its stored entry and the request's JSON body.
struct WaitingPaymentEntry {
    qint64 dbPaymentEntryId = 0;
    QString request;

    bool operator==(const WaitingPaymentEntry &) const = default;
};

/**
 * @class POSTransactionRepository
 * The local store of sales and returns: the transaction with its lines, payments and sales person, the
 * stock it moves, held and draft transactions, the selections of the offline synchronisation and
 * the flags that record it, and the customer payment entries of a shift.
 *
 * Stock effects: a sale takes the lines' quantities off the items and batches and delivers their
 * serials; a return puts them back and makes the serials active again; other types leave stock alone.
 * Quantities are turned into stock units by the conversion factor of the line's unit. Storing a
 * transaction and deleting a draft are each one database transaction.
 *
 * Display titles of the ids a transaction keeps alone (customer, currency, payment method) are kept
 * in the translation table under the language given at construction.
 */
class POSTransactionRepository
{
public:
    /// How many rows one synchronisation batch takes.
    static constexpr int SyncBatchSize = 5;

    POSTransactionRepository(std::shared_ptr<POSDatabase> database, QString languageCode);

    /// Stores the transaction as a new draft with its stock effects; the new local transaction id.
    QCoro::Task<QString> createTransaction(POSTransaction transaction);

    QCoro::Task<std::vector<POSTransaction>> getShiftTransactions(QString shiftId);
    QCoro::Task<std::vector<POSTransaction>> getSyncedShiftTransactions(QString shiftId);
    /// The shift's own transactions: completed sales and returns, on the server or waiting for the
    /// synchronisation (not drafts, held sales or failed online submissions), oldest first.
    QCoro::Task<std::vector<POSTransaction>> getCompletedShiftTransactions(QString shiftId);
    /// How many of the shift's own transactions still wait for the synchronisation.
    QCoro::Task<int> getUnsyncedShiftTransactionCount(QString shiftId);
    /// Up to SyncBatchSize completed offline transactions that were never tried; a row that cannot be
    /// read is logged, marked failed and left out.
    QCoro::Task<std::vector<POSTransaction>> getNeverSyncedOfflineTransactions();
    /// Up to SyncBatchSize completed offline transactions that failed, the least recently tried first;
    /// a row that cannot be read is logged, stamped as tried and left out.
    QCoro::Task<std::vector<POSTransaction>> getFailedOfflineTransactions();
    QCoro::Task<std::optional<int>> getUnsyncedOfflineTransactionCount();
    /// How far the stored transactions the server does not count yet (drafts, held sales, sales waiting
    /// for the synchronisation) moved each of these items, in stock units: negative where stock left.
    QCoro::Task<QHash<QString, double>> pendingStockMovements(QStringList itemCodes);
    QCoro::Task<std::optional<SalesPersonTransaction>> getSalesPersonByTransactionId(qint64 dbTransactionId);

    QCoro::Task<> markSyncedOrSubmitted(QString transactionId, QDateTime time);
    QCoro::Task<> markSyncFailed(QString transactionId, QDateTime time);
    QCoro::Task<> markSubmissionFailed(QString transactionId, QDateTime time);
    /// The server held the submission back (for an approval): marked as a failed submission, and what
    /// storing it did to the stock undone, in one database transaction.
    QCoro::Task<> markSubmissionHeldBack(QString transactionId, QDateTime time);
    QCoro::Task<> markNonDraft(QString transactionId);
    /// Before its submission request leaves: from then on the row is never deleted as a draft, and a
    /// later process that finds it without an answer hands it to the synchronisation.
    QCoro::Task<> markSentForSubmission(QString transactionId);
    /// The server answered without booking it (it waits for an approval not asked for): deleted as a
    /// draft when discarded, never handed to the synchronisation.
    QCoro::Task<> markNotSubmitted(QString transactionId);

    /// Held drafts within the window, newest first, read as held.
    QCoro::Task<std::vector<POSTransaction>> getActiveHeldTransactions(qint64 minutes);
    QCoro::Task<int> getNumActiveHeldTransactions(qint64 minutes);
    /// Deletes the held drafts older than the window (their stock given back); yields how many.
    QCoro::Task<int> deleteExpiredHeldTransactions(qint64 minutes);
    /// Deletes one held draft (resuming it); the reason as text when it cannot.
    QCoro::Task<std::optional<QString>> deleteHeldTransaction(QString transactionId);
    /// Deletes the drafts that are not held, and with the flag every held one, giving their stock back.
    /// A draft sent for submission or whose submission failed is kept: the server may hold it.
    QCoro::Task<> deleteDraftTransactions(bool includeHeld);

    /// Stores the entry; true when it reads back.
    QCoro::Task<bool> addPaymentEntry(POSPaymentEntry entry);
    QCoro::Task<std::vector<POSPaymentEntry>> getShiftPaymentEntries(QString shiftId);
    /// Stores the entry taken offline with the request that will send it, in one database transaction:
    /// it counts for its shift at once and waits for the synchronisation; its row id.
    QCoro::Task<qint64> addWaitingPaymentEntry(POSPaymentEntry entry, QString request);
    /// Up to SyncBatchSize waiting entries: never refused ones oldest first, or refused ones the least
    /// recently refused first.
    QCoro::Task<std::vector<WaitingPaymentEntry>> getWaitingPaymentEntries(bool refused);
    /// Takes the waiting entry for one sender, so that no other sends it; false when it no longer waits.
    QCoro::Task<bool> claimWaitingPaymentEntry(qint64 dbPaymentEntryId);
    /// A claimed entry waits again: its request provably never left.
    QCoro::Task<> releasePaymentEntry(qint64 dbPaymentEntryId);
    /// The entry left the waiting ones (sent, or never to be sent again); its record stays.
    QCoro::Task<> markPaymentEntrySent(qint64 dbPaymentEntryId);
    QCoro::Task<> markPaymentEntryRefused(qint64 dbPaymentEntryId, QDateTime time, QString failure);
    QCoro::Task<int> getWaitingPaymentEntryCount();
    QCoro::Task<int> getWaitingShiftPaymentEntryCount(QString shiftId);

private:
    /// What to do with a row that cannot be read into a transaction, once it is logged.
    using OnBadRow = std::function<void(const POSTransactionEntity &)>;

    /// The payments and lines of many transactions, read at once and kept by row id.
    struct TransactionChildren;

    /// Without children given, each transaction's payments and lines are read on their own.
    [[nodiscard]] std::vector<POSTransaction> toTransactions(const std::vector<POSTransactionEntity> &rows, bool held,
                                                             const OnBadRow &onBadRow = {},
                                                             const TransactionChildren *children = nullptr);
    [[nodiscard]] POSTransaction toTransaction(const POSTransactionEntity &row, bool held,
                                               const TransactionChildren *children);
    /// Records an attempt that failed now: the row leaves the never-tried ones and goes to the back of the failed ones.
    void markTriedNow(const POSTransactionEntity &row);
    void deleteDraftTransaction(const POSTransactionEntity &row);
    void deleteDrafts(const std::vector<POSTransactionEntity> &rows);

    Logger m_logger;
    std::shared_ptr<POSDatabase> m_database;
    QString m_languageCode;
};
