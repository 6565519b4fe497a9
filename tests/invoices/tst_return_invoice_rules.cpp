/*
 * Checks the pure calculations behind returning a sold invoice: how much money goes back, how many
 * units, by which payment methods, and when a refund is refused. The two helpers at the top build
 * an invoice and a cart line in memory, so no site, database or window is involved. Larger rules
 * are table-driven: a `_data` slot lists inputs with the expected outcome, and the slot of the
 * same name fetches one row and calls the rule once or twice. Smaller rules are checked by direct
 * calls in a single slot.
 */
#include "pos_v3/invoices/return_invoice_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ReturnInvoiceRules;

namespace
{
// The grand total is set apart from the payments and does not follow from them, so payments of 40
// against the default 100 stand for a part-paid invoice.
ReturnInvoice invoicePaid(const QList<InvoicePayment> &payments, double grandTotal = 100)
{
    ReturnInvoice invoice;
    invoice.id = u"ACC-SINV-1"_s;
    invoice.grandTotal = grandTotal;
    invoice.payments = payments;
    return invoice;
}

// All lines carry the same item id, so a rule that looked lines up by item could not tell them
// apart; only the line number, the returned line id and the quantity differ.
CartLinePtr line(int lineNumber, std::optional<QString> returnedLineId, double quantity)
{
    POSItem item;
    item.id = u"ITEM-1"_s;
    CartLineValues values;
    values.lineNumber = lineNumber;
    values.returnedLineId = std::move(returnedLineId);
    values.enteredQuantity = quantity;
    values.selectedUOM = u"Unit"_s;
    return std::make_shared<CartLine>(item, 10, values);
}
} // namespace

