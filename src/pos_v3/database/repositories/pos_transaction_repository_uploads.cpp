// The payment entries taken offline that wait to be sent.

#include "pos_transaction_repository.h"

#include "../daos/pos_payment_entry_dao.h"
#include "../daos/pos_payment_entry_upload_dao.h"

#include <QDateTime>

// Keeps the queue of payment entries taken offline until they are sent. Storing an entry also adds
// a queue row with its request, under the entry's row id, which the later calls use to find it. A
// sender reads a batch, claims an entry, and then releases it, removes it or marks it refused. The
// counts come from the same queue.
QCoro::Task<qint64> POSTransactionRepository::addWaitingPaymentEntry(POSPaymentEntry entry, QString request)
{
    qint64 rowId = 0;
    // The queue row needs the id that the first insert yields, so the order is fixed. Sharing one
    // transaction keeps a failure in between from leaving a payment with no request to send it.
    m_database->connection().inTransaction([&] {
        rowId = m_database->dao<POSPaymentEntryDAO>().addPaymentEntry(POSPaymentEntryEntity::fromDomainModel(entry));
        m_database->dao<POSPaymentEntryUploadDAO>().add({rowId, request, std::nullopt, std::nullopt, std::nullopt});
    });
    co_return rowId;
}

QCoro::Task<std::vector<WaitingPaymentEntry>> POSTransactionRepository::getWaitingPaymentEntries(bool refused)
{
    auto &dao = m_database->dao<POSPaymentEntryUploadDAO>();
    // One call reads one group only, so a caller that wants both refused and never refused entries
    // asks twice.
    const auto rows = refused ? dao.getFailed(SyncBatchSize) : dao.getNeverFailed(SyncBatchSize);
    std::vector<WaitingPaymentEntry> entries;
    entries.reserve(rows.size());
    for (const auto &row : rows) {
        entries.push_back({row.dbPaymentEntryId, row.request});
    }
    co_return entries;
}

QCoro::Task<bool> POSTransactionRepository::claimWaitingPaymentEntry(qint64 dbPaymentEntryId)
{
    co_return m_database->dao<POSPaymentEntryUploadDAO>().claim(
        dbPaymentEntryId, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
}

QCoro::Task<> POSTransactionRepository::releasePaymentEntry(qint64 dbPaymentEntryId)
{
    m_database->dao<POSPaymentEntryUploadDAO>().release(dbPaymentEntryId);
    co_return;
}

QCoro::Task<> POSTransactionRepository::markPaymentEntrySent(qint64 dbPaymentEntryId)
{
    m_database->dao<POSPaymentEntryUploadDAO>().remove(dbPaymentEntryId);
    co_return;
}

QCoro::Task<> POSTransactionRepository::markPaymentEntryRefused(qint64 dbPaymentEntryId, QDateTime time,
                                                                QString failure)
{
    // Converted to UTC so that stored times sort as text whatever zone they came in: 14:30 at
    // +02:00 is kept as 12:30Z.
    m_database->dao<POSPaymentEntryUploadDAO>().markFailed(dbPaymentEntryId, time.toUTC().toString(Qt::ISODateWithMs),
                                                           failure);
    co_return;
}

QCoro::Task<int> POSTransactionRepository::getWaitingPaymentEntryCount()
{
    co_return m_database->dao<POSPaymentEntryUploadDAO>().count();
}

QCoro::Task<int> POSTransactionRepository::getWaitingShiftPaymentEntryCount(QString shiftId)
{
    co_return m_database->dao<POSPaymentEntryUploadDAO>().countForShift(shiftId);
}
