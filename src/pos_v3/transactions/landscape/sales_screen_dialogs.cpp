/*
 * Puts messages, questions and choosers before the user for the selling code, by separate routes.
 * Errors and questions go to the shared AppDialogs and notices to the shared Toasts; a method here
 * that looks one up and finds none falls back without a message. The date picker and the line
 * editor are signals instead: a request stores a promise under a fresh id, emits that id and
 * suspends until datePicked or lineEditorClosed finishes the promise. The nested CartDialogs gives
 * the cart the same routes, using its owner's id counter and line editor map.
 */
#include "sales_screen_dialogs.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/logging.h"
#include "app/core/toasts.h"

#include <QCoroFuture>
#include <QMetaMethod>

using namespace Qt::StringLiterals;

namespace
{
// With no AppDialogs the result is false, the same as a rejection, so callers cannot tell the two
// apart.
QCoro::Task<bool> askQuestion(QString message, QString acceptText, QString rejectText,
                              AppDialogs::DefaultAnswer defaultAnswer = AppDialogs::DefaultAnswer::Accept)
{
    AppDialogs *dialogs = AppDialogs::instance();
    if (!dialogs) {
        co_return false;
    }
    const bool accepted = co_await dialogs->showQuestionDialog(QString(), message, acceptText, rejectText, defaultAnswer);
    co_return accepted;
}

} // namespace

SalesScreenDialogs::SalesScreenDialogs(MasterDataLoader masterDataLoader, QObject *parent)
    : QObject(parent)
    , m_masterDataLoader(std::move(masterDataLoader))
{
}

QCoro::Task<> SalesScreenDialogs::showErrorDialog(QString message)
{
    return AppDialogs::showSharedError(std::move(message));
}

QCoro::Task<> SalesScreenDialogs::showOfflineOrErrorDialog(QString message, bool forceOnlineMode,
                                                           std::function<QCoro::Task<>()> goOffline,
                                                           std::optional<QString> errorCode)
{
    AppDialogs *dialogs = AppDialogs::instance();
    if (!dialogs) {
        // With no dialog to offer it, goOffline is not run.
        co_return;
    }
    co_await dialogs->showOfflineOrErrorDialog(message, forceOnlineMode, std::move(goOffline), errorCode);
}

QCoro::Task<bool> SalesScreenDialogs::confirm(QString message, QString proceedLabel, QString cancelLabel)
{
    // Its questions clear a sale or the held ones: they open on cancel, and a scan's Enter loses nothing.
    return askQuestion(std::move(message), std::move(proceedLabel), std::move(cancelLabel),
                       AppDialogs::DefaultAnswer::Reject);
}

QCoro::Task<bool> SalesScreenDialogs::confirmApproval(QString warningMessage, std::function<QCoro::Task<bool>()> proceed)
{
    // A failed "proceed" leaves the warning up for another try or "cancel".
    while (true) {
        // A missing AppDialogs also answers false, so the loop cannot spin without a dialog. The
        // callback runs once per accepted question: one failure and then a success means two
        // questions and two runs.
        const bool proceeding = co_await askQuestion(warningMessage, localized(u"proceed"_s), localized(u"cancel"_s));
        if (!proceeding) {
            co_return false;
        }
        const bool proceeded = co_await proceed();
        if (proceeded) {
            co_return true;
        }
    }
}

void SalesScreenDialogs::showResettingOffers(std::function<void()> resetDiscounts)
{
    AppDialogs *dialogs = AppDialogs::instance();
    if (!dialogs) {
        // Without a dialog to carry the callback it runs at once, so the reset is not lost.
        resetDiscounts();
        return;
    }
    runDetached(dialogs->showErrorDialog(localized(u"resetting_offers"_s), std::nullopt, std::move(resetDiscounts), false));
}

void SalesScreenDialogs::showSnackBar(QString title, QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showSnackbar(title, message);
    }
}

