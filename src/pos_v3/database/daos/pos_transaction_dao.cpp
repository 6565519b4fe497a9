/*
 * Stores transactions and moves them through their upload states, which are combinations of flags
 * on one row. isDraft separates open from completed sales, isHeld marks parked ones, and isSynced,
 * hasFailed, forceOnline and sentForSubmission decide which upload list a row appears in.
 * createTransaction gives the row its local id, the mark methods then change the flags by that id,
 * and the queries select rows by them. A change to the flags set in one method therefore has to be
 * checked against the conditions of the queries.
 */
#include "pos_transaction_dao.h"

#include "../database_error.h"

#include "app/core/date_time_helper.h"

using namespace Qt::StringLiterals;

namespace
{
/// The shift's own transactions (shift id as ?1): completed, whether synchronised or not.
const QString ShiftTransactionsCondition = u"shiftId = ?1 AND isDraft = 0"_s;

// Lets queryList build the plain count struct, which the per-method count below unwraps again.
struct TransactionCountRow {
    PaymentMethodTransactionCount value;

    static TransactionCountRow fromRow(const SqlRow &row)
    {
        TransactionCountRow result;
        result.value.paymentMethod = row.text(u"paymentMethod"_s);
        result.value.count = int(row.integer(u"count"_s));
        return result;
    }
};

// Returns the count column of the first row and ignores later rows; there is no value when the
// query gives no row or a NULL count.
std::optional<qint64> firstCount(SqlConnection &connection, const QString &sql, const SqlParams &params)
{
    std::optional<qint64> count;
    connection.forEachRow(sql, params, {}, [&count](const SqlRow &row) {
        if (!count) {
            count = row.optionalInteger(u"count"_s);
        }
    });
    return count;
}
} // namespace

// Builds the readable id from device, UTC time and row id. Device Till1, row 42 and time
// 2024-05-01T12:30:00.000+03:00 give POS-Till1-20240501-093000-42. The row id keeps two sales of
// one device in the same second apart.
QString POSTransactionDAO::localTransactionId(const POSTransactionEntity &row, qint64 rowId)
{
    const QDateTime time = QDateTime::fromString(row.timestamp, Qt::ISODateWithMs);
    if (!time.isValid()) {
        throw DatabaseError(u"The transaction time '"_s + row.timestamp + u"' is not ISO-8601"_s);
    }
    // A missing and an empty device name both fall back to the device id, so the name is
    // dereferenced just when it has text.
    const QString device = row.deviceName.value_or(QString()).isEmpty() ? row.deviceId : *row.deviceName;
    return u"POS-"_s + device + u"-"_s + DateTimeHelper::formatDate(time.toUTC(), u"yyyyMMdd-HHmmss"_s, false) + u"-"_s
        + QString::number(rowId);
}

qint64 POSTransactionDAO::createTransaction(POSTransactionEntity &row)
{
    // The id contains the row id, which exists only after the insert, so the row is inserted first
    // and its transactionId rewritten after. Both steps share a transaction, so that no row is
    // left with its provisional id.
    return connection().inTransaction([&] {
        const qint64 rowId = insert(row, ConflictStrategy::Abort);
        const QString transactionId = localTransactionId(row, rowId);
        setTransactionId(transactionId, rowId);
        // The caller's row gets both ids as well, ready for storing items and payments that refer
        // to it.
        row.dbTransactionId = rowId;
        row.transactionId = transactionId;
        return rowId;
    });
}

void POSTransactionDAO::setTransactionId(const QString &transactionId, qint64 dbTransactionId)
{
    // Addressed by row id, because transactionId is the very value being replaced.
    connection().execute(u"UPDATE POSTransactionEntity SET transactionId = ?1 WHERE dbTransactionId = ?2"_s,
                         {transactionId, dbTransactionId});
}

void POSTransactionDAO::deleteTransaction(qint64 dbTransactionId)
{
    connection().execute(u"DELETE FROM POSTransactionEntity WHERE dbTransactionId = ?1"_s, {dbTransactionId});
}

std::optional<POSTransactionEntity> POSTransactionDAO::getTransactionById(const QString &transactionId)
{
    return connection().querySingle<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE transactionId = ?1"_s, {transactionId});
}

std::vector<POSTransactionEntity> POSTransactionDAO::getShiftTransactions(const QString &shiftId)
{
    // Drafts and held sales of the shift are included here, unlike in the completed lists below.
    return connection().queryList<POSTransactionEntity>(u"SELECT * FROM POSTransactionEntity WHERE shiftId = ?1"_s,
                                                        {shiftId});
}

std::vector<POSTransactionEntity> POSTransactionDAO::getSyncedShiftTransactions(const QString &shiftId)
{
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE isSynced = 1 AND shiftId = ?1"_s, {shiftId});
}

std::vector<POSTransactionEntity> POSTransactionDAO::getCompletedShiftTransactions(const QString &shiftId)
{
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE "_s + ShiftTransactionsCondition + u" ORDER BY dbTransactionId"_s,
        {shiftId});
}

