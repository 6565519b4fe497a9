#pragma once

// The fake site with its shift desk, and what the shift tests drive against it.

#include "../sales/printer_fakes.h"

#include "app/core/event_bus.h"
#include "fake_shift_desk.h"
#include "fake_site.h"
#include "identity/user_session_data.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/transactions/pos_shift_state_changed_event.h"
#include "wait_for_task.h"

#include <QList>
#include <QString>

/// Every POSShiftStateChangedEvent fired while it lives.
class ShiftEvents
{
public:
    ShiftEvents()
        : m_subscription(eventBus().subscribe<POSShiftStateChangedEvent>(
              [this](const POSShiftStateChangedEvent &event) { m_values.append(event.hasOpenShift); }))
    {
    }

    [[nodiscard]] const QList<bool> &values() const { return m_values; }

private:
    QList<bool> m_values;
    EventSubscription m_subscription;
};

/// The signed-in user of the site; tests take a user of their own, so that their shifts stay apart.
inline UserSessionData shiftUser(const FakeSite &site, const QString &userId)
{
    UserSessionData user;
    user.site = site.url();
    user.token = QStringLiteral("token-1");
    user.userId = userId;
    user.fullName = QStringLiteral("Sara Cashier");
    return user;
}

/// The open shift the user's store holds, if any.
inline std::optional<POSOpenShift> storedOpenShift(POSSessionManager &manager)
{
    auto shifts = waitForTask(manager.dbController().getPOSShiftRepository());
    return waitForTask(shifts.getOpenShift(manager.userId()));
}

/// Makes every write of a table fail as a full disk would, until the returned name is dropped.
inline QString breakWrites(POSSessionManager &manager, const QString &table, const QString &operation)
{
    const QString trigger = QStringLiteral("fail_") + operation + QStringLiteral("_") + table;
    auto database = waitForTask(manager.dbController().database());
    database->connection().execute(QStringLiteral("CREATE TRIGGER ") + trigger + QStringLiteral(" BEFORE ") + operation
                                   + QStringLiteral(" ON ") + table
                                   + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    return trigger;
}

inline void repairWrites(POSSessionManager &manager, const QString &trigger)
{
    auto database = waitForTask(manager.dbController().database());
    database->connection().execute(QStringLiteral("DROP TRIGGER ") + trigger);
}
