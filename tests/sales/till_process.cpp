// A till in a process of its own, for the tests that kill one in the middle of a sale:
//
//   till_process sell <databases folder> <site url>    rings up one online sale of three units through the
//                                                      sales controller and submits it; prints "sold <local id>"
//                                                      once the answer is stored, then runs on until killed
//   till_process settle <databases folder> <site url>  opens the same database as a restarted till, clears the
//                                                      drafts as a new sale does, uploads what waits; prints
//                                                      "settled"
//
// The first run stores the profile, the customer and the item (TillStartingStock units).

#include "till_process.h"

#include "printer_fakes.h"
#include "sales_controller_fakes.h"
#include "sales_fixtures.h"

#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_reachability.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

POSItem tillItem()
{
    POSItem item = salesItem();
    item.quantity = TillStartingStock;
    return item;
}

/// The sales screen of a till: its session over the site database, its dialogs and its printer.
class Till
{
public:
    explicit Till(const QUrl &site)
    {
        POSOpenShift shift{TillShiftId, {}, {}};
        shift.profile.id = u"POS-1"_s;
        shift.profile.user = ProfileUser{true, true};
        shift.profile.separateCashierFromSalesUser = true;
        auto database = std::make_shared<POSDatabaseController>(TillSiteName);
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, database);
        auto items = waitForTask(database->getPOSItemRepository());
        if (!waitForTask(items.tryGetById(QString(), tillItem().id))) {
            auto profiles = waitForTask(database->getPOSProfileRepository());
            waitForTask(profiles.savePOSProfileSetting(salesProfile()));
            waitForTask(items.saveItems({tillItem()}));
            auto customers = waitForTask(database->getCustomerRepository());
            waitForTask(customers.saveCustomers({salesCustomer()}));
        }

        m_offline = onlineController();
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
        m_session->resetCurrentTransaction(true);
        UserSessionData user;
        user.site = site;
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        m_controller = std::make_unique<SalesTransactionController>(
            m_session, TransactionType::Sales, user,
            SalesTransactionController::Services{*m_offline, m_cartDialogs, m_customerDialogs, m_dialogs,
                                                 m_printer->service});
        waitForTask(m_controller->load());
    }

    /// Three units, validated, paid 20 in cash and the rest by card, stored and submitted.
    QString sell()
    {
        SalesTransactionController &controller = *m_controller;
        waitForTask(controller.updateCustomer(salesCustomer()));
        waitForTask(controller.addItemToCart(SearchItemResult{tillItem(), std::nullopt}));
        controller.currentTransaction().cart.lines().constFirst()->setEnteredQuantity(TillSaleQuantity);
        waitForTask(controller.validate());
        controller.startCheckout();
        controller.selectPaymentMethod(controller.payments().at(0));
        controller.updatePaymentAmount(20);
        controller.selectPaymentMethod(controller.payments().at(1));
        controller.assignRemainingToSelectedPaymentMethod();
        waitForTask(controller.createTransaction(), 5min);
        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state());
        if (!submitted) {
            throw std::runtime_error("the sale was not submitted: " + m_dialogs.offlineOrErrors.join(u"; "_s).toStdString()
                                     + m_dialogs.errors.join(u"; "_s).toStdString());
        }
        return submitted->transaction.posTransactionId.value_or(QString());
    }

    /// What a till does when it starts the next sale: the drafts are cleared and the waiting sales uploaded.
    void settle()
    {
        if (!waitForTask(m_controller->clearCurrentTransactionAndReload(false))) {
            throw std::runtime_error("the screen was not cleared");
        }
        waitForTask(m_controller->syncController().syncNow(), 5min);
    }

private:
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<AppOfflineController> m_offline;
    SilentCartDialogs m_cartDialogs;
    SilentCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_dialogs;
    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<SalesTransactionController> m_controller;
};
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4 || (arguments[1] != u"sell"_s && arguments[1] != u"settle"_s)) {
        std::fprintf(stderr, "usage: till_process sell|settle <databases folder> <site url>\n");
        return 2;
    }
    try {
        TestEnvironment environment;
        environment.closeErrorDialogsWhenShown();
        setDatabasesPath(arguments[2]);
        Till till{QUrl(arguments[3])};
        if (arguments[1] == u"sell"_s) {
            say(u"sold "_s + till.sell());
            // A till goes on running after a sale; the test kills it.
            return QCoreApplication::exec();
        } else {
            till.settle();
            say(u"settled"_s);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "till_process: %s\n", error.what());
        return 1;
    }
    return 0;
}
