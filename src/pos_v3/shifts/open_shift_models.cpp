/*
 * Copies a profile's id and opening amounts into the request body, without filtering out methods
 * the screen hides or amounts of zero.
 */
#include "open_shift_models.h"

OpenShiftAmountIn OpenShiftAmountIn::fromDomainModel(const POSShiftAmount &amount)
{
    return {amount.id, amount.openingAmount.value()};
}

OpenShiftIn OpenShiftIn::fromDomainModel(const POSProfile &profile, const QDateTime &time)
{
    OpenShiftIn request{profile.id, time.toUTC(), {}};
    for (const POSShiftAmount &amount : profile.shiftAmounts) {
        request.openingAmounts.append(OpenShiftAmountIn::fromDomainModel(amount));
    }
    return request;
}
