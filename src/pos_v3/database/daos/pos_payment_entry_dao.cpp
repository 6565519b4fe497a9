/*
 * Reads stored payment entries by row id or by shift, and the number of entries per payment method
 * of a shift. The counts are not computed here: they are selected ready-made from
 * PaymentMethodPaymentEntryCount, passed through a local row type and unwrapped for the caller.
 */
#include "pos_payment_entry_dao.h"

using namespace Qt::StringLiterals;

namespace
{
// Gives the plain count struct the fromRow that queryList builds its results with.
struct EntryCountRow {
    PaymentMethodPaymentEntryCount value;

    static EntryCountRow fromRow(const SqlRow &row)
    {
        EntryCountRow result;
        result.value.paymentMethod = row.text(u"paymentMethod"_s);
        result.value.count = int(row.integer(u"count"_s));
        return result;
    }
};
} // namespace

std::optional<POSPaymentEntryEntity> POSPaymentEntryDAO::getPaymentEntryById(qint64 dbPaymentEntryId)
{
    return connection().querySingle<POSPaymentEntryEntity>(
        u"SELECT * FROM POSPaymentEntryEntity WHERE dbPaymentEntryId = ?1"_s, {dbPaymentEntryId});
}

std::vector<POSPaymentEntryEntity> POSPaymentEntryDAO::getShiftPaymentEntries(const QString &shiftId)
{
    return connection().queryList<POSPaymentEntryEntity>(u"SELECT * FROM POSPaymentEntryEntity WHERE shiftId = ?1"_s,
                                                         {shiftId});
}

std::vector<PaymentMethodPaymentEntryCount> POSPaymentEntryDAO::getNumEntriesForPaymentMethodPerShift(const QString &shiftId)
{
    // A shift without rows in PaymentMethodPaymentEntryCount gives an empty vector, not zero
    // counts.
    const auto rows = connection().queryList<EntryCountRow>(
        u"SELECT * FROM PaymentMethodPaymentEntryCount WHERE shiftId = ?1"_s, {shiftId});
    std::vector<PaymentMethodPaymentEntryCount> counts;
    counts.reserve(rows.size());
    for (const auto &row : rows) {
        counts.push_back(row.value);
    }
    return counts;
}
