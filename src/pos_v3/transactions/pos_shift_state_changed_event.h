#pragma once

/// Fired on the event bus after a shift was opened (true) or closed (false).
struct POSShiftStateChangedEvent {
    bool hasOpenShift = false;
};
