/*
 * Ties the session manager, offline synchroniser, home controller and module pages of a signed-in
 * user together. A feature button reaches openBehindShift, whose gate hands a session to
 * pushModule, which starts the synchroniser and branches to the page for the chosen screen. Where
 * a page needs objects, the push method builds them as locals of its coroutine and awaits the
 * navigator, so they live while the page is open. The synchroniser and its session change
 * together, in runSynchroniser and stopSynchroniser alone. A changed session manager or a sign-out
 * stops them, so coroutines look at both again after a wait.
 */
#include "pos_modules.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/core/application.h"
#include "app/core/coroutines.h"
#include "accounting/customer_statement_page.h"
#include "app/core/event_bus.h"
#include "app/core/display_keep_awake.h"
#include "app/core/instance_locator.h"
#include "app/invoice_search_page.h"
#include "app/core/page_navigator.h"
#include "pos_v3/pos_home/pos_screen_drawer.h"
#include "app/core/toasts.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "file/download/stream_file_client.h"
#include "generic_listing/listing_card.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/helpers/check_pos_open_shift.h"
#include "pos_v3/helpers/open_close_shift.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/master_data/master_data_cubit.h"
#include "pos_v3/master_data/pos_cache_client.h"
#include "pos_v3/material_request/screens/material_request_pages.h"
#include "pos_v3/payment_entry/payment_entry_page.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/landscape/sales_screen_controller.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <QDir>
#include <QGuiApplication>
#include <QWindow>
#include <QJSEngine>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// Points at the instance without owning it. The first PosModules built sets it and its destructor
// clears it, so a second one made meanwhile does not take its place.
PosModules *s_modules = nullptr;
} // namespace

PosModules::PosModules(Services services, QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"PosModules"_s))
    , m_services(services)
    , m_shiftScreens({services.pages, services.printer, [this] { return sendWaitingSales(); }})
    , m_salesDialogs([this](QString posProfileId, bool forceFullReload) {
        // The last argument is canCancel: a load asked for through the sales dialogs can be
        // cancelled, while the launcher given to the session manager in followSessionManager
        // passes false.
        return launchMasterDataLoader(std::move(posProfileId), forceFullReload, true);
    }, this)
{
    if (!s_modules) {
        s_modules = this;
    }
    m_closeShiftRequests = eventBus().subscribe<POSCloseShiftRequestedEvent>([this](const auto &) { closeShift(); });
    // The returned pointer is kept because the destructor must name this same object when it
    // removes the registration.
    m_returnScreens = InstanceLocator::instance().putOver<ReturnScreenOpener>(
        std::make_shared<ReturnScreens>(ReturnScreenServices{services.pages, services.offline, services.printer}));
    connect(&m_services.root, &AppState::posSessionManagerChanged, this, &PosModules::followSessionManager);
    connect(&m_services.application, &Application::currentSessionChanged, this, &PosModules::followSignIn);
    // Called once by hand, because a session manager that already exists at this point sends no
    // change signal to the connection just made.
    followSessionManager();
}

PosModules::~PosModules()
{
    // Comes first so that the home controller's onClose runs while this object, which the
    // controller was given as its navigator and its dialogs, still has its members.
    releaseHome();
    InstanceLocator::instance().remove(m_returnScreens);
    if (s_modules == this) {
        s_modules = nullptr;
    }
}

PosModules *PosModules::instance()
{
    return s_modules;
}

// The engine would otherwise own what a singleton factory returns and delete it on shutdown,
// although C++ made it. The factory builds nothing itself, so a PosModules must exist before QML
// first uses the singleton.
PosModules *PosModules::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(s_modules, QJSEngine::CppOwnership);
    return s_modules;
}

void PosModules::followSessionManager()
{
    // The running synchroniser serves a session of the former manager, so it stops first, even
    // when no new manager follows.
    stopSynchroniser();
    const std::shared_ptr<POSSessionManager> manager = m_services.root.posSessionManager();
    if (!manager) {
        return;
    }
    manager->setMasterDataLoaderLauncher([this](QString posProfileId) {
        return launchMasterDataLoader(std::move(posProfileId), false, false);
    });
    // Detached because a signal handler cannot await. The coroutine therefore has to check for
    // itself, after its waits, that this manager is still the current one.
    runDetached(startSynchroniserOfOpenShift());
}

void PosModules::followSignIn()
{
    // Signing in needs no step here: the synchroniser starts from a new session manager or from
    // the opening of a module.
    if (!m_services.application.signedIn()) {
        stopSynchroniser();
    }
}

