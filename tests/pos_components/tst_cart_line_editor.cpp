// The cart-line editor against the real sales controller, cart service and cart over a real store: a
// working copy that the line takes only on a save that passed every check.

#include "pos_v3/components/cart/cart_controller.h"
#include "pos_v3/components/cart/cart_line_details_controller.h"

#include "sales_screen.h"

#include "app/core/event_bus.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "one_time_code_answers.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/sales_transaction_rules.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
/// "ITEM-1": 10 a unit, at most 12.5 % off and 10 units a sale; sold by the unit or the box of 12.
POSItem limitedItem()
{
    // Starts from the shared sales item and overrides what the limits need. With a price of 10,
    // the 12.5 % cap allows 1.25 off a unit and 15 off a box of 120.
    POSItem item = salesItem();
    item.itemGroup = {u"Pain"_s, u"Pain"_s};
    item.quantity = 50;
    item.maxAllowedDiscountPercent = 12.5;
    item.maxAllowedQtyPerTransaction = 10;
    // The factors drive every unit expectation below: choosing "Box" turns a unit rate of 10 into
    // 12 × 10 = 120, and one box counts as 12 units against the maximum of 10.
    item.uoms = {{u"ITEM-1"_s, u"Unit"_s, 1}, {u"ITEM-1"_s, u"Box"_s, 12}};
    return item;
}

/// "BATCHED": 10 a unit, in batches B-LATE (5 left) and B-EARLY (20 left, expiring first).
POSItem batchedItem()
{
    POSItem item = salesItem();
    item.id = u"BATCHED"_s;
    item.title = u"Insulin pen"_s;
    item.quantity = 25;
    // With this flag set, a sale's save without a batch is refused with a warning, and adding the
    // item opens its editor at once.
    item.isBatchRequired = true;
    item.uoms = {{u"BATCHED"_s, u"Unit"_s, 1}};
    // The later expiring batch stands first and holds just 5, so the tests can tell choosing by
    // name or date from taking the first entry. The dates lie far ahead so that both batches count
    // as unexpired whatever day the tests run.
    item.batches = QList<POSBatch>{{u"B-LATE"_s, std::nullopt, u"2999-01-31"_s, 5},
                                   {u"B-EARLY"_s, std::nullopt, u"2998-06-30"_s, 20}};
    return item;
}

/// "FREE-PRICED": no price in the list.
POSItem unpricedItem()
{
    POSItem item = salesItem();
    item.id = u"UNPRICED"_s;
    // Resets the optional instead of setting it to 0: having no price is what disables the
    // discount and lets a typed rate become the line's price.
    item.priceListRate.reset();
    item.uoms = {{u"UNPRICED"_s, u"Unit"_s, 1}};
    return item;
}

// The sales profile with discount and rate editing switched on. Its price list has the same name
// as the price that screen() stores for B-LATE, which is how that batch comes to cost 11.
POSProfileData editingProfile()
{
    POSProfileData profile = salesProfile();
    profile.priceList = u"Standard"_s;
    profile.allowUserToEditDiscount = true;
    profile.allowItemRateEditOnSales = true;
    // 10 % off the price of 10 gives the minimum selling rate of 9.00 that the editor shows. Saves
    // of limitedItem() are still measured against the item's own 12.5 %.
    profile.maximumItemDiscountPercentage = 10;
    return profile;
}

/// Everything the editor may change on a line.
struct LineSnapshot {
    double quantity;
    double rate;
    double baseRate;
    double discount;
    QString unit;
    std::optional<QString> batch;
    std::optional<QString> expiry;
    QMap<QString, int> counts;
    bool isNew;

    // Reads the entered figures through the line's accessors and the rest from its values. The
    // list fills the members by position, so its order must follow the declarations: four doubles
    // stand in a row, and swapping two would still compile.
    static LineSnapshot of(const CartLine &line)
    {
        const auto &values = line.values();
        return {line.enteredQuantity(), line.enteredRate(), line.baseRate(), line.enteredDiscountValue(),
                line.selectedUOM(), values.batchCode, values.expiryDate, values.lineUOMsWithQty, values.isNew};
    }
    // Compares member by member, doubles exactly. That holds here because both snapshots are read
    // from the same line, which must not have been written to in between.
    bool operator==(const LineSnapshot &) const = default;
};

using Edit = std::function<void(CartLineDetailsController &)>;
} // namespace

// These must stand at global scope, outside the unnamed namespace, and before the class, because
// the data tables below store and fetch values of these types.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ProfileUser)
Q_DECLARE_METATYPE(POSItem)

