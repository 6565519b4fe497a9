/*
 * Checks the rules a sale goes through, from the discount limit and payment amounts through the
 * server's draft invoice to the recorded or held sale. Small builders make catalogue items, a
 * profile, cart lines and server answers, and each test changes just the fields it is about. The
 * central path is a cart plus a draft answer: the answered lines are paired with the cart lines, a
 * new list of lines is rebuilt from both, and the cart then takes over lines and totals. The
 * remaining tests feed plain numbers or small structures to one rule and compare what comes back.
 * No state is shared between tests, but within some of them one answer or input is changed step by
 * step, so the order of statements matters there.
 */
#include "pos_v3/transactions/sales_transaction_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace SalesTransactionRules;

// The table of localChecks has columns of these two types, and QTest hands column values over
// through Qt's meta-type system.
Q_DECLARE_METATYPE(SaleCheckInput)
Q_DECLARE_METATYPE(SaleCheckOutcome)

namespace
{
// Without units of its own the item gets a single Unit with factor 1, so its price per unit and
// its list price are the same. The quantity of -7 is deliberate:
// serverLinesPairByIdentityNotPosition expects the rebuilt line's item to show 7, which a positive
// start value could not prove.
POSItem item(const QString &code, double price, QList<ItemUnitOfMeasurement> uoms = {}, const QString &group = u"Drugs"_s)
{
    POSItem result;
    result.id = code;
    result.title = u"Item "_s + code;
    result.priceListRate = price;
    result.defaultUOM = u"Unit"_s;
    result.uoms = uoms.isEmpty() ? QList<ItemUnitOfMeasurement>{{code, u"Unit"_s, 1}} : uoms;
    result.itemGroup = {group, group};
    result.quantity = -7;
    return result;
}

// Holds no sales taxes, so rates in most tests are plain numbers. A test that needs tax adds it to
// its own copy, as theOriginPriceKeepsTaxAndDiscount does.
POSProfileData profile()
{
    POSProfileData data;
    data.posProfileId = u"POS-1"_s;
    data.currency = {u"SAR"_s, u"SAR"_s};
    data.priceList = u"Standard Selling"_s;
    return data;
}

// The line number and currency given in values are overwritten, so callers set only the other
// fields. The item's list price is passed on even when another unit is selected; a test that wants
// a box price sets enteredRate itself. An item without a price counts as 0.
CartLinePtr line(const POSItem &of, int lineNumber, CartLineValues values = {})
{
    values.lineNumber = lineNumber;
    values.currency = {u"SAR"_s, u"SAR"_s};
    return std::make_shared<CartLine>(of, of.priceListRate.value_or(0), std::move(values));
}

// The list rate and the charged rate start out equal, which means no discount. Tests with a
// discount set discountAmount afterwards, and the list rate too where it has to differ. Note the
// two ids: code goes into id and names the item, while lineId goes into itemId and names the
// server's row.
DraftInvoiceItemOut serverLine(const QString &code, double quantity, double rate, const QString &lineId,
                               const QString &unit = u"Unit"_s)
{
    DraftInvoiceItemOut entry;
    entry.id = code;
    entry.quantity = quantity;
    entry.priceListRate = rate;
    entry.rate = rate;
    entry.unitOfMeasurement = unit;
    entry.itemId = lineId;
    return entry;
}
} // namespace

