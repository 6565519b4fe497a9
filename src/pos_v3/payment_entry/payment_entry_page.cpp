/*
 * Owns the cubit of one payment-entry screen and acts as its dialogs, passing each notice to the
 * application-wide Toasts or AppDialogs and dropping it when that instance does not exist. Calls
 * from the screen to close the shift or open a document go to the opener's callbacks, which may be
 * empty. Going away takes two steps: leave() ends in leaveAccepted once nothing would be lost or
 * the user agrees, and close() later emits closed.
 */
#include "payment_entry_page.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/toasts.h"
#include "generic_listing/listing_card.h"
#include "pos_v3/managers/pos_session.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// The profile id must be read before the session is moved into the cubit. This holds because
// members are initialised in declaration order and m_cubit is declared last; being last, it is
// also destroyed first, while the page it refers to as its dialogs still has its other members.
PaymentEntryPage::PaymentEntryPage(std::shared_ptr<POSSession> session, const UserSessionData &user,
                                   Services services, QObject *parent)
    : QObject(parent)
    , m_site(user.site)
    , m_posProfileId(session->sessionProfileId())
    , m_openCloseShift(std::move(services.openCloseShift))
    , m_openDocument(std::move(services.openDocument))
    , m_cubit(std::make_unique<PaymentEntryCubit>(
          std::move(session), user,
          PaymentEntryCubit::Services{*this, services.printer, services.offline, services.syncInterval}))
{
}

PaymentEntryPage::~PaymentEntryPage() = default;

QUrl PaymentEntryPage::screenUrl()
{
    return QUrl(u"qrc:/qt/qml/VexaSell/PaymentEntry/PaymentEntryScreen.qml"_s);
}

void PaymentEntryPage::closeShift()
{
    if (m_openCloseShift) {
        m_openCloseShift();
    }
}

void PaymentEntryPage::openDocument(const QString &address, const QString &title)
{
    const std::optional<QUrl> document = ListingLinks::documentAddress(address, m_site);
    if (m_openDocument && document) {
        m_openDocument(*document, title);
    }
}

void PaymentEntryPage::leave()
{
    runDetached(askToLeave());
}

QCoro::Task<> PaymentEntryPage::askToLeave()
{
    AppDialogs *dialogs = AppDialogs::instance();
    if (m_cubit->state().hasUnsentInput() && dialogs) {
        // The page may be deleted while the question is open; leaveAccepted must not be emitted
        // from it then.
        const QPointer<PaymentEntryPage> self(this);
        const bool leave = co_await dialogs->showQuestionDialog(
            QString(), localized(u"discard_payment_entry"_s), localized(u"proceed"_s), localized(u"cancel"_s),
            AppDialogs::DefaultAnswer::Reject);
        if (!leave || !self) {
            co_return;
        }
    }
    Q_EMIT leaveAccepted();
}

void PaymentEntryPage::close()
{
    Q_EMIT closed();
}

void PaymentEntryPage::showToast(QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

// Without an AppDialogs instance the task completes at once, so a cubit awaiting it carries on.
QCoro::Task<> PaymentEntryPage::showErrorDialog(QString message)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(std::move(message));
    }
}

void PaymentEntryPage::showSnackbar(QString title, QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showSnackbar(title, message);
    }
}
