#pragma once

#include "../entities/pos_shift_entity.h"
#include "../pos_dao.h"

/**
 * @class POSShiftDAO
 * The users' shifts.
 */
class POSShiftDAO : public POSDao
{
public:
    using POSDao::POSDao;

    qint64 createShift(const POSShiftEntity &row) { return insert(row, ConflictStrategy::Abort); }

    /// The user's open shifts, the latest first: should a shift have been left open, the one opened
    /// last is the one in use.
    [[nodiscard]] std::vector<POSShiftEntity> getOpenShifts(const QString &userId)
    {
        return connection().queryList<POSShiftEntity>(
            QStringLiteral("SELECT * FROM POSShiftEntity WHERE userId = ?1 AND isClosed = 0 ORDER BY dbShiftId DESC"),
            {userId});
    }

    [[nodiscard]] bool hasShift(const QString &shiftId, const QString &userId)
    {
        return connection()
            .querySingle<POSShiftEntity>(
                QStringLiteral("SELECT * FROM POSShiftEntity WHERE shiftId = ?1 AND userId = ?2 LIMIT 1"),
                {shiftId, userId})
            .has_value();
    }

    void setShiftAsClosed(const QString &shiftId)
    {
        connection().execute(QStringLiteral("UPDATE POSShiftEntity SET isClosed = 1 WHERE shiftId = ?1"), {shiftId});
    }
};
