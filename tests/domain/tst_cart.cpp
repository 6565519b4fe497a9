/*
 * Exercises the sales cart and its lines with plain in-memory objects. The helpers turn short
 * specs into CartLine objects, which the tests either check alone or put into a POSCart.
 * Table-driven cases trace amounts from unit rate to line to cart, down to the cent. The other
 * tests cover merging, removal, taking back offers, totals sent by the server, quantity updates
 * and tax conversion. Lines are shared pointers, so a test can keep its own handle and see what
 * the cart did to a line.
 */
#include "api/models/money.h"
#include "pos_v3/domain_models/pos_cart.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
using Taxes = QList<CartLineTax>;

// The last field says whether the rate already holds the tax: a rate of 125 is 100 net plus 25
// when included, and 125 net plus 31.25 when excluded.
const CartLineTax Vat25Included{u"VAT"_s, 25, true};
const CartLineTax Vat25Excluded{u"VAT"_s, 25, false};

// The defaults make one tax-free I1 at 10, so a test names only the fields it is about. Two
// default specs are the same item; a test that needs different items has to set code.
struct LineSpec {
    QString code = u"I1"_s;
    double rate = 10;
    double quantity = 1;
    Taxes taxes;
    double discount = 0;
    bool batchRequired = false;
    bool serialRequired = false;
    QList<ItemUnitOfMeasurement> uoms;
};

// The spec is written over the values passed in: currency, quantity, discount and taxes given
// there are lost. Only other fields, such as the offer flags, the ids or the selected unit, come
// through from the caller.
CartLinePtr makeLine(const LineSpec &spec, CartLineValues values = {})
{
    POSItem item{.id = spec.code, .title = spec.code, .priceListRate = spec.rate, .uoms = spec.uoms,
                 .defaultUOM = u"Nos"_s, .isBatchRequired = spec.batchRequired,
                 .isSerialRequired = spec.serialRequired};
    values.currency = {u"SAR"_s, u"SAR"_s};
    values.enteredQuantity = spec.quantity;
    values.enteredDiscountValue = spec.discount;
    values.lineTaxes = spec.taxes;
    return std::make_shared<CartLine>(item, spec.rate, values);
}

// Builds one of two kinds of offer line. A given item is an extra that vanishes with the offer;
// otherwise the quantity was split off a paid line and has to go back to one.
CartLinePtr offerLine(const QString &code, double quantity, bool givenItem)
{
    CartLineValues values{.isOfferLine = true, .isGivenItem = givenItem};
    if (!givenItem) {
        values.discountedQuantityFrom = u"line-0"_s;
    }
    return makeLine({.code = code, .quantity = quantity}, values);
}
} // namespace

// Lets a LineSpec travel in a QVariant, which is how QTest stores table cells. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(LineSpec)

