#pragma once

// A sales screen's objects as the cart components see them: a loaded offline sales controller over a
// real store, with its real cart service and cart, and the supervisor's right behind a one-time code.

#include "printer_fakes.h"
#include "sales_controller_fakes.h"
#include "sales_fixtures.h"

#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "wait_for_task.h"

#include <memory>

/// The one-time-code key of the supervisor's right in these tests.
inline const QString SupervisorKey = QStringLiteral("KEY");

struct SalesScreenOptions {
    POSProfileData profile = salesProfile();
    QList<POSItem> items;
    ProfileUser user{true, true};
    /// Off: a till whose user sells and takes payment alike (no cashier workflow).
    bool separateCashierFromSalesUser = true;
    TransactionType type = TransactionType::Sales;
};

class SalesScreen
{
public:
    SalesScreen(const QUrl &site, AppOfflineController &offline, const QString &databaseName, SalesScreenOptions options)
    {
        UserSessionData user;
        user.site = site;
        user.token = QStringLiteral("token");
        user.userId = QStringLiteral("cashier@example.com");
        user.features = {FeatureOut{QString::fromLatin1(CartService::SupervisorFeature), QStringLiteral("Supervisor"),
                                    TotpOut{SupervisorKey, 3600, true}}};
        POSOpenShift shift{QStringLiteral("SHIFT-1"), {}, {}};
        shift.profile.id = QStringLiteral("POS-1");
        shift.profile.user = options.user;
        shift.profile.separateCashierFromSalesUser = options.separateCashierFromSalesUser;
        auto database = std::make_shared<POSDatabaseController>(databaseName);
        session = std::make_shared<POSSession>(shift, POSProfileData{}, database);
        session->resetCurrentTransaction(false);
        printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
        controller = std::make_unique<SalesTransactionController>(
            session, options.type, user,
            SalesTransactionController::Services{offline, cartDialogs, customerDialogs, dialogs, printer->service});
        auto profiles = waitForTask(database->getPOSProfileRepository());
        waitForTask(profiles.savePOSProfileSetting(options.profile));
        auto items = waitForTask(database->getPOSItemRepository());
        waitForTask(items.saveItems(options.items));
        auto customers = waitForTask(database->getCustomerRepository());
        waitForTask(customers.saveCustomers({salesCustomer()}));
        waitForTask(controller->load());
        controller->currentTransaction().updateCustomer(salesCustomer());
    }

    [[nodiscard]] POSCart &cart() const { return controller->currentTransaction().cart; }
    [[nodiscard]] CartService &cartService() const { return controller->cartService(); }
    [[nodiscard]] POSItemRepository itemRepository() const
    {
        return waitForTask(controller->dbController().getPOSItemRepository());
    }

    /// Adds the item as the item list does and yields the line that holds it.
    CartLinePtr add(const POSItem &item) const
    {
        waitForTask(controller->addItemToCart(SearchItemResult{item, std::nullopt}));
        return cart().lines().isEmpty() ? nullptr : cart().lines().constLast();
    }

    /// A line of the item appended beside the others, never merged.
    CartLinePtr addSeparateLine(const POSItem &item, double quantity) const
    {
        auto line = CartLine::fromItem({}, salesProfile().currency, item, static_cast<int>(cart().lines().size()), 0,
                                       {.uoms = item.uoms});
        line->setEnteredQuantity(quantity);
        line->markNotNew();
        cart().addLine(line, false);
        return line;
    }

    std::shared_ptr<POSSession> session;
    SilentCartDialogs cartDialogs;
    SilentCustomerDialogs customerDialogs;
    FakeSalesDialogs dialogs;
    std::unique_ptr<FakePrinter> printer;
    std::unique_ptr<SalesTransactionController> controller;
};
