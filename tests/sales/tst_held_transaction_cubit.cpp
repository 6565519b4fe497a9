/*
 * Checks how HeldTransactionCubit puts a sale aside, lists, resumes and expires held sales, and
 * how the manager deletes them, using a real local database. open() builds session, manager and
 * cubit on a new database and adds two stocked items; a test then stores held sales directly or
 * fills the current sale with prepareSale(). Results are read from the cubit's state, the recorded
 * dialogs and the stock. Stock is the cross-check throughout: holding takes units out, and
 * deletion or expiry must put the same number back. Each test calls open() itself, because the
 * profile's limits differ.
 */
#include "pos_v3/transactions/held_transaction_cubit.h"

#include "app/core/app_localizations.h"
#include "pos_v3/database/database_error.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Goes into the profile and into the direct manager queries, so that cubit and test agree on what
// has expired.
constexpr qint64 HoldingMinutes = 60;

// Records messages instead of showing them, so a refusal can be checked without a window blocking
// the test.
struct FakeDialogs : HeldTransactionDialogs {
    QStringList errors;
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors.append(message);
        co_return;
    }
};

// The two arguments are the switches that decide whether a sale may be held; the holding time
// stays fixed.
POSProfileData profile(bool allowHolding, qint64 maximum)
{
    POSProfileData data;
    data.posProfileId = u"POS-1"_s;
    data.currency = {u"SAR"_s, u"SAR"_s};
    data.allowOnHoldTransactions = allowHolding;
    data.maximumOnHoldTransactions = maximum;
    data.maximumTransactionHoldingTimeMinutes = HoldingMinutes;
    return data;
}

// The price belongs to the unit being sold, not to a stock unit: item A costs 60 and is sold by
// the box of 12, hence 5 per unit.
POSItem item(const QString &code, double price, QList<ItemUnitOfMeasurement> uoms)
{
    POSItem result;
    result.id = code;
    result.title = u"Item "_s + code;
    result.priceListRate = price;
    result.defaultUOM = u"Unit"_s;
    result.uoms = std::move(uoms);
    return result;
}

// The unit need not be among the item's uoms; prepareSale() makes use of that. An item without a
// list price gets rate 0.
CartLinePtr cartLine(const POSItem &of, int lineNumber, const QString &unit, double quantity)
{
    CartLineValues values;
    values.lineNumber = lineNumber;
    values.currency = {u"SAR"_s, u"SAR"_s};
    values.selectedUOM = unit;
    auto line = std::make_shared<CartLine>(of, of.priceListRate.value_or(0), std::move(values));
    line->setEnteredQuantity(quantity);
    return line;
}

POSCustomer customer()
{
    POSCustomer result;
    result.id = u"CUST-1"_s;
    result.title = u"Walk-in"_s;
    return result;
}

// Expected texts go through the same lookup as the dialogs, so the tests do not depend on the
// wording or language.
QString translated(const QString &key)
{
    return AppLocalizations::instance()->translate(key);
}
} // namespace