class TestCartLineEditor : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    // Held by pointer because it is built in initTestCase(); screen() dereferences it, so that
    // slot has to have run first.
    std::unique_ptr<AppOfflineController> m_offline;
    // Initialised from the dialogs of m_environment, which therefore has to be declared above it.
    OneTimeCodeAnswers m_codes{m_environment.dialogs()};
    int m_databaseNumber = 0;
    // Declared before m_cart, which is built on this screen's controller. Members are destroyed in
    // reverse order, so the cart controller goes first here too.
    std::unique_ptr<SalesScreen> m_screen;
    std::unique_ptr<CartController> m_cart;
    EventSubscription m_subscription;
    // Runs on across all tests and is not reset, so a test notes the value beforehand and compares
    // the difference.
    int m_changes = 0;

    // Builds a fresh screen and cart controller in place of the previous ones and returns once the
    // batch price is stored. References from an earlier screen, its lines' editors included, must
    // not be used after this call.
    SalesScreen &screen(SalesScreenOptions options = {})
    {
        // A test that gives no items gets all three of the items above in its store.
        if (options.items.isEmpty()) {
            options.items = {limitedItem(), batchedItem(), unpricedItem()};
        }
        // The discount right decides whether the caller's profile counts: a profile with it off is
        // replaced whole, not merged. A test that wants other settings must start from
        // editingProfile(), as the VAT and rights tests do.
        if (!options.profile.allowUserToEditDiscount) {
            options.profile = editingProfile();
        }
        // The cart controller refers to the old screen's controller, so it has to go before that
        // screen is replaced.
        m_cart.reset();
        // The counter gives each screen a name of its own, "editor-1", then "editor-2", so that
        // data stored by one test does not turn up in the next.
        m_screen = std::make_unique<SalesScreen>(m_site.url(), *m_offline, u"editor-%1"_s.arg(++m_databaseNumber),
                                                 std::move(options));
        // Has to exist before a test adds a line: adding a batched item selects the line, and it
        // is this controller that then provides the editor.
        m_cart = std::make_unique<CartController>(*m_screen->controller);
        auto items = m_screen->itemRepository();
        // Only B-LATE gets a price of its own, 11 against the item's 10; B-EARLY has none and
        // falls back. Waiting for the write keeps a test from choosing the batch before its price
        // can be found.
        waitForTask(items.saveItemPrices({ItemPrice{u"P-1"_s, u"BATCHED"_s, u"B-LATE"_s, std::nullopt, u"SAR"_s, 11, u"Standard"_s}}));
        return *m_screen;
    }

    /// The editor of the line, opened as a tap on its row opens it.
    CartLineDetailsController &open(const CartLinePtr &line)
    {
        // Selecting the line is what makes the cart controller create the editor, and it must do
        // so at once, since the next line dereferences it without waiting. After a save or a
        // cancel the selection is cleared, so a test calls this again for a new editor.
        m_screen->cartService().selectedCartLine.setValue(line);
        return *m_cart->editor();
    }

    static void chooseUnit(CartLineDetailsController &editor, const QString &name)
    {
        // Loading is asynchronous, so the names are polled for, and the index is looked up by name
        // so that the order of the units does not matter. The new unit's rate may arrive later
        // still; callers that depend on it wait for unitRate(). If the wait fails, only this
        // helper returns and the calling test goes on.
        editor.loadUnits();
        QTRY_VERIFY(editor.units().contains(name));
        editor.selectUnit(static_cast<int>(editor.units().indexOf(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs before any screen exists, so that every store is created under the temporary path.
        setDatabasesPath(m_environment.tempPath());
        // The site has to be running before screen() asks it for its address.
        QVERIFY(m_site.start());
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::make_unique<FakeReachabilityChecker>(),
                                                           ReachabilitySettings{}, nullptr);
        // One subscription serves all tests and counts the published transaction changes; the
        // handle is kept in a member so that it lasts as long as the object.
        m_subscription = eventBus().subscribe<TransactionChangedEvent>([this](const TransactionChangedEvent &) { ++m_changes; });
    }

    void init()
    {
        // Runs before every test and every data row. Unless a test sets another answer, a
        // supervisor prompt is closed without a code, which counts as a refusal.
        m_codes.answer = OneTimeCodeAnswers::closeDialog();
        // Cleared so that a count of prompts belongs to the current row alone.
        m_codes.asked.clear();
    }

    void cleanup()
    {
        // The cart controller goes before the screen it was built on. This also runs after a
        // failed test, so a broken row leaves no open editor for the next one.
        m_cart.reset();
        m_screen.reset();
    }

    void aCancelledEditLeavesTheLineAsItWas_data()
    {
        // A column can hold a function, so each row carries the edit itself and the test body
        // stays the same for all of them.
        QTest::addColumn<Edit>("edit");
        QTest::newRow("quantity") << Edit([](auto &editor) { editor.setQuantityText(u"7"_s); });
        QTest::newRow("plus") << Edit([](auto &editor) { editor.increaseQuantity(); });
        QTest::newRow("rate") << Edit([](auto &editor) { editor.setRateText(u"8"_s); });
        QTest::newRow("discount amount") << Edit([](auto &editor) { editor.discount()->editAmount(u"1"_s); });
        QTest::newRow("discount percent") << Edit([](auto &editor) { editor.discount()->editPercent(u"10"_s); });
        QTest::newRow("unit") << Edit([](auto &editor) { chooseUnit(editor, u"Box"_s); });
        // The counts are a second working copy inside the editor: saveUnitCounts() carries them
        // into the editor's quantity but still not into the line. Row 0 is the box, so a count of
        // 1 stands for 12 units.
        QTest::newRow("counts per unit") << Edit([](auto &editor) {
            editor.unitCounts()->setCountText(0, u"1"_s);
            QVERIFY(editor.saveUnitCounts());
        });
        // 50 % is far above the item's 12.5 %, so the save is turned down, the editor stays open
        // with its edit, and the cancel that follows must still find the line untouched.
        QTest::newRow("a refused save") << Edit([](auto &editor) {
            editor.discount()->editPercent(u"50"_s);
            waitForTask(editor.onSave());
        });
    }

    void aCancelledEditLeavesTheLineAsItWas()
    {
        QFETCH(Edit, edit);
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(limitedItem());
        // The same item joins the line already there, which is why the cart is expected to hold
        // this one line at the end.
        sales.add(limitedItem());
        const LineSnapshot before = LineSnapshot::of(*line);
        const double total = sales.cart().total();
        // Taken after the items were added, since only changes from the edit and the cancel are of
        // interest.
        const int changes = m_changes;

        CartLineDetailsController &editor = open(line);
        // The spy has to be in place before cancel(), or the signal would be missed.
        QSignalSpy closed(&editor, &CartLineDetailsController::closed);
        edit(editor);
        // Proves that the edit reached the editor; without it, a line left as it was would also
        // pass for an edit that did nothing.
        QVERIFY(editor.isEdited());
        // Checked before the cancel as well: the line must not change while it is being edited,
        // not merely be restored afterwards.
        QCOMPARE(LineSnapshot::of(*line), before);
        editor.cancel();

        QCOMPARE(closed.size(), 1);
        QCOMPARE(LineSnapshot::of(*line), before);
        QCOMPARE(sales.cart().total(), total);
        QCOMPARE(sales.cart().lines(), QList<CartLinePtr>{line});
        // A cancel clears the selection and with it the controller's editor, and publishes no
        // transaction change.
        QCOMPARE(sales.cartService().selectedCartLine.value(), nullptr);
        QCOMPARE(m_changes, changes);
        QCOMPARE(m_cart->editor(), nullptr);
    }

    void aSavedEditTakesEffectAndTheTotalsFollow()
    {
        // Follows one line from an untouched editor through a save without edits to a save of a
        // quantity and a discount together.
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(limitedItem());
        CartLineDetailsController &editor = open(line);
        QVERIFY(!editor.isEdited());
        // Quantities set by the editor show one decimal and money two. Typed text is kept as
        // typed, which is why other tests expect "13" or "5" there.
        QCOMPARE(editor.quantityText(), u"1.0"_s);
        QCOMPARE(editor.rateText(), u"10.00"_s);
        QCOMPARE(editor.availableQuantityText(), localizedFormat(u"in_stock"_s, {u"50.0"_s}));
        // The profile's 10 % off the price of 10, not the item's 12.5 %, which would give 8.75.
        QCOMPARE(editor.minimumSellingRateText(), u"9.00"_s);
        // Nothing edited: the save does nothing.
        waitForTask(editor.onSave());
        // The line is still selected, so a save without edits does not close the editor either.
        QCOMPARE(sales.cartService().selectedCartLine.value(), line);

        const int changes = m_changes;
        editor.increaseQuantity();
        editor.increaseQuantity();
        QCOMPARE(editor.quantityText(), u"3.0"_s);
        // 10 % of 10 is 1.00, and the rate shown is the price less the discount, 9.00.
        editor.discount()->editPercent(u"10"_s);
        QCOMPARE(editor.discount()->amountText(), u"1.00"_s);
        QCOMPARE(editor.rateText(), u"9.00"_s);
        QSignalSpy closed(&editor, &CartLineDetailsController::closed);
        waitForTask(editor.onSave());

        QCOMPARE(closed.size(), 1);
        // The line stores the price and the discount apart: the entered rate stays 10 although the
        // editor showed 9.00. The total is 3 × (10 − 1) = 27.
        QCOMPARE(line->enteredQuantity(), 3.0);
        QCOMPARE(line->enteredRate(), 10.0);
        QCOMPARE(line->enteredDiscountValue(), 1.0);
        QVERIFY(!line->values().isNew);
        QCOMPARE(sales.cart().total(), 27.0);
        QCOMPARE(sales.cartService().selectedCartLine.value(), nullptr);
        // Quantity and discount both changed, yet one save publishes one change.
        QCOMPARE(m_changes, changes + 1);
    }

    void aQuantityOfZeroRemovesTheLine()
    {
        SalesScreen &sales = screen();
        // A line of another item, so that the test can tell removing the edited line from emptying
        // the cart.
        const CartLinePtr kept = sales.add(unpricedItem());
        const CartLinePtr line = sales.add(limitedItem());
        CartLineDetailsController &editor = open(line);
        // One step down from 1 gives 0. The save takes that as a removal, where a negative
        // quantity would be refused.
        editor.decreaseQuantity();
        waitForTask(editor.onSave());
        QCOMPARE(sales.cart().lines(), QList<CartLinePtr>{kept});
    }

    void theMaximumDiscount_data()
    {
        QTest::addColumn<QString>("unit");
        // The letter before the colon tells which field the text goes to: "a" the discount amount,
        // "p" the percent, "r" the rate.
        QTest::addColumn<QString>("percentOrAmount");
        QTest::addColumn<bool>("refused");
        // The limit itself is allowed: 12.5 % of 10 is 1.25, and 1.26 is the first cent refused.
        QTest::newRow("equal to the maximum") << u"Unit"_s << u"a:1.25"_s << false;
        QTest::newRow("a cent more") << u"Unit"_s << u"a:1.26"_s << true;
        QTest::newRow("the maximum percent") << u"Unit"_s << u"p:12.5"_s << false;
        // The limit follows the unit: 12.5 % of the box price of 120 is 15.
        QTest::newRow("a box, its maximum") << u"Box"_s << u"a:15"_s << false;
        QTest::newRow("a box, a cent more") << u"Box"_s << u"a:15.01"_s << true;
        // A typed rate below the floor is a discount too.
        QTest::newRow("a rate below it") << u"Unit"_s << u"r:8.74"_s << true;
    }

    void theMaximumDiscount()
    {
        QFETCH(QString, unit);
        QFETCH(QString, percentOrAmount);
        QFETCH(bool, refused);
        SalesScreen &sales = screen();
        POSItem item = limitedItem();
        // A box is 12 units, above the maximum of 10, and would bring up the supervisor prompt
        // before the discount could be judged.
        item.maxAllowedQtyPerTransaction.reset();
        const CartLinePtr line = sales.add(item);
        CartLineDetailsController &editor = open(line);
        if (unit != line->selectedUOM()) {
            chooseUnit(editor, unit);
            // The box price has to be there before the discount is typed, since the limit of 15 is
            // measured on 120 and not on 10.
            QTRY_COMPARE(editor.unitRate(), 120.0);
        }
        // Drops the letter and the colon, so "a:1.25" becomes "1.25".
        const QString text = percentOrAmount.mid(2);
        if (percentOrAmount.startsWith(u"a:"_s)) {
            editor.discount()->editAmount(text);
        } else if (percentOrAmount.startsWith(u"p:"_s)) {
            editor.discount()->editPercent(text);
        } else {
            editor.setRateText(text);
        }
        QSignalSpy toasts(&editor, &CartLineDetailsController::toastRequested);
        // Taken after the unit was chosen but from the line, which is still on its old unit; a
        // refusal must leave that choice unsaved too.
        const LineSnapshot before = LineSnapshot::of(*line);
        waitForTask(editor.onSave());
        if (refused) {
            // The whole maximum percent: 12.5 shows as 12.
            QCOMPARE(toasts.size(), 1);
            QCOMPARE(toasts.constFirst().constFirst().toString(), localizedFormat(u"exceeded_max_discount_percent"_s, {u"12"_s}));
            QCOMPARE(LineSnapshot::of(*line), before);
            // A refusal keeps the line selected, so the cashier can correct the figure in the same
            // editor.
            QCOMPARE(sales.cartService().selectedCartLine.value(), line);
        } else {
            QCOMPARE(toasts.size(), 0);
            QCOMPARE(line->selectedUOM(), unit);
            QVERIFY(line->enteredDiscountValue() > 0);
        }
        // Unlike too large a quantity, too large a discount is turned down outright and no
        // supervisor code can allow it.
        QCOMPARE(m_codes.asked.size(), qsizetype(0));
    }

    void aBatchPriceLeavesTheMaximumDiscountAtTheItemsPrice_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("refused");
        // The two amounts separate the two possible bases. 10 % of the item's price of 10 is 1.00
        // and 10 % of the batch's 11 is 1.10, so 1.01 passes only if the batch price were the
        // base, and it must be refused.
        QTest::newRow("10 % of the price") << u"1"_s << false;
        QTest::newRow("a cent more, within 10 % of the batch price") << u"1.01"_s << true;
    }

    void aBatchPriceLeavesTheMaximumDiscountAtTheItemsPrice()
    {
        QFETCH(QString, amount);
        QFETCH(bool, refused);
        SalesScreen &sales = screen();
        POSItem item = batchedItem();
        item.maxAllowedDiscountPercent = 10;
        const CartLinePtr line = sales.add(item);
        // Adding the batched item has already selected its line, so the editor is there without
        // open().
        CartLineDetailsController &editor = *m_cart->editor();
        // An empty search lists both batches.
        editor.searchBatches(QString());
        QTRY_COMPARE(editor.batchOptions().size(), 2);
        editor.chooseBatch(static_cast<int>(editor.batchOptions().indexOf(u"B-LATE"_s)));
        // The batch price has to arrive before the amount is typed, or the case would be tested
        // against the item's price of 10.
        QTRY_COMPARE(editor.unitRate(), 11.0);
        editor.discount()->editAmount(amount);
        QSignalSpy toasts(&editor, &CartLineDetailsController::toastRequested);
        waitForTask(editor.onSave());
        QCOMPARE(toasts.size(), refused ? 1 : 0);
        // A refused save leaves the line's discount at 0, not cut down to the largest one allowed.
        QCOMPARE(line->enteredDiscountValue(), refused ? 0.0 : 1.0);
    }

    void anItemWithoutPriceOrMaximumHasNoDiscountLimit()
    {
        SalesScreen &sales = screen();
        POSItem noMaximum = limitedItem();
        // A maximum of 0 means no limit, not that no discount is allowed: 90 % of 10 saves as 9.
        noMaximum.maxAllowedDiscountPercent = 0;
        const CartLinePtr line = sales.add(noMaximum);
        CartLineDetailsController &editor = open(line);
        editor.discount()->editPercent(u"90"_s);
        waitForTask(editor.onSave());
        QCOMPARE(line->enteredDiscountValue(), 9.0);

        // Without a price there is nothing to discount, and the rate typed becomes the line's.
        const CartLinePtr unpriced = sales.add(unpricedItem());
        CartLineDetailsController &other = open(unpriced);
        // The discount is off for want of a price, although the profile and the user allow it.
        QVERIFY(!other.discount()->enabled());
        other.setRateText(u"5"_s);
        waitForTask(other.onSave());
        // With no price to compare with, 5 is taken as both the entered rate and the base rate, so
        // no discount arises from it.
        QCOMPARE(unpriced->enteredRate(), 5.0);
        QCOMPARE(unpriced->baseRate(), 5.0);
        QCOMPARE(unpriced->enteredDiscountValue(), 0.0);
    }

    void theMaximumQuantityAsksTheSupervisor_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("codeEntered");
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("saved");
        // 4 on another line of the item: 6 fills the maximum of 10.
        QTest::newRow("up to the maximum") << u"6"_s << false << 0 << 6.0;
        // 4 + 7 = 11 exceeds 10, so one code is asked for; without it the line keeps its quantity
        // of 1.
        QTest::newRow("above it, refused") << u"7"_s << false << 1 << 1.0;
        QTest::newRow("above it, approved") << u"7"_s << true << 1 << 7.0;
    }

    void theMaximumQuantityAsksTheSupervisor()
    {
        QFETCH(QString, quantity);
        QFETCH(bool, codeEntered);
        SalesScreen &sales = screen();
        // Put on a line of its own, as add() would join the two. The maximum is summed over the
        // lines of the item, so these 4 count against the line being edited.
        sales.addSeparateLine(limitedItem(), 4);
        const CartLinePtr line = sales.addSeparateLine(limitedItem(), 1);
        if (codeEntered) {
            // Set before the save, because the prompt is answered while the save is still waiting
            // for it.
            m_codes.answer = OneTimeCodeAnswers::enterCurrentCode(SupervisorKey, 3600);
        }
        CartLineDetailsController &editor = open(line);
        QSignalSpy toasts(&editor, &CartLineDetailsController::toastRequested);
        editor.setQuantityText(quantity);
        waitForTask(editor.onSave());
        // QTEST compares with the named column of the current row, so these columns need no
        // fetching.
        QTEST(static_cast<int>(m_codes.asked.size()), "asked");
        QTEST(line->enteredQuantity(), "saved");
        // The toast belongs to a prompt that was turned down: a quantity within the maximum raises
        // no prompt, and an approved one no toast.
        QCOMPARE(toasts.size(), m_codes.asked.size() == 1 && !codeEntered ? 1 : 0);
        if (!toasts.isEmpty()) {
            QCOMPARE(toasts.constFirst().constFirst().toString(), localized(u"Exceeded maximum allowed quantity"_s));
        }
    }

    void theMaximumCountsStockUnits()
    {
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(limitedItem());
        CartLineDetailsController &editor = open(line);
        // One box is 12 units, above the maximum of 10.
        chooseUnit(editor, u"Box"_s);
        // init() set the prompt to be closed, so the save is refused and the line stays on "Unit".
        waitForTask(editor.onSave());
        QCOMPARE(m_codes.asked.size(), qsizetype(1));
        QCOMPARE(line->selectedUOM(), u"Unit"_s);

        // An item without a maximum never asks.
        POSItem unlimited = limitedItem();
        // An id of its own keeps this item from joining the line of ITEM-1.
        unlimited.id = u"UNLIMITED"_s;
        unlimited.maxAllowedQtyPerTransaction.reset();
        const CartLinePtr other = sales.add(unlimited);
        CartLineDetailsController &second = open(other);
        // 500 is also above the 50 in stock: for an item without batches the save goes through all
        // the same.
        second.setQuantityText(u"500"_s);
        waitForTask(second.onSave());
        QCOMPARE(other->enteredQuantity(), 500.0);
        // Still the one prompt from the box above; the second save added none.
        QCOMPARE(m_codes.asked.size(), qsizetype(1));
    }

    void aWholeNumberUnitRefusesAFractionBeforeAnythingChanges()
    {
        SalesScreen &sales = screen();
        // Stored before the line is edited, so that the save finds "Unit" marked as whole numbers
        // only. It shares its id with the unit in the item's list.
        UOMEntity whole;
        whole.id = u"Unit"_s;
        whole.mustBeWholeNumber = true;
        auto lookups = waitForTask(sales.controller->dbController().getLookupsRepository());
        waitForTask(lookups.saveUOM({whole}));
        const CartLinePtr line = sales.add(limitedItem());
        CartLineDetailsController &editor = open(line);
        QSignalSpy toasts(&editor, &CartLineDetailsController::toastRequested);
        editor.setQuantityText(u"1.5"_s);
        // A discount that would be accepted by itself goes along with the bad quantity, to show
        // that the save checks everything before it writes anything.
        editor.discount()->editAmount(u"1"_s);
        waitForTask(editor.onSave());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.constFirst().constFirst().toString(), localized(u"qty_error"_s));
        QCOMPARE(line->enteredQuantity(), 1.0);
        // Had the discount been written before the quantity was checked, it would be 1 here.
        QCOMPARE(line->enteredDiscountValue(), 0.0);
    }

    void aRefusedBatchLeavesTheLineAsItWas()
    {
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(batchedItem());
        // The item has dated batches: the line is incomplete and its editor opens at once.
        QCOMPARE(sales.cartService().selectedCartLine.value(), line);
        CartLineDetailsController &editor = *m_cart->editor();
        QVERIFY(editor.batchMissing());
        QSignalSpy warnings(&editor, &CartLineDetailsController::warningRequested);
        editor.setQuantityText(u"3"_s);
        // A first save without a batch is refused with a warning; the quantity of 3 typed before
        // it stays in the editor.
        waitForTask(editor.onSave());
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.constLast().constFirst().toString(), localized(u"batch_no_is_req"_s));

        // Part of the code is enough for the search, and "LATE" matches one of the two batches.
        editor.searchBatches(u"LATE"_s);
        QTRY_COMPARE(editor.batchOptions(), QStringList{u"B-LATE"_s});
        editor.chooseBatch(0);
        // The expiry date follows the chosen batch asynchronously, so it is waited for.
        QTRY_COMPARE(editor.expiryText(), u"2999-01-31"_s);
        waitForTask(editor.onSave());
        QCOMPARE(line->values().batchCode, std::optional(u"B-LATE"_s));
        // The 3 from before the refused save, which was not typed again.
        QCOMPARE(line->enteredQuantity(), 3.0);

        // 3 of the 5 of B-LATE are on the line: 5 fits (the line's own 3 are not counted twice), 6 not.
        CartLineDetailsController &again = open(line);
        QSignalSpy refused(&again, &CartLineDetailsController::warningRequested);
        again.setQuantityText(u"6"_s);
        waitForTask(again.onSave());
        QCOMPARE(refused.size(), 1);
        // The message gives the most that this line may take from the batch, all 5, and not the 2
        // left beside its own 3.
        QCOMPARE(refused.constFirst().constFirst().toString(), localizedFormat(u"invalid_qty"_s, {u"5.0"_s}));
        QCOMPARE(line->enteredQuantity(), 3.0);
        QCOMPARE(sales.cartService().selectedCartLine.value(), line);
        // The same editor accepts the corrected figure: a refusal does not use it up.
        again.setQuantityText(u"5"_s);
        waitForTask(again.onSave());
        QCOMPARE(line->enteredQuantity(), 5.0);
    }

    void theBatchAskedForHasItsField_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("batch");
        // B-LATE has a price of its own above the item's; a returned line is never worth more than sold.
        QTest::newRow("sale") << int(TransactionType::Sales) << u"B-LATE"_s;
        QTest::newRow("return") << int(TransactionType::Returns) << u"B-EARLY"_s;
    }

    void theBatchAskedForHasItsField()
    {
        // Every editor whose save asks for the batch shows the batch field to give it in.
        QFETCH(int, type);
        QFETCH(QString, batch);
        SalesScreenOptions options;
        // Nothing but the type is given; screen() fills in the items and the profile.
        options.type = static_cast<TransactionType>(type);
        SalesScreen &sales = screen(options);
        const CartLinePtr line = sales.addSeparateLine(batchedItem(), 1);
        // Built directly from the settings that the cart controller would use, so the test does
        // not depend on which line is selected.
        CartLineDetailsController editor(line, m_cart->editorSettings(line));
        QVERIFY(editor.batchEditable());
        QVERIFY(editor.batchMissing());
        QSignalSpy warnings(&editor, &CartLineDetailsController::warningRequested);
        editor.setQuantityText(u"2"_s);
        waitForTask(editor.onSave());
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.constFirst().constFirst().toString(), localized(u"batch_no_is_req"_s));
        // Attached after the first save, so it covers only the save made with a batch.
        QSignalSpy toasts(&editor, &CartLineDetailsController::toastRequested);
        editor.searchBatches(batch);
        QTRY_COMPARE(editor.batchOptions(), QStringList{batch});
        editor.chooseBatch(0);
        // The batch's details have arrived once the date shows; the save is then judged on the
        // complete choice.
        QTRY_VERIFY(!editor.expiryText().isEmpty());
        waitForTask(editor.onSave());
        // The count is still the one warning from the save without a batch.
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(toasts.size(), 0);
        QCOMPARE(line->values().batchCode, std::optional(batch));
    }

    void quotationsAndRequestsNameTheItemAlone_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<POSItem>("item");
        // The same item with the batch requirement exchanged for a serial one, so both kinds are
        // tried on both documents.
        POSItem serialised = batchedItem();
        serialised.isBatchRequired = false;
        serialised.isSerialRequired = true;
        QTest::newRow("quotation, batch") << int(TransactionType::Quotation) << batchedItem();
        QTest::newRow("quotation, serial") << int(TransactionType::Quotation) << serialised;
        QTest::newRow("material request, batch") << int(TransactionType::MaterialRequest) << batchedItem();
        QTest::newRow("material request, serial") << int(TransactionType::MaterialRequest) << serialised;
    }

    void quotationsAndRequestsNameTheItemAlone()
    {
        // Neither carries a batch or a serial: the editor asks for none and saves without one.
        QFETCH(int, type);
        QFETCH(POSItem, item);
        SalesScreenOptions options;
        // For a material request the screen opens as a sale, and the type is put into the editor's
        // settings afterwards. The editor goes by its settings, not by the screen.
        options.type = type == int(TransactionType::MaterialRequest) ? TransactionType::Sales
                                                                      : static_cast<TransactionType>(type);
        SalesScreen &sales = screen(options);
        const CartLinePtr line = sales.addSeparateLine(item, 1);
        CartLineEditorSettings settings = m_cart->editorSettings(line);
        settings.transactionType = static_cast<TransactionType>(type);
        CartLineDetailsController editor(line, settings);
        QVERIFY(!editor.batchEditable());
        QVERIFY(!editor.batchMissing());
        QVERIFY(!editor.serialEditable());
        QSignalSpy warnings(&editor, &CartLineDetailsController::warningRequested);
        QSignalSpy closed(&editor, &CartLineDetailsController::closed);
        editor.setQuantityText(u"2"_s);
        waitForTask(editor.onSave());
        QCOMPARE(warnings.size(), 0);
        // The save closes the editor without a warning, although the item itself demands a batch
        // or a serial.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(line->enteredQuantity(), 2.0);
        QCOMPARE(line->values().batchCode, std::nullopt);
        QCOMPARE(line->values().serialNumber, std::nullopt);
    }

    void batchPriceAndTheEarlierExpiryNotice()
    {
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(batchedItem());
        CartLineDetailsController &editor = *m_cart->editor();
        QSignalSpy notices(&editor, &CartLineDetailsController::noticeRequested);
        // Entered before the batch, while the price is still 10, so that the change of price has a
        // percent to carry over.
        editor.discount()->editPercent(u"10"_s);
        editor.searchBatches(QString());
        QTRY_COMPARE(editor.batchOptions().size(), 2);
        editor.chooseBatch(static_cast<int>(editor.batchOptions().indexOf(u"B-LATE"_s)));
        // B-LATE costs 11 in the price list; the percent stays.
        QTRY_COMPARE(editor.unitRate(), 11.0);
        // The percent is kept and the amount recalculated: 10 % of 11 is 1.10, leaving 9.90.
        QCOMPARE(editor.discount()->amountText(), u"1.10"_s);
        QCOMPARE(editor.rateText(), u"9.90"_s);
        // B-EARLY expires before the chosen batch, which is what the notice says, naming the item
        // and the earlier date.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.constFirst().constFirst().toString(),
                 localizedFormat(u"expiry_date_notifier"_s, {line->title(), u"2998-06-30"_s}));

        // Choosing the earliest expiry date brings its batch and no notice.
        editor.loadExpiryDates();
        QTRY_COMPARE(editor.expiryOptions().size(), 2);
        editor.chooseExpiryDate(static_cast<int>(editor.expiryOptions().indexOf(u"2998-06-30"_s)));
        QTRY_COMPARE(editor.batchText(), u"B-EARLY"_s);
        // B-EARLY has no price of its own, so the rate goes back from 11 to the item's 10.
        QTRY_COMPARE(editor.unitRate(), 10.0);
        QCOMPARE(notices.size(), 1);
        waitForTask(editor.onSave());
        QCOMPARE(line->values().batchCode, std::optional(u"B-EARLY"_s));
        QCOMPARE(line->values().expiryDate, std::optional(u"2998-06-30"_s));
        // The percent survived both changes of batch: 10 % of 10 is 1.00 again.
        QCOMPARE(line->enteredDiscountValue(), 1.0);
    }

    // The batch given last leads: chosen after another batch's date was shown, or typed whole, its expiry
    // date and price follow; typing raises no notice of an earlier date. A save asked at once waits for
    // them.
    void theBatchGivenLastBringsItsExpiryDateAndPrice()
    {
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(batchedItem());
        CartLineDetailsController &editor = *m_cart->editor();
        QSignalSpy notices(&editor, &CartLineDetailsController::noticeRequested);
        editor.searchBatches(QString());
        QTRY_COMPARE(editor.batchOptions().size(), 2);
        editor.chooseBatch(static_cast<int>(editor.batchOptions().indexOf(u"B-LATE"_s)));
        QTRY_COMPARE(editor.expiryText(), u"2999-01-31"_s);
        QTRY_COMPARE(editor.unitRate(), 11.0);
        // A second choice replaces the first one's date and price; the earliest batch raises no
        // further notice.
        editor.chooseBatch(static_cast<int>(editor.batchOptions().indexOf(u"B-EARLY"_s)));
        QTRY_COMPARE(editor.expiryText(), u"2998-06-30"_s);
        QTRY_COMPARE(editor.unitRate(), 10.0);
        QCOMPARE(editor.batchText(), u"B-EARLY"_s);
        QCOMPARE(notices.size(), 1); // B-LATE's

        // Typed and saved with no wait in between, so the date and the price are still to be
        // looked up when the save starts. The test then waits for the editor to go away instead of
        // for the save itself.
        editor.setBatchText(u"B-LATE"_s);
        editor.save();
        QTRY_VERIFY(!m_cart->editor());
        QCOMPARE(line->values().batchCode, std::optional(u"B-LATE"_s));
        QCOMPARE(line->values().expiryDate, std::optional(u"2999-01-31"_s));
        // 11 and not the 10 of the batch before: the save took the price of the batch typed last.
        QCOMPARE(line->enteredRate(), 11.0);
        QCOMPARE(notices.size(), 1);
    }

    void aBatchWithoutItsOwnPriceKeepsTheLinesRate()
    {
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(batchedItem());
        // As a server's answer leaves it: the rate taxed, the origin price without its 15 % tax.
        line->setEnteredRate(15);
        line->setBaseRate(15);
        // 13.04 × 1.15 is 15.00 when rounded. The three figures differ from the list price of 10,
        // so a rate taken from the wrong one would show.
        line->setOriginPrice(13.04);
        line->markNotNew();
        // Adding the line has already opened an editor on the old figures. Clearing the selection
        // drops it, so open() makes one that reads the figures set above.
        sales.cartService().selectedCartLine.setValue(nullptr);
        CartLineDetailsController &editor = open(line);
        editor.searchBatches(QString());
        QTRY_COMPARE(editor.batchOptions().size(), 2);
        editor.chooseBatch(static_cast<int>(editor.batchOptions().indexOf(u"B-EARLY"_s)));
        QTRY_COMPARE(editor.batchText(), u"B-EARLY"_s);
        // The date shows that the batch's details have arrived; checked earlier, the unchanged
        // rate of 15 would prove nothing.
        QTRY_COMPARE(editor.expiryText(), u"2998-06-30"_s);
        QCOMPARE(editor.unitRate(), 15.0);
        QCOMPARE(editor.rateText(), u"15.00"_s);
        waitForTask(editor.onSave());
        QCOMPARE(line->enteredRate(), 15.0);
        QCOMPARE(line->values().batchCode, std::optional(u"B-EARLY"_s));

        // Opened again it shows the stored batch and expiry; a batch priced of its own sets the rate.
        CartLineDetailsController &again = open(line);
        QCOMPARE(again.batchText(), u"B-EARLY"_s);
        QCOMPARE(again.expiryText(), u"2998-06-30"_s);
        again.loadExpiryDates();
        QTRY_COMPARE(again.expiryOptions().size(), 2);
        // Going by the date leads to the batch as well, and its own price of 11 replaces the 15.
        again.chooseExpiryDate(static_cast<int>(again.expiryOptions().indexOf(u"2999-01-31"_s)));
        QTRY_COMPARE(again.batchText(), u"B-LATE"_s);
        QTRY_COMPARE(again.unitRate(), 11.0);
    }

    void aBadQuantityIsRefusedAndTheEditorStays_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative") << u"-3"_s << localized(u"invalid_entered_qty"_s);
        QTest::newRow("letters") << u"two"_s << localized(u"invalid_entered_qty"_s);
        // A lone space counts as empty and gets the message for a missing quantity, not the one
        // for an invalid quantity.
        QTest::newRow("empty") << u" "_s << localized(u"qty_required"_s);
        QTest::newRow("beyond the ceiling") << u"1000000000"_s << u"The most this field takes is 999999999.99."_s;
    }

    void aBadQuantityIsRefusedAndTheEditorStays()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        SalesScreen &sales = screen();
        const CartLinePtr line = sales.add(limitedItem());
        line->markNotNew();
        CartLineDetailsController &editor = open(line);
        QSignalSpy closed(&editor, &CartLineDetailsController::closed);
        editor.setQuantityText(typed);
        waitForTask(editor.onSave());
        // The message stays with the field instead of being raised as a toast or a warning, and
        // the editor remains open on the line.
        QCOMPARE(editor.quantityError(), message);
        QVERIFY(closed.isEmpty());
        QCOMPARE(sales.cartService().selectedCartLine.value(), line);
        QCOMPARE(line->enteredQuantity(), 1.0);
        // Put right, it saves and the message goes.
        editor.setQuantityText(u"3"_s);
        waitForTask(editor.onSave());
        QCOMPARE(editor.quantityError(), QString());
        QCOMPARE(line->enteredQuantity(), 3.0);
        QCOMPARE(closed.size(), 1);
    }

    void aPricedLineKeepsItsTaxInEveryUnit()
    {
        // 10.00 a unit with VAT 15 % in it, priced by the server.
        SalesScreenOptions options;
        // Given explicitly because the tax is added to it. The discount right is on, so screen()
        // keeps this profile.
        options.profile = editingProfile();
        SalesTax vat;
        vat.id = u"VAT"_s;
        vat.title = u"VAT"_s;
        vat.rate = 15;
        // Included means that the 10.00 already contains the tax; adding it again on a change of
        // unit would give 11.50 a unit or 138 a box.
        vat.isIncluded = true;
        options.profile.salesTaxes = {vat};
        SalesScreen &sales = screen(options);
        const POSItem item = limitedItem();
        sales.add(item);
        // Stands in for the server's reply: one row for the item, its price and rate both 10, with
        // the document's totals to match.
        DraftInvoiceOut answer;
        DraftInvoiceItemOut priced;
        priced.id = item.id;
        priced.quantity = 1;
        priced.priceListRate = 10;
        priced.rate = 10;
        priced.unitOfMeasurement = u"Unit"_s;
        priced.itemId = u"ROW-1"_s;
        answer.items = {priced};
        answer.itemsTotal = answer.grandTotal = answer.outstandingAmount = 10;
        const auto rebuilt =
            SalesTransactionRules::rebuildLinesFromDraftInvoice(answer, sales.cart().lines(), {{item.id, item}}, options.profile);
        // The cart takes its lines from the rebuilt answer, so the line is read from the cart
        // after this step and not kept from the earlier add().
        QVERIFY(SalesTransactionRules::takeOverDraftInvoice(sales.cart(), answer, rebuilt));
        const CartLinePtr line = sales.cart().lines().constFirst();

        // Reopened, the editor shows the price; the box is 12 of them, tax and all.
        CartLineDetailsController &editor = open(line);
        QCOMPARE(editor.unitRate(), 10.0);
        QCOMPARE(editor.rateText(), u"10.00"_s);
        // Goes to the box, back and to the box again, so that tax added or taken off in a
        // conversion would show as a rate other than 120 or 10.
        chooseUnit(editor, u"Box"_s);
        QTRY_COMPARE(editor.unitRate(), 120.0);
        chooseUnit(editor, u"Unit"_s);
        QTRY_COMPARE(editor.unitRate(), 10.0);
        chooseUnit(editor, u"Box"_s);
        QTRY_COMPARE(editor.unitRate(), 120.0);
        waitForTask(editor.onSave());
        QCOMPARE(line->enteredRate(), 120.0);
        // With no discount given, what is charged equals the entered rate.
        QCOMPARE(line->chargedRate(), 120.0);
    }

    void aTypedRate_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discountShown");
        QTest::addColumn<double>("enteredRate");
        QTest::addColumn<double>("discount");
        // A rate below the price leaves the price at 10 and becomes a discount of 1.
        QTest::newRow("below the price") << u"9"_s << u"1.00"_s << 10.0 << 1.0;
        // A higher rate is a higher price, never a negative discount.
        QTest::newRow("above the price") << u"12"_s << u"0.00"_s << 12.0 << 0.0;
        // An empty rate counts as 0, which makes the whole price of 10 the discount.
        QTest::newRow("emptied") << QString() << u"10.00"_s << 10.0 << 10.0;
    }

    void aTypedRate()
    {
        QFETCH(QString, rate);
        SalesScreen &sales = screen();
        POSItem free = limitedItem();
        // No maximum, since the emptied rate amounts to 100 % off.
        free.maxAllowedDiscountPercent = 0;
        const CartLinePtr line = sales.add(free);
        CartLineDetailsController &editor = open(line);
        QSignalSpy selectAll(&editor, &CartLineDetailsController::rateSelectAllRequested);
        editor.setRateText(rate);
        QTEST(editor.discount()->amountText(), "discountShown");
        // Emptying the field asks the view to select its text; typing a figure does not.
        QCOMPARE(selectAll.size(), rate.isEmpty() ? 1 : 0);
        waitForTask(editor.onSave());
        QTEST(line->enteredRate(), "enteredRate");
        QTEST(line->enteredDiscountValue(), "discount");
        QCOMPARE(line->baseRate(), line->enteredRate());
        // What the line charges is the rate typed.
        QCOMPARE(sales.cart().total(), rate.isEmpty() ? 0.0 : rate.toDouble());
    }

    void aFigureBeyondTheCeilingIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("rate") << u"r"_s;
        QTest::newRow("discount amount") << u"a"_s;
        QTest::newRow("discount percent") << u"p"_s;
    }

    /// A rate or a discount beyond the ceiling is refused in words and kept as typed; nothing is saved
    /// until it is put right, and the line never charges it.
    void aFigureBeyondTheCeilingIsRefused()
    {
        QFETCH(QString, field);
        SalesScreen &sales = screen();
        POSItem free = limitedItem();
        free.maxAllowedDiscountPercent = 0;
        const CartLinePtr line = sales.add(free);
        line->markNotNew();
        CartLineDetailsController &editor = open(line);
        QSignalSpy closed(&editor, &CartLineDetailsController::closed);
        // A 1 followed by 23 zeros, far above the ceiling of 999999999.99.
        const QString huge = u"1"_s + QString(23, u'0');
        const QString ceiling = u"The most this field takes is 999999999.99."_s;
        // Amount and percent belong to one input with one refusal, so a valid amount also clears
        // the refusal of a percent.
        DiscountInput &discount = *editor.discount();
        if (field == "r"_L1) {
            editor.setRateText(huge);
            QCOMPARE(editor.rateText(), huge);
            QCOMPARE(editor.rateError(), ceiling);
        } else {
            field == "a"_L1 ? discount.editAmount(huge) : discount.editPercent(huge);
            // The text stays as typed and is neither cut down to the ceiling nor cleared.
            QCOMPARE(field == "a"_L1 ? discount.amountText() : discount.percentText(), huge);
            QCOMPARE(discount.refusal(), ceiling);
        }
        waitForTask(editor.onSave());
        QVERIFY(closed.isEmpty());
        QCOMPARE(line->enteredRate(), 10.0);
        QCOMPARE(sales.cart().total(), 10.0);
        if (field == "r"_L1) {
            editor.setRateText(u"8"_s);
            QCOMPARE(editor.rateError(), QString());
        } else {
            // 2 off the price of 10 charges 8, the same as the typed rate of 8, so the checks
            // below serve all three rows.
            discount.editAmount(u"2"_s);
            QCOMPARE(discount.refusal(), QString());
        }
        waitForTask(editor.onSave());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(line->chargedRate(), 8.0);
        QCOMPARE(sales.cart().total(), 8.0);
    }

    void aUnitKeepsThePercentAndTheQuantityGiven_data()
    {
        QTest::addColumn<Edit>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("total");
        // 13 × (120 − 12) = 1404: the price of a box less 10 %, times the quantity typed.
        QTest::newRow("13 typed") << Edit([](auto &editor) { editor.setQuantityText(u"13"_s); }) << u"13"_s << 1404.0;
        // Three presses from 1 make 4, and 4 × 108 = 432. A quantity reached by the buttons counts
        // as given, just like a typed one.
        QTest::newRow("4 by the buttons") << Edit([](auto &editor) {
            for (int press = 0; press < 3; ++press) {
                editor.increaseQuantity();
            }
        }) << u"4.0"_s << 432.0;
        // As the line came, not the cashier's: one of the chosen unit.
        QTest::newRow("none given") << Edit([](auto &) {}) << u"1.0"_s << 108.0;
    }

    /// A unit chosen after the quantity keeps the quantity: 13 typed, then "Box", is 13 boxes.
    void aUnitKeepsThePercentAndTheQuantityGiven()
    {
        QFETCH(Edit, quantity);
        QFETCH(double, total);
        SalesScreen &sales = screen();
        POSItem item = limitedItem();
        // 13 boxes are 156 units, so the maximum of 10 would call for the supervisor.
        item.maxAllowedQtyPerTransaction.reset();
        const CartLinePtr line = sales.add(item);
        CartLineDetailsController &editor = open(line);
        quantity(editor);
        editor.discount()->editPercent(u"10"_s);
        chooseUnit(editor, u"Box"_s);
        // Checked without waiting: the quantity is settled as soon as the unit is chosen, while
        // the rate may follow later.
        QTEST(editor.quantityText(), "shown");
        QTRY_COMPARE(editor.unitRate(), 120.0);
        // The percent holds when the unit changes and the amount follows: 1.00 on a unit becomes
        // 12.00 on a box.
        QCOMPARE(editor.discount()->amountText(), u"12.00"_s);
        QCOMPARE(editor.rateText(), u"108.00"_s);
        waitForTask(editor.onSave());
        QCOMPARE(line->selectedUOM(), u"Box"_s);
        QCOMPARE(line->enteredQuantity(), editor.quantityText().toDouble());
        QCOMPARE(line->enteredRate(), 120.0);
        QCOMPARE(line->enteredDiscountValue(), 12.0);
        QCOMPARE(sales.cart().total(), total);

        // Opened again on the box, the editor's unit rate is the box's; a quantity typed, then the unit
        // back, keeps that quantity too.
        CartLineDetailsController &again = open(line);
        QCOMPARE(again.unitRate(), 120.0);
        QCOMPARE(again.discount()->percentText(), u"10.00"_s);
        again.setQuantityText(u"5"_s);
        chooseUnit(again, u"Unit"_s);
        QCOMPARE(again.quantityText(), u"5"_s);
        QTRY_COMPARE(again.unitRate(), 10.0);
        waitForTask(again.onSave());
        QCOMPARE(line->selectedUOM(), u"Unit"_s);
        QCOMPARE(line->enteredQuantity(), 5.0);
        // 5 × (10 − 1) = 45: the 10 % is also kept on the way back from box to unit.
        QCOMPARE(sales.cart().total(), 45.0);
    }

    void countsPerUnitBecomeTheQuantityInStockUnits()
    {
        SalesScreen &sales = screen();
        POSItem item = limitedItem();
        item.maxAllowedQtyPerTransaction.reset();
        const CartLinePtr line = sales.add(item);
        CartLineDetailsController &editor = open(line);
        // Starting on the box shows that saving the counts sets the unit back to "Unit".
        chooseUnit(editor, u"Box"_s);
        QTRY_COMPARE(editor.unitRate(), 120.0);
        LineUnitsModel &counts = *editor.unitCounts();
        // The model lists the box first, although the item names the unit first, so row 0 is boxes
        // and row 1 units.
        QCOMPARE(counts.data(counts.index(0), LineUnitsModel::UnitNameRole).toString(), u"Box"_s);
        counts.setCountText(0, u"2"_s);
        counts.setCountText(1, u"-1"_s);
        // One negative count refuses the whole set, the valid 2 boxes included.
        QVERIFY(!editor.saveUnitCounts());
        counts.setCountText(1, u"3"_s);
        QVERIFY(editor.saveUnitCounts());
        // 2 × 12 + 3 = 27, given in the stock unit, so the rate returns to that of a single unit.
        QCOMPARE(editor.quantityText(), u"27.0"_s);
        QCOMPARE(editor.unitText(), u"Unit"_s);
        QTRY_COMPARE(editor.unitRate(), 10.0);
        waitForTask(editor.onSave());
        QCOMPARE(line->enteredQuantity(), 27.0);
        QCOMPARE(line->selectedUOM(), u"Unit"_s);
        // The line keeps the counts as entered, next to the 27 they add up to.
        QCOMPARE(line->values().lineUOMsWithQty, (QMap<QString, int>{{u"Box"_s, 2}, {u"Unit"_s, 3}}));
        QCOMPARE(sales.cart().total(), 270.0);
    }

    void aSerialLineKeepsItsQuantityAndUnit()
    {
        SalesScreen &sales = screen();
        POSItem serial = limitedItem();
        serial.isSerialRequired = true;
        const CartLinePtr line = sales.addSeparateLine(serial, 1);
        CartLineDetailsController &editor = open(line);
        QVERIFY(!editor.quantityEditable());
        QVERIFY(!editor.unitEditable());
        // The button does nothing here: a serial line's quantity is fixed, and the counts per
        // unit, which would set a quantity too, are refused as well.
        editor.increaseQuantity();
        QCOMPARE(editor.quantityText(), u"1.0"_s);
        QVERIFY(!editor.saveUnitCounts());
    }

    void aReturnAgainstAnInvoice()
    {
        SalesScreen &sales = screen();
        POSItem item = batchedItem();
        const CartLinePtr line = sales.addSeparateLine(item, 2);
        // The save callback writes to this list by reference, so it is declared before the
        // settings and the editor that use it.
        QList<CartLinePtr> saved;
        // Put together by hand without a cart service: the save hands the line to onSaved. The
        // designated initialisers have to keep the order in which the struct declares its members.
        CartLineEditorSettings settings{
            .onSaved = [&saved](CartLinePtr edited) -> QCoro::Task<> {
                saved.append(edited);
                co_return;
            },
            .dbController = &sales.controller->dbController(),
            .transactionType = TransactionType::Returns,
            .user = &sales.controller->userSession(),
            .maxReturnableQuantity = 2,
        };
        CartLineDetailsController editor(line, settings);
        QVERIFY(!editor.batchEditable());
        // The line already stands at the 2 that may be returned, so the button stops there.
        editor.increaseQuantity();
        QCOMPARE(editor.quantityText(), u"2.0"_s);
        // Typing is not held back as the button is: 2.5 is accepted as text and refused on saving,
        // with the maximum in the message.
        editor.setQuantityText(u"2.5"_s);
        waitForTask(editor.onSave());
        QCOMPARE(editor.quantityError(), localizedFormat(u"invalid_entered_qty_message"_s, {u"2.0"_s}));
        QVERIFY(saved.isEmpty());
        // One step down from the typed 2.5, which brings it back within the maximum.
        editor.decreaseQuantity();
        QCOMPARE(editor.quantityText(), u"1.5"_s);
        // No cart service: no batch check although the line has no batch.
        waitForTask(editor.onSave());
        QCOMPARE(editor.quantityError(), QString());
        QCOMPARE(saved, QList<CartLinePtr>{line});
        QCOMPARE(line->enteredQuantity(), 1.5);
    }

    void aDocumentsLineIsNamedByItsDocument_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("quotationLoaded");
        // The label's key depends on the kind of screen and, in a sale, on whether a quotation was
        // loaded; the id itself is the same in all rows.
        QTest::addColumn<QString>("key");
        QTest::newRow("a return's invoice line") << int(TransactionType::Returns) << false << u"returned_line_id"_s;
        QTest::newRow("a quotation's own line") << int(TransactionType::Quotation) << false << u"quotation_line_id"_s;
        QTest::newRow("a quotation loaded into a sale") << int(TransactionType::Sales) << true << u"quotation_line_id"_s;
        QTest::newRow("an order loaded into a sale") << int(TransactionType::Sales) << false << u"order_line_id"_s;
    }

    void aDocumentsLineIsNamedByItsDocument()
    {
        QFETCH(int, type);
        QFETCH(bool, quotationLoaded);
        SalesScreenOptions options;
        options.type = static_cast<TransactionType>(type);
        SalesScreen &sales = screen(options);
        // Set before the editor is opened, so that it is in place when the editor's settings are
        // made.
        sales.controller->currentTransaction().holdsQuotation = quotationLoaded;
        CartLineValues values;
        values.currency = salesProfile().currency;
        // One field holds the document's row id in all four cases, which is why the label has to
        // tell the document.
        values.returnedLineId = u"row-1"_s;
        values.isNew = false;
        // Built by hand because the document's row id has to be among the values the line is
        // created with.
        const auto line = std::make_shared<CartLine>(limitedItem(), 10, std::move(values));
        sales.cart().addLine(line, false);
        CartLineDetailsController &editor = open(line);
        QCOMPARE(editor.returnedLineId(), u"row-1"_s);
        QTEST(editor.returnedLineKey(), "key");
    }

    void theRightsOfEachScreen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<ProfileUser>("user");
        QTest::addColumn<bool>("rateEditable");
        QTest::addColumn<bool>("discountEditable");
        QTest::addColumn<bool>("unitEditable");
        // The columns are independent rights: a return loses all three, a quotation keeps the
        // discount, and the cashier loses the discount alone.
        QTest::newRow("sale") << int(TransactionType::Sales) << ProfileUser{false, true} << true << true << true;
        QTest::newRow("return") << int(TransactionType::Returns) << ProfileUser{false, true} << false << false << false;
        QTest::newRow("quotation") << int(TransactionType::Quotation) << ProfileUser{false, true} << false << true << false;
        // The cashier takes payment; discounts are the sales person's.
        QTest::newRow("cashier") << int(TransactionType::Sales) << ProfileUser{true, false} << true << false << true;
    }

    void theRightsOfEachScreen()
    {
        QFETCH(int, type);
        QFETCH(ProfileUser, user);
        SalesScreenOptions options;
        options.type = static_cast<TransactionType>(type);
        options.user = user;
        options.profile = editingProfile();
        // The general right to edit rates stays on; with the one for returned items off, the
        // return row expects a fixed rate.
        options.profile.allowItemRateEditOnReturnItem = false;
        SalesScreen &sales = screen(options);
        const CartLinePtr line = sales.addSeparateLine(limitedItem(), 1);
        CartLineDetailsController &editor = open(line);
        QTEST(editor.rateEditable(), "rateEditable");
        QTEST(editor.discount()->enabled(), "discountEditable");
        QTEST(editor.unitEditable(), "unitEditable");
        // Both edits are tried whatever the rights are. The editor itself has to ignore those not
        // allowed, not just the fields on the screen.
        editor.setRateText(u"1"_s);
        editor.discount()->editAmount(u"1"_s);
        // In the return row neither edit may take, so the editor counts as unedited; one permitted
        // edit is enough for the others.
        QCOMPARE(editor.isEdited(), editor.rateEditable() || editor.discount()->enabled());
    }
};

// Provides main(), which runs the private slots above. The generated code is included after it
// because a class with Q_OBJECT defined in a source file needs its moc output in that same file.
QTEST_MAIN(TestCartLineEditor)
#include "tst_cart_line_editor.moc"