std::vector<POSPaymentEntity> POSTransactionDAO::getCompletedShiftPayments(const QString &shiftId)
{
    // Uses the same condition as getCompletedShiftTransactions, so the payments belong to exactly
    // the transactions listed there; keep the two on the shared constant.
    return connection().queryList<POSPaymentEntity>(
        u"SELECT * FROM POSPaymentEntity WHERE dbTransactionId IN (SELECT dbTransactionId FROM POSTransactionEntity "
        "WHERE "_s + ShiftTransactionsCondition + u") ORDER BY dbPaymentId"_s,
        {shiftId});
}

std::vector<POSTransactionItemEntity> POSTransactionDAO::getCompletedShiftItems(const QString &shiftId)
{
    return connection().queryList<POSTransactionItemEntity>(
        u"SELECT * FROM POSTransactionItemEntity WHERE dbTransactionId IN (SELECT dbTransactionId FROM "
        "POSTransactionEntity WHERE "_s + ShiftTransactionsCondition + u") ORDER BY dbItemId"_s,
        {shiftId});
}

int POSTransactionDAO::getUnsyncedShiftTransactionCount(const QString &shiftId)
{
    // COALESCE counts a row whose isSynced is NULL as not synchronised.
    return int(firstCount(connection(),
                          u"SELECT COUNT(*) AS count FROM POSTransactionEntity WHERE "_s + ShiftTransactionsCondition
                              + u" AND COALESCE(isSynced, 0) = 0"_s,
                          {shiftId})
                   .value_or(0));
}

// The first-try upload queue, oldest first. A failed upload sets hasFailed, which moves the row
// from here to getFailedOfflineTransactions, so failing sales do not block new ones.
std::vector<POSTransactionEntity> POSTransactionDAO::getNeverSyncedOfflineTransactions(int limit)
{
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE isDraft = 0 AND isSynced = 0 AND isHeld = 0 AND forceOnline = 0 "
        "AND hasFailed = 0 ORDER BY dbTransactionId LIMIT ?1"_s,
        {limit});
}

std::vector<POSTransactionEntity> POSTransactionDAO::getTransactionsUnknownToServer()
{
    // Takes drafts without a failed submission and completed sales not yet synchronised. A draft
    // whose submission failed is left out, as the server may have booked it; held drafts are
    // included, since isHeld is not tested.
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE (isDraft = 1 AND COALESCE(hasFailed, 0) = 0) "
        "OR (isDraft = 0 AND COALESCE(isSynced, 0) = 0)"_s,
        {});
}

std::vector<POSTransactionEntity> POSTransactionDAO::getFailedOfflineTransactions(int limit)
{
    // The least recently tried comes first: markSyncFailed renews lastSync, which sends the row to
    // the back so that others get their turn within the limit.
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE isDraft = 0 AND isHeld = 0 AND isSynced = 0 AND forceOnline = 0 "
        "AND hasFailed = 1 ORDER BY lastSync, dbTransactionId LIMIT ?1"_s,
        {limit});
}

std::optional<int> POSTransactionDAO::getUnsyncedOfflineTransactionCount()
{
    // Covers first tries and failed ones together, because hasFailed is not tested. Sales that
    // must go online are left out.
    const auto count = firstCount(connection(),
                                  u"SELECT COUNT(*) as count FROM POSTransactionEntity WHERE isDraft = 0 "
                                  "AND isSynced = 0 AND forceOnline = 0"_s,
                                  {});
    return count ? std::optional(int(*count)) : std::nullopt;
}

std::vector<POSTransactionEntity> POSTransactionDAO::getDraftTransactions()
{
    // A draft leaves this list once it is held, sent for submission or marked as failed.
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE isDraft = 1 AND isHeld = 0 AND (hasFailed IS NULL OR hasFailed = 0) "
        "AND sentForSubmission = 0 ORDER BY dbTransactionId DESC"_s);
}

std::vector<POSTransactionEntity> POSTransactionDAO::getAllHeldTransactions()
{
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE isDraft = 1 AND isHeld = 1"_s);
}

// Held sales no older than the given minutes, the newest first. SQLite's datetime() brings both
// sides to UTC, and 30 becomes the modifier '-30 minutes'. The number must not be negative: '--5
// minutes' is no valid modifier, gives NULL and matches nothing.
std::vector<POSTransactionEntity> POSTransactionDAO::getActiveHeldTransactions(qint64 minutes)
{
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE isDraft = 1 AND isHeld = 1 AND datetime(timestamp) >= "
        "datetime('now', '-' || ?1 || ' minutes') ORDER BY dbTransactionId DESC"_s,
        {minutes});
}

int POSTransactionDAO::getNumActiveHeldTransactions(qint64 minutes)
{
    // Repeats the condition of getActiveHeldTransactions, so that the number agrees with the list;
    // change them together.
    return int(firstCount(connection(),
                          u"SELECT COUNT(*) as count FROM POSTransactionEntity WHERE isDraft = 1 AND isHeld = 1 AND "
                          "datetime(timestamp) >= datetime('now', '-' || ?1 || ' minutes')"_s,
                          {minutes})
                   .value_or(0));
}

