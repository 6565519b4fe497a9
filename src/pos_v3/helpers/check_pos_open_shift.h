#pragma once

#include "pos_shift_screens.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class POSSession;
class POSSessionManager;

/// Pushes a POS module's screen for the opened session and completes when that screen has closed.
using PosModuleScreen = std::function<QCoro::Task<>(std::shared_ptr<POSSession> session)>;

/**
 * The one road from a feature button to a POS module. A shift the server opened or closed that the
 * store missed is first recorded in the store (ShiftJournal). Without an open shift the open-shift
 * screen comes first; left without a shift, the road ends there. Then the POS session is opened, with
 * the master data downloaded again after a new shift, and the module's screen pushed; a session that
 * cannot be opened shows its reason in the error dialog instead. Completes when the road has ended.
 */
QCoro::Task<> navigateWithPosShift(PosShiftScreens &screens, PosModuleScreen pushModule, POSSessionManager &manager);