class TestHeldTransactionCubit : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    UserSessionData m_user;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<POSTransactionManager> m_manager;
    // Handed to the cubit in open(). A note set here ends up in the stored transaction, so init()
    // empties it between tests.
    Observable<QString> m_notes;
    FakeDialogs m_dialogs;
    // Filled by the callback given to the cubit, which stands in for whatever would resume a sale.
    QList<POSTransaction> m_resumed;
    // Uses the manager, session, notes and dialogs above, so it is the first to be released.
    std::unique_ptr<HeldTransactionCubit> m_cubit;
    int m_siteNumber = 0;

    // Creates the objects in order of dependence: controller, session, manager, cubit. A second
    // call within one test needs cleanup() first, so that the old cubit does not outlive its
    // session.
    void open(const POSProfileData &data, bool online = false)
    {
        // A new number gives a new database, so stock starts again at 100 and 50.
        auto controller = std::make_shared<POSDatabaseController>(u"held-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-1"_s, {}, {}}, data, controller);
        m_session->resetCurrentTransaction(online);
        m_manager = std::make_unique<POSTransactionManager>(*m_session, m_user);
        m_cubit = std::make_unique<HeldTransactionCubit>(
            m_notes,
            [this](POSTransaction transaction) -> QCoro::Task<> {
                m_resumed.append(std::move(transaction));
                co_return;
            },
            *m_manager, *m_session, TransactionType::Sales, m_user, m_dialogs);
        // Starting stock is 100 of A and 50 of B, counted in the default unit. The stock sums in
        // the tests start from these numbers.
        execute(u"INSERT INTO POSItemEntity (itemCode, itemTitle, disabled, itemGroupId, isBatchRequired, "
                "isSerialRequired, attributes, maxAllowedDiscountPercent, quantity, defaultUOM, description, imageUrl, "
                "companyPartsMovementCode, companyGrossProfitCode, companyCostMarkupPercentage, "
                "warehousePartsMovementCode, warehouseGrossProfitCode, warehouseCostMarkupPercentage, "
                "minimumSellingRate) VALUES ('A', 'A', 0, 'Drugs', 0, 0, '', 0.0, 100.0, 'Unit', '', '', '', '', 0.0, "
                "'', '', 0.0, 0.0), ('B', 'B', 0, 'Drugs', 0, 0, '', 0.0, 50.0, 'Unit', '', '', '', '', 0.0, '', '', "
                "0.0, 0.0)"_s);
        // The factors turn sold units into stock units: a box of A takes 12. B has no Carton here,
        // the unit in which prepareSale() sells it.
        execute(u"INSERT INTO POSItemUnitOfMeasurementEntity (itemCode, unitOfMeasurement, conversionFactor) "
                "VALUES ('A', 'Unit', 1), ('A', 'Box', 12), ('B', 'Unit', 1)"_s);
    }

    // Writes past the repositories, for states they would not produce, such as a table that has
    // gone missing.
    void execute(const QString &sql)
    {
        waitForTask(m_session->dbController().database())->connection().execute(sql);
    }

    // Reads the stored figure rather than one kept by the session. An unknown item code throws
    // from value() instead of passing as stock 0.
    double stockOf(const QString &itemCode)
    {
        struct Quantity {
            double value = 0;
            // The column name must match the alias in the query below.
            static Quantity fromRow(const SqlRow &row) { return {row.real(u"value"_s)}; }
        };
        return waitForTask(m_session->dbController().database())
            ->connection()
            .querySingle<Quantity>(u"SELECT quantity AS value FROM POSItemEntity WHERE itemCode = ?1"_s, {itemCode})
            .value()
            .value;
    }

    // Compares the beginning alone, since a message may go on with details such as the database's
    // error text.
    bool hasLog(const QString &start)
    {
        for (const LogRecord &record : m_environment.logHistory().records()) {
            if (record.message.startsWith(start)) {
                return true;
            }
        }
        return false;
    }

    /// A held sale of one A stored `secondsAgo` seconds ago; its transaction id.
    QString storeOneHeld(qint64 secondsAgo)
    {
        POSTransaction held;
        held.shiftId = u"SHIFT-1"_s;
        held.userId = u"cashier@example.com"_s;
        held.deviceId = u"DEVICE-1"_s;
        // Backdating is how a test gets an expired sale without waiting.
        held.timestamp = QDateTime::currentDateTime().addSecs(-secondsAgo);
        held.currency = {u"SAR"_s, u"SAR"_s};
        held.customer = {u"CUST-1"_s, u"Walk-in"_s};
        held.held = true;
        POSTransactionItem line;
        line.id = u"A"_s;
        line.title = u"A"_s;
        line.quantity = 1;
        line.selectedUOM = u"Unit"_s;
        held.items = {line};
        // Goes straight to the repository, so neither the limit nor the customer check of the
        // cubit applies. Storing still takes the one unit of A out of stock.
        auto repository = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(repository.createTransaction(held));
    }

    // Lowers the stock of A by `count`, as each stored sale holds one unit.
    void storeHeld(int count, qint64 secondsAgo)
    {
        for (int i = 0; i < count; ++i) {
            storeOneHeld(secondsAgo);
        }
    }

    // One box of A at 60 and two cartons of B at 10 come to 80 locally, while the fetched total
    // says 100. A stored total of 100 therefore shows which of the two was used.
    void prepareSale()
    {
        SalesTransactionViewModel &sale = m_session->currentTransaction();
        sale.updateCustomer(customer());
        const POSItem a = item(u"A"_s, 60, {{u"A"_s, u"Unit"_s, 1}, {u"A"_s, u"Box"_s, 12}});
        const POSItem b = item(u"B"_s, 10, {{u"B"_s, u"Unit"_s, 1}});
        sale.cart.addLine(cartLine(a, 1, u"Box"_s, 1), false);
        // A unit the line does not list: its price stays the stored base price.
        sale.cart.addLine(cartLine(b, 2, u"Carton"_s, 2), false);
        // The server's totals win over the local sums: a known grand total of 100.
        sale.cart.updateFetchedData(0, 100, 100);
    }

