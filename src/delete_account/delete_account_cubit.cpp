/*
 * Leads the user through deleting the account: load the reasons, send the request, and cancel it
 * if wanted. Loaded data opens the reason sheet or, without reasons, goes straight to the request.
 * A successful request stores the date and ends in DeletionRequested, which cancelling requires,
 * or in a logout if the day has already come. Each state change passes through emitState(), and
 * the state's loading flag turns away a second call while the server is being asked.
 */
#include "delete_account_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/logging.h"
#include "delete_account/account_deletion_dates.h"

#include <QMetaEnum>
#include <QPointer>

using namespace Qt::StringLiterals;

DeleteAccountCubit::DeleteAccountCubit(std::shared_ptr<UserSessionData> user, DeleteAccountDialogs &dialogs,
                                       DeletionClock clock, QObject *parent)
    : QObject(parent)
    , m_user(std::move(user))
    , m_dialogs(dialogs)
    , m_clock(std::move(clock))
    , m_client(m_user->site, m_user->token)
{
    // With a date already stored, the cubit starts in DeletionRequested, so the deletion can be
    // cancelled without loading anything first.
    if (m_user->willDeleteAt) {
        emitState({.kind = DeleteAccountState::Kind::DeletionRequested});
    }
}

// The flag can stay set while no date is stored, so the date is tested before it is read.
QString DeleteAccountCubit::cancelEntrySubtitle() const
{
    return m_showsCancelEntry && m_user->willDeleteAt ? AccountDeletionDates::menuSubtitle(*m_user->willDeleteAt)
                                                      : QString();
}

QString DeleteAccountCubit::confirmationText() const
{
    return localizedFormat(u"delete_account_hint_2"_s, {m_user->fullName});
}

// A state equal to the current one is dropped without a signal. The cancel entry's flag is updated
// before the signal, so slots read a matching pair; a change of the stored date alone does not
// update it.
void DeleteAccountCubit::emitState(DeleteAccountState state)
{
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    if (m_state.kind == DeleteAccountState::Kind::DeletionRequested) {
        // Without a stored date the entry keeps what it showed.
        m_showsCancelEntry = m_user->willDeleteAt.has_value() || m_showsCancelEntry;
    } else {
        m_showsCancelEntry = false;
    }
    makeLogger(u"DeleteAccountCubit"_s)
        .info(u"State: "_s + QString::fromLatin1(QMetaEnum::fromType<DeleteAccountState::Kind>().valueToKey(int(m_state.kind)))
              + (m_state.isLoading ? u" loading"_s : QString()));
    Q_EMIT stateChanged();
}

void DeleteAccountCubit::startGetMasterData()
{
    runDetached(getMasterData());
}

void DeleteAccountCubit::updateSelectedReason(const QString &reason)
{
    if (m_state.kind != DeleteAccountState::Kind::MasterDataLoaded) {
        return;
    }
    // Works on a copy, because a change made directly in m_state would compare equal in
    // emitState() and send no signal.
    DeleteAccountState chosen = m_state;
    chosen.selectedReason = reason;
    emitState(std::move(chosen));
}

void DeleteAccountCubit::startRequestUserDeletion()
{
    runDetached(requestUserDeletion());
}

void DeleteAccountCubit::startCancelUserDeletion()
{
    runDetached(cancelUserDeletion());
}

