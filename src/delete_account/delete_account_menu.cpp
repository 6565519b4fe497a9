/*
 * Turns what the deletion flow asks for into signals for the view and calls to the application's
 * toasts and dialogs, and lets the flow wait for a notice. showMessage keeps a promise in
 * m_message and suspends on its future; messageClosed, reached from the view, the next showMessage
 * or the destructor, finishes it.
 */
#include "delete_account_menu.h"

#include "app/core/toasts.h"

#include <QDateTime>
#include <QFuture>
#include <QMetaMethod>

#include <QCoro/QCoroFuture>

DeleteAccountMenu::DeleteAccountMenu(QObject *parent)
    : DeleteAccountMenu(UserSessionData::signedIn(), [] { return QDateTime::currentDateTime(); }, parent)
{
}

DeleteAccountMenu::DeleteAccountMenu(std::shared_ptr<UserSessionData> user, DeletionClock clock, QObject *parent)
    : QObject(parent)
{
    if (user) {
        m_cubit = std::make_unique<DeleteAccountCubit>(std::move(user), *this, std::move(clock));
    }
}

// A notice still open when the menu goes ends the flow waiting for it.
DeleteAccountMenu::~DeleteAccountMenu()
{
    messageClosed();
}

void DeleteAccountMenu::messageClosed()
{
    // The promise leaves the member before it is finished, so a second close finds none and does
    // nothing.
    if (std::optional<QPromise<void>> open = std::exchange(m_message, std::nullopt)) {
        open->finish();
    }
}

void DeleteAccountMenu::showToast(QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

void DeleteAccountMenu::closeDialog()
{
    Q_EMIT closeDialogRequested();
}

void DeleteAccountMenu::showReasonSheet()
{
    Q_EMIT reasonSheetRequested();
}

QCoro::Task<> DeleteAccountMenu::showMessage(QString message)
{
    messageClosed();
    // With no view connected nobody would report the close and the wait would not end, so the
    // message is dropped and the caller goes on.
    if (!isSignalConnected(QMetaMethod::fromSignal(&DeleteAccountMenu::messageRequested))) {
        co_return;
    }
    m_message.emplace();
    m_message->start();
    // Taken before the signal, because a view that closes the notice at once empties m_message
    // during the emit.
    QFuture<void> closed = m_message->future();
    Q_EMIT messageRequested(message);
    co_await closed;
}

QCoro::Task<> DeleteAccountMenu::showAccountDeleted(QString message)
{
    co_await showAccountDeletedDialog(std::move(message));
}
