// The payment entry's rules without server or store: the allocation in both directions, the totals,
// the checks before sending and the unpaid-invoice rows.

#include "pos_v3/payment_entry/payment_entry_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets the payment direction be a column of the allocation table, for addColumn() and QFETCH.
Q_DECLARE_METATYPE(POSPaymentMode)

namespace
{
// The defaults make a row that listingToInvoice() accepts, so each bad row below can spoil a
// single thing. The outstanding amount must stay the first property: one bad row reaches it by
// index.
ListingItemOut invoiceRow(const QString &id, const QString &outstanding, const QString &dueDate,
                          const QString &grandTotal = u"100.00"_s, bool withPdf = true)
{
    ListingItemOut row;
    row.id = id;
    const auto property = [](const QString &key, const QString &value) {
        return ListingItemPropertyOut{key, key, value, value};
    };
    row.data = QList<ListingItemPropertyOut>{property(u"outstanding"_s, outstanding), property(u"due_date"_s, dueDate),
                                             property(u"grand_total"_s, grandTotal)};
    if (withPdf) {
        row.links = QList<ListingItemLinkOut>{{u"pdf"_s, u"Invoice"_s, u"/files/"_s + id + u".pdf"_s}};
    }
    return row;
}

// Sets the share directly, so the totals can be checked without running the allocation.
POSUnpaidInvoice invoice(const QString &id, double outstanding, double allocated)
{
    POSUnpaidInvoice made(QDateTime(), id, QString(), id, outstanding);
    made.allocatedAmount->setValue(allocated);
    return made;
}
} // namespace

class TestPaymentEntryRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allocation_data()
    {
        QTest::addColumn<POSPaymentMode>("mode");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<double>>("outstanding");
        QTest::addColumn<QList<double>>("expected");
        const auto receive = POSPaymentMode::Receive;
        const auto pay = POSPaymentMode::Pay;
        // The invoice takes the whole 100 before the credit note's turn comes, and since it was
        // settled without the credit, the credit stays at 0.
        QTest::newRow("invoice before a credit note keeps the credit unused") << receive << 100.0 << QList<double>{150, -50} << QList<double>{100, 0};
        // The same two documents in the other order: the credit raises 100 to 150, which then
        // covers the invoice. The order of ticking therefore changes the result.
        QTest::newRow("credit note first adds to what the invoice takes") << receive << 100.0 << QList<double>{-50, 150} << QList<double>{-50, 150};
        QTest::newRow("oldest ticked first takes what remains") << receive << 30.0 << QList<double>{100, 50} << QList<double>{30, 0};
        QTest::newRow("a credit note alone settles nothing") << receive << 30.0 << QList<double>{-50} << QList<double>{0};
        // The credits raise 100 by 90, but the invoice uses only 30, so 60 of credit is too much.
        // It is given back from the end: all 40 of the last, then 20 of the first, leaving -30
        // against 30.
        QTest::newRow("credit beyond what invoices used is given back, last first")
            << receive << 100.0 << QList<double>{-50, 30, -40} << QList<double>{-30, 30, 0};
        QTest::newRow("no amount allocates nothing") << receive << 0.0 << QList<double>{100, 50} << QList<double>{0, 0};
        QTest::newRow("a negative amount allocates nothing") << receive << -20.0 << QList<double>{100} << QList<double>{0};
        QTest::newRow("an invoice that owes nothing takes nothing") << receive << 50.0 << QList<double>{0, 80} << QList<double>{0, 50};
        QTest::newRow("more than owed leaves the rest unallocated") << receive << 500.0 << QList<double>{100, 50.5} << QList<double>{100, 50.5};
        // Each share is rounded to cents before the next one is worked out: 10.00 less 3.33 less
        // 3.34 leaves 3.33 for the last.
        QTest::newRow("cents stay cents") << receive << 10.0 << QList<double>{3.333, 3.336, 10} << QList<double>{3.33, 3.34, 3.33};
        QTest::newRow("paying settles credit notes within the amount") << pay << 100.0 << QList<double>{-150, -150} << QList<double>{-100, 0};
        // The mirror of the credit note when receiving: the invoice of 20 raises the 50 paid out
        // to 70, and the credit note takes -70.
        QTest::newRow("paying nets an invoice ticked before a credit note") << pay << 50.0 << QList<double>{20, -100} << QList<double>{20, -70};
        QTest::newRow("paying against an invoice alone settles nothing") << pay << 50.0 << QList<double>{80} << QList<double>{0};
    }
    void allocation()
    {
        QFETCH(POSPaymentMode, mode);
        QFETCH(double, amount);
        QFETCH(QList<double>, outstanding);
        QFETCH(QList<double>, expected);
        const QList<Money> shares = PaymentEntryRules::allocations(outstanding, amount, mode);
        QList<double> values;
        Money sum;
        for (qsizetype index = 0; index < shares.size(); ++index) {
            values.append(shares[index].value());
            sum = sum + shares[index];
            // Never more than a document owes, never against its sign.
            QVERIFY(std::abs(shares[index].value()) <= std::abs(outstanding[index]) + 0.005);
            // The product is negative only when a share and its document have opposite signs; a
            // share of 0 passes.
            QVERIFY(shares[index].value() * outstanding[index] >= 0);
        }
        QCOMPARE(values, expected);
        // Never more than was paid, never less than nothing, in the payment's direction.
        const double settled = mode == POSPaymentMode::Receive ? sum.value() : -sum.value();
        // When paying, the shares sum to a negative figure, so the sign was turned above and one
        // pair of limits serves both directions.
        QVERIFY(settled >= 0);
        QVERIFY(settled <= std::max(amount, 0.0) + 0.005);
    }

    void totals()
    {
        const QList<POSUnpaidInvoice> ticked{invoice(u"A"_s, 150, 150), invoice(u"C"_s, -50, -50)};
        QCOMPARE(PaymentEntryRules::totalAllocatedAmount(ticked), Money::of(100));
        // The amount is rounded to 120.00 first, then the 100 allocated is taken off.
        QCOMPARE(PaymentEntryRules::unallocatedAmount(120.004, ticked), Money::of(20));
        QCOMPARE(PaymentEntryRules::totalAllocatedAmount({}), Money());
        // In the paying direction the shares are negative, but the total is shown as a positive
        // amount.
        const QList<POSUnpaidInvoice> paid{invoice(u"C"_s, -150, -99.99)};
        QCOMPARE(PaymentEntryRules::totalAllocatedAmount(paid), Money::of(99.99));
    }

    // A loaded value of -1 means no list was loaded, 0 an empty one; both are refused with the
    // same key. The rows also fix what is waived: a deposit needs no invoices, yet still needs an
    // amount and, where the mode asks for it, a reference.
    void refusals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("needsReference");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no amount") << 0.0 << false << QString() << false << 2 << 1 << u"short_paid_amount"_s;
        // 0.004 rounds to 0.00, so it counts as no amount at all.
        QTest::newRow("less than a cent") << 0.004 << false << QString() << false << 2 << 1 << u"short_paid_amount"_s;
        QTest::newRow("blank reference") << 10.0 << true << u"  "_s << false << 2 << 1 << u"reference_no_is_required"_s;
        QTest::newRow("reference given") << 10.0 << true << u"CHQ-7"_s << false << 2 << 1 << QString();
        QTest::newRow("reference not needed") << 10.0 << false << QString() << false << 2 << 1 << QString();
        QTest::newRow("no invoices loaded") << 10.0 << false << QString() << false << -1 << 0 << u"no_unpaid_invoices"_s;
        QTest::newRow("no unpaid invoices") << 10.0 << false << QString() << false << 0 << 0 << u"no_unpaid_invoices"_s;
        QTest::newRow("none ticked") << 10.0 << false << QString() << false << 2 << 0 << u"invoices_allocation_is_required"_s;
        QTest::newRow("a deposit needs no invoice") << 10.0 << false << QString() << true << 0 << 0 << QString();
        QTest::newRow("a deposit still needs its reference") << 10.0 << true << QString() << true << 0 << 0 << u"reference_no_is_required"_s;
    }
    void refusals()
    {
        QFETCH(double, amount);
        QFETCH(bool, needsReference);
        QFETCH(QString, reference);
        QFETCH(bool, deposit);
        QFETCH(int, loaded);
        QFETCH(int, ticked);
        QFETCH(QString, expected);
        PaymentEntryState state;
        state.enteredAmount = amount;
        POSModeOfPayment mode;
        mode.id = u"Cheque"_s;
        mode.needsReference = needsReference;
        state.selectedModeOfPayment = mode;
        state.enteredReferenceNumber = reference;
        state.isDepositMode = deposit;
        if (loaded >= 0) {
            state.invoices = QList<POSUnpaidInvoice>();
            for (int n = 0; n < loaded; ++n) {
                state.invoices->append(invoice(u"INV-%1"_s.arg(n), 10, 0));
            }
            // The first ones of the list count as ticked; their shares stay 0, because the check
            // looks at whether any are ticked.
            state.selectedInvoices = state.invoices->mid(0, ticked);
        }
        // An allowed entry has no key, which the table writes as an empty string.
        QCOMPARE(PaymentEntryRules::refusalKey(state).value_or(QString()), expected);
    }

    void invoiceRowsBecomeUnpaidInvoices()
    {
        const POSUnpaidInvoice read = PaymentEntryRules::listingToInvoice(invoiceRow(u"SINV-1"_s, u"-50.25"_s, u"2024-03-01"_s));
        QCOMPARE(read.id, u"SINV-1"_s);
        QCOMPARE(read.title, u"SINV-1"_s);
        QCOMPARE(read.outstandingAmount, -50.25);
        QCOMPARE(read.dueDate.date(), QDate(2024, 3, 1));
        QCOMPARE(read.link, u"/files/SINV-1.pdf"_s);
        QCOMPARE(read.allocatedAmount->value(), 0.0);
        // A due date may come with or without a time; when there is one, it is kept.
        const POSUnpaidInvoice timed = PaymentEntryRules::listingToInvoice(invoiceRow(u"SINV-2"_s, u"10"_s, u"2024-03-01T10:20:30"_s));
        QCOMPARE(timed.dueDate.time(), QTime(10, 20, 30));
    }

    void badInvoiceRowsAreRefused_data()
    {
        QTest::addColumn<ListingItemOut>("row");
        ListingItemOut noId = invoiceRow(u"X"_s, u"1"_s, u"2024-03-01"_s);
        noId.id.reset();
        QTest::newRow("no id") << noId;
        QTest::newRow("outstanding not a number") << invoiceRow(u"X"_s, u"ten"_s, u"2024-03-01"_s);
        QTest::newRow("due date not a date") << invoiceRow(u"X"_s, u"1"_s, u"soon"_s);
        QTest::newRow("grand total not a number") << invoiceRow(u"X"_s, u"1"_s, u"2024-03-01"_s, u"n/a"_s);
        QTest::newRow("no pdf link") << invoiceRow(u"X"_s, u"1"_s, u"2024-03-01"_s, u"1"_s, false);
        ListingItemOut noValue = invoiceRow(u"X"_s, u"1"_s, u"2024-03-01"_s);
        (*noValue.data)[0].value.reset();
        // The property is still there and only its value is gone, which is refused just like text
        // that is not a number.
        QTest::newRow("outstanding without value") << noValue;
    }
    void badInvoiceRowsAreRefused()
    {
        QFETCH(ListingItemOut, row);
        QVERIFY_THROWS_EXCEPTION(UnpaidInvoiceRowError, PaymentEntryRules::listingToInvoice(row));
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << u"150"_s << 150.0;
        // 10.125 has an exact binary form, so this really tests the half-way case and not a value
        // slightly to one side of it.
        QTest::newRow("cents rounded half away from zero") << u"10.125"_s << 10.13;
        QTest::newRow("empty") << QString() << 0.0;
        // Text that starts with digits is not cut down to 12; the whole text has to be a number.
        QTest::newRow("not a number") << u"12abc"_s << 0.0;
        QTest::newRow("infinite") << u"inf"_s << 0.0;
        QTest::newRow("spaces") << u" 7.5 "_s << 7.5;
        QTest::newRow("Arabic digits and separator") << u"١٥٠٫٥"_s << 150.5;
        // Refused under the field beyond the ceiling, it counts as no amount, so no total shows it.
        QTest::newRow("the ceiling") << u"999999999.99"_s << 999999999.99;
        QTest::newRow("beyond the ceiling") << u"1"_s + QString(23, u'0') << 0.0;
    }
    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(PaymentEntryRules::enteredAmount(text), expected);
    }

    // The statuses are the same as for receiving, so the direction is carried by the mode alone.
    void unpaidInvoiceQuery()
    {
        const QVariantMap filters = PaymentEntryRules::unpaidInvoiceFilters(u"Main POS"_s, u"CUST-1"_s, POSPaymentMode::Pay);
        QCOMPARE(filters.value(u"pos_profile"_s).toString(), u"Main POS"_s);
        QCOMPARE(filters.value(u"customer_id"_s).toString(), u"CUST-1"_s);
        QCOMPARE(filters.value(u"mode"_s).toStringList(), QStringList{u"Pay"_s});
        QCOMPARE(filters.value(u"status"_s).toStringList(),
                 (QStringList{u"Overdue"_s, u"Unpaid"_s, u"Partly Paid"_s, u"Credit Note Issued"_s}));
    }
};

// The rules need no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestPaymentEntryRules)
#include "tst_payment_entry_rules.moc"
