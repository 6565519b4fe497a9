/*
 * Drives a SalesTransactionController through loading, validation, payment, checkout, holding,
 * resuming and clearing against a real local database, with dialogs, printer, reachability and
 * server replaced by fakes. makeController builds a session and database with a new name and
 * leaves the controller unloaded; loadedController goes on to store a profile, an item and a
 * customer, runs load and selects that customer. The tests then act through the controller or the
 * session's current transaction and read the result from the controller's state, the fakes'
 * records or the store. m_session is shared between the helpers and the tests, so makeController
 * has to run before any helper that touches the database. cleanup drops the session and puts the
 * recorded dialogs and one-time code answers back to their defaults.
 */
#include "pos_v3/transactions/sales_transaction_controller.h"

#include "printer_fakes.h"
#include "sales_fixtures.h"
#include "sales_controller_fakes.h"

#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "one_time_code_answers.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/transactions/held_transaction_cubit.h"
#include "pos_v3/transactions/pos_events.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The limits are chosen so that the tests can hit them: a discount of 30 passes the maximum of 25,
// and the 60 minutes match the 60 that the tests pass to getNumActiveHeldTransactions.
POSProfileData storedProfile()
{
    POSProfileData data = salesProfile();
    data.maxGrandTotalDiscountAmount = 25;
    data.maximumOnHoldTransactions = 3;
    data.maximumTransactionHoldingTimeMinutes = 60;
    return data;
}

/// The server's answer for one ITEM-1 at 8.5 after its offer.
FakeResponse draftInvoiceAnswer()
{
    // The list rate is 10 and the rate 8.5, so an accepted answer shows as a total of 8.5 where
    // the cart's own sum would be 10.
    DraftInvoiceItemOut entry;
    entry.id = u"ITEM-1"_s;
    entry.quantity = 1;
    entry.priceListRate = 10;
    entry.rate = 8.5;
    entry.unitOfMeasurement = u"Unit"_s;
    DraftInvoiceOut invoice;
    invoice.invoiceId = u"SINV-1"_s;
    // Differs from the 25 in storedProfile, so a test can tell whether the server's maximum has
    // replaced the profile's.
    invoice.maxGrandTotalDiscountAmount = 5;
    invoice.netTotal = 8.5;
    invoice.itemsTotal = 8.5;
    invoice.grandTotal = 8.5;
    invoice.outstandingAmount = 8.5;
    invoice.currency = {u"SAR"_s, u"SAR"_s};
    invoice.items = {entry};
    invoice.pdf = QUrl(u"/files/SINV-1.pdf"_s);
    // The invoice is written by the model's own JSON writer, so the field names in the answer
    // follow the model and need no second copy here.
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(invoice).toJson()).object());
}

/// A held line of ITEM-1 as the store keeps it.
POSTransactionItem heldLine(int lineNumber, double quantity, double discountValue)
{
    POSTransactionItem stored;
    stored.id = u"ITEM-1"_s;
    stored.title = u"Item"_s;
    stored.price = 10;
    stored.rate = 10;
    stored.basePrice = 10;
    stored.quantity = quantity;
    stored.discountValue = discountValue;
    // Two held lines of the same item differ by this number; the resume tests pass 0 and 1 and
    // expect the lines back in that order.
    stored.lineNumber = lineNumber;
    stored.selectedUOM = u"Unit"_s;
    return stored;
}

/// A sale of CUST-1 held now.
POSTransaction heldSale(QList<POSTransactionItem> lines)
{
    POSTransaction held;
    held.shiftId = u"SHIFT-1"_s;
    held.customer = TitledItem{u"CUST-1"_s, u"Amal Saleh"_s};
    // The current time keeps the sale inside the 60 minute window in which the tests count active
    // held transactions.
    held.timestamp = QDateTime::currentDateTime();
    held.currency = {u"SAR"_s, u"SAR"_s};
    held.held = true;
    held.items = std::move(lines);
    return held;
}

// Builds a new line on each call, worth 10 in the cart. Adding a second one raises the quantity of
// the first to 2 instead of making a second line, unless addLine gets false as its second
// argument.
CartLinePtr line()
{
    CartLineValues values;
    values.lineNumber = 1;
    values.currency = {u"SAR"_s, u"SAR"_s};
    return std::make_shared<CartLine>(salesItem(), 10, std::move(values));
}
} // namespace

