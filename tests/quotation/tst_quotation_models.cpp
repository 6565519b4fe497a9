// The quotation wire models, their conversions into cart lines, and the quotation rules that need no
// server: the draft request, the cart rebuilt from a draft, the export names and the CSV file limit.

#include "pos_v3/quotation/cubit/quotation_file_saver.h"
#include "pos_v3/quotation/cubit/quotation_rules.h"
#include "pos_v3/quotation/models/quotation_models.h"

#include "test_environment.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The fixtures below are kept as raw text, so the tests go through the same parsing step before a
// model reads them.
QJsonObject json(const QByteArray &text)
{
    return parseJsonObject(text);
}

// The valid row that the listRows cases alter one or two keys at a time. "modified" has a space
// and microseconds while "creation" has a T and whole seconds, and both forms must read.
// "transaction_date" is day first and is expected back as the same text, not as a parsed date.
const QByteArray RowJson = R"({"id":"QTN-1","pos_profile":"POS-1","status":{"id":"Open","title":"Open"},
    "transaction_date":"05-03-2024","grand_total":1500,"currency":{"id":"SAR","title":"SAR"},"customer":"C1",
    "customer_name":"Amal","customer_mobile":"0500","modified":"2024-03-05 10:20:30.123456",
    "creation":"2024-03-05T10:20:30","pdf":"/files/QTN-1.pdf","excel":"/files/QTN-1.xlsx","valid_till":"04-04-2024"})";

const QByteArray CustomerJson = R"({"id":"C1","title":"Amal","disabled":false,
    "customer_type":{"id":"Individual","title":"Individual"},"customer_addresses":[],"total_unpaid":20,"credit_limit":500})";

// validTill is a whole JSON member with its trailing comma, not just a value. That lets a caller
// pass null, a date or bad text, or pass an empty array to leave the key out altogether. A
// fragment without its comma would make the document unparsable.
QByteArray detailsJson(const QByteArray &validTill)
{
    // Both lines sell item "A", so nothing but their line and row ids tells them apart. In the
    // first, rate 12, discount 1 and list price 10 are all different, which shows which of them a
    // converted line takes.
    return R"({"id":"QTN-1","has_offer":true,"currency":{"id":"SAR","title":"SAR"},
        "transaction_date":"2024-03-05T10:20:30Z",)" + validTill + R"("grand_total":95,
        "additional_discount_percentage":5,"discount_amount":5,"customer":)" + CustomerJson + R"(,"items":[
        {"line_id":"L1","id":"A","title":"Server title","rate":12,"invoice_offer_id":[],"discount_amount":1,
         "discounted_quantity_from":null,"is_given_item":false,"item_id":"ROW-1","price_list_rate":10,"quantity":3,
         "uom":"Box","tax_percent":15,"taxes":[{"id":"VAT","title":"VAT","tax_percent":15,"tax_included":true}]},
        {"line_id":"L2","id":"A","title":"Server title","rate":0,"invoice_offer_id":["O1"],"discount_amount":0,
         "discounted_quantity_from":null,"is_given_item":true,"item_id":"ROW-2","price_list_rate":10,"quantity":1,
         "uom":"Unit","tax_percent":15,"taxes":[]}]})";
}

// Quantity and rate are negative, as the signs in a draft may be: list price 20 less discount 2
// gives 18, written as -18. The keys set to null here must read as unset optionals, which
// draftReads checks.
const QByteArray DraftLineJson = R"({"idx":1.0,"row_id":"R1","item_code":"A","quantity":-2,"unit_of_measurement":"Box",
    "price_list_rate":20,"rate":-18,"discount_percentage":10,"discount_amount":2,"margin_rate_or_amount":0,
    "rate_with_margin":0,"offers":[],"applied_offers":["O1"],"is_given_item":false,"serial_no":null,"batch_no":"B1",
    "discounted_quantity_from":null,"max_discount_percent":null,"margin_type":null})";