private Q_SLOTS:
    // No site is started in this class: holding, loading and deleting are judged by the local
    // database alone. The path must be set before open() creates a controller.
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_user.site = QUrl(u"http://127.0.0.1:9"_s);
        m_user.token = u"token"_s;
        m_user.userId = u"cashier@example.com"_s;
    }

    // Clears what was recorded by the test before. Session and cubit are not made here but in
    // open(), with the profile the test needs.
    void init()
    {
        m_dialogs.errors.clear();
        m_resumed.clear();
        m_notes.setValue(QString());
    }

    // Users go before what they use: the cubit refers to the manager and session, the manager to
    // the session. Also called from within a test that opens several databases.
    void cleanup()
    {
        m_cubit.reset();
        m_manager.reset();
        m_session.reset();
    }

    // The last two rows pin the order of the checks. With three held and no customer the limit is
    // reported; with two held there is room, and the missing customer is.
    void holdingIsRefused_data()
    {
        QTest::addColumn<bool>("allowHolding");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<int>("alreadyHeld");
        QTest::addColumn<bool>("hasCustomer");
        QTest::addColumn<QString>("message");
        QTest::newRow("holding not allowed") << false << qint64(3) << 0 << true << u"cannot_add_new_hold_transaction"_s;
        QTest::newRow("maximum 0") << true << qint64(0) << 0 << true << u"cannot_add_new_hold_transaction"_s;
        QTest::newRow("at the maximum") << true << qint64(3) << 3 << true << u"cannot_add_new_hold_transaction"_s;
        QTest::newRow("limit before customer") << true << qint64(3) << 3 << false << u"cannot_add_new_hold_transaction"_s;
        QTest::newRow("no customer") << true << qint64(3) << 2 << false << u"select_customer_first"_s;
    }

    void holdingIsRefused()
    {
        QFETCH(bool, allowHolding);
        QFETCH(qint64, maximum);
        QFETCH(int, alreadyHeld);
        QFETCH(bool, hasCustomer);
        QFETCH(QString, message);
        open(profile(allowHolding, maximum));
        // A minute old is well within the hour, so these sales count towards the limit.
        storeHeld(alreadyHeld, 60);
        prepareSale();
        if (!hasCustomer) {
            m_session->currentTransaction().updateCustomer(std::nullopt);
        }

        QVERIFY(!waitForTask(m_cubit->holdCurrentTransaction({}, 0)));
        QCOMPARE(m_dialogs.errors, QStringList{translated(message)});
        // A refusal leaves no trace: same number of held sales, and stock lowered just by those
        // stored beforehand, for example 100 − 3 = 97.
        QCOMPARE(waitForTask(m_manager->getNumActiveHeldTransactions(HoldingMinutes)), alreadyHeld);
        QCOMPARE(stockOf(u"A"_s), 100.0 - alreadyHeld);
        // Being refused is not a failed request, so the status never leaves initial.
        QCOMPARE(m_cubit->state().holdTransactionStatus, RequestStatus::initial);
    }

    // Two sales of ten minutes and five of 61 minutes are stored, seven units in total. Expired
    // ones must not use up the limit of three, so holding is allowed once they have been cleared
    // away.
    void expiredHeldTransactionsAreDeletedWithTheirStockGivenBack()
    {
        open(profile(true, 3));
        storeHeld(2, 10 * 60);
        storeHeld(5, (HoldingMinutes + 1) * 60);
        QCOMPARE(stockOf(u"A"_s), 93.0);

        // The check loads the list first, and that loading also removes what has expired.
        QVERIFY(waitForTask(m_cubit->canHoldTransaction()));
        QCOMPARE(m_cubit->state().getHeldTransactionsStatus, RequestStatus::success);
        QCOMPARE(m_cubit->state().heldTransactions.size(), 2);
        QVERIFY(m_cubit->state().heldTransactions.first()->held);
        // The five deleted sales return one unit each: 93 + 5 = 98.
        QCOMPARE(stockOf(u"A"_s), 98.0);
        // With a window of 6000 minutes the expired sales would still be found if they had been
        // filtered out rather than deleted.
        QCOMPARE(waitForTask(m_manager->getActiveHeldTransactions(100 * HoldingMinutes)).size(), size_t(2));
        QVERIFY(hasLog(u"Cleaning up 5 draft transaction(s)"_s));
        // The cashier is told how many expired until the notice has been seen.
        QCOMPARE(m_cubit->state().expiredHeldTransactions, 5);
        // This second load finds nothing expired, yet must not reset the count to 0 before the
        // cashier has seen it.
        waitForTask(m_cubit->loadHeldTransactions());
        QCOMPARE(m_cubit->state().expiredHeldTransactions, 5);
        m_cubit->acknowledgeExpired();
        QCOMPARE(m_cubit->state().expiredHeldTransactions, 0);
    }

    // The limit is inclusive: a sale held for exactly 3600 seconds stays, one second more and it
    // would be deleted.
    void aHeldTransactionExactlyAtTheLimitIsStillActive()
    {
        // Stored times and the store's clock are compared in whole seconds: a try counts only when storing
        // and loading fell into one second. One that crossed a second (a busy machine) proves nothing and
        // is made again on a fresh site.
        for (int tries = 1;; ++tries) {
            // Bounds the retries, so that a very slow machine ends in a clear failure and not in
            // an endless loop.
            QVERIFY2(tries <= 20, "Storing and loading never fell into one second");
            // Releases the cubit before open() replaces the session it works on.
            cleanup();
            open(profile(true, 3));
            // Taken before storing and compared after loading. If both fall into one second, the
            // age seen by the load was exactly the limit.
            const qint64 second = QDateTime::currentSecsSinceEpoch();
            storeOneHeld(HoldingMinutes * 60);
            waitForTask(m_cubit->loadHeldTransactions());
            if (QDateTime::currentSecsSinceEpoch() == second) {
                break;
            }
        }
        QCOMPARE(m_cubit->state().heldTransactions.size(), 1);
        QCOMPARE(stockOf(u"A"_s), 99.0);
    }

    // Follows one sale from the cart into the database. Stored base prices are per stock unit,
    // whatever unit the cashier sold in.
    void holdingStoresTheSaleWithItsPricesPerUnit()
    {
        open(profile(true, 3), true);
        prepareSale();
        m_session->currentTransaction().updateInvoiceId(u"SINV-1"_s);
        m_notes.setValue(u"Back at five"_s);
        // 60 + 50 = 110 is paid against a total of 100, which gives the change of 10 below; the
        // 42.5 passed along does not end up as change.
        const QList<LocalizedObject> payments{{u"Cash"_s, u"Cash"_s, 60}, {u"Card"_s, u"Card"_s, 50}};
        QSignalSpy changes(m_cubit.get(), &HeldTransactionCubit::stateChanged);

        QVERIFY(waitForTask(m_cubit->holdCurrentTransaction(payments, 42.5, true)));
        QVERIFY(m_dialogs.errors.isEmpty());
        // After a successful hold the cubit is back at its default state, ready for the next sale.
        QCOMPARE(m_cubit->state(), HeldTransactionState());
        QVERIFY(changes.size() >= 4); // loading and loaded, storing and stored, reset
        // The live cart line is given its price per stock unit too: 60 for a box of 12 makes 5.
        QCOMPARE(m_session->currentTransaction().cart.lines().first()->values().originPrice, std::optional(5.0));

        const auto held = waitForTask(m_manager->getActiveHeldTransactions(HoldingMinutes));
        QCOMPARE(held.size(), size_t(1));
        const POSTransaction &record = held.front();
        QVERIFY(record.held);
        QVERIFY(record.isReadyOnly);
        QCOMPARE(record.notes, std::optional(u"Back at five"_s));
        QCOMPARE(record.serverId, std::optional(u"SINV-1"_s));
        QCOMPARE(record.customer.id, u"CUST-1"_s);
        QCOMPARE(record.shiftId, u"SHIFT-1"_s);
        QCOMPARE(record.grandTotal, 100.0);
        QCOMPARE(record.changeAmount, 10.0);
        QCOMPARE(record.payments.size(), 2);
        QCOMPARE(record.payments[1].paymentMethod.id, std::optional(u"Card"_s));
        QCOMPARE(record.payments[1].amount, 50.0);
        QCOMPARE(record.needsReview, std::nullopt);
        QCOMPARE(record.dueDate, std::nullopt);
        QCOMPARE(record.items.size(), 2);
        QCOMPARE(record.items[0].basePrice, 5.0);
        // Carton is not a listed unit, so there is no factor to divide by and the price stays at
        // 10.
        QCOMPARE(record.items[1].basePrice, 10.0);
        QCOMPARE(record.items[1].quantity, 2.0);
        // A box is 12 stock units.
        QCOMPARE(stockOf(u"A"_s), 88.0);
        // For the same reason two cartons take two stock units: 50 − 2 = 48.
        QCOMPARE(stockOf(u"B"_s), 48.0);
    }

    // 30 paid against 100 would give −70; change stops at 0 while the payment is stored as
    // entered.
    void aShortPaidHeldSaleStoresNoChange()
    {
        open(profile(true, 3));
        prepareSale();
        QVERIFY(waitForTask(m_cubit->holdCurrentTransaction({{u"Cash"_s, u"Cash"_s, 30}}, 42.5)));
        const auto held = waitForTask(m_manager->getActiveHeldTransactions(HoldingMinutes));
        QCOMPARE(held.front().changeAmount, 0.0);
        QCOMPARE(held.front().payments.first().amount, 30.0);
    }

    void aFailedHoldStoresNothingAndSaysSo()
    {
        open(profile(true, 3));
        prepareSale();
        // Without its table the payment cannot be written, which makes the hold fail while it is
        // storing.
        execute(u"ALTER TABLE POSPaymentEntity RENAME TO GonePayments"_s);

        // The error reaches the caller as an exception, and the state is set to error as well.
        // Neither a held sale nor a lower stock may remain, so the parts are stored together or
        // not at all.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, waitForTask(m_cubit->holdCurrentTransaction({{u"Cash"_s, u"Cash"_s, 30}}, 0)));
        QCOMPARE(m_cubit->state().holdTransactionStatus, RequestStatus::error);
        QCOMPARE(waitForTask(m_manager->getNumActiveHeldTransactions(HoldingMinutes)), 0);
        QCOMPARE(stockOf(u"A"_s), 100.0);
    }

    // A load that fails means the number of held sales is unknown, and holding is then refused
    // with the message used for the limit. In contrast to a failed store, no exception reaches the
    // caller.
    void aFailedLoadKeepsTheListAndTellsWhy()
    {
        open(profile(true, 3));
        storeHeld(2, 60);
        waitForTask(m_cubit->loadHeldTransactions());
        const auto loaded = m_cubit->state().heldTransactions;
        QCOMPARE(loaded.size(), 2);
        execute(u"ALTER TABLE POSTransactionEntity RENAME TO GoneTransactions"_s);

        prepareSale();
        QVERIFY(!waitForTask(m_cubit->holdCurrentTransaction({}, 0)));
        QCOMPARE(m_dialogs.errors, QStringList{translated(u"cannot_add_new_hold_transaction"_s)});
        const HeldTransactionState &state = m_cubit->state();
        QCOMPARE(state.getHeldTransactionsStatus, RequestStatus::error);
        // The database's own message names the table it could not find, so the text shows the
        // cause and not just that something failed.
        QVERIFY(state.errorText().contains(u"POSTransactionEntity"_s));
        // The list holds shared pointers, so equality here means the very same objects were kept.
        QCOMPARE(state.heldTransactions, loaded);
        QVERIFY(hasLog(u"Error fetching held transactions: "_s));
    }

    // The callback receives a copy equal in value, while selection goes by identity: an equal
    // transaction in another object is not selected.
    void selectingResumesTheVeryTransaction()
    {
        open(profile(true, 3));
        storeHeld(1, 60);
        waitForTask(m_cubit->loadHeldTransactions());
        const auto chosen = m_cubit->state().heldTransactions.first();

        m_cubit->selectTransaction(chosen);
        QCOMPARE(m_resumed, QList<POSTransaction>{*chosen});
        QVERIFY(m_cubit->isSelected(chosen));
        QVERIFY(!m_cubit->isSelected(std::make_shared<const POSTransaction>(*chosen)));
    }

    // An empty refusal means the deletion went through; otherwise the text names the rule that
    // stopped it. A sale must exist, be held and still be a draft.
    void deletingAHeldTransaction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::optional<QString>>("refusal");
        QTest::newRow("held draft") << u"held"_s << std::optional<QString>();
        QTest::newRow("unknown") << u"unknown"_s << std::optional(u"Transaction 'POS-x' not found"_s);
        QTest::newRow("not held") << u"draft"_s << std::optional(u"Cannot delete a non-held transaction"_s);
        QTest::newRow("completed") << u"completed"_s << std::optional(u"Held transaction must be a draft"_s);
    }

    void deletingAHeldTransaction()
    {
        QFETCH(QString, kind);
        QFETCH(std::optional<QString>, refusal);
        open(profile(true, 3));
        QString id = storeOneHeld(60);
        if (kind == u"unknown"_s) {
            id = u"POS-x"_s;
        } else if (kind == u"draft"_s) {
            // Has no WHERE clause because a single transaction is stored at this point.
            execute(u"UPDATE POSTransactionEntity SET isHeld = 0"_s);
        } else if (kind == u"completed"_s) {
            waitForTask(m_manager->markNonDraft(id));
        }

        QCOMPARE(waitForTask(m_manager->deleteHeldTransaction(id)), refusal);
        // Storing took the stock to 99. A refused deletion must leave it there; a successful one
        // returns the unit.
        QCOMPARE(stockOf(u"A"_s), refusal ? 99.0 : 100.0);
    }

    // reset() would normally clear the list and emit a change. After close() it must do neither,
    // so late calls cannot reach listeners.
    void nothingIsEmittedAfterClose()
    {
        open(profile(true, 3));
        storeHeld(1, 60);
        waitForTask(m_cubit->loadHeldTransactions());
        // Attached after loading, so that the changes from the load are not counted.
        QSignalSpy changes(m_cubit.get(), &HeldTransactionCubit::stateChanged);

        m_cubit->close();
        m_cubit->reset();
        QCOMPARE(changes.size(), 0);
        QCOMPARE(m_cubit->state().heldTransactions.size(), 1);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp file and not
// in a header.
QTEST_MAIN(TestHeldTransactionCubit)
#include "tst_held_transaction_cubit.moc"
