#pragma once

#include "../entities/pos_payment_entry_entity.h"
#include "../pos_dao.h"

/**
 * @class POSPaymentEntryDAO
 * Customer payments taken outside a sale, per shift.
 */
class POSPaymentEntryDAO : public POSDao
{
public:
    using POSDao::POSDao;

    qint64 addPaymentEntry(const POSPaymentEntryEntity &row) { return insert(row, ConflictStrategy::Abort); }
    [[nodiscard]] std::optional<POSPaymentEntryEntity> getPaymentEntryById(qint64 dbPaymentEntryId);
    [[nodiscard]] std::vector<POSPaymentEntryEntity> getShiftPaymentEntries(const QString &shiftId);
    /// Per mode of payment, the shift's payment entries, whatever their mode.
    [[nodiscard]] std::vector<PaymentMethodPaymentEntryCount> getNumEntriesForPaymentMethodPerShift(const QString &shiftId);
};
