#pragma once

#include "../pos_database.h"

#include "pos_v3/domain_models/pos_shift.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/**
 * @class POSShiftRepository
 * The user's open shift: stored with its opening amounts when the server has opened it, rebuilt with
 * the per-method counts of its completed transactions and payment entries, and closed. Titles of the
 * profile, currency and payment methods are kept in the translation table under the language given
 * at construction.
 */
class POSShiftRepository
{
public:
    POSShiftRepository(std::shared_ptr<POSDatabase> database, QString languageCode);

    /// The user's open shift (the one opened last, should several be open); none without one.
    QCoro::Task<std::optional<POSOpenShift>> getOpenShift(QString userId);
    QCoro::Task<bool> hasOpenShift(QString userId);
    /// Stores the shift and one opening amount per payment method, in one transaction; a shift already
    /// stored for the user is left as it is.
    QCoro::Task<> createShift(QString userId, POSOpenShift shift);
    QCoro::Task<> setShiftAsClosed(QString shiftId);

private:
    std::shared_ptr<POSDatabase> m_database;
    QString m_languageCode;
};
