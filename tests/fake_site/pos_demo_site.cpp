/*
 * Builds a demo point-of-sale site on a FakeSite. Items and customers are worked out from an
 * index, so the pages, the zip package, the prices and the seeded documents agree without a shared
 * table. installPosEndpoints() registers the common endpoints and hands back desks that book
 * something; addPosEndpoints() adds little to that, while addDemoSite() ties stock, orders,
 * listings, payments and accounts to the same desks. Handlers capture desks by copy and the desks
 * are still configured afterwards, which relies on copies sharing their state. Some paths are
 * registered twice, first with a small answer and later with a fuller one, so call order matters.
 */
#include "pos_demo_site.h"

#include "fake_customer_accounts.h"
#include "fake_customer_desk.h"
#include "fake_draft_invoices.h"
#include "fake_listings.h"
#include "fake_material_requests.h"
#include "fake_payment_entries.h"
#include "fake_quotations.h"
#include "fake_shift_desk.h"
#include "fake_site_orders.h"
#include "fake_site_state.h"
#include "periphery_endpoints.h"

#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/models/item_models.h"
#include "pos_v3/models/master_data_models.h"
#include "pos_v3/models/stock_models.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// demoItem() deals the items out over these by index % 3, so item 4 is in Cosmetics. demoProfile()
// lists the same groups, so an item's group is one the profile knows.
const QStringList ItemGroups{u"Medicines"_s, u"Cosmetics"_s, u"Baby care"_s};
const QString PriceList = u"Standard Selling"_s;

/// The answer envelope around data already written as JSON text.
FakeResponse envelopeOf(const QByteArray &data)
{
    // The text goes in as it is, so it must be one complete JSON value: an empty one would leave
    // "data" without a value and break the whole answer.
    return FakeResponse{.body = "{\"message\":{\"data\":" + data
                                + ",\"message\":\"\",\"error_code\":\"\",\"developer_message\":\"\"}}"};
}

template<typename Model>
FakeResponse modelAnswer(const Model &model)
{
    return envelopeOf(writeJsonModel(model).toJson());
}

