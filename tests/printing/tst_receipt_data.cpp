#include "pos_shared/receipt_data.h"
#include "pos_shared/receipt_page.h"
#include "pos_shared/template_engine.h"

#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace
{
/// A return of one line: 2 at 10.00 with 15 % taxes included in the rate.
ReceiptInput returnOfOneLine()
{
    ReceiptInput input;
    input.posTransactionId = u"POS-7"_s;
    input.transactionType = u"Returns"_s;
    input.returnedInvoiceId = u"INV-1"_s;
    input.userId = u"cashier@vexa"_s;
    input.userFullName = u"Sara Cashier"_s;
    input.deviceId = u"DEV-1"_s;
    input.netTotal = 17.39;
    input.totalTaxes = 2.61;
    input.total = 20;
    input.grandTotal = 20;
    input.timestamp = QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3, 123));
    input.customerName = u"Tom & Jerry"_s;
    input.changeAmount = -1.5;
    input.balanceBefore = -4;
    input.balanceAfter = 16;
    input.payments = {{u"Cash"_s, 20}, {u"Card"_s, 0}};
    const double taxValue = 15.0 / 100 * 10 / 1.15;
    input.lines = {{u"A1"_s, u"Panadol"_s, 2, 10, 0, 15, 15, taxValue, 17.39, 17.39 + 2 * taxValue, 0}};
    return input;
}

QStringList keys(const TemplateMap &map)
{
    QStringList names;
    for (const auto &[key, value] : map) {
        names << key;
    }
    return names;
}
} // namespace