// Holds the fakes that outlive a single test next to the session and printer that makeController
// replaces. Tests keep their controller in a local variable, so it is gone before cleanup runs and
// before the next makeController swaps the objects it was built with.
class TestSalesTransactionController : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    // Created in initTestCase and shared by the tests from then on; makeController dereferences
    // it, so it must exist before the first controller is built.
    std::unique_ptr<AppOfflineController> m_offline;
    // Points to the session of the latest makeController call. storeProfile, storedQuantity and
    // storedSales reach the database through it and therefore look at that controller's data.
    std::shared_ptr<POSSession> m_session;
    SilentCartDialogs m_cartDialogs;
    SilentCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_dialogs;
    // Initialised from m_environment. Members are constructed in the order of declaration, so
    // m_environment has to stay above this one.
    OneTimeCodeAnswers m_codes{m_environment.dialogs()};
    std::unique_ptr<FakePrinter> m_printer;
    // Counts the databases handed out. It is not reset in cleanup, because a repeated number would
    // give a later test the name of an earlier test's database.
    int m_siteNumber = 0;

    // Returns a controller that is still in LoadingState, with its session offline. The two flags
    // of user are cashier first, then sales. Nothing is stored yet, so a test that wants to load
    // has to call storeProfile in between.
    std::unique_ptr<SalesTransactionController> makeController(ProfileUser user = {true, true})
    {
        UserSessionData userSession;
        userSession.site = m_site.url();
        userSession.token = u"token"_s;
        userSession.userId = u"cashier@example.com"_s;
        // The supervisor's right, granted by a one-time code.
        userSession.features = {FeatureOut{QString::fromLatin1(CartService::SupervisorFeature), u"Discount"_s,
                                           TotpOut{u"KEY"_s, 3600, true}}};
        // The shift id is the one storedSales asks for and heldSale writes; with another id here,
        // sales made through the controller would not turn up in storedSales.
        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = u"POS-1"_s;
        shift.profile.user = user;
        shift.profile.separateCashierFromSalesUser = true;
        // The number is raised before use, so the first database is controller-1, the second
        // controller-2, and rows left by one test stay out of sight of the next.
        auto controller = std::make_shared<POSDatabaseController>(u"controller-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, controller);
        // Offline: loading reads only the local store.
        m_session->resetCurrentTransaction(false);
        // Must come before the controller, which is given this printer's service. Tests later
        // steer the same object through its dialog and read its rendered pages.
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
        return std::make_unique<SalesTransactionController>(
            m_session, TransactionType::Sales, userSession,
            SalesTransactionController::Services{*m_offline, m_cartDialogs, m_customerDialogs, m_dialogs,
                                                 m_printer->service});
    }

    // Writes to the current session's store. Called before load it decides what load finds; called
    // from the fake master data loader it plays the part of a freshly fetched profile.
    void storeProfile(const POSProfileData &profile = storedProfile())
    {
        auto profiles = waitForTask(m_session->dbController().getPOSProfileRepository());
        waitForTask(profiles.savePOSProfileSetting(profile));
    }

    /// A loaded offline controller with the item and the customer stored, the customer selected.
    std::unique_ptr<SalesTransactionController> loadedController(const POSProfileData &profile = storedProfile(),
                                                                 ProfileUser user = {true, true})
    {
        // Comes first because it creates the session whose database the following lines fill. The
        // profile, item and customer are stored before load so that loading and later lookups find
        // them.
        auto controller = makeController(user);
        storeProfile(profile);
        auto items = waitForTask(m_session->dbController().getPOSItemRepository());
        POSItem item = salesItem();
        // The starting stock against which storedQuantity is compared: selling 3 leaves 47, and
        // holding then resuming 5 ends at 50 again.
        item.quantity = 50;
        waitForTask(items.saveItems({item}));
        auto customers = waitForTask(m_session->dbController().getCustomerRepository());
        waitForTask(customers.saveCustomers({salesCustomer()}));
        waitForTask(controller->load());
        // Set on the transaction itself, not through the controller's updateCustomer, so the tests
        // start with a customer already chosen.
        controller->currentTransaction().updateCustomer(salesCustomer());
        return controller;
    }

    double storedQuantity()
    {
        // Reads the row anew from the store, so the figure shows what was booked and not what the
        // cart believes. ITEM-1 must have been stored, as loadedController does, because the
        // result is dereferenced.
        auto items = waitForTask(m_session->dbController().getPOSItemRepository());
        return waitForTask(items.tryGetById(QString(), u"ITEM-1"_s))->quantity;
    }

    std::vector<POSTransaction> storedSales()
    {
        // Gets the sales of the shift from the database, which lets a test prove that a refused
        // sale left no row behind.
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(transactions.getShiftTransactions(u"SHIFT-1"_s));
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test. The database path is set here, ahead of any
    // makeController call, so that the databases land in the temporary folder.
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::make_unique<FakeReachabilityChecker>(),
                                                           ReachabilitySettings{}, nullptr);
    }

    // Runs after each test and after each row of a data-driven one. Without it a recorded error, a
    // refused confirmation or an entered one-time code would carry over into the next run.
    void cleanup()
    {
        m_session.reset();
        m_dialogs = FakeSalesDialogs();
        // One test sets an answer that grants the supervisor's right; going back to a closed
        // dialog makes refusal the starting point again.
        m_codes.answer = OneTimeCodeAnswers::closeDialog();
        m_codes.asked.clear();
    }

    void loadReachesTheLoadedStateWithTheProfilesPaymentMethods()
    {
        auto controller = makeController();
        // Checked before the profile is stored and load is called, which pins the state a new
        // controller starts in.
        QCOMPARE(controller->state()->typeName(), u"LoadingState"_s);
        storeProfile();
        waitForTask(controller->load());
        // The cast gives null for any other state, and the check after it ends the test before
        // loaded is used.
        const auto loaded = std::dynamic_pointer_cast<LoadedState>(controller->state());
        QVERIFY(loaded);
        QVERIFY(!loaded->busy->value());
        QStringList methods;
        for (const auto &method : *loaded->paymentMethods) {
            methods.append(method->id.value_or(QString()));
        }
        QCOMPARE(methods, (QStringList{u"Cash"_s, u"Card"_s}));
        // Compares the pointers, not the contents: state and transaction share one list, so an
        // amount entered through one is seen through the other.
        QCOMPARE(loaded->paymentMethods, controller->currentTransaction().paymentMethods);
        QCOMPARE(loaded->selectedPaymentMethod->value(), loaded->paymentMethods->constFirst());
        // The 25 comes from storedProfile and shows that load carries the profile's limit into the
        // transaction.
        QCOMPARE(controller->currentTransaction().maxDiscountAmount.value(), 25.0);
    }

    void missingProfileStaysLoadingWithItsMessage()
    {
        // storeProfile is left out on purpose. load must then finish normally, leave the message
        // in the state and clear busy, so that the screen does not appear to be loading for good.
        auto controller = makeController();
        waitForTask(controller->load());
        const auto &state = controller->state();
        QCOMPARE(state->typeName(), u"LoadingState"_s);
        QCOMPARE(state->errorMessage->value(), std::optional(u"POS Profile not found"_s));
        QVERIFY(!state->busy->value());
    }

    void userWithoutARoleCannotOpenTheScreen()
    {
        // With neither flag set the exception leaves makeController itself, so there is no
        // controller to load or inspect.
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
        // The cashier flag decides when both are set: checkout is allowed and showPOSItem stays
        // false, exactly as for a cashier alone.
        QTest::newRow("both") << true << true << true << false;
    }

    void operationModeDecidesCheckout()
    {
        QFETCH(bool, cashier);
        QFETCH(bool, sales);
        auto controller = makeController(ProfileUser{cashier, sales});
        // QTEST compares with the value in the named column of the current row, so the expected
        // result needs no QFETCH.
        QTEST(controller->canCheckOut(), "canCheckOut");
        QTEST(controller->showPOSItem(), "showPOSItem");
    }

    void emptyingTheCartDuringCheckoutReturnsToLoaded()
    {
        auto controller = makeController();
        storeProfile();
        waitForTask(controller->load());
        POSCart &cart = controller->currentTransaction().cart;
        // On an empty cart the call has no effect and the state stays loaded.
        controller->startCheckout();
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);

        cart.addLine(line());
        controller->startCheckout();
        QCOMPARE(controller->state()->typeName(), u"TransactionCheckoutState"_s);
        QVERIFY(controller->currentTransaction().hasCheckedOut.value());

        // No controller method is called here. The controller notices by itself that the last line
        // is gone, leaves checkout and takes back hasCheckedOut.
        cart.removeLineAt(0);
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);
        QVERIFY(!controller->currentTransaction().hasCheckedOut.value());
    }

    void replacedTransactionIsWatchedAnew()
    {
        auto controller = makeController();
        storeProfile();
        waitForTask(controller->load());
        // Replaces the transaction after load. A controller still tied to the old cart would miss
        // the removal below and stay in checkout.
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
        // Puts a fetched total of 99 over an empty cart, a figure the lines could not produce, so
        // it is plain whether the event drops it.
        controller->currentTransaction().cart.updateFetchedData(0, 99, 99);
        eventBus().fire(TransactionChangedEvent{});
        QVERIFY(controller->validated.value());
        QCOMPARE(controller->currentTransaction().cart.grandTotal(), 99.0);

        // The same steps again with an online transaction. Now the event clears validated, and the
        // total falls from the fetched 99 to the 10 of the one line.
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
        // Storing an item after load works as well, since the session's database stays the same;
        // resetting the transaction next only changes the sale to an online one.
        waitForTask(items.saveItems({salesItem()}));
        m_session->resetCurrentTransaction(true);
        SalesTransactionViewModel &transaction = controller->currentTransaction();
        POSCustomer customer;
        customer.id = u"CUST-1"_s;
        customer.title = u"Customer"_s;
        transaction.updateCustomer(customer);
        transaction.cart.addLine(line());
        const QString draftPath = u"/api/method/vexa_pos.api.create_update_validate_draft_invoice"_s;
        // One answer for each of the two validate calls below. Both are identical, so the
        // different outcomes come from the cart alone.
        m_site.script("POST", draftPath, {draftInvoiceAnswer(), draftInvoiceAnswer()});

        // The request has left when the quantity goes up: its answer describes the older cart.
        auto stale = controller->validate();
        // Merges into the existing line and makes it 2 at 10 each, so the total must remain 20 and
        // not become the answer's 8.5.
        transaction.cart.addLine(line());
        waitForTask(std::move(stale));
        QVERIFY(!controller->validated.value());
        QCOMPARE(transaction.cart.lines().constFirst()->enteredQuantity(), 2.0);
        QCOMPARE(transaction.cart.grandTotal(), 20.0);
        QCOMPARE(transaction.invoiceId.value(), std::nullopt);
        // A discarded answer must still end the validating flag, or the state would report a
        // validation that is no longer running.
        QVERIFY(!controller->state()->validating->value());

        // Back to quantity 1, which is what the scripted answer describes. With no change during
        // the request the second answer is taken: total 8.5, invoice SINV-1 and a maximum discount
        // of 5 in place of 25.
        transaction.cart.lines().constFirst()->setEnteredQuantity(1);
        waitForTask(controller->validate());
        QVERIFY(controller->validated.value());
        QCOMPARE(transaction.cart.lines().size(), 1);
        QCOMPARE(transaction.cart.grandTotal(), 8.5);
        QCOMPARE(transaction.invoiceId.value(), std::optional(u"SINV-1"_s));
        QCOMPARE(transaction.maxDiscountAmount.value(), 5.0);
        QVERIFY(!controller->state()->validating->value());
    }

    void paymentsAreProposedOnceAndTheRemainderIsAdded()
    {
        auto controller = loadedController();
        controller->currentTransaction().cart.addLine(line());
        const PaymentMethodList &methods = controller->payments();
        const PaymentMethodPtr cash = methods.at(0);
        const PaymentMethodPtr card = methods.at(1);

        // Cash is the selected method after load and receives the full 10. Once the user has set
        // it to 0, the second call leaves that 0 alone instead of proposing the total again.
        controller->assignTotalGrandToSelectedPaymentMethod();
        QCOMPARE(cash->amount, 10.0);
        controller->updatePaymentAmount(0);
        controller->assignTotalGrandToSelectedPaymentMethod();
        QCOMPARE(cash->amount, 0.0);

        controller->selectPaymentMethod(card);
        controller->updatePaymentAmount(3);
        controller->selectPaymentMethod(cash);
        controller->updatePaymentAmount(2);
        // Card 3 and cash 2 make 5 of the 10 due. The missing 5 is added to what cash already has,
        // 2 + 5 = 7, and a repeated call finds nothing left to add.
        controller->assignRemainingToSelectedPaymentMethod();
        QCOMPARE(cash->amount, 7.0);
        QCOMPARE(controller->totalPaymentsAmount(), 10.0);
        controller->assignRemainingToSelectedPaymentMethod();
        QCOMPARE(cash->amount, 7.0);
    }

    void customerAndSalesPersonChoicesAnnounceChangesOnlyWhenTheyChangeSomething()
    {
        auto controller = loadedController();
        int changes = 0;
        // The handler counts through a reference, so changes is declared before the subscription
        // and outlives it.
        const auto subscription =
            eventBus().subscribe<TransactionChangedEvent>([&changes](const TransactionChangedEvent &) { ++changes; });

        // This customer is already selected by loadedController, so choosing it again must not
        // fire an event that would drop validated server data.
        waitForTask(controller->updateCustomer(salesCustomer()));
        QCOMPARE(changes, 0);
        waitForTask(controller->updateCustomer(std::nullopt));
        QCOMPARE(changes, 1);
        QVERIFY(!controller->currentTransaction().hasCustomer.value());

        controller->salesPersons.setValue({TitledItem{u"SP-1"_s, u"Huda"_s}});
        // Fills in the text but leaves the count at 1, unlike the selection by name below.
        controller->updateSalesPerson(TitledItem{u"SP-1"_s, u"Huda"_s});
        QCOMPARE(changes, 1);
        QCOMPARE(controller->salesPersonText.value(), u"Huda"_s);
        // A name that is not in salesPersons removes the present selection, and since that changes
        // the sale the count goes to 2.
        controller->selectSalesPerson(u"Nobody"_s);
        QCOMPARE(controller->selectedSalesPerson(), std::nullopt);
        QCOMPARE(changes, 2);
        controller->selectSalesPerson(u"Huda"_s);
        QCOMPARE(controller->selectedSalesPerson()->id, u"SP-1"_s);
    }

    void dueDatePickerOffersTenYears()
    {
        auto controller = loadedController();
        const QDate today = QDate::currentDate();
        // The fake picker returns this date; the range it was offered is recorded in pickerRange
        // and covers 3650 days, ten years leap days aside.
        m_dialogs.pickedDate = today.addDays(30);
        waitForTask(controller->selectDueDate());
        QCOMPARE(m_dialogs.pickerRange, (QList<QDate>{today, today.addDays(3650), today}));
        QCOMPARE(controller->dueDateText.value(), today.addDays(30).toString(u"yyyy-MM-dd"_s));
        QCOMPARE(controller->chosenDueDate().date(), today.addDays(30));
    }

    void localChecksStopTheSaleBeforeAnythingIsStored()
    {
        auto controller = loadedController();
        SalesTransactionViewModel &transaction = controller->currentTransaction();
        transaction.cart.addLine(line());
        // A card never pays more than is due (cash would give the cent back as change).
        QCOMPARE(controller->payments().at(1)->id, u"Card"_s);
        // One cent above the total of 10 is enough to stop the sale, with the state still loaded
        // so the cashier can correct the amount.
        controller->payments().at(1)->amount = 10.01;
        waitForTask(controller->createTransaction());
        QCOMPARE(m_dialogs.errors, QStringList{AppLocalizations::instance()->translate(u"invalid_amount"_s)});
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);
        QVERIFY(storedSales().empty());

        // A discount above the maximum of 25 needs a supervisor; refused, the allowed amount is named.
        m_dialogs.errors.clear();
        transaction.cart.setDiscountPercent(50);
        transaction.cart.addLine(line());
        // Six units at 10 make 60, and 50 percent of that is a discount of 30, which is 5 above
        // the maximum. The amount due is then 30, covered by the cash set next.
        transaction.cart.lines().constFirst()->setEnteredQuantity(6);
        controller->payments().at(0)->amount = 30;
        waitForTask(controller->createTransaction());
        QCOMPARE(m_codes.asked, QStringList{u"Discount"_s});
        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY2(m_dialogs.errors.constFirst().contains(u"25.00 SAR"_s), qPrintable(m_dialogs.errors.constFirst()));
        QVERIFY(storedSales().empty());
        // A refusal must not leave an approval behind, or the next attempt would pass without a
        // code.
        QCOMPARE(transaction.approvedDiscountAmount.value(), 0.0);

        // Granted, the approval covers this discount and the sale goes through.
        m_codes.answer = OneTimeCodeAnswers::enterCurrentCode(u"KEY"_s, 3600);
        waitForTask(controller->createTransaction());
        // Still the one error from the refused attempt, as the list was not cleared in between;
        // the successful attempt added none.
        QCOMPARE(m_dialogs.errors.size(), 1);
        QCOMPARE(transaction.approvedDiscountAmount.value(), 30.0);
        QCOMPARE(storedSales().size(), size_t(1));
    }

    void offlineSaleIsStoredReleasedPrintedAndTakesItsStock()
    {
        auto controller = loadedController();
        controller->currentTransaction().cart.addLine(line());
        // Three at 10 make 30, split below into 20 in cash and 10 by card so that two payments
        // have to be stored.
        controller->currentTransaction().cart.lines().constFirst()->setEnteredQuantity(3);
        controller->payments().at(0)->amount = 20;
        controller->payments().at(1)->amount = 10;
        controller->notes.setValue(u"Deliver after noon"_s);
        waitForTask(controller->createTransaction());

        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(controller->state());
        QVERIFY(submitted);
        QVERIFY(!submitted->busy->value());
        QCOMPARE(submitted->printCount->value(), 1);
        QCOMPARE(m_printer->renderer.pages.size(), 1);
        // The page carries the offline mark, the customer and the total of 30, which shows that
        // the receipt was rendered from this sale.
        QVERIFY(m_printer->renderer.pages.constFirst().contains(u"OFFLINE Amal Saleh 30.00"_s));
        const std::vector<POSTransaction> sales = storedSales();
        QCOMPARE(sales.size(), size_t(1));
        QCOMPARE(sales.front().notes, std::optional(u"Deliver after noon"_s));
        QCOMPARE(sales.front().payments.size(), 2);
        QCOMPARE(sales.front().balanceAfter, std::nullopt);
        QCOMPARE(storedQuantity(), 47.0);
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        // Asks the store for offline sales that still have to be sent; the one just made must be
        // counted.
        QCOMPARE(waitForTask(transactions.getUnsyncedOfflineTransactionCount()), std::optional(1));

        // The next sale starts without asking: the printed one counts as empty.
        int cleared = 0;
        const auto subscription =
            eventBus().subscribe<TransactionClearedEvent>([&cleared](const TransactionClearedEvent &) { ++cleared; });
        QVERIFY(waitForTask(controller->clearCurrentTransactionAndReload(false)));
        QVERIFY(m_dialogs.confirmations.isEmpty());
        QCOMPARE(cleared, 1);
        QVERIFY(controller->currentTransaction().cart.isEmpty());
        QVERIFY(controller->notes.value().isEmpty());
        // The payment amounts are cleared with the cart. A leftover 20 would otherwise count
        // toward the next customer's sale.
        QCOMPARE(controller->payments().at(0)->amount, 0.0);
    }

    void aSubmittedSaleGoesWithoutAQuestion_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::newRow("its receipt printed") << true;
        QTest::newRow("its print dialog cancelled") << false;
    }

    // A submitted sale is booked, its receipt printed or not: the next one starts without a question, which
    // would only eat the cashier's next scan.
    void aSubmittedSaleGoesWithoutAQuestion()
    {
        QFETCH(bool, printed);
        auto controller = loadedController();
        controller->currentTransaction().cart.addLine(line());
        controller->payments().at(0)->amount = 10;
        // With false the print dialog is cancelled. The sale is submitted all the same, but its
        // printCount stays 0.
        m_printer->dialog.accept = printed;
        waitForTask(controller->createTransaction());
        m_printer->dialog.accept = true;
        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(controller->state());
        QVERIFY(submitted);
        QCOMPARE(submitted->printCount->value(), printed ? 1 : 0);
        // If a question were asked it would now be answered with no and clearing would return
        // false, so the true result also shows that none came.
        m_dialogs.confirmAnswer = false;
        QVERIFY(waitForTask(controller->clearCurrentTransactionAndReload(false)));
        QVERIFY(m_dialogs.confirmations.isEmpty());
        QVERIFY(controller->currentTransaction().cart.isEmpty());
    }

    void clearingAsksFirstWhenTheTransactionHoldsSomething()
    {
        auto controller = loadedController();
        controller->currentTransaction().cart.addLine(line());
        m_dialogs.confirmAnswer = false;
        // A refusal gives false and leaves the cart as it was.
        QVERIFY(!waitForTask(controller->clearCurrentTransactionAndReload(false)));
        QCOMPARE(controller->currentTransaction().cart.lines().size(), 1);
        m_dialogs.confirmAnswer = true;
        // The second argument asks for an online transaction. That brings up a different question
        // than plain clearing, and after a yes the new transaction is empty and online.
        QVERIFY(waitForTask(controller->clearCurrentTransactionAndReload(false, true)));
        QCOMPARE(m_dialogs.confirmations,
                 (QStringList{AppLocalizations::instance()->translate(u"clear_transaction"_s),
                              AppLocalizations::instance()->translate(u"toggle_transaction_online_status"_s)}));
        QVERIFY(controller->currentTransaction().cart.isEmpty());
        QVERIFY(controller->currentTransaction().isOnline());
    }

    void heldSaleResumesWithItsLinesApart()
    {
        POSProfileData profile = storedProfile();
        // Read back at the end as the customer's credit limit, so it needs a value that nothing
        // else in the test produces.
        profile.offlineMaximumCustomerCreditLimit = 300;
        auto controller = loadedController(profile);
        // Both lines are ITEM-1, the first with quantity 3 and a discount of 1, the second with
        // quantity 2. Merging them on resume would lose which units had the discount.
        POSTransaction held = heldSale({heldLine(0, 3, 1), heldLine(1, 2, 0)});
        held.serverId = u"SINV-7"_s;
        // The id under which the sale was stored is put into the local copy, so the sale passed to
        // resume names its row in the store.
        held.posTransactionId = waitForTask(controller->transactionManager().createTransaction(held));

        // A held sale of a customer this device lacks changes nothing.
        POSTransaction stranger = held;
        stranger.customer = TitledItem{u"CUST-9"_s, u"Unknown"_s};
        controller->currentTransaction().cart.addLine(line());
        waitForTask(controller->resumeHeldTransaction(stranger));
        QCOMPARE(m_dialogs.errors,
                 QStringList{AppLocalizations::instance()->translate(u"held_transaction_customer_not_found"_s)});
        QCOMPARE(controller->currentTransaction().cart.lines().size(), 1);

        // Replaces the line already in the cart: the result is the two held lines, not three. The
        // row then no longer counts as held.
        waitForTask(controller->resumeHeldTransaction(held));
        const QList<CartLinePtr> &lines = controller->currentTransaction().cart.lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0)->enteredQuantity(), 3.0);
        QCOMPARE(lines.at(0)->enteredDiscountValue(), 1.0);
        QCOMPARE(lines.at(1)->enteredQuantity(), 2.0);
        QCOMPARE(controller->currentTransaction().invoiceId.value(), std::optional(u"SINV-7"_s));
        QCOMPARE(controller->currentTransaction().selectedCustomer.value()->id, u"CUST-1"_s);
        // The resumed customer's balance is read again (offline: the profile's limit for a customer on credit).
        const auto loaded = std::dynamic_pointer_cast<LoadedState>(controller->state());
        QVERIFY(loaded);
        QCOMPARE(loaded->customerBalance->value().creditLimit, 300.0);
        QCOMPARE(waitForTask(controller->transactionManager().getNumActiveHeldTransactions(60)), 0);
    }

    void heldSaleWithAMissingItemKeepsItsRow()
    {
        auto controller = loadedController();
        POSTransactionItem gone = heldLine(1, 1, 0);
        // No item with this id is stored, while the other line refers to ITEM-1, which is. The
        // line that can be found is loaded and the error names the other.
        gone.id = u"ITEM-GONE"_s;
        POSTransaction held = heldSale({heldLine(0, 2, 0), gone});
        held.posTransactionId = waitForTask(controller->transactionManager().createTransaction(held));

        waitForTask(controller->resumeHeldTransaction(held));
        QCOMPARE(controller->currentTransaction().cart.lines().size(), 1);
        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY(m_dialogs.errors.constFirst().contains(u"ITEM-GONE"_s));
        // The row is kept because the cart got just part of it; removing it would lose the record
        // of the missing line.
        QCOMPARE(waitForTask(controller->transactionManager().getNumActiveHeldTransactions(60)), 1);
    }

    void masterDataReloadAsksBeforeItDropsHeldSales()
    {
        auto controller = loadedController();
        waitForTask(controller->transactionManager().createTransaction(heldSale({heldLine(0, 1, 0)})));

        m_dialogs.confirmAnswer = false;
        // After a no, neither the loader runs nor the held sale disappears, so the question has to
        // come before both.
        waitForTask(controller->reloadMasterData(true));
        QVERIFY(m_dialogs.loaderRuns.isEmpty());
        QCOMPARE(waitForTask(controller->transactionManager().getNumActiveHeldTransactions(60)), 1);

        m_dialogs.confirmAnswer = true;
        // The loader brings a profile whose receipt template cannot be read.
        POSProfileData broken = storedProfile();
        broken.receiptPrintFormat = u"{{#items}}"_s;
        // Runs in place of a real download and stores the profile while the reload is under way.
        // broken is captured by value, so the callback has its own copy.
        m_dialogs.onMasterDataLoader = [this, broken] { storeProfile(broken); };
        waitForTask(controller->reloadMasterData(true));
        QCOMPARE(m_dialogs.loaderRuns, QStringList{u"POS-1 full"_s});
        QCOMPARE(waitForTask(controller->transactionManager().getNumActiveHeldTransactions(60)), 0);
        // An unreadable template is reported, but the reload still ends in the loaded state with
        // busy cleared.
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);
        QVERIFY(!controller->state()->busy->value());
        QCOMPARE(m_dialogs.errors,
                 QStringList{AppLocalizations::instance()->translate(u"unsupported_print_format"_s)});
    }

    void masterDataCheckNamesWhatStopsSelling_data()
    {
        QTest::addColumn<bool>("withPaymentMethods");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("key");
        // An empty key stands for a profile without a problem; the test turns it into nullopt.
        QTest::newRow("usable") << true << u"<p>{{grand_total}}</p>"_s << QString();
        // The format is valid here, so the missing payment methods are the single thing that can
        // be reported.
        QTest::newRow("no payment methods") << false << u"<p></p>"_s << u"pos_no_payment_methods"_s;
        QTest::newRow("no print format") << true << QString() << u"pos_no_print_format"_s;
        QTest::newRow("unclosed section") << true << u"{{#items}}<p>"_s << u"unsupported_print_format"_s;
    }

    void masterDataCheckNamesWhatStopsSelling()
    {
        QFETCH(bool, withPaymentMethods);
        QFETCH(QString, format);
        QFETCH(QString, key);
        POSProfileData profile = storedProfile();
        if (!withPaymentMethods) {
            profile.paymentMethods.clear();
        }
        profile.receiptPrintFormat = format;
        // A static call on a plain profile, so neither a controller nor a database is needed.
        const auto problem = SalesTransactionController::validateMasterData(profile);
        QCOMPARE(problem, key.isEmpty() ? std::nullopt : std::optional(AppLocalizations::instance()->translate(key)));
    }

    void onlineOnlyActionsAreRefusedOffline()
    {
        auto controller = loadedController();
        // While offline the guard returns false and hands the given text to the dialog. With an
        // online transaction the same call returns true.
        QVERIFY(!waitForTask(controller->onlineOnlyGuard(u"Discounts need the server"_s)));
        QCOMPARE(m_dialogs.offlineOrErrors, QStringList{u"Discounts need the server"_s});
        m_session->resetCurrentTransaction(true);
        QVERIFY(waitForTask(controller->onlineOnlyGuard(u"Discounts need the server"_s)));
    }

    void singleSearchHitIsAddedOnlyFromTheFirstPage()
    {
        auto controller = loadedController();
        const QList<SearchItemResult> page{SearchItemResult{salesItem(), std::nullopt}};
        // autoAddSingleResult has not been switched on yet, so even a single hit on the first page
        // is not added.
        controller->autoAddItemToCart(page, 0);
        QVERIFY(controller->currentTransaction().cart.isEmpty());
        controller->autoAddSingleResult.setValue(true);
        // Any position past 0 is a later page: one item there is the rest of a longer list, not a
        // single hit.
        controller->autoAddItemToCart(page, 20);
        QVERIFY(controller->currentTransaction().cart.isEmpty());
        controller->searchText.setValue(u"ITEM-1"_s);
        // After adding the item the search text is emptied, leaving the field ready for the next
        // search.
        controller->autoAddItemToCart(page, 0);
        QCOMPARE(controller->currentTransaction().cart.lines().size(), 1);
        QVERIFY(controller->searchText.value().isEmpty());

        PagingController<SearchItemResult> *full = &controller->pagingController();
        // The addresses are compared to show that the first call switches to another paging
        // controller, while a second call keeps that one and does not build a new one.
        controller->useLimitedItemList();
        PagingController<SearchItemResult> *limited = &controller->pagingController();
        QVERIFY(limited != full);
        controller->useLimitedItemList();
        QCOMPARE(&controller->pagingController(), limited);
    }

    void checkoutNeedsTheRequiredSalesPerson()
    {
        POSProfileData profile = storedProfile();
        profile.allowUserToAddSalesPersonOnTransaction = true;
        profile.requireSalesPersonOnTransaction = true;
        auto controller = loadedController(profile);
        controller->currentTransaction().cart.addLine(line());
        // The missing sales person is reported and the state stays loaded. Once one is chosen, the
        // same call goes through.
        controller->startCheckout();
        QCOMPARE(controller->state()->typeName(), u"LoadedState"_s);
        QCOMPARE(m_dialogs.errors,
                 QStringList{AppLocalizations::instance()->translate(u"please_select_sales_person"_s)});
        controller->updateSalesPerson(TitledItem{u"SP-1"_s, u"Huda"_s});
        controller->startCheckout();
        QCOMPARE(controller->state()->typeName(), u"TransactionCheckoutState"_s);
    }

    void discountsBelongToSellersWithoutALoadedOrder_data()
    {
        QTest::addColumn<bool>("cashier");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("cashier") << true << false << false;
        QTest::newRow("sales person") << false << true << true;
        QTest::newRow("both") << true << true << true;
    }

    void discountsBelongToSellersWithoutALoadedOrder()
    {
        QFETCH(bool, cashier);
        QFETCH(bool, sales);
        // The controller is not loaded, so no order is in play and the user's flags alone decide.
        auto controller = makeController(ProfileUser{cashier, sales});
        QTEST(controller->allowDiscount(), "allowed");
    }

    void heldSaleComesBackAsItWasHeld()
    {
        POSProfileData profile = storedProfile();
        profile.allowOnHoldTransactions = true;
        auto controller = loadedController(profile);
        // Records error messages so the test can show that holding raised none. It is declared
        // before the cubit, which receives it, and so outlives it.
        struct : HeldTransactionDialogs {
            QCoro::Task<> showErrorDialog(QString message) override
            {
                errors << message;
                co_return;
            }
            QStringList errors;
        } heldDialogs;
        SalesTransactionController &sales = *controller;
        // The callback leads back into the controller, so selecting a held sale ends in
        // resumeHeldTransaction just as a direct call would. The cubit shares the controller's
        // notes and transaction manager.
        HeldTransactionCubit held(
            sales.notes, [&sales](POSTransaction transaction) { return sales.resumeHeldTransaction(std::move(transaction)); },
            sales.transactionManager(), *m_session, TransactionType::Sales, UserSessionData{}, heldDialogs);

        // Two lines of one item kept apart, the first with a discount.
        POSCart &cart = sales.currentTransaction().cart;
        // The false keeps the second line from being merged into the first; by default the two
        // would become one line with quantity 2.
        cart.addLine(line(), false);
        cart.addLine(line(), false);
        cart.lines().at(0)->setEnteredQuantity(3);
        cart.lines().at(0)->setEnteredDiscountValue(1);
        cart.lines().at(1)->setEnteredQuantity(2);
        sales.notes.setValue(u"Back at five"_s);
        QVERIFY(waitForTask(held.holdCurrentTransaction(sales.paymentMethods(), 0)));
        QVERIFY(heldDialogs.errors.isEmpty());
        // The cart is emptied before resuming, so the lines found afterwards can come only from
        // the held sale.
        QVERIFY(waitForTask(sales.clearCurrentTransactionAndReload(false, std::nullopt, false, false)));
        QVERIFY(sales.currentTransaction().cart.isEmpty());

        waitForTask(held.loadHeldTransactions());
        QCOMPARE(held.state().heldTransactions.size(), 1);
        held.selectTransaction(held.state().heldTransactions.constFirst());
        // selectTransaction gives the test no task to wait for, so the check is repeated while
        // events are processed until both lines have arrived.
        QTRY_COMPARE(sales.currentTransaction().cart.lines().size(), 2);
        const QList<CartLinePtr> &lines = sales.currentTransaction().cart.lines();
        QCOMPARE(lines.at(0)->enteredQuantity(), 3.0);
        QCOMPARE(lines.at(0)->enteredDiscountValue(), 1.0);
        QCOMPARE(lines.at(1)->enteredQuantity(), 2.0);
        // Polled separately because the held row may go later than the lines appear in the cart.
        QTRY_COMPARE(waitForTask(sales.transactionManager().getNumActiveHeldTransactions(60)), 0);
        // Holding took the stock and resuming gave it back.
        QCOMPARE(storedQuantity(), 50.0);
    }
};

// Creates the application object before the test object, whose members may therefore rely on it.
// The moc output is included after it because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestSalesTransactionController)
#include "tst_sales_transaction_controller.moc"