FakeResponse jsonAnswer(const QJsonObject &object)
{
    return envelopeOf(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

/// The row offset a "page" token stands for: absent is the first page.
int pageOffset(const RecordedRequest &request)
{
    // A token is "p" and a row number, as pageToken() writes it: "p200" gives 200. A page value
    // without the "p" is passed over, and a "p" followed by something other than a number reads as
    // 0, so both lead to the first page.
    for (const auto &[key, value] : request.query) {
        if (key == "page"_L1 && value.startsWith(u'p')) {
            return value.mid(1).toInt();
        }
    }
    return 0;
}

QString pageToken(int offset)
{
    return u"p"_s + QString::number(offset);
}

// Depends on nothing but its arguments, so an item comes out alike in a page and in the package.
// Item 30, for one, has quantity 130, rate 35 and barcode "629000000030", is in Medicines with
// drug details, and is tracked by batch and by serial number alike.
ItemOut demoItem(int index, int templateCount)
{
    ItemOut item;
    item.id = demoItemCode(index);
    item.title = u"Demo item "_s + QString::number(index);
    item.quantity = 100 + index % 50;
    // Runs from 5 to 44. The same sum is written out again for the price list, the quotation
    // pricing and lines and the material requests, so a change here has to be made there too, or
    // the prices of one item differ between endpoints.
    item.priceListRate = 5 + index % 40;
    item.maxAllowedDiscountPercent = 10;
    const QString group = ItemGroups[index % ItemGroups.size()];
    item.itemGroup = TitledItem{group, group};
    item.barcodes = {u"629%1"_s.arg(index, 9, 10, QChar(u'0'))};
    item.taxes = {ItemTaxOut{u"VAT 15%"_s, 15}};
    if (index % 10 == 0) {
        item.hasBatchNumber = true;
        item.batches = {BatchOut{u"B-%1-1"_s.arg(index), u"2024-01-01"_s, u"2030-12-31"_s, 50}};
    }
    item.hasSerialNumber = demoItemHasSerials(index);
    item.uom = u"Unit"_s;
    item.uoms = {ItemUOMOut{u"Unit"_s, 1}, ItemUOMOut{u"Box"_s, 12}};
    item.maxAllowedQtyPerTransaction = 20;
    item.description = u"Demo item number "_s + QString::number(index);
    if (index % 3 == 0) {
        ItemDrugInfoOut drug;
        drug.genericName = u"Paracetamol"_s;
        drug.manufacturingCompany = u"Demo Pharma"_s;
        drug.activeIngredients = {u"Paracetamol"_s};
        drug.storageTemperature = 25;
        drug.arabicName = u"صنف تجريبي "_s + QString::number(index);
        item.drugInfo = drug;
    }
    item.alternatives = {demoItemCode(index + 1)};
    // The same drug: the next two items of the same content.
    item.equivalents = index % 3 == 0 ? QStringList{demoItemCode(index + 3), demoItemCode(index + 6)} : QStringList{};
    // Every twentieth item from item 1 on is a variant. The check on templateCount also keeps the
    // modulo from dividing by zero. With 5 templates, items 1, 21, 41 and 61 all belong to TMPL-1
    // and come out as Small Red, Large Blue, Small Blue and Large Red, so each pair of values
    // occurs.
    if (templateCount > 0 && index % 20 == 1) {
        item.variantOf = u"TMPL-%1"_s.arg(index % templateCount);
        item.itemAttributes = {ItemAttributesOut{u"Size"_s, index % 40 == 1 ? u"Small"_s : u"Large"_s},
                               ItemAttributesOut{u"Colour"_s, index % 60 == 1 ? u"Red"_s : u"Blue"_s}};
    }
    item.brand = u"Brand "_s + QString::number(index % 7);
    item.minimumSellingRate = 1;
    return item;
}

// Index 0 is the profile's cash customer; the customer pages start from 1. Padding keeps the ids
// and phones at one length: customer 7 is "CUST-00007" with the phone "+966500000007".
CustomerOut demoCustomer(int index)
{
    CustomerOut customer;
    customer.id = u"CUST-%1"_s.arg(index, 5, 10, QChar(u'0'));
    customer.title = u"Demo customer "_s + QString::number(index);
    customer.customerGroup = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.territory = TitledItem{u"Riyadh"_s, u"Riyadh"_s};
    AddressOutputModel address;
    address.addressId = customer.id + u"-Billing"_s;
    address.country = u"Saudi Arabia"_s;
    address.city = u"Riyadh"_s;
    address.addressType = u"Billing"_s;
    address.addressTitle = customer.title;
    address.addressLine1 = u"Street "_s + QString::number(index);
    address.countryCode = u"sa"_s;
    address.area = u"Al Olaya"_s;
    address.buildingNumber = u"%1"_s.arg(1000 + index);
    address.postalCode = u"%1"_s.arg(12000 + index);
    customer.customerAddresses = {address};
    customer.phone = u"+96650%1"_s.arg(index, 7, 10, QChar(u'0'));
    customer.customerPhones = {u"+96655%1"_s.arg(index, 7, 10, QChar(u'0'))};
    customer.email = u"customer%1@example.com"_s.arg(index);
    customer.customerEmails = {u"other%1@example.com"_s.arg(index)};
    customer.creditLimit = 1000;
    // A VAT number as the tax authority issues them: fifteen digits, the first and the last a 3.
    customer.zatcaConfig = CustomerZatcaConfigOut{u"3%1"_s.arg(index, 13, 10, QChar(u'0')) + u"3"_s, address.addressId,
                                                  {ZatcaConfigBuyerIdsOut{u"CRN"_s, u"Commercial Registration Number"_s,
                                                                          u"CR-"_s + QString::number(index)}}};
    // An id of a type the customer form does not know, so never shows.
    if (index == 9) {
        customer.zatcaConfig->buyerIds.append(ZatcaConfigBuyerIdsOut{u"OTH"_s, u"Other id"_s, u"OT-9"_s});
    }
    return customer;
}

// Built anew for each master data request. The grand total limits, 10 percent and 50, are written
// out again in the pricing of the draft invoices and of the quotations, and the three should stay
// equal.
MasterDataOut demoProfile(const PosDemoData &data)
{
    MasterDataOut profile;
    profile.allowGrandTotalDiscount = true;
    profile.allowOnHoldTransactions = true;
    profile.maximumTransactionHoldingTimeMinutes = 120;
    profile.maximumOnHoldTransactions = 5;
    profile.maxGrandTotalDiscountPercentage = 10;
    profile.maxGrandTotalDiscountAmount = 50;
    profile.maximumItemDiscountPercentage = 15;
    profile.allowPartialPayment = true;
    profile.allowUserToEditDiscount = true;
    profile.allowItemRateEditOnReturnInvoice = true;
    profile.enableLocationBasedItemPicking = data.locationBasedPicking;
    profile.allowUserToAddSalesPersonOnTransaction = true;
    profile.deviceName = u"Demo device"_s;
    profile.currency = TitledItem{u"SAR"_s, u"Saudi Riyal"_s};
    profile.paymentMethods = {PaymentMethodOut{u"Cash"_s, u"Cash"_s, true}, PaymentMethodOut{u"Card"_s, u"Card"_s, false}};
    profile.lookups.customerGroups = {TitledItem{u"Individual"_s, u"Individual"_s}, TitledItem{u"Corporate"_s, u"Corporate"_s}};
    profile.lookups.customerTypes = {TitledItem{u"Individual"_s, u"Individual"_s}, TitledItem{u"Company"_s, u"Company"_s}};
    profile.lookups.territories = {TitledItem{u"Riyadh"_s, u"Riyadh"_s}, TitledItem{u"Jeddah"_s, u"Jeddah"_s}};
    for (const QString &group : ItemGroups) {
        profile.lookups.itemGroups.append(TitledItem{group, group});
    }
    if (data.withPrintFormat) {
        // value_or() takes its argument ready made, so the bundled template is read even when
        // another format is sent, and its absence from the resources throws in both cases. Base64
        // is plain ASCII, which makes fromLatin1() enough.
        profile.printFormats.desktop
            = data.sentPrintFormat.value_or(QString::fromLatin1(demoReceiptTemplate().toUtf8().toBase64()));
        profile.printFormats.pickSlipPrintFormatMobile = QString::fromLatin1(QByteArray("<p>{{sales_order}}</p>").toBase64());
    }
    profile.cashCustomer = demoCustomer(0);
    profile.updateItemStockIntervalInMinutes = 30;
    profile.offlineCreditLimit = 500;
    profile.defaultCountryCode = u"sa"_s;
    profile.isZatcaEnabled = true;
    profile.taxes = {SalesTaxOut{u"VAT 15%"_s, u"VAT 15%"_s, 15, true}};
    profile.hideUnavailableItems = false;
    for (int index = 0; index < data.itemCount; ++index) {
        // An item only says that it has serial numbers; the numbers themselves travel here, two
        // for each such item: "SN-5-1" and "SN-5-2" for item 5, then "SN-30-1" and so on. The same
        // test sets the item's flag, so the two agree.
        if (demoItemHasSerials(index)) {
            for (int serial = 1; serial <= 2; ++serial) {
                profile.serials.append(SerialOut{u"SN-%1-%2"_s.arg(index).arg(serial), demoItemCode(index), std::nullopt,
                                                 u"Active"_s});
            }
        }
    }
    profile.warehouse = u"Main Store"_s;
    profile.validateOnChange = true;
    profile.activeIngredients = {ActiveIngredientOut{u"Paracetamol"_s, u"Paracetamol"_s, u"Analgesics"_s}};
    profile.countries = {CountryOut{u"Saudi Arabia"_s, u"Saudi Arabia"_s, u"sa"_s}};
    profile.uoms = {UomOut{u"Unit"_s, true}, UomOut{u"Box"_s, true}};
    profile.priceList = PriceList;
    profile.salesPersons = {TitledItem{u"SP-1"_s, u"Sara"_s}, TitledItem{u"SP-2"_s, u"Omar"_s}};
    profile.defaultTransactionType = u"Cash"_s;
    return profile;
}

/// The index of a demo item from the seed that is neither batch- nor serial-tracked.
int plainDemoItem(const PosDemoData &data, int seed)
{
    // Gives 1 to itemCount - 1 and so needs at least two items, since with one the modulo would
    // divide by zero. A tracked item moves on to the next and wraps to 1 after the last; item 1 is
    // plain, so the search ends. Of 100 items, seed 9 starts at 10, a batch item, and gives 11.
    int index = 1 + seed % (data.itemCount - 1);
    while (index % 10 == 0 || demoItemHasSerials(index)) {
        index = 1 + index % (data.itemCount - 1);
    }
    return index;
}

/// Four stored quotations of demo customers and items (the last with a line discount and the free gift),
/// drafts priced like the draft invoices, and a free gift offered (and applied) on every draft. New
/// drafts know every demo customer (the cash customer too); the caller looks up the others.
FakeQuotations demoQuotations(const PosDemoData &data)
{
    FakeQuotations quotations;
    quotations.setCustomers(demoCustomers(data));
    QuotationPricing pricing{.maxGrandTotalDiscountPercent = 10,
                             .maxGrandTotalDiscountAmount = 50,
                             .maxItemDiscountPercent = 10,
                             .includedTaxId = u"VAT 15%"_s,
                             .includedTaxPercent = 15};
    for (int index = 0; index < data.itemCount; ++index) {
        pricing.itemRates.insert(demoItemCode(index), 5.0 + index % 40);
    }
    quotations.setPricing(pricing);
    // Seed 7 gives item 8 once there are nine items or more. The draft invoices' gift and the
    // title of the gift line further down use the same seed, so a change has to reach all three.
    const GivenItemOffer gift{u"Free gift"_s, demoItemCode(plainDemoItem(data, 7)), 1, u"Unit"_s};
    quotations.setGivenItemOffer(gift);
    // Quotation n starts at item n, so both loops stop at the end of a small catalogue. QTN-0003
    // has items 3, 4 and 5 in quantities 1, 2 and 3, at 8, 9 and 10 each: 56 in all.
    for (int number = 1; number <= 3 && number < data.itemCount; ++number) {
        FakeStoredQuotation quotation{.id = u"QTN-%1"_s.arg(number, 4, 10, QChar(u'0')),
                                      .date = QDate(2024, 3, number),
                                      .customer = demoCustomer(number)};
        for (int line = 0; line < number && number + line < data.itemCount; ++line) {
            const int index = number + line;
            quotation.lines.append(QuotationItemOut{.lineId = quotation.id + u"-R"_s + QString::number(line + 1),
                                                    .id = demoItemCode(index),
                                                    .title = u"Demo item "_s + QString::number(index),
                                                    .rate = 5.0 + index % 40,
                                                    .itemId = quotation.id + u"-R"_s + QString::number(line + 1),
                                                    .priceListRate = 5.0 + index % 40,
                                                    .quantity = double(line + 1),
                                                    .uom = u"Unit"_s});
        }
        quotations.addStoredQuotation(quotation);
    }
    // A quotation with a line discount and the gift its offer gave: 3 of demo item 2 (7.00) at 6.30 after
    // 0.70 off a unit, 18.90, and the free item.
    if (data.itemCount > 2) {
        FakeStoredQuotation discounted{.id = u"QTN-0004"_s, .date = QDate(2024, 3, 4), .customer = demoCustomer(4)};
        discounted.lines = {QuotationItemOut{.lineId = u"QTN-0004-R1"_s,
                                             .id = demoItemCode(2),
                                             .title = u"Demo item 2"_s,
                                             .rate = 6.30,
                                             .discountAmount = 0.70,
                                             .itemId = u"QTN-0004-R1"_s,
                                             .priceListRate = 7,
                                             .quantity = 3,
                                             .uom = u"Unit"_s},
                            QuotationItemOut{.lineId = u"QTN-0004-"_s + gift.name,
                                             .id = gift.itemCode,
                                             .title = u"Demo item "_s + QString::number(plainDemoItem(data, 7)),
                                             .invoiceOfferId = {gift.name},
                                             .isGivenItem = true,
                                             .itemId = u"QTN-0004-"_s + gift.name,
                                             .quantity = gift.quantity,
                                             .uom = gift.unit}};
        quotations.addStoredQuotation(discounted);
    }
    return quotations;
}

/// Material requests of the demo profile's store: inward ones in every state (more than a page of
/// them) and outward ones, each with up to three demo items, and the warehouses to request from.
FakeMaterialRequests demoMaterialRequests(const PosDemoData &data)
{
    FakeMaterialRequests requests;
    const QStringList warehouses{u"Central Store"_s, u"North Branch"_s, u"Airport Branch"_s};
    requests.setWarehouses(warehouses);
    const QList<std::pair<QString, QString>> states{{u"Pending"_s, u"In Transit"_s}, {u"Pending"_s, QString()},
                                                    {u"Stopped"_s, u"In Transit"_s}, {u"Received"_s, u"Completed"_s},
                                                    {u"Ordered"_s, QString()},       {u"Cancelled"_s, QString()}};
    constexpr int InwardCount = 24;
    // MR-0025 to MR-0037: outward requests in every state, more than one of each.
    constexpr int OutwardCount = 13;
    for (int number = 1; number <= InwardCount + OutwardCount; ++number) {
        const bool inward = number <= InwardCount;
        // The three warehouses and the six states both turn with the number, so a state stays with
        // one warehouse: MR-0001 and MR-0007 are both Pending without a transfer status, from
        // North Branch. The 24 inward requests hold each state four times.
        const QString other = warehouses.at(number % warehouses.size());
        const auto &[status, transferStatus] = states.at(number % states.size());
        FakeMaterialRequest request{.id = u"MR-%1"_s.arg(number, 4, 10, QChar(u'0')),
                                    .status = status,
                                    .transferStatus = transferStatus,
                                    .transferType = inward ? u"Inward"_s : u"Outward"_s,
                                    .sourceWarehouse = inward ? other : u"Main Store"_s,
                                    .targetWarehouse = inward ? u"Main Store"_s : other,
                                    .scheduleDate = QDate(2024, 5, 1).addDays(number).toString(Qt::ISODate)};
        // One to three lines. Neighbouring lines have consecutive seeds, yet two can end on the
        // same item when the first skips a tracked one: of 100 items, MR-0013 has the seeds 39 and
        // 40, and both give item 41.
        for (int line = 0; line <= number % 3; ++line) {
            const int index = plainDemoItem(data, number * 3 + line);
            request.lines.append(FakeMaterialRequestLine{.itemCode = demoItemCode(index),
                                                         .itemName = u"Demo item "_s + QString::number(index),
                                                         .rate = 5.0 + index % 40,
                                                         .qty = double(line + 2),
                                                         .uom = u"Unit"_s});
        }
        requests.addRequest(request);
    }
    return requests;
}

// With a package, the first page holds its address and no items, and the token jumps past the
// packaged ones. For 100 items, 60 of them packaged, and a page size of 30, the first answer says
// "p60" with 40 left, the next brings items 60 to 89 and says "p90" with 10 left, and the last
// brings 90 to 99.
FakeResponse itemPage(const PosDemoData &data, const FakeSite &site, int offset)
{
    MasterItemDataOut page;
    int first = offset;
    if (offset == 0 && data.packagedItemCount > 0) {
        page.package = site.url(posPackagePath());
        first = data.packagedItemCount;
        page.nextPage = pageToken(first);
        page.numLeft = data.itemCount - first;
        return modelAnswer(page);
    }
    const int end = std::min(first + data.pageSize, data.itemCount);
    for (int index = first; index < end; ++index) {
        page.items.append(demoItem(index, data.templateCount));
    }
    // The last page still carries a token; the end is told by numLeft reaching 0. Taking the
    // larger value keeps the token from pointing back when the offset lies past the end.
    page.nextPage = pageToken(std::max(end, first));
    page.numLeft = data.itemCount - std::max(end, first);
    return modelAnswer(page);
}

// Pages as itemPage() does, without the package, for a page model that has nextPage and numLeft.
// `make` adds the row of one index to the page and is called in index order.
template<typename Page, typename Make>
FakeResponse pagedAnswer(int offset, int total, int pageSize, Make make)
{
    Page page;
    const int end = std::min(offset + pageSize, total);
    for (int index = offset; index < end; ++index) {
        make(page, index);
    }
    page.nextPage = pageToken(std::max(end, offset));
    page.numLeft = total - std::max(end, offset);
    return modelAnswer(page);
}

QByteArray itemsJson(const PosDemoData &data, int first, int end)
{
    JsonArrayWriter array;
    for (int index = first; index < end; ++index) {
        array.append(writeJsonModel(demoItem(index, data.templateCount)));
    }
    return array.toJson();
}
} // namespace

QString posPackagePath()
{
    return u"/files/items-package.zip"_s;
}

QString demoItemCode(int index)
{
    // Six digits, so the codes sort as their numbers do up to 999999. demoItemTitle() takes the
    // prefix and the number apart again and must follow a change of format.
    return u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0'));
}

bool demoItemHasSerials(int index)
{
    // Items 5, 30, 55, 80 and so on; every second one, such as 30, also falls on the batch rule of
    // demoItem().
    return index % 25 == 5;
}

QString demoReceiptTemplate()
{
    QFile file(u":/fake_site/demo_receipt.html"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The demo receipt template is missing from the resources");
    }
    return QString::fromUtf8(file.readAll());
}

QList<CustomerOut> demoCustomers(const PosDemoData &data)
{
    QList<CustomerOut> customers;
    // Runs to customerCount inclusive: with 50, that is the cash customer 0 and the 50 that the
    // customer pages list.
    for (int index = 0; index <= data.customerCount; ++index) {
        customers.append(demoCustomer(index));
    }
    return customers;
}

QByteArray demoItemPackage(const PosDemoData &data)
{
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) {
        qFatal("cannot create the demo item package");
    }
    // A zip takes one open entry at a time, so each is closed before the next is added. The
    // written size is compared too, as a short write would leave a truncated entry; for the empty
    // folder entry both sides are 0.
    const auto addFile = [&zip](const QString &name, const QByteArray &content) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(content) != content.size()) {
            qFatal("cannot write the demo item package");
        }
        file.close();
    };
    addFile(u"items/"_s, {});
    // At least 1: a step of 0 would keep the loop from ever ending.
    const int perFile = std::max(data.itemsPerPackageFile, 1);
    for (int first = 0; first < data.packagedItemCount; first += perFile) {
        // Files are named after their first item: 60 packaged items at 25 a file give
        // items-0.json, items-25.json and items-50.json, the last with ten items.
        const int end = std::min(first + perFile, data.packagedItemCount);
        addFile(u"items/items-%1.json"_s.arg(first), itemsJson(data, first, end));
    }
    // Closing writes the zip's directory at the end of the buffer, so it has to come before the
    // data is taken.
    zip.close();
    return buffer.data();
}

