/*
 * Checks how JSON exchanged with the server becomes typed models, then domain objects, and how
 * carts and customers become request bodies. JSON text is parsed into an object, read strictly
 * into a model and, in many tests, converted to its domain type; several models are also written
 * out and read again to show that nothing is lost. Reading fails with JsonTypeError on a missing
 * required key, a wrong type or an oversized number. The tests share only constant fixtures, which
 * they alter through copies, so they do not depend on each other's order.
 */
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/models/item_models.h"
#include "pos_v3/models/master_data_models.h"
#include "pos_v3/models/stock_models.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{
// Fixtures stay as text, so their numbers and nulls go through the real parser. Round-trip tests
// pass written models through here too, which proves the text itself can be read, not just an
// object in memory.
QJsonObject json(const QByteArray &text)
{
    return parseJsonObject(text);
}

// Also embedded in the draft invoice fixture, so a change here reaches those tests as well. The
// null minimum quantity and the priority written as 2.0 are both checked in offers().
const QByteArray OfferJson = R"({"name":"O1","title":"Buy 2","description":"d","status":"Applied","type":"Item",
    "criteria_type":"Qty","discount_type":"Free","discount_percentage":0,"discount_amount":0,"discounted_quantity":1,
    "minimum_quantity":null,"priority":2.0})";

// The caller supplies the whole pdf member, including its trailing comma, because it is spliced in
// between two other members. An empty argument therefore leaves valid JSON with no pdf key at all,
// which differs from a null one.
QByteArray draftInvoiceJson(const QByteArray &pdf)
{
    return R"({"invoice_id":"INV-1","max_grand_total_discount_amount":-50,"max_grand_total_discount_percent":10,
        "net_total":180,"additional_discount_percent":-5,"discount_amount":10,"additional_discount_type":"Amount",
        "total_quantity":3,"items_total":200,"grand_total":-190,"total_advance":0,"outstanding_amount":190,
        "currency":{"id":"SAR","title":"SAR"},
        "items":[{"id":"I1","quantity":2,"price_list_rate":100,"discount_percentage":0,"discount_amount":0,
            "is_offer":false,"max_discount_percent":10,"unit_of_measurement":"Nos","rate":100,"serial_number":null,
            "invoice_offer_id":[],"is_free_item":false,"margin_type":"","margin_rate_or_amount":0,
            "rate_with_margin":0,"is_given_item":false,"item_id":"row-1","picking_location":{"id":"L1","title":"Shelf"},
            "offers":[]}],
        "taxes":[{"id":"VAT","amount":15},{"id":"Local","amount":-5}],
        "offers":[)" + OfferJson + R"(],)" + pdf + R"("pick_slip_print_format":null,
        "approval":{"requires_approval":true},"due_date_readonly":false})";
}

// The number tests search this text for exact fragments such as "quantity":12, without a space
// after the colon. Reformatting it would make those replacements miss, and the unaltered item
// would then read without the expected error. The coding object holds company values only, and
// drug_info has no notes; the item test relies on both gaps.
const QByteArray ItemJson = R"({"id":"I1","title":"Panadol","disabled":false,"quantity":12,"price_list_rate":12,
    "max_allowed_discount_percent":10,"item_group":{"id":"Drugs","title":"Drugs"},"barcodes":["628"],
    "taxes":[{"id":"VAT","rate":15}],"batches":[{"batch_no":"B1","expiry_date":"2030-01-01","qty":5}],
    "image_url":null,"uom":"Nos","has_batch_number":true,"has_serial_number":false,
    "max_allowed_qty_per_transaction":6,"uoms":[{"id":"Box","conversion_factor":12}],"description":"",
    "drug_info":{"fast_moving_item":true,"refrigerator_class":false,"shortage_item":false,"storage_temperature":25,
        "active_ingredients":["Paracetamol"],"generic_name":"Paracetamol"},
    "alternatives":[],"equivalents":["I2"],"variant_of":null,"minimum_selling_rate":9,
    "item_attributes":[{"attribute":"Size","attribute_value":"L"}],
    "coding":{"company":{"parts_movement_code":"F","gross_profit_code":"A","cost_markup_percentage":12.5}}})";