// QTest runs the private slots and feeds a test from the slot of the same name ending in _data, so
// renaming one of such a pair without the other cuts the test off from its rows.
class TestSalesTransactionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A limit of 0 means that it is not set, not that nothing is allowed; with both set the
    // smaller one wins. For 500 at 10 % the percentage gives 50, so an amount of 40 wins and an
    // amount of 80 does not. The last row gives 100.05 * 5 % = 5.0025, which has to come back as
    // 5.00.
    void maximumDiscount_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expected");
        QTest::newRow("both set, amount smaller") << 500.0 << 10.0 << 40.0 << 40.0;
        QTest::newRow("both set, percent smaller") << 500.0 << 10.0 << 80.0 << 50.0;
        QTest::newRow("percent only") << 500.0 << 10.0 << 0.0 << 50.0;
        QTest::newRow("amount only") << 500.0 << 0.0 << 30.0 << 30.0;
        QTest::newRow("none") << 500.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("rounded to cents") << 100.05 << 5.0 << 0.0 << 5.0;
    }
    void maximumDiscount()
    {
        QFETCH(double, total);
        QFETCH(double, percent);
        QFETCH(double, amount);
        QFETCH(double, expected);
        QCOMPARE(computeMaxDiscount(total, percent, amount), expected);
    }

    // Change is what was paid beyond the size of the outstanding amount, with 0 as the floor. On a
    // return the outstanding amount is negative, so 15 against -12 must give 15 - 12 = 3;
    // subtracting the signed value would give 27.
    void changeIsNeverAShortfall_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("outstanding");
        QTest::addColumn<double>("change");
        QTest::newRow("paid exactly") << 12.0 << 12.0 << 0.0;
        QTest::newRow("short paid stores no change") << 10.0 << 12.0 << 0.0;
        QTest::newRow("paid beyond") << 20.0 << 12.5 << 7.5;
        QTest::newRow("return, signed outstanding") << 15.0 << -12.0 << 3.0;
        QTest::newRow("advance lowers what is outstanding") << 50.0 << 30.0 << 20.0;
    }
    void changeIsNeverAShortfall()
    {
        QFETCH(double, paid);
        QFETCH(double, outstanding);
        QFETCH(double, change);
        QCOMPARE(changeAmount(paid, outstanding), change);
    }

    // The arguments are the amount on the selected method, the amount outstanding and the sum over
    // all methods, the selected one included. The result is the selected amount plus what is still
    // open: 30 + (100 - 50) = 80.
    void assignRemainingAddsToTheSelectedAmount()
    {
        // 30 already on the selected method, 100 outstanding: the method ends with all of it.
        QCOMPARE(assignRemaining(30, 100, 30), 100.0);
        // Another method holds 20: the selected one gets what is left beside it.
        QCOMPARE(assignRemaining(30, 100, 50), 80.0);
        // Covered or over-covered: unchanged.
        QCOMPARE(assignRemaining(30, 100, 100), 30.0);
        // Here 20 too much is already paid. Adding the open amount without a floor would put -20
        // on the selected method.
        QCOMPARE(assignRemaining(0, 100, 120), 0.0);
    }

    // The rows build on one another: input keeps every change until it is set back to sale, so a
    // new row put in between inherits the cash, type and limits of the rows above it. A row copies
    // the input when it is streamed, so later changes do not reach it.
    void localChecks_data()
    {
        QTest::addColumn<SaleCheckInput>("input");
        QTest::addColumn<SaleCheckOutcome>("expected");

        SaleCheckInput sale;
        sale.hasCustomer = true;
        sale.paymentAmounts = {60, 40};
        sale.outstanding = 100;
        // Leaves both rights flags at their defaults. As outcomes are compared whole, a failure
        // row also demands that no right is asked for beside the failure.
        const auto failure = [](QString key, QStringList arguments = {}) {
            return SaleCheckOutcome{.failure = SaleCheckFailure{std::move(key), std::move(arguments)}};
        };

        QTest::newRow("paid in full with two methods") << sale << SaleCheckOutcome{};
        auto input = sale;
        input.hasCustomer = false;
        QTest::newRow("no customer") << input << failure(u"select_customer_first"_s);
        input = sale;
        input.paymentAmounts = {110, -10};
        QTest::newRow("a negative payment, sum right") << input << failure(u"invalid_amount"_s);
        input = sale;
        input.paymentAmounts = {60, 40.01};
        QTest::newRow("one cent above, none in cash") << input << failure(u"invalid_amount"_s);
        // Cash paid over the amount due is given back as change, up to what was paid in cash.
        input.paymentAmounts = {200};
        // 200 paid on 100 leaves 100 to give back, which the 200 in cash covers.
        input.cashPaid = 200;
        QTest::newRow("cash with change") << input << SaleCheckOutcome{};
        input.paymentAmounts = {50, 70};
        // 120 paid on 100 leaves change of 20, within the 50 in cash.
        input.cashPaid = 50;
        QTest::newRow("card and cash, change within the cash") << input << SaleCheckOutcome{};
        input.paymentAmounts = {10, 120};
        // 130 paid on 100 is 30 too much, but only 10 of it came in as cash, so the rest would
        // have to be given back out of a card payment.
        input.cashPaid = 10;
        QTest::newRow("card above the amount due, more than the cash") << input << failure(u"invalid_amount"_s);
        // Far beyond any cent count: still compared in cents, never wrapped into a payment that fits.
        input.paymentAmounts = {10, 1e300};
        QTest::newRow("a card of 1e300") << input << failure(u"invalid_amount"_s);
        input.paymentAmounts = {10, qInf()};
        QTest::newRow("a card of no finite amount") << input << failure(u"invalid_amount"_s);
        // Every ordered comparison with NaN is false, so a check that only asks whether the sum is
        // too high would let this payment pass.
        input.paymentAmounts = {10, qQNaN()};
        QTest::newRow("a card of no number") << input << failure(u"invalid_amount"_s);
        // The outstanding amount is still 100 here, so only the type separates this row from the
        // cash sale with change above. The 50 in excess would be covered by cash, yet a return
        // refuses it.
        input.type = TransactionType::Returns;
        input.paymentAmounts = {150};
        input.cashPaid = 150;
        QTest::newRow("a refund never pays out change") << input << failure(u"invalid_amount"_s);
        input = sale;
        input.paymentAmounts = {60, 0};
        QTest::newRow("short paid, no partial payment") << input << failure(u"short_paid_amount"_s);
        // 60 of 100 is paid, which leaves 40 open. A limit of 50 covers that, and the limit of 30
        // in the next row does not; the failure then carries the open amount first and the limit
        // second, both as text without decimals.
        input.allowPartialPayment = true;
        input.companyCreditLimit = 50;
        QTest::newRow("partial payment within the credit limit") << input << SaleCheckOutcome{};
        input.companyCreditLimit = 30;
        QTest::newRow("partial payment beyond the credit limit")
            << input << failure(u"exceeded_credit_limit_format"_s, {u"40"_s, u"30"_s});
        // The credit limit of 30 is still set and 40 is still open, so this row also shows that
        // the limit does not bind a return.
        input.type = TransactionType::Returns;
        input.outstanding = -100;
        QTest::newRow("a return may be refunded in part") << input << SaleCheckOutcome{};

        input = sale;
        // A discount above the maximum is not a failure: the outcome has no failure key and only
        // says that a right is needed.
        input.discountValue = 50;
        input.maxDiscount = 40;
        QTest::newRow("discount above the maximum") << input << SaleCheckOutcome{.discountNeedsRight = true};
        // The approval equals the discount, so the bound is inclusive.
        input.approvedDiscountAmount = 50;
        QTest::newRow("discount within an earlier approval") << input << SaleCheckOutcome{};
        // Going back to sale also drops the maximum and the approval; otherwise the approval of 50
        // would cover the discount of 5 and hide the rule under test.
        input = sale;
        input.discountValue = 5;
        QTest::newRow("no maximum, profile allows no discount") << input << SaleCheckOutcome{.discountNeedsRight = true};
        input.allowGrandTotalDiscount = true;
        QTest::newRow("no maximum, profile allows a discount") << input << SaleCheckOutcome{};

        // The payments of 60 and 40 match the refund of 100, so no payment failure gets in the
        // way. One restricted group among the lines is enough to ask for the right.
        SaleCheckInput refund = sale;
        refund.type = TransactionType::Returns;
        refund.outstanding = -100;
        refund.restrictedReturnGroups = {u"Narcotics"_s};
        refund.lineItemGroups = {u"Drugs"_s, u"Narcotics"_s};
        QTest::newRow("restricted return") << refund << SaleCheckOutcome{.restrictedReturnNeedsRight = true};
        // The two rights are decided apart from each other. An approval of 60 covers the discount
        // of 50 but leaves the restricted return flagged, and without the approval both flags are
        // set.
        refund.discountValue = 50;
        refund.maxDiscount = 40;
        refund.approvedDiscountAmount = 60;
        QTest::newRow("restricted return with an approved discount")
            << refund << SaleCheckOutcome{.restrictedReturnNeedsRight = true};
        refund.approvedDiscountAmount = 0;
        QTest::newRow("restricted return above the maximum")
            << refund << SaleCheckOutcome{.discountNeedsRight = true, .restrictedReturnNeedsRight = true};
        // The restricted groups and the Narcotics line stay in place, so the change of type alone
        // lifts the restriction. The discount is cleared to keep its own flag out of the result.
        refund.type = TransactionType::Sales;
        refund.outstanding = 100;
        refund.discountValue = 0;
        QTest::newRow("restricted groups do not bind a sale") << refund << SaleCheckOutcome{};
    }
    void localChecks()
    {
        QFETCH(SaleCheckInput, input);
        QFETCH(SaleCheckOutcome, expected);
        QCOMPARE(checkSale(input), expected);
    }

    // An approval of 0 counts as none and the maximum is shown instead. The text has two decimals
    // followed by the currency.
    void allowedDiscountTextPrefersTheApproval()
    {
        QCOMPARE(allowedDiscountText(0, 40, u"SAR"_s), u"40.00 SAR"_s);
        QCOMPARE(allowedDiscountText(55.5, 40, u"SAR"_s), u"55.50 SAR"_s);
    }

    // The origin price is the price of one base unit, tax included and before any discount. A box
    // at 144 holds 12 units, so 144 / 12 = 12; a unit charged at 13.50 after 1.50 off goes back to
    // 15. Strip is not among the item's units, so there is no factor to divide by and the rate of
    // 8 stays as it is.
    void theOriginPriceKeepsTaxAndDiscount_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("enteredRate");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("serverRate");
        QTest::addColumn<double>("originPrice");
        // VAT 15 % is in every rate here.
        QTest::newRow("a unit at 12.00") << u"Unit"_s << 12.0 << 0.0 << 12.0 << 12.0;
        QTest::newRow("a box of 12 at 144.00") << u"Box"_s << 144.0 << 0.0 << 144.0 << 12.0;
        QTest::newRow("a unit at 15.00 less 1.50") << u"Unit"_s << 15.0 << 1.5 << 13.5 << 15.0;
        QTest::newRow("a unit the item does not have") << u"Strip"_s << 8.0 << 0.0 << 8.0 << 8.0;
    }

    // The catalogue price is 12 in every row, so the rows at 15 and 8 show that the origin price
    // follows the rate on the line and not the catalogue.
    void theOriginPriceKeepsTaxAndDiscount()
    {
        QFETCH(QString, unit);
        QFETCH(double, discount);
        QFETCH(double, serverRate);
        POSProfileData vatProfile = profile();
        SalesTax vat;
        vat.id = u"VAT"_s;
        vat.title = u"VAT"_s;
        vat.rate = 15;
        // The tax is already inside the rates. Taking it out on the way would turn 12.00 into
        // about 10.43, and the expected prices would no longer match.
        vat.isIncluded = true;
        vatProfile.salesTaxes = {vat};
        const auto a = item(u"A"_s, 12, {{u"A"_s, u"Unit"_s, 1}, {u"A"_s, u"Box"_s, 12}});
        CartLineValues values;
        values.selectedUOM = unit;
        QFETCH(double, enteredRate);
        values.enteredRate = enteredRate;
        values.enteredDiscountValue = discount;
        values.lineTaxes = lineTaxesFor(a, vatProfile);
        const QList<CartLinePtr> cart{line(a, 0, values)};
        DraftInvoiceOut answer;
        auto entry = serverLine(u"A"_s, 1, serverRate, u"ROW-1"_s, unit);
        // serverLine made both rates equal to the charged rate. The list rate is put back to the
        // one before the discount, so that list rate less discount gives the charged rate, as in
        // 15 - 1.5 = 13.5.
        entry.priceListRate = enteredRate;
        entry.discountAmount = discount;
        answer.items = {entry};
        const auto rebuilt = rebuildLinesFromDraftInvoice(answer, cart, {{u"A"_s, a}}, vatProfile);
        QCOMPARE(rebuilt.lines.size(), 1);
        QTEST(*rebuilt.lines.constFirst()->values().originPrice, "originPrice");
        // The rebuilt line holds the rate it had and charges what the server does.
        QCOMPARE(rebuilt.lines.constFirst()->enteredRate(), enteredRate);
        QCOMPARE(rebuilt.lines.constFirst()->chargedRate(), serverRate);
    }

    // The answer lists the lines in the opposite order to the cart, so pairing by position would
    // give A the data of B.
    void serverLinesPairByIdentityNotPosition()
    {
        const auto box = item(u"A"_s, 10, {{u"A"_s, u"Unit"_s, 1}, {u"A"_s, u"Box"_s, 12}});
        const auto b = item(u"B"_s, 5);
        CartLineValues boxValues;
        boxValues.selectedUOM = u"Box"_s;
        boxValues.enteredRate = 120;
        boxValues.expiryDate = u"2030-01-01"_s;
        const QList<CartLinePtr> cart{line(box, 0, boxValues), line(b, 1)};

        DraftInvoiceOut answer;
        answer.items = {serverLine(u"B"_s, 1, 5, u"ROW-2"_s), serverLine(u"A"_s, 1, 120, u"ROW-1"_s, u"Box"_s)};
        const QHash<QString, POSItem> items{{u"A"_s, box}, {u"B"_s, b}};
        const auto rebuilt = rebuildLinesFromDraftInvoice(answer, cart, items, profile());

        QVERIFY(rebuilt.missingItems.isEmpty());
        QVERIFY(!rebuilt.hasUnansweredLines);
        QCOMPARE(rebuilt.lines.size(), 2);
        // Line A now mixes two sources: the expiry date comes from the cart line, while the row id
        // comes from the answer. Its line number is its place in the answer, 1, not the 0 it had
        // in the cart. The origin price is 120 / 12 = 10.
        const auto &a = rebuilt.lines[1];
        QCOMPARE(a->id(), u"A"_s);
        QCOMPARE(a->item().uoms.size(), 2);
        QCOMPARE(a->values().expiryDate, u"2030-01-01"_s);
        QCOMPARE(a->values().originPrice, 10.0);
        QCOMPARE(a->values().itemId, u"ROW-1"_s);
        QCOMPARE(a->values().lineNumber, 1);
        QVERIFY(!a->values().isNew);
        QCOMPARE(rebuilt.lines[0]->item().quantity, 7.0);

        // The next answer lists the two lines the other way round: the server line ids keep them apart.
        answer.items = {serverLine(u"A"_s, 2, 120, u"ROW-1"_s, u"Box"_s), serverLine(u"B"_s, 3, 5, u"ROW-2"_s)};
        // cartIndexOf has one entry for each answered line, holding the index of its cart line.
        // The rebuilt list is B, A and the answer is A, B, hence 1 and 0. The changed quantities
        // do not disturb the pairing.
        const auto pairing = pairDraftInvoiceLines(answer.items, rebuilt.lines);
        QCOMPARE(pairing.cartIndexOf, (QList<std::optional<qsizetype>>{1, 0}));
    }

    // These cart lines have no server row id yet and share the item code, so the unit has to
    // decide. The first cart line names no unit and still pairs with the answer in Unit.
    void linesOfTheSameItemPairByUnitBatchAndSerial()
    {
        const auto a = item(u"A"_s, 10, {{u"A"_s, u"Unit"_s, 1}, {u"A"_s, u"Box"_s, 12}});
        CartLineValues boxValues;
        boxValues.selectedUOM = u"Box"_s;
        const QList<CartLinePtr> cart{line(a, 0), line(a, 1, boxValues)};
        const QList<DraftInvoiceItemOut> answer{serverLine(u"A"_s, 1, 120, u"R1"_s, u"Box"_s),
                                                serverLine(u"A"_s, 1, 10, u"R2"_s)};
        QCOMPARE(pairDraftInvoiceLines(answer, cart).cartIndexOf, (QList<std::optional<qsizetype>>{1, 0}));
    }

    // The cart already holds a gift from an earlier offer. It must come back once, from the new
    // answer, and not a second time as a line the server left out: three lines result, not four.
    void offeredLinesAreAppendedAndUnansweredLinesKept()
    {
        const auto a = item(u"A"_s, 10);
        const auto b = item(u"B"_s, 5);
        const auto gift = item(u"G"_s, 0);
        CartLineValues offerValues;
        offerValues.isOfferLine = true;
        offerValues.isGivenItem = true;
        const QList<CartLinePtr> cart{line(a, 0), line(b, 1), line(gift, 2, offerValues)};

        DraftInvoiceOut answer;
        auto given = serverLine(u"G"_s, 1, 0, u"R9"_s);
        given.isGivenItem = true;
        answer.items = {serverLine(u"A"_s, 1, 10, u"R1"_s), given};
        const QHash<QString, POSItem> items{{u"A"_s, a}, {u"B"_s, b}, {u"G"_s, gift}};
        const auto rebuilt = rebuildLinesFromDraftInvoice(answer, cart, items, profile());

        QCOMPARE(rebuilt.lines.size(), 3);
        QCOMPARE(rebuilt.lines[0]->id(), u"A"_s);
        QCOMPARE(rebuilt.lines[1]->id(), u"G"_s);
        QVERIFY(rebuilt.lines[1]->values().isOfferLine);
        // The gift has no origin price, so code that reads the field has to expect an empty
        // optional.
        QVERIFY(!rebuilt.lines[1]->values().originPrice);
        QCOMPARE(rebuilt.lines[1]->values().lineNumber, 1);
        // The user's line B stays as it was: no line of the user disappears with an answer.
        QCOMPARE(rebuilt.lines[2], cart[1]);
        QVERIFY(rebuilt.hasUnansweredLines);

        // A free unit of the user's own item, listed first, does not take the user's line.
        auto free = serverLine(u"A"_s, 1, 0, u"R8"_s);
        // This reference to row R1 marks the entry as a unit split off another line. Item and unit
        // are the same as on the user's line, so without it the free entry, coming first, could
        // claim that line. It gets no cart index instead.
        free.discountedQuantityFrom = u"R1"_s;
        const QList<CartLinePtr> fresh{line(a, 0)};
        QCOMPARE(pairDraftInvoiceLines({free, serverLine(u"A"_s, 2, 10, u"R1"_s)}, fresh).cartIndexOf,
                 (QList<std::optional<qsizetype>>{std::nullopt, 0}));
    }

    // X is answered twice but reported once, so the caller can load the missing items without
    // repeats. Although A is known, no line is returned, which keeps a partly rebuilt cart from
    // being taken over.
    void aMissingItemRebuildsNothing()
    {
        const auto a = item(u"A"_s, 10);
        const QList<CartLinePtr> cart{line(a, 0)};
        DraftInvoiceOut answer;
        answer.items = {serverLine(u"A"_s, 1, 10, u"R1"_s), serverLine(u"X"_s, 1, 3, u"R2"_s),
                        serverLine(u"X"_s, 1, 3, u"R3"_s)};
        const auto rebuilt = rebuildLinesFromDraftInvoice(answer, cart, {{u"A"_s, a}}, profile());
        QCOMPARE(rebuilt.missingItems, QStringList{u"X"_s});
        QVERIFY(rebuilt.lines.isEmpty());
    }

    // Runs three answers against one cart, each step starting from the lines the step before left
    // behind. A false result covers two cases, a missing item and an unanswered line, so it says
    // that the totals were not stored, not that the lines are unchanged.
    void takeOverIsAllOrNothing()
    {
        const auto a = item(u"A"_s, 10);
        const auto b = item(u"B"_s, 5);
        POSCart cart({line(a, 0), line(b, 1)});
        const auto before = cart.lines();
        const QHash<QString, POSItem> items{{u"A"_s, a}, {u"B"_s, b}};

        DraftInvoiceOut answer;
        answer.invoiceId = u"ACC-SINV-1"_s;
        answer.itemsTotal = 15;
        answer.grandTotal = 13.5;
        answer.outstandingAmount = 13.5;
        answer.discountAmount = 1.5;
        answer.items = {serverLine(u"A"_s, 1, 10, u"R1"_s), serverLine(u"X"_s, 1, 1, u"R2"_s)};

        // An item the catalogue lacks: the cart stays as it was, totals included.
        auto rebuilt = rebuildLinesFromDraftInvoice(answer, cart.lines(), items, profile());
        QVERIFY(!takeOverDraftInvoice(cart, answer, rebuilt));
        QCOMPARE(cart.lines(), before);
        // Nothing has set fetched totals on this cart, so equality with a default value shows that
        // none were written.
        QCOMPARE(cart.fetched(), POSCart::FetchedTotals{});

        // B is left out of the answer: lines taken, B kept, the local sums stay.
        answer.items = {serverLine(u"A"_s, 1, 10, u"R1"_s)};
        rebuilt = rebuildLinesFromDraftInvoice(answer, cart.lines(), items, profile());
        QVERIFY(!takeOverDraftInvoice(cart, answer, rebuilt));
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.fetched(), POSCart::FetchedTotals{});

        // Now every cart line is answered, and the totals are taken from the server: 15 less the
        // discount of 1.5 is 13.5.
        answer.items = {serverLine(u"A"_s, 1, 10, u"R1"_s), serverLine(u"B"_s, 1, 5, u"R2"_s)};
        rebuilt = rebuildLinesFromDraftInvoice(answer, cart.lines(), items, profile());
        QVERIFY(takeOverDraftInvoice(cart, answer, rebuilt));
        QCOMPARE(cart.grandTotal(), 13.5);
        QCOMPARE(cart.discountValue(), 1.5);
        QCOMPARE(cart.outstandingAmount(), 13.5);
    }

    // A validation keeps the number that begin gave it and asks isCurrent when its answer arrives.
    // Both a newer begin and a change to the cart make older numbers stale, so a late answer
    // cannot overwrite a cart it was not computed for.
    void olderValidationAnswersAreNotTaken()
    {
        ValidationSequence sequence;
        const auto first = sequence.begin();
        const auto second = sequence.begin();
        QVERIFY(!sequence.isCurrent(first));
        QVERIFY(sequence.isCurrent(second));
        sequence.cartChanged();
        QVERIFY(!sequence.isCurrent(second));
        QVERIFY(sequence.isCurrent(sequence.begin()));
    }

    // The arguments are the total, the old percentage and amount, then the new percentage and
    // amount. The old maximum is min(50, 40) = 40. A new amount of 30 gives 30, which is lower;
    // with 60 the percentage decides and gives 50.
    void aLowerMaximumRevokesTheApproval()
    {
        // 10 % of 500 (50) against an amount of 40: a new amount of 30 lowers it, 60 does not.
        QVERIFY(lowersMaxDiscount(500, 10, 40, 10, 30));
        QVERIFY(!lowersMaxDiscount(500, 10, 40, 10, 60));
        // Return answers come signed.
        QVERIFY(!lowersMaxDiscount(500, 10, 40, -10, -40));
        // Going from 50 to no limit at all counts as lowering, although 0 means not set.
        QVERIFY(lowersMaxDiscount(500, 10, 0, 0, 0));
    }

    // Quantity, rates and the percentage limit lose their sign on the rebuilt line, while the
    // discount keeps its own.
    void returnAnswersAreTakenAsAbsoluteValues()
    {
        const auto a = item(u"A"_s, 10);
        const QList<CartLinePtr> cart{line(a, 0)};
        DraftInvoiceOut answer;
        auto entry = serverLine(u"A"_s, -2, -10, u"R1"_s);
        entry.discountAmount = -1.5;
        entry.maxDiscountPercent = -20;
        entry.returnedLineId = u"SINV-1-ROW"_s;
        answer.items = {entry};
        const auto rebuilt = rebuildLinesFromDraftInvoice(answer, cart, {{u"A"_s, a}}, profile());
        const auto &result = rebuilt.lines.at(0);
        QCOMPARE(result->enteredQuantity(), 2.0);
        // The server's rate is net of the discount: the line keeps the rate before it and charges 10.
        QCOMPARE(result->enteredRate(), 11.5);
        // Still negative, unlike the other figures, yet the charged rate is 11.5 - 1.5 = 10. Code
        // that reads the discount of a return line has to allow for the sign.
        QCOMPARE(result->enteredDiscountValue(), -1.5);
        QCOMPARE(result->chargedRate(), 10.0);
        QCOMPARE(result->item().maxAllowedDiscountPercent, 20.0);
        QCOMPARE(result->values().returnedLineId, u"SINV-1-ROW"_s);
    }

    // The Card payment of 0 must stay in the record, and the two lines of the same item must not
    // be merged into one.
    void aSaleIsRecordedWithEveryPaymentAndNoShortfallAsChange()
    {
        const auto a = item(u"A"_s, 10);
        POSCart cart({line(a, 0), line(a, 1)});
        // With the advance of 5 taken off, 15 of the 20 are outstanding, and change is measured
        // against that figure and not the grand total.
        cart.setFetched({.total = 20, .grandTotal = 20, .advancePaid = 5, .outstandingAmount = 15});
        auto data = profile();
        data.forceOnlineMode = true;
        const QList<LocalizedObject> payments{{u"Cash"_s, u"Cash"_s, 10}, {u"Card"_s, u"Card"_s, 0},
                                              {u"Mada"_s, u"Mada"_s, 3}};
        SaleRecordInput input;
        input.customer.id = u"CUST-1"_s;
        input.customer.title = u"Customer"_s;
        input.salesPerson = TitledItem{u"SP-1"_s, u"Sam"_s};
        const auto record = saleRecord(input, data, cart, payments);
        QCOMPARE(record.payments.size(), 3);
        QCOMPARE(record.payments[1].amount, 0.0);
        QCOMPARE(record.items.size(), 2);
        QCOMPARE(record.grandTotal, 20.0);
        // 13 paid on 15 outstanding: a shortfall of 2, not 2 given back.
        QCOMPARE(record.changeAmount, 0.0);
        QVERIFY(record.forceOnline);
        QCOMPARE(record.customer.id, u"CUST-1"_s);
        QCOMPARE(record.salesPerson->id, u"SP-1"_s);
        QVERIFY(!record.held);
    }

    // The stored rates of 9 and 110 differ on purpose from the catalogue's 10 and 120. A resume
    // that priced the lines anew would lose what the user had entered.
    void heldLinesResumeApartWithTheirFigures()
    {
        const auto a = item(u"A"_s, 10, {{u"A"_s, u"Unit"_s, 1}, {u"A"_s, u"Box"_s, 12}});
        const POSTransactionItem first{.id = u"A"_s, .rate = 9, .discountValue = 1, .quantity = 3, .lineNumber = 0,
                                       .selectedUOM = u"Unit"_s, .basePrice = 10};
        const POSTransactionItem second{.id = u"A"_s, .rate = 110, .discountValue = 0.5, .quantity = 2,
                                        .lineNumber = 1, .selectedUOM = u"Box"_s, .basePrice = 10};
        POSCart cart;
        for (const auto &stored : {first, second}) {
            // The cart's size before the call serves as the line number, so the lines are numbered
            // 0, 1 in stored order.
            cart.addLine(heldTransactionLine(a, stored, profile(), int(cart.lines().size())), false);
        }
        QCOMPARE(cart.lines().size(), 2);
        const auto &lines = cart.lines();
        QCOMPARE(lines[0]->enteredQuantity(), 3.0);
        QCOMPARE(lines[0]->enteredDiscountValue(), 1.0);
        QCOMPARE(lines[0]->enteredRate(), 9.0);
        QCOMPARE(lines[1]->enteredQuantity(), 2.0);
        QCOMPARE(lines[1]->selectedUOM(), u"Box"_s);
        QCOMPARE(lines[1]->enteredRate(), 110.0);
        QCOMPARE(lines[1]->enteredDiscountValue(), 0.5);
        // Taken from the stored base price; dividing the box rate would give 110 / 12, about 9.17.
        QCOMPARE(lines[1]->values().originPrice, 10.0);
        QCOMPARE(lines[1]->values().lineNumber, 1);
        // Stored lines, not ones being added: their editor's Escape or Cancel keeps them in the sale.
        QVERIFY(!lines[0]->values().isNew && !lines[1]->values().isNew);
    }

    /// The server answered a line with more discount than the user gave it (an offer's), moved a unit out
    /// of it and gave an item: the rebuilt line keeps the user's own discount beside the server's, and a
    /// held sale keeps the user's line alone, whole, at the user's discount.
    void aHeldSaleKeepsTheUsersLinesAtTheirOwnDiscounts()
    {
        const auto a = item(u"A"_s, 10);
        const auto gift = item(u"G"_s, 4);
        CartLineValues typed;
        // The user's own state to get back at the end: 3 units at 10 with 1 off each.
        typed.enteredQuantity = 3;
        typed.enteredDiscountValue = 1;
        const QList<CartLinePtr> cart{line(a, 0, typed)};
        DraftInvoiceOut answer;
        // Two of the three units stay on this row at 7, which is 10 less the offer's discount of
        // 3. The third unit comes next as its own free row that points back to R1.
        auto offered = serverLine(u"A"_s, 2, 7, u"R1"_s);
        offered.discountAmount = 3;
        auto moved = serverLine(u"A"_s, 1, 0, u"R2"_s);
        moved.discountAmount = 10;
        moved.discountedQuantityFrom = u"R1"_s;
        auto given = serverLine(u"G"_s, 1, 0, u"R3"_s);
        given.isGivenItem = true;
        answer.items = {offered, moved, given};
        const auto rebuilt = rebuildLinesFromDraftInvoice(answer, cart, {{u"A"_s, a}, {u"G"_s, gift}}, profile());
        QCOMPARE(rebuilt.lines.size(), 3);
        QCOMPARE(rebuilt.lines[0]->enteredDiscountValue(), 3.0);
        QCOMPARE(rebuilt.lines[0]->ownDiscountValue(), 1.0);
        // The split-off unit carries none of the user's discount.
        QCOMPARE(rebuilt.lines[1]->ownDiscountValue(), 0.0);

        const POSCart validated(rebuilt.lines);
        // The split is undone: 2 + 1 = 3 units, the rate before discount is 7 + 3 = 10, and the
        // discount is the user's 1 instead of the offer's 3. The gift is left out, as a later
        // validation can give it again.
        const QList<POSTransactionItem> held = heldItems(validated);
        QCOMPARE(held.size(), 1);
        QCOMPARE(held[0].id, u"A"_s);
        QCOMPARE(held[0].quantity, 3.0);
        QCOMPARE(held[0].rate, 10.0);
        QCOMPARE(held[0].discountValue, 1.0);
        QCOMPARE(validated.lines().size(), 3);
    }

    // The price is brought down to one base unit: a box at 60 holds 12, so 60 / 12 = 5. Carton is
    // not among the item's units, so there is no factor, and the origin price already on the line
    // is used; 58 instead of the catalogue's 60 shows where it came from.
    void heldOriginPriceFollowsTheSelectedUnit()
    {
        const auto a = item(u"A"_s, 60, {{u"A"_s, u"Unit"_s, 1}, {u"A"_s, u"Box"_s, 12}});
        CartLineValues box;
        box.selectedUOM = u"Box"_s;
        QCOMPARE(heldOriginPrice(*line(a, 0, box)), 5.0);
        CartLineValues unknown;
        unknown.selectedUOM = u"Carton"_s;
        unknown.originPrice = 58;
        QCOMPARE(heldOriginPrice(*line(a, 0, unknown)), 58.0);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included below it, after the full class definition.
QTEST_MAIN(TestSalesTransactionRules)
#include "tst_sales_transaction_rules.moc"