void SalesScreenDialogs::showToast(QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

QCoro::Task<std::optional<QDate>> SalesScreenDialogs::pickDate(QDate first, QDate last, QDate initial)
{
    // With nothing connected to the signal no answer could come, and the await below would not
    // end.
    if (!isSignalConnected(QMetaMethod::fromSignal(&SalesScreenDialogs::datePickerRequested))) {
        co_return std::nullopt;
    }
    const int id = m_nextId++;
    // Indexing the map creates the promise. Its future is taken before the signal because a
    // directly connected slot may call datePicked during the emit, which erases the entry; the
    // future still holds the result.
    QFuture<QDate> picked = m_datePickers[id].future();
    m_datePickers[id].start();
    Q_EMIT datePickerRequested(id, first, last, initial);
    // Dialogs that go with the chooser still open (the client closes) cancel it without a date.
    co_await QFuture<void>(picked);
    // A cancelled request has no result, so the count is checked before result() is read. From
    // here on only the local future is used, as this object may already be destroyed.
    if (picked.resultCount() == 0 || !picked.result().isValid()) {
        co_return std::nullopt;
    }
    co_return picked.result();
}

void SalesScreenDialogs::datePicked(int id, QDate date)
{
    const auto open = m_datePickers.find(id);
    if (open == m_datePickers.end()) {
        return;
    }
    // The promise leaves the map before it finishes, so a second answer for the same id finds
    // nothing and is ignored. The date goes in before finish(), since a finished promise takes no
    // more results.
    QPromise<QDate> promise = std::move(open->second);
    m_datePickers.erase(open);
    promise.addResult(date);
    promise.finish();
}

QCoro::Task<> SalesScreenDialogs::showMasterDataLoader(QString posProfileId, bool forceFullReload)
{
    // The loader given to the constructor must hold a callable: calling an empty std::function
    // throws.
    return m_masterDataLoader(std::move(posProfileId), forceFullReload);
}

void SalesScreenDialogs::lineEditorClosed(int id)
{
    const auto open = m_lineEditors.find(id);
    if (open == m_lineEditors.end()) {
        return;
    }
    // As in datePicked, the entry goes first; here finishing is itself the whole answer.
    QPromise<void> promise = std::move(open->second);
    m_lineEditors.erase(open);
    promise.finish();
}

void SalesScreenDialogs::CartDialogs::showError(const QString &message)
{
    // Runs detached because this method returns no task: the caller goes on without waiting for
    // the dialog.
    runDetached(AppDialogs::showSharedError(message));
}

void SalesScreenDialogs::CartDialogs::showNoInternet()
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        dialogs->showNoInternetConnectionPopup();
    }
}

void SalesScreenDialogs::CartDialogs::showToast(const QString &message)
{
    m_owner.showToast(message);
}

void SalesScreenDialogs::CartDialogs::showSuccess(const QString &message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->top(Toasts::Success, message);
    }
}

// True stands for the first answer and false for the second, or for a missing AppDialogs; the
// optional is filled either way. Unlike the outer confirm, the question defaults to accepting.
QCoro::Task<std::optional<bool>> SalesScreenDialogs::CartDialogs::confirm(QString message, QString firstAnswer,
                                                                           QString secondAnswer)
{
    const bool first = co_await askQuestion(message, firstAnswer, secondAnswer);
    co_return first;
}

QCoro::Task<> SalesScreenDialogs::CartDialogs::showLineEditor(CartService &)
{
    if (!m_owner.isSignalConnected(QMetaMethod::fromSignal(&SalesScreenDialogs::lineEditorRequested))) {
        co_return;
    }
    // The counter is shared with pickDate, so the two kinds of request get different ids: after a
    // picker with id 1 the editor gets 2, and lineEditorClosed(1) matches nothing.
    const int id = m_owner.m_nextId++;
    QFuture<void> closed = m_owner.m_lineEditors[id].future();
    m_owner.m_lineEditors[id].start();
    Q_EMIT m_owner.lineEditorRequested(id);
    // If the owner is destroyed first, its map destroys the promise, which cancels the future and
    // ends this wait.
    co_await closed;
}
