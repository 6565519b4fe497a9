#include "payment_entry_page.h"

#include "app/core/app_dialogs.h"
#include "app/core/toasts.h"
#include "generic_listing/listing_card.h"
#include "pos_v3/managers/pos_session.h"

using namespace Qt::StringLiterals;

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