namespace
{
/// The desks of the POS endpoints that book something.
struct PosDesks {
    FakeDraftInvoices invoices;
    FakeShiftDesk shifts;
    FakeCustomerDesk customers;
};

/// The title of a demo item code ("Demo item 2" for "ITEM-000002"); empty for another code.
QString demoItemTitle(const QString &itemCode)
{
    // Stays false for another prefix and when the rest is not a number. toInt() reads base 10, so
    // the leading zeros do not matter. The catalogue is not consulted: a code past its end gets a
    // title too.
    bool valid = false;
    const int index = itemCode.startsWith("ITEM-"_L1) ? itemCode.mid(5).toInt(&valid) : 0;
    return valid ? u"Demo item "_s + QString::number(index) : QString();
}

// Registers what both kinds of site share and returns handles to desks, so that the caller can go
// on tying them to others after their endpoints are in place. Needs at least two items, as the
// gift and the seeded documents come from plainDemoItem(). `state` may be null, and then these
// desks join no state file.
PosDesks installPosEndpoints(FakeSite &site, const PosDemoData &data, FakeSiteState *state)
{
    // Zipped once here and copied into the handler, not made again on each download. With no
    // packaged items the path answers an empty body, and itemPage() does not send its address.
    const QByteArray package = data.packagedItemCount > 0 ? demoItemPackage(data) : QByteArray();
    site.addEndpoint("GET", posPackagePath(), [package](const RecordedRequest &) {
        return FakeResponse{.body = package, .contentType = "application/zip"};
    });

    // Master data.
    site.addEndpoint("GET", posEndpointPath(u"get_master_data"_s),
                     [data](const RecordedRequest &) { return modelAnswer(demoProfile(data)); });
    // Holds the site by reference, so the site has to be alive whenever the handler runs; its
    // address goes into the first page.
    site.addEndpoint("GET", posEndpointPath(u"get_item_master_data"_s), [data, &site](const RecordedRequest &request) {
        return itemPage(data, site, pageOffset(request));
    });
    site.addEndpoint("GET", posEndpointPath(u"get_item_price_master_data"_s), [data](const RecordedRequest &request) {
        return pagedAnswer<MasterItemPriceOut>(pageOffset(request), data.itemCount, data.pageSize,
                                               [](MasterItemPriceOut &page, int index) {
                                                   page.itemPrices.append(ItemPriceOut{
                                                       u"PRICE-"_s + QString::number(index), 5.0 + index % 40,
                                                       demoItemCode(index), std::nullopt, u"SAR"_s, std::nullopt,
                                                       PriceList});
                                               });
    });
    site.addEndpoint("GET", posEndpointPath(u"get_template_master_data"_s), [data](const RecordedRequest &request) {
        return pagedAnswer<MasterTemplatesOut>(pageOffset(request), data.templateCount, data.pageSize,
                                               [](MasterTemplatesOut &page, int index) {
                                                   page.templates.append(TemplateOut{
                                                       u"TMPL-%1"_s.arg(index), u"Template "_s + QString::number(index),
                                                       false,
                                                       {ItemTemplateAttributesOut{u"Size"_s, {u"Small"_s, u"Large"_s}},
                                                        ItemTemplateAttributesOut{u"Colour"_s, {u"Red"_s, u"Blue"_s}}}});
                                               });
    });
    site.addEndpoint("GET", posEndpointPath(u"get_customer_master_data"_s), [data](const RecordedRequest &request) {
        return pagedAnswer<MasterCustomerDataOut>(pageOffset(request), data.customerCount, data.pageSize,
                                                  [](MasterCustomerDataOut &page, int index) {
                                                      // Shifted by one because customer 0 is the cash
                                                      // customer, which the profile carries: row 0 is
                                                      // CUST-00001.
                                                      page.customers.append(demoCustomer(index + 1));
                                                  });
    });
    // Shifts: the profiles to open one for, opening, closing and the closing reports.
    FakeShiftDesk shifts(data.profileId);
    shifts.install(site);

    // Sales, stock and customers.
    // The draft invoices live as long as the site's endpoints, which share them.
    FakeDraftInvoices invoices;
    // The same limits and tax as in demoQuotations(); they are written out twice, so a change to
    // one needs the other.
    invoices.setPricing({.maxGrandTotalDiscountPercent = 10,
                         .maxGrandTotalDiscountAmount = 50,
                         .maxItemDiscountPercent = 10,
                         .includedTaxId = u"VAT 15%"_s,
                         .includedTaxPercent = 15});
    // A sale of demo item 1 is offered a free gift, given once the cashier applies the offer.
    invoices.setGivenItemOffer(GivenItemOffer{.name = u"Free gift"_s,
                                              .itemCode = demoItemCode(plainDemoItem(data, 7)),
                                              .offeredFor = demoItemCode(1)});
    invoices.install(site);
    site.addEndpoint("GET", posEndpointPath(u"get_offer_by_item"_s), [](const RecordedRequest &request) {
        ItemOffersOut offers;
        for (const auto &[key, value] : request.query) {
            if (key == "item_code"_L1) {
                offers.itemCode = value;
            }
        }
        return modelAnswer(offers);
    });
    // An empty answer for a site made by addPosEndpoints(); addDemoSite() registers this path
    // again, with stock by warehouse. The shelves below and the loss-of-sale and payment-entry
    // answers further down are registered again in the same way.
    site.addEndpoint("POST", posEndpointPath(u"get_item_stock"_s),
                     [](const RecordedRequest &) { return modelAnswer(ItemListStockOut{}); });
    site.addEndpoint("POST", posEndpointPath(u"get_item_quick_info"_s),
                     [](const RecordedRequest &) { return modelAnswer(ItemQuickInfoOut{}); });
    for (const QString &name : {u"search_picking_locations"_s, u"get_item_picking_locations"_s}) {
        site.addEndpoint("GET", posEndpointPath(name), [](const RecordedRequest &) {
            return modelAnswer(PickingLocationOut{{LocationsOut{u"A-01"_s, u"Shelf A-01"_s, 12}}});
        });
    }
    // The server side of the demo customers, which the cashier edits.
    FakeCustomerDesk customers(demoCustomers(data));
    customers.install(site);
    // Set after the install, once the customer desk exists. The name is looked up on each call and
    // not copied in beforehand, so it follows the cashier's edits; an unknown id gives an empty
    // name.
    invoices.setNames({.item = demoItemTitle, .customer = [customers](const QString &id) {
                           const auto customer = customers.customer(id);
                           return customer ? customer->name : QString();
                       }});
    // The customer's own credit limit is the one the company gives it, and what the sales booked here left
    // unpaid is what it owes: the credit a sale may take is the limit the customer's card shows.
    site.addEndpoint("GET", posEndpointPath(u"get_customer_balance"_s), [customers, invoices](const RecordedRequest &request) {
        const QString id = request.queryValue(u"customer"_s);
        POSCustomerBalanceOutputModel balance;
        balance.company = u"Demo Company"_s;
        const auto customer = customers.customer(id);
        // An id the desk does not know gets a limit of 0 and still an answer, not an error.
        balance.creditLimit = customer ? customer->creditLimit : 0;
        balance.companyCreditLimit = balance.creditLimit;
        balance.totalUnpaid = invoices.unpaid(id);
        return modelAnswer(balance);
    });

    // Endpoints answered with a plain acknowledgement.
    const auto acknowledge = [](const RecordedRequest &) { return FakeResponse::envelope(QJsonValue(true)); };
    for (const QString &name : {u"sync_transactions"_s, u"pay_prepayment_request"_s,
                                u"send_order_to_cashier"_s, u"create_loss_of_sale"_s, u"close_order"_s}) {
        site.addEndpoint("POST", posEndpointPath(name), acknowledge);
    }

    // Documents and payment entries: small but well-formed answers.
    const auto object = [](QJsonObject answer) { return [answer](const RecordedRequest &) { return jsonAnswer(answer); }; };
    site.addEndpoint("GET", posEndpointPath(u"search_invoices"_s), object({{u"invoices"_s, QJsonArray()}}));
    site.addEndpoint("GET", posEndpointPath(u"get_invoice_details"_s), object({{u"id"_s, u"SINV-0001"_s}}));
    site.addEndpoint("GET", posEndpointPath(u"search_orders"_s), object({{u"orders"_s, QJsonArray()}}));
    site.addEndpoint("GET", posEndpointPath(u"get_order_details"_s), object({{u"id"_s, u"SO-0001"_s}}));
    site.addEndpoint("POST", posEndpointPath(u"submit_order"_s), object({{u"id"_s, u"SO-0001"_s}}));
    site.addEndpoint("GET", posEndpointPath(u"get_payment_entry_master_data"_s),
                     object({{u"modes_of_payment"_s, QJsonArray()}}));
    site.addEndpoint("POST", posEndpointPath(u"create_payment_entry"_s), object({{u"id"_s, u"PE-0001"_s}}));
    site.addEndpoint("GET", posEndpointPath(u"get_loss_of_sale_reasons"_s), object({{u"reasons"_s, QJsonArray()}}));

    // Quotations, after the plain acknowledgements: their offers are switched on the quotation drafts. A
    // quotation's customer is the whole customer, the ones made here too.
    FakeQuotations quotations = demoQuotations(data);
    quotations.setCustomerLookup([customers](const QString &id) { return customers.customerOut(id); });
    quotations.setNames({.item = demoItemTitle});
    quotations.install(site);
    FakeMaterialRequests materialRequests = demoMaterialRequests(data);
    materialRequests.install(site);
    // Comes last, when the desks hold their demo data: a section is restored as its desk joins, so
    // data seeded afterwards would land on top of what came from the file. A damaged file throws
    // FakeSiteStateError out of the installation.
    if (state) {
        shifts.keepIn(*state);
        invoices.keepIn(*state);
        customers.keepIn(*state);
        quotations.keepIn(*state);
        materialRequests.keepIn(*state);
    }
    return {invoices, shifts, customers};
}
} // namespace

