/*
 * Checks how order replies from the server are read into models, how a detailed order turns into
 * cart lines, and how request bodies are written back out. The helpers build JSON text from small
 * pieces, and each test parses that text, changes a key where needed, and passes it to
 * readJsonModel. For the cart test, the parsed details are then joined with locally built items
 * and a tax by toOrder. The fixtures give the server and local sides different values on purpose,
 * so an assertion shows which side a cart value came from.
 */
#include "pos_v3/models/order_models.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Serves both as the customer inside orderJson and as a standalone object that strictReading_data
// alters. Its null fields sit in the order that must read successfully, so they also show which
// customer fields may be null.
const QByteArray CustomerJson = R"({"id":"C1","title":"Ali","email":null,"national_id":"N1","phone":"0500",
    "territory":null,"customer_group":{"id":"G","title":"G"},"customer_type":{"id":"Company","title":"Company"},
    "profile_picture_url":null,"total_unpaid":150,"notes":null,"credit_limit":1000})";

// The id feeds several fields: "A" gives title "T-A", line_id "L-A" and item_id "row-A". The extra
// argument holds raw members without a leading comma, and must not be empty, because the text
// before it already ends in a comma.
QByteArray orderLine(const QByteArray &id, const QByteArray &extra)
{
    return R"({"id":")" + id + R"(","title":"T-)" + id + R"(","line_id":"L-)" + id
        + R"(","quantity":2,"rate":90,"price_list_rate":100,"discount_amount":5,
        "taxes":[{"id":"VAT","title":"VAT","tax_percent":99,"tax_included":false}],"uom":"Box",
        "invoice_offer_id":["OF1"],"is_given_item":false,"item_id":"row-)" + id + R"(",)" + extra + "}";
}

// Expects the lines already joined by commas. The fractional offer count and the negative totals
// are deliberate inputs for the cart test.
QByteArray orderJson(const QByteArray &lines)
{
    return R"({"id":"SO-1","has_offer":false,"grand_total":-180,"outstanding_amount":-180,
        "additional_discount_percentage":-5,"discount_amount":9,"currency":{"id":"SAR","title":"Riyal"},
        "customer":)" + CustomerJson + R"(,"items":[)" + lines + R"(],"sales_persons":[{"id":"SP1","title":"Sam"}],
        "applied_offers_count":1.9,"approval_status":null,
        "prepayment_details":{"total_advance_paid":0,"prepayment_request":{"id":"PR1","status":"Request Prepayment",
            "amount":50,"mode_of_payment":null}},"is_credit_facility":true})";
}

// Here the customer is a plain id with its name alongside, not the nested object used by
// orderJson. The two timestamps differ in form, one with a space and microseconds, the other with
// T and Z, and both must parse.
const QByteArray OrderOutJson = R"({"id":"SO-1","status":{"id":"To Bill","title":"To Bill"},"grand_total":10,
    "advance_paid":0,"outstanding_amount":10,"currency":{"id":"SAR","title":"SAR"},"customer":"C1",
    "customer_name":"Ali","customer_mobile":null,"modified":"2024-03-05 10:20:30.123456",
    "creation":"2024-03-05T10:20:30Z","pdf":"/files/so.pdf","billing_status":"Not Billed",
    "transaction_date":"2024-03-05","approval_status":"Approved","prepayment_status":null,
    "prepayment_details":{"total_advance_paid":0,"prepayment_request":null}})";

QJsonObject json(const QByteArray &text)
{
    return parseJsonObject(text);
}

// Takes the object by value, so the caller's fixture stays unchanged between rows. Inserting an
// existing key replaces it, and a default QJsonValue() is null, so the key stays present with a
// null value instead of being removed.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

// Title, default unit and tax rate differ from those in orderLine, so a cart line that took the
// wrong source is noticed.
POSItem localItem(const QString &code)
{
    POSItem item;
    item.id = code;
    item.title = u"Local "_s + code;
    item.defaultUOM = u"Nos"_s;
    item.uoms = {{code, u"Box"_s, 12}};
    item.taxes = {{u"VAT"_s, 5, code}};
    item.minimumSellingRate = 7;
    item.quantity = 40;
    item.maxAllowedQtyPerTransaction = 3;
    return item;
}

// The rate of 15 differs from both the item's 5 and the server line's 99, so the tax assertion can
// tell the three apart.
SalesTax vat()
{
    SalesTax tax;
    tax.id = u"VAT"_s;
    tax.title = u"VAT"_s;
    tax.rate = 15;
    return tax;
}
} // namespace

class TestOrderModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderBecomesCartLinesInServerOrder()
    {
        const QByteArray tracked = R"("picking_location":null,"batch_number":"B-7","serial_number":"SN-7")";
        const auto details = readJsonModel<OrderDetailsOut>(
            json(orderJson(orderLine("A", R"("discounted_quantity_from":null,"picking_location":{"id":"P","title":"Shelf"})")
                           + "," + orderLine("B", R"("discounted_quantity_from":"L-A")") + ","
                           + orderLine("A", tracked))));
        // Two local items serve three order lines: the first and third both have id A, yet must
        // stay separate lines.
        const Order order = details.toOrder({localItem(u"A"_s), localItem(u"B"_s)}, {vat()});

        QCOMPARE(order.id, u"SO-1"_s);
        QCOMPARE(order.grandTotal, -180.0);
        // The JSON holds 1.9, so the fraction is dropped, not rounded up to 2.
        QCOMPARE(order.appliedOffersCount, 1);
        QVERIFY(order.isCreditFacility);
        // The status comes from the nested prepayment_request.
        QCOMPARE(order.prepaymentStatus(), std::optional(u"Request Prepayment"_s));
        QCOMPARE(order.customer.creditLimit, 1000.0);
        QCOMPARE(order.customer.totalUnpaid(), 150.0);
        QCOMPARE(order.customer.customerType, std::optional(TitledItem{u"Company"_s, u"Company"_s}));
        QCOMPARE(order.items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const CartLine &line = *order.items.at(i);
            // Line numbers count from zero and match the position in the server's array.
            QCOMPARE(line.values().lineNumber, i);
            QCOMPARE(line.priceListRate(), 100.0);
            QCOMPARE(line.baseRate(), 100.0);
            // Sold at 90 after a discount of 5 a unit.
            QCOMPARE(line.enteredRate(), 95.0);
            QCOMPARE(line.chargedRate(), 90.0);
            QCOMPARE(line.enteredQuantity(), 2.0);
            QCOMPARE(line.enteredDiscountValue(), 5.0);
            QCOMPARE(line.selectedUOM(), u"Box"_s);
            QCOMPARE(line.values().currency, (TitledItem{u"SAR"_s, u"Riyal"_s}));
            // The local item has a Box unit of 12 and a cap of 3 per transaction, but neither is
            // carried onto the order's line. Its minimum selling rate of 7 is.
            QVERIFY(line.item().uoms.isEmpty());
            QVERIFY(!line.item().maxAllowedQtyPerTransaction);
            QCOMPARE(line.minimumSellingRate(), 7.0);
            // The profile's tax at the item's own rate, never the server's line tax.
            QCOMPARE(line.values().lineTaxes, (QList<CartLineTax>{{u"VAT"_s, 5, false}}));
        }
        QCOMPARE(order.items.at(0)->title(), u"T-A"_s);
        QCOMPARE(order.items.at(0)->values().returnedLineId, std::optional(u"L-A"_s));
        QCOMPARE(order.items.at(0)->pickingLocation(), std::optional(TitledItem{u"P"_s, u"Shelf"_s}));
        // Every line carries invoice_offer_id, so that alone does not make an offer line. Only the
        // second, whose discounted_quantity_from names L-A, counts as one.
        QVERIFY(!order.items.at(0)->values().isOfferLine);
        QVERIFY(order.items.at(1)->values().isOfferLine);
        QVERIFY(!order.items.at(2)->pickingLocation());
        // The batch and serial the order kept go on to its invoice; a line without them has none.
        QCOMPARE(order.items.at(2)->values().batchCode, std::optional(u"B-7"_s));
        QCOMPARE(order.items.at(2)->values().serialNumber, std::optional(u"SN-7"_s));
        QVERIFY(!order.items.at(0)->values().batchCode);
        QVERIFY(!order.items.at(0)->values().serialNumber);
    }

    void orderWithUnknownItemFails()
    {
        // The line's id is X and its item_id is row-X. The expected message names X, so the lookup
        // goes by id.
        const auto details = readJsonModel<OrderDetailsOut>(json(orderJson(orderLine("X", "\"picking_location\":null"))));
        try {
            (void)details.toOrder({localItem(u"A"_s)}, {});
            QFAIL("an order line without its local item must fail");
        } catch (const OrderItemNotFoundError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"ItemX not found"_s);
        }
    }

    // Each row changes at most one part of a valid order, so a refusal can be traced to that part.
    void strictReading_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<bool>("readable");
        const QJsonObject order = json(orderJson(orderLine("A", "\"picking_location\":null")));
        const QJsonObject customer = json(CustomerJson);
        QTest::newRow("complete order") << order << true;
        QTest::newRow("customer type null") << with(order, u"customer"_s, with(customer, u"customer_type"_s, QJsonValue()))
                                         << false;
        QTest::newRow("territory null") << with(order, u"customer"_s, with(customer, u"territory"_s, QJsonValue())) << true;
        QTest::newRow("no prepayment details") << with(order, u"prepayment_details"_s, QJsonValue()) << false;
        QTest::newRow("credit flag as text") << with(order, u"is_credit_facility"_s, u"true"_s) << false;
    }
    void strictReading()
    {
        QFETCH(QJsonObject, object);
        QFETCH(bool, readable);
        bool read = true;
        try {
            (void)readJsonModel<OrderDetailsOut>(object);
        } catch (const JsonTypeError &) {
            // Only JsonTypeError counts as a refusal; another exception type would escape and fail
            // the test.
            read = false;
        }
        QCOMPARE(read, readable);
    }

    void orderListRowsParseEveryDate_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");
        QTest::newRow("server form") << u"modified"_s << QJsonValue(u"2024-03-05 10:20:30.123456"_s) << true;
        QTest::newRow("unused modified not a date") << u"modified"_s << QJsonValue(u"yesterday"_s) << false;
        QTest::newRow("creation missing") << u"creation"_s << QJsonValue() << false;
        QTest::newRow("transaction date") << u"transaction_date"_s << QJsonValue(u"2024-13-45"_s) << false;
    }
    void orderListRowsParseEveryDate()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);
        bool read = true;
        try {
            const auto row = readJsonModel<OrderOut>(with(json(OrderOutJson), key, value));
            QCOMPARE(row.transactionDate.date(), QDate(2024, 3, 5));
            // The six fractional digits .123456 are cut to 123 milliseconds, the finest step QTime
            // holds. For unreadable rows the exception comes first, so these comparisons are
            // skipped.
            QCOMPARE(row.modified.time(), QTime(10, 20, 30, 123));
        } catch (const JsonTypeError &) {
            read = false;
        }
        QCOMPARE(read, readable);
    }

    void submitOrderAnswer()
    {
        const auto approval = R"("approval":{"requires_approval":false,"warning_message":null})";
        // Wrapping approval in QByteArray makes the + work, since two plain character pointers
        // cannot be added.
        const auto noPdfs = readJsonModel<SubmitOrderOut>(json(R"({"sales_order":"SO-1",)" + QByteArray(approval) + "}"));
        QVERIFY(!noPdfs.pdfs);
        const auto orderOnly = readJsonModel<SubmitOrderOut>(json(
            R"({"sales_order":"SO-1","pdfs":{"order_pdf":"/files/so.pdf","delivery_note_pdf":"/files/dn.pdf"},)"
            + QByteArray(approval) + "}"));
        QCOMPARE(orderOnly.pdfs->orderPdf, QUrl(u"/files/so.pdf"_s));
        QVERIFY(!orderOnly.pdfs->invoicePdf);
        QCOMPARE(orderOnly.pdfs->deliveryNotePdf, std::optional(QUrl(u"/files/dn.pdf"_s)));

        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<SubmitOrderOut>(json(R"({"sales_order":"SO-1"})")));
        // The unclosed bracket makes the address malformed. The value is still a string, so the
        // expected error is JsonFormatError, while a missing approval gives JsonTypeError.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 readJsonModel<SubmitOrderOut>(json(
                                     R"({"sales_order":"SO-1","pdfs":{"order_pdf":"/a.pdf","pick_slip_pdf":"http://[x"},)"
                                     + QByteArray(approval) + "}")));
    }

    void requestBodiesWriteEveryKeyInOrder()
    {
        // The comparison is on exact bytes, so key order matters, and it is not alphabetical as a
        // QJsonObject would make it. An empty optional is written as null, not left out.
        QCOMPARE(writeJsonModel(PayPrepaymentIn{u"SO-1"_s, u"P1"_s, u"S1"_s, 50, u"Cash"_s, std::nullopt}).toJson(),
                 QByteArray(R"({"sales_order":"SO-1","pos_profile_id":"P1","open_shift_id":"S1","amount":50,)"
                            R"("mode_of_payment":"Cash","remarks":null})"));
        // The shift comes before the profile here, the reverse of PayPrepaymentIn, and both are
        // strings, so swapped arguments would still compile. The two flags differ so that a mix-up
        // shows.
        QCOMPARE(writeJsonModel(SubmitOrderIn{u"SO-1"_s, u"S1"_s, u"P1"_s, true, false}).toJson(),
                 QByteArray(R"({"sales_order":"SO-1","shift":"S1","pos_profile":"P1","request_prepayment":true,)"
                            R"("request_approval":false})"));
        QCOMPARE(writeJsonModel(StopOrderIn{u"S1"_s, u"SO-1"_s}).toJson(),
                 QByteArray(R"({"shift":"S1","sales_order":"SO-1"})"));
    }
};

// Runs the slots without a GUI application. The moc include below is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrderModels)
#include "tst_order_models.moc"
