// Whole sales and returns driven through the sales transaction controller as a screen drives it,
// against the fake site's draft invoices and synchronisation ledger.

#include "pos_v3/transactions/sales_transaction_controller.h"

#include "cashier_fakes.h"
#include "printer_fakes.h"
#include "sales_fixtures.h"
#include "sales_controller_fakes.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_draft_invoices.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "fake_site_orders.h"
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
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/stock_models.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/held_transaction_cubit.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/pos_events.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Builds a site answer with the application's own JSON writer and wraps it in the site's envelope,
// so the key names come from the model and are not spelled out a second time here.
template<typename Model>
FakeResponse modelAnswer(const Model &model)
{
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(model).toJson()).object());
}

// Used both as the first value of m_profile and by cleanup(), so what one test changes in the
// profile does not reach the next.
POSProfileData profile()
{
    POSProfileData data = salesProfile();
    data.allowUserToAddSalesPersonOnTransaction = true;
    return data;
}

// The stock of 50 is the starting point for the checks on stored quantities: 47 after three
// pieces, 38 after a box of twelve.
POSItem item()
{
    POSItem item = salesItem();
    item.quantity = 50;
    return item;
}

/// An item of the store sold by the unit at the price.
POSItem unitItem(const QString &code, double price)
{
    // Starts from item(), so the stock of 50 comes along. The units are then replaced by a single
    // one with factor 1, to which tests that sell boxes append their own.
    POSItem unit = item();
    unit.id = code;
    unit.priceListRate = price;
    unit.uoms = {{code, u"Unit"_s, 1}};
    return unit;
}

/// One line of a generated cart: an item of the table, by the piece or the box of twelve, with the discount a
/// unit as the line editor takes it (a percent is its unrounded share of the unit's rate).
struct TableLine {
    // An index into TableRates, and into m_items as well once a test has set it to tableItems(),
    // which keeps the same order.
    qsizetype item = 0;
    bool box = false;
    // Counted in the chosen unit: 2 with box set means 24 pieces.
    double quantity = 1;
    // The generator sets at most one of the two discounts; fill() takes the percent when it is
    // above zero and the amount otherwise.
    double discountPercent = 0;
    double discountAmount = 0;
};

/// A generated cart with its whole-sale discount, typed as a percent or as an amount (the discount dialog
/// keeps an amount as the percent of the total it is).
struct TableCart {
    QList<TableLine> lines;
    double discountPercent = 0;
    double discountAmount = 0;

    // Describes the cart in a failure message, for example "2 × item 3 less 5 %, 1 × item 0 (box);
    // the sale less 0.5". Without it a fault would give just the number of a generated cart.
    [[nodiscard]] QString text() const
    {
        const auto less = [](double percent, double amount) {
            return percent > 0 ? u" less %1 %"_s.arg(percent) : amount > 0 ? u" less %1"_s.arg(amount) : QString();
        };
        QStringList parts;
        for (const TableLine &line : lines) {
            parts << u"%1 × item %2%3"_s.arg(line.quantity).arg(line.item).arg(line.box ? u" (box)"_s : QString())
                    + less(line.discountPercent, line.discountAmount);
        }
        return parts.join(u", "_s) + u"; the sale"_s + less(discountPercent, discountAmount);
    }
};

/// The rates and taxes of the table's items: odd items are tax-free, the others hold 15 % VAT.
const QList<double> TableRates{0.99, 4.35, 7, 9, 9.95, 9.99, 12.45, 33.9};

// The code is both the id of the stored item and the key under which the fake site looks up a tax
// rate, so till and site have to take it from here.
QString tableItemCode(qsizetype index)
{
    return u"ITEM-T%1"_s.arg(index);
}

// Item 0 at 0.99 is taxed, item 1 at 4.35 is not. The till's items and the site's pricing both ask
// this function; if they disagreed, the online and offline figures would differ for a reason that
// has nothing to do with the rounding under test.
bool tableItemIsTaxFree(qsizetype index)
{
    return index % 2 == 1;
}

/// Carts of one to six distinct items, drawn from the seed: the same seed, the same carts.
QList<TableCart> generatedCarts(int count, quint32 seed)
{
    // The order of the draws is part of what a seed stands for: one more draw, or one fewer,
    // changes the carts that follow.
    QRandomGenerator random(seed);
    const auto pick = [&random](const QList<double> &values) { return values.at(random.bounded(int(values.size()))); };
    QList<TableCart> carts;
    for (int c = 0; c < count; ++c) {
        QList<qsizetype> items;
        for (qsizetype i = 0; i < TableRates.size(); ++i) {
            // Puts each index at a random place among those already there, which gives a shuffled
            // list of the eight items. The upper bound is exclusive, so the + 1 is what allows a
            // place at the end.
            items.insert(random.bounded(int(items.size()) + 1), i);
        }
        TableCart cart;
        // One to six lines out of eight shuffled items, so taking the first entries stays in range
        // and no item appears twice in a cart.
        const int lineCount = 1 + random.bounded(6);
        for (int l = 0; l < lineCount; ++l) {
            // Three draws in ten, 0 to 2, make the line a box. Boxes come one or two at a time,
            // pieces one to four.
            TableLine line{.item = items.at(l), .box = random.bounded(10) < 3};
            line.quantity = line.box ? 1 + random.bounded(2) : 1 + random.bounded(4);
            switch (random.bounded(3)) {
            case 0:
                line.discountPercent = pick({2.5, 5, 7.5, 10, 12.5});
                break;
            case 1:
                // Half the rate is the upper limit, so a discount cannot eat up a cheap item: 1.00
                // drawn for the item at 0.99 becomes 0.495. That is more than two decimals, which
                // puts the rounding to the test.
                line.discountAmount = std::min(pick({0.05, 0.1, 0.35, 1}), TableRates.at(line.item) / 2);
                break;
            default:
                break;
            }
            cart.lines.append(line);
        }
        // Two of the four outcomes leave the sale without a discount of its own.
        switch (random.bounded(4)) {
        case 0:
            cart.discountPercent = pick({1, 2.5, 5, 10});
            break;
        case 1:
            cart.discountAmount = pick({0.2, 0.5, 1, 2});
            break;
        default:
            break;
        }
        carts.append(cart);
    }
    return carts;
}

/// The held sales' refusals, kept.
struct HeldDialogs : HeldTransactionDialogs {
    // Returns at once, so no test waits on a window; the tests then require the list of errors to
    // be empty.
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors << message;
        co_return;
    }
    QStringList errors;
};
} // namespace

