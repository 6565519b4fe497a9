/*
 * Asks the server about a pending account deletion, copies the answer into the user's session
 * data, and on the day of deletion shows the notice and then logs out. The time of the last start
 * is the only state kept between runs.
 */
#include "account_deletion_check.h"

#include "api/call_api.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "delete_account/account_deletion_client.h"
#include "delete_account/account_deletion_dates.h"

using namespace Qt::StringLiterals;

// Without an AppDialogs instance this completes at once, and the awaiting caller goes on without a
// notice.
QCoro::Task<> showAccountDeletedDialog(QString message)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(message + u"\n\n"_s + localized(u"logged_out_msg"_s), std::nullopt, {}, false);
    }
}

AccountDeletionCheck::AccountDeletionCheck(DeletionClock clock)
    : m_clock(std::move(clock))
{
}

QCoro::Task<> AccountDeletionCheck::run(std::shared_ptr<UserSessionData> user, AccountDeletedNotice &notice)
{
    const QDateTime now = m_clock();
    // After a start at 10:00:00, a run at 10:59:59 is skipped and one at 11:00:00 goes ahead.
    if (m_lastCheck && m_lastCheck->secsTo(now) < 3600) {
        co_return;
    }
    m_lastCheck = now;
    auto fetch = [client = AccountDeletionClient(user->site, user->token)] { return client.getDeletionMasterData(); };
    const auto result = co_await callApi(std::move(fetch));
    if (!result) {
        co_return;
    }
    const DeletionMasterDataOut &data = result->data;
    co_await user->updateEnableUserDeletionRequest(data.enableUserDeletionRequest);
    if (!data.hasDeletionRequest) {
        co_await user->removeWillDeleteAt();
        co_return;
    }
    co_await user->updateWillDeleteAt(data.willDeleteAt);
    // The clock is read again because the day may have changed during the awaited calls.
    if (AccountDeletionDates::dayHasCome(data.willDeleteAt, m_clock())) {
        co_await notice.showAccountDeleted(AccountDeletionDates::requestedNotice(data.willDeleteAt));
        co_await logout();
    }
}
