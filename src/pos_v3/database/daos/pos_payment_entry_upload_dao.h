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
    /// Up to `limit` never refused, oldest first.
    [[nodiscard]] std::vector<POSPaymentEntryUploadEntity> getNeverFailed(int limit);
    /// Up to `limit` refused, the least recently refused first.
    [[nodiscard]] std::vector<POSPaymentEntryUploadEntity> getFailed(int limit);
    void markFailed(qint64 dbPaymentEntryId, const QString &time, const QString &failure);
    void remove(qint64 dbPaymentEntryId);
    [[nodiscard]] int count();
    /// The waiting entries of one shift.
    [[nodiscard]] int countForShift(const QString &shiftId);
};
