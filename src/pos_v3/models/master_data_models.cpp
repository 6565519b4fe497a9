/*
 * Converts the profiles answer to domain profiles, one by one and in the order received, with a
 * shift amount per payment method.
 */
#include "master_data_models.h"

POSProfile POSProfileOut::toDomainModel() const
{
    POSProfile profile{id, title, currency, {}, {true, true}, separateCashierFromSalesUser};
    if (user) {
        profile.user = {user->cashier, user->sales};
    }
    for (const auto &method : paymentMethods) {
        // Both counters start with a single entry, this method's id at zero, so the key is in
        // place before anything is counted.
        profile.shiftAmounts.append({
            .id = method.id,
            .title = method.title,
            .type = method.type,
            .openingAmount = m(method.amount),
            .transactionCount = {{method.id, 0}},
            .paymentEntryCount = {{method.id, 0}},
            .isReadOnly = method.isReadOnly,
        });
    }
    return profile;
}

QList<POSProfile> POSProfileListOut::toDomainModel() const
{
    QList<POSProfile> result;
    for (const auto &profile : profiles) {
        result.append(profile.toDomainModel());
    }
    return result;
}