// lines is the text between the brackets of "items", so several lines need their own commas. The
// totals mix signs on purpose: taxes of -12 and 3 give 15 when each is made absolute before
// adding, but 9 if the sign were dropped after adding.
QByteArray draftJson(const QByteArray &lines)
{
    return R"({"quotation_id":"QTN-9","max_grand_total_discount_amount":-50,"max_grand_total_discount_percent":10,
        "net_total":-80,"additional_discount_percent":-5,"discount_amount":5,"additional_discount_type":"Grand Total",
        "total_quantity":2,"items_total":100,"grand_total":-95,"currency":{"id":"SAR","title":"SAR"},"offers":[],
        "taxes":[{"id":"VAT","amount":-12},{"id":"Local","amount":3}],"pdf":"/files/QTN-9.pdf",
        "excel":"/files/QTN-9.xlsx","items":[)" + lines + "]}";
}

// The object is taken by value, so the caller's copy stays whole and one base row can serve many
// cases. Calls can be nested to drop several keys.
QJsonObject without(QJsonObject object, const QString &key)
{
    object.remove(key);
    return object;
}

// An existing key is replaced. Passing a default QJsonValue stores an explicit null, which is a
// different case from without(), where the key is absent.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

/// "A" sold in units and boxes of 2, with its own VAT rate of 5.
POSItem itemA()
{
    // The values differ from those the other fixtures supply, so a test can see where a result
    // came from: VAT 5 here against 15 in the profile, "Local A" against "Server title", and a
    // discount limit of 7 against the server's.
    return POSItem{.id = u"A"_s,
                   .title = u"Local A"_s,
                   .priceListRate = 10,
                   .maxAllowedDiscountPercent = 7,
                   .taxes = {{u"VAT"_s, 5, u"A"_s}},
                   .uoms = {{u"A"_s, u"Unit"_s, 1}, {u"A"_s, u"Box"_s, 2}},
                   .defaultUOM = u"Unit"_s};
}

POSItem itemB()
{
    // This item has no taxes, units or discount limit of its own, so a line made from it falls
    // back on what the profile and the server give.
    return POSItem{.id = u"B"_s, .title = u"Local B"_s, .priceListRate = 4, .defaultUOM = u"Unit"_s};
}

// The profile's single tax: 15 %, already included in the rate. cartLine() takes the first entry,
// so this list must not be empty.
const QList<SalesTax> Taxes{SalesTax{{u"VAT"_s, u"VAT"_s, 0}, 15, true}};
const TitledItem Sar{u"SAR"_s, u"SAR"_s};

POSProfileData profile()
{
    POSProfileData data;
    data.currency = Sar;
    data.salesTaxes = Taxes;
    return data;
}

// Rate and list price start out equal, with no discount. A test that needs a discount must set
// both rate and discountAmount afterwards, because the rate is what remains after the discount.
QuotationTransactionItemOut draftLine(const QString &rowId, const QString &code, double quantity, double rate,
                                      const QString &unit = u"Unit"_s)
{
    return QuotationTransactionItemOut{.rowId = rowId,
                                       .itemCode = code,
                                       .quantity = quantity,
                                       .unitOfMeasurement = unit,
                                       .priceListRate = rate,
                                       .rate = rate};
}

