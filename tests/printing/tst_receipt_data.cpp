#include "receipt_fixtures.h"

#include "pos_demo_site.h"

#include "pos_shared/receipt_data.h"
#include "pos_shared/receipt_page.h"
#include "pos_shared/template_engine.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/quotation/models/quotation_models.h"

#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace
{
/// A return of one line: 2 at 10.00 with 15 % taxes included in the rate.
ReceiptSale returnOfOneLine()
{
    ReceiptSale sale = receiptSale(TransactionType::Returns, {receiptLine(u"A1"_s, 10, 2, 15)});
    sale.transaction.returnedInvoiceId = u"INV-1"_s;
    sale.transaction.changeAmount = -1.5;
    sale.transaction.balanceBefore = -4;
    sale.transaction.balanceAfter = 16;
    sale.transaction.payments.append({{u"Card"_s, u"Card"_s, 0}, 0});
    return sale;
}

TemplateMap dataOf(const ReceiptSale &sale)
{
    return receiptData(sale.transaction, *sale.cart, sale.customer,
                       {u"Sara Cashier"_s, sale.transaction.transactionType == TransactionType::Returns ? u"Returns"_s
                                                                                                       : u"Sales"_s,
                        false, false});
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
        const TemplateMap data = dataOf(returnOfOneLine());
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
        // Templates written for the server's return receipts rely on the signed rate.
        QTest::newRow("tax rate signed like the amounts") << u"items.0.unit_tax_percent"_s << u"-15.00"_s;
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
        const TemplateMap data = dataOf(returnOfOneLine());
        QCOMPARE(TextTemplate(u"{{{"_s + key + u"}}}"_s).render(data), expected);
    }

    void aDiscountedLinePrintsTheRateAsCharged_data()
    {
        QTest::addColumn<CartLinePtr>("line");
        QTest::addColumn<QStringList>("printed");
        // 3 at 5.00 with 0.50 off a unit, 15 % VAT on top: charged 4.50 a unit, 13.50, taxed 15.53.
        const POSItem a1{.id = u"A1"_s, .title = u"Item A1"_s, .priceListRate = 5, .defaultUOM = u"Nos"_s};
        QTest::newRow("15 % excluded")
            << std::make_shared<CartLine>(a1, 5,
                                          CartLineValues{.currency = {u"SAR"_s, u"SAR"_s},
                                                         .enteredQuantity = 3,
                                                         .enteredDiscountValue = 0.50,
                                                         .lineTaxes = {{u"VAT"_s, 15, false}}})
            << QStringList{u"4.50"_s, u"4.50"_s, u"0.50"_s, u"13.50"_s, u"13.50"_s, u"13.50"_s, u"2.03"_s, u"15.53"_s, u"1.50"_s};
        // A quotation's line as a stored quotation gives it to the sale: 3 at 7.00, its "rate" 6.30 what
        // a unit is charged after 0.70 off, 15 % VAT in the rate.
        const POSItem q1{.id = u"Q1"_s, .title = u"Item Q1"_s, .priceListRate = 7, .defaultUOM = u"Nos"_s};
        const QuotationItemOut quoted{.lineId = u"L1"_s, .id = u"Q1"_s, .title = u"Item Q1"_s, .rate = 6.30,
                                      .discountAmount = 0.70, .itemId = u"R1"_s, .priceListRate = 7, .quantity = 3,
                                      .uom = u"Nos"_s};
        QTest::newRow("quotation line, 15 % included")
            << quoted.toReturnCartLine({u"SAR"_s, u"SAR"_s}, q1, 0, {SalesTax{{u"VAT"_s, u"VAT"_s, 0}, 15, true}})
            << QStringList{u"6.30"_s, u"5.48"_s, u"0.70"_s, u"18.90"_s, u"18.90"_s, u"16.43"_s, u"2.47"_s, u"18.90"_s, u"2.10"_s};
    }

    void aDiscountedLinePrintsTheRateAsCharged()
    {
        QFETCH(CartLinePtr, line);
        QFETCH(QStringList, printed);
        const TemplateMap data = dataOf(receiptSale(TransactionType::Sales, {line}));
        QStringList values;
        for (const QString &key : {u"unit_price"_s, u"unit_untaxed_price"_s, u"unit_discount_value"_s,
                                   u"unit_total_price"_s, u"line_total"_s, u"line_untaxed_price"_s,
                                   u"line_tax_value"_s, u"line_taxed_total"_s, u"line_discount_value"_s}) {
            values << TextTemplate(u"{{items.0."_s + key + u"}}"_s).render(data);
        }
        QCOMPARE(values, printed);
    }

    void saleIsNotSigned()
    {
        ReceiptSale sale = returnOfOneLine();
        sale.transaction.transactionType = TransactionType::Sales;
        sale.transaction.salesPerson = TitledItem{u"S1"_s, u"Sam"_s};
        sale.transaction.returnedInvoiceId.reset();
        const TemplateMap data = dataOf(sale);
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
        ReceiptSale sale = returnOfOneLine();
        sale.transaction.transactionType = TransactionType::Sales;
        sale.transaction.payments.clear();
        for (double amount : amounts) {
            sale.transaction.payments.append({{u"Cash"_s, u"Cash"_s, 0}, amount});
        }
        const TemplateMap data = dataOf(sale);
        QCOMPARE(*findEntry(data, u"has_payment"_s)->boolean(), hasPayment);
        QCOMPARE(findEntry(data, u"payments"_s)->list()->size(), size_t(amounts.size()));
    }

    void paymentWithoutMethodIsRefused()
    {
        ReceiptSale sale = returnOfOneLine();
        sale.transaction.payments.append({{std::nullopt, u"Cash"_s, 0}, 5});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)dataOf(sale));
    }

    void receiptSectionsReadTheReceipt()
    {
        ReceiptSale sale = returnOfOneLine();
        sale.transaction.transactionType = TransactionType::Sales;
        const QString source = u"{{#json}}{{#property}}lines{{/property}}{{#values}}items.id{{/values}}"
                               "{{#values}}items.qty{{/values}}{{#property}}due{{/property}}{{#value}}due_date{{/value}}"
                               "{{/json}}|{{#tlv}}{{#tag}}4{{/tag}}{{#value}}grand_total{{/value}}{{/tlv}}"_s;
        QCOMPARE(TextTemplate(source).render(dataOf(sale)),
                 u"{\"lines\": [{\"id\": \"A1\", \"qty\": 2.0}], \"due\": null}|BAUyMC4wMA=="_s);
    }

    void theDemoSitesReceiptShowsTheWholeSale()
    {
        ReceiptSale sale = receiptSale(TransactionType::Sales, {receiptLine(u"A1"_s, 10, 2, 15), receiptLine(u"B2"_s, 5, 1, 15)});
        sale.transaction.payments.append({{u"Cash"_s, u"Cash"_s, 0}, 30});
        sale.transaction.changeAmount = 5;
        const TemplateMap data = dataOf(sale);
        const QString page = TextTemplate(demoReceiptTemplate()).render(data);
        for (const QString &shown : {u"Demo Pharmacy"_s, u"VAT No. 300000000000003"_s, u"A1"_s, u"B2"_s,
                                     u"VAT 15%"_s, TextTemplate(u"{{total_tax}}"_s).render(data),
                                     TextTemplate(u"{{grand_total}} SAR"_s).render(data), u"30.00"_s, u"5.00"_s}) {
            QVERIFY2(page.contains(shown), qPrintable(shown));
        }
        QCOMPARE(page.count(u"class=\"line\""_s), 2);
        // The QR code's text is the e-invoice TLV of the shop, its VAT number, the time and the amounts.
        const QString tlv = TextTemplate(u"{{#tlv}}{{#tag}}1{{/tag}}{{#value}}Demo Pharmacy{{/value}}"
                                         "{{#tag}}2{{/tag}}{{#value}}300000000000003{{/value}}"
                                         "{{#tag}}3{{/tag}}{{#value}}timestamp_utc{{/value}}"
                                         "{{#tag}}4{{/tag}}{{#value}}grand_total{{/value}}"
                                         "{{#tag}}5{{/tag}}{{#value}}total_tax{{/value}}{{/tlv}}"_s)
                                .render(data);
        QVERIFY(QByteArray::fromBase64(tlv.toLatin1()).startsWith("\x01\x0D" "Demo Pharmacy\x02\x0F" "300000000000003"));
        QVERIFY(page.contains(u"data-text=\""_s + tlv + u'"'));
        QVERIFY(page.contains(u"id=\"zatca-qr\""_s));
    }

    void pickSlip()
    {
        const POSCart cart({receiptLine(u"A1"_s, 10, 2, 15), receiptLine(u"B2"_s, 4, 0.5, 10)});
        cart.lines().first()->updatePickingLocation({u"L3"_s, u"Shelf 3"_s});
        DraftInvoiceOut draft;
        draft.invoiceId = u"SO-9"_s;
        draft.netTotal = 100;
        draft.grandTotal = 115;
        const TemplateMap data = pickSlipData(cart, u"Ann"_s, draft, u"Main POS"_s,
                                              QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3)));
        QCOMPARE(keys(data), QStringList({u"sales_order_id"_s, u"customer_name"_s, u"pos_profile_name"_s,
                                          u"transaction_date"_s, u"net_total"_s, u"total_taxes_and_charges"_s,
                                          u"grand_total"_s, u"items"_s}));
        QCOMPARE(keys(*findEntry(data, u"items"_s)->list()->front().map()),
                 QStringList({u"item_code"_s, u"item_name"_s, u"location"_s, u"qty"_s}));
        const QString source = u"{{sales_order_id}} {{transaction_date}} {{net_total}}/{{total_taxes_and_charges}}/"
                               "{{grand_total}}{{#items}}|{{item_code}} {{qty}} {{location}}{{^location}}-{{/location}}"
                               "{{/items}}"_s;
        QCOMPARE(TextTemplate(source).render(data),
                 u"SO-9 2026-01-05T09:07:03.000 100.0/"_s + numberText(cart.totalTaxes())
                     + u"/115.0|A1 2.0 Shelf 3|B2 0.5 -"_s);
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
