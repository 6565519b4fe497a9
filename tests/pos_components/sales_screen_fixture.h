#pragma once

// A sales screen's controller over a real store and the fake site: the profile, the items and the
// customer of the tests, the customer chosen.

#include "../sales/printer_fakes.h"
#include "../sales/sales_controller_fakes.h"
#include "../sales/sales_fixtures.h"

#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "wait_for_task.h"

#include <QTest>

#include <memory>

/// What the cart showed: kept to be read.
struct RecordingCartDialogs : SilentCartDialogs {
    void showError(const QString &message) override { errors << message; }
    void showNoInternet() override { ++noInternet; }
    QStringList errors;
    int noInternet = 0;
};

/// An item of the test catalogue: its code, its title, a barcode "B-" + code, stock 5 at 10 a unit.
inline POSItem catalogueItem(const QString &code, const QString &title)
{
    POSItem item = salesItem();
    item.id = code;
    item.title = title;
    item.quantity = 5;
    item.itemGroup = {QStringLiteral("Drugs"), QStringLiteral("Drugs")};
    item.uoms = {{code, QStringLiteral("Unit"), 1}};
    item.barcodes = {QStringLiteral("B-") + code};
    return item;
}

class SalesScreenFixture
{
public:
    explicit SalesScreenFixture(FakeSite &site, POSProfileData profile = salesProfile())
        : m_site(site)
        , m_profile(std::move(profile))
    {
        // The catalogue lists only the profile's item groups.
        m_profile.itemGroups = {TitledItem{QStringLiteral("Drugs"), QStringLiteral("Drugs")}};
        offline = onlineController();
        printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
    }

    ~SalesScreenFixture()
    {
        controller.reset();
        session.reset();
    }

    UserSessionData user() const
    {
        UserSessionData user;
        user.site = m_site.url();
        user.token = QStringLiteral("token");
        user.userId = QStringLiteral("cashier@example.com");
        return user;
    }

    /// A loaded controller over a fresh store holding the items; the customer chosen.
    SalesTransactionController &open(const QList<POSItem> &items, bool online = false)
    {
        static int number = 0;
        POSOpenShift shift{QStringLiteral("SHIFT-1"), {}, {}};
        shift.profile.id = m_profile.posProfileId;
        shift.profile.user = ProfileUser{true, true};
        shift.profile.separateCashierFromSalesUser = separateCashierFromSalesUser;
        auto database = std::make_shared<POSDatabaseController>(QStringLiteral("catalogue-%1").arg(++number));
        session = std::make_shared<POSSession>(shift, POSProfileData{}, database);
        auto profiles = waitForTask(database->getPOSProfileRepository());
        waitForTask(profiles.savePOSProfileSetting(m_profile));
        auto store = waitForTask(database->getPOSItemRepository());
        waitForTask(store.saveItems(items));
        auto customers = waitForTask(database->getCustomerRepository());
        waitForTask(customers.saveCustomers({salesCustomer()}));
        session->resetCurrentTransaction(online);
        controller = std::make_unique<SalesTransactionController>(
            session, TransactionType::Sales, user(),
            SalesTransactionController::Services{*offline, cartDialogs, customerDialogs, dialogs, printer->service});
        waitForTask(controller->load());
        waitForTask(controller->updateCustomer(salesCustomer()));
        return *controller;
    }

    [[nodiscard]] const QList<CartLinePtr> &lines() const { return controller->currentTransaction().cart.lines(); }
    [[nodiscard]] QStringList lineIds() const
    {
        QStringList ids;
        for (const CartLinePtr &line : lines()) {
            ids << line->id() + QStringLiteral(" x") + QString::number(line->enteredQuantity());
        }
        return ids;
    }

    /// Set before `open`: the profile's user is then a cashier and sales person (CashierAndSales).
    bool separateCashierFromSalesUser = false;
    std::unique_ptr<AppOfflineController> offline;
    std::unique_ptr<FakePrinter> printer;
    RecordingCartDialogs cartDialogs;
    SilentCustomerDialogs customerDialogs;
    FakeSalesDialogs dialogs;
    std::shared_ptr<POSSession> session;
    std::unique_ptr<SalesTransactionController> controller;

private:
    FakeSite &m_site;
    POSProfileData m_profile;
};
