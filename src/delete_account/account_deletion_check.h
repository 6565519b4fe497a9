#pragma once

#include "identity/user_session_data.h"

#include <QDateTime>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

/// The notice that the account has been deleted; its "ok" signs the user out.
class AccountDeletedNotice
{
public:
    virtual ~AccountDeletedNotice() = default;
    /// Shows the notice (not dismissible by a tap outside) and completes when "ok" closed it.
    virtual QCoro::Task<> showAccountDeleted(QString message) = 0;
};

/// The application's account-deleted notice: the message and "logged_out_msg" in the error dialog, which
/// only its "ok" closes; completes when it is closed.
[[nodiscard]] QCoro::Task<> showAccountDeletedDialog(QString message);

using DeletionClock = std::function<QDateTime()>;

/**
 * @class AccountDeletionCheck
 * The home screen's deletion check, at most one start an hour (the start is recorded before the call,
 * so a failed call counts too). A successful answer stores the enable flag and the deletion date (or
 * removes it); once the day of deletion has come the account-deleted notice is shown and the user is
 * signed out. A failure changes nothing.
 */
class AccountDeletionCheck
{
public:
    explicit AccountDeletionCheck(DeletionClock clock);

    [[nodiscard]] QCoro::Task<> run(std::shared_ptr<UserSessionData> user, AccountDeletedNotice &notice);
    [[nodiscard]] std::optional<QDateTime> lastCheck() const { return m_lastCheck; }

private:
    DeletionClock m_clock;
    std::optional<QDateTime> m_lastCheck;
};
