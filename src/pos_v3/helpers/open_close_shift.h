#pragma once

#include "pos_shift_screens.h"

#include <QCoro/QCoroTask>

#include <functional>

/**
 * The road from a POS screen to the close-shift screen and back, for the session manager registered in
 * the instance locator (the application root's). When the shift was closed, the calling page is left
 * as well (leaveCallingPage), since it cannot work without a shift. Nothing happens without a
 * registered manager.
 */
QCoro::Task<> openCloseShift(PosShiftScreens &screens, std::function<void()> leaveCallingPage);