class TestReceiptData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Asia/Riyadh");
        ::tzset();
    }

    void receiptHasTheKeysInOrder()
    {
        const TemplateMap data = receiptData(returnOfOneLine(), u"Returns"_s);
        QCOMPARE(keys(data),
                 QStringList({u"json"_s, u"tlv"_s, u"pos_transaction_id"_s, u"server_transaction_id"_s,
                              u"transaction_type"_s, u"has_return_invoice"_s, u"returned_invoice_id"_s, u"user_id"_s,
                              u"user_full_name"_s, u"device_id"_s, u"net_total"_s, u"total_discount_value"_s,
                              u"total_tax"_s, u"taxed_total"_s, u"grand_total"_s, u"timestamp_utc"_s,
                              u"timestamp_local"_s, u"time"_s, u"customer_name"_s, u"sales_person"_s, u"due_date"_s,
                              u"customer_phone"_s, u"change_amount"_s, u"balance_before"_s, u"balance_after"_s,
                              u"has_payment"_s, u"payments"_s, u"items"_s, u"is_offline"_s, u"is_duplicate"_s}));
        const TemplateMap &line = *findEntry(data, u"items"_s)->list()->front().map();
        QCOMPARE(keys(line), QStringList({u"id"_s, u"title"_s, u"qty"_s, u"unit_untaxed_price"_s, u"unit_price"_s,
                                          u"unit_discount_value"_s, u"unit_tax_percent"_s, u"unit_total_price"_s,
                                          u"line_untaxed_price"_s, u"line_tax_value"_s, u"line_total"_s,
                                          u"line_taxed_total"_s, u"line_discount_value"_s, u"line_grand_total"_s}));
        QCOMPARE(keys(*findEntry(data, u"payments"_s)->list()->front().map()),
                 QStringList({u"payment_method"_s, u"paid_amount"_s, u"has_amount"_s}));
    }

    void receiptValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("type") << u"transaction_type"_s << u"Returns - Returns"_s;
        QTest::newRow("no server id") << u"server_transaction_id"_s << u""_s;
        QTest::newRow("returned invoice flag") << u"has_return_invoice"_s << u"true"_s;
        QTest::newRow("net total signed") << u"net_total"_s << u"-17.39"_s;
        QTest::newRow("no discount is no minus zero") << u"total_discount_value"_s << u"0.00"_s;
        QTest::newRow("grand total signed") << u"grand_total"_s << u"-20.00"_s;
        QTest::newRow("utc") << u"timestamp_utc"_s << u"2026-01-05T06:07:03.123Z"_s;
        QTest::newRow("local") << u"timestamp_local"_s << u"2026-01-05T09:07:03.123"_s;
        QTest::newRow("time") << u"time"_s << u"Mon, 5 Jan 2026 @ 9:07 AM"_s;
        QTest::newRow("change keeps its sign") << u"change_amount"_s << u"-1.50"_s;
        QTest::newRow("balance before keeps its sign") << u"balance_before"_s << u"-4.00"_s;
        QTest::newRow("balance after not signed") << u"balance_after"_s << u"16.00"_s;
        QTest::newRow("has payment") << u"has_payment"_s << u"true"_s;
        QTest::newRow("no sales person") << u"sales_person"_s << u"[]"_s;
        QTest::newRow("flags") << u"is_offline"_s << u"false"_s;
        QTest::newRow("qty is a signed number") << u"items.0.qty"_s << u"-2.0"_s;
        QTest::newRow("unit price") << u"items.0.unit_price"_s << u"-10.00"_s;
        QTest::newRow("unit untaxed price") << u"items.0.unit_untaxed_price"_s << u"-8.70"_s;
        QTest::newRow("tax rate is not signed") << u"items.0.unit_tax_percent"_s << u"15.00"_s;
        QTest::newRow("unit total") << u"items.0.unit_total_price"_s << u"-20.00"_s;
        QTest::newRow("line total") << u"items.0.line_total"_s << u"-20.00"_s;
        QTest::newRow("line untaxed") << u"items.0.line_untaxed_price"_s << u"-17.39"_s;
        QTest::newRow("line tax") << u"items.0.line_tax_value"_s << u"-2.61"_s;
        QTest::newRow("line taxed total") << u"items.0.line_taxed_total"_s << u"-20.00"_s;
        QTest::newRow("line grand total") << u"items.0.line_grand_total"_s << u"-20.00"_s;
        QTest::newRow("line discount no minus zero") << u"items.0.line_discount_value"_s << u"0.00"_s;
        QTest::newRow("paid amount signed") << u"payments.0.paid_amount"_s << u"-20.00"_s;
        QTest::newRow("zero payment has no amount") << u"payments.1.has_amount"_s << u"false"_s;
        QTest::newRow("zero payment no minus zero") << u"payments.1.paid_amount"_s << u"0.00"_s;
    }

    void receiptValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const TemplateMap data = receiptData(returnOfOneLine(), u"Returns"_s);
        QCOMPARE(TextTemplate(u"{{{"_s + key + u"}}}"_s).render(data), expected);
    }

    void saleIsNotSigned()
    {
        ReceiptInput input = returnOfOneLine();
        input.transactionType = u"Sales"_s;
        input.salesPerson = u"Sam"_s;
        input.returnedInvoiceId.reset();
        const TemplateMap data = receiptData(input, u"Sales"_s);
        const QString source = u"{{transaction_type}}|{{grand_total}}|{{items.0.qty}}|{{has_return_invoice}}|"
                               "{{#sales_person}}by {{.}}{{/sales_person}}{{^sales_person}}nobody{{/sales_person}}"_s;
        QCOMPARE(TextTemplate(source).render(data), u"Sales - Sales|20.00|2.0|false|by Sam"_s);
    }

    void paymentsDecideHasPayment_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<bool>("hasPayment");
        QTest::newRow("one paid") << QList<double>{0, 5} << true;
        QTest::newRow("all zero") << QList<double>{0, 0} << false;
        QTest::newRow("not a number") << QList<double>{qQNaN()} << false;
        QTest::newRow("none") << QList<double>{} << false;
    }

    void paymentsDecideHasPayment()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(bool, hasPayment);
        ReceiptInput input = returnOfOneLine();
        input.transactionType = u"Sales"_s;
        input.payments.clear();
        for (double amount : amounts) {
            input.payments.push_back({u"Cash"_s, amount});
        }
        const TemplateMap data = receiptData(input, u"Sales"_s);
        QCOMPARE(*findEntry(data, u"has_payment"_s)->boolean(), hasPayment);
        QCOMPARE(findEntry(data, u"payments"_s)->list()->size(), size_t(amounts.size()));
    }

    void paymentWithoutMethodIsRefused()
    {
        ReceiptInput input = returnOfOneLine();
        input.payments.push_back({std::nullopt, 5});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)receiptData(input, u"Returns"_s));
    }

    void receiptSectionsReadTheReceipt()
    {
        ReceiptInput input = returnOfOneLine();
        input.transactionType = u"Sales"_s;
        const QString source = u"{{#json}}{{#property}}lines{{/property}}{{#values}}items.id{{/values}}"
                               "{{#values}}items.qty{{/values}}{{#property}}due{{/property}}{{#value}}due_date{{/value}}"
                               "{{/json}}|{{#tlv}}{{#tag}}4{{/tag}}{{#value}}grand_total{{/value}}{{/tlv}}"_s;
        QCOMPARE(TextTemplate(source).render(receiptData(input, u"Sales"_s)),
                 u"{\"lines\": [{\"id\": \"A1\", \"qty\": 2.0}], \"due\": null}|BAUyMC4wMA=="_s);
    }

    void pickSlip()
    {
        PickSlipInput input{u"SO-9"_s, u"Ann"_s, u"Main POS"_s, QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3)), 100, 15, 115,
                            {{u"A1"_s, u"Panadol"_s, u"Shelf 3"_s, 2}, {u"B2"_s, u"Brufen"_s, std::nullopt, 0.5}}};
        const TemplateMap data = pickSlipData(input);
        QCOMPARE(keys(data), QStringList({u"sales_order_id"_s, u"customer_name"_s, u"pos_profile_name"_s,
                                          u"transaction_date"_s, u"net_total"_s, u"total_taxes_and_charges"_s,
                                          u"grand_total"_s, u"items"_s}));
        QCOMPARE(keys(*findEntry(data, u"items"_s)->list()->front().map()),
                 QStringList({u"item_code"_s, u"item_name"_s, u"location"_s, u"qty"_s}));
        const QString source = u"{{sales_order_id}} {{transaction_date}} {{net_total}}/{{total_taxes_and_charges}}/"
                               "{{grand_total}}{{#items}}|{{item_code}} {{qty}} {{location}}{{^location}}-{{/location}}"
                               "{{/items}}"_s;
        QCOMPARE(TextTemplate(source).render(data),
                 u"SO-9 2026-01-05T09:07:03.000 100.0/15.0/115.0|A1 2.0 Shelf 3|B2 0.5 -"_s);
    }

    void formatType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PrintFormatType>("type");
        QTest::newRow("document after line feeds") << u"\n\n  <document><x/></document>"_s << PrintFormatType::Xml;
        QTest::newRow("html element") << u"<html><body/></html>"_s << PrintFormatType::Html;
        QTest::newRow("anything else") << u"Receipt"_s << PrintFormatType::Html;
        QTest::newRow("empty") << u""_s << PrintFormatType::Html;
        QTest::newRow("document not first") << u"x<document>"_s << PrintFormatType::Html;
    }

    void formatType()
    {
        QFETCH(QString, text);
        QFETCH(PrintFormatType, type);
        QCOMPARE(inferPrintFormatType(text), type);
    }

    void formatTypeText()
    {
        QCOMPARE(printFormatTypeText(PrintFormatType::Html), u"PrintFormatType.Html"_s);
        QCOMPARE(printFormatTypeText(PrintFormatType::Xml), u"PrintFormatType.Xml"_s);
    }

    void page_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("english") << u"en"_s << u"<html lang=\"en\" dir=\"ltr\">"_s;
        QTest::newRow("arabic") << u"ar"_s << u"<html lang=\"ar\" dir=\"rtl\">"_s;
    }

    void page()
    {
        QFETCH(QString, language);
        QFETCH(QString, firstLine);
        const QString page = getFullHtml(u"INV-1 </title><script>x()</script>"_s, u"<p>Body & more</p>"_s, language);
        const QStringList lines = page.split(u'\n');
        QCOMPARE(lines.first(), firstLine);
        QVERIFY(lines.contains(u"    <title>INV-1 &lt;&#x2F;title&gt;&lt;script&gt;x()&lt;&#x2F;script&gt;</title>"_s));
        QVERIFY(lines.contains(u"<p>Body & more</p>"_s));
        QVERIFY(lines.contains(u"  <div class=\"container\">"_s));
        QVERIFY(page.endsWith(u"</html>\n  "_s));
        // The stylesheet is inside the page: nothing is fetched to style it.
        QVERIFY(page.contains(u"Bootstrap"_s));
        QVERIFY(page.contains(u".container-sm,.container{"_s));
        QVERIFY(!page.contains(u"<link"_s));
    }
};

QTEST_GUILESS_MAIN(TestReceiptData)
#include "tst_receipt_data.moc"