// Mixes keys that are null, such as customer_group, with keys that are left out, such as the
// territory, so that both forms of "no value" are read.
const QByteArray CustomerJson = R"({"id":"C1","title":"Ali","disabled":false,"customer_group":null,
    "customer_type":{"id":"Individual","title":"Individual"},
    "customer_addresses":[{"address_id":"A1","country":"Saudi Arabia","city":"Riyadh","address_type":"Billing",
        "address_line1":"Street"}],
    "customer_emails":["ali@example.com"],"total_unpaid":150,"credit_limit":1000,"phone":"0500",
    "zatca_config":{"vat":null,"address_id":null,"buyer_ids":[]}})";

// Takes the object by value, so the caller's copy keeps its key and one parsed body can serve
// several cases.
QJsonObject without(QJsonObject object, const QString &key)
{
    object.remove(key);
    return object;
}

// Replaces the value if the key is already there. A default QJsonValue is null and stays in the
// object as null; an undefined one would remove the key instead, which is the case without()
// covers.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}
} // namespace

// Qt Test runs each private slot as a test and feeds a slot from the one of the same name ending
// in _data, once per row. A new test has to be declared in this section to be run.
class TestWireModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cartBecomesDraftInvoiceRequest()
    {
        POSItem item{.id = u"I1"_s, .title = u"Item"_s, .priceListRate = 10, .defaultUOM = u"Nos"_s};
        POSCart cart;
        // Both lines hold the same item and differ in index, batch and taxes. The indexes 0 and 1
        // passed here come back as line_number in the request.
        cart.addLine(CartLine::fromItem({{u"VAT"_s, 15, true}}, {u"SAR"_s, u"SAR"_s}, item, 0, 0));
        cart.addLine(CartLine::fromItem({}, {u"SAR"_s, u"SAR"_s}, item, 1, 0, {.batchCode = u"B1"_s}), false);
        // Only the last line, the one with batch B1, gets a location. The request carries just its
        // id, "L1", while the first line writes null.
        cart.lines().constLast()->updatePickingLocation({u"L1"_s, u"Shelf"_s});
        // Two lines of one unit at 10 make 20, so 10 percent gives the discount value of 2
        // expected in the body.
        cart.setDiscountPercent(10);

        // Fields not named here keep their defaults, and the expected text pins those too:
        // is_submit is false, due_date is null, and the sales person, given by id only, gets an
        // allocated percentage of 100.
        ValidateTransactionIn request{
            .openShift = u"SHIFT-1"_s,
            .deviceId = u"device"_s,
            .timestamp = u"2024-01-02T03:04:05.000Z"_s,
            .changeAmount = 2,
            .currency = u"SAR"_s,
            .customer = u"C1"_s,
            .grandTotalDiscountPercentage = cart.discountPercent(),
            .grandTotalDiscountValue = cart.discountValue(),
            .items = ValidateTransactionIn::itemsOf(cart),
            .payments = ValidateTransactionIn::paymentsOf({{u"Cash"_s, u"Cash"_s, 20}}),
            .salesPersons = {{u"SP1"_s}},
        };
        // Compared byte for byte, so key order counts as well as values. Unset optional fields
        // must appear as null rather than be dropped, and whole amounts are written without a
        // decimal point. A field added to the request needs its place in this text.
        const QByteArray expected
            = R"({"local_id":null,"invoice":null,"open_shift":"SHIFT-1","device_id":"device",)"
              R"("timestamp":"2024-01-02T03:04:05.000Z","change_amount":2,"currency":"SAR","customer":"C1",)"
              R"("bypass_grand_total_discount_validations":false,"grand_total_discount_percentage":10,)"
              R"("grand_total_discount_value":2,"returned_invoice_id":null,"is_return":false,"items":[)"
              R"({"id":"I1","quantity":1,"line_number":0,"rate":10,"total_applied_discount_value":0,)"
              R"("serial_number":null,"batch_number":null,"uom":"Nos","returned_line_id":null,"item_id":null,)"
              R"("discounted_quantity_from":null,"is_given_item":false,"invoice_offer_id":[],"picking_location":null},)"
              R"({"id":"I1","quantity":1,"line_number":1,"rate":10,"total_applied_discount_value":0,)"
              R"("serial_number":null,"batch_number":"B1","uom":"Nos","returned_line_id":null,"item_id":null,)"
              R"("discounted_quantity_from":null,"is_given_item":false,"invoice_offer_id":[],"picking_location":"L1"}],)"
              R"("payments":[{"payment_method":"Cash","paid_amount":20}],"is_submit":false,"is_ready_to_pay":false,)"
              R"("pdf_print_format":null,"sales_persons":[{"id":"SP1","allocated_percentage":100}],"due_date":null,)"
              R"("sales_order":null,"return_reason":null,"request_prepayment":false,"request_approval":false,)"
              R"("is_credit_facility":false,"api_version":17})";
        QCOMPARE(request.toRequestBody().toJson(), expected);
        // Reading the request back must give an equal one, so the reader and writer have to agree
        // on each field's key and on how an unset value is written.
        QCOMPARE(readJsonModel<ValidateTransactionIn>(json(writeJsonModel(request).toJson())), request);
    }

    void pricedAnswerReadsBack()
    {
        // The pdf fragment ends in a comma because the fixture puts another member straight after
        // it.
        const auto answer = readJsonModel<DraftInvoiceOut>(json(draftInvoiceJson(R"("pdf":"/files/INV-1.pdf",)")));
        QCOMPARE(answer.invoiceId, u"INV-1"_s);
        QCOMPARE(answer.items.constFirst().pickingLocation, (TitledItem{u"L1"_s, u"Shelf"_s}));
        QCOMPARE(answer.pdf, QUrl(u"/files/INV-1.pdf"_s));
        // The pick slip format is null in the body, while the other two have no key. Both cases
        // read as unset, unlike pdf, which must be present.
        QVERIFY(!answer.pickSlipPrintFormat && !answer.deliveryNoteStandardOnlinePdf && !answer.dueDate);
        QVERIFY(answer.approval.requiresApproval);
        QCOMPARE(readJsonModel<DraftInvoiceOut>(json(writeJsonModel(answer).toJson())), answer);

        // One unit at 100 gives the cart figures of its own that differ from the answer's, so the
        // 190 below can only have come from the server.
        POSCart cart({CartLine::fromItem({}, {}, {.id = u"I1"_s, .priceListRate = 100}, 0, 0)});
        // The body has negative figures, and the cart takes their magnitudes: -190 becomes 190 and
        // -5 percent becomes 5. Taxes are made positive one by one before adding, so 15 and -5
        // give 20; a plain sum would give 10.
        answer.applyTotalsTo(cart);
        QCOMPARE(cart.grandTotal(), 190.0);
        QCOMPARE(cart.outstandingAmount(), 190.0);
        QCOMPARE(cart.totalTaxes(), 20.0);
        QCOMPARE(cart.discountPercent(), 5.0);
        QCOMPARE(cart.discountValue(), 10.0);
        // Fetched totals outrank the local calculation even after a quantity changes, so the grand
        // total stays at 190. Only after clearFetchedData() does the cart count for itself again:
        // 5 units at 100 make 500.
        cart.lines().constFirst()->setEnteredQuantity(5);
        QCOMPARE(cart.grandTotal(), 190.0);
        cart.clearFetchedData();
        QCOMPARE(cart.total(), 500.0);
    }

    void strictReading_data()
    {
        // Column names and types must match the QFETCH calls in the test, since Qt Test looks them
        // up by name at run time.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failingKey");
        // Missing, null and wrongly typed are separate rows because a reader could easily accept
        // one while refusing another. For pdf all three must fail.
        QTest::newRow("missing pdf") << draftInvoiceJson("") << u"pdf"_s;
        QTest::newRow("null pdf") << draftInvoiceJson(R"("pdf":null,)") << u"pdf"_s;
        QTest::newRow("pdf as number") << draftInvoiceJson(R"("pdf":3,)") << u"pdf"_s;
    }

    void strictReading()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failingKey);
        try {
            (void)readJsonModel<DraftInvoiceOut>(json(body));
            QFAIL("the answer must not read");
        } catch (const JsonTypeError &error) {
            // The message has to open with the quoted key, so that an error caused by some other
            // field of this large body does not pass for the expected one.
            QVERIFY2(error.message().startsWith(u'"' + failingKey + u'"'), qPrintable(error.message()));
        }
    }

    void offers()
    {
        const auto offer = readJsonModel<OfferOut>(json(OfferJson));
        // The body says 2.0; a number with a zero fraction is accepted for an integer field.
        QCOMPARE(offer.priority, 2);
        QVERIFY(!offer.minimumQuantity);
        QVERIFY(offer.toDomain().isApplied->value());
        // The status is compared case-sensitively: "Applied" marks the offer as applied, "applied"
        // does not.
        auto lower = offer;
        lower.status = u"applied"_s;
        QVERIFY(!lower.toDomain().isApplied->value());
        QCOMPARE(writeJsonModel(ApplyOfferInputModel{u"INV-1"_s, u"O1"_s}).toJson(),
                 QByteArray(R"({"invoice":"INV-1","offer_id":"O1"})"));
    }

    void itemBecomesPOSItem()
    {
        const auto out = readJsonModel<ItemOut>(json(ItemJson));
        const POSItem item = out.toDomainModel();
        QCOMPARE(item.priceListRate, 12.0);
        QCOMPARE(item.maxAllowedQtyPerTransaction, 6.0);
        // The domain tax and unit rows carry the id of their item, I1, which the JSON rows lack;
        // the conversion fills it in from the enclosing item.
        QCOMPARE(item.taxes, (QList<ItemTax>{{u"VAT"_s, 15, u"I1"_s}}));
        QCOMPARE(item.uoms, (QList<ItemUnitOfMeasurement>{{u"I1"_s, u"Box"_s, 12}}));
        QCOMPARE(item.batches->constFirst().expiryDate, u"2030-01-01"_s);
        QCOMPARE(item.drugInfo->activeIngredients, QStringList{u"Paracetamol"_s});
        QVERIFY(item.drugInfo->fastMovingItem && !item.drugInfo->notes);
        QCOMPARE(item.companyGrossProfitCode, u"A"_s);
        QCOMPARE(item.companyCostMarkupPercentage, 12.5);
        // The coding object has a company part but no warehouse part, so the warehouse code comes
        // out empty instead of failing the read.
        QVERIFY(item.warehouseGrossProfitCode.isEmpty());
        QCOMPARE(item.attributes, (QList<ItemAttributes>{{u"Size"_s, u"L"_s}}));
        QVERIFY(!item.imageUrl && item.isBatchRequired);
        QCOMPARE(readJsonModel<ItemOut>(json(writeJsonModel(out).toJson())), out);

        // The whole coding object may be absent, leaving an empty code and a markup of 0. The
        // quantity limit removed further down is required, and leaving it out fails the read.
        const auto noCoding = readJsonModel<ItemOut>(without(json(ItemJson), u"coding"_s)).toDomainModel();
        QVERIFY(noCoding.companyGrossProfitCode.isEmpty());
        QCOMPARE(noCoding.companyCostMarkupPercentage, 0.0);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 readJsonModel<ItemOut>(without(json(ItemJson), u"max_allowed_qty_per_transaction"_s)));
        const auto page = readJsonModel<MasterItemDataOut>(json(R"({"num_left":3.0,"items":[],"package":"/files/p.zip"})"));
        QCOMPARE(page.numLeft, 3);
        QCOMPARE(page.package, QUrl(u"/files/p.zip"_s));
    }

    void templatesAndPrices()
    {
        const auto templates = readJsonModel<MasterTemplatesOut>(
            json(R"({"num_left":0,"templates":[{"id":"T","title":"Shirt","disabled":null,
                "attributes":[{"attribute":"Size","values":["S","M"]}]}]})"));
        // A null disabled flag is accepted and counts as not disabled.
        QVERIFY(!templates.templates.constFirst().disabled);
        QCOMPARE(templates.templates.constFirst().toDomainModel(),
                 (ItemTemplate{u"T"_s, u"Shirt"_s, {{std::nullopt, u"Size"_s, {u"S"_s, u"M"_s}}}}));
        // The values list holds a number where the template above has strings; it is refused
        // rather than turned into text.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<TemplateOut>(json(
                                                    R"({"id":"T","title":"T","attributes":[{"attribute":"A","values":[1]}]})")));
        const auto price = readJsonModel<ItemPriceOut>(
            json(R"({"id":"P","price_list_rate":12,"item_code":"I1","currency":"SAR","price_list":"Std"})"));
        // The two empty optionals have no key in the body; a price without them is still complete.
        QCOMPARE(price.toDomainModel(), (ItemPrice{u"P"_s, u"I1"_s, std::nullopt, std::nullopt, u"SAR"_s, 12, u"Std"_s}));
    }

    void absurdNumbersAreRefusedWhereTheyArrive_data()
    {
        // Each row names the model to read, a body with one number beyond the limit and the key
        // that must be blamed. The numbers are all finite doubles, so the parser accepts them and
        // the refusal has to come from the model reader.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        const QByteArray pdf = R"("pdf":"/files/INV-1.pdf",)";
        QTest::newRow("item price") << u"item"_s << QByteArray(ItemJson).replace(R"("price_list_rate":12)", R"("price_list_rate":1e308)")
                                    << u"price_list_rate"_s;
        // The limit applies to magnitude: -2e15 is refused although it is far below 1e15.
        QTest::newRow("item stock") << u"item"_s << QByteArray(ItemJson).replace(R"("quantity":12)", R"("quantity":-2e15)")
                                    << u"quantity"_s;
        QTest::newRow("price list rate")
            << u"price"_s << QByteArray(R"({"id":"P","price_list_rate":1e308,"item_code":"I1","currency":"SAR","price_list":"Std"})")
            << u"price_list_rate"_s;
        QTest::newRow("server's grand total") << u"invoice"_s
                                              << draftInvoiceJson(pdf).replace(R"("grand_total":-190)", R"("grand_total":-1e300)")
                                              << u"grand_total"_s;
        // The opening quote in the search text matters. It keeps "price_list_rate":100 in the same
        // line untouched, so only the plain rate becomes too large. The error names this nested
        // key directly, without a path through items.
        QTest::newRow("server's line rate") << u"invoice"_s
                                            << draftInvoiceJson(pdf).replace(R"("rate":100)", R"("rate":1.7976931348623157e308)")
                                            << u"rate"_s;
    }

    void absurdNumbersAreRefusedWhereTheyArrive()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        try {
            // A name other than "item" or "price" is read as a draft invoice, so a row for another
            // model needs its own branch here.
            if (model == u"item"_s) {
                (void)readJsonModel<ItemOut>(json(body));
            } else if (model == u"price"_s) {
                (void)readJsonModel<ItemPriceOut>(json(body));
            } else {
                (void)readJsonModel<DraftInvoiceOut>(json(body));
            }
            QFAIL("the answer must not read");
        } catch (const JsonTypeError &error) {
            // Start and end are checked separately: the start shows which field was refused, the
            // end that it was refused for its size and not for a wrong type.
            QVERIFY2(error.message().startsWith(u'"' + key + u"\": "_s), qPrintable(error.message()));
            QVERIFY2(error.message().endsWith(u" is beyond the largest number the client takes (1e15)"_s),
                     qPrintable(error.message()));
        }
    }

    void theLargestNumbersStillMakeFiniteAmounts()
    {
        // Exactly 1e15 must still be read, so the limit is inclusive.
        const QByteArray body = QByteArray(ItemJson).replace(R"("price_list_rate":12)", R"("price_list_rate":1e15)");
        const POSItem item = readJsonModel<ItemOut>(json(body)).toDomainModel();
        const auto line = CartLine::fromItem({{u"VAT"_s, 15, false}}, {u"SAR"_s, u"SAR"_s}, item, 0, 0);
        // With the 1e15 that the refusal message names, price times quantity is about 1e30. That
        // leaves ample room below a double's maximum of about 1.8e308 for tax and discount on top.
        line->setEnteredQuantity(JsonReader::LargestNumber);
        POSCart cart({line}, 10);
        // Infinity or NaN in one amount would spread into those computed from it, so the chain is
        // checked from the line's net to the cart's grand total.
        for (const double amount : {line->lineNet(), line->lineTaxValue(), line->lineTaxedTotal(), cart.total(),
                                    cart.discountValue(), cart.grandTotal()}) {
            QVERIFY(std::isfinite(amount));
        }
    }

    void customerBecomesPOSCustomer()
    {
        const auto out = readJsonModel<CustomerOut>(json(CustomerJson));
        const POSCustomer customer = out.toDomainModel();
        QCOMPARE(customer.creditLimit, 1000.0);
        QCOMPARE(customer.totalUnpaid(), 150.0);
        QVERIFY(!customer.customerGroup && !customer.territory);
        // The body has no key for mobile numbers, and the result is an empty list.
        QCOMPARE(customer.mobileNumbers, QList<POSCustomerPhone>());
        QCOMPARE(customer.emails, (QList<POSCustomerEmail>{{u"C1"_s, u"ali@example.com"_s}}));
        const CustomerAddress address = customer.addresses->constFirst();
        // The address has no title in the body, so its id A1 serves as the title. The country
        // likewise arrives as a bare name: it fills the title and leaves the code empty.
        QCOMPARE(address.addressTitle, u"A1"_s);
        QCOMPARE(address.country.title, u"Saudi Arabia"_s);
        QVERIFY(address.country.code.isEmpty());
        // The configuration takes over the customer's id, and its null members stay unset. An
        // object full of nulls still gives a configuration, whereas leaving out the key, as at the
        // end of this test, gives none.
        QCOMPARE(customer.zatcaConfig, (CustomerZatcaConfig{u"C1"_s, std::nullopt, std::nullopt, {}}));
        QCOMPARE(readJsonModel<CustomerOut>(json(writeJsonModel(out).toJson())), out);

        // A null customer type is refused, although a null customer group is accepted above.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 readJsonModel<CustomerOut>(with(json(CustomerJson), u"customer_type"_s, QJsonValue())));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 readJsonModel<CustomerOut>(without(json(CustomerJson), u"customer_addresses"_s)));
        QVERIFY(!readJsonModel<CustomerOut>(without(json(CustomerJson), u"zatca_config"_s)).toDomainModel().zatcaConfig);
    }

    void customerRequests()
    {
        POSCustomer customer = readJsonModel<CustomerOut>(json(CustomerJson)).toDomainModel();
        // An unset email list must still be sent as an empty array, not as null.
        customer.emails.reset();
        const QByteArray expected = R"({"name":"Ali","group":null,"type":"Individual","territory":null,"phone":"0500",)"
                                    R"("phones":[],"emails":[],"email":null,"national_id":null,"notes":null,"vat":"",)"
                                    R"("zatca_buyer_ids":[{"code":"CRN","value":"1"}]})";
        // The buyer ids come from the second argument; the customer's own configuration has none.
        // With no VAT number known, vat is sent as an empty string while the other unset text
        // fields are null.
        QCOMPARE(writeJsonModel(CreateCustomerIn::fromDomainModel(customer, {{u"CRN"_s, u"1"_s}})).toJson(), expected);

        // The number in the configuration is used as long as the customer's own vatNumber is
        // unset. Once that is assigned it wins even when empty, so 300 gives way to an empty
        // string and a cleared number is not brought back.
        customer.zatcaConfig->vat = u"300"_s;
        QCOMPARE(customerVatForRequest(customer), u"300"_s);
        customer.vatNumber = QString();
        QCOMPARE(customerVatForRequest(customer), QString());

        // A phone is required to create a customer; without one the conversion throws before there
        // is a request to send.
        customer.phone.reset();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CreateCustomerIn::fromDomainModel(customer, {}));

        CustomerAddress address = customer.addresses->constFirst();
        QCOMPARE(writeJsonModel(UpdateCustomerAddressIn::fromDomainModel(address)).toJson(),
                 QByteArray(R"({"customer":"C1","address":"A1","country":"Saudi Arabia","city":"Riyadh","area":null,)"
                            R"("address_type":"Billing","address_title":"A1","address_line1":"Street","address_line2":null,)"
                            R"("building_number":null,"postal_code":null})"));
        // An update needs the id to say which address it changes, so it throws without one. The
        // request for a new address works without it and adds the POS profile. The title is still
        // A1 because it became a separate field when the customer was converted.
        address.addressId.reset();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, UpdateCustomerAddressIn::fromDomainModel(address));
        QCOMPARE(writeJsonModel(CustomerAddressInputModel::fromDomainModel(address, u"POS-1"_s)).toJson(),
                 QByteArray(R"({"customer":"C1","country":"Saudi Arabia","city":"Riyadh","area":null,)"
                            R"("address_type":"Billing","address_title":"A1","address_line1":"Street","address_line2":null,)"
                            R"("building_number":null,"postal_code":null,"pos_profile":"POS-1"})"));

        const auto balance = readJsonModel<POSCustomerBalanceOutputModel>(
            json(R"({"company":"Co","total_unpaid":6200,"credit_limit":5000,"company_credit_limit":0})"));
        // 5000 less 6200 is -1200: credit that is overdrawn stays negative and is not cut off at
        // zero.
        QCOMPARE(balance.toDomainModel().availableCredit, -1200.0);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<POSCustomerBalanceOutputModel>(
                                                    json(R"({"total_unpaid":1,"credit_limit":1,"company_credit_limit":0})")));
    }

    void profileMasterData()
    {
        // A default model must survive being written and read, so its defaults have to satisfy the
        // strict reader.
        const QJsonObject written = json(writeJsonModel(MasterDataOut{}).toJson());
        QCOMPARE(readJsonModel<MasterDataOut>(written), MasterDataOut{});
        // Counts the top-level keys, so a field added to or dropped from the written form shows up
        // here and the number must be changed with it.
        QCOMPARE(written.keys().size(), 49);

        // The fraction in 15.9 is cut off, not rounded, giving 15 minutes.
        QJsonObject sent = without(with(written, u"update_item_stock_interval_in_minutes"_s, 15.9), u"active_ingredients"_s);
        sent = with(without(sent, u"cash_customer"_s), u"print_formats"_s, QJsonObject());
        const auto data = readJsonModel<MasterDataOut>(sent);
        QCOMPARE(data.updateItemStockIntervalInMinutes, 15);
        // A missing ingredient list reads as empty, a missing cash customer as unset, and an empty
        // print_formats object as no format. A format that is a number and a missing serials key
        // are both refused below.
        QVERIFY(data.activeIngredients.isEmpty() && !data.cashCustomer && !data.printFormat());
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 readJsonModel<MasterDataOut>(with(sent, u"print_formats"_s, QJsonObject{{u"mobile"_s, 3}})));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<MasterDataOut>(without(sent, u"serials"_s)));

        // The third field has no key in the body and comes out as an empty string.
        QCOMPARE(readJsonModel<SerialOut>(json(R"({"serial_number":"S1","item_code":"I1","status":"Active"})")).toDomainModel(),
                 (POSSerial{u"S1"_s, u"I1"_s, QString(), u"Active"_s}));
        QCOMPARE(SalesTaxOut({u"VAT"_s, u"VAT 15"_s, 15, true}).toDomainModel(), (SalesTax{{u"VAT"_s, u"VAT 15"_s, 0}, 15, true}));
    }

    void profileList()
    {
        const auto list = readJsonModel<POSProfileListOut>(json(R"({"profiles":[
            {"id":"P1","title":"Main","currency":{"id":"SAR","title":"SAR"},"separate_cashier_from_sales_user":true,
             "payment_methods":[{"id":"Cash","title":"Cash","type":"Cash","amount":10.125,"is_read_only":true}]},
            {"id":"P2","title":"Side","currency":{"id":"SAR","title":"SAR"},"separate_cashier_from_sales_user":false,
             "payment_methods":[],"user":{"cashier":false,"sales":true}}]})"));
        const QList<POSProfile> profiles = list.toDomainModel();
        // The first profile has no user object, and both flags then default to true. The second
        // one shows that flags sent by the server are kept.
        QCOMPARE(profiles.at(0).user, (ProfileUser{true, true}));
        QCOMPARE(profiles.at(1).user, (ProfileUser{false, true}));
        const POSShiftAmount cash = profiles.at(0).shiftAmounts.constFirst();
        // 10.125 is exact in binary, so this is a true tie at the third decimal: it rounds up to
        // 10.13, where rounding half to even would give 10.12.
        QCOMPARE(cash.openingAmount, m(10.13));
        QCOMPARE(cash.expectedClosingAmount, Money());
        QCOMPARE(cash.transactionCount.paymentMethod, u"Cash"_s);
        QVERIFY(cash.isReadOnly && profiles.at(0).separateCashierFromSalesUser);
    }

    void stockAndQuickInfo()
    {
        const auto info = readJsonModel<ItemQuickInfoOut>(
            json(R"({"items":[{"item_code":"I1","qty":12,"reserved_qty":5,"applicable_for_offer":true},
                              {"item_code":"I2","qty":12,"applicable_for_offer":false}]})"));
        // Available stock is quantity less reserved, 12 - 5 = 7. The second item sends no reserved
        // quantity, which counts as 0 and leaves 12.
        QCOMPARE(info.items.at(0).availableQty(), 7.0);
        QCOMPARE(info.items.at(1).availableQty(), 12.0);
        const auto stock = readJsonModel<ItemListStockOut>(
            json(R"({"items":[{"item_code":"I1","qty":6.5,"warehouse_stock":[
                {"warehouse":"A","qty":2.5,"reserved_qty":0,"qty_in_transit":0,"ordered_qty":0},
                {"warehouse":"B","qty":4,"reserved_qty":1,"qty_in_transit":2,"ordered_qty":3}]}]})"));
        QList<WarehouseStock> rows;
        for (const auto &row : stock.items.constFirst().warehouseStock) {
            rows.append(row.toDomainModel());
        }
        // Only the qty fields are added, 2.5 + 4 = 6.5; the reserved, in-transit and ordered
        // amounts of warehouse B do not change the total.
        QCOMPARE(WarehouseListExtensions::totalQty(rows), 6.5);
        // An id and a title alone are not enough for a picking location here, so the read is
        // refused.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readJsonModel<PickingLocationOut>(json(R"({"locations":[{"id":"L","title":"L"}]})")));
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include after it is required because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWireModels)
#include "tst_wire_models.moc"
