/*
 * Downloads master data from a fake site into a real store and builds a sales controller and a
 * customer selector on top of it. A test calls startSite first, because open reads the offline
 * controller and printer made there, then resetDesk for the server's customers, then open for each
 * fresh screen. Tests then act through the selector and read the result from the sale, the store,
 * the recorded dialogs and the site's requests. Selector, controller and session each build on the
 * next, so they are torn down in that order.
 */
#pragma once
// A sales screen's customer box over the fake site and a real store filled by the master-data download,
// online or not; the customer tests and the customer view tests share it.
#include "pos_v3/components/customers/customer_information_cards.h"
#include "pos_v3/components/customers/customer_selector_controller.h"

#include "printer_fakes.h"
#include "sales_controller_fakes.h"
#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_customer_desk.h"
#include "fake_display_keep_awake.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "file/download/stream_file_client.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/master_data/master_data_cubit.h"
#include "pos_v3/master_data/pos_cache_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "test_environment.h"
#include "wait_for_task.h"
#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace customer_screen
{
inline const QString Profile = u"Main POS"_s;

// Both the site's endpoints and the desk's customers are made from this data, so the two sides
// agree on who exists. The catalogue is kept tiny because every open downloads it again.
inline PosDemoData demoData()
{
    PosDemoData data;
    data.profileId = Profile;
    data.itemCount = 4;
    data.packagedItemCount = 0;
    data.templateCount = 0;
    return data;
}

class RecordingCustomerDialogs : public CustomerDialogs
{
public:
    QStringList errors;
    QStringList toasts;

    // Finishes without waiting for anybody, so code that awaits the dialog goes straight on. The
    // message is taken by value and so lives as long as the coroutine.
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors << message;
        co_return;
    }
    void showToast(QString message) override { toasts << message; }
};
} // namespace customer_screen

class CustomerScreen
{
protected:
    using RecordingCustomerDialogs = customer_screen::RecordingCustomerDialogs;

    TestEnvironment m_environment;
    FakeSite m_site;
    std::optional<FakeCustomerDesk> m_desk;
    std::unique_ptr<AppOfflineController> m_offline;
    // Shared with the download's cache client and the session. Closing the screen leaves it in
    // place, so the store can still be read afterwards.
    std::shared_ptr<POSDatabaseController> m_database;
    std::shared_ptr<POSSession> m_session;
    SilentCartDialogs m_cartDialogs;
    RecordingCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_dialogs;
    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<SalesTransactionController> m_sales;
    std::unique_ptr<CustomerSelectorController> m_selector;
    int m_databaseNumber = 0;

    /// A sales screen over a freshly downloaded store, online or not, with the default customer chosen.
    void open(bool online)
    {
        // Users go before what they use: the selector was built over the controller, and the
        // controller over the session.
        m_selector.reset();
        m_sales.reset();
        m_session.reset();
        // The number rises with each open, giving customers-1, then customers-2, so no screen
        // finds what an earlier one stored.
        m_database = std::make_shared<POSDatabaseController>(u"customers-%1"_s.arg(++m_databaseNumber));
        MasterDataCubit download(customer_screen::Profile, std::make_shared<POSClient>(m_site.url(), u"token"_s),
                                 std::make_shared<POSCacheClient>(m_database),
                                 std::make_shared<StreamFileClient>(m_site.url(), u"token"_s), true,
                                 MasterDataCubit::PackageSettings{m_environment.tempPath()},
                                 std::make_shared<FakeDisplayKeepAwake>());
        // A failed download returns from open here, with session, controller and selector still
        // empty.
        QCOMPARE(waitForTask(download.load()), StepResult(true));
        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = customer_screen::Profile;
        shift.profile.user = ProfileUser{true, true};
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, m_database);
        // The online flag goes to the transaction alone; the offline controller stays the online
        // one from startSite.
        m_session->resetCurrentTransaction(online);
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        // Cleared while no controller exists, so the lists hold only what this screen reports, its
        // loading included.
        m_customerDialogs = {};
        m_sales = std::make_unique<SalesTransactionController>(
            m_session, TransactionType::Sales, user,
            SalesTransactionController::Services{*m_offline, m_cartDialogs, m_customerDialogs, m_dialogs, m_printer->service});
        waitForTask(m_sales->load());
        m_selector = std::make_unique<CustomerSelectorController>(*m_sales);
        m_selector->setSelectEnabled(true);
        m_selector->setAddEnabled(true);
        m_selector->setClearEnabled(true);
        m_selector->setDetailsEnabled(true);
        // Drops the requests of the download and the loading, so a test counts only those it
        // causes itself.
        m_site.clearRequests();
    }

    // Needs an open screen; the result is empty when the sale has no customer.
    [[nodiscard]] std::optional<POSCustomer> saleCustomer() const
    {
        return m_sales->currentTransaction().selectedCustomer.value();
    }

    // Reads the store and not the sale, so it shows what was really saved, even after closeScreen.
    [[nodiscard]] std::optional<POSCustomer> stored(const QString &id) const
    {
        auto repository = waitForTask(m_database->getCustomerRepository());
        return waitForTask(repository.getCustomerById(id));
    }

    // Compares the whole path, in the order the requests came in; an endpoint nobody called gives
    // an empty list.
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &endpoint) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == posEndpointPath(endpoint)) {
                found << request;
            }
        }
        return found;
    }

    /// Starts the fake site with the demo data; the till is online.
    void startSite()
    {
        addPosEndpoints(m_site, customer_screen::demoData());
        QVERIFY(m_site.start());
        m_offline = onlineController();
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
    }

    /// The server side of the demo customers, afresh.
    void resetDesk()
    {
        // Replaces any earlier desk, so changes one test made to its customers do not reach the
        // next.
        m_desk.emplace(demoCustomers(customer_screen::demoData()));
        m_desk->install(m_site);
        m_site.reset();
    }

    // Same order as at the start of open, which can be called again afterwards.
    void closeScreen()
    {
        m_selector.reset();
        m_sales.reset();
        m_session.reset();
    }
};