QCoro::Task<> PosModules::startSynchroniserOfOpenShift()
{
    // Sales left waiting by an earlier run go up without a module being opened, unless the session
    // would first need the master-data loader: that page comes only before a module.
    const std::shared_ptr<POSSessionManager> manager = m_services.root.posSessionManager();
    auto shifts = co_await manager->dbController().getPOSShiftRepository();
    const auto openShift = co_await shifts.getOpenShift(manager->userId());
    if (!openShift) {
        co_return;
    }
    auto profiles = co_await manager->dbController().getPOSProfileRepository();
    const auto settings = co_await profiles.getProfileSettings(openShift->profile.id);
    // Missing settings mean the profile was not loaded yet, which is the case that would bring up
    // the loader page. The manager is compared because the root may have replaced it during the
    // database reads; the local shared pointer keeps the old one alive until this coroutine ends.
    if (!settings || manager != m_services.root.posSessionManager()) {
        co_return;
    }
    const POSSessionResult opened = co_await manager->ensureSessionOpened(false);
    // Checked again after the wait. A sign-out or a new manager in the meantime has already called
    // stopSynchroniser, and starting now would bring back a synchroniser that nothing stops until
    // the next such change.
    if (opened && manager == m_services.root.posSessionManager() && m_services.application.signedIn()) {
        runSynchroniser(opened.session);
    }
}

void PosModules::runSynchroniser(const std::shared_ptr<POSSession> &session)
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    // Opening a second module on the same session leaves the running synchroniser alone, so its
    // interval is not restarted. The pointers are compared, so another session object replaces it
    // even for the same shift.
    if (!user || (m_synchroniser && m_synchronisedSession == session)) {
        return;
    }
    // Stopped before the new one is made: a plain assignment would construct the new synchroniser
    // while the old one was still active, leaving two at work for a moment.
    stopSynchroniser();
    m_synchroniser = std::make_unique<POSSyncTransactionController>(session, SyncInterval, *user, m_services.offline);
    m_synchronisedSession = session;
    m_logger.info(u"The offline synchroniser runs for shift "_s + session->openShift().id);
}

void PosModules::stopSynchroniser()
{
    if (m_synchroniser) {
        // Disposed before it is destroyed. The session is dropped along with it, so that the
        // comparison in runSynchroniser never meets a session left over from a stopped
        // synchroniser. Repeated calls do nothing.
        m_synchroniser->dispose();
        m_synchroniser.reset();
        m_synchronisedSession.reset();
    }
}

// Handed to the shift screens in the constructor. Without a synchroniser it completes at once and
// sends nothing, so completion alone does not tell that sales were uploaded.
QCoro::Task<> PosModules::sendWaitingSales()
{
    if (m_synchroniser) {
        co_await m_synchroniser->syncNow();
    }
}

HomeScreenController *PosModules::openHome()
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    const std::shared_ptr<POSSessionManager> manager = m_services.root.ensurePosSessionManager();
    if (!user || !manager) {
        return nullptr;
    }
    // The former controller is closed and unregistered before its successor takes the place in the
    // locator.
    releaseHome();
    // The page that bound it may still be on its way out when it is let go.
    auto *controller = new HomeScreenController(manager, user, *this, *this, [] { return QDateTime::currentDateTime(); });
    m_home = InstanceLocator::instance().putOver(
        std::shared_ptr<HomeScreenController>(controller, [](HomeScreenController *home) { home->deleteLater(); }));
    // A parentless object returned from an invokable method would pass to the QML engine, whose
    // garbage collector could delete it while m_home still holds it.
    QJSEngine::setObjectOwnership(m_home.get(), QJSEngine::CppOwnership);
    return m_home.get();
}

void PosModules::closeHome(HomeScreenController *controller)
{
    // If home page B opens before page A has gone, m_home already holds B's controller; A's late
    // call then fails the comparison and leaves B's untouched.
    if (controller && controller == m_home.get()) {
        releaseHome();
    }
}

void PosModules::releaseHome()
{
    if (!m_home) {
        return;
    }
    // onClose runs while the controller is still registered; the reset comes last because m_home
    // is needed to name the registration. The deleter defers the deletion to the event loop, once
    // the last shared pointer is gone.
    m_home->onClose();
    InstanceLocator::instance().remove(m_home);
    m_home.reset();
}

// Reached from QML, the event bus, the drawers, the payment page and the invoice search, none of
// which waits for the result; the signal in the callback is how the calling page learns that it
// should leave.
void PosModules::closeShift()
{
    runDetached(openCloseShift(m_shiftScreens, [this] {
        // The calling page cannot work without a shift.
        Q_EMIT callingPageLeaveRequested();
    }));
}

