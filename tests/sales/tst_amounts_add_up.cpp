// Net and tax add up to the grand total, to the cent, wherever a sale shows them: the cart figures the screens
// bind to, the record stored in a real database file (and the lines rebuilt from it), and the receipt.

#include "api/models/money.h"
#include "pos_shared/receipt_data.h"
#include "pos_shared/template_engine.h"
#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include "test_environment.h"
#include "wait_for_task.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{
// One cart line as a test row writes it. The discount is an amount off each unit, not off the
// line: a rate of 4.5, quantity 3 and discount 0.5 charge 3 * 4.0 = 12.00.
struct LineSpec {
    QString code;
    double rate = 0;
    double quantity = 1;
    double discount = 0;
};

// One row's whole sale. A row sets at most one of the two whole-sale discounts; the percent stays
// 0 and the amount stays empty when unused.
struct Sale {
    QList<SalesTax> taxes;
    QList<LineSpec> lines;
    double discountPercent = 0;
    std::optional<double> discountAmount;
};

SalesTax tax(const QString &id, double rate, bool included)
{
    return {{id, id, 0}, rate, included};
}

// The taxes live in the profile alone. Both the lines first built and the lines rebuilt from the
// file get this same profile, so a difference between them can't come from their tax setup.
POSProfileData profileWith(const QList<SalesTax> &taxes)
{
    POSProfileData profile;
    profile.posProfileId = u"POS-1"_s;
    profile.currency = {u"SAR"_s, u"SAR"_s};
    profile.salesTaxes = taxes;
    return profile;
}

// The only unit has a factor of 1, so the entered quantity is also the stock quantity and no unit
// conversion blurs the rounding under test.
POSItem itemOf(const LineSpec &spec)
{
    POSItem item;
    item.id = spec.code;
    item.title = u"Item "_s + spec.code;
    item.priceListRate = spec.rate;
    item.defaultUOM = u"Unit"_s;
    item.uoms = {{spec.code, u"Unit"_s, 1}};
    return item;
}

// The line's taxes come from the sales rules applied to the profile, as they are not given by the
// row directly. Quantity and discount are set afterwards, through the same setters a test of the
// screen would use.
CartLinePtr lineOf(const POSItem &item, const POSProfileData &profile, double quantity, double discount)
{
    auto line = CartLine::fromItem(SalesTransactionRules::lineTaxesFor(item, profile), profile.currency, item, 0, 0,
                                   {.uoms = item.uoms});
    line->setEnteredQuantity(quantity);
    line->setEnteredDiscountValue(discount);
    return line;
}

/// Whole cents of a figure (VERIFY_CENTS checks that it is rounded to cents).
qint64 cents(double value)
{
    // Rounds instead of cutting, because a product such as 0.29 * 100 lands just below 29 in
    // binary and a plain cast would give 28. Whole cents can then be added and compared exactly.
    return qRound64(value * 100);
}

// A macro, so that a failure returns from the function that uses it and is reported at that place.
// The argument is evaluated more than once, so pass nothing with side effects. Seventeen digits
// show a double's stray tail, which a shorter print would hide.
#define VERIFY_CENTS(value)                                                                                           \
    QVERIFY2((value) == DoubleExtensionHelper::toPrecision(value), qPrintable(QString::number((value), 'g', 17)))

/// Whole cents of a printed amount ("-13.50").
qint64 cents(const QString &text)
{
    if (text.indexOf(u'.') != text.size() - 3) {
        throw std::logic_error(text.toStdString() + " has not two decimals");
    }
    // Dropping the point turns "-13.50" into "-1350", read as -1350 cents, so no floating point is
    // involved. A text that is not a plain number would read as 0.
    return QString(text).remove(u'.').toLongLong();
}

QString printed(const TemplateMap &receipt, const QString &name)
{
    // Looks the figure up by its dotted path, such as items.0.line_tax_value, and renders it
    // through the template engine. What the test compares is therefore the printed text, not the
    // number behind it.
    return TextTemplate(u"{{{"_s + name + u"}}}"_s).render(receipt);
}
} // namespace

// Lets a Sale travel through the test table's columns. The macro has to stand outside any
// namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(Sale)