CartLinePtr cartLine(const POSItem &item, int lineNumber, CartLineValues values = {})
{
    // The line number and the taxes are overwritten whatever the caller put in values; the other
    // values are kept. The item's own taxes are passed along with the profile's, so that an item
    // rate can replace the general one.
    values.lineNumber = lineNumber;
    values.lineTaxes = {CartLineTax::fromSalesTax(Taxes.constFirst(), item.taxes)};
    return std::make_shared<CartLine>(item, item.priceListRate.value_or(0), std::move(values));
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestQuotationModels : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void listRows_data()
    {
        QTest::addColumn<QJsonObject>("row");
        // Empty means that the row must read; otherwise it names the key that the error message
        // has to mention.
        QTest::addColumn<QString>("failingKey");
        const QJsonObject row = json(RowJson);
        QTest::newRow("complete") << row << QString();
        QTest::newRow("no customer name or mobile")
            << without(without(row, u"customer_name"_s), u"customer_mobile"_s) << QString();
        // An expiry may be null, while the null spreadsheet link two cases below must fail: the
        // first is optional, the second required.
        QTest::newRow("null valid till") << with(row, u"valid_till"_s, QJsonValue()) << QString();
        QTest::newRow("no pdf") << without(row, u"pdf"_s) << u"pdf"_s;
        QTest::newRow("null spreadsheet") << with(row, u"excel"_s, QJsonValue()) << u"excel"_s;
        QTest::newRow("modified not a date") << with(row, u"modified"_s, u"yesterday"_s) << u"modified"_s;
        QTest::newRow("status as text") << with(row, u"status"_s, u"Open"_s) << u"status"_s;
        QTest::newRow("no profile") << without(row, u"pos_profile"_s) << u"pos_profile"_s;
        // A number sent as text is refused, not converted.
        QTest::newRow("grand total as text") << with(row, u"grand_total"_s, u"1500"_s) << u"grand_total"_s;
    }

    void listRows()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, failingKey);
        // The row is read inside a page, as the server sends it, so one bad row must fail the
        // reading of the whole page.
        const QJsonObject page{{u"quotations"_s, QJsonArray{row}}};
        if (failingKey.isEmpty()) {
            const auto read = readJsonModel<SearchQuotationsOut>(page);
            const QuotationOut &quotation = read.quotations.constFirst();
            QCOMPARE(quotation.status.title, u"Open"_s);
            QCOMPARE(quotation.transactionDate, u"05-03-2024"_s);
            // The expected presence is worked out from the row itself, so the same checks serve
            // the complete row and those lacking optional keys.
            QCOMPARE(quotation.customerName.has_value(), row.contains(u"customer_name"_s));
            QCOMPARE(quotation.customerMobile.has_value(), row.contains(u"customer_mobile"_s));
            QCOMPARE(quotation.excel, QUrl(u"/files/QTN-1.xlsx"_s));
            QCOMPARE(quotation.validTill.has_value(), row.value(u"valid_till"_s).isString());
            // Writing the model and reading it back must give an equal one, so no field may be
            // lost or change its form on the way.
            QCOMPARE(readJsonModel<SearchQuotationsOut>(json(writeJsonModel(read).toJson())), read);
            return;
        }
        // The exception is caught by hand because its message matters too. The key is looked for
        // with its quotes, so a longer name that merely contains it does not count.
        try {
            (void)readJsonModel<SearchQuotationsOut>(page);
            QFAIL("the page must not read");
        } catch (const JsonTypeError &error) {
            QVERIFY2(error.message().contains(u'"' + failingKey + u'"'), qPrintable(error.message()));
        }
    }

    void storedQuotationBecomesASale()
    {
        const auto details = readJsonModel<QuotationDetailsOut>(json(detailsJson(R"("valid_till":null,)")));
        QVERIFY(!details.validTill);
        // The trailing Z makes this a UTC time. The expiry date read below has no zone suffix and
        // is therefore compared with a local time.
        QCOMPARE(details.transactionDate, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
        QCOMPARE(readJsonModel<QuotationDetailsOut>(json(writeJsonModel(details).toJson())), details);
        QCOMPARE(readJsonModel<QuotationDetailsOut>(json(detailsJson(R"("valid_till":"2024-04-04T00:00:00",)"))).validTill,
                 QDateTime(QDate(2024, 4, 4), QTime(0, 0)));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 readJsonModel<QuotationDetailsOut>(json(detailsJson(R"("valid_till":"April",)"))));
        // A missing key counts the same as null, whereas text that is no date throws, as the check
        // above shows.
        QVERIFY(!readJsonModel<QuotationDetailsOut>(json(detailsJson(""))).validTill);

        // The items are given with B first although both lines sell A, so the conversion has to
        // find an item by its id and not by its position.
        const ReturnInvoice sale = details.toReturnInvoice({itemB(), itemA()}, Taxes);
        QCOMPARE(sale.id, u"QTN-1"_s);
        QVERIFY(sale.hasOffer);
        QCOMPARE(sale.outstandingAmount, 95.0);
        QCOMPARE(sale.additionalDiscountPercentage, 5.0);
        QCOMPARE(sale.customer.id, u"C1"_s);
        QCOMPARE(sale.customer.totalUnpaid(), 20.0);
        QVERIFY(sale.payments.isEmpty() && !sale.allowPartialReturn);
        // Two lines of one item stay two lines, numbered by their place.
        QCOMPARE(sale.items.size(), 2);
        const CartLine &first = *sale.items[0];
        // The stored line carries its own title, which wins over the item's "Local A".
        QCOMPARE(first.title(), u"Server title"_s);
        QCOMPARE(first.values().lineNumber, 0);
        QCOMPARE(first.enteredQuantity(), 3.0);
        QCOMPARE(first.values().fetchedQuantity, 3.0);
        // The server's rate is what a unit is charged: the line holds the rate before its discount.
        QCOMPARE(first.enteredRate(), 13.0);
        QCOMPARE(first.chargedRate(), 12.0);
        QCOMPARE(first.enteredDiscountValue(), 1.0);
        QCOMPARE(first.priceListRate(), 10.0);
        QCOMPARE(first.values().originPrice, 10.0);
        QCOMPARE(first.selectedUOM(), u"Box"_s);
        QCOMPARE(first.item().uoms.size(), 2);
        // The server's two ids land in different fields: "line_id" becomes returnedLineId and
        // "item_id" becomes itemId. rowId stays unset, since that one belongs to lines of a draft.
        QCOMPARE(first.values().returnedLineId, u"L1"_s);
        QCOMPARE(first.values().itemId, u"ROW-1"_s);
        QVERIFY(!first.values().rowId && !first.values().isOfferLine);
        // Loaded into a sale, it is no new line: leaving its editor keeps it.
        QVERIFY(!first.values().isNew);
        // The item's own rate wins over the profile's.
        QCOMPARE(first.values().lineTaxes, (QList<CartLineTax>{{u"VAT"_s, 5, true}}));
        const CartLine &given = *sale.items[1];
        QCOMPARE(given.values().lineNumber, 1);
        // An offer id and the given flag on the stored line mark it as an offer line; the first
        // line has neither and stays an ordinary one.
        QVERIFY(given.values().isOfferLine && given.values().isGivenItem);
        QCOMPARE(given.values().invoiceOfferId, QStringList{u"O1"_s});

        // Without item A in the list the whole conversion fails; the line is not silently dropped,
        // which would leave a sale whose total does not match its lines.
        try {
            (void)details.toReturnInvoice({itemB()}, Taxes);
            QFAIL("a line without its item must not convert");
        } catch (const OrderItemNotFoundError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"ItemA not found"_s);
        }
    }

    void aQuotationLineChargesTheServersRate_data()
    {
        QTest::addColumn<QString>("road");
        // Four ways lead from a server line to a cart line, and all must end with the same
        // amounts. The first two convert a line directly; the last two go through rebuildLines(),
        // with and without a cart line to pair with.
        for (const char *road : {"stored quotation", "draft line", "draft answering a cart line", "offered line"}) {
            QTest::newRow(road) << QString::fromLatin1(road);
        }
    }

    void aQuotationLineChargesTheServersRate()
    {
        // 3 at a list price of 7.00 with 0.70 off a unit: the server's "rate" 6.30 is what a unit is
        // charged, so the line charges 18.90 with 2.10 of discount, the discount taken off once.
        QFETCH(QString, road);
        POSItem item = itemB();
        item.priceListRate = 7;
        CartLinePtr line;
        if (road == "stored quotation"_L1) {
            const QuotationItemOut stored{.lineId = u"L1"_s, .id = u"B"_s, .title = u"B"_s, .rate = 6.30,
                                          .discountAmount = 0.70, .itemId = u"R1"_s, .priceListRate = 7,
                                          .quantity = 3, .uom = u"Unit"_s};
            line = stored.toReturnCartLine(Sar, item, 0, Taxes);
        } else {
            // draftLine() sets the rate to the list price 7, so it has to be lowered to 6.30 here
            // to agree with the 0.70 discount.
            QuotationTransactionItemOut drafted = draftLine(u"QTN-9-R1"_s, u"B"_s, 3, 7);
            drafted.rate = 6.30;
            drafted.discountAmount = 0.70;
            if (road == "draft line"_L1) {
                line = drafted.toReturnCartLine(Sar, item, 0, Taxes);
            } else {
                QuotationTransactionOut draft;
                draft.items = {drafted};
                const QList<CartLinePtr> cart{cartLine(item, 0)};
                // With the cart passed in, the draft's line pairs with the existing line of B;
                // with an empty list there is nothing to pair with and it is built as an offered
                // line.
                const bool answering = road == "draft answering a cart line"_L1;
                line = QuotationRules::rebuildLines(draft, answering ? cart : QList<CartLinePtr>{},
                                                   {{u"B"_s, item}}, profile())
                           .constFirst();
                // A line built without a partner carries an itemId, while one paired with a cart
                // line keeps the unset itemId it had.
                QCOMPARE(line->values().itemId.has_value(), !answering);
            }
        }
        QCOMPARE(line->enteredRate(), 7.0);
        QCOMPARE(line->chargedRate(), 6.30);
        QCOMPARE(line->lineTotal(), 18.90);
        QCOMPARE(line->lineDiscountValue(), 2.10);
        // VAT at 15 % is in the rate: the line's taxed total is what it charges.
        QCOMPARE(line->lineTaxedTotal(), 18.90);
        POSCart cart({line});
        QCOMPARE(cart.total(), 18.90);
    }

    void cartBecomesDraftRequest()
    {
        POSCart cart;
        cart.addLine(cartLine(itemA(), 0));
        CartLineValues known;
        known.rowId = u"QTN-9-R2"_s;
        known.enteredDiscountValue = 1;
        known.invoiceOfferId = {u"O1"_s};
        // Both lines sell item A, and the request below must still list them as two, each with its
        // own row id and unit.
        cart.addLine(cartLine(itemA(), 1, known), false);
        // The unit sent is the one the quantity and the rate are entered in.
        cart.lines().constLast()->setSelectedUOM(u"Box"_s);
        cart.lines().constLast()->setEnteredRate(20);
        // The percentage and the amount are both kept: the request carries 10 and 3 side by side.
        cart.setDiscountPercent(10);
        cart.setDiscountAmount(3);

        // The time is given at an offset of three hours and must be sent in UTC: 06:04:05 becomes
        // 03:04:05.000Z.
        const QuotationTransactionIn request = QuotationRules::draftRequest(
            cart, true,
            {.shift = u"SHIFT-1"_s,
             .customer = u"C1"_s,
             .currency = u"SAR"_s,
             .now = QDateTime(QDate(2024, 1, 2), QTime(6, 4, 5), Qt::OffsetFromUTC, 3 * 3600)});
        // The comparison is byte for byte, so the order of the keys, the explicit nulls for unset
        // values and the way numbers are written are all part of what is checked. A line the
        // server has not yet seen goes out with a null row_id.
        const QByteArray expected =
            R"({"shift":"SHIFT-1","quotation_id":null,"customer":"C1","timestamp":"2024-01-02T03:04:05.000Z",)"
            R"("currency":"SAR","grand_total_discount_percentage":10,"grand_total_discount_value":3,"valid_till":null,)"
            R"("items":[{"idx":0,"row_id":null,"item_code":"A","quantity":1,"rate":10,"discount_amount":0,"uom":"Unit",)"
            R"("is_given_item":false,"discounted_quantity_from":null,"applied_offers":[]},)"
            R"({"idx":1,"row_id":"QTN-9-R2","item_code":"A","quantity":1,"rate":20,"discount_amount":1,"uom":"Box",)"
            R"("is_given_item":false,"discounted_quantity_from":null,"applied_offers":["O1"]}],"csv_file":null})";
        QCOMPARE(writeJsonModel(request).toJson(), expected);

        // With false as the second argument the cart's lines are left out, though the cart still
        // holds two. The file's text is passed on unchanged in their place.
        const QuotationTransactionIn upload =
            QuotationRules::draftRequest(cart, false, {.quotationId = u"QTN-9"_s, .csvFile = u"aXRlbQ=="_s});
        QVERIFY(upload.items.isEmpty());
        QCOMPARE(upload.quotationId, u"QTN-9"_s);
        QCOMPARE(upload.csvFile, u"aXRlbQ=="_s);
        QCOMPARE(writeJsonModel(SubmitQuotationIn{u"QTN-9"_s}).toJson(), QByteArray(R"({"quotation_id":"QTN-9"})"));
    }

    void draftReads()
    {
        const auto draft = readJsonModel<QuotationTransactionOut>(json(draftJson(DraftLineJson)));
        const QuotationTransactionItemOut &line = draft.items.constFirst();
        QVERIFY(!line.maxDiscountPercent && !line.marginType && !line.serialNo);
        QCOMPARE(line.batchNo, u"B1"_s);
        QCOMPARE(draft.pdf, QUrl(u"/files/QTN-9.pdf"_s));
        QCOMPARE(readJsonModel<QuotationTransactionOut>(json(writeJsonModel(draft).toJson())), draft);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<QuotationTransactionOut>(without(
                                                    json(draftJson(DraftLineJson)), u"excel"_s)));
        // A null row_id is fine in a request for a new line, but not in the answer: later answers
        // are paired with the cart through it.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<QuotationTransactionItemOut>(
                                                    with(json(DraftLineJson), u"row_id"_s, QJsonValue())));

        const auto submitted = readJsonModel<SubmitQuotationOut>(
            json(R"({"quotation_id":"QTN-9","pdf":"/files/QTN-9.pdf","excel":"/files/QTN-9.xlsx"})"));
        QCOMPARE(submitted.excel, u"/files/QTN-9.xlsx"_s);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<SubmitQuotationOut>(json(R"({"quotation_id":"QTN-9"})")));

        // The server's totals are taken as absolute values, the taxes summed.
        POSCart cart({cartLine(itemA(), 0)});
        draft.applyTotalsTo(cart);
        QCOMPARE(cart.grandTotal(), 95.0);
        QCOMPARE(cart.outstandingAmount(), 95.0);
        QCOMPARE(cart.netTotal(), 80.0);
        QCOMPARE(cart.total(), 100.0);
        // 12 + 3: each tax is made absolute before it is added.
        QCOMPARE(cart.totalTaxes(), 15.0);
        QCOMPARE(cart.discountPercent(), 5.0);

        // The lines of an uploaded file, in the draft's order, in its currency.
        const Quotation quotation = draft.toQuotation({itemA()}, Taxes);
        const CartLine &fromFile = *quotation.lines.constFirst();
        // A draft line has no title, so the item's own is used, unlike a stored quotation's line.
        QCOMPARE(fromFile.title(), u"Local A"_s);
        QCOMPARE(fromFile.selectedUOM(), u"Box"_s);
        QCOMPARE(fromFile.values().invoiceOfferId, QStringList{u"O1"_s});
        QCOMPARE(fromFile.values().currency, Sar);
        // The draft's row id R1 is not carried over, so lines read from a file start without any
        // server id.
        QVERIFY(!fromFile.values().rowId && !fromFile.values().itemId && !fromFile.values().returnedLineId);
        // As with a stored quotation, one unknown item fails the whole conversion.
        QVERIFY_THROWS_EXCEPTION(OrderItemNotFoundError, draft.toQuotation({itemB()}, Taxes));
    }

    void cartRebuiltFromDraft()
    {
        // The user's line of A in boxes (rate 115 for 2 units, 15 % included) with its expiry date, then B.
        CartLineValues boxes;
        boxes.selectedUOM = u"Box"_s;
        boxes.enteredRate = 115;
        boxes.expiryDate = u"2030-01-01"_s;
        POSItem a = itemA();
        // Without its own taxes the user's line takes the profile's 15 %, while the item handed to
        // the rebuild keeps its rate of 5.
        a.taxes.clear();
        const QList<CartLinePtr> cart{cartLine(a, 0, boxes), cartLine(itemB(), 1)};
        // "G" is found under its code but holds an item whose id is "B". This shows whether the
        // rebuild takes the code from the draft or from the item.
        const QHash<QString, POSItem> items{{u"A"_s, itemA()}, {u"B"_s, itemB()}, {u"G"_s, itemB()}};

        QuotationTransactionOut draft;
        auto given = draftLine(u"QTN-9-G"_s, u"G"_s, 1, 0);
        given.isGivenItem = true;
        given.appliedOffers = {u"O1"_s};
        given.offers = {OfferOut{.name = u"O1"_s, .status = u"Applied"_s}};
        given.maxDiscountPercent = -20;
        auto reordered = draftLine(u"QTN-9-R1"_s, u"A"_s, -2, -115, u"Box"_s);
        reordered.batchNo = u"B1"_s;
        // The server answers B first: lines pair by what they sell, not by their place.
        draft.items = {draftLine(u"QTN-9-R2"_s, u"B"_s, 1, 4), reordered, given};
        // The cart's lines have no row ids yet, so this first answer cannot be paired through
        // them. The lines it returns do carry them, and the next rebuild relies on that.
        const QList<CartLinePtr> lines = QuotationRules::rebuildLines(draft, cart, items, profile());

        QCOMPARE(lines.size(), 3);
        const CartLine &b = *lines[0];
        QCOMPARE(b.id(), u"B"_s);
        // B was second in the cart and is renumbered to its place in the answer.
        QCOMPARE(b.values().lineNumber, 0);
        QCOMPARE(b.values().rowId, u"QTN-9-R2"_s);
        const CartLine &boxLine = *lines[1];
        QCOMPARE(boxLine.id(), u"A"_s);
        QCOMPARE(boxLine.enteredQuantity(), 2.0);
        QCOMPARE(boxLine.enteredRate(), 115.0);
        QCOMPARE(boxLine.item().uoms.size(), 2);
        QCOMPARE(boxLine.values().expiryDate, u"2030-01-01"_s);
        QCOMPARE(boxLine.values().batchCode, u"B1"_s);
        // 115 / 2: a unit's price keeps its tax.
        QCOMPARE(boxLine.values().originPrice.value_or(0), 57.5);
        // A paired line without a server limit gets 0, not the 7 of its item. The offered line at
        // the end of this test differs here.
        QCOMPARE(boxLine.item().maxAllowedDiscountPercent, 0.0);
        QCOMPARE(boxLine.values().currency, Sar);
        QVERIFY(!boxLine.values().isNew && !boxLine.values().itemId && boxLine.values().offers.isEmpty());
        const CartLine &gift = *lines[2];
        QVERIFY(gift.values().isOfferLine && gift.values().isGivenItem);
        QVERIFY(gift.item().uoms.isEmpty() && !gift.values().originPrice);
        // The code comes from the draft's line, not from the id of the item found for it.
        QCOMPARE(gift.values().itemId, u"G"_s);
        QCOMPARE(gift.values().offers.size(), 1);
        // The limit was sent as -20; its sign is dropped like that of the quantity and the rate.
        QCOMPARE(gift.item().maxAllowedDiscountPercent, 20.0);

        // The next answer lists them the other way round: the row ids keep every line's own data.
        QuotationTransactionOut next;
        next.items = {draftLine(u"QTN-9-R1"_s, u"A"_s, 2, 115, u"Box"_s), draftLine(u"QTN-9-R2"_s, u"B"_s, 3, 4)};
        const QList<CartLinePtr> again = QuotationRules::rebuildLines(next, lines, items, profile());
        // The draft lines set no expiry date, so it can only have come from the earlier line with
        // the same row id.
        QCOMPARE(again[0]->values().expiryDate, u"2030-01-01"_s);
        QCOMPARE(again[0]->values().lineNumber, 0);
        // The quantity follows the server's new answer, 3 instead of 1, even though the line is a
        // known one.
        QCOMPARE(again[1]->enteredQuantity(), 3.0);
        // A line the server left out is not kept, and an offered line without a server limit keeps its item's.
        QuotationTransactionOut shorter;
        // This sells A like the box line of the earlier answer but has a row id of its own, so it
        // must not inherit that line's expiry date.
        auto free = draftLine(u"QTN-9-F"_s, u"A"_s, 1, 0);
        free.discountedQuantityFrom = u"QTN-9-R1"_s;
        shorter.items = {free};
        const QList<CartLinePtr> cut = QuotationRules::rebuildLines(shorter, lines, items, profile());
        QCOMPARE(cut.size(), 1);
        QVERIFY(cut[0]->values().isOfferLine && !cut[0]->values().expiryDate);
        QCOMPARE(cut[0]->item().maxAllowedDiscountPercent, 7.0);
        // The codes come back in the order of the draft's lines.
        QCOMPARE(QuotationRules::itemCodes(draft), (QStringList{u"B"_s, u"A"_s, u"G"_s}));
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("saved");
        // The extension follows the suggested name, as that tells the real format: a chosen ".pdf"
        // is replaced by ".xlsx".
        QTest::newRow("a spreadsheet chosen as a PDF") << u"/home/a/Offer 12.pdf"_s << u"QTN-1.xlsx"_s
                                                       << u"/home/a/Offer 12.xlsx"_s;
        QTest::newRow("no extension") << u"/home/a/Offer"_s << u"QTN-1.pdf"_s << u"/home/a/Offer.pdf"_s;
        // Just the last part after a point counts as the extension, so "v1.2.final" stays whole.
        QTest::newRow("points in the name") << u"/home/a/v1.2.final.csv"_s << u"quotation_template.csv"_s
                                            << u"/home/a/v1.2.final.csv"_s;
        QTest::newRow("a bare name") << u"QTN-1.xlsx"_s << u"QTN-1.pdf"_s << u"QTN-1.pdf"_s;
    }

    void exportNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, suggested);
        QFETCH(QString, saved);
        QCOMPARE(QuotationFileSaver::fileNameWithExtension(chosen, suggested), saved);
        QCOMPARE(QuotationRules::exportFileName(u"QTN-1"_s, true), u"QTN-1.pdf"_s);
        QCOMPARE(QuotationRules::exportFileName(u"QTN-1"_s, false), u"QTN-1.xlsx"_s);
    }

    void csvFilesAreCapped()
    {
        const QString path = m_environment.tempPath() + u"/lines.csv"_s;
        // The lambda returns nothing because QVERIFY and QCOMPARE leave it with a bare return. The
        // file closes when the lambda ends, so its bytes are on disk before readCsvFile() opens
        // it.
        const auto write = [&path](qint64 size) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(QByteArray(size, 'x')), size);
        };
        // The limit itself is still allowed; a single byte more is refused.
        write(QuotationRules::MaxCsvFileBytes);
        QCOMPARE(QuotationRules::readCsvFile(path)->size(), QuotationRules::MaxCsvFileBytes);
        write(QuotationRules::MaxCsvFileBytes + 1);
        // The message names the file without its folder.
        QCOMPARE(QuotationRules::readCsvFile(path).error(),
                 u"The file lines.csv is larger than 1 MB. Please choose a smaller CSV file."_s);
        QCOMPARE(QuotationRules::readCsvFile(path + u".gone"_s).error(), u"The file lines.csv.gone could not be read."_s);
    }
};

// No window is needed, so the test runs on a core application and works without a display. The moc
// include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestQuotationModels)
#include "tst_quotation_models.moc"
