#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class POSSessionManager;

/**
 * @class PosShiftScreens
 * The pages of the shift gate, pushed by the views (tests fake them). Each completes when its page
 * has closed.
 */
class PosShiftScreens
{
public:
    virtual ~PosShiftScreens() = default;

    /// The open-shift screen for the manager: the id of the profile a shift was opened for, or none
    /// when the user went back without opening one.
    virtual QCoro::Task<std::optional<QString>> showOpenShift(POSSessionManager &manager) = 0;
    /// The close-shift screen for the manager: true once the shift was closed; false or none otherwise.
    virtual QCoro::Task<std::optional<bool>> showCloseShift(POSSessionManager &manager) = 0;
    /// The shared error dialog.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
};
