// The checkout controls over the real sales controller: amounts counted in cents (never "-0.00"), the
// payment panel's split and short payments that survive a rebuilt view, the pricing summary that the
// receipt prints, and the approval dialog's tabs per operation mode.

#include "pos_v3/components/checkout/approval_dialog.h"
#include "pos_v3/components/checkout/checkout_amounts.h"
#include "pos_v3/components/checkout/payment_amount_panel.h"
#include "pos_v3/components/checkout/payment_method_selector.h"
#include "pos_v3/components/checkout/pricing_summary.h"

#include "sales_screen_fixture.h"
#include "test_environment.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "pos_shared/amount_text.h"
#include "pos_shared/receipt_data.h"
#include "pos_shared/template_engine.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_rules.h"
#include "pos_v3/transactions/sales_transaction_states.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace
{
// The id fills both leading text fields, so a row names its tax once and varies only the rate and
// whether the price already includes it.
SalesTax tax(const QString &id, double rate, bool included)
{
    return {{id, id, 0}, rate, included};
}

// Builds a cart line the way a sale does: the item's taxes are worked out from the profile, then
// the line is made from the item. The profile must therefore carry its salesTaxes before this is
// called. Quantity and discount go in afterwards through the setters for entered values.
CartLinePtr lineOf(const QString &code, double rate, double quantity, double discount,
                   const POSProfileData &profile)
{
    POSItem item;
    item.id = code;
    item.title = code;
    item.priceListRate = rate;
    item.defaultUOM = u"Unit"_s;
    item.uoms = {{code, u"Unit"_s, 1}};
    auto line = CartLine::fromItem(SalesTransactionRules::lineTaxesFor(item, profile), profile.currency, item, 0, 0,
                                   {.uoms = item.uoms});
    line->setEnteredQuantity(quantity);
    line->setEnteredDiscountValue(discount);
    return line;
}

// Renders a template that holds nothing but the one placeholder, so the result is the exact text a
// receipt would carry for that name, rounding and formatting included.
QString printed(const TemplateMap &receipt, const QString &name)
{
    return TextTemplate(u"{{{"_s + name + u"}}}"_s).render(receipt);
}

// Gives the controller's own method, not a detached record: the panel test writes an amount
// through it and expects the panel to see it. An unknown id gives a null pointer, which the
// callers do not check, so the id must be one that the fixture's profile offers.
PaymentMethodPtr methodNamed(SalesTransactionController &controller, const QString &id)
{
    for (const PaymentMethodPtr &method : controller.payments()) {
        if (method->id == id) {
            return method;
        }
    }
    return {};
}
} // namespace

// One row of the summary test: what goes into the cart, with no expected figures, since those come
// from the receipt built over the same cart.
struct CartSpec {
    QList<SalesTax> taxes;
    QList<std::array<double, 3>> lines; // rate, quantity, line discount
    double discountPercent = 0;
    // Empty means that no discount amount was given, which is not the same as an amount of 0: the
    // test expects hasDiscount() whenever a value is present.
    std::optional<double> discountAmount;
};
// QTest keeps its columns as variants, so a type of our own has to be known to the meta-type
// system. The macro specialises a Qt template and must stand at global scope, after the complete
// struct.
Q_DECLARE_METATYPE(CartSpec)
Q_DECLARE_METATYPE(PaymentAmountRules::Method)

class TestCheckoutControls : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Declared before m_screen, which is built on it, so it is destroyed after the screen. One
    // site serves all the tests of the run, while the screen is made anew.
    FakeSite m_site;
    std::optional<SalesScreenFixture> m_screen;