// Drives complete sales through one controller. init() sets up a site with its invoices, ledger,
// printer and connectivity; a test then adjusts m_profile, m_items or m_defaultCustomer and calls
// open(), which copies them into a new store, so a change made after open() has no effect on the
// store. The results are read from four sides: the controller's state, the stored rows, what the
// site received and what was printed.
class TestSalesFlow : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Ledgers outlive the sites, whose threads may still be inside one when a test ends.
    std::vector<std::unique_ptr<FakeSyncLedger>> m_ledgers;
    // Points at the newest entry of m_ledgers, which owns it.
    FakeSyncLedger *m_ledger = nullptr;
    /// One site per test: an invoice's documents stay on a site as long as it runs.
    std::optional<FakeSite> m_site;
    std::optional<FakeDraftInvoices> m_invoices;
    std::unique_ptr<AppOfflineController> m_offline;
    std::shared_ptr<POSSession> m_session;
    // The dialogs and the printer are declared ahead of the controller that is handed them.
    // Members are destroyed in reverse order, so they are still there while the controller goes.
    SilentCartDialogs m_cartDialogs;
    SilentCustomerDialogs m_customerDialogs;
    FakeSalesDialogs m_dialogs;
    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<SalesTransactionController> m_controller;
    // Raised by each open(), not by each test, because one test may open two stores.
    int m_siteNumber = 0;
    /// The profile's default customer in the next `open`.
    std::optional<POSCustomer> m_defaultCustomer;
    /// The profile and the stored items of the next `open`.
    POSProfileData m_profile = profile();
    QList<POSItem> m_items{item()};

    // Reads the address from m_site, which holds a value only between init() and cleanup().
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
        // storedSales() asks for this same shift id, so the two have to match.
        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = u"POS-1"_s;
        shift.profile.user = ProfileUser{true, true};
        // A split profile whose user has both roles gives the mode CashierAndSales, so one
        // controller can both make the sale and take the payment.
        shift.profile.separateCashierFromSalesUser = true;
        // A new name gives an empty database, also for a second open() in the same test. That is
        // how a sale can be made offline and then repeated online from the same starting stock.
        auto database = std::make_shared<POSDatabaseController>(u"flow-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(shift, POSProfileData{}, database);
        auto profiles = waitForTask(database->getPOSProfileRepository());
        // The default customer goes into a copy, so m_profile stays as the test set it.
        POSProfileData profileData = m_profile;
        profileData.defaultCustomer = m_defaultCustomer;
        waitForTask(profiles.savePOSProfileSetting(profileData));
        auto items = waitForTask(database->getPOSItemRepository());
        waitForTask(items.saveItems(m_items));
        auto customers = waitForTask(database->getCustomerRepository());
        waitForTask(customers.saveCustomers({salesCustomer()}));

        // Decides whether the sale starts online or offline, and so has to be settled before the
        // controller is built on the session and loads.
        m_session->resetCurrentTransaction(online);
        // On a second open() the earlier controller is destroyed by this assignment. References
        // obtained from the first open(), to the controller or to its cart, must not be used after
        // it.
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
        // Fills the cart and leaves the payment to pay(). The quantity goes to the first line, so
        // the cart should be empty beforehand. At 10.00 apiece the usual three make 30.00.
        controller.currentTransaction().cart.lines().constFirst()->setEnteredQuantity(quantity);
    }

    // Checkout has to start first, as the payments are picked from the controller's list
    // afterwards. For 30.00 the first method gets 20.00 and the second the remaining 10.00. Two
    // methods are needed, so the test of returns, where one is offered, does not use this.
    void pay(SalesTransactionController &controller)
    {
        controller.startCheckout();
        controller.selectPaymentMethod(controller.payments().at(0));
        controller.updatePaymentAmount(20);
        controller.selectPaymentMethod(controller.payments().at(1));
        controller.assignRemainingToSelectedPaymentMethod();
    }

    // Reads the database anew on each call and goes through m_session, so it still works after the
    // controller has been destroyed.
    std::vector<POSTransaction> storedSales() const
    {
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(transactions.getShiftTransactions(u"SHIFT-1"_s));
    }

    /// The bodies of the draft-invoice requests the site received, in order.
    QList<QJsonObject> draftRequests() const
    {
        QList<QJsonObject> bodies;
        // Validations and submissions both go to this endpoint and are told apart by is_submit in
        // the body. Tests therefore note the count before an action and compare it afterwards.
        // Other requests, such as balance reads, are skipped.
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == posEndpointPath(u"create_update_validate_draft_invoice"_s)) {
                bodies << QJsonDocument::fromJson(request.body).object();
            }
        }
        return bodies;
    }

    /// The table's items at their rates, sold by the piece or the box of twelve.
    static QList<POSItem> tableItems()
    {
        QList<POSItem> items;
        for (qsizetype i = 0; i < TableRates.size(); ++i) {
            POSItem table = unitItem(tableItemCode(i), TableRates.at(i));
            // Enough for every generated cart: sixty carts with at most two boxes of an item each
            // take no more than 1440 pieces, so stock plays no part in the figures.
            table.quantity = 10000;
            table.uoms.append({table.id, u"Box"_s, 12});
            if (tableItemIsTaxFree(i)) {
                // The same tax at 0 on the item wins over the 15 % in the profile. Without this
                // entry the item would be taxed like its even neighbours.
                table.taxes = {ItemTax{u"VAT 15%"_s, 0, table.id}};
            }
            items.append(table);
        }
        return items;
    }

    /// The cart's lines and discounts, as the line editor and the discount dialog set them.
    void fill(SalesTransactionController &controller, const TableCart &spec) const
    {
        for (const TableLine &wanted : spec.lines) {
            // Needs m_items to be tableItems(), since the cart names its items by position.
            const POSItem &item = m_items.at(wanted.item);
            waitForTask(controller.addItemToCart(SearchItemResult{item, std::nullopt}));
            // The items of a generated cart are distinct, so each one added makes a new line, and
            // that line is the last.
            const CartLinePtr line = controller.currentTransaction().cart.lines().constLast();
            if (wanted.box) {
                // The rates stored with the item are for the piece, so choosing the box goes
                // together with setting both rates to twelve pieces: 0.99 becomes 11.88.
                line->setSelectedUOM(u"Box"_s);
                line->setBaseRate(*item.priceListRate * 12);
                line->setEnteredRate(*item.priceListRate * 12);
            }
            line->setEnteredQuantity(wanted.quantity);
            // Has to follow the rates, because a percent is turned into an amount per selected
            // unit from the line's base rate. 10 % on a box of the item at 7.00 is 8.40 off the
            // 84.00; a plain amount is likewise taken off per box, not per piece.
            line->setEnteredDiscountValue(wanted.discountPercent > 0 ? wanted.discountPercent * line->baseRate() / 100
                                                                     : wanted.discountAmount);
        }
        // The discount dialog refuses an amount that is not below the total.
        const double total = controller.currentTransaction().cart.total();
        if (spec.discountAmount > 0 && spec.discountAmount < total) {
            // An amount is passed on as its share of the total, unrounded: 0.50 on 20.00 becomes
            // 2.5 %. The other branch also covers an amount that is too large for the cart, which
            // then gets the percent of 0.
            controller.cartService().setDiscountPercent(spec.discountAmount / total * 100);
        } else {
            controller.cartService().setDiscountPercent(spec.discountPercent);
        }
    }

    /// The screen's cashier side over the controller, on this test's site, attached while it lives.
    struct Cashier {
        Cashier(TestSalesFlow &test, SalesTransactionController &controller, bool choosePrint = true)
            : controller(controller)
            , cubit({controller, std::make_shared<const POSClient>(test.m_site->url(), u"token"_s), dialogs,
                     *AppLocalizations::instance(), test.m_environment.tempPath()})
        {
            dialogs.choosePrint = choosePrint;
            // Comes last, when the cubit is fully built, because from here on the controller can
            // reach it.
            controller.setCashier(&cubit);
        }
        // The controller is a member of the test class and outlives this local object, so it must
        // let go of the cubit before the cubit is destroyed.
        ~Cashier() { controller.setCashier(nullptr); }
        // The controller keeps the address of the cubit inside this object, so a copy or a move
        // would leave it pointing at the wrong one.
        Q_DISABLE_COPY_MOVE(Cashier)

        SalesTransactionController &controller;
        // Stands before the cubit because members are initialised in order of declaration and the
        // cubit is handed the dialogs.
        FakeCashierDialogs dialogs;
        CashierCubit cubit;
    };

    /// The screen's held sales, resumed by the controller.
    std::unique_ptr<HeldTransactionCubit> heldSales(SalesTransactionController &controller, HeldDialogs &dialogs)
    {
        // Holds the controller by reference, so the cubit built with it must not be used after the
        // controller is gone.
        const auto resume = [&controller](POSTransaction sale) { return controller.resumeHeldTransaction(std::move(sale)); };
        return std::make_unique<HeldTransactionCubit>(controller.notes, resume, controller.transactionManager(), *m_session,
                                                      TransactionType::Sales, user(), dialogs);
    }

    // Reads ITEM-1 and dereferences the result, so a test that replaces m_items has to keep an
    // item of that code if it calls this.
    double storedQuantity() const
    {
        auto items = waitForTask(m_session->dbController().getPOSItemRepository());
        return waitForTask(items.tryGetById(QString(), u"ITEM-1"_s))->quantity;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        // No one is there to close a dialog during a test run, so an error dialog that appears
        // must be closed for the run to go on.
        m_environment.closeErrorDialogsWhenShown();
    }

    void init()
    {
        // The site is created first and started last: the endpoints are all in place before the
        // first request can arrive.
        m_site.emplace();
        m_invoices.emplace();
        m_invoices->install(*m_site);
        // Appended, not replaced, so the ledgers of earlier tests stay alive.
        m_ledgers.push_back(std::make_unique<FakeSyncLedger>());
        m_ledger = m_ledgers.back().get();
        m_ledger->install(*m_site);
        // 40 is neither the stored 50 nor the 47 left after three pieces, so a stored quantity of
        // 40 shows that the site's figure was taken over.
        m_site->addEndpoint("POST", posEndpointPath(u"get_item_quick_info"_s), [](const RecordedRequest &) {
            return modelAnswer(ItemQuickInfoOut{{ItemQuickInfoEntryOut{.itemCode = u"ITEM-1"_s, .qty = 40}}});
        });
        m_site->addEndpoint("GET", posEndpointPath(u"get_customer_balance"_s), [](const RecordedRequest &) {
            POSCustomerBalanceOutputModel balance;
            balance.company = u"Demo Company"_s;
            // These two figures come back in the balance checks, where they prove that the balance
            // was read from the site.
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
        // The controller goes first, as it works with the session, the connectivity controller and
        // the dialogs, and the last of these are replaced further down.
        m_controller.reset();
        m_session.reset();
        m_offline.reset();
        m_site.reset();
        // A fresh object also drops the answers and callbacks a test has set, so a declined
        // approval or a refused confirmation does not carry over.
        m_dialogs = FakeSalesDialogs();
        m_defaultCustomer.reset();
        m_profile = profile();
        m_items = {item()};
    }

    void onlineSaleIsValidatedPaidSubmittedAndPrinted()
    {
        SalesTransactionController &controller = open(true);
        // The list is set by hand instead of being loaded. The person is chosen by title, "Huda",
        // and has to be stored under the id SP-1, which is checked further down.
        controller.salesPersons.setValue({TitledItem{u"SP-1"_s, u"Huda"_s}});
        controller.selectSalesPerson(u"Huda"_s);
        fillAndPay(controller);
        // Validation creates the draft on the site, and its number is what the later submission
        // refers to.
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        SalesTransactionViewModel &transaction = controller.currentTransaction();
        QCOMPARE(transaction.invoiceId.value(), std::optional(u"SINV-0001"_s));
        QCOMPARE(transaction.cart.grandTotal(), 30.0);

        pay(controller);
        // 30.00 less the 20.00 in cash.
        QCOMPARE(controller.payments().at(1)->amount, 10.0);
        waitForTask(controller.createTransaction());
        QVERIFY(m_dialogs.errors.isEmpty());
        QVERIFY(m_dialogs.offlineOrErrors.isEmpty());

        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state());
        QVERIFY(submitted);
        // The submitted state appears before its follow-up work is over; not busy means that the
        // documents and the balance have arrived.
        QVERIFY(!submitted->busy->value());
        QVERIFY(submitted->invoicePdfPath && QFile::exists(*submitted->invoicePdfPath));
        QVERIFY(submitted->deliveryNoteStandardOnlinePdf);
        QCOMPARE(submitted->transaction.balanceAfter, std::optional(75.0));
        // One print run covers both documents, so the count is 1 and not 2.
        QCOMPARE(submitted->printCount->value(), 1);
        // The server's invoice and then its delivery note went to the printer.
        QCOMPARE(m_printer->dialog.documents.size(), 2);
        QVERIFY(m_printer->dialog.documents.constFirst().startsWith("%PDF"));

        const QList<SubmittedDraftInvoice> onServer = m_invoices->submitted();
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(onServer.constFirst().invoiceId, u"SINV-0001"_s);
        // The site was given the same local id as the stored row, which is what ties the two
        // together.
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
        // Nothing is left waiting, so synchronisation has no reason to upload a sale that the site
        // has already booked.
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
        // Matches the end of the path and counts the recorded requests anew on each call.
        const auto balanceReads = [this] {
            return std::ranges::count_if(m_site->requests(), [](const RecordedRequest &request) {
                return request.path.endsWith("get_customer_balance"_L1);
            });
        };
        // Opening the controller and finishing the sale may have read the balance already, so what
        // counts is the difference from here.
        const auto before = balanceReads();

        // "New": the next sale starts with the default customer and the server's balance of it.
        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false)));
        const auto loaded = controller.currentTransaction().loadedState();
        QVERIFY(loaded);
        QCOMPARE(controller.currentTransaction().selectedCustomer.value()->id, u"CUST-1"_s);
        // Exactly one more read: none would leave an old balance on screen, two would be a
        // needless request.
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
        // The sale did not go through the invoice endpoint. It reaches the site through the
        // synchronisation ledger alone.
        QVERIFY(m_invoices->submissionCounts().isEmpty());
        // 50 less 3, taken off locally; the site's figure of 40 has not replaced it.
        QCOMPARE(storedQuantity(), 47.0);

        // The controller's own synchronisation takes the released sale up at once.
        const QString localId = submitted->transaction.posTransactionId.value();
        // The upload runs on its own after the sale is finished, so the check is repeated until it
        // has arrived. The local id is read from the submitted state beforehand.
        QTRY_COMPARE(m_ledger->stored(), QStringList{localId});
        QCOMPARE(m_ledger->uploadCounts().value(localId), 1);
        QCOMPARE(storedSales().size(), size_t(1));
    }

    void failedOnlineSubmissionGoesOfflineWithoutLossOrDuplicate_data()
    {
        QTest::addColumn<bool>("answerLost");
        // In the first row the site books nothing; in the second it books the invoice and the
        // answer is lost on the way. The till sees a failure in both and cannot tell them apart,
        // so it has to treat them alike.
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
        // Answers the question after the failure with "go offline". The discard test leaves this
        // out, and there the same lost answer ends in the created state instead.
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
        // The online try is known to the site by a single local id, and it is that of the stored
        // sale.
        QCOMPARE(m_invoices->submissionCounts().keys(), QStringList{localId});
        // With the answer lost, the site already holds the invoice when the upload comes. The
        // shared local id is what allows the two to be recognised as one sale.
        QCOMPARE(m_invoices->submitted().size(), answerLost ? 1 : 0);
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        const std::vector<POSTransaction> failed = waitForTask(transactions.getFailedOfflineTransactions());
        QCOMPARE(failed.size(), size_t(1));
        QCOMPARE(failed.front().posTransactionId, std::optional(localId));
        // A failed submission is not picked up by itself the way a fresh offline sale is, so the
        // retry is started by hand.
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
        // The limit is set through the very connection the controller stores with, because SQLite
        // keeps max_page_count per connection.
        SqlConnection &connection = waitForTask(m_session->dbController().database())->connection();
        // SQLite does not lower the limit below the present size of the file, so asking for 1
        // freezes the file as it is: existing pages can be rewritten and no new ones added.
        connection.execute(u"PRAGMA max_page_count = 1"_s);
        waitForTask(controller.createTransaction());

        QCOMPARE(m_dialogs.errors, QStringList{AppLocalizations::instance()->translate(u"sale_not_stored_disk_full"_s)});
        QVERIFY(m_dialogs.offlineOrErrors.isEmpty());
        QVERIFY(!std::dynamic_pointer_cast<TransactionCreatedState>(controller.state()));
        // The state has to fall back to loaded and not busy, otherwise the cashier could neither
        // change nor finish the sale. The cart and the split payment are checked next for the same
        // reason.
        QVERIFY(std::dynamic_pointer_cast<LoadedState>(controller.state()));
        QVERIFY(!std::dynamic_pointer_cast<LoadedState>(controller.state())->busy->value());
        QCOMPARE(controller.currentTransaction().cart.lines().size(), 1);
        QCOMPARE(controller.payments().at(1)->amount, 10.0);
        QVERIFY(storedSales().empty());
        // The stock is untouched as well: a sale that could not be stored must not take its three
        // pieces.
        QCOMPARE(storedQuantity(), 50.0);
        // Storing comes before sending, so a sale that was not stored leaves no trace on the site.
        QVERIFY(m_invoices->submissionCounts().isEmpty());

        // Space freed: the same sale is finished as it stands.
        connection.execute(u"PRAGMA max_page_count = 1073741823"_s);
        waitForTask(controller.createTransaction());
        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        QCOMPARE(m_invoices->submitted().size(), 1);
        QCOMPARE(storedSales().size(), size_t(1));
        // Still the one error from the first try; the second added none.
        QCOMPARE(m_dialogs.errors.size(), 1);
    }

    void returnIsSubmittedWithItsAmountsAsPositives()
    {
        SalesTransactionController &controller = open(true, TransactionType::Returns);
        // The quantity is entered as a positive number for a return too, and two pieces give a
        // total of 20.00, not -20.00.
        fillAndPay(controller, 2);
        waitForTask(controller.validate());
        SalesTransactionViewModel &transaction = controller.currentTransaction();
        QCOMPARE(transaction.cart.grandTotal(), 20.0);
        QCOMPARE(transaction.cart.lines().constFirst()->enteredQuantity(), 2.0);
        controller.startCheckout();
        // Only the profile's ways allowed in returns pay it back.
        QCOMPARE(controller.payments().size(), 1);
        QCOMPARE(controller.payments().at(0)->id, u"Cash"_s);
        // There is a single method here, so the whole total goes on it, where pay() would split it
        // over two.
        controller.assignTotalGrandToSelectedPaymentMethod();
        QCOMPARE(controller.payments().at(0)->amount, 20.0);
        waitForTask(controller.createTransaction());

        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        const QList<SubmittedDraftInvoice> onServer = m_invoices->submitted();
        QCOMPARE(onServer.size(), 1);
        // The amounts carry no sign, so this flag and the stored transaction type below are what
        // tells a return from a sale.
        QVERIFY(onServer.constFirst().isReturn);
        QCOMPARE(storedSales().front().grandTotal, 20.0);
        QCOMPARE(storedSales().front().transactionType, TransactionType::Returns);
    }

    void saleHeldForApprovalIsSentAndTheScreenCleared()
    {
        SalesTransactionController &controller = open(true);
        // Set before the sale is validated, so the site's answers carry the warning from the
        // start.
        m_invoices->setApprovalWarning(u"The customer has overdue invoices."_s);
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        waitForTask(controller.createTransaction());

        QCOMPARE(m_dialogs.approvals, QStringList{u"The customer has overdue invoices."_s});
        QCOMPARE(m_invoices->submitted().size(), 1);
        QVERIFY(m_invoices->submitted().constFirst().sentForApproval);
        // Neither the site's documents nor a locally rendered receipt is printed, since the sale
        // is not final until it is approved.
        QVERIFY(m_printer->dialog.documents.isEmpty());
        QVERIFY(m_printer->renderer.pages.isEmpty());
        QVERIFY(controller.currentTransaction().cart.isEmpty());
        QCOMPARE(controller.state()->typeName(), u"LoadedState"_s);
    }

    void declinedApprovalKeepsTheStoredSaleForAnotherTry()
    {
        SalesTransactionController &controller = open(true);
        m_invoices->setApprovalWarning(u"The discount needs approval."_s);
        // No tries means that the approval question is answered with cancel.
        m_dialogs.approvalTries = 0;
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        waitForTask(controller.createTransaction());
        // The sale is stored but not submitted, and the screen has to stay usable for the next
        // try.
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
        // Sends the row that is already stored. createTransaction() is the call that stores a
        // sale, and repeating it is not needed here.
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
        // The sale had reached the site by the time the screen closed, so its row must end as sent
        // and synced. Left as a draft, it could be sold a second time.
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
            // Destroys the controller in the middle of its own createTransaction(), as closing the
            // screen would. The work already under way has to finish without it.
            m_controller.reset();
        };
        fillAndPay(controller);
        waitForTask(controller.validate());
        pay(controller);
        waitForTask(controller.createTransaction());
        // The local reference is dangling from here on, so the remaining checks go through
        // m_session and m_invoices.
        QVERIFY(!m_controller);

        QCOMPARE(m_invoices->submitted().size(), closedAfterSending ? 1 : 0);
        auto database = waitForTask(m_session->dbController().database());
        QStringList marks;
        // Reads the marks straight from the table, since the three of them together are what
        // counts. isSynced may be NULL, which would turn the joined text into NULL, hence the
        // COALESCE.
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
        // Two ways to the same created state: with the answer lost the site holds an invoice, with
        // the approval declined it holds none. The state's name does not tell them apart, so the
        // question put to the cashier has to.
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
        // The kept sale still has its three pieces taken off, 47; the deleted one has given them
        // back, 50.
        QCOMPARE(storedQuantity(), answerLost ? 47.0 : 50.0);
    }

    void answerNamingAnUnknownItemLeavesTheCartAsItWas()
    {
        SalesTransactionController &controller = open(true);
        // The offer names an item that the store of this test does not have, so the answer cannot
        // be carried over into the cart in full.
        m_invoices->setGivenItemOffer(GivenItemOffer{u"Free gift"_s, u"ITEM-NOT-HERE"_s, 1, u"Unit"_s});
        fillAndPay(controller);
        waitForTask(controller.validate());
        QVERIFY(!controller.validated.value());
        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY(m_dialogs.errors.constFirst().contains(u"ITEM-NOT-HERE"_s));
        SalesTransactionViewModel &transaction = controller.currentTransaction();
        QCOMPARE(transaction.cart.lines().size(), 1);
        QCOMPARE(transaction.cart.lines().constFirst()->enteredQuantity(), 3.0);
        // Even the invoice number from the answer is not taken: either the whole answer is applied
        // or none of it.
        QCOMPARE(transaction.invoiceId.value(), std::nullopt);
        QVERIFY(controller.offers().isEmpty());
    }

    /// A box of twelve held and resumed keeps its unit and its rate through the validation, the checkout
    /// and the stored sale.
    void aHeldBoxComesBackAtItsPrice()
    {
        // Holding a sale needs the right, a free place and a holding time, and the number of
        // minutes is the one asked for again below.
        m_profile.allowOnHoldTransactions = true;
        m_profile.maximumOnHoldTransactions = 3;
        m_profile.maximumTransactionHoldingTimeMinutes = 60;
        // Keeps the code ITEM-1, because storedQuantity() reads that item.
        POSItem boxed = unitItem(u"ITEM-1"_s, 9);
        boxed.uoms.append({u"ITEM-1"_s, u"Box"_s, 12});
        m_items = {boxed};
        SalesTransactionController &controller = open(true);
        waitForTask(controller.addItemToCart(SearchItemResult{boxed, std::nullopt}));
        // One box, as the line editor makes it of the piece at 9.00.
        const CartLinePtr line = controller.currentTransaction().cart.lines().constFirst();
        line->setSelectedUOM(u"Box"_s);
        // Twelve pieces at 9.00. Both rates are set, so the line has no discount.
        line->setBaseRate(108);
        line->setEnteredRate(108);
        waitForTask(controller.validate());
        QCOMPARE(controller.currentTransaction().cart.grandTotal(), 108.0);

        HeldDialogs heldDialogs;
        const std::unique_ptr<HeldTransactionCubit> held = heldSales(controller, heldDialogs);
        QVERIFY(waitForTask(held->holdCurrentTransaction(controller.paymentMethods(), 0)));
        // Holding the sale already takes the goods out of stock, counted in pieces: one box makes
        // 50 - 12 = 38.
        QCOMPARE(storedQuantity(), 38.0);
        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false, std::nullopt, false, false)));
        waitForTask(held->loadHeldTransactions());
        QCOMPARE(held->state().heldTransactions.size(), 1);
        held->selectTransaction(held->state().heldTransactions.constFirst());
        // Selecting the sale returns before it has been resumed, so the check is repeated until
        // the sale no longer counts as held.
        QTRY_COMPARE(waitForTask(controller.transactionManager().getNumActiveHeldTransactions(60)), 0);
        QVERIFY(heldDialogs.errors.isEmpty());

        // Validated again, the box goes to the server at its own rate, not at the piece's.
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        // The last request is the validation after the resume; the earlier ones were sent before
        // the sale was held.
        const QJsonObject sent = draftRequests().constLast().value(u"items"_s).toArray().at(0).toObject();
        QCOMPARE(sent.value(u"uom"_s).toString(), u"Box"_s);
        QCOMPARE(sent.value(u"rate"_s).toDouble(), 108.0);
        QCOMPARE(controller.currentTransaction().cart.grandTotal(), 108.0);

        controller.startCheckout();
        controller.selectPaymentMethod(controller.payments().at(0));
        controller.assignTotalGrandToSelectedPaymentMethod();
        waitForTask(controller.createTransaction());
        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        const QList<SubmittedDraftInvoice> onServer = m_invoices->submitted();
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(onServer.constFirst().grandTotal, 108.0);
        QCOMPARE(storedSales().size(), size_t(1));
        // Copied out, because storedSales() returns a temporary list.
        const POSTransactionItem stored = storedSales().front().items.constFirst();
        QCOMPARE(stored.selectedUOM, std::optional(u"Box"_s));
        QCOMPARE(stored.rate, 108.0);
        QCOMPARE(stored.quantity, 1.0);
        QCOMPARE(storedSales().front().grandTotal, 108.0);
    }

    /// 7.00 and 9.00 with 15 % VAT included sold offline: net and VAT are those of the 16.00 (13.91 and 2.09,
    /// not 6.09 + 7.83 and 0.91 + 1.17), on screen, on the receipt and as the site answers the same sale; the
    /// 4.00 given back on 20.00 in cash leaves the customer's credit where it was.
    void anOfflineSaleIsTotalledAsTheSiteTotalsItAndItsChangeIsNoCredit()
    {
        // The 15 % is included in the price, so it is taken out of the total and not added to it.
        m_profile.salesTaxes = {SalesTax{{u"VAT 15%"_s, u"VAT 15%"_s, 0}, 15, true}};
        m_profile.offlineMaximumCustomerCreditLimit = 500;
        // The template prints the four figures side by side, so the receipt can be checked with
        // one piece of text.
        m_profile.receiptPrintFormat = u"<p>{{net_total}} {{total_tax}} {{grand_total}} {{change_amount}}</p>"_s;
        m_items = {unitItem(u"ITEM-7"_s, 7), unitItem(u"ITEM-1"_s, 9)};
        SalesTransactionController &offline = open(false);
        for (const POSItem &sold : std::as_const(m_items)) {
            waitForTask(offline.addItemToCart(SearchItemResult{sold, std::nullopt}));
        }
        const POSCart &cart = offline.currentTransaction().cart;
        QCOMPARE(cart.total(), 16.0);
        // 16.00 / 1.15 = 13.913, so the net is 13.91 and the tax is the 2.09 that remains.
        // Rounding line by line would give a net of 13.92.
        QCOMPARE(cart.netTotal(), 13.91);
        QCOMPARE(cart.totalTaxes(), 2.09);
        // Offline there is no balance from the site, so the credit available comes from the limit
        // in the profile.
        QCOMPARE(offline.currentTransaction().loadedState()->customerBalance->value().availableCredit, 500.0);

        offline.startCheckout();
        offline.selectPaymentMethod(offline.payments().at(0));
        offline.updatePaymentAmount(20);
        waitForTask(offline.createTransaction());
        const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(offline.state());
        QVERIFY(submitted);
        QCOMPARE(submitted->transaction.changeAmount, 4.0);
        QVERIFY(m_printer->renderer.pages.constFirst().contains(u"13.91 2.09 16.00 4.00"_s));
        QCOMPARE(submitted->customerBalance->value(), POSCustomerBalance::of(std::nullopt, 0, 500, 0));
        auto customers = waitForTask(m_session->dbController().getCustomerRepository());
        // The 20.00 paid against 16.00 must not be booked as -4.00 unpaid, since the customer was
        // handed the change.
        QCOMPARE(waitForTask(customers.getCustomerById(u"CUST-1"_s))->totalUnpaid(), 0.0);

        // Gives the site the same included tax as the profile, so its own arithmetic can be
        // compared with the till's.
        m_invoices->setPricing({.includedTaxId = u"VAT 15%"_s, .includedTaxPercent = 15});
        // Replaces the offline controller, so neither it nor its cart may be used below this line.
        SalesTransactionController &online = open(true);
        for (const POSItem &sold : std::as_const(m_items)) {
            waitForTask(online.addItemToCart(SearchItemResult{sold, std::nullopt}));
        }
        waitForTask(online.validate());
        QVERIFY(online.validated.value());
        // After the validation these figures are the site's answer, no longer the till's own sum.
        const POSCart &priced = online.currentTransaction().cart;
        QCOMPARE(priced.netTotal(), 13.91);
        QCOMPARE(priced.totalTaxes(), 2.09);
        QCOMPARE(priced.grandTotal(), 16.0);
    }

    /// Generated carts sold offline show, print, store and upload the net, tax and total the site books for
    /// the same sale online, to the cent: piece and box, line discounts as percents and amounts, a whole-sale
    /// discount, tax-free and 15 % included lines. A cart without a taxed line has no tax.
    void offlineFiguresAreWhatTheSiteBooks()
    {
        m_profile.salesTaxes = {SalesTax{{u"VAT 15%"_s, u"VAT 15%"_s, 0}, 15, true}};
        m_profile.allowGrandTotalDiscount = true;
        m_profile.receiptPrintFormat = u"<p>{{net_total}} {{total_tax}} {{grand_total}}</p>"_s;
        m_items = tableItems();
        // The site is told the same tax rules as the till: 15 % included, and 0 for the items
        // whose stored entry says so.
        DraftInvoicePricing pricing{.includedTaxId = u"VAT 15%"_s, .includedTaxPercent = 15};
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (tableItemIsTaxFree(i)) {
                pricing.itemTaxPercents.insert(tableItemCode(i), 0);
            }
        }
        m_invoices->setPricing(pricing);
        // Has uploaded sales booked by the same fake invoices as online ones, so submitted() can
        // be used to check what synchronisation delivered.
        m_invoices->installUploads(*m_site);
        // The seed has to draw at least one cart made up of untaxed items alone, which is verified
        // after the offline loop. Another seed or count may need another choice.
        const QList<TableCart> carts = generatedCarts(60, 82);
        // Whole cents, so two sets of figures are either equal or not, with no tolerance that
        // could hide a difference of one cent.
        struct Figures {
            qint64 total = 0;
            qint64 net = 0;
            qint64 tax = 0;
            qint64 grand = 0;
            bool operator==(const Figures &) const = default;
            QString text() const
            {
                return QStringList{Cents::text(total), Cents::text(net), Cents::text(tax), Cents::text(grand)}.join(u" / "_s);
            }
        };
        const auto figuresOf = [](const POSCart &cart) {
            return Figures{Cents::of(cart.total()), Cents::of(cart.netTotal()), Cents::of(cart.totalTaxes()),
                           Cents::of(cart.grandTotal())};
        };
        QStringList faults;
        // Collects the faults instead of stopping at the first, so one run lists the carts that
        // differ along with their contents. The test fails at its very end if the list is not
        // empty.
        const auto expect = [&faults](bool holds, int number, const TableCart &cart, const QString &what) {
            if (!holds) {
                faults << u"cart %1 (%2): %3"_s.arg(number).arg(cart.text(), what);
            }
        };

        // Sold offline, one after the other on one till: shown, paid, stored, printed.
        QList<Figures> offline;
        // Kept in the order of the carts, so that a booking can be matched by its id whatever
        // order the uploads arrive in.
        QStringList localIds;
        int taxFreeCarts = 0;
        // One till sells the carts in turn, so a discount or a payment left over from one sale
        // would show up in the figures of the next.
        SalesTransactionController &till = open(false);
        for (int n = 0; n < carts.size(); ++n) {
            const TableCart &cart = carts.at(n);
            fill(till, cart);
            const Figures shown = figuresOf(till.currentTransaction().cart);
            offline << shown;
            // Holds for a cart of items 1, 3 and 5, say. One even item is enough to make the cart
            // a taxed one.
            if (std::ranges::all_of(cart.lines, [](const TableLine &line) { return tableItemIsTaxFree(line.item); })) {
                ++taxFreeCarts;
                expect(shown.tax == 0, n, cart, u"tax "_s + Cents::text(shown.tax) + u" without a taxed line"_s);
            }
            // The two parts have to add up to the cent after the whole-sale discount has been
            // spread over them. Rounding them independently could leave them a cent apart from the
            // total.
            expect(shown.net + shown.tax == shown.grand, n, cart, u"net and tax of "_s + shown.text());
            till.startCheckout();
            till.selectPaymentMethod(till.payments().at(0));
            till.assignTotalGrandToSelectedPaymentMethod();
            waitForTask(till.createTransaction());
            const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(till.state());
            QVERIFY2(submitted, qPrintable(cart.text()));
            localIds << submitted->transaction.posTransactionId.value();
            expect(Cents::of(submitted->transaction.grandTotal) == shown.grand, n, cart, u"stored grand total"_s);
            const QString printed = u"<p>%1 %2 %3</p>"_s.arg(Cents::text(shown.net), Cents::text(shown.tax),
                                                              Cents::text(shown.grand));
            // The last page is the receipt of the sale just finished, as the printer keeps the
            // pages of the earlier ones.
            expect(m_printer->renderer.pages.constLast().contains(printed), n, cart, u"the receipt lacks "_s + printed);
            QVERIFY(waitForTask(till.clearCurrentTransactionAndReload(false, std::nullopt, false, false)));
            // The profile has no default customer in this test, so each new sale has to be given
            // one again.
            waitForTask(till.updateCustomer(salesCustomer()));
        }
        QVERIFY2(taxFreeCarts > 0, "the seed draws no cart without a taxed line");

        // Uploaded, each booked by the site at the grand total the cart showed.
        waitForTask(till.syncController().syncNow());
        // The uploads arrive one by one, so the count is awaited with a generous limit instead of
        // the usual one.
        QTRY_COMPARE_WITH_TIMEOUT(m_invoices->submitted().size(), carts.size(), TestWaits::Bound);
        QMap<QString, qint64> booked;
        for (const SubmittedDraftInvoice &invoice : m_invoices->submitted()) {
            booked.insert(invoice.localId, Cents::of(invoice.grandTotal));
        }
        for (int n = 0; n < carts.size(); ++n) {
            // An id that was not booked reads as -1, which no cart total can equal, so a missing
            // upload is reported like a wrong amount.
            expect(booked.value(localIds.at(n), -1) == offline.at(n).grand, n, carts.at(n),
                   u"uploaded and booked at "_s + Cents::text(booked.value(localIds.at(n))) + u" for "_s
                       + offline.at(n).text());
        }

        // The same sales online: the site's figures are those the till showed offline.
        SalesTransactionController &online = open(true);
        // The carts are filled in the same way and order as offline, on a store that open() has
        // just created, so the site's pricing is the one thing that differs.
        for (int n = 0; n < carts.size(); ++n) {
            fill(online, carts.at(n));
            waitForTask(online.validate());
            QVERIFY2(online.validated.value(), qPrintable(carts.at(n).text()));
            const Figures priced = figuresOf(online.currentTransaction().cart);
            // All four figures have to match, not just the grand total: a cent moved from net to
            // tax is a fault as well.
            expect(priced == offline.at(n), n, carts.at(n),
                   u"offline "_s + offline.at(n).text() + u", the site "_s + priced.text());
            QVERIFY(waitForTask(online.clearCurrentTransactionAndReload(false, std::nullopt, false, false)));
            waitForTask(online.updateCustomer(salesCustomer()));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    /// A sale with a whole-sale discount of 0.50 in the cart: loading order SO-0011 (19.00) asks first, and
    /// staying keeps the sale; going on, the order is shown, sent and billed at its 19.00.
    void anOrderLoadedOverADiscountedSaleIsBilledAtItsOwnTotal()
    {
        m_profile.defaultTransactionType = u"Cash"_s;
        m_items = {item(), unitItem(u"ITEM-000001"_s, 6), unitItem(u"ITEM-000002"_s, 7)};
        // Adds the order endpoints to the site and hands their desk to the invoices, so an invoice
        // can be booked against an order.
        m_invoices->setInvoiceDesk(addOrderEndpoints(*m_site));
        SalesTransactionController &controller = open(true);
        // Declared after the controller and destroyed at the end of the function, before cleanup()
        // takes the controller away.
        Cashier cashier(*this, controller);
        fillAndPay(controller, 1);
        controller.cartService().setDiscountPercent(5);
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        // A pointer and not a reference, because it is set again after the order has been loaded.
        POSCart *cart = &controller.currentTransaction().cart;
        // The server's discount amount, which wins over any percent until the sale changes.
        QCOMPARE(cart->discountAmount(), std::optional(0.5));
        const QString clearQuestion = AppLocalizations::instance()->translate(u"clear_transaction"_s);

        m_dialogs.confirmAnswer = false;
        waitForTask(cashier.cubit.loadOrder(u"SO-0011"_s, false, true));
        QCOMPARE(m_dialogs.confirmations, QStringList{clearQuestion});
        QCOMPARE(cart->lines().size(), 1);
        QCOMPARE(cart->discountAmount(), std::optional(0.5));
        QCOMPARE(controller.currentTransaction().invoiceId.value(), std::optional(u"SINV-0001"_s));
        // The refused load left nothing behind: the cart, the discount, the draft's number and the
        // order details are all as they were before the question.
        QVERIFY(!cashier.cubit.state().orderDetails);

        m_dialogs.confirmAnswer = true;
        waitForTask(cashier.cubit.loadOrder(u"SO-0011"_s, false, true));
        QCOMPARE(m_dialogs.confirmations.size(), 2);
        QCOMPARE(cashier.cubit.state().getOrderDetailsStatus, CashierCubit::Status::loaded);
        // Taken again, so the checks below hold whether or not loading an order puts a new
        // transaction in place of the old one.
        cart = &controller.currentTransaction().cart;
        QCOMPARE(cart->lines().size(), 2);
        QCOMPARE(cart->discountValue(), 0.0);
        QCOMPARE(cart->grandTotal(), 19.0);

        controller.startCheckout();
        controller.selectPaymentMethod(controller.payments().at(0));
        controller.updatePaymentAmount(19);
        waitForTask(controller.createTransaction());
        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        // Had the 0.50 of the earlier sale stayed, the order would be billed at 18.50.
        QCOMPARE(draftRequests().constLast().value(u"grand_total_discount_value"_s).toDouble(), 0.0);
        const QList<SubmittedDraftInvoice> onServer = m_invoices->submitted();
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(onServer.constFirst().salesOrder, std::optional(u"SO-0011"_s));
        QCOMPARE(onServer.constFirst().grandTotal, 19.0);
    }

    /// A change of a validated sale with an applied offer: nothing the offer gave goes before the cashier has
    /// read the notice, which comes once; then its gift goes, the discounts the cashier gave (a line's and
    /// the whole sale's) stay, and the sale is priced again.
    void aChangeTellsOfTheOffersBeforeTheirDiscountsGo()
    {
        // Makes a change of the sale lead to a validation without the cashier asking for one,
        // which is what has to wait for the notice here.
        m_profile.validateOnChange = true;
        SalesTransactionController &controller = open(true);
        // The gift is the same item as the paid line, so the two cannot be told apart by their
        // code, only by isGivenItem.
        m_invoices->setGivenItemOffer(GivenItemOffer{u"Buy 3, get 1"_s, u"ITEM-1"_s, 1, u"Unit"_s});
        POSCart &cart = controller.currentTransaction().cart;
        // Three at 10.00 less 1.00 a unit typed, and 5 % off the whole sale.
        const CartLinePtr typed = CartLine::fromItem({}, m_profile.currency, item(), 0, 0, {.uoms = item().uoms});
        // Three at 9.00 after the discount make 27.00, and 5 % off leaves 25.65.
        typed->setEnteredQuantity(3);
        typed->setEnteredDiscountValue(1);
        cart.addLine(typed);
        cart.setDiscountPercent(5);
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        // Kept to prove later that the very same line survives the reset and not a rebuilt copy of
        // it.
        const CartLinePtr paid = cart.lines().constFirst();
        QCOMPARE(cart.lines().size(), 2);
        QVERIFY(cart.lines().at(1)->values().isGivenItem);
        QCOMPARE(controller.appliedOffers().size(), 1);
        QVERIFY(!controller.canValidate());
        // The count up to now; it must not grow until the notice has been read.
        const qsizetype validations = draftRequests().size();

        paid->increaseQuantity();
        // Fired twice in a row, as quick changes would be; the second must not bring up a second
        // notice.
        eventBus().fire(TransactionChangedEvent{});
        eventBus().fire(TransactionChangedEvent{});
        QCOMPARE(m_dialogs.resettingOffers, 1);
        // The gift line is still in the cart at this point. Only the validated mark and the list
        // of offers have gone.
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(paid->enteredDiscountValue(), 1.0);
        QVERIFY(!controller.validated.value());
        QVERIFY(controller.offers().isEmpty());
        QCOMPARE(draftRequests().size(), validations);

        QVERIFY(m_dialogs.resettingOffersButton);
        // Stands for the press of the button: the fake dialogs keep the callback, and calling it
        // lets the reset go on.
        m_dialogs.resettingOffersButton();
        QCOMPARE(cart.lines().constFirst(), paid);
        QCOMPARE(paid->enteredQuantity(), 4.0);
        QCOMPARE(paid->enteredDiscountValue(), 1.0);
        QCOMPARE(cart.discountPercent(), 5.0);
        // The validation follows the button by itself and takes its time, so it is awaited.
        QTRY_VERIFY_WITH_TIMEOUT(controller.validated.value(), TestWaits::Bound);
        // The one validation is the notice's: none went before it was read.
        QCOMPARE(draftRequests().size(), validations + 1);
        const QJsonObject sent = draftRequests().constLast();
        QCOMPARE(sent.value(u"grand_total_discount_percentage"_s).toDouble(), 5.0);
        const QJsonArray sentLines = sent.value(u"items"_s).toArray();
        // The request holds the cashier's line alone. The gift must not be sent, or the site would
        // price it as a sold item.
        QCOMPARE(sentLines.size(), 1);
        QCOMPARE(sentLines.at(0)[u"quantity"_s].toDouble(), 4.0);
        QCOMPARE(sentLines.at(0)[u"total_applied_discount_value"_s].toDouble(), 1.0);
        // 4 at 9.00 less 5 %, the server's gift free again.
        QCOMPARE(controller.currentTransaction().cart.grandTotal(), 34.2);
        QCOMPARE(m_dialogs.resettingOffers, 1);
    }

    /// Demo item 1's "Free gift" applied and given, the sale held and resumed: the held sale keeps the
    /// cashier's line alone, and validated again the site gives the gift once more, one gift line in all.
    void aHeldSaleWithAGiftComesBackWithOne()
    {
        m_profile.allowOnHoldTransactions = true;
        m_profile.maximumOnHoldTransactions = 3;
        m_profile.maximumTransactionHoldingTimeMinutes = 60;
        // The gift has to be in the store, otherwise the answer would be refused as one that names
        // an unknown item.
        m_items = {item(), unitItem(u"ITEM-8"_s, 4)};
        m_invoices->setGivenItemOffer(GivenItemOffer{.name = u"Free gift"_s, .itemCode = u"ITEM-8"_s,
                                                     .offeredFor = u"ITEM-1"_s});
        SalesTransactionController &controller = open(true);
        fillAndPay(controller);
        waitForTask(controller.validate());
        QCOMPARE(controller.offers().size(), 1);
        // Marks the offer as applied, and updateOfferStatus() then has the sale priced with it,
        // which brings in the gift line.
        QVERIFY(controller.updateOfferApplied(0));
        waitForTask(controller.updateOfferStatus());
        // Counts by code, which works here because the gift is a different item from the one sold.
        const auto given = [&controller] {
            return std::ranges::count_if(controller.currentTransaction().cart.lines(),
                                         [](const CartLinePtr &line) { return line->id() == u"ITEM-8"_s; });
        };
        QCOMPARE(given(), 1);
        QVERIFY(controller.validated.value());

        HeldDialogs heldDialogs;
        const std::unique_ptr<HeldTransactionCubit> held = heldSales(controller, heldDialogs);
        QVERIFY(waitForTask(held->holdCurrentTransaction(controller.paymentMethods(), 0)));
        QVERIFY(waitForTask(controller.clearCurrentTransactionAndReload(false, std::nullopt, false, false)));
        waitForTask(held->loadHeldTransactions());
        QCOMPARE(held->state().heldTransactions.size(), 1);
        // A reference into the cubit's state, so it is read before selectTransaction() below
        // changes that state.
        const POSTransaction &stored = *held->state().heldTransactions.constFirst();
        // A gift stored with the sale would come back as an ordinary line, and the next validation
        // would add a second one beside it.
        QCOMPARE(stored.items.size(), 1);
        QCOMPARE(stored.items.constFirst().id, u"ITEM-1"_s);
        QCOMPARE(stored.items.constFirst().quantity, 3.0);

        held->selectTransaction(held->state().heldTransactions.constFirst());
        QTRY_COMPARE(waitForTask(controller.transactionManager().getNumActiveHeldTransactions(60)), 0);
        QCOMPARE(controller.currentTransaction().cart.lines().size(), 1);
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        QCOMPARE(given(), 1);
        const QList<CartLinePtr> &lines = controller.currentTransaction().cart.lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(1)->values().isGivenItem);
        QCOMPARE(lines.at(0)->enteredQuantity(), 3.0);
        // Three at 10.00, with the gift at no charge.
        QCOMPARE(controller.currentTransaction().cart.grandTotal(), 30.0);
    }

    void aLineWithoutItsBatchIsAskedForBeforeItIsSold_data()
    {
        // Two ways to sell times two kinds of tracking; each pairing has to stop at the missing
        // code.
        QTest::addColumn<bool>("createOrder");
        QTest::addColumn<bool>("serial");
        QTest::newRow("batch, checkout") << false << false;
        QTest::newRow("batch, create order") << true << false;
        QTest::newRow("serial, checkout") << false << true;
        QTest::newRow("serial, create order") << true << true;
    }

    /// A batch- or serial-tracked line that came without its batch or serial (as a loaded quotation's or
    /// order's does): neither the checkout nor "create order" goes on, the line is opened in its editor;
    /// once it is given, the invoice or the order is sent with it.
    void aLineWithoutItsBatchIsAskedForBeforeItIsSold()
    {
        QFETCH(bool, createOrder);
        QFETCH(bool, serial);
        POSItem batched = unitItem(u"ITEM-10"_s, 12);
        // Exactly one of the two is required in each row, so the check cannot pass because of the
        // other.
        batched.isBatchRequired = !serial;
        batched.isSerialRequired = serial;
        m_items = {item(), batched};
        m_profile.defaultTransactionType = u"Cash"_s;
        m_invoices->setInvoiceDesk(addOrderEndpoints(*m_site));
        SalesTransactionController &controller = open(true);
        Cashier cashier(*this, controller, false);
        const CartLinePtr arrived = CartLine::fromItem({}, m_profile.currency, batched, 0, 0, {.uoms = batched.uoms});
        // Together with adding the line directly, this makes it look like a line that came with a
        // loaded document, for which no one has been asked for a batch or serial yet.
        arrived->markNotNew();
        controller.currentTransaction().cart.addLine(arrived, false);
        waitForTask(controller.validate());
        // The missing code does not stop the pricing. It stops the sale, which is tried next.
        QVERIFY(controller.validated.value());
        const CartLinePtr loaded = controller.currentTransaction().cart.lines().constFirst();
        QVERIFY(!loaded->values().batchCode && !loaded->values().serialNumber);
        const qsizetype requests = draftRequests().size();

        // Called twice, first without the code and then with it, so the refusal and the success
        // take the same path.
        const auto sell = [&] {
            if (createOrder) {
                waitForTask(cashier.cubit.sendToCashier(false, false, true, false, controller.paymentMethods()));
            } else {
                controller.startCheckout();
            }
        };
        sell();
        // A selected line is what opens the editor, so this shows that the cashier is led to the
        // line in question.
        QCOMPARE(controller.cartService().selectedCartLine.value(), loaded);
        QVERIFY(!std::dynamic_pointer_cast<TransactionCheckoutState>(controller.state()));
        QCOMPARE(draftRequests().size(), requests);

        // The editor's save, with the batch or serial given.
        if (serial) {
            loaded->setSerialNumber(u"SN-10-1"_s);
        } else {
            loaded->setBatchCode(u"B-10-1"_s);
        }
        // Closes the editor. It also makes the last check of the test meaningful: a line selected
        // then would have been asked for again.
        controller.cartService().selectedCartLine.setValue(nullptr);
        sell();
        // Creating the order has sent its request already, whereas the checkout still needs a
        // payment before anything goes out.
        if (!createOrder) {
            QVERIFY(std::dynamic_pointer_cast<TransactionCheckoutState>(controller.state()));
            controller.selectPaymentMethod(controller.payments().at(0));
            controller.assignTotalGrandToSelectedPaymentMethod();
            waitForTask(controller.createTransaction());
            QCOMPARE(m_invoices->submitted().size(), 1);
        }
        // One request more in both cases, so the refused first try sent nothing.
        QCOMPARE(draftRequests().size(), requests + 1);
        const QJsonObject sent = draftRequests().constLast();
        QVERIFY(sent.value(u"is_submit"_s).toBool());
        const QJsonObject sold = sent.value(u"items"_s).toArray().at(0).toObject();
        const QString given = serial ? u"SN-10-1"_s : u"B-10-1"_s;
        QCOMPARE(sold.value(serial ? u"serial_number"_s : u"batch_number"_s).toString(), given);
        QVERIFY(!controller.cartService().selectedCartLine.value());
    }

    /// An order whose line the site keeps with its batch is paid without the batch asked for again, and
    /// the invoice paying it carries the batch.
    void anOrdersBatchGoesToItsInvoice()
    {
        POSItem batched = unitItem(u"ITEM-10"_s, 12);
        batched.isBatchRequired = true;
        m_items = {item(), batched};
        m_profile.defaultTransactionType = u"Cash"_s;
        // Answers with a fixed order of two pieces at 12.00, 24.00 in all. Its line brings the
        // batch B-10-1, which is the value followed to the invoice.
        m_site->addEndpoint("GET", posEndpointPath(u"get_order_details"_s), [](const RecordedRequest &) {
            return FakeResponse::envelope(QJsonDocument::fromJson(R"({"id":"SO-0099","has_offer":false,
                "grand_total":24,"outstanding_amount":24,"additional_discount_percentage":0,"discount_amount":0,
                "currency":{"id":"SAR","title":"SAR"},"customer":{"id":"CUST-1","title":"Amal Saleh","email":null,
                "national_id":null,"phone":null,"territory":null,"customer_group":null,
                "customer_type":{"id":"Individual","title":"Individual"},"profile_picture_url":null,"total_unpaid":0,
                "notes":null,"credit_limit":500},"items":[{"id":"ITEM-10","title":"Batched","line_id":"SO-0099-R1",
                "quantity":2,"rate":12,"price_list_rate":12,"discount_amount":0,"taxes":[],"uom":"Unit",
                "invoice_offer_id":[],"is_given_item":false,"item_id":"SO-0099-R1","batch_number":"B-10-1",
                "serial_number":null}],"sales_persons":[],"applied_offers_count":0,"approval_status":null,
                "prepayment_details":{"total_advance_paid":0,"prepayment_request":null},"is_credit_facility":false})")
                                              .object());
        });
        SalesTransactionController &controller = open(true);
        Cashier cashier(*this, controller);
        waitForTask(cashier.cubit.loadOrder(u"SO-0099"_s, false, true));
        QCOMPARE(cashier.cubit.state().getOrderDetailsStatus, CashierCubit::Status::loaded);
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        const CartLinePtr loaded = controller.currentTransaction().cart.lines().constFirst();
        QCOMPARE(loaded->values().batchCode, std::optional(u"B-10-1"_s));

        controller.startCheckout();
        // No line was opened in the editor: the batch from the order counts as given, although the
        // item requires one.
        QVERIFY(!controller.cartService().selectedCartLine.value());
        QVERIFY(std::dynamic_pointer_cast<TransactionCheckoutState>(controller.state()));
        controller.selectPaymentMethod(controller.payments().at(0));
        controller.assignTotalGrandToSelectedPaymentMethod();
        waitForTask(controller.createTransaction());
        QCOMPARE(m_invoices->submitted().size(), 1);
        QCOMPARE(m_invoices->submitted().constFirst().salesOrder, std::optional(u"SO-0099"_s));
        // The batch has to survive loading, validation and submission; this is the end of that
        // path.
        QCOMPARE(m_invoices->submitted().constFirst().lines.constFirst().batchNumber, std::optional(u"B-10-1"_s));
    }

    /// A seller who takes payment makes an order of the sale and it comes back to be paid: before the
    /// payment it is priced as an invoice, so the site books the payment under that invoice, and the sale
    /// is stored and printed under it, never under the order's number.
    void anOrderPaidRightAfterItWasCreatedIsBookedUnderItsInvoice()
    {
        m_profile.defaultTransactionType = u"Cash"_s;
        m_invoices->setInvoiceDesk(addOrderEndpoints(*m_site));
        SalesTransactionController &controller = open(true);
        Cashier cashier(*this, controller, false);
        // One piece and no payment yet: the order is made first and paid afterwards.
        fillAndPay(controller, 1);
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        // Differs from the call in the batch test in its fourth argument. Here the order is loaded
        // back into the same controller, as the status on the next line shows.
        waitForTask(cashier.cubit.sendToCashier(false, false, true, true, controller.paymentMethods()));
        QCOMPARE(cashier.cubit.state().getOrderDetailsStatus, CashierCubit::Status::loaded);
        // A missing number becomes an empty text, which fails the check on the prefix and is shown
        // in the message.
        const QString order = controller.currentTransaction().invoiceId.value().value_or(QString());
        QVERIFY2(order.startsWith(u"SO-"_s), qPrintable(order));
        // The order was never priced as this sale's invoice: it is validated before it is paid.
        QVERIFY(!controller.validated.value());
        // Replaces the number of the order with that of an invoice. Paying without this step would
        // send the order's number as the invoice.
        waitForTask(controller.validate());
        QVERIFY(controller.validated.value());
        const QString invoice = controller.currentTransaction().invoiceId.value().value_or(QString());
        QVERIFY2(invoice.startsWith(u"SINV-"_s), qPrintable(invoice));

        controller.startCheckout();
        controller.selectPaymentMethod(controller.payments().at(0));
        controller.assignTotalGrandToSelectedPaymentMethod();
        waitForTask(controller.createTransaction());
        QVERIFY(std::dynamic_pointer_cast<TransactionSubmittedState>(controller.state()));
        QCOMPARE(draftRequests().constLast().value(u"invoice"_s).toString(), invoice);
        const QList<SubmittedDraftInvoice> onServer = m_invoices->submitted();
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(onServer.constFirst().invoiceId, invoice);
        // The link to the order is kept beside the invoice number, so the site can settle the
        // order with this payment.
        QCOMPARE(onServer.constFirst().salesOrder, std::optional(order));
        QCOMPARE(storedSales().front().serverId, std::optional(invoice));
        QCOMPARE(m_printer->dialog.titles.size(), 2);
        for (const QString &title : std::as_const(m_printer->dialog.titles)) {
            // Each title ends with a space and the invoice number, so a document printed under the
            // order's number would fail here.
            QVERIFY2(title.endsWith(u' ' + invoice), qPrintable(title));
        }
    }
};

QTEST_MAIN(TestSalesFlow)
#include "tst_sales_flow.moc"
