/*
 * Pushes the two shift screens and turns the value each page closes with into an optional answer.
 * The state holders are made for the signed-in user, handed to the page as plain pointers and
 * owned by the waiting coroutine until the push returns. Messages go through the shared dialogs
 * and toasts, whose instances may be absent, so each use checks for them first.
 */
#include "shift_screens.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/logging.h"
#include "app/core/page_navigator.h"
#include "app/core/toasts.h"
#include "controls/rounded_loading_button_controller.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{
// The message is taken by value so that it lives in the coroutine's frame; a detached run may
// still need it after the signal that delivered it has returned.
QCoro::Task<> showSharedError(QString message)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(message);
        co_return;
    }
    makeLogger(u"ShiftScreens"_s).error(u"No error dialog to show: "_s + message);
}
} // namespace

CloseShiftScreenDialogs::CloseShiftScreenDialogs(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<std::optional<bool>> CloseShiftScreenDialogs::confirmCloseWithNothingCounted()
{
    AppDialogs *dialogs = AppDialogs::instance();
    // Without dialogs the question was never asked, which the empty result keeps apart from false,
    // the user's refusal.
    if (!dialogs) {
        co_return std::nullopt;
    }
    const bool accepted = co_await dialogs->showQuestionDialog(QString(), localized(u"no_amount_to_close_shift_message"_s),
                                                               localized(u"close_shift"_s), localized(u"no"_s),
                                                               AppDialogs::DefaultAnswer::Reject);
    co_return accepted;
}

void CloseShiftScreenDialogs::showToast(QString message)
{
    // Without a toast display the message is dropped, unlike an error, which at least reaches the
    // log.
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

QCoro::Task<> CloseShiftScreenDialogs::showErrorDialog(QString message)
{
    return showSharedError(std::move(message));
}

void CloseShiftScreenDialogs::showWarning(QString message)
{
    Q_EMIT warningRequested(message);
}

ShiftScreens::ShiftScreens(Services services)
    : m_services(std::move(services))
{
}

QCoro::Task<std::optional<QString>> ShiftScreens::showOpenShift(POSSessionManager &manager)
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    // No page is pushed without a signed-in user; the caller sees the same empty result as for a
    // page left without opening a shift.
    if (!user) {
        co_return std::nullopt;
    }
    const auto cubit = PageNavigator::keptFromView(std::make_unique<OpenShiftCubit>(manager, *user, m_services.printer));
    // The dialog runs detached and captures nothing of the cubit, so it can stay open after the
    // screen and its holder are gone.
    QObject::connect(cubit.get(), &OpenShiftCubit::openFailed, cubit.get(), [](const QString &message) {
        runDetached(showSharedError(message));
    });
    const QVariantMap properties{{u"cubit"_s, QVariant::fromValue(cubit.get())}};
    const QVariant closed = co_await m_services.pages.push(QUrl(QString::fromLatin1(OpenShiftPage)), properties);
    // A page closed without a value converts to an empty string, which is read as "no shift
    // opened".
    const QString profileId = closed.toString();
    if (profileId.isEmpty()) {
        co_return std::nullopt;
    }
    co_return profileId;
}

QCoro::Task<std::optional<bool>> ShiftScreens::showCloseShift(POSSessionManager &manager)
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    if (!user) {
        co_return std::nullopt;
    }
    // Declared first, so that the dialogs outlive the holder that refers to them.
    const auto dialogs = PageNavigator::keptFromView(std::make_unique<CloseShiftScreenDialogs>());
    const auto cubit = PageNavigator::keptFromView(std::make_unique<CloseShiftCubit>(
        manager, *user, CloseShiftCubit::Services{*dialogs, m_services.printer, m_services.sendWaitingSales}));
    // Declared after the holder, so that it goes first: its action closes through the holder.
    const auto closeButton = PageNavigator::keptFromView(std::make_unique<RoundedLoadingButtonController>());
    // The button's task is the closing itself, so the controller gets the whole run of closeShift
    // to follow.
    closeButton->setAction([&closing = *cubit] { return closing.closeShift(); });
    const QVariantMap properties{{u"cubit"_s, QVariant::fromValue(cubit.get())},
                                 {u"dialogs"_s, QVariant::fromValue(dialogs.get())},
                                 {u"closeButton"_s, QVariant::fromValue(closeButton.get())}};
    const QVariant closed = co_await m_services.pages.push(QUrl(QString::fromLatin1(CloseShiftPage)), properties);
    // Tested before the conversion because toBool would turn a missing value into false, and
    // leaving the page without a result must stay distinct from that answer.
    if (!closed.isValid() || closed.isNull()) {
        co_return std::nullopt;
    }
    co_return closed.toBool();
}

QCoro::Task<> ShiftScreens::showErrorDialog(QString message)
{
    return showSharedError(std::move(message));
}