// Qt Test runs the private slots as tests, calling a test's `_data` slot first and then the test
// once per row. The class holds no fields, so rows and tests cannot affect one another.
class TestReturnInvoiceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amountToReturn_data()
    {
        // Rows must stream their values in the order of these columns and with exactly their
        // types, which is why amounts are written 60.0 and not 60.
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<double>("cart");
        QTest::addColumn<double>("due");
        QTest::newRow("no payments") << QList<double>{} << 60.0 << 0.0;
        QTest::newRow("paid in full, part returned") << QList<double>{100} << 60.0 << 60.0;
        // The result is the smaller of the money paid and the value of the cart: 40 paid against
        // 60 coming back gives 40.
        QTest::newRow("part paid, more returned than paid") << QList<double>{40} << 60.0 << 40.0;
        // Never more than the goods that come back, nor than was paid.
        QTest::newRow("part paid, one small line returned") << QList<double>{40} << 10.0 << 10.0;
        QTest::newRow("cart above the invoice") << QList<double>{40} << 120.0 << 40.0;
        // Payments are added up first, 30 + 70 = 100, so the cart is the lower limit; 55.556 is
        // then rounded to two decimals, 55.56.
        QTest::newRow("split payment") << QList<double>{30, 70} << 55.556 << 55.56;
        // A total of -60 counts by its size, so the amount to return is still a positive 60.
        QTest::newRow("server's negative total") << QList<double>{100} << -60.0 << 60.0;
    }
    void amountToReturn()
    {
        QFETCH(QList<double>, paid);
        QFETCH(double, cart);
        QFETCH(double, due);
        QList<InvoicePayment> payments;
        for (const double amount : paid) {
            // Every payment gets the same method name, so the split row also shows that entries of
            // one method are summed and not replaced.
            payments.append({u"Cash"_s, amount});
        }
        // The namespace must be spelled out: inside the class the plain name finds this test slot,
        // which hides the function under test.
        QCOMPARE(ReturnInvoiceRules::amountToReturn(invoicePaid(payments), cart), due);
    }

    void maxReturnQuantityFollowsTheReturnedLine()
    {
        // Two lines of one item: 5 and 1 left; the server rebuilt them in another order, plus an offer line.
        const QList<InvoicedLine> invoiced = invoicedLines({line(0, u"row-1"_s, 5), line(1, u"row-2"_s, 1)});
        // Line number 0 belongs to row-1 with 5 left, yet the answer is 1: the match goes by the
        // returned line id, not by position.
        QCOMPARE(maxReturnQuantity(*line(0, u"row-2"_s, 1), invoiced), 1.0);
        QCOMPARE(maxReturnQuantity(*line(1, u"row-1"_s, 2), invoiced), 5.0);
        // A line that refers to no sold line, or to an id the invoice does not hold, may return
        // nothing, so the limit is 0 and not an unlimited quantity.
        QCOMPARE(maxReturnQuantity(*line(2, std::nullopt, 1), invoiced), 0.0);
        QCOMPARE(maxReturnQuantity(*line(7, u"row-9"_s, 1), invoiced), 0.0);
    }

    void paymentMethodsAndTheirMaximum()
    {
        POSProfileData profile;
        for (const QString &id : {u"Cash"_s, u"Card"_s, u"Wallet"_s}) {
            POSPaymentMethod method;
            method.id = id;
            method.title = id;
            profile.paymentMethods.append(method);
        }
        const ReturnInvoice invoice = invoicePaid({{u"Cash"_s, 30}, {u"Card"_s, 70}});
        // Without the restriction the profile's methods are all offered, and Wallet may refund the
        // full 50 although it paid nothing.
        QCOMPARE(paymentMethods(profile, invoice).size(), 3);
        QCOMPARE(maxAllowedAmount(profile, invoice, u"Wallet"_s, 50), 50.0);

        // From here on only methods that paid for the invoice remain, each carrying the amount it
        // paid.
        profile.restrictModesOfPaymentInReturn = true;
        const QList<POSPaymentMethod> restricted = paymentMethods(profile, invoice);
        QCOMPARE(restricted.size(), 2);
        QCOMPARE(restricted.at(0).id, std::optional(u"Cash"_s));
        QCOMPARE(restricted.at(0).amount, 30.0);
        QCOMPARE(restricted.at(1).amount, 70.0);
        QVERIFY(restricted.at(1).allowInReturns);
        // A method may refund what it paid, and never more than is due.
        QCOMPARE(maxAllowedAmount(profile, invoice, u"Cash"_s, 50), 30.0);
        // Card paid 70 but only 50 is due, so the due amount is the limit; Cash above is held to
        // the 30 it paid.
        QCOMPARE(maxAllowedAmount(profile, invoice, u"Card"_s, 50), 50.0);
        QCOMPARE(maxAllowedAmount(profile, invoice, u"Wallet"_s, 50), 0.0);
        // The restriction is still on, but an invoice without payments gives nothing to restrict
        // to, so all three methods come back.
        QCOMPARE(paymentMethods(profile, invoicePaid({})).size(), 3);
    }

    void paymentPaneAndReadOnlyCart()
    {
        // The third argument does not show the pane for an amount of 0. With 10, it matters only
        // when the first argument is true.
        QVERIFY(!shouldShowPayment(false, 0, true));
        QVERIFY(shouldShowPayment(false, 10, false));
        QVERIFY(!shouldShowPayment(true, 10, false));
        QVERIFY(shouldShowPayment(true, 10, true));

        ReturnInvoice invoice = invoicePaid({});
        QVERIFY(isCartReadOnly(true, invoice));
        QVERIFY(!isCartReadOnly(false, invoice));
        invoice.approvalStatus = u"Approved"_s;
        QVERIFY(isCartReadOnly(false, invoice));
        // Allowing a partial return lifts the lock that the approved status put on the cart.
        invoice.allowPartialReturn = true;
        QVERIFY(!isCartReadOnly(false, invoice));
        // The status is cleared and partial return switched off again, so that the offer alone
        // accounts for the read-only cart checked next.
        invoice.approvalStatus.reset();
        invoice.hasOffer = true;
        invoice.allowPartialReturn = false;
        QVERIFY(isCartReadOnly(false, invoice));
    }

    void autofill_data()
    {
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<bool>("policy");
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<double>("others");
        QTest::addColumn<std::optional<Autofill>>("fill");
        // The expected value is wrapped in an optional to match the column type; an empty optional
        // means that nothing is filled in.
        QTest::newRow("one payment: the amount due") << QList<double>{100} << false << false << u"Card"_s << 0.0
                                                     << std::optional(Autofill{40, false});
        QTest::newRow("one payment: what the others leave") << QList<double>{100} << false << false << u"Card"_s
                                                            << 30.0 << std::optional(Autofill{10, false});
        // All rows run with 40 to return. Card paid 70, which is cut to 40, while Cash in the next
        // row paid only 30 and gets 30.
        QTest::newRow("policy: what that method paid, within the due")
            << QList<double>{30, 70} << true << false << u"Card"_s << 0.0 << std::optional(Autofill{40, false});
        QTest::newRow("policy: that method's payment below the due")
            << QList<double>{30, 70} << true << false << u"Cash"_s << 0.0 << std::optional(Autofill{30, false});
        QTest::newRow("policy: a method the invoice was not paid with")
            << QList<double>{30, 70} << true << false << u"Wallet"_s << 0.0 << std::optional<Autofill>();
        // The others' amounts are not due again (not the first listed method's amount).
        QTest::newRow("no policy: the rest after the other methods")
            << QList<double>{30, 70} << false << false << u"Card"_s << 15.0 << std::optional(Autofill{25, true});
        QTest::newRow("already assigned") << QList<double>{30, 70} << false << true << u"Card"_s << 0.0
                                          << std::optional<Autofill>();
    }
    void autofill()
    {
        QFETCH(QList<double>, paid);
        QFETCH(bool, policy);
        QFETCH(bool, assigned);
        QFETCH(QString, selected);
        QFETCH(double, others);
        QFETCH(std::optional<Autofill>, fill);
        QList<InvoicePayment> payments;
        // Payments take their names from this list by position, so a row can hold at most two; a
        // third would index past the end.
        const QStringList methods{u"Cash"_s, u"Card"_s};
        for (qsizetype i = 0; i < paid.size(); ++i) {
            payments.append({methods.at(i), paid.at(i)});
        }
        const auto result = ReturnInvoiceRules::autofill(invoicePaid(payments),
                                                         {.enableAutofill = true,
                                                          .grandTotalAssigned = assigned,
                                                          .enableReturnPolicy = policy,
                                                          .selectedMethodId = selected,
                                                          .amountToReturn = 40,
                                                          .cartGrandTotal = 40,
                                                          .outstandingAmount = 0,
                                                          .otherMethodsAmount = others});
        QCOMPARE(result, fill);
        // With autofill switched off nothing is filled, whatever the row's payments are.
        QVERIFY(!ReturnInvoiceRules::autofill(invoicePaid(payments), {.enableAutofill = false}));
    }

    void amountChecks_data()
    {
        QTest::addColumn<QList<double>>("entered");
        QTest::addColumn<double>("due");
        QTest::addColumn<bool>("policy");
        QTest::addColumn<bool>("openedValidated");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing due, nothing entered") << QList<double>{0, 0} << 0.0 << false << false << QString();
        QTest::newRow("paid, nothing entered") << QList<double>{0} << 100.0 << false << false << u"enter_paid_amount"_s;
        QTest::newRow("policy leaves it to the cashier") << QList<double>{0} << 100.0 << true << false << QString();
        // The policy alone lets an empty refund pass, but not once the return was opened already
        // validated.
        QTest::newRow("policy, cashier's validated return") << QList<double>{0} << 100.0 << true << true
                                                            << u"enter_paid_amount"_s;
        // Split over two methods, each within its own limit: the refusal names what may be refunded in all.
        QTest::newRow("more than due") << QList<double>{70, 50} << 100.0 << false << false << u"refunds_above_due_format 100.00"_s;
        QTest::newRow("split adds up") << QList<double>{60, 40} << 100.0 << false << false << QString();
        // The sum, 49, is below the due amount, so it is the sign of the single entry that causes
        // the refusal.
        QTest::newRow("negative") << QList<double>{-1, 50} << 100.0 << false << false << u"invalid_amount"_s;
        QTest::newRow("part of the due") << QList<double>{30} << 100.0 << false << false << QString();
    }
    void amountChecks()
    {
        QFETCH(QList<double>, entered);
        QFETCH(double, due);
        QFETCH(bool, policy);
        QFETCH(bool, openedValidated);
        QFETCH(QString, refusal);
        const auto result = checkAmounts(entered, due, policy, openedValidated);
        // Key and arguments are joined by spaces into one string to fit a single column; an
        // accepted entry becomes the empty string.
        QCOMPARE(result ? (QStringList{result->key} + result->arguments).join(u' ') : QString(), refusal);
    }

    void cashRefund_data()
    {
        using Mode = PosEnums::SalesOperationMode;
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("policy");
        QTest::addColumn<std::optional<QString>>("approval");
        QTest::addColumn<double>("refund");
        QTest::addColumn<double>("cash");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("within the cash") << Mode::Cashier << false << std::optional<QString>() << 50.0 << 50.0 << QStringList();
        // The refusal lists the refund with two decimals and the cash with one, hence 80.00 beside
        // 50.0.
        QTest::newRow("above the cash") << Mode::Cashier << false << std::optional<QString>() << 80.0 << 50.0
                                        << QStringList{u"80.00"_s, u"50.0"_s};
        QTest::newRow("odd amounts") << Mode::SimplePOS << false << std::optional<QString>() << 80.5 << 49.5
                                     << QStringList{u"80.50"_s, u"49.5"_s};
        // In sales mode the cash is not compared, so a refund of 80 passes with 0 at hand; so does
        // one still waiting for approval under the policy.
        QTest::newRow("sales user hands it on") << Mode::Sales << false << std::optional<QString>() << 80.0 << 0.0
                                                << QStringList();
        QTest::newRow("policy, waiting for approval") << Mode::Cashier << true << std::optional(u"Waiting For Approval"_s)
                                                      << 80.0 << 0.0 << QStringList();
        QTest::newRow("policy, approved") << Mode::Cashier << true << std::optional(u" Approved "_s) << 80.0 << 0.0
                                          << QStringList{u"80.00"_s, u"0.0"_s};
        QTest::newRow("policy, no approval status") << Mode::Cashier << true << std::optional<QString>() << 80.0 << 0.0
                                                    << QStringList{u"80.00"_s, u"0.0"_s};
        // A refund of 0 passes even with -5 in cash, where a bare comparison of the two amounts
        // would refuse it.
        QTest::newRow("no cash refund") << Mode::Cashier << false << std::optional<QString>() << 0.0 << -5.0 << QStringList();
    }
    void cashRefund()
    {
        QFETCH(PosEnums::SalesOperationMode, mode);
        QFETCH(bool, policy);
        QFETCH(std::optional<QString>, approval);
        QFETCH(double, refund);
        QFETCH(double, cash);
        QFETCH(QStringList, refused);
        // The values are matched by position, and refund and cash are both doubles, so swapping
        // them would compile but reverse the check.
        const auto result = checkCashRefund({mode, policy, approval, refund, cash});
        // An empty list in the row stands for no refusal; key and arguments are compared only when
        // there is a result to read.
        QCOMPARE(result.has_value(), !refused.isEmpty());
        if (result) {
            QCOMPARE(result->key, u"refund_failed"_s);
            QCOMPARE(result->arguments, refused);
        }
    }
};

// Starts a core application without a GUI, which is enough for these calculations. The moc include
// has to follow the class, because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestReturnInvoiceRules)
#include "tst_return_invoice_rules.moc"