class TestAmountsAddUp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    // Gives each stored sale a database file of its own. All of them use SHIFT-1, so a shared file
    // would hand back the earlier rows' sales too.
    int m_fileNumber = 0;

    /// The line figures agree with each other, and the cart's totals with theirs.
    static void verifyCart(const POSCart &cart)
    {
        // A failed check here returns from this helper only, and the calling test goes on. Callers
        // must look at currentTestFailed() afterwards.
        for (const CartLinePtr &line : cart.lines()) {
            VERIFY_CENTS(line->lineNet());
            VERIFY_CENTS(line->lineTaxValue());
            VERIFY_CENTS(line->lineTaxedTotal());
            // Compared as whole cents, since adding two rounded doubles can miss the third by a
            // binary tail although the cents agree.
            QCOMPARE(cents(line->lineNet()) + cents(line->lineTaxValue()), cents(line->lineTaxedTotal()));
        }
        for (const double total : {cart.netTotal(), cart.totalTaxes(), cart.total(), cart.discountValue(),
                                   cart.grandTotal()}) {
            VERIFY_CENTS(total);
        }
        // Net and taxes are those of what the sale charges, the whole-sale discount taken off.
        QCOMPARE(cents(cart.netTotal()) + cents(cart.totalTaxes()), cents(cart.grandTotal()));
        // total() is the sum before the whole-sale discount, while netTotal() and totalTaxes() are
        // after it. Both routes have to arrive at the same grand total.
        QCOMPARE(cents(cart.total()) - cents(cart.discountValue()), cents(cart.grandTotal()));
    }

    /// The sale stored as the sales screen stores it, read back from the file.
    POSTransaction storeAndReadBack(const POSCart &cart, const POSProfileData &profile, TransactionType type)
    {
        SalesTransactionRules::SaleRecordInput input;
        input.type = type;
        input.shiftId = u"SHIFT-1"_s;
        input.userId = u"cashier@vexa"_s;
        input.deviceId = u"DEV-1"_s;
        input.customer.id = u"C1"_s;
        input.customer.title = u"Walk-in"_s;
        input.timestamp = QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3));
        // A single cash payment covers the sale exactly. The absolute value keeps the paid amount
        // positive whatever the sign of the cart's total.
        const LocalizedObject cash{u"Cash"_s, u"Cash"_s, std::abs(cart.grandTotal())};
        const POSTransaction record = SalesTransactionRules::saleRecord(input, profile, cart, {cash});
        const auto database = POSDatabase::open(
            m_environment->tempPath() + u"/amounts-%1.db"_s.arg(++m_fileNumber), posMigrations());
        POSTransactionRepository repository(database, u"en"_s);
        waitForTask(repository.createTransaction(record));
        const std::vector<POSTransaction> stored = waitForTask(repository.getShiftTransactions(u"SHIFT-1"_s));
        // Throws because the QtTest check macros return without a value, which a function that
        // returns a transaction can't do.
        if (stored.size() != 1) {
            throw std::logic_error("the stored sale was not read back");
        }
        return stored.front();
    }