QCoro::Task<> DeleteAccountCubit::getMasterData()
{
    if (m_state.isLoading) {
        co_return;
    }
    // A reload drops the earlier data and the chosen reason but keeps the last error text while
    // loading.
    DeleteAccountState base{.isLoading = true, .errorText = m_state.errorText};
    emitState(base);
    // Becomes null if the cubit is destroyed during the wait, and is tested before members are
    // used again.
    const QPointer<DeleteAccountCubit> self(this);
    // The closure carries its own copy of the client, so the call does not read m_client from a
    // cubit that may be gone.
    auto fetch = [client = m_client] { return client.getDeletionMasterData(); };
    const auto result = co_await callApi(std::move(fetch));
    if (!self) {
        co_return;
    }
    base.isLoading = false;
    if (!result) {
        base.errorText = result.error().message.isEmpty() ? localized(u"error"_s) : result.error().message;
        emitState(std::move(base));
        co_return;
    }
    emitState({.kind = DeleteAccountState::Kind::MasterDataLoaded, .masterData = result->data.toDomainModel()});
    if (!m_state.masterData.reasons.isEmpty()) {
        m_dialogs.closeDialog();
        m_dialogs.showReasonSheet();
        co_return;
    }
    // With no reasons there is nothing to choose, so the request follows at once. It passes the
    // check on the kind because MasterDataLoaded has just been set.
    co_await requestUserDeletion();
}

QCoro::Task<> DeleteAccountCubit::requestUserDeletion()
{
    if (m_state.kind != DeleteAccountState::Kind::MasterDataLoaded || m_state.isLoading) {
        co_return;
    }
    DeleteAccountState loaded = m_state;
    // A choice is demanded only when reasons were offered; otherwise the request goes out with an
    // empty reason.
    if (!loaded.masterData.reasons.isEmpty() && !loaded.selectedReason) {
        m_dialogs.showToast(localized(u"select_account_delete_reason"_s));
        co_return;
    }
    loaded.isLoading = true;
    emitState(loaded);
    const QPointer<DeleteAccountCubit> self(this);
    auto send = [client = m_client, body = RequestUserDeletionIn{loaded.selectedReason.value_or(QString())}] {
        return client.requestUserDeletion(body);
    };
    const auto result = co_await callApi(std::move(send));
    if (!self) {
        co_return;
    }
    // Loading ends before the result is examined, so a failure leaves MasterDataLoaded with the
    // reason still chosen, and the user can try again.
    loaded.isLoading = false;
    emitState(loaded);
    if (!result) {
        m_dialogs.showToast(result.error().message);
        co_return;
    }
    const QString willDeleteAt = result->data.willDeleteAt;
    // The date is stored before DeletionRequested is emitted, because emitState() looks at it to
    // decide whether the cancel entry shows.
    co_await m_user->updateWillDeleteAt(willDeleteAt);
    m_dialogs.closeDialog();
    // If the answer names today's local date, the user gets the notice and is logged out, and
    // DeletionRequested is not emitted.
    if (AccountDeletionDates::dayHasCome(willDeleteAt, m_clock())) {
        co_await m_dialogs.showAccountDeleted(AccountDeletionDates::requestedNotice(willDeleteAt));
        co_await logout();
        co_return;
    }
    co_await m_dialogs.showMessage(AccountDeletionDates::requestedNotice(willDeleteAt));
    if (self) {
        emitState({.kind = DeleteAccountState::Kind::DeletionRequested});
    }
}

QCoro::Task<> DeleteAccountCubit::cancelUserDeletion()
{
    if (m_state.kind != DeleteAccountState::Kind::DeletionRequested || m_state.isLoading) {
        co_return;
    }
    DeleteAccountState requested = m_state;
    requested.isLoading = true;
    emitState(requested);
    const QPointer<DeleteAccountCubit> self(this);
    auto cancel = [client = m_client] { return client.cancelUserDeletion(); };
    const auto result = co_await callApi(std::move(cancel));
    if (!self) {
        co_return;
    }
    requested.isLoading = false;
    emitState(requested);
    // On failure the kind is still DeletionRequested and the stored date is untouched, so
    // cancelling can be tried again.
    if (!result) {
        m_dialogs.showToast(result.error().message);
        co_return;
    }
    co_await m_user->removeWillDeleteAt();
    m_dialogs.closeDialog();
    co_await m_dialogs.showMessage(localized(u"cancel_delete_success"_s));
    if (self) {
        // The default state replaces DeletionRequested, which also clears the cancel entry's flag.
        emitState({});
    }
}
