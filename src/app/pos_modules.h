#pragma once

#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "pos_v3/pos_home/pos_screen_drawer.h"
#include "home/home_modules.h"
#include "home/home_screen_controller.h"
#include "pos_v3/shifts/screens/shift_screens.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "pos_v3/transactions/landscape/sales_screen_dialogs.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

class AppOfflineController;
class AppState;
class Application;
class PageNavigator;
class POSSession;
class POSSyncTransactionController;
class PrinterService;
class ReturnScreenOpener;

/**
 * @class PosModules
 * The signed-in part of the composition root: gives the root's session manager its master-data
 * launcher (the loader page), keeps the offline synchroniser of the open session running until
 * sign-out, makes the home screen's controller and takes its feature buttons through the shift gate
 * to the module pages, each POS module with a SalesTransactionController of its own. QML sees it as the
 * singleton PosModules; main (or a test) makes the one instance.
 */
class PosModules : public QObject, public FeatureNavigator, public HomeDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr auto SalesScreenPage = "qrc:/qt/qml/VexaSell/Pos/SalesTransactionScreen.qml";
    static constexpr auto QuotationScreenPage = "qrc:/qt/qml/VexaSell/Quotation/QuotationScreen.qml";
    /// The sales screen's entry to the stored quotations.
    static constexpr auto QuotationListEntry = "qrc:/qt/qml/VexaSell/Quotation/QuotationListEntry.qml";
    static constexpr auto MasterDataLoaderPage = "qrc:/qt/qml/VexaSell/App/MasterDataLoader.qml";
    static constexpr auto UnderConstructionPage = "qrc:/qt/qml/VexaSell/App/UnderConstructionScreen.qml";
    static constexpr auto DatabaseViewerPage = "qrc:/qt/qml/VexaSell/Home/DatabaseViewerScreen.qml";
    /// How often the synchroniser uploads what was sold offline.
    static constexpr std::chrono::seconds SyncInterval{10};

    struct Services {
        Application &application;
        AppState &root;
        AppOfflineController &offline;
        PrinterService &printer;
        PageNavigator &pages;
    };

    /// No default argument: QML must take the instance from create() (see AppLocalizations).
    PosModules(Services services, QObject *parent);
    ~PosModules() override;

    static PosModules *instance();
    static PosModules *create(QQmlEngine *, QJSEngine *);

    /// The home screen's controller for the signed-in user, registered in the instance locator; null
    /// while nobody is signed in. The home screen calls closeHome with it when it goes.
    Q_INVOKABLE HomeScreenController *openHome();
    /// The current home screen's controller (the quotation module's home lists its buttons), or null.
    Q_INVOKABLE HomeScreenController *home() const { return m_home.get(); }
    /// Lets the controller go when it is the current one (a newer home screen may have replaced it).
    Q_INVOKABLE void closeHome(HomeScreenController *controller);
    /// The controller of the home screen below the module homes; null while nobody is signed in.
    Q_INVOKABLE HomeScreenController *currentHome() const { return m_home.get(); }
    /// The POS modules' "close shift" entry: the close-shift screen, then the calling page is left when
    /// the shift was closed (through its navigator's goBack).
    Q_INVOKABLE void closeShift();

    // FeatureNavigator
    QCoro::Task<> openBehindShift(FeatureScreen screen, POSSessionManager &manager) override;
    QCoro::Task<> open(FeatureScreen screen) override;

    /// The database viewer over a database file (the POS drawer's entry); completes when it closes.
    QCoro::Task<> openDatabaseViewer(QString databasePath);

    // HomeDialogs
    void showSnackbar(QString title, QString message) override;
    void showFeatureNotSupported() override;
    QCoro::Task<> showAccountDeleted(QString message) override;

    /// The synchroniser of the open session, null before a session was opened or after sign-out.
    [[nodiscard]] POSSyncTransactionController *synchroniser() const { return m_synchroniser.get(); }
    [[nodiscard]] ShiftScreens &shiftScreens() { return m_shiftScreens; }
    [[nodiscard]] SalesScreenDialogs &salesDialogs() { return m_salesDialogs; }

    /// The master-data loader page for the profile of the root's session manager; completes when it closes.
    QCoro::Task<> launchMasterDataLoader(QString posProfileId, bool forceFullReload, bool canCancel);

Q_SIGNALS:
    /// The shift was closed from a POS page: that page is left too.
    void callingPageLeaveRequested();
    /// A POS module's controller was made for the page about to be pushed.
    void salesControllerMade(SalesTransactionController *controller);

private:
    void releaseHome();
    void followSessionManager();
    void followSignIn();
    /// Starts the synchroniser of the session unless it already runs for it.
    void runSynchroniser(const std::shared_ptr<POSSession> &session);
    void stopSynchroniser();
    QCoro::Task<> startSynchroniserOfOpenShift();
    QCoro::Task<> sendWaitingSales();
    QCoro::Task<> pushModule(FeatureScreen screen, std::shared_ptr<POSSession> session);
    QCoro::Task<> pushPaymentEntry(std::shared_ptr<POSSession> session);
    /// What a POS screen's drawer opens: the other features, the database viewer and the close-shift road.
    PosScreenDrawer::Services drawerServicesOf(POSSessionManager &manager);
    static std::unique_ptr<PosScreenDrawer> makeDrawer(const std::shared_ptr<POSSession> &session,
                                                       const std::shared_ptr<UserSessionData> &user,
                                                       const PosScreenDrawer::Layouts &layouts,
                                                       PosScreenDrawer::Services services);
    /// An unpaid invoice's document, to download or share.
    QCoro::Task<> pushInvoiceDocument(QUrl address, QString title);
    QCoro::Task<> pushMaterialRequests(FeatureScreen screen, std::shared_ptr<POSSession> session);
    QCoro::Task<> pushInvoiceSearch(std::shared_ptr<POSSession> session);
    QCoro::Task<> pushCustomerStatement();
    QCoro::Task<> pushUnderConstruction();

    Logger m_logger;
    Services m_services;
    ShiftScreens m_shiftScreens;
    SalesScreenDialogs m_salesDialogs;
    std::unique_ptr<POSSyncTransactionController> m_synchroniser;
    std::shared_ptr<POSSession> m_synchronisedSession;
    std::shared_ptr<HomeScreenController> m_home;
    EventSubscription m_closeShiftRequests;
    /// The return screens that the sales screen's cashier side opens.
    std::shared_ptr<ReturnScreenOpener> m_returnScreens;
};
