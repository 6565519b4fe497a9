#include "pos_v3/transactions/sales_transaction_controller.h"

#include "printer_fakes.h"
#include "sales_controller_fakes.h"

#include "app/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/pos_session.h"
#include "pos_v3/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/transactions/pos_events.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
POSProfileData storedProfile()
{
    POSProfileData data;
    data.posProfileId = u"POS-1"_s;
    data.currency = {u"SAR"_s, u"SAR"_s};
    data.maxGrandTotalDiscountAmount = 25;
    for (const QString &id : {u"Cash"_s, u"Card"_s}) {
        POSPaymentMethod method;
        method.id = id;
        method.title = id;
        data.paymentMethods.append(method);
    }
    return data;
}

POSItem storedItem()
{
    POSItem item;
    item.id = u"ITEM-1"_s;
    item.title = u"Item"_s;
    item.priceListRate = 10;
    item.defaultUOM = u"Unit"_s;
    item.uoms = {{u"ITEM-1"_s, u"Unit"_s, 1}};
    return item;
}

/// The server's answer for one ITEM-1 at 8.5 after its offer.
FakeResponse draftInvoiceAnswer()
{
    DraftInvoiceItemOut entry;
    entry.id = u"ITEM-1"_s;
    entry.quantity = 1;
    entry.priceListRate = 10;
    entry.rate = 8.5;
    entry.unitOfMeasurement = u"Unit"_s;
    DraftInvoiceOut invoice;
    invoice.invoiceId = u"SINV-1"_s;
    invoice.maxGrandTotalDiscountAmount = 5;
    invoice.netTotal = 8.5;
    invoice.itemsTotal = 8.5;
    invoice.grandTotal = 8.5;
    invoice.outstandingAmount = 8.5;
    invoice.currency = {u"SAR"_s, u"SAR"_s};
    invoice.items = {entry};
    invoice.pdf = QUrl(u"/files/SINV-1.pdf"_s);
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(invoice).toJson()).object());
}

CartLinePtr line()
{
    POSItem item;
    item.id = u"ITEM-1"_s;
    item.title = u"Item"_s;
    item.priceListRate = 10;
    item.defaultUOM = u"Unit"_s;
    item.uoms = {{u"ITEM-1"_s, u"Unit"_s, 1}};
    CartLineValues values;
    values.lineNumber = 1;
    values.currency = {u"SAR"_s, u"SAR"_s};
    return std::make_shared<CartLine>(item, 10, std::move(values));
}
} // namespace