FakeDraftInvoices addPosEndpoints(FakeSite &site, const PosDemoData &data)
{
    PosDesks desks = installPosEndpoints(site, data, nullptr);
    // The takings of a shift are its sales alone here; addDemoSite() counts the payment entries as
    // well.
    desks.shifts.setTakings([invoices = desks.invoices](const QString &shiftId) { return invoices.takings(shiftId); });
    return desks.invoices;
}

void addDemoSite(FakeSite &site, FakeSiteState *state)
{
    PosDesks desks = installPosEndpoints(site, PosDemoData{.locationBasedPicking = true}, state);
    // Offline sales count as the online ones do: in the closing report, the balances and the invoices.
    desks.invoices.installUploads(site);
    // The stock falls by what the sales booked here took.
    addPeripheryEndpoints(site, [invoices = desks.invoices](const QString &itemCode) { return invoices.sold(itemCode); });
    // The invoices answer the invoice search and take the returns of the draft invoices.
    desks.invoices.setInvoiceDesk(addOrderEndpoints(site, state));
    addListingEndpoints(site);
    // After the listings: the payment entries serve the unpaid-invoice listing and pass the others on. What is
    // unpaid is what the sales booked here left, less what payment entries have paid of it since.
    FakePaymentEntries payments;
    // Reads the invoices afresh on each call. The payment entries and the customer accounts get
    // the same function, so both work from the same documents.
    const auto books = [invoices = desks.invoices] { return invoices.accountDocuments(); };
    payments.setBooks(books);
    payments.setNames({.customer = [customers = desks.customers](const QString &id) {
        const auto customer = customers.customer(id);
        return customer ? customer->name : QString();
    }});
    // Closes a ring: the payment entries read the invoices' documents through `books`, and the
    // invoices learn from here what the entries have paid, so that an unpaid amount can fall after
    // the sale.
    desks.invoices.setSettlements(payments.settlements());
    payments.install(site);
    // The customers the POS sells to, with their accounts: the statements and the payment entry's customer
    // search.
    addCustomerAccounts(site, [customers = desks.customers] {
        QList<FakeAccountCustomer> listed;
        for (const FakeCustomerDesk::Customer &customer : customers.customers()) {
            listed.append({customer.id, customer.name, customer.phone, customer.group.value_or(QString())});
        }
        return listed;
    }, books, payments);
    if (state) {
        // The payment entries join before the writing is hooked up, so that the first write
        // already holds their section.
        payments.keepIn(*state);
        state->install(site);
    }
    desks.shifts.setTakings([invoices = desks.invoices, payments](const QString &shiftId) {
        // The sales of the shift by payment method, with the payment entries added on top: 100 in
        // Cash from sales and 40 from entries make 140. A method that only the entries used starts
        // from 0, as operator[] adds it.
        QMap<QString, double> taken = invoices.takings(shiftId);
        for (const auto &[method, amount] : payments.takings(shiftId).asKeyValueRange()) {
            taken[method] += amount;
        }
        return taken;
    });
    site.setDocumentsRendered(true);
}
