#pragma once

#include "app/core/logging.h"
#include "pos_v3/domain_models/pos_shift.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class POSSessionManager;

/**
 * @class ShiftJournal
 * Keeps one user's local shifts on one site in step with the server's. A shift the server opened or
 * closed is written to the preferences before the local store is changed, and the record goes once the
 * store has the change. A store that fails, or a client stopped in between, leaves the record, from
 * which recover() makes the change later: a shift open on the server is never unknown here (and opened
 * a second time), and one closed there never stays open here.
 */
class ShiftJournal
{
public:
    explicit ShiftJournal(POSSessionManager &manager);

    /// Stores a shift the server has opened; raises what the store raises, keeping the record.
    QCoro::Task<> storeOpenedShift(POSOpenShift shift);
    /// Marks a shift the server has closed as closed; raises what the store raises, keeping the record.
    QCoro::Task<> storeClosedShift(QString shiftId);
    /// The shift the server opened that the store does not hold yet.
    [[nodiscard]] std::optional<POSOpenShift> unstoredOpenedShift() const;
    /// Makes the recorded changes in the store; true when it stored an opened shift. Raises what the
    /// store raises, keeping the records.
    QCoro::Task<bool> recover();

private:
    [[nodiscard]] QString key(const char *name) const;
    [[nodiscard]] QStringList unstoredClosedShifts() const;

    Logger m_logger;
    POSSessionManager &m_manager;
};