class TestSalesTransactionController : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::unique_ptr<AppOfflineController> m_offline;
    std::shared_ptr<POSSession> m_session;
    SilentCartDialogs m_cartDialogs;
    SilentCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_dialogs;
    std::unique_ptr<FakePrinter> m_printer;
    int m_siteNumber = 0;

    std::unique_ptr<SalesTransactionController> makeController(ProfileUser user = {true, true})
    {
        UserSessionData userSession;
        userSession.site = m_site.url();
        userSession.token = u"token"_s;
        userSession.userId = u"cashier@example.com"_s;
        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = u"POS-1"_s;
        shift.profile.user = user;
        shift.profile.separateCashierFromSalesUser = true;
        auto controller = std::make_shared<POSDatabaseController>(u"controller-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, controller);
        // Offline: loading reads only the local store.
        m_session->resetCurrentTransaction(false);
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
        return std::make_unique<SalesTransactionController>(
            m_session, TransactionType::Sales, userSession,
            SalesTransactionController::Services{*m_offline, m_cartDialogs, m_customerDialogs, m_dialogs,
                                                 m_printer->service});
    }

    void storeProfile()
    {
        auto profiles = waitForTask(m_session->dbController().getPOSProfileRepository());
        waitForTask(profiles.savePOSProfileSetting(storedProfile()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::make_unique<FakeReachabilityChecker>(),
                                                           ReachabilitySettings{}, nullptr);
    }

    void cleanup() { m_session.reset(); }

    void loadReachesTheLoadedStateWithTheProfilesPaymentMethods()
    {
        auto controller = makeController();
        QCOMPARE(controller->state()->typeName(), u"LoadingState"_s);
        storeProfile();
        waitForTask(controller->load());
        const auto loaded = std::dynamic_pointer_cast<LoadedState>(controller->state());
        QVERIFY(loaded);
        QVERIFY(!loaded->busy->value());
        QStringList methods;
        for (const auto &method : *loaded->paymentMethods) {
            methods.append(method->id.value_or(QString()));
        }
        QCOMPARE(methods, (QStringList{u"Cash"_s, u"Card"_s}));
        QCOMPARE(loaded->paymentMethods, controller->currentTransaction().paymentMethods);
        QCOMPARE(loaded->selectedPaymentMethod->value(), loaded->paymentMethods->constFirst());
        QCOMPARE(controller->currentTransaction().maxDiscountAmount.value(), 25.0);
    }

    void missingProfileStaysLoadingWithItsMessage()
    {
        auto controller = makeController();
        waitForTask(controller->load());
        const auto &state = controller->state();
        QCOMPARE(state->typeName(), u"LoadingState"_s);
        QCOMPARE(state->errorMessage->value(), std::optional(u"POS Profile not found"_s));
        QVERIFY(!state->busy->value());
    }

    void userWithoutARoleCannotOpenTheScreen()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, makeController(ProfileUser{false, false}));
    }

    void operationModeDecidesCheckout_data()
    {
        QTest::addColumn<bool>("cashier");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("canCheckOut");
        QTest::addColumn<bool>("showPOSItem");
        QTest::newRow("cashier") << true << false << true << false;
        QTest::newRow("sales person") << false << true << false << true;
        QTest::newRow("both") << true << true << true << false;
    }

    void operationModeDecidesCheckout()
    {
        QFETCH(bool, cashier);
        QFETCH(bool, sales);
        auto controller = makeController(ProfileUser{cashier, sales});
        QTEST(controller->canCheckOut(), "canCheckOut");
        QTEST(controller->showPOSItem(), "showPOSItem");
    }

    void emptyingTheCartDuringCheckoutReturnsToLoaded()
    {
        auto controller = makeController();
        storeProfile();
        waitForTask(controller->load());
        POSCart &cart = controller->currentTransaction().cart;
        controller->startCheckout();
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);

        cart.addLine(line());
        controller->startCheckout();
        QCOMPARE(controller->state()->typeName(), u"TransactionCheckoutState"_s);
        QVERIFY(controller->currentTransaction().hasCheckedOut.value());

        cart.removeLineAt(0);
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);
        QVERIFY(!controller->currentTransaction().hasCheckedOut.value());
    }

    void replacedTransactionIsWatchedAnew()
    {
        auto controller = makeController();
        storeProfile();
        waitForTask(controller->load());
        m_session->resetCurrentTransaction(false);
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);
        controller->currentTransaction().cart.addLine(line());
        controller->startCheckout();
        controller->currentTransaction().cart.removeLineAt(0);
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);
    }

    void transactionChangeDropsServerDataOnlyOnline()
    {
        auto controller = makeController();
        storeProfile();
        waitForTask(controller->load());
        controller->validated.setValue(true);
        controller->currentTransaction().cart.updateFetchedData(0, 99, 99);
        eventBus().fire(TransactionChangedEvent{});
        QVERIFY(controller->validated.value());
        QCOMPARE(controller->currentTransaction().cart.grandTotal(), 99.0);

        m_session->resetCurrentTransaction(true);
        controller->validated.setValue(true);
        controller->currentTransaction().cart.addLine(line());
        controller->currentTransaction().cart.updateFetchedData(0, 99, 99);
        eventBus().fire(TransactionChangedEvent{});
        QVERIFY(!controller->validated.value());
        QCOMPARE(controller->currentTransaction().cart.grandTotal(), 10.0);
    }

    void validationTakesOverTheServersAnswerUnlessTheCartChangedMeanwhile()
    {
        auto controller = makeController();
        storeProfile();
        waitForTask(controller->load());
        auto items = waitForTask(m_session->dbController().getPOSItemRepository());
        waitForTask(items.saveItems({storedItem()}));
        m_session->resetCurrentTransaction(true);
        SalesTransactionViewModel &transaction = controller->currentTransaction();
        POSCustomer customer;
        customer.id = u"CUST-1"_s;
        customer.title = u"Customer"_s;
        transaction.updateCustomer(customer);
        transaction.cart.addLine(line());
        const QString draftPath = u"/api/method/vexa_pos.api.create_update_validate_draft_invoice"_s;
        m_site.script("POST", draftPath, {draftInvoiceAnswer(), draftInvoiceAnswer()});

        // The request has left when the quantity goes up: its answer describes the older cart.
        auto stale = controller->validate();
        transaction.cart.addLine(line());
        waitForTask(std::move(stale));
        QVERIFY(!controller->validated.value());
        QCOMPARE(transaction.cart.lines().constFirst()->enteredQuantity(), 2.0);
        QCOMPARE(transaction.cart.grandTotal(), 20.0);
        QCOMPARE(transaction.invoiceId.value(), std::nullopt);
        QVERIFY(!controller->state()->validating->value());

        transaction.cart.lines().constFirst()->setEnteredQuantity(1);
        waitForTask(controller->validate());
        QVERIFY(controller->validated.value());
        QCOMPARE(transaction.cart.lines().size(), 1);
        QCOMPARE(transaction.cart.grandTotal(), 8.5);
        QCOMPARE(transaction.invoiceId.value(), std::optional(u"SINV-1"_s));
        QCOMPARE(transaction.maxDiscountAmount.value(), 5.0);
        QVERIFY(!controller->state()->validating->value());
    }
};

QTEST_MAIN(TestSalesTransactionController)
#include "tst_sales_transaction_controller.moc"
