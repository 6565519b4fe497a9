/*
 * Checks the domain's value types against worked figures: item prices and discount limits, enum
 * texts, customer credit and renaming, address equality, transaction items taken from cart lines,
 * and warehouse sums. The two builders in the unnamed namespace make a new value on each call, so
 * a test can change its own without touching another's. The price and type-name tests are table
 * driven: Qt Test calls the _data slot first, then runs the slot of the same name once per row.
 */
#include "enums/pos_enums.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "test_environment.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// An empty rate stands for an item without a price. The minimum selling rate of 3 matters to the
// discount limits, which fall back on it.
POSItem pricedItem(std::optional<double> rate)
{
    return {.id = u"I1"_s, .title = u"Item"_s, .itemGroup = {u"G"_s, u"G"_s}, .priceListRate = rate,
            .defaultUOM = u"Nos"_s, .minimumSellingRate = 3};
}

// The id "old" is repeated in the email, the address and the ZATCA data, so that a rename which
// misses one of them shows. The unpaid 1200 exceeds the limit of 1000 on purpose, and the single
// email field stays unset for the text test.
POSCustomer customerWithContacts()
{
    return {
        .id = u"old"_s,
        .title = u"Customer"_s,
        .customerType = TitledItem{u"Company"_s, u"Company"_s},
        .phone = u"0500"_s,
        .creditLimit = 1000,
        .totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(1200),
        .cardNumber = u"card"_s,
        .mobileNumbers = QList<POSCustomerPhone>{{u"0511"_s}},
        .emails = QList<POSCustomerEmail>{{u"old"_s, u"a@b.c"_s}},
        .addresses = QList<CustomerAddress>{{.addressId = u"A1"_s, .customerId = u"old"_s,
                                             .country = {u"Saudi Arabia"_s, u"Saudi Arabia"_s, QString()},
                                             .city = u"Riyadh"_s, .addressType = u"Billing"_s,
                                             .addressTitle = u"Home"_s, .addressLine1 = u"Street 1"_s}},
        .vatNumber = u"300"_s,
        .zatcaConfig = CustomerZatcaConfig{u"old"_s, u"A1"_s, u"300"_s, {{u"old"_s, u"CRN"_s, u"x"_s, u"1"_s}}},
    };
}
} // namespace

class TestDomainValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the environment stands before a domain
    // value is built.
    void initTestCase() { m_environment = std::make_unique<TestEnvironment>(); }

    void itemPrice_data()
    {
        QTest::addColumn<std::optional<double>>("rate");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("display");
        // A missing price counts as 0 in sums, and only the text tells it from a real price of 0.
        QTest::newRow("no price") << std::optional<double>() << 0.0 << u"N/A"_s;
        QTest::newRow("rounded up") << std::optional(12.346) << 12.35 << u"12.35"_s;
        QTest::newRow("whole") << std::optional(7.0) << 7.0 << u"7.00"_s;
        // The two-decimal text rounds the stored value: 1.005 is stored below the half.
        QTest::newRow("half below stored") << std::optional(1.005) << 1.0 << u"1.00"_s;
        // 0.125 is exact in binary, so this is a true half: it must go up to 0.13, where rounding
        // to even would give 0.12.
        QTest::newRow("exact half") << std::optional(0.125) << 0.13 << u"0.13"_s;
    }

    void itemPrice()
    {
        QFETCH(std::optional<double>, rate);
        QFETCH(double, price);
        QFETCH(QString, display);
        const POSItem item = pricedItem(rate);
        QCOMPARE(item.price(), price);
        QCOMPARE(item.displayPrice(), display);
        // The currency follows a real price only; "N/A" stays as it is.
        QCOMPARE(item.displayPriceWithCurrency(u"SAR"_s), rate ? display + u" SAR"_s : display);
    }

    void itemDiscountLimits()
    {
        POSItem item = pricedItem(50);
        // 45 is the rate of 50 less 10 percent. With 0 percent the result is the minimum selling
        // rate of 3, and 0 once that is 0 as well.
        QCOMPARE(item.computeMaxDiscount(10), 45.0);
        QCOMPARE(item.computeMaxDiscount(0), 3.0);
        item.minimumSellingRate = 0;
        QCOMPARE(item.computeMaxDiscount(0), 0.0);

        POSItem discounted = pricedItem(80);
        discounted.maxAllowedDiscountPercent = 15;
        // 15 percent of 80 is 12; without a price there is nothing to take a percentage of, so the
        // value drops to 0 instead of failing.
        QCOMPARE(discounted.maxAllowedDiscountValue(), 12.0);
        discounted.priceListRate.reset();
        QCOMPARE(discounted.maxAllowedDiscountValue(), 0.0);
    }

    void itemDefaultsAndUpdates()
    {
        POSItem item = pricedItem(1);
        QVERIFY(!item.disabled && !item.applicableForOffer && !item.batches && !item.brand && !item.variantOf);
        QVERIFY(!item.maxAllowedQtyPerTransaction && item.companyGrossProfitCode.isEmpty());
        QCOMPARE(item.warehouseCostMarkupPercentage, 0.0);
        item.updateQuickInfo(true, 7);
        item.updateItemCompanyCoding(u"GP"_s, u"PM"_s, 12.5);
        item.updateItemWarehouseCoding(u"WG"_s, u"WP"_s, 3);
        QVERIFY(item.applicableForOffer);
        QCOMPARE(item.quantity, 7.0);
        QCOMPARE(item.companyGrossProfitCode, u"GP"_s);
        QCOMPARE(item.companyPartsMovementCode, u"PM"_s);
        // The markup comes from the warehouse call's 3, not from the 12.5 given with the company
        // codes.
        QCOMPARE(item.warehouseCostMarkupPercentage, 3.0);
    }

    void enums()
    {
        QCOMPARE(PosEnums::enumText(RequestStatus::loading), u"RequestStatus.loading"_s);
        QCOMPARE(PosEnums::enumName(TransactionType::MaterialRequest), u"MaterialRequest"_s);
        QCOMPARE(PosEnums::enumFromName<TransactionType>(u"Returns"_s), TransactionType::Returns);
        // Names are matched with their case, and an unknown one gives no value rather than a
        // default.
        QCOMPARE(PosEnums::enumFromName<TransactionType>(u"returns"_s), std::nullopt);
        // Pins the number behind the enumerator, so reordering the enum fails here.
        QCOMPARE(static_cast<int>(TransactionType::Quotation), 2);
        // Both sizes are 800 high, so the width alone makes the difference between the two modes.
        QCOMPARE(PosEnums::itemListModeOf(QSizeF(800, 800)), ItemListMode::limited);
        QCOMPARE(PosEnums::itemListModeOf(QSizeF(1280, 800)), ItemListMode::full);
    }

    void zatcaTypeNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("CRN") << u"CRN"_s << u"Commercial Registration Number"_s;
        QTest::newRow("700") << u"700"_s << u"700 Number"_s;
        // Codes are case sensitive: "crn" ends in the same fallback name as a code nobody knows.
        QTest::newRow("lower case") << u"crn"_s << u"Other ID"_s;
        QTest::newRow("unknown") << u"XYZ"_s << u"Other ID"_s;
    }

    void zatcaTypeNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(getTypeNameByCode(code), name);
    }

    void customerCredit()
    {
        POSCustomer customer = customerWithContacts();
        // 1000 less 1200: the credit goes below zero and is not cut off there.
        QCOMPARE(customer.availableCredit(), -200.0);
        // A plain copy shares the unpaid figure through its shared pointer, so setting it to 100
        // on one customer gives the other 1000 - 100 = 900.
        const POSCustomer shared = customer;
        customer.totalUnpaidAmountOffline->setValue(100);
        QCOMPARE(shared.availableCredit(), 900.0);
        customer.phone = QString();
        QVERIFY(!customer.hasPrimaryPhone());
        // 5000 less 6200 gives -1200; the 9000 has no part in it.
        QCOMPARE(POSCustomerBalance::of(u"C"_s, 6200, 5000, 9000).availableCredit, -1200.0);
    }

    // A rename must reach every nested customer id while the address keeps its own id. The card
    // number and the address id of the ZATCA data are dropped, not carried over.
    void customerWithNewId()
    {
        const POSCustomer old = customerWithContacts();
        const POSCustomer renamed = POSCustomer::withNewId(old, u"new"_s, QList<ZatcaBuyerId>{{u"TIN"_s, u"9"_s}});
        QCOMPARE(renamed.id, u"new"_s);
        QCOMPARE(renamed.emails->constFirst().customerId, u"new"_s);
        QCOMPARE(renamed.addresses->constFirst().customerId, u"new"_s);
        QCOMPARE(renamed.addresses->constFirst().addressId, u"A1"_s);
        QCOMPARE(renamed.mobileNumbers->constFirst().phone, u"0511"_s);
        QCOMPARE(renamed.cardNumber, std::nullopt);
        QCOMPARE(renamed.zatcaConfig->customerId, u"new"_s);
        QCOMPARE(renamed.zatcaConfig->addressId, std::nullopt);
        QCOMPARE(renamed.zatcaConfig->vat, u"300"_s);
        // The ids passed in replace the old CRN entry, and the type name is looked up from the
        // code "TIN".
        QCOMPARE(renamed.zatcaConfig->buyerIds,
                 (QList<CustomerZatcaBuyersIds>{{u"new"_s, u"TIN"_s, u"Tax Identification Number"_s, u"9"_s}}));
        // The new customer's unpaid figure is its own.
        renamed.totalUnpaidAmountOffline->setValue(0);
        QCOMPARE(old.totalUnpaid(), 1200.0);

        // No list and an empty list differ: the first leaves the customer without ZATCA data, the
        // second keeps the data with no buyer ids.
        QVERIFY(!POSCustomer::withNewId(old, u"new"_s, std::nullopt).zatcaConfig);
        const auto empty = POSCustomer::withNewId(old, u"new"_s, QList<ZatcaBuyerId>{});
        QVERIFY(empty.zatcaConfig && empty.zatcaConfig->buyerIds.isEmpty());
    }

    void customerZatcaUpdates()
    {
        POSCustomer customer = customerWithContacts();
        customer.updateVatNumber(u"301"_s);
        QCOMPARE(customer.zatcaConfig->vat, u"301"_s);
        // Without ZATCA data the buyer ids have nowhere to go and must not create it, while the
        // VAT number is still kept on the customer itself.
        customer.zatcaConfig.reset();
        customer.updateZatcaBuyerIds({{u"old"_s, u"NAT"_s, u"National ID"_s, u"5"_s}});
        QVERIFY(!customer.zatcaConfig);
        customer.updateVatNumber(u"302"_s);
        QCOMPARE(customer.vatNumber, u"302"_s);
    }

    void addressEquality()
    {
        const CustomerAddress address = customerWithContacts().addresses->constFirst();
        CustomerAddress otherTitle = address;
        // The country's title and id take no part in equality. The hash has to leave them out too,
        // or equal addresses would count as different keys in a QSet or QHash.
        otherTitle.country.title = u"KSA"_s;
        otherTitle.country.id = u"KSA"_s;
        QCOMPARE(otherTitle, address);
        QCOMPARE(qHash(otherTitle), qHash(address));
        QVERIFY(CustomerAddress::withNewId(address, u"A2"_s) != address);
    }

    void customerText()
    {
        const QString text = customerWithContacts().toString();
        // The prefix fixes the order of the fields as well as their text; an unset optional is
        // written as null.
        QVERIFY(text.startsWith(u"POSCustomer{id: old, title: Customer, disabled: false, totalUnpaidAmountOffline: 1200"_s));
        QVERIFY(text.contains(u"email: null"_s));
        QVERIFY(text.endsWith(u"cardNumber: card}"_s));
    }

    void transactionItemFromLine()
    {
        POSItem item = pricedItem(10);
        // The two taxes add up to 20 percent although their flags differ. The entered rate of 12
        // becomes the stored rate, while the price stays at the item's 10.
        auto line = CartLine::fromItem({{u"VAT"_s, 15, true}, {u"Local"_s, 5, false}}, {u"SAR"_s, u"SAR"_s}, item, 3, 2,
                                       {.batchCode = u"B1"_s, .enteredRate = 12});
        line->setEnteredQuantity(2);
        line->setEnteredDiscountValue(1.5);
        POSTransactionItem stored = POSTransactionItem::fromTableItem(*line);
        QCOMPARE(stored.price, 10.0);
        QCOMPARE(stored.rate, 12.0);
        QCOMPARE(stored.taxPercent, 20.0);
        QCOMPARE(stored.quantity, 2.0);
        QCOMPARE(stored.discountValue, 1.5);
        QCOMPARE(stored.lineNumber, 3);
        QCOMPARE(stored.batchNumber, u"B1"_s);
        QCOMPARE(stored.selectedUOM, u"Nos"_s);
        // Until an origin price is set, the base price is the item's price; afterwards a new
        // conversion of the same line gives 12.5.
        QCOMPARE(stored.basePrice, 10.0);
        line->setOriginPrice(12.5);
        QCOMPARE(POSTransactionItem::fromTableItem(*line).basePrice, 12.5);
    }

    void warehouseTotals()
    {
        QCOMPARE(WarehouseListExtensions::totalQty({}), 0.0);
        // After the name come quantity, reserved, in transit and ordered; each column has its own
        // sum, so a mixed-up field shows.
        const QList<WarehouseStock> stocks{{u"A"_s, 2.5, 1, 0, 3}, {u"B"_s, 4, 0.5, 2, 0}};
        QCOMPARE(WarehouseListExtensions::totalQty(stocks), 6.5);
        QCOMPARE(WarehouseListExtensions::totalReserved(stocks), 1.5);
        QCOMPARE(WarehouseListExtensions::totalInTransit(stocks), 2.0);
        QCOMPARE(WarehouseListExtensions::totalOrdered(stocks), 3.0);
    }

private:
    // Held by pointer so that it is built in initTestCase and not together with the test object.
    std::unique_ptr<TestEnvironment> m_environment;
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it.
QTEST_MAIN(TestDomainValues)
#include "tst_domain_values.moc"