std::vector<POSTransactionEntity> POSTransactionDAO::getExpiredHeldTransactions(qint64 minutes)
{
    // The strict < complements the >= of the active list: a sale exactly at the limit is still
    // active, and none is in both. A timestamp SQLite cannot read is in neither.
    return connection().queryList<POSTransactionEntity>(
        u"SELECT * FROM POSTransactionEntity WHERE datetime(timestamp) < datetime('now', '-' || ?1 || ' minutes') "
        "AND isDraft = 1 AND isHeld = 1 ORDER BY dbTransactionId DESC"_s,
        {minutes});
}

void POSTransactionDAO::markSyncedOrSubmitted(const QString &time, const QString &transactionId)
{
    // hasFailed keeps its value; isSynced = 1 is enough to take the row out of both upload queues.
    connection().execute(
        u"UPDATE POSTransactionEntity SET isDraft = 0, isSynced = 1, lastSync = ?1 WHERE transactionId = ?2"_s,
        {time, transactionId});
}

void POSTransactionDAO::markSyncFailed(const QString &time, const QString &transactionId)
{
    // Clearing isDraft makes the sale a completed one that the failed queue can retry.
    connection().execute(
        u"UPDATE POSTransactionEntity SET isDraft = 0, hasFailed = 1, lastSync = ?1 WHERE transactionId = ?2"_s,
        {time, transactionId});
}

void POSTransactionDAO::markSubmissionFailed(const QString &time, const QString &transactionId)
{
    // The sale stays a draft, so neither upload queue takes it, while hasFailed hides it from the
    // draft list.
    connection().execute(
        u"UPDATE POSTransactionEntity SET isDraft = 1, hasFailed = 1, lastSync = ?1 WHERE transactionId = ?2"_s,
        {time, transactionId});
}

void POSTransactionDAO::markSentForSubmission(const QString &transactionId)
{
    // A retry after a failed submission is in flight again: without an answer it is settled as unanswered.
    connection().execute(
        u"UPDATE POSTransactionEntity SET sentForSubmission = 1, hasFailed = 0 WHERE transactionId = ?1"_s,
        {transactionId});
}

void POSTransactionDAO::markNotSubmitted(const QString &transactionId)
{
    // A failed try keeps its mark: that request may have been booked.
    connection().execute(u"UPDATE POSTransactionEntity SET sentForSubmission = 0 WHERE transactionId = ?1 AND isDraft = 1 "
                         "AND COALESCE(hasFailed, 0) = 0"_s,
                         {transactionId});
}

int POSTransactionDAO::releaseUnansweredSubmissions()
{
    // Drafts sent online with neither a success nor a failure recorded since.
    const QString unanswered =
        u"isDraft = 1 AND sentForSubmission = 1 AND COALESCE(hasFailed, 0) = 0 AND COALESCE(isSynced, 0) = 0"_s;
    return connection().inTransaction([&] {
        // Counted before the update, which clears isDraft and so leaves no row matching the
        // condition; the shared transaction makes the number fit the rows changed.
        const auto count = firstCount(
            connection(), u"SELECT COUNT(*) AS count FROM POSTransactionEntity WHERE "_s + unanswered, {});
        // Its submission already went online once: the synchronisation, which leaves sales that must go
        // online alone, settles it under the same local id.
        connection().execute(u"UPDATE POSTransactionEntity SET isDraft = 0, hasFailed = 0, forceOnline = 0 WHERE "_s
                             + unanswered);
        return int(count.value_or(0));
    });
}

// A sale whose online submission failed keeps that mark once completed offline: the synchronisation
// retries it with the failed uploads.
void POSTransactionDAO::markNonDraft(const QString &transactionId)
{
    connection().execute(u"UPDATE POSTransactionEntity SET isDraft = 0 WHERE transactionId = ?1"_s, {transactionId});
}

std::vector<PaymentMethodTransactionCount> POSTransactionDAO::getNumTransactionsForPaymentMethodPerShift(
    const QString &shiftId)
{
    // Counts payment rows, not distinct transactions: one sale with two positive Cash payments
    // adds 2 to Cash. Zero and negative amounts are skipped, and a method without a counted
    // payment is absent from the result.
    const auto rows = connection().queryList<TransactionCountRow>(
        u"SELECT paymentMethod, COUNT(*) AS count FROM POSPaymentEntity WHERE paidAmount > 0 AND dbTransactionId IN "
        "(SELECT dbTransactionId FROM POSTransactionEntity WHERE "_s
            + ShiftTransactionsCondition + u") GROUP BY paymentMethod"_s,
        {shiftId});
    std::vector<PaymentMethodTransactionCount> counts;
    counts.reserve(rows.size());
    for (const auto &row : rows) {
        counts.push_back(row.value);
    }
    return counts;
}