QCoro::Task<> PosModules::openBehindShift(FeatureScreen screen, POSSessionManager &manager)
{
    // The lambda is no coroutine itself: it returns the task of pushModule, whose parameters are
    // copied into its own frame. Writing co_await inside the lambda would tie the running task to
    // captures that may be gone before it ends.
    co_await navigateWithPosShift(
        m_shiftScreens, [this, screen](std::shared_ptr<POSSession> session) { return pushModule(screen, std::move(session)); },
        manager);
}

// For features that need no shift, so no session is passed on. A screen other than the customer
// statement gets the under-construction page.
QCoro::Task<> PosModules::open(FeatureScreen screen)
{
    if (screen == FeatureScreen::CustomerStatement) {
        co_await pushCustomerStatement();
        co_return;
    }
    co_await pushUnderConstruction();
}

QCoro::Task<> PosModules::openDatabaseViewer(QString databasePath)
{
    const QVariantMap properties{{u"databasePath"_s, databasePath}};
    co_await m_services.pages.push(QUrl(QString::fromLatin1(DatabaseViewerPage)), properties);
}

QCoro::Task<> PosModules::pushCustomerStatement()
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    if (!user) {
        co_return;
    }
    // Shared: a statement being opened keeps the page until its steps end.
    const auto page = std::make_shared<CustomerStatementPage>(user, m_services.pages);
    // Set by hand since the page is held by a shared pointer; the engine must not delete an object
    // that C++ still counts references to.
    QJSEngine::setObjectOwnership(page.get(), QJSEngine::CppOwnership);
    const QVariantMap properties{{u"page"_s, QVariant::fromValue(page.get())}};
    co_await m_services.pages.push(QUrl(QString::fromLatin1(CustomerStatementPage::ScreenUrl)), properties);
}

QCoro::Task<> PosModules::pushModule(FeatureScreen screen, std::shared_ptr<POSSession> session)
{
    // Done ahead of the branches so that the synchroniser runs whichever module is opened, even
    // one that is still under construction.
    runSynchroniser(session);
    if (screen == FeatureScreen::PaymentEntry) {
        co_await pushPaymentEntry(std::move(session));
        co_return;
    }
    if (screen == FeatureScreen::MaterialRequestsInward || screen == FeatureScreen::MaterialRequestsOutward
        || screen == FeatureScreen::CreateMaterialRequest) {
        co_await pushMaterialRequests(screen, std::move(session));
        co_return;
    }
    if (screen == FeatureScreen::ReturnInvoice) {
        co_await pushInvoiceSearch(std::move(session));
        co_return;
    }
    // Past this check the screen is Sales, Returns or Quotation, which is what lets the type
    // selection below treat whatever is left as Sales.
    if (screen != FeatureScreen::Sales && screen != FeatureScreen::Returns && screen != FeatureScreen::Quotation) {
        co_await pushUnderConstruction();
        co_return;
    }
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    const std::shared_ptr<POSSessionManager> manager = m_services.root.posSessionManager();
    if (!user || !manager) {
        co_return;
    }
    const TransactionType type = screen == FeatureScreen::Returns ? TransactionType::Returns
        : screen == FeatureScreen::Quotation                      ? TransactionType::Quotation
                                                                  : TransactionType::Sales;
    std::unique_ptr<SalesTransactionController> controller;
    try {
        controller = PageNavigator::keptFromView(std::make_unique<SalesTransactionController>(
            session, type, *user,
            SalesTransactionController::Services{m_services.offline, m_salesDialogs.cartDialogs(), m_salesDialogs,
                                                 m_salesDialogs, m_services.printer}));
    } catch (const std::invalid_argument &error) {
        // A profile whose user neither sells nor takes money.
        m_logger.error(u"The sales screen cannot open"_s, QString::fromUtf8(error.what()));
        controller.reset();
    }
    // The dialog is awaited here because C++ does not allow co_await inside a catch handler; the
    // handler just leaves the controller null as its mark.
    if (!controller) {
        co_await AppDialogs::showSharedError(localized(u"pos_invalid_operation_mode"_s));
        co_return;
    }
    // Sent before the push, so a listener can reach the controller before the page binds to it.
    // The controller lives until this coroutine ends, so a listener must not keep the bare pointer
    // longer.
    Q_EMIT salesControllerMade(controller.get());
    QVariantMap properties{{u"controller"_s, QVariant::fromValue(controller.get())}};
    if (type != TransactionType::Quotation) {
        properties.insert(u"salesDialogs"_s, QVariant::fromValue(static_cast<QObject *>(&m_salesDialogs)));
    }
    // Declared after the controller, so it is destroyed first: the drawer's callbacks hold a bare
    // pointer to the controller. For a quotation it stays null and the page gets no drawerPage
    // property.
    std::unique_ptr<PosScreenDrawer> drawer;
    if (type != TransactionType::Quotation) {
        SalesTransactionController *screen = controller.get();
        PosScreenDrawer::Services drawerServices = drawerServicesOf(*manager);
        // These three services depend on a sales controller, so they are filled in here and not in
        // drawerServicesOf, which the payment page uses as well.
        drawerServices.reloadMasterData = [screen](bool fullReload) { return screen->reloadMasterData(fullReload); };
        drawerServices.toggleOnlineMode = [screen] { return screen->toggleOnlineMode(); };
        drawerServices.mayLeave = [screen] { return SalesScreenController::mayLeave(screen); };
        drawer = makeDrawer(session, user, PosScreenDrawer::salesLayouts(type, controller->operationMode()),
                            std::move(drawerServices));
        properties.insert(u"drawerPage"_s, QVariant::fromValue(drawer.get()));
    }
    if (type == TransactionType::Sales) {
        properties.insert(u"quotationListEntry"_s, QUrl(QString::fromLatin1(QuotationListEntry)));
    }
    const char *page = type == TransactionType::Quotation ? QuotationScreenPage : SalesScreenPage;
    co_await m_services.pages.push(QUrl(QString::fromLatin1(page)), properties);
}

