// The cart's rows, row actions and keys against the real sales controller, cart service and cart.

#include "pos_v3/components/cart/cart_controller.h"
#include "pos_v3/components/cart/cart_lines_model.h"
#include "pos_v3/components/customers/customer_information_cards.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include "sales_screen.h"

#include "fake_reachability.h"
#include "fake_site.h"
#include "one_time_code_answers.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The code also makes the title, so "A" becomes "Item A". The stock of 100 lies far above the
// quantities entered here, and the single unit has factor 1, so quantities need no conversion.
POSItem item(const QString &code, double price = 10)
{
    POSItem value = salesItem();
    value.id = code;
    value.title = u"Item "_s + code;
    value.priceListRate = price;
    value.quantity = 100;
    value.uoms = {{code, u"Unit"_s, 1}};
    return value;
}

/// A line an offer gave.
CartLinePtr offerLine(const QString &code)
{
    // Built directly and not through fromItem, because the offer flags have to be set from the
    // start.
    CartLineValues values{.currency = salesProfile().currency, .isNew = false, .isOfferLine = true, .isGivenItem = true};
    return std::make_shared<CartLine>(item(code), 0, values);
}

// What a row action did to a line that began with quantity 2.
enum class Outcome { Nothing, Selected, Increased, Decreased, Removed };
} // namespace

// The macro has to stand at global scope, outside the unnamed namespace; it makes the type known
// to the meta-type system that test data columns use.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(ProfileUser)

