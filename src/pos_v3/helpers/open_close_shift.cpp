/*
 * Fetches the session manager, awaits the close-shift page and leaves the calling page only on a
 * clear yes.
 */
#include "open_close_shift.h"

#include "app/core/instance_locator.h"
#include "app/core/logging.h"
#include "pos_v3/managers/pos_session_manager.h"

using namespace Qt::StringLiterals;

QCoro::Task<> openCloseShift(PosShiftScreens &screens, std::function<void()> leaveCallingPage)
{
    // This shared pointer keeps the manager alive while the page holds a reference to it.
    const std::shared_ptr<POSSessionManager> manager = InstanceLocator::instance().find<POSSessionManager>();
    if (!manager) {
        makeLogger(u"openCloseShift"_s).error(u"No POS session manager is registered"_s);
        co_return;
    }
    const std::optional<bool> closed = co_await screens.showCloseShift(*manager);
    // No answer counts as not closed.
    if (closed.value_or(false)) {
        leaveCallingPage();
    }
}