QCoro::Task<> PosModules::pushPaymentEntry(std::shared_ptr<POSSession> session)
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    const std::shared_ptr<POSSessionManager> manager = m_services.root.posSessionManager();
    if (!user || !manager) {
        co_return;
    }
    // Made before the page, because building the page moves the session away and the drawer needs
    // it too.
    const std::unique_ptr<PosScreenDrawer> drawer =
        makeDrawer(session, user, PosScreenDrawer::paymentEntryLayouts(), drawerServicesOf(*manager));
    const std::unique_ptr<PaymentEntryPage> page = PageNavigator::keptFromView(std::make_unique<PaymentEntryPage>(
        std::move(session), *user,
        PaymentEntryPage::Services{m_services.printer, m_services.offline, [this] { closeShift(); },
                                   [this](QUrl address, QString title) {
                                       // The callback returns nothing to wait on, so the document
                                       // page is pushed detached while pushPaymentEntry goes on
                                       // waiting for its own page.
                                       runDetached(pushInvoiceDocument(std::move(address), std::move(title)));
                                   }}));
    const QVariantMap properties{{u"page"_s, QVariant::fromValue(page.get())},
                                 {u"drawerPage"_s, QVariant::fromValue(drawer.get())}};
    co_await m_services.pages.push(PaymentEntryPage::screenUrl(), properties);
}

// Takes the manager by reference, so callers hold a shared pointer to it in their coroutine for as
// long as the drawer exists.
PosScreenDrawer::Services PosModules::drawerServicesOf(POSSessionManager &manager)
{
    return {*this, manager,
            [this](QString path) { return openDatabaseViewer(std::move(path)); }, [this] { closeShift(); }};
}

std::unique_ptr<PosScreenDrawer> PosModules::makeDrawer(const std::shared_ptr<POSSession> &session,
                                                        const std::shared_ptr<UserSessionData> &user,
                                                        const PosScreenDrawer::Layouts &layouts,
                                                        PosScreenDrawer::Services services)
{
    return PageNavigator::keptFromView(std::make_unique<PosScreenDrawer>(session, user, layouts, std::move(services)));
}

QCoro::Task<> PosModules::pushInvoiceDocument(QUrl address, QString title)
{
    ListingLinkDetailsRequest request;
    request.address = std::move(address);
    request.title = std::move(title);
    // The first text of a pair is the fixed key of the action and the second its translated label,
    // so a change of language leaves the keys alone.
    request.actions = {{u"DownloadPDF"_s, localized(u"download"_s)}, {u"SharePDF"_s, localized(u"share"_s)}};
    // The request travels by value inside the variant, so unlike the other pages this one needs no
    // object kept alive here.
    const QVariantMap properties{{u"request"_s, QVariant::fromValue(request)}};
    co_await m_services.pages.push(QUrl(u"qrc:/qt/qml/VexaSell/Listing/LinkDetailsScreen.qml"_s), properties);
}