private Q_SLOTS:
    void initTestCase() { m_environment = std::make_unique<TestEnvironment>(); }
    void cleanupTestCase() { m_environment.reset(); }

    void everyPlaceAddsUp_data()
    {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<TransactionType>("type");
        const SalesTax vatExcluded = tax(u"VAT"_s, 15, false);
        const SalesTax vatIncluded = tax(u"VAT"_s, 15, true);
        const LineSpec halfCentTax{u"A"_s, 4.5, 3, 0.5}; // tax 2.025: the half cent goes up once, everywhere
        QTest::newRow("excluded tax with a line discount") << Sale{{vatExcluded}, {halfCentTax}} << TransactionType::Sales;
        QTest::newRow("excluded tax on a return") << Sale{{vatExcluded}, {halfCentTax}} << TransactionType::Returns;
        // 20.00 with 15% inside splits into 17.39 and 2.61. Here the net is worked out backwards
        // from the price, where the rows above add the tax on top.
        QTest::newRow("included tax") << Sale{{vatIncluded}, {{u"A"_s, 10, 2}}} << TransactionType::Sales;
        QTest::newRow("included tax, uneven cents")
            << Sale{{vatIncluded}, {{u"A"_s, 0.99, 7, 0.1}, {u"B"_s, 3.35, 3}}} << TransactionType::Sales;
        // A quantity of 1.5 at 12.34 makes 18.51, so a fractional quantity and the minus sign of a
        // return meet in one row.
        QTest::newRow("included tax on a return")
            << Sale{{vatIncluded}, {{u"A"_s, 0.99, 7}, {u"B"_s, 12.34, 1.5}}} << TransactionType::Returns;
        // The rate 2.675 falls on half a cent and has no exact binary form, so the rounding
        // direction matters before any tax is added.
        QTest::newRow("two taxes, one included")
            << Sale{{tax(u"A"_s, 5, true), tax(u"B"_s, 10, false)}, {{u"A"_s, 19.99, 3, 1.25}, {u"B"_s, 2.675, 1}}}
            << TransactionType::Sales;
        // For 13 units at 1.01 the taxes are 0.6565, 0.32825 and 0.098475. Rounded one by one they
        // make 1.09, summed first they make 1.08. Whichever is shown, net, tax and total have to
        // agree on it.
        QTest::newRow("three excluded taxes")
            << Sale{{tax(u"A"_s, 5, false), tax(u"B"_s, 2.5, false), tax(u"C"_s, 0.75, false)},
                    {{u"A"_s, 1.01, 13}, {u"B"_s, 7.77, 0.333}}}
            << TransactionType::Sales;
        QTest::newRow("transaction discount percent")
            << Sale{{vatExcluded}, {{u"A"_s, 4.5, 3}, {u"B"_s, 99.99, 1, 3}}, 3.33} << TransactionType::Sales;
        // The amount 7.005 is itself finer than a cent, so the discount needs rounding before it
        // can be subtracted from the total.
        QTest::newRow("transaction discount amount on a return")
            << Sale{{vatIncluded}, {{u"A"_s, 4.5, 3}, {u"B"_s, 99.99, 1}}, 0, 7.005} << TransactionType::Returns;
        // With no tax to absorb a difference, prices finer than a cent have to be rounded the same
        // way in the net and in the total.
        QTest::newRow("no taxes") << Sale{{}, {{u"A"_s, 0.015, 1}, {u"B"_s, 1.005, 1}}} << TransactionType::Sales;
    }

    // Follows one sale through three stages: the live cart, the cart rebuilt from the stored
    // record, and the receipt. Each stage is checked on its own sums and then against the first
    // cart, because figures can add up and still be different figures.
    void everyPlaceAddsUp()
    {
        QFETCH(Sale, sale);
        QFETCH(TransactionType, type);
        const POSProfileData profile = profileWith(sale.taxes);
        QList<POSItem> items;
        POSCart cart;
        for (const LineSpec &spec : sale.lines) {
            // Kept in line order, because rebuilding pairs items[i] with the i-th stored line.
            items.append(itemOf(spec));
            cart.addLine(lineOf(items.last(), profile, spec.quantity, spec.discount), false);
        }
        cart.setDiscountPercent(sale.discountPercent);
        cart.setDiscountAmount(sale.discountAmount);

        // On screen.
        verifyCart(cart);
        // Stops here when the helper failed, so that a wrong cart isn't also reported as a storage
        // fault.
        if (QTest::currentTestFailed()) {
            return;
        }

        // Stored: the totals are the screen's, and the lines rebuilt from the file are the same lines.
        const POSTransaction stored = storeAndReadBack(cart, profile, type);
        // The record holds the size of the sale without a sign. A return is told by its type, and
        // the minus sign comes back on the receipt.
        QCOMPARE(stored.grandTotal, std::abs(cart.grandTotal()));
        QCOMPARE(stored.grandTotalDiscountValue, cart.discountValue());
        POSCart rebuilt(QList<CartLinePtr>{}, stored.grandTotalDiscountPercentage);
        for (qsizetype i = 0; i < stored.items.size(); ++i) {
            rebuilt.addLine(SalesTransactionRules::heldTransactionLine(items[i], stored.items[i], profile, int(i)), false);
        }
        rebuilt.setDiscountAmount(sale.discountAmount);
        verifyCart(rebuilt);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Has to come before the loop, which indexes both lists by the first cart's size.
        QCOMPARE(rebuilt.lines().size(), cart.lines().size());
        for (qsizetype i = 0; i < cart.lines().size(); ++i) {
            QCOMPARE(rebuilt.lines()[i]->lineTaxedTotal(), cart.lines()[i]->lineTaxedTotal());
            QCOMPARE(rebuilt.lines()[i]->lineTaxValue(), cart.lines()[i]->lineTaxValue());
        }
        QCOMPARE(rebuilt.grandTotal(), cart.grandTotal());
        QCOMPARE(rebuilt.netTotal(), cart.netTotal());
        QCOMPARE(rebuilt.totalTaxes(), cart.totalTaxes());

        // Printed: the same figures, signed for a return, adding up as well.
        const TemplateMap receipt = receiptData(stored, cart, {}, {u"Sara"_s, u"sales"_s, false, false});
        // Applied to the cart's figures, which are the positive side of the comparison. A return
        // of 12.00 net and 1.80 tax has to print -12.00, -1.80 and -13.80.
        const qint64 sign = type == TransactionType::Returns ? -1 : 1;
        for (qsizetype i = 0; i < cart.lines().size(); ++i) {
            const QString item = u"items."_s + QString::number(i) + u'.';
            const qint64 net = cents(printed(receipt, item + u"line_untaxed_price"_s));
            const qint64 lineTax = cents(printed(receipt, item + u"line_tax_value"_s));
            const qint64 taxed = cents(printed(receipt, item + u"line_taxed_total"_s));
            QCOMPARE(net + lineTax, taxed);
            QCOMPARE(net, sign * cents(cart.lines()[i]->lineNet()));
            QCOMPARE(lineTax, sign * cents(cart.lines()[i]->lineTaxValue()));
            // The line's grand total is the same amount as its taxed total; the whole-sale
            // discount is not spread over the printed lines.
            QCOMPARE(cents(printed(receipt, item + u"line_grand_total"_s)), taxed);
        }
        const qint64 net = cents(printed(receipt, u"net_total"_s));
        const qint64 taxes = cents(printed(receipt, u"total_tax"_s));
        const qint64 taxed = cents(printed(receipt, u"taxed_total"_s));
        const qint64 discount = cents(printed(receipt, u"total_discount_value"_s));
        const qint64 grand = cents(printed(receipt, u"grand_total"_s));
        QCOMPARE(net + taxes, grand);
        // On a return all three are negative, so the discount has to print with a minus sign as
        // well: -100.00 less -10.00 gives -90.00.
        QCOMPARE(taxed - discount, grand);
        QCOMPARE(grand, sign * cents(stored.grandTotal));
        QCOMPARE(taxes, sign * cents(cart.totalTaxes()));
    }

    // Pins the printed texts themselves, where the table test only relates figures to each other.
    // Three units at 4.5 less 0.5 each make 12.00, and 15% of that is 1.80. Had the discount been
    // left out, the line would show 13.50 net.
    void aDiscountedLineAsPrinted()
    {
        const POSProfileData profile = profileWith({tax(u"VAT"_s, 15, false)});
        const POSItem item = itemOf({u"A"_s, 4.5});
        POSCart cart({lineOf(item, profile, 3, 0.5)});
        // Only the type is filled in, so the amounts checked below can come from nowhere but the
        // cart.
        POSTransaction transaction;
        transaction.transactionType = TransactionType::Sales;
        const TemplateMap receipt = receiptData(transaction, cart, {}, {u"Sara"_s, u"sales"_s, false, false});
        // The line prints what it charges, after its discount: 12.00 and its tax 1.80, as the totals do.
        QCOMPARE(printed(receipt, u"items.0.line_untaxed_price"_s), u"12.00"_s);
        QCOMPARE(printed(receipt, u"items.0.line_tax_value"_s), u"1.80"_s);
        QCOMPARE(printed(receipt, u"items.0.line_taxed_total"_s), u"13.80"_s);
        QCOMPARE(printed(receipt, u"items.0.line_discount_value"_s), u"1.50"_s);
        QCOMPARE(printed(receipt, u"net_total"_s), u"12.00"_s);
        QCOMPARE(printed(receipt, u"total_tax"_s), u"1.80"_s);
        QCOMPARE(printed(receipt, u"taxed_total"_s), u"13.80"_s);
    }
};

QTEST_MAIN(TestAmountsAddUp)
#include "tst_amounts_add_up.moc"
