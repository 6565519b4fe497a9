#pragma once

#include "../entities/pos_payment_entry_upload_entity.h"
#include "../pos_dao.h"

#include <vector>

/**
 * @class POSPaymentEntryUploadDAO
 * The payment entries waiting to be sent to the server, by the row of their stored entry.
 */
class POSPaymentEntryUploadDAO : public POSDao
{
public:
    using POSDao::POSDao;

    void add(const POSPaymentEntryUploadEntity &row) { insert(row, ConflictStrategy::Abort); }
    /// Up to `limit` waiting and never refused, oldest first.
    [[nodiscard]] std::vector<POSPaymentEntryUploadEntity> getNeverFailed(int limit);
    /// Up to `limit` waiting and refused, the least recently refused first.
    [[nodiscard]] std::vector<POSPaymentEntryUploadEntity> getFailed(int limit);
    /// Takes a waiting row for one sender; false when it does not wait (another sender holds it, or it left).
    [[nodiscard]] bool claim(qint64 dbPaymentEntryId, const QString &time);
    /// The row waits again (its request provably never left).
    void release(qint64 dbPaymentEntryId);
    /// The row waits again, refused at that time.
    void markFailed(qint64 dbPaymentEntryId, const QString &time, const QString &failure);
    void remove(qint64 dbPaymentEntryId);
    /// The waiting rows.
    [[nodiscard]] int count();
    /// The waiting rows of one shift.
    [[nodiscard]] int countForShift(const QString &shiftId);
};