QCoro::Task<> PosModules::pushMaterialRequests(FeatureScreen screen, std::shared_ptr<POSSession> session)
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    if (!user) {
        co_return;
    }
    CartServiceDialogs &cartDialogs = m_salesDialogs.cartDialogs();
    // The catalogue's pages are sized once, for the window as the screen opens.
    const QWindow *window = QGuiApplication::focusWindow();
    // Without a focused window the size passed on is an invalid QSizeF, so itemListModeOf has to
    // cope with that as well.
    const ItemListMode mode = PosEnums::itemListModeOf(window ? QSizeF(window->size()) : QSizeF());
    if (screen == FeatureScreen::CreateMaterialRequest) {
        const auto page = PageNavigator::keptFromView(
            std::make_unique<NewMaterialRequestPage>(std::move(session), *user, mode, cartDialogs));
        const QVariantMap properties{{u"page"_s, QVariant::fromValue(page.get())}};
        co_await m_services.pages.push(NewMaterialRequestPage::screenUrl(), properties);
        co_return;
    }
    // CreateMaterialRequest has returned above, and pushModule sends just three screens here, so
    // what is not Inward is Outward.
    const MaterialRequestType type = screen == FeatureScreen::MaterialRequestsInward ? MaterialRequestType::Inward
                                                                                     : MaterialRequestType::Outward;
    const auto page = PageNavigator::keptFromView(std::make_unique<MaterialRequestListPage>(
        type, std::move(session), *user, mode, MaterialRequestListPage::Services{cartDialogs, m_services.printer}));
    const QVariantMap properties{{u"page"_s, QVariant::fromValue(page.get())}};
    co_await m_services.pages.push(MaterialRequestListPage::screenUrl(), properties);
}

QCoro::Task<> PosModules::pushInvoiceSearch(std::shared_ptr<POSSession> session)
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    const std::shared_ptr<POSSessionManager> manager = m_services.root.posSessionManager();
    if (!user || !manager) {
        co_return;
    }
    // The search page gets the navigator and the manager by reference; the local shared pointer to
    // the manager is declared earlier and so outlives the page.
    const std::unique_ptr<InvoiceSearchPage> page = PageNavigator::keptFromView(std::make_unique<InvoiceSearchPage>(
        std::move(session), user,
        InvoiceSearchPage::Services{{m_services.pages, m_services.offline, m_services.printer}, *this, *manager,
                                    [this] { closeShift(); }}));
    const QVariantMap properties{{u"page"_s, QVariant::fromValue(page.get())}};
    co_await m_services.pages.push(InvoiceSearchPage::screenUrl(), properties);
}

QCoro::Task<> PosModules::pushUnderConstruction()
{
    co_await m_services.pages.push(QUrl(QString::fromLatin1(UnderConstructionPage)), {});
}

QCoro::Task<> PosModules::launchMasterDataLoader(QString posProfileId, bool forceFullReload, bool canCancel)
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    const std::shared_ptr<POSSessionManager> manager = m_services.root.posSessionManager();
    if (!user || !manager) {
        co_return;
    }
    const auto cubit = PageNavigator::keptFromView(std::make_unique<MasterDataCubit>(
        posProfileId, std::make_shared<const POSClient>(user->site, user->token),
        std::make_shared<POSCacheClient>(manager->sharedDbController()),
        std::make_shared<const StreamFileClient>(user->site, user->token), forceFullReload,
        MasterDataCubit::PackageSettings{QDir::tempPath()}, InstanceLocator::instance().find<DisplayKeepAwake>()));
    // A QCoro task starts running when it is called, so loading is under way before the page is
    // pushed and goes on while it is shown. The task is kept to be awaited after the page closes.
    QCoro::Task<StepResult> run = cubit->load();
    const QVariantMap properties{{u"controller"_s, QVariant::fromValue(cubit.get())}, {u"canCancel"_s, canCancel}};
    co_await m_services.pages.push(QUrl(QString::fromLatin1(MasterDataLoaderPage)), properties);
    // The holder goes only after its run: a cancelled run stops at its next check.
    try {
        // Awaiting the run keeps the cubit alive until it has finished with it. A failure is
        // reported here and not passed on, so the caller of the loader continues normally and must
        // find out for itself whether data is present.
        co_await std::move(run);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

void PosModules::showSnackbar(QString title, QString message)
{
    // With no Toasts instance the message is dropped silently; showFeatureNotSupported treats a
    // missing AppDialogs the same way.
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showSnackbar(title, message);
    }
}

void PosModules::showFeatureNotSupported()
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        dialogs->showFeatureNotSupported();
    }
}

QCoro::Task<> PosModules::showAccountDeleted(QString message)
{
    co_await showAccountDeletedDialog(std::move(message));
}