class TestCart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cells are streamed in the order the columns are added, so a new column needs a value at the
    // same place in every row.
    void lineAmounts_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<Taxes>("taxes");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("lineNet");
        // This one is for a single unit and unrounded, while the net, the taxed total and the
        // discount are for the whole quantity.
        QTest::addColumn<double>("taxValue");
        QTest::addColumn<double>("lineTaxedTotal");
        QTest::addColumn<double>("lineDiscountValue");
        // 2 × 125 = 250 charged, 250 / 1.25 = 200 net; the unit tax is 25, the line's 50.
        QTest::newRow("25% included") << 2.0 << 125.0 << Taxes{Vat25Included} << 0.0 << 200.0 << 25.0 << 250.0 << 0.0;
        // The tax goes on top: 250 net, 2 × 31.25 = 62.50 tax, 312.50 in all.
        QTest::newRow("25% excluded") << 2.0 << 125.0 << Taxes{Vat25Excluded} << 0.0 << 250.0 << 31.25 << 312.5 << 0.0;
        // The excluded tax is worked out on the net, not on the rate: 105 / 1.05 = 100, so A is 5,
        // B is 10 and the total 115.
        QTest::newRow("5% included, 10% excluded")
            << 1.0 << 105.0 << Taxes{{u"A"_s, 5, true}, {u"B"_s, 10, false}} << 0.0 << 100.0 << 15.0 << 115.0 << 0.0;
        // Every amount is of the rate less the discount a unit: 115 charged, 92 net, 23 tax.
        QTest::newRow("discount comes off the rate once") << 2.0 << 125.0 << Taxes{Vat25Included} << 10.0 << 184.0
                                                           << 23.0 << 230.0 << 20.0;
        // round2 multiplies by 100 in floating point: 0.015 × 100 is exactly 1.5 and goes up, where
        // Money rounds the stored value (just below 0.015) down.
        QTest::newRow("half rounds up in round2") << 1.0 << 0.015 << Taxes{} << 0.0 << 0.02 << 0.0 << 0.02 << 0.0;
        // Amount and discount are each rounded alone: 3 × 0.995 = 2.985 gives 2.99 and 3 × 0.005 =
        // 0.015 gives 0.02, which together make 3.01 and not 3.00.
        QTest::newRow("discount half") << 3.0 << 1.0 << Taxes{} << 0.005 << 2.99 << 0.0 << 2.99 << 0.02;
        // The unit tax does not depend on the quantity: (12 - 1) × 25 % = 2.75, though every line
        // amount is zero.
        QTest::newRow("no quantity") << 0.0 << 12.0 << Taxes{Vat25Excluded} << 1.0 << 0.0 << 2.75 << 0.0 << 0.0;
        // The line tax 2.025 is rounded once, and the taxed total is made of the rounded parts.
        QTest::newRow("half-cent tax") << 3.0 << 4.5 << Taxes{{u"VAT"_s, 15, false}} << 0.0 << 13.5 << 0.675 << 15.53
                                       << 0.0;
        // 5.00 less 0.50 is the 4.50 of the row before, so net, tax and total have to match that
        // row; only the discount, 3 × 0.50, differs.
        QTest::newRow("half-cent tax after a discount")
            << 3.0 << 5.0 << Taxes{{u"VAT"_s, 15, false}} << 0.5 << 13.5 << 0.675 << 15.53 << 1.5;
        // 7 × 0.99 = 6.93 and 6.93 / 1.15 = 6.026, so 6.03 net and 0.90 tax. The unit tax is given
        // as a formula because it is not rounded.
        QTest::newRow("rounded parts, included")
            << 7.0 << 0.99 << Taxes{{u"VAT"_s, 15, true}} << 0.0 << 6.03 << 0.15 * (0.99 / 1.15) << 6.93 << 0.0;
        // 6.705 charged is 6.71, as the row shows it and the server adds it up; net 5.83 and tax 0.87,
        // each rounded alone, would make it 6.70.
        QTest::newRow("included tax, the amount rounded once")
            << 1.0 << 7.45 << Taxes{{u"VAT"_s, 15, true}} << 0.745 << 5.83 << 0.15 * (6.705 / 1.15) << 6.71 << 0.75;
    }

    void lineAmounts()
    {
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(Taxes, taxes);
        QFETCH(double, discount);
        const auto line = makeLine({.rate = rate, .quantity = quantity, .taxes = taxes, .discount = discount});
        QTEST(line->lineNet(), "lineNet");
        QTEST(line->taxValue(), "taxValue");
        QTEST(line->lineTaxedTotal(), "lineTaxedTotal");
        QTEST(line->lineDiscountValue(), "lineDiscountValue");
        // lineTotal stays unrounded: in the 0.015 row it is 0.015 while lineNet is 0.02.
        QCOMPARE(line->lineTotal(), (rate - discount) * quantity);
        // Net and line tax have to add up to the taxed total in every row, so whatever shows the
        // three side by side agrees to the cent.
        QCOMPARE(line->lineTaxedTotal(), DoubleExtensionHelper::toPrecision(line->lineNet() + line->lineTaxValue()));
    }

    // Pins that the two roundings disagree on the same input. Swapping one for the other in a
    // calculation can move an amount by a cent.
    void roundingRulesDiffer()
    {
        QCOMPARE(m(0.015).value(), 0.01);
        QCOMPARE(DoubleExtensionHelper::toPrecision(0.015), 0.02);
    }

    void cartTotals_data()
    {
        QTest::addColumn<QList<LineSpec>>("lines");
        QTest::addColumn<double>("discountPercent");
        // Optional, so that a row can tell no amount from an amount of zero. The rows below show
        // that both leave the percent in force.
        QTest::addColumn<std::optional<double>>("discountAmount");
        QTest::addColumn<double>("netTotal");
        QTest::addColumn<double>("totalTaxes");
        // The taxed sum of the lines, their own discounts already off but the whole-sale discount
        // not yet: total less discountValue is grandTotal.
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("discountValue");
        QTest::addColumn<double>("grandTotal");
        const std::optional<double> none;
        QTest::newRow("empty") << QList<LineSpec>{} << 0.0 << none << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("included tax") << QList<LineSpec>{{.rate = 125, .quantity = 2, .taxes = {Vat25Included}}} << 0.0
                                      << none << 200.0 << 50.0 << 250.0 << 0.0 << 250.0;
        // 250 with tax inside gives 200 + 50, and 3 × 10 with tax on top gives 30 + 7.50: 230 net,
        // 57.50 tax.
        QTest::newRow("excluded and included")
            << QList<LineSpec>{{.rate = 125, .quantity = 2, .taxes = {Vat25Included}},
                               {.code = u"I2"_s, .rate = 10, .quantity = 3, .taxes = {Vat25Excluded}}}
            << 0.0 << none << 230.0 << 57.5 << 287.5 << 0.0 << 287.5;
        // An offline sale charges what the server will: the line discount comes off the local totals.
        QTest::newRow("line discount") << QList<LineSpec>{{.rate = 125, .quantity = 2, .taxes = {Vat25Included}, .discount = 10}}
                                       << 0.0 << none << 184.0 << 46.0 << 230.0 << 0.0 << 230.0;
        // Net and taxes are those of the grand total, the whole-sale discount taken off.
        QTest::newRow("percent discount") << QList<LineSpec>{{.rate = 50, .quantity = 2}} << 10.0 << none << 90.0 << 0.0
                                          << 100.0 << 10.0 << 90.0;
        // The two discounts do not add up: a positive amount replaces the percent, so 5 comes off
        // 100 and not 15.
        QTest::newRow("amount wins over percent") << QList<LineSpec>{{.rate = 50, .quantity = 2}} << 10.0
                                                  << std::optional(5.0) << 95.0 << 0.0 << 100.0 << 5.0 << 95.0;
        // Zero counts as no amount given, so 10 % of 100 applies.
        QTest::newRow("zero amount falls back") << QList<LineSpec>{{.rate = 50, .quantity = 2}} << 10.0
                                                << std::optional(0.0) << 90.0 << 0.0 << 100.0 << 10.0 << 90.0;
        // A negative amount must not raise the price; it is passed over like zero and the percent
        // applies.
        QTest::newRow("negative amount falls back") << QList<LineSpec>{{.rate = 50, .quantity = 2}} << 10.0
                                                    << std::optional(-3.0) << 90.0 << 0.0 << 100.0 << 10.0 << 90.0;
        // 3 × 0.333 = 0.999 becomes 1.00 and its tax of 0.24975 becomes 0.25.
        QTest::newRow("line taxes rounded") << QList<LineSpec>{{.rate = 0.333, .quantity = 3, .taxes = {Vat25Excluded}}}
                                            << 0.0 << none << 1.0 << 0.25 << 1.25 << 0.0 << 1.25;
        QTest::newRow("sums of cents stay cents")
            << QList<LineSpec>{{.rate = 0.1, .quantity = 1}, {.code = u"I2"_s, .rate = 0.2, .quantity = 1}} << 0.0
            << none << 0.3 << 0.0 << 0.3 << 0.0 << 0.3;
        // 3.33 % of 287.50 is 9.57375. The discount is rounded to 9.57 first and then subtracted,
        // which leaves 277.93.
        QTest::newRow("percent discount rounded") << QList<LineSpec>{{.rate = 287.5, .quantity = 1}} << 3.33 << none
                                                  << 277.93 << 0.0 << 287.5 << 9.57 << 277.93;
        QTest::newRow("amount discount rounded") << QList<LineSpec>{{.rate = 50, .quantity = 2}} << 0.0
                                                 << std::optional(5.005) << 94.99 << 0.0 << 100.0 << 5.01 << 94.99;
        // As the demo site books the same lines: each line's net of its amount as rounded, summed, rounded once.
        const Taxes vat15{{u"VAT"_s, 15, true}};
        // 7 / 1.15 + 9 / 1.15 = 6.087 + 7.826 = 13.913, so 13.91. Rounding each net before adding
        // would give 6.09 + 7.83 = 13.92.
        QTest::newRow("15 % included, 7.00 and 9.00")
            << QList<LineSpec>{{.rate = 7, .taxes = vat15}, {.code = u"I2"_s, .rate = 9, .taxes = vat15}} << 0.0 << none
            << 13.91 << 2.09 << 16.0 << 0.0 << 16.0;
        // 8.325 a line charges 8.32: 14.47 net of 16.64, not 14.48 of the unrounded rates.
        QTest::newRow("15 % included, 9.00 less 7.5 % twice")
            << QList<LineSpec>{{.rate = 9, .taxes = vat15, .discount = 0.675},
                               {.code = u"I2"_s, .rate = 9, .taxes = vat15, .discount = 0.675}}
            << 0.0 << none << 14.47 << 2.17 << 16.64 << 0.0 << 16.64;
        // Rows of 8.96 (0.995 off a unit, the percent's unrounded share): no tax, whatever the rounding.
        QTest::newRow("tax-free, 9.95 less 10 % twice")
            << QList<LineSpec>{{.rate = 9.95, .discount = 0.995}, {.code = u"I2"_s, .rate = 9.95, .discount = 0.995}}
            << 0.0 << none << 17.92 << 0.0 << 17.92 << 0.0 << 17.92;
        // Each line charges 8.991, rounded to 8.99, and five make 44.95; the unrounded sum is
        // 44.955. A tax of 0 % must not pick up that half cent as tax.
        QList<LineSpec> fiveAtZeroPercent;
        for (int i = 0; i < 5; ++i) {
            fiveAtZeroPercent.append({.code = u"I%1"_s.arg(i), .rate = 9.99, .taxes = {{u"VAT"_s, 0, true}}, .discount = 0.999});
        }
        QTest::newRow("five lines at 0 %, 9.99 less 10 %") << fiveAtZeroPercent << 0.0 << none << 44.95 << 0.0 << 44.95
                                                           << 0.0 << 44.95;
        // The VAT of 31.90 is 4.16, not that of 33.90.
        QTest::newRow("15 % included, 33.90 less 2.00")
            << QList<LineSpec>{{.rate = 14.9, .taxes = vat15}, {.code = u"I2"_s, .rate = 19, .taxes = vat15}} << 0.0
            << std::optional(2.0) << 27.74 << 4.16 << 33.9 << 2.0 << 31.9;
        // 10 % off a taxed and a tax-free 10.00: the taxed line's 9.00 holds 1.17 of VAT.
        QTest::newRow("tax-free and taxed, 10 % off the sale")
            << QList<LineSpec>{{.rate = 10, .taxes = vat15}, {.code = u"I2"_s, .rate = 10}} << 10.0 << none << 16.83
            << 1.17 << 20.0 << 2.0 << 18.0;
    }

    void cartTotals()
    {
        QFETCH(QList<LineSpec>, lines);
        QFETCH(double, discountPercent);
        QFETCH(std::optional<double>, discountAmount);
        POSCart cart;
        for (const auto &spec : lines) {
            // Merging is off so that each spec stays a line of its own; a merge would add 1 and
            // drop the spec's quantity and rate.
            cart.addLine(makeLine(spec), false);
        }
        cart.setDiscountPercent(discountPercent);
        cart.setDiscountAmount(discountAmount);
        QTEST(cart.netTotal(), "netTotal");
        QTEST(cart.totalTaxes(), "totalTaxes");
        QTEST(cart.total(), "total");
        QTEST(cart.discountValue(), "discountValue");
        QTEST(cart.grandTotal(), "grandTotal");
        // With nothing fetched from the server, the whole grand total is still to be paid.
        QCOMPARE(cart.outstandingAmount(), cart.grandTotal());
        // Compared in whole cents, so that binary fractions cannot blur it: 27.74 + 4.16 has to be
        // exactly 31.90.
        QCOMPARE(qRound64(cart.netTotal() * 100) + qRound64(cart.totalTaxes() * 100), qRound64(cart.grandTotal() * 100));
    }

    // Fetched totals take precedence over the sums of the lines, even after a line is edited,
    // until they are cleared.
    void serverTotalsWinUntilCleared()
    {
        POSCart cart;
        const auto line = makeLine({.rate = 50, .quantity = 2});
        cart.addLine(line);
        // Created after the line was added, so it counts only the server's update and the quantity
        // edit below.
        QSignalSpy totals(&cart, &POSCart::totalsChanged);
        cart.updateFetchedData(5, 90, 40, 95.0, 100.0, 0.0, 50.0);
        QCOMPARE(cart.discountPercent(), 5.0);
        QCOMPARE(cart.fetched().advancePaid, 50.0);
        line->setEnteredQuantity(7);
        // The lines now come to 7 × 50 = 350, yet the server's figures still stand.
        QCOMPARE(cart.grandTotal(), 90.0);
        QCOMPARE(cart.outstandingAmount(), 40.0);
        QCOMPARE(cart.total(), 100.0);
        QCOMPARE(totals.count(), 2);

        cart.clearFetchedData();
        QCOMPARE(cart.fetched(), POSCart::FetchedTotals{});
        QCOMPARE(cart.total(), 350.0);
        // Clearing drops the fetched totals but not the discount percent that came with them: 5 %
        // of 350 is 17.50.
        QCOMPARE(cart.grandTotal(), 350.0 - 17.5);
        QCOMPARE(cart.outstandingAmount(), cart.grandTotal());

        // Without a server total the grand total follows the lines, the outstanding amount the server.
        cart.updateFetchedData(0, 10, 4);
        // total() was not part of this update and falls back to the lines, while grandTotal()
        // returns the 10 it was given.
        QCOMPARE(cart.total(), 350.0);
        QCOMPARE(cart.grandTotal(), 10.0);
    }

    // Only the first row merges. Each later row changes one condition, and that alone has to keep
    // the lines apart.
    void merge_data()
    {
        QTest::addColumn<LineSpec>("spec");
        QTest::addColumn<bool>("allowMerge");
        QTest::addColumn<bool>("locationOnFirst");
        QTest::addColumn<QString>("secondUnit");
        QTest::addColumn<int>("expectedLines");
        QTest::newRow("same item merges") << LineSpec{} << true << false << u"Nos"_s << 1;
        QTest::newRow("merging refused") << LineSpec{} << false << false << u"Nos"_s << 2;
        QTest::newRow("batch item") << LineSpec{.batchRequired = true} << true << false << u"Nos"_s << 2;
        QTest::newRow("serial item") << LineSpec{.serialRequired = true} << true << false << u"Nos"_s << 2;
        QTest::newRow("picked line") << LineSpec{} << true << true << u"Nos"_s << 2;
        QTest::newRow("other unit") << LineSpec{} << true << false << u"Box"_s << 2;
    }

    void merge()
    {
        QFETCH(LineSpec, spec);
        QFETCH(bool, allowMerge);
        QFETCH(bool, locationOnFirst);
        QFETCH(QString, secondUnit);
        QFETCH(int, expectedLines);
        POSCart cart;
        QSignalSpy added(&cart, &POSCart::lineAdded);
        const auto first = makeLine(spec);
        if (locationOnFirst) {
            first->updatePickingLocation({u"L1"_s, u"Shelf 1"_s});
        }
        cart.addLine(first, allowMerge);
        spec.quantity = 5; // a merge adds exactly 1, whatever the new line holds
        // The first line names no unit. Naming the item's default Nos here must still count as the
        // same unit, while Box must not.
        const auto second = makeLine(spec, {.selectedUOM = secondUnit});
        cart.addLine(second, allowMerge);
        QCOMPARE(cart.lines().size(), expectedLines);
        // lineAdded is sent for a new line only; a merge changes the existing line and adds no
        // signal.
        QCOMPARE(added.count(), expectedLines);
        QCOMPARE(first->enteredQuantity(), expectedLines == 1 ? 2.0 : 1.0);
        QCOMPARE(added.last().first().value<CartLinePtr>(), cart.lines().constLast());
    }

    void removeLines()
    {
        POSCart cart;
        const auto first = makeLine({});
        const auto second = makeLine({.code = u"I2"_s});
        cart.addLine(first);
        cart.addLine(second);
        QSignalSpy removed(&cart, &POSCart::lineRemoved);
        cart.removeLine(first);
        QCOMPARE(cart.lines(), QList<CartLinePtr>{second});
        cart.removeLineAt(0);
        // The cart is already empty here, so an index out of range has to be ignored, without a
        // signal.
        cart.removeLineAt(0);
        QVERIFY(cart.isEmpty());
        QCOMPARE(removed.count(), 2);
        // The signal hands over the removed line itself, in order of removal, so a receiver can
        // still read it.
        QCOMPARE(removed.at(0).first().value<CartLinePtr>(), first);
        QCOMPARE(removed.at(1).first().value<CartLinePtr>(), second);
        // A removed line no longer moves the cart's totals.
        QSignalSpy totals(&cart, &POSCart::totalsChanged);
        first->setEnteredQuantity(9);
        QCOMPARE(totals.count(), 0);
    }

    void removeFreeOfferLines_data()
    {
        QTest::addColumn<bool>("freeFirst");
        QTest::addColumn<bool>("givenItem");
        // The paid line starts at 2: a moved quantity of 1 comes back to make 3, a given item adds
        // nothing.
        QTest::addColumn<double>("expectedQuantity");
        QTest::newRow("moved quantity after the paid line") << false << false << 3.0;
        QTest::newRow("moved quantity before the paid line") << true << false << 3.0;
        QTest::newRow("given item is dropped") << false << true << 2.0;
        QTest::newRow("given item before the paid line") << true << true << 2.0;
    }

    void removeFreeOfferLines()
    {
        QFETCH(bool, freeFirst);
        QFETCH(bool, givenItem);
        const auto paid = makeLine({.quantity = 2});
        const auto free = offerLine(u"I1"_s, 1, givenItem);
        const auto otherFree = offerLine(u"I9"_s, 4, true);
        // The lines go in through the constructor, which sets their order; the free line has to be
        // resolved whether it stands before or after the paid one.
        POSCart cart(freeFirst ? QList<CartLinePtr>{free, paid, otherFree} : QList<CartLinePtr>{paid, free, otherFree});
        QVERIFY(!cart.allItemsFree());
        QSignalSpy removed(&cart, &POSCart::lineRemoved);
        cart.removeFreeOfferLines();
        QCOMPARE(cart.lines(), QList<CartLinePtr>{paid});
        QTEST(paid->enteredQuantity(), "expectedQuantity");
        QCOMPARE(removed.count(), 2);
        // Validating again and again never grows the user's line.
        cart.addLine(offerLine(u"I1"_s, 1, givenItem), false);
        cart.removeFreeOfferLines();
        // The second offer line was added without taking its 1 from the paid line, so here the
        // quantity goes from 3 to 4. A given item leaves it at 2 again.
        QCOMPARE(paid->enteredQuantity(), givenItem ? 2.0 : 4.0);
    }

    void anotherDocumentsGiftStays()
    {
        // A loaded quotation's gift names the quotation's line: it came with the lines the user took over,
        // and stays when the sale's own offers are dropped.
        const auto paid = makeLine({.quantity = 2});
        // Item and offer flags are the same as on ownGift; only returnedLineId tells the two
        // apart, so neither can be picked out by item code.
        CartLineValues quoted{.returnedLineId = u"QTN-0004-Free gift"_s, .isOfferLine = true, .isGivenItem = true};
        const auto quotedGift = makeLine({.code = u"I9"_s}, quoted);
        const auto ownGift = offerLine(u"I9"_s, 1, true);
        POSCart cart({paid, quotedGift, ownGift});
        cart.removeFreeOfferLines();
        QCOMPARE(cart.lines(), (QList<CartLinePtr>{paid, quotedGift}));
        QCOMPARE(paid->enteredQuantity(), 2.0);
    }

    void movedQuantitiesGoBackToTheLineTheyCameFrom()
    {
        // Two paid lines of one item: a quantity an offer moved names its line, and goes back there; one
        // naming no line of the sale goes to the first of its item. Reading changes nothing in the cart.
        const auto first = makeLine({.quantity = 2}, {.itemId = u"row-1"_s});
        const auto second = makeLine({.quantity = 5}, {.itemId = u"row-2"_s});
        // Names row-2, so its 1 goes to the second line, 5 + 1 = 6, although a line of the same
        // item stands earlier.
        CartLineValues fromSecond{.isOfferLine = true, .itemId = u"row-3"_s, .discountedQuantityFrom = u"row-2"_s};
        const auto movedFromSecond = makeLine({.quantity = 1}, fromSecond);
        // No line has this id, so its 3 falls to the first I1 line: 2 + 3 = 5.
        CartLineValues unnamed{.isOfferLine = true, .discountedQuantityFrom = u"row-gone"_s};
        const auto movedUnnamed = makeLine({.quantity = 3}, unnamed);
        const auto gift = offerLine(u"I9"_s, 1, true);
        POSCart cart({first, movedFromSecond, second, movedUnnamed, gift});

        // Gives each paid line with the quantity it would have once the offers are taken back.
        // removeFreeOfferLines below has to arrive at the same numbers.
        const QList<POSCart::UserLine> user = cart.userLines();
        QCOMPARE(user.size(), 2);
        QCOMPARE(user[0].line, first);
        QCOMPARE(user[0].quantity, 5.0);
        QCOMPARE(user[1].line, second);
        QCOMPARE(user[1].quantity, 6.0);
        QCOMPARE(cart.lines().size(), 5);
        QCOMPARE(first->enteredQuantity(), 2.0);

        cart.removeFreeOfferLines();
        QCOMPARE(cart.lines(), (QList<CartLinePtr>{first, second}));
        QCOMPARE(first->enteredQuantity(), 5.0);
        QCOMPARE(second->enteredQuantity(), 6.0);
    }

    /// The server's offers added to a line's discount and gave the whole sale another: taking the offers
    /// back leaves what the user gave, a line's edited discount included.
    void offersDiscountsGoTheUsersStay()
    {
        // Three cases of who gave the discount: 1 of 3 is the user's; with no own value set, all 2
        // are; with an own value of 0, none of the 4 is. An explicit 0 is therefore not the same
        // as leaving it out.
        const auto offered = makeLine({.rate = 20, .discount = 3}, {.ownDiscountValue = 1});
        const auto typed = makeLine({.code = u"I2"_s, .rate = 20, .discount = 2});
        const auto onlyOffers = makeLine({.code = u"I3"_s, .rate = 20, .discount = 4}, {.ownDiscountValue = 0});
        POSCart cart({offered, typed, onlyOffers});
        cart.setDiscountPercent(5);
        // The server's discount replaces the effective one, but the user's 5 % is kept beside it
        // for the reset.
        cart.takeServerDiscount(8, 4.4);
        QCOMPARE(cart.discountValue(), 4.4);
        QCOMPARE(cart.ownDiscountPercent(), 5.0);
        QCOMPARE(offered->ownDiscountValue(), 1.0);
        QCOMPARE(typed->ownDiscountValue(), 2.0);

        // An edit of the discount in the line's editor is the user's own from then on.
        const auto edited = makeLine({.code = u"I3"_s, .rate = 20, .discount = 1.5});
        onlyOffers->assignEdit(*edited);
        QCOMPARE(onlyOffers->ownDiscountValue(), 1.5);

        // Each line goes back to its own value and the sale to the user's 5 %. The server's amount
        // has to be cleared too, or it would go on winning over the percent.
        cart.resetOfferDiscounts();
        QCOMPARE(offered->enteredDiscountValue(), 1.0);
        QCOMPARE(typed->enteredDiscountValue(), 2.0);
        QCOMPARE(onlyOffers->enteredDiscountValue(), 1.5);
        QCOMPARE(cart.discountPercent(), 5.0);
        QCOMPARE(cart.discountAmount(), std::nullopt);
        // 5 % of 19.00 + 18.00 + 18.50.
        QCOMPARE(cart.discountValue(), 2.78);
    }

    void discountsReset()
    {
        POSCart cart({makeLine({.discount = 2}), makeLine({.code = u"I2"_s, .discount = 3})}, 10);
        cart.setDiscountAmount(4);
        cart.resetItemDiscount();
        cart.resetTransactionDiscount();
        for (const auto &line : cart.lines()) {
            QCOMPARE(line->enteredDiscountValue(), 0.0);
        }
        QCOMPARE(cart.discountPercent(), 0.0);
        // This reset leaves an amount of 0, where resetOfferDiscounts leaves none.
        QCOMPARE(cart.discountAmount(), 0.0);
        // An empty cart counts as all free, so a caller that means a cart of gifts has to check
        // isEmpty as well.
        QVERIFY(POSCart().allItemsFree());
    }

    void quantities()
    {
        const auto line = makeLine({.quantity = 0.5});
        // Steps go by 1 and stop at zero: 0.5 becomes 0, not -0.5.
        line->decreaseQuantity();
        QCOMPARE(line->enteredQuantity(), 0.0);
        // Returns the quantity from before the step, not the new one.
        QCOMPARE(line->increaseQuantity(), 0.0);
        QCOMPARE(line->enteredQuantity(), 1.0);

        const auto other = makeLine({.code = u"I2"_s, .quantity = 4});
        const auto again = makeLine({.quantity = 2});
        const QList<CartLinePtr> lines{line, other, again};
        QCOMPARE(CartLinesExtensions::totalQuantity(lines), 7.0);
        QCOMPARE(CartLinesExtensions::totalItemQty(lines, u"I1"_s), 3.0);
        // Counts the other lines of the same item: I1 has 1 + 2 = 3, less this line's own 1.
        QCOMPARE(CartLinesExtensions::totalItemQtyWithoutLine(lines, line.get()), 2.0);
        QCOMPARE(CartLinesExtensions::carLinesDistinct(lines), 2);
    }

    void enteredDiscountPercent()
    {
        QCOMPARE(makeLine({.rate = 50, .discount = 5})->enteredDiscountPercent(), 10.0);
        // A rate of zero has no percentage; the result is 0 instead of a division by zero.
        QCOMPARE(makeLine({.rate = 0, .discount = 5})->enteredDiscountPercent(), 0.0);
        QCOMPARE(makeLine({.rate = 50})->enteredDiscountPercent(), 0.0);
    }

    void updateInUnit()
    {
        const QList<ItemUnitOfMeasurement> units{{u"I1"_s, u"Nos"_s, 1}, {u"I1"_s, u"Strip"_s, 12}};
        const auto line = makeLine({.rate = 60, .uoms = units});
        line->setSelectedUOM(u"Strip"_s);
        // The check is a coroutine that returns an error code, or nothing to accept. waitFor runs
        // an event loop until the update has finished.
        const auto noCheck = [](const CartLine &) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        QCOMPARE(QCoro::waitFor(line->update(3, noCheck)), std::nullopt);
        // The rate of 60 is divided by the 12 of the chosen unit.
        QCOMPARE(line->enteredRate(), 5.0);
        QCOMPARE(line->enteredQuantity(), 3.0);

        const auto batchLine = makeLine({.rate = 60, .batchRequired = true, .uoms = units});
        // Reads the quantity from the line it is handed, so update has to show it the requested 5
        // and not the current 1.
        const auto refuse = [](const CartLine &line) -> QCoro::Task<std::optional<QString>> {
            co_return line.enteredQuantity() > 2 ? std::optional(u"batch_qty_exceeded"_s) : std::nullopt;
        };
        QCOMPARE(QCoro::waitFor(batchLine->update(5, refuse)), u"batch_qty_exceeded"_s);
        // A refused update leaves the line as it was.
        QCOMPARE(batchLine->enteredQuantity(), 1.0);
        QCOMPARE(QCoro::waitFor(batchLine->update(2, refuse)), std::nullopt);
        QCOMPARE(batchLine->enteredQuantity(), 2.0);
    }

    void pickingLocationToggles()
    {
        const auto line = makeLine({});
        QSignalSpy changed(line.get(), &CartLine::transactionChanged);
        line->updatePickingLocation({u"L1"_s, u"Shelf"_s});
        QCOMPARE(line->pickingLocation()->id, u"L1"_s);
        // Giving the location the line already has takes it off again, and this too sends
        // transactionChanged.
        line->updatePickingLocation({u"L1"_s, u"Shelf"_s});
        QVERIFY(!line->pickingLocation());
        QCOMPARE(changed.count(), 2);
    }

    void lineTaxes()
    {
        const SalesTax vat{{u"VAT"_s, u"VAT 15"_s, 0}, 15, true};
        QCOMPARE(CartLineTax::fromSalesTax(vat, {}), (CartLineTax{u"VAT 15"_s, 15, true}));
        // The item's own rate is matched by tax name, so OTHER is passed over and VAT replaces the
        // 15. The sign is dropped: -5 becomes 5.
        QCOMPARE(CartLineTax::fromSalesTax(vat, {{u"OTHER"_s, 1, u"I1"_s}, {u"VAT"_s, -5, u"I1"_s}}).percent, 5.0);
        const SalesTax negative{{u"T"_s, u"T"_s, 0}, -7, false};
        QCOMPARE(CartLineTax::fromSalesTax(negative, {}).percent, 7.0);
        const SalesTax untitled{{u"T"_s, std::nullopt, 0}, 1, false};
        // The title becomes the line tax's name, so a tax without one is refused with an
        // exception.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CartLineTax::fromSalesTax(untitled, {}));
    }

    void lineFromItem()
    {
        const POSItem item{.id = u"I1"_s, .title = u"Item"_s, .batches = QList<POSBatch>{{u"B"_s}}, .defaultUOM = u"Box"_s,
                           .companyGrossProfitCode = u"GP"_s, .brand = u"Brand"_s, .minimumSellingRate = 9};
        // The rate of 0 is kept as it is, and the minimum of 4 passed here wins over the item's
        // own 9.
        const auto line = CartLine::fromItem({}, {u"SAR"_s, u"SAR"_s}, item, 0, 4);
        QCOMPARE(line->priceListRate(), 0.0);
        QCOMPARE(line->enteredRate(), 0.0);
        QCOMPARE(line->baseRate(), 0.0);
        QCOMPARE(line->enteredQuantity(), 1.0);
        QCOMPARE(line->selectedUOM(), u"Box"_s);
        QCOMPARE(line->minimumSellingRate(), 4.0);
        // The line holds a reduced copy of the item: the fields set above are left out of it.
        QVERIFY(!line->item().batches && !line->item().brand && line->item().companyGrossProfitCode.isEmpty());
        QVERIFY(line->values().isNew && !line->values().isOfferLine && line->values().allowPartialReturn);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCart)
#include "tst_cart.moc"
