/*
 * Opens the return screen for an invoice and backs the invoice search screen. pushReturnScreen()
 * builds the controller and its lines, pushes the screen and keeps everything alive in its
 * coroutine frame until the screen closes. InvoiceSearchPage owns the list and the drawer, and
 * acts as the drawer's host: it answers with signals, forwards the close-shift request, or
 * completes at once where this screen has nothing to do.
 */
#include "invoice_search_page.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/logging.h"
#include "app/core/page_navigator.h"
#include "pos_v3/components/return_invoice_lines.h"
#include "pos_v3/invoices/pos_return_invoice_controller.h"
#include "pos_v3/invoices/return_invoice_screen_dialogs.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<bool> pushReturnScreen(ReturnScreenServices services, std::shared_ptr<POSSession> session,
                                   UserSessionData user, InvoiceCardData card, bool validated)
{
    // Declared before the controller, which borrows it by reference: locals go in reverse order,
    // so the dialogs outlive it.
    const auto dialogs = std::make_unique<ReturnInvoiceScreenDialogs>();
    std::unique_ptr<POSReturnInvoiceController> controller;
    // The originals are moved into the controller below, and the lines still need both afterwards.
    const std::shared_ptr<POSSession> linesSession = session;
    const UserSessionData linesUser = user;
    try {
        controller = PageNavigator::keptFromView(std::make_unique<POSReturnInvoiceController>(
            card.id, validated, std::move(session), std::move(user),
            POSReturnInvoiceController::Services{services.offline, services.printer, *dialogs}));
    } catch (const std::invalid_argument &error) {
        makeLogger(u"POSReturnInvoiceScreen"_s).error(u"The return screen cannot open"_s, QString::fromUtf8(error.what()));
    }
    // The error is shown out here because a catch block may not contain co_await.
    if (!controller) {
        if (AppDialogs *shared = AppDialogs::instance()) {
            co_await shared->showErrorDialog(localized(u"pos_invalid_operation_mode"_s));
        }
        co_return false;
    }
    // Made before the controller starts, so that it follows every selection; gone before the controller.
    const auto lines =
        PageNavigator::keptFromView(std::make_unique<ReturnInvoiceLines>(*controller, linesSession, linesUser));
    controller->start();
    // The screen gets bare pointers to objects owned by this function, so they must stay in place
    // until the push below completes.
    const QVariantMap properties{{u"controller"_s, QVariant::fromValue(controller.get())},
                                 {u"lines"_s, QVariant::fromValue(lines.get())},
                                 {u"card"_s, QVariant::fromValue(card)}};
    const QVariant closedWith =
        co_await services.pages.push(QUrl(u"qrc:/qt/qml/VexaSell/App/ReturnInvoiceScreen.qml"_s), properties);
    // A screen closed without a result leaves an invalid variant, which reads as false.
    co_return closedWith.toBool();
}

// Members are initialised in the order the class declares them, and the list and drawer read the
// session, user and services, so those must stay declared first. The user must not be null, as it
// is dereferenced here.
InvoiceSearchPage::InvoiceSearchPage(std::shared_ptr<POSSession> session, std::shared_ptr<UserSessionData> user,
                                     Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_user(std::move(user))
    , m_services(std::move(services))
    , m_list(PageNavigator::keptFromView(std::make_unique<InvoiceListCubit>(m_session, *m_user)))
    , m_drawer(PageNavigator::keptFromView(std::make_unique<PosDrawerModel>(
          PosDrawerModel::Settings{.currentFeatureCode = QString::fromLatin1(FeatureCode)},
          PosDrawerModel::Services{m_session, m_user, m_services.navigator, m_services.manager, *this})))
{
}

InvoiceSearchPage::~InvoiceSearchPage() = default;

QUrl InvoiceSearchPage::screenUrl()
{
    return QUrl(u"qrc:/qt/qml/VexaSell/App/InvoiceSearchScreen.qml"_s);
}

void InvoiceSearchPage::openReturn(const QVariant &card)
{
    // The return outlives this page only by its own copies of what it needs.
    runDetached([](ReturnScreenServices services, std::shared_ptr<POSSession> session, UserSessionData user,
                   InvoiceCardData card) -> QCoro::Task<> {
        // Everything comes in as a parameter because the coroutine frame keeps parameters;
        // captures would die with the temporary lambda while the screen is still open.
        co_await pushReturnScreen(services, std::move(session), std::move(user), std::move(card), false);
    }(m_services.returns, m_session, *m_user, card.value<InvoiceCardData>()));
}

void InvoiceSearchPage::closeShift()
{
    // The callback must be set, as calling an empty std::function throws.
    m_services.closeShift();
}

void InvoiceSearchPage::showFeatureNotSupported()
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        dialogs->showFeatureNotSupported();
    }
}

void InvoiceSearchPage::closeDrawer()
{
    Q_EMIT drawerCloseRequested();
}

QCoro::Task<bool> InvoiceSearchPage::closeHostingPage()
{
    // The answer is true as soon as the signal has been sent; it does not tell whether the page
    // has really gone.
    Q_EMIT leaveRequested();
    co_return true;
}

QCoro::Task<bool> InvoiceSearchPage::goHome()
{
    Q_EMIT homeRequested();
    co_return true;
}

QCoro::Task<> InvoiceSearchPage::reloadMasterData(bool)
{
    // Finishes at once, so a caller that awaits it simply carries on.
    co_return;
}

QCoro::Task<> InvoiceSearchPage::toggleOnlineMode()
{
    co_return;
}

QCoro::Task<> InvoiceSearchPage::openDatabaseViewer(QString)
{
    co_return;
}

QCoro::Task<> InvoiceSearchPage::openCloseShift()
{
    // The task ends when the callback returns, which need not mean that the shift has been closed.
    closeShift();
    co_return;
}

QCoro::Task<> InvoiceSearchPage::showLossOfSales()
{
    co_return;
}
