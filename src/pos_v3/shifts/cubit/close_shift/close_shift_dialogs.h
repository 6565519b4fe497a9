#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

/**
 * @class CloseShiftDialogs
 * What the closing shows, drawn by the close-shift screen (tests fake it).
 */
class CloseShiftDialogs
{
public:
    virtual ~CloseShiftDialogs() = default;

    /// The closing warning when nothing was counted ("no_amount_to_close_shift_message", buttons
    /// "close_shift" and "no"), closed only by its buttons: true to close anyway; none when it went
    /// away without an answer.
    virtual QCoro::Task<std::optional<bool>> confirmCloseWithNothingCounted() = 0;
    /// A short notice.
    virtual void showToast(QString message) = 0;
    /// The shared error dialog; completes when it closes.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    /// The server's warning after a close, in the screen's popup whose "ok" leaves the screen.
    virtual void showWarning(QString message) = 0;
};