private Q_SLOTS:
    // QTest calls this before each test function and before each data row, so payments and cart
    // lines left by one row cannot reach the next.
    void init()
    {
        m_screen.emplace(m_site);
    }

    void cleanup()
    {
        m_screen.reset();
    }

    void amountsAreCents()
    {
        // In doubles 0.1 + 0.2 is 0.30000000000000004. Rounded to whole cents it is 30, which can
        // be compared exactly.
        QCOMPARE(Cents::of(0.1 + 0.2), 30);
        // A tenth of a cent below zero rounds to the integer 0, and an integer has no negative
        // zero, so the text made from it on the next line has no sign to show.
        QCOMPARE(Cents::of(-0.001), 0);
        QCOMPARE(Cents::text(Cents::of(-0.001)), u"0.00"_s);
        // Dividing -5 by 100 in integers gives 0 and loses the sign. An amount smaller than one
        // unit shows that the minus is kept.
        QCOMPARE(Cents::text(-5), u"-0.05"_s);
        QCOMPARE(Cents::text(123456), u"1234.56"_s);
        QCOMPARE(Cents::of(std::numeric_limits<double>::quiet_NaN()), 0);
        // However absurd a figure, its cents stay within what a double counts exactly: never an overflow.
        QCOMPARE(Cents::of(1e20), 9007199254740992LL);
        // The bound is 2 to the power of 53 and holds on both sides of zero: a figure beyond it is
        // cut to the bound with its sign kept.
        QCOMPARE(Cents::of(-1e300), -9007199254740992LL);
        QCOMPARE(CurrencyAmount::amountText(-0.0001), u"0.00"_s);
        QCOMPARE(CurrencyAmount::text(5, u"USD"_s), u"5.00 USD"_s);
        // An invalid variant stands for "no amount": the currency title remains alone, without a
        // 0.00 that nobody entered.
        QCOMPARE(CurrencyAmount::text(QVariant(), u"USD"_s), u"USD"_s);
        QVERIFY(!CurrencyAmount::symbol(u"SAR"_s).isEmpty());
        QVERIFY(CurrencyAmount::symbol(u"EGP"_s).isEmpty());
        for (const QString &bad : {u""_s, u"."_s, u"1.2.3"_s, u"-4"_s, u"+4"_s, u"4a"_s, u"1e3"_s}) {
            QVERIFY2(!Cents::read(bad), qPrintable(bad));
        }
        // Spaces around the figure are ignored, and digits may be absent on one side of the point,
        // though not on both: "." is among the refused texts above.
        QCOMPARE(Cents::read(u" 12.5 "_s), 12.5);
        QCOMPARE(Cents::read(u".5"_s), 0.5);
        QCOMPARE(Cents::read(u"5."_s), 5.0);
    }

    // In these rows what remains is the paid amount plus the other methods' cents, less the due:
    // negative while money is missing, positive when it is change. The message is judged apart
    // from it, so a refused row still has a figure.
    void paymentRules_data()
    {
        using Method = PaymentAmountRules::Method;
        const Method cash{u"Cash"_s, true};
        const Method card{u"Card"_s, false};
        // Takes the method by value, so the shared cash and card stay without an amount and one
        // row's split does not leak into another.
        const auto with = [](Method method, qint64 cents) {
            method.cents = cents;
            return method;
        };
        const QString ceiling = u"The most this field takes is 999999999.99."_s;
        QTest::addColumn<QString>("paid");
        QTest::addColumn<PaymentAmountRules::Method>("selected");
        QTest::addColumn<QList<PaymentAmountRules::Method>>("others");
        QTest::addColumn<double>("due");
        QTest::addColumn<bool>("allowShort");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("message");
        // The due is a hair above 0.3 as a double, so comparing doubles would call this payment
        // short. In cents both sides are 30.
        QTest::newRow("exact payment of an uneven sum") << u"0.3"_s << cash << QList<Method>{} << 0.1 + 0.2 << false
                                                        << u"0.00"_s << QString();
        QTest::newRow("cash with change") << u"50"_s << cash << QList<Method>{} << 43.25 << false << u"6.75"_s
                                          << QString();
        // The other method's amount is given in cents: 3000 is 30.00, and 30.00 + 13.25 = 43.25
        // leaves nothing.
        QTest::newRow("split, the rest by card") << u"13.25"_s << card << QList{with(cash, 3000)} << 43.25 << false
                                                 << u"0.00"_s << QString();
        QTest::newRow("short") << u"10"_s << cash << QList<Method>{} << 43.25 << false << u"-33.25"_s
                               << u"The paid amount is less than the amount due."_s;
        // Allowing a short payment removes the message only. The remaining amount is still 10.00 -
        // 43.25 = -33.25.
        QTest::newRow("short allowed") << u"10"_s << cash << QList<Method>{} << 43.25 << true << u"-33.25"_s
                                       << QString();
        // A negative due counts by its size: 5.00 paid against -5.00 leaves 0.00, not 10.00.
        QTest::newRow("a return's negative due") << u"5"_s << cash << QList<Method>{} << -5.0 << false << u"0.00"_s
                                                 << QString();
        // Short payments are allowed here and zero is refused all the same: the permission covers
        // paying less, not paying nothing.
        QTest::newRow("zero") << u"0"_s << cash << QList<Method>{} << 5.0 << true << u"-5.00"_s
                              << u"The amount is not valid."_s;
        QTest::newRow("letters") << u"five"_s << cash << QList<Method>{} << 5.0 << true << u"-5.00"_s
                                 << u"The amount is not valid."_s;
        // 0.004 is 0.4 of a cent and rounds to 0 cents, so it is refused just as a typed zero is.
        QTest::newRow("a fraction of a cent") << u"0.004"_s << cash << QList<Method>{} << 5.0 << true << u"-5.00"_s
                                              << u"The amount is not valid."_s;
        // Beyond the ceiling nothing is paid, so no figure is made of the text.
        QTest::newRow("twenty nines") << u"99999999999999999999"_s << cash << QList<Method>{} << 57.5 << false
                                      << u"-57.50"_s << ceiling;
        // One cent above 999999999.99. The refusal holds even with short payments allowed, and
        // what remains is the whole due, as if nothing had been typed.
        QTest::newRow("a cent beyond the ceiling") << u"1000000000"_s << cash << QList<Method>{} << 57.5 << true
                                                   << u"-57.50"_s << ceiling;
        QTest::newRow("the ceiling itself") << u"999999999.99"_s << cash << QList<Method>{} << 57.5 << false
                                            << u"999999942.49"_s << QString();
        // Change is given in cash only: a card typed takes no more than remains after the others, and
        // the cards together never pay more than is due.
        QTest::newRow("the card above what remains after the cash")
            << u"100"_s << card << QList{with(cash, 3000)} << 39.42 << false << u"90.58"_s
            << u"Card can take at most 9.42 SAR: change is given in cash only."_s;
        // The limit is inclusive: 39.42 - 30.00 = 9.42 may go on the card in full.
        QTest::newRow("the card exactly what remains after the cash")
            << u"9.42"_s << card << QList{with(cash, 3000)} << 39.42 << false << u"0.00"_s << QString();
        // 50.00 in cash is already more than the 39.42 due. What the card may take stops at 0.00
        // and does not go down to -10.58.
        QTest::newRow("the card where the cash already pays it all")
            << u"5"_s << card << QList{with(cash, 5000)} << 39.42 << false << u"15.58"_s
            << u"Card can take at most 0.00 SAR: change is given in cash only."_s;
        QTest::newRow("the card alone above the amount due")
            << u"40"_s << card << QList{with(cash, 0)} << 39.42 << false << u"0.58"_s
            << u"Card can take at most 39.42 SAR: change is given in cash only."_s;
        // 50.00 + 10.00 - 39.42 = 20.58. The card is below the due, so the whole surplus comes out
        // of the cash and may be handed back.
        QTest::newRow("cash handed over beside the card, its change in cash")
            << u"50"_s << cash << QList{with(card, 1000)} << 39.42 << false << u"20.58"_s << QString();
        // The method being typed is cash, yet the message names the card, because the other
        // methods are checked too. Its limit is the due less the cash: 39.42 - 30.00 = 9.42.
        QTest::newRow("cash beside a card above the amount due")
            << u"30"_s << cash << QList{with(card, 10000)} << 39.42 << false << u"90.58"_s
            << u"Card can take at most 9.42 SAR: change is given in cash only."_s;
        // A method without an amount takes no part in the check: the surplus is plain cash change.
        QTest::newRow("cash with change beside an unused card")
            << u"50"_s << cash << QList{with(card, 0)} << 39.42 << false << u"10.58"_s << QString();
    }

    void paymentRules()
    {
        QFETCH(QString, paid);
        QFETCH(PaymentAmountRules::Method, selected);
        QFETCH(QList<PaymentAmountRules::Method>, others);
        QFETCH(double, due);
        QFETCH(bool, allowShort);
        // The typed flag is left at its default, which counts as typed. The row where the cash
        // already pays it all depends on this: its 5.00 on the card is below the due of 39.42 and
        // is refused only because it was typed.
        const auto outcome = PaymentAmountRules::evaluate({.paidText = paid,
                                                           .selected = selected,
                                                           .others = others,
                                                           .amountDue = due,
                                                           .allowShortAmount = allowShort,
                                                           .currencyTitle = u"SAR"_s});
        QTEST(Cents::text(outcome.remainingCents), "remaining");
        // The rules give a key and its arguments, not a sentence. An empty key means accepted, and
        // turning the rest into text here also checks that the arguments fit the translated
        // wording.
        const QString message =
            outcome.errorKey.isEmpty() ? QString() : localizedFormat(outcome.errorKey, outcome.errorArguments);
        QTEST(message, "message");
        // Nothing beyond the ceiling is ever written into a payment.
        QVERIFY(PaymentAmountRules::paidAmount(paid) <= Money::Ceiling);
    }

    /// A card's amount read back (its tile chosen again) beside cash handed over with change stands; typed
    /// again it takes no more than remains after the cash.
    void aCardReadBackIsHeldToTheAmountDue()
    {
        // 40.00 in cash and 10.00 on the card against 45.00 leaves 5.00 of change. The card alone
        // stays under the due, which is enough for an amount that was read back.
        PaymentAmountRules::Input input{.paidText = u"10"_s,
                                        .selected = {u"Card"_s, false},
                                        .others = {{u"Cash"_s, true, 4000}},
                                        .typed = false,
                                        .amountDue = 45,
                                        .currencyTitle = u"SAR"_s};
        QCOMPARE(PaymentAmountRules::evaluate(input).errorKey, QString());
        QCOMPARE(Cents::text(PaymentAmountRules::evaluate(input).remainingCents), u"5.00"_s);
        // Once typed, the same 10.00 is held to what the cash leaves open: 45.00 - 40.00 = 5.00.
        input.typed = true;
        QCOMPARE(PaymentAmountRules::evaluate(input).errorArguments, (QStringList{u"Card"_s, u"5.00 SAR"_s}));
        // Being read back does not lift every limit. A card of 50.00 is above the whole due of
        // 45.00 and is refused, and the message still names the 5.00 it could take.
        input.typed = false;
        input.paidText = u"50"_s;
        QCOMPARE(PaymentAmountRules::evaluate(input).errorArguments, (QStringList{u"Card"_s, u"5.00 SAR"_s}));
    }

    void aboveTheMaximumIsRefused()
    {
        // 100.01 is one cent over the maximum, while it more than covers the due of 10 and is far
        // below the general ceiling.
        const auto outcome = PaymentAmountRules::evaluate(
            {.paidText = u"100.01"_s, .amountDue = 10, .allowShortAmount = false, .maxAllowedAmount = 100});
        QCOMPARE(outcome.errorKey, u"invalid_amount"_s);
    }

    void summaryIsWhatTheReceiptPrints_data()
    {
        QTest::addColumn<CartSpec>("spec");
        const SalesTax vatIncluded = tax(u"VAT"_s, 15, true);
        const SalesTax vatExcluded = tax(u"VAT"_s, 15, false);
        // The innermost braces belong to the array inside std::array, the next to the std::array
        // itself, the outer ones to the list of lines.
        QTest::newRow("excluded tax, line discount") << CartSpec{{vatExcluded}, {{{4.5, 3, 0.5}}}};
        // Tax has to be taken out of the price here. Even before the discount, 0.99 times 7 is
        // 6.93, and 6.93 / 1.15 is 6.026..., so the parts need rounding and must still agree with
        // the receipt.
        QTest::newRow("included tax, uneven cents") << CartSpec{{vatIncluded}, {{{0.99, 7, 0.1}}, {{3.35, 3, 0}}}};
        QTest::newRow("transaction discount percent")
            << CartSpec{{vatExcluded}, {{{4.5, 3, 0}}, {{99.99, 1, 3}}}, 3.33};
        // The 0 fills the percent so that 7.005, an amount ending in half a cent, lands in
        // discountAmount.
        QTest::newRow("transaction discount amount") << CartSpec{{vatIncluded}, {{{19.99, 3, 0}}}, 0, 7.005};
        // Neither 0.015 nor 1.005 is exact in binary; both are stored slightly below the half
        // cent. Two places that round in different ways would show different totals.
        QTest::newRow("no taxes, half cents") << CartSpec{{}, {{{0.015, 1, 0}}, {{1.005, 1, 0}}}};
    }

    void summaryIsWhatTheReceiptPrints()
    {
        QFETCH(CartSpec, spec);
        POSProfileData profile = salesProfile();
        // The taxes must be in place before the loop below, because lineOf reads them from the
        // profile as it makes the lines.
        profile.salesTaxes = spec.taxes;
        POSCart cart;
        int code = 0;
        for (const auto &[rate, quantity, discount] : spec.lines) {
            cart.addLine(lineOf(u"I-"_s + QString::number(++code), rate, quantity, discount, profile), false);
        }
        // Both setters run for every row. In the percent row the empty amount set next must leave
        // the percent in force, or hasDiscount() would fail below.
        cart.setDiscountPercent(spec.discountPercent);
        cart.setDiscountAmount(spec.discountAmount);

        // The summary follows this cart rather than a snapshot of it, as the change of quantity at
        // the end shows. The cart is declared first and so outlives it.
        PricingSummary summary(cart, true);
        POSTransaction transaction;
        transaction.transactionType = TransactionType::Sales;
        // The stored sale's discount, as the finished sale stores it.
        transaction.grandTotalDiscountValue = cart.discountValue();
        const TemplateMap receipt = receiptData(transaction, cart, {}, {u"Sara"_s, u"sales"_s, false, false});
        QVERIFY(summary.shown());
        QCOMPARE(summary.netTotal(), printed(receipt, u"net_total"_s));
        QCOMPARE(summary.taxes(), printed(receipt, u"total_tax"_s));
        QCOMPARE(summary.grandTotal(), printed(receipt, u"grand_total"_s));
        QCOMPARE(summary.hasDiscount(), spec.discountPercent > 0 || spec.discountAmount.has_value());
        if (summary.hasDiscount()) {
            QCOMPARE(summary.discountAmount(), printed(receipt, u"total_discount_value"_s));
            QCOMPARE(summary.total(), printed(receipt, u"taxed_total"_s));
        }

        // A change of the cart shows at once.
        QSignalSpy changed(&summary, &PricingSummary::changed);
        cart.lines().first()->setEnteredQuantity(cart.lines().first()->enteredQuantity() + 1);
        // No event loop runs between the change and this check, so the signal has to come directly
        // from the setter.
        QVERIFY(!changed.isEmpty());
        // The receipt was built before the change and still has the old totals, so the cart itself
        // is the measure now.
        QCOMPARE(summary.grandTotal(), amountText(cart.grandTotal()));
    }

    void paymentPanelOverTheSalesController()
    {
        SalesTransactionController &controller = m_screen->open({salesItem()});
        POSCart &cart = controller.currentTransaction().cart;
        // Together the lines make 2 x 10.10 + 0.10 = 20.30, the due behind the figures below.
        cart.addLine(lineOf(u"ITEM-1"_s, 10.1, 2, 0, salesProfile()), false);
        cart.addLine(lineOf(u"ITEM-2"_s, 0.1, 1, 0, salesProfile()), false);
        QCOMPARE(amountText(cart.outstandingAmount()), u"20.30"_s);

        auto panel = PaymentAmountPanel::forSales(controller);
        auto cards = PaymentMethodSelector::forSales(controller);
        // The tester checks the model's consistency on each signal it sends, through the rest of
        // the test. Having the model as its parent, it is deleted along with it.
        new QAbstractItemModelTester(cards.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, cards.get());
        QVERIFY(panel->shown());
        QCOMPARE(cards->rowCount(), 2);

        // Cash, short at first, the rest by card: exactly paid.
        controller.selectPaymentMethod(methodNamed(controller, u"Cash"_s));
        // 15.00 - 20.30 = -5.30. The panel writes the amount to the selected method, so it must be
        // selected first.
        panel->edit(u"15"_s);
        QCOMPARE(panel->remainingText(), u"-5.30"_s);
        QCOMPARE(panel->message(), u"The paid amount is less than the amount due."_s);
        QVERIFY(!panel->valid());
        // Choosing another method turns the field to that method's own amount. The 15.00 stays on
        // the cash and goes on counting towards the total.
        controller.selectPaymentMethod(methodNamed(controller, u"Card"_s));
        QCOMPARE(panel->paidText(), u"0.00"_s);
        QCOMPARE(panel->message(), QString()); // nothing typed yet on the card
        panel->edit(u"5.3"_s);
        QCOMPARE(panel->remainingText(), u"0.00"_s);
        QVERIFY(panel->valid());
        QCOMPARE(controller.totalPaymentsAmount(), 20.3);
        // The cards show each method's amount in the profile's currency.
        const QModelIndex cash = cards->index(0);
        QCOMPARE(cards->data(cash, PaymentMethodSelector::AmountRole).toString(), u"15.00 SAR"_s);
        QVERIFY(cards->data(cards->index(1), PaymentMethodSelector::SelectedRole).toBool());

        // A card typed never gives change: beside 15.00 in cash it takes 5.30 at most.
        panel->edit(u"10"_s);
        // 15.00 + 10.00 - 20.30 = 4.70. The amount is refused but stays on the card: the rebuilt
        // panel below reads 10.00 back.
        QCOMPARE(panel->remainingText(), u"4.70"_s);
        QCOMPARE(panel->message(), u"Card can take at most 5.30 SAR: change is given in cash only."_s);
        QVERIFY(!panel->valid());

        // A rebuilt view (a layout switch) finds the typed amounts where they were: read back, the card's
        // 10.00 stands beside the cash, whose 4.70 over comes back as change.
        panel.reset();
        // The amounts live in the controller's methods, not in the panel, so a new panel finds
        // them. It has not been typed into, and a card read back only has to stay within the whole
        // due: 10.00 is below 20.30.
        auto rebuilt = PaymentAmountPanel::forSales(controller);
        QCOMPARE(rebuilt->paidText(), u"10.00"_s);
        QCOMPARE(rebuilt->remainingText(), u"4.70"_s);
        QVERIFY(rebuilt->valid());

        // Another amount put in from elsewhere shows in the field.
        controller.selectPaymentMethod(methodNamed(controller, u"Cash"_s));
        QCOMPARE(rebuilt->paidText(), u"15.00"_s);
        // A card above the amount due is refused whichever method is shown.
        methodNamed(controller, u"Card"_s)->amount = 25;
        // The same 15 is entered again to have the payment judged with 25.00 now on the card. Its
        // limit is 20.30 - 15.00 = 5.30.
        rebuilt->edit(u"15"_s);
        QCOMPARE(rebuilt->message(), u"Card can take at most 5.30 SAR: change is given in cash only."_s);
        QVERIFY(!rebuilt->valid());

        // Leaving the checkout gives every method 0 back.
        rebuilt->leave();
        QCOMPARE(controller.totalPaymentsAmount(), 0.0);
        QCOMPARE(cards->data(cash, PaymentMethodSelector::AmountRole).toString(), u"0.00 SAR"_s);
    }

    // The tabs and bodies columns run in parallel, and both are compared in order, so moving a tab
    // fails the test as much as losing one.
    void approvalTabsPerMode_data()
    {
        using Mode = PosEnums::SalesOperationMode;
        using Type = CashierEnums::ApprovalType;
        using Kind = ApprovalBody::Kind;
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<QList<Type>>("tabs");
        QTest::addColumn<QList<Kind>>("bodies");
        QTest::newRow("cashier, no flags")
            << Mode::Cashier << false << QList{Type::customerCreditLimit} << QList{Kind::customerCreditLimitInvoices};
        QTest::newRow("cashier, both flags")
            << Mode::Cashier << true << QList{Type::overdue, Type::discount, Type::customerCreditLimit}
            << QList{Kind::overdueInvoices, Kind::discountInvoices, Kind::customerCreditLimitInvoices};
        // The one mode here with two credit limit tabs: the first lists invoices, the second
        // orders. Overdue and discount turn to orders, where the plain cashier has invoices.
        QTest::newRow("cashier and sales, both flags")
            << Mode::CashierAndSales << true
            << QList{Type::overdue, Type::discount, Type::customerCreditLimit, Type::customerCreditLimitOrder,
                     Type::creditFacility}
            << QList{Kind::overdueOrders, Kind::discountOrders, Kind::customerCreditLimitInvoices,
                     Kind::customerCreditLimitOrders, Kind::creditFacilityOrders};
        // The same customerCreditLimit tab as in the cashier mode has another body here, orders
        // instead of invoices. This is why bodyKind takes the mode as well as the type.
        QTest::newRow("sales, no flags") << Mode::Sales << false
                                         << QList{Type::customerCreditLimit, Type::creditFacility}
                                         << QList{Kind::customerCreditLimitOrders, Kind::creditFacilityOrders};
        QTest::newRow("simple POS, both flags")
            << Mode::SimplePOS << true
            << QList{Type::overdue, Type::discount, Type::customerCreditLimit, Type::creditFacility}
            << QList{Kind::overdueOrders, Kind::discountOrders, Kind::customerCreditLimitOrders,
                     Kind::creditFacilityOrders};
    }

    void approvalTabsPerMode()
    {
        QFETCH(PosEnums::SalesOperationMode, mode);
        QFETCH(bool, flags);
        QFETCH(QList<CashierEnums::ApprovalType>, tabs);
        QFETCH(QList<ApprovalBody::Kind>, bodies);
        // One column feeds both switches, so the rows cover them both off and both on, not one
        // without the other.
        const auto offered = ApprovalDialog::availableApprovals(mode, flags, flags);
        QCOMPARE(offered, tabs);
        QList<ApprovalBody::Kind> shown;
        for (const auto type : offered) {
            shown << ApprovalDialog::bodyKind(type, mode);
        }
        QCOMPARE(shown, bodies);
    }
};

QTEST_MAIN(TestCheckoutControls)
#include "tst_checkout_controls.moc"
