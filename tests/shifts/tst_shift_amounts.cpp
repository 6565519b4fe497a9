// The expected closing amounts of a shift and the operations of its amounts: split payments, change,
// several payments of one method, returns, payment entries, counted cash and counted invoices.

#include "shift_fixtures.h"

#include "pos_v3/domain_models/pos_models_extensions.h"

#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;
using namespace ShiftFixtures;

using Transactions = std::vector<POSTransaction>;
using Entries = std::vector<POSPaymentEntry>;
Q_DECLARE_METATYPE(Transactions)
Q_DECLARE_METATYPE(Entries)

namespace
{
/// Every digit of the double, so that 0.30000000000000004 is not 0.3.
QString exact(double value)
{
    return QString::number(value, 'g', 17);
}
} // namespace

class TestShiftAmounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expectedAmountOfOneMethod_data()
    {
        QTest::addColumn<Transactions>("transactions");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("expected");
        const QString cash = u"Cash"_s;
        const QString card = u"Card"_s;
        // The cash opens with 100, the card with 0.
        QTest::newRow("opening only") << Transactions{} << Entries{} << cash << 100.0;
        QTest::newRow("sale paid exactly in cash") << Transactions{sale(95, {{cash, 95}})} << Entries{} << cash << 195.0;
        QTest::newRow("change given back from cash") << Transactions{sale(95, {{cash, 100}}, 5)} << Entries{} << cash
                                                     << 195.0;
        QTest::newRow("a sale stored without its change keeps no more than its total")
            << Transactions{sale(95, {{cash, 100}})} << Entries{} << cash << 195.0;
        QTest::newRow("split payment: cash part") << Transactions{sale(95, {{cash, 90}, {card, 5}})} << Entries{} << cash
                                                  << 190.0;
        QTest::newRow("split payment: card part") << Transactions{sale(95, {{cash, 90}, {card, 5}})} << Entries{} << card
                                                  << 5.0;
        QTest::newRow("split payment with change: cash keeps what the card left")
            << Transactions{sale(100, {{card, 50}, {cash, 60}}, 10)} << Entries{} << cash << 150.0;
        QTest::newRow("split payment with change: card part")
            << Transactions{sale(100, {{card, 50}, {cash, 60}}, 10)} << Entries{} << card << 50.0;
        QTest::newRow("a sale on an advance: cash keeps what the outstanding took")
            << Transactions{sale(100, {{cash, 60}}, 10)} << Entries{} << cash << 150.0;
        QTest::newRow("two cash payments of one sale") << Transactions{sale(50, {{cash, 30}, {cash, 20}})} << Entries{}
                                                       << cash << 150.0;
        QTest::newRow("two card payments of one sale") << Transactions{sale(50, {{card, 30}, {card, 20}})} << Entries{}
                                                       << card << 50.0;
        QTest::newRow("a card payment above the total counts in full")
            << Transactions{sale(100, {{card, 120}}, 20)} << Entries{} << card << 120.0;
        QTest::newRow("the change of an overpaid card leaves the till")
            << Transactions{sale(100, {{card, 120}}, 20)} << Entries{} << cash << 80.0;
        QTest::newRow("return refunded in cash") << Transactions{refund(20, {{cash, 20}})} << Entries{} << cash << 80.0;
        QTest::newRow("a sale of 100 paid 150 in cash") << Transactions{sale(100, {{cash, 150}}, 50)} << Entries{}
                                                        << cash << 200.0;
        QTest::newRow("a return of 100 refunded 100 in cash")
            << Transactions{sale(100, {{cash, 100}}, 0, TransactionType::Returns)} << Entries{} << cash << 0.0;
        // A return refunded for less than its total stores the shortfall as a negative change.
        QTest::newRow("a return of 100 refunded 40 in cash")
            << Transactions{sale(100, {{cash, 40}}, -60, TransactionType::Returns)} << Entries{} << cash << 60.0;
        QTest::newRow("a split sale: 30 in cash and 70 by card")
            << Transactions{sale(100, {{cash, 30}, {card, 70}})} << Entries{} << cash << 130.0;
        QTest::newRow("a sale of 100 and a return of it refunded 40 in cash")
            << Transactions{sale(100, {{cash, 100}}), sale(100, {{cash, 40}}, -60, TransactionType::Returns)}
            << Entries{} << cash << 160.0;
        QTest::newRow("return refunded by card and cash")
            << Transactions{refund(30, {{cash, 10}, {card, 20}})} << Entries{} << card << -20.0;
        QTest::newRow("sales and a return in cents")
            << Transactions{sale(0.1, {{card, 0.1}}), sale(0.2, {{card, 0.2}}), refund(0.05, {{card, 0.05}})}
            << Entries{} << card << 0.25;
        QTest::newRow("a pay entry in any letter case subtracts")
            << Transactions{} << Entries{paymentEntry(u"pAY"_s, cash, 50)} << cash << 50.0;
        QTest::newRow("a receive entry adds") << Transactions{} << Entries{paymentEntry(u"Receive"_s, cash, 50)} << cash
                                              << 150.0;
        QTest::newRow("an entry of another method adds nothing")
            << Transactions{} << Entries{paymentEntry(u"Receive"_s, card, 50)} << cash << 100.0;
        QTest::newRow("sales, returns and entries together")
            << Transactions{sale(95, {{cash, 100}}, 5), sale(100, {{card, 50}, {cash, 60}}, 10), refund(20, {{cash, 20}})}
            << Entries{paymentEntry(u"Receive"_s, cash, 30), paymentEntry(u"Pay"_s, cash, 12.5)} << cash << 242.5;
    }
    void expectedAmountOfOneMethod()
    {
        QFETCH(Transactions, transactions);
        QFETCH(Entries, entries);
        QFETCH(QString, method);
        QFETCH(double, expected);
        const POSShiftAmount amount = shiftAmount(method, method == "Cash"_L1 ? u"Cash"_s : u"Bank"_s,
                                                  method == "Cash"_L1 ? 100 : 0);
        const POSShiftAmount result = calculateTotalInShiftForPaymentMethod(amount, entries, transactions);
        QCOMPARE(exact(result.expectedClosingAmount.value()), exact(expected));
    }

    void aRecalculatedAmountKeepsItsValuesAndStartsUncounted()
    {
        POSShiftAmount amount = shiftAmount(u"Card"_s, u"Bank"_s, 10);
        amount.closingAmount = Money::of(7);
        amount.closingInvoices = 2;
        amount.isReadOnly = true;
        amount.transactionCount.count = 3;
        amount.paymentEntryCount.count = 1;
        POSShiftAmount expected = amount;
        expected.expectedClosingAmount = Money::of(15);
        expected.closingInvoices = 0;
        expected.isReadOnly = false;
        QCOMPARE(calculateTotalInShiftForPaymentMethod(amount, {}, {sale(5, {{u"Card"_s, 5}})}), expected);

        const POSProfile profile = openShift().profile;
        const POSProfile calculated = profile.calculateShiftAmounts({}, {sale(5, {{u"Card"_s, 5}})});
        QCOMPARE(calculated.shiftAmounts.size(), 2);
        QCOMPARE(calculated.shiftAmounts[0].id, u"Cash"_s);
        QCOMPARE(calculated.shiftAmounts[0].expectedClosingAmount, Money::of(100));
        QCOMPARE(calculated.shiftAmounts[1].expectedClosingAmount, Money::of(5));
    }

    void countingSettlesAnAmount_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("counted");
        QTest::addColumn<int>("invoices");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<double>("difference");
        QTest::addColumn<int>("differenceInvoices");
        QTest::addColumn<int>("reportedCount");
        // Expected 150 from 4 payments.
        QTest::newRow("cash counted as expected") << u"Cash"_s << 150.0 << 0 << false << 0.0 << 4 << 4;
        QTest::newRow("cash counted short") << u"Cash"_s << 140.0 << 0 << true << 10.0 << 4 << 4;
        QTest::newRow("cash counted over") << u"Cash"_s << 160.0 << 0 << true << -10.0 << 4 << 4;
        QTest::newRow("cash with invoices typed still reports its payments") << u"Cash"_s << 150.0 << 9 << false << 0.0
                                                                             << -5 << 4;
        QTest::newRow("card invoices match, whatever the amount") << u"Bank"_s << 0.0 << 4 << false << 150.0 << 0 << 4;
        QTest::newRow("card invoices short") << u"Bank"_s << 150.0 << 3 << true << 0.0 << 1 << 3;
    }
    void countingSettlesAnAmount()
    {
        QFETCH(QString, type);
        QFETCH(double, counted);
        QFETCH(int, invoices);
        POSShiftAmount amount = shiftAmount(u"M"_s, type, 0);
        amount.expectedClosingAmount = Money::of(150);
        amount.transactionCount.count = 4;
        amount = amount.updateClosingAmount(Money::of(counted)).updateClosingInvoices(invoices);
        QTEST(amount.isMandatory(), "mandatory");
        QTEST(amount.closingDifference().value(), "difference");
        QTEST(amount.differenceInvoices(), "differenceInvoices");
        QTEST(amount.transactionsCount(), "reportedCount");
    }

    void invoicesCountedSetTheCountedAmount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("closing");
        QTest::newRow("as many as payments") << 3 << 50.0;
        QTest::newRow("one too few") << 2 << 0.0;
        QTest::newRow("one too many") << 4 << 0.0;
    }
    void invoicesCountedSetTheCountedAmount()
    {
        QFETCH(int, count);
        POSShiftAmount card = shiftAmount(u"Card"_s, u"Bank"_s, 0);
        card.expectedClosingAmount = Money::of(50);
        card.closingAmount = Money::of(7);
        card.closingInvoices = 1;
        card.transactionCount.count = 3;
        const POSShiftAmount updated = card.updateClosingAmountBasedInvoiceNumber(count);
        QTEST(updated.closingAmount.value(), "closing");
        QCOMPARE(updated.closingInvoices, 1);
    }

    void aProfileReplacesTheFirstAmountOfTheId()
    {
        POSProfile profile = openShift().profile;
        profile.shiftAmounts.append(shiftAmount(u"Cash"_s, u"Cash"_s, 5));
        QCOMPARE(profile.updateShiftAmount(shiftAmount(u"Voucher"_s, u"Bank"_s, 1)), profile);

        const POSProfile updated = profile.updateShiftAmount(profile.shiftAmounts[0].updateOpeningAmount(Money::of(70)));
        QCOMPARE(updated.shiftAmounts[0].openingAmount, Money::of(70));
        QCOMPARE(updated.shiftAmounts[2].openingAmount, Money::of(5));
        QCOMPARE(updated.shiftAmounts[1], profile.shiftAmounts[1]);
    }

    void totalsOverTheShift()
    {
        QList<POSShiftAmount> amounts{shiftAmount(u"Cash"_s, u"Cash"_s, 0), shiftAmount(u"Card"_s, u"Bank"_s, 0)};
        amounts[0] = amounts[0].updateClosingAmount(Money::of(0.1));
        amounts[0].expectedClosingAmount = Money::of(100.45);
        amounts[1] = amounts[1].updateClosingAmount(Money::of(0.2));
        amounts[1].expectedClosingAmount = Money::of(0.1);
        QCOMPARE(exact(POSShiftAmountsExtensions::totalClosingAmounts(amounts).value()), exact(0.3));
        QCOMPARE(exact(POSShiftAmountsExtensions::expectedTotalClosingAmounts(amounts).value()), exact(100.55));

        const Transactions soldAndReturned{sale(30, {{u"Cash"_s, 30}}, 0, TransactionType::Sales, {2, 1}),
                                           refund(10, {{u"Cash"_s, 10}}, {1})};
        QCOMPARE(POSTransactionsExtensions::totalSoldItems(soldAndReturned), 2.0);
        QCOMPARE(TransactionItemExtensions::totalQuantity(soldAndReturned[0].items), 3.0);
    }

    void aSalesOnlyUserOfASplitProfileCountsNothing_data()
    {
        QTest::addColumn<bool>("separate");
        QTest::addColumn<bool>("cashier");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("salesOnly");
        QTest::newRow("split, sales user") << true << false << true << true;
        QTest::newRow("split, cashier and sales") << true << true << true << false;
        QTest::newRow("split, neither role") << true << false << false << false;
        QTest::newRow("not split, sales user") << false << false << true << false;
    }
    void aSalesOnlyUserOfASplitProfileCountsNothing()
    {
        QFETCH(bool, separate);
        QFETCH(bool, cashier);
        QFETCH(bool, sales);
        QTEST(openShift(separate, {cashier, sales}).profile.isSalesOnlyUser(), "salesOnly");
    }
};

QTEST_GUILESS_MAIN(TestShiftAmounts)
#include "tst_shift_amounts.moc"
