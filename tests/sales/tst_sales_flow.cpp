// Whole sales and returns driven through the sales transaction controller as a screen drives it,
// against the fake site's draft invoices and synchronisation ledger.

#include "pos_v3/transactions/sales_transaction_controller.h"

#include "printer_fakes.h"
#include "sales_fixtures.h"
#include "sales_controller_fakes.h"

#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_draft_invoices.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "fake_sync_ledger.h"
#include "pos_demo_site.h"
#include "pos_v3/database/daos/pos_transaction_dao.h"
#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/stock_models.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/pos_events.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
template<typename Model>
FakeResponse modelAnswer(const Model &model)
{
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(model).toJson()).object());
}

POSProfileData profile()
{
    POSProfileData data = salesProfile();
    data.allowUserToAddSalesPersonOnTransaction = true;
    return data;
}

POSItem item()
{
    POSItem item = salesItem();
    item.quantity = 50;
    return item;
}
} // namespace

class TestSalesFlow : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Ledgers outlive the sites, whose threads may still be inside one when a test ends.
    std::vector<std::unique_ptr<FakeSyncLedger>> m_ledgers;
    FakeSyncLedger *m_ledger = nullptr;
    /// One site per test: an invoice's documents stay on a site as long as it runs.
    std::optional<FakeSite> m_site;
    std::optional<FakeDraftInvoices> m_invoices;
    std::unique_ptr<AppOfflineController> m_offline;
    std::shared_ptr<POSSession> m_session;
    SilentCartDialogs m_cartDialogs;
    SilentCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_dialogs;
    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<SalesTransactionController> m_controller;
    int m_siteNumber = 0;
    /// The profile's default customer in the next `open`.
    std::optional<POSCustomer> m_defaultCustomer;

    UserSessionData user() const
    {
        UserSessionData user;
        user.site = m_site->url();
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        return user;
    }

    /// A loaded controller of the type over a store with the item and the customer, the customer chosen.
    SalesTransactionController &open(bool online, TransactionType type = TransactionType::Sales)
    {
        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = u"POS-1"_s;
        shift.profile.user = ProfileUser{true, true};
        shift.profile.separateCashierFromSalesUser = true;
        auto database = std::make_shared<POSDatabaseController>(u"flow-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, database);
        auto profiles = waitForTask(database->getPOSProfileRepository());
        POSProfileData profileData = profile();
        profileData.defaultCustomer = m_defaultCustomer;
        waitForTask(profiles.savePOSProfileSetting(profileData));
        auto items = waitForTask(database->getPOSItemRepository());
        waitForTask(items.saveItems({item()}));
        auto customers = waitForTask(database->getCustomerRepository());
        waitForTask(customers.saveCustomers({salesCustomer()}));

        m_session->resetCurrentTransaction(online);
        m_controller = std::make_unique<SalesTransactionController>(
            m_session, type, user(),
            SalesTransactionController::Services{*m_offline, m_cartDialogs, m_customerDialogs, m_dialogs,
                                                 m_printer->service});
        waitForTask(m_controller->load());
        waitForTask(m_controller->updateCustomer(salesCustomer()));
        return *m_controller;
    }

    /// Three of the item in the cart, paid 20 in cash and the rest by card.
    void fillAndPay(SalesTransactionController &controller, double quantity = 3)
    {
        waitForTask(controller.addItemToCart(SearchItemResult{item(), std::nullopt}));
        controller.currentTransaction().cart.lines().constFirst()->setEnteredQuantity(quantity);
    }

    void pay(SalesTransactionController &controller)
    {
        controller.startCheckout();
        controller.selectPaymentMethod(controller.payments().at(0));
        controller.updatePaymentAmount(20);
        controller.selectPaymentMethod(controller.payments().at(1));
        controller.assignRemainingToSelectedPaymentMethod();
    }

    std::vector<POSTransaction> storedSales() const
    {
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(transactions.getShiftTransactions(u"SHIFT-1"_s));
    }

    double storedQuantity() const
    {
        auto items = waitForTask(m_session->dbController().getPOSItemRepository());
        return waitForTask(items.tryGetById(QString(), u"ITEM-1"_s))->quantity;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
    }

    void init()
    {
        m_site.emplace();
        m_invoices.emplace();
        m_invoices->install(*m_site);
        m_ledgers.push_back(std::make_unique<FakeSyncLedger>());
        m_ledger = m_ledgers.back().get();
        m_ledger->install(*m_site);
        m_site->addEndpoint("POST", posEndpointPath(u"get_item_quick_info"_s), [](const RecordedRequest &) {
            return modelAnswer(ItemQuickInfoOut{{ItemQuickInfoEntryOut{.itemCode = u"ITEM-1"_s, .qty = 40}}});
        });
        m_site->addEndpoint("GET", posEndpointPath(u"get_customer_balance"_s), [](const RecordedRequest &) {
            POSCustomerBalanceOutputModel balance;
            balance.company = u"Demo Company"_s;
            balance.totalUnpaid = 75;
            balance.creditLimit = 500;
            return modelAnswer(balance);
        });
        QVERIFY(m_site->start());
        m_offline = onlineController();
        m_printer = std::make_unique<FakePrinter>(*AppLocalizations::instance());
    }

    void cleanup()
    {
        m_controller.reset();
        m_session.reset();
        m_offline.reset();
        m_site.reset();
        m_dialogs = FakeSalesDialogs();
        m_defaultCustomer.reset();
    }

    void onlineSaleIsValidatedPaidSubmittedAndPrinted()
    {
        SalesTransactionController &controller = open(true);
        controller.salesPersons.setValue({TitledItem{u"SP-1"_s, u"Huda"_s}});
        controller.selectSalesPerson(u"Huda"_s);
        fillAndPay(controller);
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        SalesTransactionViewModel &transaction = controller.currentTransaction();
        QCOMPARE(transaction.invoiceId.value(), std::optional(u"SINV-0001"_s));
        QCOMPARE(transaction.cart.grandTotal(), 30.0);

        pay(controller);
        QCOMPARE(controller.payments().at(1)->amount, 10.0);
        waitForTask(controller.createTransaction());
        QVERIFY(m_dialogs.errors.isEmpty());
        QVERIFY(m_dialogs.offlineOrErrors.isEmpty());

        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state());
        QVERIFY(submitted);
        QVERIFY(!submitted->busy->value());
        QVERIFY(submitted->invoicePdfPath && QFile::exists(*submitted->invoicePdfPath));
        QVERIFY(submitted->deliveryNoteStandardOnlinePdf);
        QCOMPARE(submitted->transaction.balanceAfter, std::optional(75.0));
        QCOMPARE(submitted->printCount->value(), 1);
        // The server's invoice and then its delivery note went to the printer.
        QCOMPARE(m_printer->dialog.documents.size(), 2);
        QVERIFY(m_printer->dialog.documents.constFirst().startsWith("%PDF"));

        const QList<SubmittedDraftInvoice> onServer = m_invoices->submitted();
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(onServer.constFirst().invoiceId, u"SINV-0001"_s);
        QCOMPARE(onServer.constFirst().localId, submitted->transaction.posTransactionId.value());
        QCOMPARE(onServer.constFirst().payments.size(), 2);
        QCOMPARE(onServer.constFirst().lines.size(), 1);
        QCOMPARE(storedSales().size(), size_t(1));
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        const auto salesPerson =
            waitForTask(transactions.getSalesPersonByTransactionId(storedSales().front().dbTransactionId.value()));
        QCOMPARE(salesPerson, std::optional(SalesPersonTransaction{u"SP-1"_s}));
        // Stock: the sale took 3 off the stored 50, then the server's figure replaced it.
        QCOMPARE(storedQuantity(), 40.0);
        QCOMPARE(waitForTask(transactions.getUnsyncedOfflineTransactionCount()), std::optional(0));

        // A reprint needs the right.
        waitForTask(controller.printReceipt(false));
        QCOMPARE(m_dialogs.errors, QStringList{AppLocalizations::instance()->translate(u"already_printed"_s)});
        QCOMPARE(submitted->printCount->value(), 1);
    }

    void theNextSaleReadsItsDefaultCustomersBalance()
    {
        m_defaultCustomer = salesCustomer();
        SalesTransactionController &controller = open(true);
        fillAndPay(controller);
        pay(controller);
        waitForTask(controller.createTransaction());
        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        const auto balanceReads = [this] {
            return std::ranges::count_if(m_site->requests(), [](const RecordedRequest &request) {
                return request.path.endsWith("get_customer_balance"_L1);
            });
        };
        const auto before = balanceReads();

        // "New": the next sale starts with the default customer and the server's balance of it.
        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false)));
        const auto loaded = controller.currentTransaction().loadedState();
        QVERIFY(loaded);
        QCOMPARE(controller.currentTransaction().selectedCustomer.value()->id, u"CUST-1"_s);
        QCOMPARE(balanceReads(), before + 1);
        QCOMPARE(loaded->customerBalance->value().totalUnpaid, 75.0);
        QCOMPARE(loaded->customerBalance->value().creditLimit, 500.0);
        QVERIFY(!loaded->busy->value());
    }

    void offlineSaleIsDeliveredOnceBySynchronisation()
    {
        SalesTransactionController &controller = open(false);
        fillAndPay(controller);
        pay(controller);
        waitForTask(controller.createTransaction());
        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state());
        QVERIFY(submitted);
        QVERIFY(m_printer->renderer.pages.constFirst().contains(u"OFFLINE Amal Saleh 30.00"_s));
        QVERIFY(m_invoices->submissionCounts().isEmpty());
        QCOMPARE(storedQuantity(), 47.0);

        // The controller's own synchronisation takes the released sale up at once.
        const QString localId = submitted->transaction.posTransactionId.value();
        QTRY_COMPARE(m_ledger->stored(), QStringList{localId});
        QCOMPARE(m_ledger->uploadCounts().value(localId), 1);
        QCOMPARE(storedSales().size(), size_t(1));
    }

    void failedOnlineSubmissionGoesOfflineWithoutLossOrDuplicate_data()
    {
        QTest::addColumn<bool>("answerLost");
        QTest::newRow("server refused") << false;
        QTest::newRow("stored, answer lost") << true;
    }

    void failedOnlineSubmissionGoesOfflineWithoutLossOrDuplicate()
    {
        QFETCH(bool, answerLost);
        SalesTransactionController &controller = open(true);
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        if (answerLost) {
            m_invoices->dropNextSubmissionAnswer();
        } else {
            m_invoices->failNextSubmission();
        }
        m_dialogs.pressGoOffline = true;
        waitForTask(controller.createTransaction());

        QCOMPARE(m_dialogs.offlineOrErrors.size(), 1);
        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state());
        QVERIFY(submitted);
        QVERIFY(submitted->offline);
        QCOMPARE(submitted->printCount->value(), 1);
        QVERIFY(m_printer->renderer.pages.constFirst().contains(u"OFFLINE"_s));

        // The one stored sale waits with the retries of failed uploads (the next one, or the shift's close,
        // sends it), and goes up under the local id its online try carried.
        const QString localId = submitted->transaction.posTransactionId.value();
        QCOMPARE(m_invoices->submissionCounts().keys(), QStringList{localId});
        QCOMPARE(m_invoices->submitted().size(), answerLost ? 1 : 0);
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        const std::vector<POSTransaction> failed = waitForTask(transactions.getFailedOfflineTransactions());
        QCOMPARE(failed.size(), size_t(1));
        QCOMPARE(failed.front().posTransactionId, std::optional(localId));
        waitForTask(controller.syncController().syncNow());
        QTRY_COMPARE(m_ledger->stored(), QStringList{localId});
        QCOMPARE(storedSales().size(), size_t(1));

        // The till stays offline for the next sale.
        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false)));
        QVERIFY(!controller.currentTransaction().isOnline());
    }

    void saleNotStoredOnAFullDiskStaysOnScreenToBeFinishedLater()
    {
        SalesTransactionController &controller = open(true);
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        // Long notes need new pages, which a file that may not grow cannot give.
        controller.notes.setValue(QString(100'000, u'n'));
        SqlConnection &connection = waitForTask(m_session->dbController().database())->connection();
        connection.execute(u"PRAGMA max_page_count = 1"_s);
        waitForTask(controller.createTransaction());

        QCOMPARE(m_dialogs.errors, QStringList{AppLocalizations::instance()->translate(u"sale_not_stored_disk_full"_s)});
        QVERIFY(m_dialogs.offlineOrErrors.isEmpty());
        QVERIFY(!std::dynamic_pointer_cast<TransactionCreatedState>(controller.state()));
        QVERIFY(std::dynamic_pointer_cast<LoadedState>(controller.state()));
        QVERIFY(!std::dynamic_pointer_cast<LoadedState>(controller.state())->busy->value());
        QCOMPARE(controller.currentTransaction().cart.lines().size(), 1);
        QCOMPARE(controller.payments().at(1)->amount, 10.0);
        QVERIFY(storedSales().empty());
        QCOMPARE(storedQuantity(), 50.0);
        QVERIFY(m_invoices->submissionCounts().isEmpty());

        // Space freed: the same sale is finished as it stands.
        connection.execute(u"PRAGMA max_page_count = 1073741823"_s);
        waitForTask(controller.createTransaction());
        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        QCOMPARE(m_invoices->submitted().size(), 1);
        QCOMPARE(storedSales().size(), size_t(1));
        QCOMPARE(m_dialogs.errors.size(), 1);
    }

    void returnIsSubmittedWithItsAmountsAsPositives()
    {
        SalesTransactionController &controller = open(true, TransactionType::Returns);
        fillAndPay(controller, 2);
        waitForTask(controller.validate());
        SalesTransactionViewModel &transaction = controller.currentTransaction();
        QCOMPARE(transaction.cart.grandTotal(), 20.0);
        QCOMPARE(transaction.cart.lines().constFirst()->enteredQuantity(), 2.0);
        controller.startCheckout();
        // Only the profile's ways allowed in returns pay it back.
        QCOMPARE(controller.payments().size(), 1);
        QCOMPARE(controller.payments().at(0)->id, u"Cash"_s);
        controller.assignTotalGrandToSelectedPaymentMethod();
        QCOMPARE(controller.payments().at(0)->amount, 20.0);
        waitForTask(controller.createTransaction());

        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        const QList<SubmittedDraftInvoice> onServer = m_invoices->submitted();
        QCOMPARE(onServer.size(), 1);
        QVERIFY(onServer.constFirst().isReturn);
        QCOMPARE(storedSales().front().grandTotal, 20.0);
        QCOMPARE(storedSales().front().transactionType, TransactionType::Returns);
    }

    void saleHeldForApprovalIsSentAndTheScreenCleared()
    {
        SalesTransactionController &controller = open(true);
        m_invoices->setApprovalWarning(u"The customer has overdue invoices."_s);
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        waitForTask(controller.createTransaction());

        QCOMPARE(m_dialogs.approvals, QStringList{u"The customer has overdue invoices."_s});
        QCOMPARE(m_invoices->submitted().size(), 1);
        QVERIFY(m_invoices->submitted().constFirst().sentForApproval);
        QVERIFY(m_printer->dialog.documents.isEmpty());
        QVERIFY(m_printer->renderer.pages.isEmpty());
        QVERIFY(controller.currentTransaction().cart.isEmpty());
        QCOMPARE(controller.state()->typeName(), u"LoadedState"_s);
    }

    void declinedApprovalKeepsTheStoredSaleForAnotherTry()
    {
        SalesTransactionController &controller = open(true);
        m_invoices->setApprovalWarning(u"The discount needs approval."_s);
        m_dialogs.approvalTries = 0;
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        waitForTask(controller.createTransaction());
        QCOMPARE(controller.state()->typeName(), u"TransactionCreatedState"_s);
        QVERIFY(!controller.state()->validating->value());

        // "new" names the stored sale it would delete; cancelled, the sale stays as it is.
        m_dialogs.confirmAnswer = false;
        QVERIFY(!waitForTask(controller.clearCurrentTransactionAndReload(false)));
        QCOMPARE(m_dialogs.confirmations.constLast(),
                 AppLocalizations::instance()->translate(u"discard_stored_transaction"_s));
        QCOMPARE(controller.state()->typeName(), u"TransactionCreatedState"_s);
        QCOMPARE(storedSales().size(), size_t(1));

        // Submitted again from the screen: the same stored row, no second one.
        m_invoices->setApprovalWarning(std::nullopt);
        waitForTask(controller.submitTransaction());
        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        QCOMPARE(storedSales().size(), size_t(1));
        QCOMPARE(m_invoices->submitted().size(), 1);
    }

    void screenClosedWithTheApprovalQuestionUpSettlesTheStoredSale_data()
    {
        QTest::addColumn<int>("approvalTries");
        QTest::addColumn<bool>("closedAfterSending");
        QTest::addColumn<QString>("stored");
        // isDraft/sentForSubmission/isSynced of the stored row
        QTest::newRow("cancel pressed after the screen went") << 0 << false << u"1/0/0"_s;
        QTest::newRow("proceed pressed after the screen went") << 1 << false << u"1/0/0"_s;
        QTest::newRow("screen closed once the sale went for approval") << 1 << true << u"0/1/1"_s;
    }

    void screenClosedWithTheApprovalQuestionUpSettlesTheStoredSale()
    {
        QFETCH(int, approvalTries);
        QFETCH(bool, closedAfterSending);
        QFETCH(QString, stored);
        SalesTransactionController &controller = open(true);
        m_invoices->setApprovalWarning(u"The discount needs approval."_s);
        m_dialogs.approvalTries = approvalTries;
        (closedAfterSending ? m_dialogs.afterApprovalProceeded : m_dialogs.whileApprovalAsked) = [this] {
            m_controller.reset();
        };
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        waitForTask(controller.createTransaction());
        QVERIFY(!m_controller);

        QCOMPARE(m_invoices->submitted().size(), closedAfterSending ? 1 : 0);
        auto database = waitForTask(m_session->dbController().database());
        QStringList marks;
        database->connection().forEachRow(
            u"SELECT isDraft || '/' || sentForSubmission || '/' || COALESCE(isSynced, 0) AS marks "
            "FROM POSTransactionEntity"_s,
            {}, {}, [&marks](const SqlRow &row) { marks << row.text(u"marks"_s); });
        QCOMPARE(marks, QStringList{stored});
        // What the next start would upload: never a sale whose approval was not asked for.
        QCOMPARE(database->dao<POSTransactionDAO>().releaseUnansweredSubmissions(), 0);
    }

    void discardedStoredSaleIsDeletedOnlyWhenTheServerBookedNothing_data()
    {
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<QString>("question");
        QTest::newRow("held for an approval not asked for") << false << u"discard_stored_transaction"_s;
        QTest::newRow("booked, answer lost") << true << u"keep_unconfirmed_transaction"_s;
    }

    void discardedStoredSaleIsDeletedOnlyWhenTheServerBookedNothing()
    {
        QFETCH(bool, answerLost);
        QFETCH(QString, question);
        SalesTransactionController &controller = open(true);
        if (answerLost) {
            m_invoices->dropNextSubmissionAnswer();
        } else {
            m_invoices->setApprovalWarning(u"The discount needs approval."_s);
            m_dialogs.approvalTries = 0;
        }
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        waitForTask(controller.createTransaction());
        QCOMPARE(controller.state()->typeName(), u"TransactionCreatedState"_s);
        QCOMPARE(m_invoices->submitted().size(), answerLost ? 1 : 0);

        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false)));
        QCOMPARE(m_dialogs.confirmations, QStringList{AppLocalizations::instance()->translate(question)});
        // Kept, it is a sale the server may hold; deleted, its stock is back.
        QCOMPARE(storedSales().size(), size_t(answerLost ? 1 : 0));
        QCOMPARE(storedQuantity(), answerLost ? 47.0 : 50.0);
    }

    void answerNamingAnUnknownItemLeavesTheCartAsItWas()
    {
        SalesTransactionController &controller = open(true);
        m_invoices->setGivenItemOffer(GivenItemOffer{u"Free gift"_s, u"ITEM-NOT-HERE"_s, 1, u"Unit"_s});
        fillAndPay(controller);
        waitForTask(controller.validate());
        QVERIFY(!controller.validated.value());
        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY(m_dialogs.errors.constFirst().contains(u"ITEM-NOT-HERE"_s));
        SalesTransactionViewModel &transaction = controller.currentTransaction();
        QCOMPARE(transaction.cart.lines().size(), 1);
        QCOMPARE(transaction.cart.lines().constFirst()->enteredQuantity(), 3.0);
        QCOMPARE(transaction.invoiceId.value(), std::nullopt);
        QVERIFY(controller.offers().isEmpty());
    }

    void changedSaleDropsTheServersOffersAndFreeLines()
    {
        SalesTransactionController &controller = open(true);
        m_invoices->setGivenItemOffer(GivenItemOffer{u"Buy 3, get 1"_s, u"ITEM-1"_s, 1, u"Unit"_s});
        fillAndPay(controller);
        waitForTask(controller.validate());
        const POSCart &cart = controller.currentTransaction().cart;
        QCOMPARE(cart.lines().size(), 2);
        QVERIFY(cart.lines().at(1)->values().isGivenItem);
        QCOMPARE(controller.appliedOffers().size(), 1);
        QVERIFY(!controller.canValidate());

        m_dialogs.pressResetDiscounts = true;
        eventBus().fire(TransactionChangedEvent{});
        QCOMPARE(m_dialogs.resettingOffers, 1);
        QCOMPARE(cart.lines().size(), 1);
        QCOMPARE(cart.lines().constFirst()->enteredQuantity(), 3.0);
        QVERIFY(controller.offers().isEmpty());
        QVERIFY(controller.canValidate());
    }
};

QTEST_MAIN(TestSalesFlow)
#include "tst_sales_flow.moc"