class TestCartController : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    // Made once in initTestCase and handed to each screen by reference, so it has to outlive them;
    // the screens are locals of the tests.
    std::unique_ptr<AppOfflineController> m_offline;
    // Must stay below m_environment, whose dialogs its initialiser reads.
    OneTimeCodeAnswers m_codes{m_environment.dialogs()};
    int m_databaseNumber = 0;

    // Each screen gets its own store, cart-1, cart-2 and so on, so tests do not see each other's
    // data. The default user may change the cart; the pair {true, false} is the cashier who may
    // not.
    std::unique_ptr<SalesScreen> makeScreen(ProfileUser user = {false, true})
    {
        SalesScreenOptions options;
        options.user = user;
        options.items = {item(u"A"_s), item(u"B"_s), item(u"C"_s)};
        return std::make_unique<SalesScreen>(m_site.url(), *m_offline, u"cart-%1"_s.arg(++m_databaseNumber), options);
    }

    /// What happened to the first of two lines after an action.
    static Outcome outcome(const SalesScreen &sales, const CartLinePtr &line)
    {
        // Checked first, because a removed line keeps its quantity and would otherwise pass for
        // one of the later cases.
        if (!sales.cart().lines().contains(line)) {
            return Outcome::Removed;
        }
        // Selecting leaves the quantity at 2, so it has to be told apart before the quantities are
        // looked at.
        if (sales.cartService().selectedCartLine.value() == line) {
            return Outcome::Selected;
        }
        // One step up or down from 2 gives 3 or 1; a line still at 2 falls through to Nothing.
        if (line->enteredQuantity() == 3) {
            return Outcome::Increased;
        }
        if (line->enteredQuantity() == 1) {
            return Outcome::Decreased;
        }
        return Outcome::Nothing;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before the first screen, so that the stores are created in the temporary folder.
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::make_unique<FakeReachabilityChecker>(),
                                                           ReachabilitySettings{}, nullptr);
    }

    // Runs before every test and every data row. By default a code dialog is closed unanswered,
    // which counts as a refusal, and the list of questions starts empty so that it can be counted.
    void init()
    {
        m_codes.answer = OneTimeCodeAnswers::closeDialog();
        m_codes.asked.clear();
    }

    void rowsFollowTheCart()
    {
        auto sales = makeScreen();
        CartController cart(*sales->controller);
        // The testers watch both models during the whole test and report a broken model contract,
        // such as a wrong row range, as a test failure.
        QAbstractItemModelTester tester(cart.lines(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester shownTester(cart.shownLines(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(cart.lines(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(cart.lines(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(cart.lines(), &QAbstractItemModel::dataChanged);

        const CartLinePtr a = sales->add(item(u"A"_s));
        const CartLinePtr b = sales->add(item(u"B"_s));
        sales->add(item(u"C"_s, 12.5));
        // One insertion for each added item: different items do not merge into one line.
        QCOMPARE(inserted.size(), 3);
        // A quantity change must refresh its own row once, not reset the model or touch the
        // neighbours.
        b->setEnteredQuantity(2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.constFirst().constFirst().toModelIndex().row(), 1);

        const CartLinesModel &model = *cart.lines();
        const auto cell = [&](int row, CartLinesModel::Role role) { return model.data(model.index(row), role); };
        // A negative discount is shown as none, not as -10%.
        b->setEnteredDiscountValue(-1);
        QCOMPARE(cell(1, CartLinesModel::DiscountTextRole).toString(), u"0.00%"_s);
        // The discount is an amount per unit: 2.5 off 10 is 25%, which leaves 7.50, and two units
        // make 15.00.
        b->setEnteredDiscountValue(2.5);
        // Numbers shown to the cashier start at 1, so row 1 shows 2.
        QCOMPARE(cell(1, CartLinesModel::NumberRole).toInt(), 2);
        QCOMPARE(cell(1, CartLinesModel::ItemCodeRole).toString(), u"B"_s);
        QCOMPARE(cell(1, CartLinesModel::DiscountTextRole).toString(), u"25.00%"_s);
        QVERIFY(cell(1, CartLinesModel::HasDiscountRole).toBool());
        QVERIFY(cell(1, CartLinesModel::UnitPriceStruckRole).toBool());
        QCOMPARE(cell(1, CartLinesModel::QuantityTextRole).toString(), u"2.0"_s);
        QCOMPARE(cell(1, CartLinesModel::UnitPriceRole).toString(), u"10.00"_s);
        QCOMPARE(cell(1, CartLinesModel::PriceAfterDiscountRole).toString(), u"7.50"_s);
        QCOMPARE(cell(1, CartLinesModel::RateTextRole).toString(), u"7.50 SAR"_s);
        QCOMPARE(cell(1, CartLinesModel::LineTotalRole).toString(), u"15.00"_s);
        // A negative quantity still shows a positive line total.
        b->setEnteredQuantity(-2);
        QCOMPARE(cell(1, CartLinesModel::LineTotalRole).toString(), u"15.00"_s);

        sales->cartService().removeLine(b);
        QCOMPARE(removed.size(), 1);
        // The second argument of rowsRemoved is the first removed row.
        QCOMPARE(removed.constFirst().at(1).toInt(), 1);
        // C moves up from row 2 to row 1 and its number follows the new place, from 3 to 2.
        QCOMPARE(cell(1, CartLinesModel::ItemCodeRole).toString(), u"C"_s);
        QCOMPARE(cell(1, CartLinesModel::NumberRole).toInt(), 2);

        // A replaced transaction brings its own, empty cart.
        sales->session->resetCurrentTransaction(false);
        // The controller was not rebuilt, so its model has to notice the session's new transaction
        // by itself.
        QCOMPARE(cart.lines()->count(), 0);
        // The screen looks up the current cart on each call, so this line goes into the new cart;
        // the model must show it there.
        sales->addSeparateLine(item(u"A"_s), 1);
        QCOMPARE(cart.lines()->count(), 1);
        Q_UNUSED(a);
    }

    void theLineTheCashierTouchedIsTheOneToShow()
    {
        auto sales = makeScreen();
        CartController cart(*sales->controller);
        QSignalSpy shown(cart.lines(), &CartLinesModel::lineToShow);
        // Returns the rows signalled since the last call and empties the spy, so each check sees
        // only its own step.
        const auto rows = [&shown] {
            QList<int> rows;
            // The const view keeps the loop from detaching the spy's list.
            for (const QList<QVariant> &signal : std::as_const(shown)) {
                rows.append(signal.constFirst().toInt());
            }
            shown.clear();
            return rows;
        };
        // Each added line is shown at once, at the row it was appended to.
        const CartLinePtr a = sales->add(item(u"A"_s));
        sales->add(item(u"B"_s));
        sales->add(item(u"C"_s));
        QCOMPARE(rows(), (QList<int>{0, 1, 2}));
        a->setEnteredQuantity(4);
        QCOMPARE(rows(), QList<int>{0});
        // Prices and discounts the server sets move nothing.
        a->setEnteredRate(8);
        a->setEnteredDiscountValue(1);
        QCOMPARE(rows(), QList<int>());
        // A removed line shows nothing; the lines after it are still followed at their new rows.
        sales->cartService().removeLine(a);
        QCOMPARE(rows(), QList<int>());
        // With A gone, C is the last line at row 1; a row remembered from before would still say
        // 2.
        sales->cart().lines().constLast()->setEnteredQuantity(2);
        QCOMPARE(rows(), QList<int>{1});
    }

    void aRowAddsUpBeforeAndAfterTheServerPricesIt()
    {
        // 3 × 15.00 at 10 % and 1 × 43.00, VAT 15 % in the prices: 83.50 in all.
        POSProfileData profile = salesProfile();
        // The tax is included in the price, so it must be taken out of a price and never added on
        // top.
        SalesTax vat;
        vat.id = u"VAT"_s;
        vat.title = u"VAT"_s;
        vat.rate = 15;
        vat.isIncluded = true;
        profile.salesTaxes = {vat};
        const POSItem a = item(u"A"_s, 15);
        const POSItem b = item(u"B"_s, 43);
        // No screen is needed here: the cart and the model are used on their own.
        POSCart cart;
        for (const POSItem &sold : {a, b}) {
            // The line number is the count of lines so far, 0 for A and 1 for B. Passing false to
            // addLine keeps the lines separate.
            cart.addLine(CartLine::fromItem(SalesTransactionRules::lineTaxesFor(sold, profile), profile.currency, sold,
                                            int(cart.lines().size()), 0),
                         false);
        }
        // The discount is per unit: 15.00 less 1.50 is 13.50, three of them make 40.50, and 43.00
        // more gives 83.50.
        cart.lines().at(0)->setEnteredQuantity(3);
        cart.lines().at(0)->setEnteredDiscountValue(1.5);
        CartLinesModel model;
        // The model gets a plain pointer, so the cart is declared first and outlives it.
        model.setCart(&cart);
        const auto row = [&model](int index) {
            const QModelIndex at = model.index(index);
            return QStringList{model.data(at, CartLinesModel::UnitPriceRole).toString(),
                               model.data(at, CartLinesModel::PriceAfterDiscountRole).toString(),
                               model.data(at, CartLinesModel::RateTextRole).toString(),
                               model.data(at, CartLinesModel::LineTotalRole).toString()};
        };
        // The second value is the discounted price without VAT: 13.50 / 1.15 is 11.74. The rate
        // and the line total keep the VAT.
        const QStringList discounted{u"15.00"_s, u"11.74"_s, u"13.50 SAR"_s, u"40.50"_s};
        // Without a discount the VAT still comes off the second value: 43.00 / 1.15 is 37.39.
        const QStringList plain{u"43.00"_s, u"37.39"_s, u"43.00 SAR"_s, u"43.00"_s};
        // Exact comparison works here because 40.5, 43 and 83.5 are all exact in binary. The line
        // total's text carries no currency, so it converts to a number.
        const auto rowsAddUp = [&] {
            return row(0).constLast().toDouble() + row(1).constLast().toDouble() == cart.grandTotal();
        };
        QCOMPARE(row(0), discounted);
        QCOMPARE(row(1), plain);
        QCOMPARE(cart.grandTotal(), 83.5);
        QVERIFY(rowsAddUp());

        // The server answers with its rate net of the discount.
        DraftInvoiceOut answer;
        answer.itemsTotal = 83.5;
        answer.grandTotal = 83.5;
        answer.outstandingAmount = 83.5;
        // Code, quantity, list price and discount per unit, the same figures the cart was given
        // above.
        for (const auto &[code, quantity, listRate, discount] :
             {std::tuple{u"A"_s, 3.0, 15.0, 1.5}, std::tuple{u"B"_s, 1.0, 43.0, 0.0}}) {
            DraftInvoiceItemOut line;
            line.id = code;
            line.quantity = quantity;
            line.priceListRate = listRate;
            line.discountAmount = discount;
            // For A this sends 13.5 beside a discount of 1.5; taking the discount off again would
            // show 12.00.
            line.rate = listRate - discount;
            line.unitOfMeasurement = u"Unit"_s;
            line.itemId = u"ROW-"_s + code;
            answer.items.append(line);
        }
        // Takes the present lines and the items by code along with the answer, and returns new
        // lines without putting them into the cart; the next call does that.
        const auto rebuilt =
            SalesTransactionRules::rebuildLinesFromDraftInvoice(answer, cart.lines(), {{u"A"_s, a}, {u"B"_s, b}}, profile);
        QVERIFY(SalesTransactionRules::takeOverDraftInvoice(cart, answer, rebuilt));
        // The same texts as before the answer: the cashier must not see the figures jump when the
        // server replies.
        QCOMPARE(row(0), discounted);
        QCOMPARE(row(1), plain);
        QCOMPARE(cart.grandTotal(), 83.5);
        QVERIFY(rowsAddUp());
        // A change that drops the server's totals leaves the local sum where the server had it.
        cart.clearFetchedData();
        QCOMPARE(cart.grandTotal(), 83.5);
    }

    void everyScreenShowsTheCustomersVatNumber()
    {
        // The quotation screen's cards are made as the sales screen's: with ZATCA, the VAT number shows.
        SalesScreenOptions options;
        options.profile.isZatcaEnabled = true;
        options.items = {item(u"A"_s)};
        // Built here and not by makeScreen, which has no way to pass a profile.
        SalesScreen sales(m_site.url(), *m_offline, u"cart-%1"_s.arg(++m_databaseNumber), options);
        POSCustomer customer = salesCustomer();
        customer.zatcaConfig = CustomerZatcaConfig{.customerId = customer.id, .vat = u"300000000000003"_s};
        // Replaces the customer the screen chose while it was built, before the cards are made.
        sales.controller->currentTransaction().updateCustomer(customer);
        CustomerInformationCards cards(*sales.controller);
        // Every card's value is collected, so the test does not depend on where the VAT number
        // stands; a failure prints them all.
        QStringList values;
        for (int row = 0; row < cards.rowCount(); ++row) {
            values.append(cards.data(cards.index(row), CustomerInformationCards::ValueRole).toString());
        }
        QVERIFY2(values.contains(u"300000000000003"_s), qPrintable(values.join(u", "_s)));
    }

    void thePortraitListCollapsesToFiveRows()
    {
        auto sales = makeScreen();
        CartController cart(*sales->controller);
        QSignalSpy toggle(&cart, &CartController::showToggleChanged);
        // The same item five times, added as separate lines, since plain adding could merge them.
        // Five rows still fit, so there is no toggle yet.
        for (int i = 0; i < 5; ++i) {
            sales->addSeparateLine(item(u"A"_s), 1);
        }
        QVERIFY(!cart.showToggle());
        QCOMPARE(cart.shownLines()->rowCount(), 5);
        sales->addSeparateLine(item(u"A"_s), 1);
        sales->addSeparateLine(item(u"A"_s), 1);
        QVERIFY(cart.showToggle());
        // The sixth line brings the toggle; the seventh changes nothing about it and must not
        // signal again.
        QCOMPARE(toggle.size(), 1);
        QCOMPARE(cart.shownLines()->rowCount(), 5);
        QCOMPARE(cart.toggleTextKey(), u"expand"_s);
        cart.toggleExpanded();
        // Expanded, all seven lines show.
        QCOMPARE(cart.shownLines()->rowCount(), 7);
        QCOMPARE(cart.toggleTextKey(), u"collapse"_s);
        cart.toggleExpanded();
        // The first rows stay the shown ones when a shown row goes.
        sales->cartService().removeLine(sales->cart().lines().at(1));
        // Six lines are left after the removal, so the one that was at row 5 moves up to row 4 and
        // fills the fifth place.
        QCOMPARE(cart.shownLines()->rowCount(), 5);
        // Checks the mapping as well as the count: the fifth shown row must be the cart's fifth
        // line.
        QCOMPARE(cart.shownLines()->mapToSource(cart.shownLines()->index(4, 0)).row(), 4);
    }

    // The column "taken" tells whether the cart claims the key; a key it does not take must also
    // leave the line alone. Keys and modifiers are plain integers, as handleRowKey receives them.
    void rowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<Outcome>("expected");
        const int none = Qt::NoModifier;
        QTest::newRow("Alt+T") << int(Qt::Key_T) << int(Qt::AltModifier) << false << true << Outcome::Selected;
        // Without Alt, the letter is not a shortcut and stays free for others.
        QTest::newRow("T") << int(Qt::Key_T) << none << false << false << Outcome::Nothing;
        QTest::newRow("main +") << int(Qt::Key_Plus) << none << false << true << Outcome::Increased;
        // "+" is Shift and "=" on many layouts.
        QTest::newRow("main + with Shift") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << false << true
                                            << Outcome::Increased;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << false << true << Outcome::Increased;
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << false << true << Outcome::Decreased;
        // Laptops have no keypad.
        QTest::newRow("main -") << int(Qt::Key_Minus) << none << false << true << Outcome::Decreased;
        // Ctrl makes it a different shortcut, unlike Shift or the keypad flag.
        QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << false << false << Outcome::Nothing;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << false << true << Outcome::Removed;
        QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << false << true
                                       << Outcome::Removed;
        // Only the press acts; taking the release as well would run the action twice.
        QTest::newRow("a release") << int(Qt::Key_Delete) << none << true << false << Outcome::Nothing;
    }

    void rowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, release);
        auto sales = makeScreen();
        CartController cart(*sales->controller);
        // Both lines start at 2, the quantity that outcome() measures from; 1 would make a
        // decrease look like a removal.
        const CartLinePtr first = sales->addSeparateLine(item(u"A"_s), 2);
        const CartLinePtr second = sales->addSeparateLine(item(u"B"_s), 2);
        // Compares the result with the "taken" column of the current row.
        QTEST(cart.handleRowKey(0, key, modifiers, release, false), "taken");
        QFETCH(Outcome, expected);
        // Retries while events run, because an action may finish only after the key call has
        // returned.
        QTRY_COMPARE(outcome(*sales, first), expected);
        // Never the neighbour.
        QVERIFY(sales->cart().lines().contains(second));
        QCOMPARE(second->enteredQuantity(), 2.0);
        // With the last argument true, no key is taken, not even one that was taken a moment ago.
        QVERIFY(!cart.handleRowKey(0, key, modifiers, release, true));
    }

    void removingRemovesThatLineNeverANeighbour()
    {
        auto sales = makeScreen();
        CartController cart(*sales->controller);
        const CartLinePtr a = sales->add(item(u"A"_s));
        const CartLinePtr b = sales->add(item(u"B"_s));
        const CartLinePtr c = sales->add(item(u"C"_s));
        // Row 1 is B, so A and C must remain, in their old order.
        cart.remove(1);
        QCOMPARE(sales->cart().lines(), (QList<CartLinePtr>{a, c}));

        // A new line whose number is stale once an earlier line went: cancelling its editor removes it.
        POSItem batched = item(u"D"_s);
        // An item that needs a batch cannot simply be added: its line stays new and its editor
        // opens.
        batched.isBatchRequired = true;
        const CartLinePtr d = sales->add(batched);
        // Counted from 0, with A and C already in the cart.
        QCOMPARE(d->values().lineNumber, 2);
        QVERIFY(d->values().isNew);
        QVERIFY(cart.editor());
        // D now stands at row 1 but still carries number 2. Removal by that number would miss it,
        // so cancelling has to find the line itself.
        sales->cart().removeLine(a);
        cart.editor()->cancel();
        QCOMPARE(sales->cart().lines(), QList<CartLinePtr>{c});
        QCOMPARE(cart.editor(), nullptr);
    }

    void theEditorDownloadsThePictureOnlyOnline()
    {
        auto sales = makeScreen();
        CartController cart(*sales->controller);
        // One CartController serves both rounds; each reset brings a new, empty transaction with
        // its own online flag.
        for (const bool online : {false, true}) {
            sales->session->resetCurrentTransaction(online);
            const CartLinePtr line = sales->addSeparateLine(item(u"A"_s), 1);
            // Selecting a line is what opens the editor.
            sales->cartService().selectedCartLine.setValue(line);
            QVERIFY(cart.editor());
            // The offline controller is the same in both rounds, so the editor must take the flag
            // from the transaction.
            QCOMPARE(cart.editor()->isOnline(), online);
        }
    }

    void theCashierChangesNothingAndFreeOrReadOnlyLinesAreInert_data()
    {
        // Three separate reasons for a dead row: the user's role, the cart's state and the line
        // itself.
        QTest::addColumn<ProfileUser>("user");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("freeLine");
        QTest::newRow("cashier") << ProfileUser{true, false} << false << false;
        QTest::newRow("read-only cart") << ProfileUser{false, true} << true << false;
        QTest::newRow("free line") << ProfileUser{false, true} << false << true;
    }

    void theCashierChangesNothingAndFreeOrReadOnlyLinesAreInert()
    {
        QFETCH(ProfileUser, user);
        QFETCH(bool, readOnly);
        QFETCH(bool, freeLine);
        auto sales = makeScreen(user);
        CartController cart(*sales->controller);
        cart.setReadOnly(readOnly);
        // In the first two cases this line at row 0 is the one tested; for the free line it is
        // merely a neighbour, and the offer's line follows at row 1.
        CartLinePtr line = sales->addSeparateLine(item(u"A"_s), 2);
        if (freeLine) {
            line = offerLine(u"A"_s);
            sales->cart().addLine(line, false);
        }
        const int row = static_cast<int>(sales->cart().lines().indexOf(line));
        // The role and the read-only state switch the actions off for the whole cart. A free line
        // leaves them on, as other lines may still be changed, and is held back on its own.
        QCOMPARE(cart.lineActionsEnabled(), freeLine);
        // Each call would leave a trace, in the selection, the quantity or the list of lines, if
        // it got through.
        cart.select(row);
        cart.increase(row);
        cart.decrease(row);
        cart.remove(row);
        // Goes through the cart's own shortcut table, so a shortcut added later is tested here
        // too.
        for (const auto &[shortcut, action] : cartRowShortcuts()) {
            Qt::KeyboardModifiers modifiers;
            modifiers.setFlag(Qt::AltModifier, shortcut.alt);
            modifiers.setFlag(Qt::KeypadModifier, shortcut.keypad);
            // The keys are still taken although nothing happens.
            QVERIFY(cart.handleRowKey(row, shortcut.key, modifiers.toInt(), false, false));
        }
        // Gives queued events a turn, so that an action started late would show before the checks.
        QTest::qWait(0);
        QVERIFY(sales->cart().lines().contains(line));
        // The offer's line was created with quantity 1, the ordinary one with 2.
        QCOMPARE(line->enteredQuantity(), freeLine ? 1.0 : 2.0);
        QCOMPARE(sales->cartService().selectedCartLine.value(), nullptr);
        // Selected from elsewhere, a free line gets no editor.
        sales->cartService().selectedCartLine.setValue(line);
        // The cashier and the read-only cart do get an editor for an ordinary line.
        QCOMPARE(cart.editor() != nullptr, !freeLine);
    }

    // Covers three limits of the buttons: a locked quantity, a maximum per transaction and the
    // step below 1.
    void quantityButtons()
    {
        auto sales = makeScreen();
        CartController cart(*sales->controller);
        POSItem serial = item(u"S"_s);
        // An item with serial numbers has its quantity locked, so the button must leave it at 1.
        serial.isSerialRequired = true;
        const CartLinePtr locked = sales->addSeparateLine(serial, 1);
        POSItem limited = item(u"L"_s);
        // The line already holds the maximum, so the very next step up needs the supervisor.
        limited.maxAllowedQtyPerTransaction = 1;
        const CartLinePtr line = sales->addSeparateLine(limited, 1);
        QCOMPARE(cart.lines()->data(cart.lines()->index(0), CartLinesModel::QuantityLockedRole).toBool(), true);
        cart.increase(0);
        QCOMPARE(locked->enteredQuantity(), 1.0);

        // The supervisor's code is asked above the maximum; refused, the quantity stays.
        cart.increase(1);
        // Exactly one question, which init() has set to be closed; the locked line above asked for
        // none. The cast matches the type of size(), as QCOMPARE wants equal types.
        QTRY_COMPARE(m_codes.asked.size(), qsizetype(1));
        QTRY_COMPARE(line->enteredQuantity(), 1.0);
        // One step down from 1 leaves nothing to sell, so the line goes instead of staying at 0.
        cart.decrease(1);
        QTRY_VERIFY(!sales->cart().lines().contains(line));
    }
};

// Supplies main() with an application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCartController)
#include "tst_cart_controller.moc"
