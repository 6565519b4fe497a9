/*
 * Takes the user through the shift gate as one coroutine, where each step awaits the one before.
 * Both screens and manager are held by reference across these waits, so the caller keeps them
 * alive until the task completes.
 */
#include "check_pos_open_shift.h"

#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/shifts/shift_journal.h"

QCoro::Task<> navigateWithPosShift(PosShiftScreens &screens, PosModuleScreen pushModule, POSSessionManager &manager)
{
    // Recovery runs before hasOpenShift, so that the check already sees what the journal recorded.
    ShiftJournal journal(manager);
    const bool recovered = co_await journal.recover();
    const bool hadShift = co_await manager.hasOpenShift();
    if (!hadShift) {
        const std::optional<QString> openedProfile = co_await screens.showOpenShift(manager);
        if (!openedProfile) {
            co_return;
        }
    }
    // A shift opened on this road gets its profile's master data afresh.
    const POSSessionResult opened = co_await manager.ensureSessionOpened(recovered || !hadShift);
    if (!opened) {
        co_await screens.showErrorDialog(opened.failure);
        co_return;
    }
    co_await pushModule(opened.session);
}
