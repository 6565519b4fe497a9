/*
 * Builds the request that closes a shift from the shift's own profile, and picks the warning out
 * of the server's answer.
 */
#include "pos_close_shift_models.h"

POSCloseShiftAmountInputModel POSCloseShiftAmountInputModel::fromDomainModel(const POSShiftAmount &amount)
{
    return {amount.id, amount.closingAmount.value(), amount.transactionsCount(), amount.paymentEntryCount.count};
}

POSCloseShiftInputModel POSCloseShiftInputModel::fromDomainModel(const POSOpenShift &shift, int transactionsCount,
                                                                 const QDateTime &time, int paymentEntriesCount)
{
    // The totals are the caller's figures; they are not summed from the methods below.
    POSCloseShiftInputModel request{shift.id, time.toUTC(), transactionsCount, paymentEntriesCount, {}};
    for (const POSShiftAmount &amount : shift.profile.shiftAmounts) {
        request.closingAmounts.append(POSCloseShiftAmountInputModel::fromDomainModel(amount));
    }
    return request;
}

std::optional<QString> POSCloseShiftOutputModel::warning() const
{
    // Flag and text are both needed: a missing flag counts as false, so a text alone gives no
    // warning.
    if (withWarning.value_or(false) && warningMessage && !warningMessage->isEmpty()) {
        return warningMessage;
    }
    return std::nullopt;
}
