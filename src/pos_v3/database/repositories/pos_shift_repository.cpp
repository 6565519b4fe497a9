/*
 * Keeps the user's shift in the local database and rebuilds it from several tables. Creating a
 * shift writes the shift row first, then one amount row per payment method that points to it,
 * while titles go to the translation table. Reading goes the other way: the shift row gives the
 * ids, the amounts give the payment methods, and the transaction and payment entry counts are
 * matched to them by method. The language code must be the same for writing and reading, since
 * titles are looked up under it.
 */
#include "pos_shift_repository.h"

#include "../daos/pos_payment_entry_dao.h"
#include "../daos/pos_shift_amount_dao.h"
#include "../daos/pos_shift_dao.h"
#include "../daos/pos_transaction_dao.h"
#include "../daos/pos_translation_dao.h"

#include <algorithm>

namespace
{
// Finds the count for one payment method, or makes one of zero. A method without transactions may
// have no row in the counts: with a single row of 3 for cash, asking for cash gives 3 and asking
// for card gives 0, and both results carry the method asked for.
template<typename Count>
Count countOf(const std::vector<Count> &counts, const QString &paymentMethod)
{
    const auto found = std::find_if(counts.begin(), counts.end(),
                                    [&paymentMethod](const Count &count) { return count.paymentMethod == paymentMethod; });
    Count result;
    result.paymentMethod = paymentMethod;
    result.count = found == counts.end() ? 0 : found->count;
    return result;
}
} // namespace

POSShiftRepository::POSShiftRepository(std::shared_ptr<POSDatabase> database, QString languageCode)
    : m_database(std::move(database))
    , m_languageCode(std::move(languageCode))
{
}

QCoro::Task<std::optional<POSOpenShift>> POSShiftRepository::getOpenShift(QString userId)
{
    const auto shifts = m_database->dao<POSShiftDAO>().getOpenShifts(userId);
    if (shifts.empty()) {
        co_return std::nullopt;
    }
    // This refers into the shifts vector, which must therefore stay alive until the shift is
    // built.
    const POSShiftEntity &shift = shifts.front();
    auto &translations = m_database->dao<POSTranslationDAO>();
    // Amounts hang on the local row id of the shift, while the two counts below are looked up by
    // its shift id.
    const auto amounts = m_database->dao<POSShiftAmountDAO>().getAmountsByShiftId(shift.dbShiftId.value_or(0));
    const auto transactionCounts =
        m_database->dao<POSTransactionDAO>().getNumTransactionsForPaymentMethodPerShift(shift.shiftId);
    const auto entryCounts = m_database->dao<POSPaymentEntryDAO>().getNumEntriesForPaymentMethodPerShift(shift.shiftId);

    POSProfile profile;
    profile.id = shift.profileId;
    profile.title = translations.titleOf(m_languageCode, shift.profileId);
    profile.currency = {shift.currency, translations.titleOf(m_languageCode, shift.currency)};
    // The stored amounts decide which payment methods the shift shows; a count for a method
    // without an amount row is not used.
    for (const auto &amount : amounts) {
        POSShiftAmount shiftAmount;
        shiftAmount.id = amount.paymentMethod;
        shiftAmount.title = translations.titleOf(m_languageCode, amount.paymentMethod);
        shiftAmount.type = amount.paymentType;
        shiftAmount.openingAmount = Money::of(amount.amount);
        shiftAmount.transactionCount = countOf(transactionCounts, amount.paymentMethod);
        shiftAmount.paymentEntryCount = countOf(entryCounts, amount.paymentMethod);
        profile.shiftAmounts.append(shiftAmount);
    }
    profile.user = {shift.cashier, shift.posUser};
    profile.separateCashierFromSalesUser = shift.separateCashierAndPosUser;
    co_return POSOpenShift{shift.shiftId, profile, shift.timestamp};
}

QCoro::Task<bool> POSShiftRepository::hasOpenShift(QString userId)
{
    co_return !m_database->dao<POSShiftDAO>().getOpenShifts(userId).empty();
}

QCoro::Task<> POSShiftRepository::createShift(QString userId, POSOpenShift shift)
{
    m_database->connection().inTransaction([&] {
        // A shift already stored (recovered after its first store went through) is not stored twice.
        if (m_database->dao<POSShiftDAO>().hasShift(shift.id, userId)) {
            // This leaves only the lambda. Titles and amounts are skipped as well, so a repeated
            // call adds no second set of amounts.
            return;
        }
        auto &translations = m_database->dao<POSTranslationDAO>();
        const POSProfile &profile = shift.profile;
        // The shift and amount rows hold ids only, so the titles are saved beside them for
        // getOpenShift to read back.
        translations.save({m_languageCode, profile.id, profile.title});
        translations.save({m_languageCode, profile.currency.id, profile.currency.title});
        POSShiftEntity row;
        row.shiftId = shift.id;
        row.userId = userId;
        row.profileId = profile.id;
        row.currency = profile.currency.id;
        row.timestamp = shift.timestamp;
        row.isClosed = false;
        row.separateCashierAndPosUser = profile.separateCashierFromSalesUser;
        row.cashier = profile.user.cashier;
        row.posUser = profile.user.sales;
        // The new row id links the amounts to the shift, so the shift has to be inserted before
        // them.
        const qint64 shiftRowId = m_database->dao<POSShiftDAO>().createShift(row);
        for (const POSShiftAmount &amount : profile.shiftAmounts) {
            translations.save({m_languageCode, amount.id, amount.title});
            m_database->dao<POSShiftAmountDAO>().addShiftAmount(
                {std::nullopt, shiftRowId, amount.id, amount.openingAmount.value(), amount.type});
        }
    });
    co_return;
}

QCoro::Task<> POSShiftRepository::setShiftAsClosed(QString shiftId)
{
    m_database->dao<POSShiftDAO>().setShiftAsClosed(shiftId);
    co_return;
}
