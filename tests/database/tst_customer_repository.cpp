// Customers saved page by page with phones, e-mails, addresses and ZATCA data, edited online, read
// back and searched 20 at a time, on real database files.

#include "sales_store_fixture.h"

#include "pos_v3/database/database_error.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"

#include "test_environment.h"

#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;

namespace
{
// The customer type is set here because reading skips a customer without one, as
// anInconsistentCustomerDoesNotFailThePage shows. Phone lists, e-mails, addresses and ZATCA data
// are left for the caller to add.
POSCustomer customer(const QString &id, const QString &title, std::optional<QString> phone = std::nullopt)
{
    POSCustomer c;
    c.id = id;
    c.title = title;
    c.phone = std::move(phone);
    c.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
    c.totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(12.5);
    c.creditLimit = 500;
    return c;
}

/// A customer with every part the download brings.
POSCustomer fullCustomer()
{
    // The ids and titles of type, group, territory and country equal those that saveLookups
    // stores, because tests compare the customer read back with this one as a whole. The primary
    // phone is deliberately absent from mobileNumbers, so the two kinds of phone can be told apart
    // in the tables.
    POSCustomer c = customer(u"CUST-1"_s, u"Amal Saleh"_s, u"0501111111"_s);
    c.email = u"amal@example.com"_s;
    c.customerGroup = TitledItem{u"Retail"_s, u"Retail customers"_s};
    c.territory = TitledItem{u"Riyadh"_s, u"Riyadh region"_s};
    c.nationalId = u"1010"_s;
    c.notes = u"prefers SMS"_s;
    c.cardNumber = u"CARD-7"_s;
    c.mobileNumbers = QList<POSCustomerPhone>{{u"0502222222"_s}, {u"0503333333"_s}};
    c.emails = QList<POSCustomerEmail>{{u"CUST-1"_s, u"amal.work@example.com"_s}};
    c.addresses = QList<CustomerAddress>{{u"ADDR-1"_s, u"CUST-1"_s, {u"SA"_s, u"Saudi Arabia"_s, u"966"_s}, u"Riyadh"_s,
                                          u"Olaya"_s, u"Billing"_s, u"Home"_s, u"King Fahd Road 1"_s, std::nullopt,
                                          u"4321"_s, u"12211"_s}};
    c.zatcaConfig = CustomerZatcaConfig{u"CUST-1"_s, u"ADDR-1"_s, u"300000000000003"_s,
                                        {{u"CUST-1"_s, u"CRN"_s, u"Commercial Registration Number"_s, u"CR-555"_s}}};
    return c;
}

/// Customer n of a download: every part keyed "<letter>-n"; the version shows in each part's values.
POSCustomer numberedCustomer(int n, int version)
{
    // Every key has a two-character prefix before the number, which lets SQL recover n with
    // substr(key, 3). Phone and e-mail carry no version mark, since their value is itself the key;
    // the mark goes into the title, address line, VAT number and buyer id value.
    const QString id = u"C-%1"_s.arg(n);
    const QString mark = u"v%1"_s.arg(version);
    POSCustomer c = customer(id, mark);
    c.mobileNumbers = QList<POSCustomerPhone>{{u"P-%1"_s.arg(n)}};
    c.emails = QList<POSCustomerEmail>{{id, u"E-%1@example.com"_s.arg(n)}};
    c.addresses = QList<CustomerAddress>{{u"A-%1"_s.arg(n), id, {u"SA"_s, u"Saudi Arabia"_s, u"966"_s}, u"Riyadh"_s,
                                          std::nullopt, u"Billing"_s, u"Home"_s, mark, std::nullopt, std::nullopt,
                                          std::nullopt}};
    c.zatcaConfig = CustomerZatcaConfig{id, u"A-%1"_s.arg(n), mark, {{id, u"CRN"_s, u"Commercial Registration"_s, mark}}};
    return c;
}

// Keeps the order of the list, so comparing the result also checks the sorting.
QStringList idsOf(const QList<POSCustomer> &customers)
{
    QStringList ids;
    for (const auto &c : customers) {
        ids.append(c.id);
    }
    return ids;
}
} // namespace

// Qt Test calls init() before each test method, and again for each row of a data-driven one, so
// every case starts on a new database that holds only the lookups. The repository is declared
// after the store and is therefore destroyed before it.
class TestCustomerRepository : public QObject
{
    Q_OBJECT

private:
    // init() does not renew the environment, so its log history can still hold records from
    // earlier tests.
    TestEnvironment m_environment;
    SalesStoreFixture m_store;
    std::unique_ptr<POSCustomerRepository> m_repository;

    // Needs an open database, so init() calls it after openDatabase. Each save is waited for,
    // which keeps the local repository alive until its task has finished.
    void saveLookups()
    {
        POSLookupsRepository lookups(m_store.sharedDatabase());
        waitForTask(lookups.saveCustomerTypes({{u"Individual"_s, u"Individual"_s}, {u"Company"_s, u"Company"_s}}));
        waitForTask(lookups.saveCustomerGroups({{u"Retail"_s, u"Retail customers"_s}, {u"VIP"_s, u"VIP customers"_s}}));
        waitForTask(lookups.saveTerritories({{u"Riyadh"_s, u"Riyadh region"_s}}));
        POSCountryEntity saudiArabia;
        saudiArabia.id = u"SA"_s;
        saudiArabia.title = u"Saudi Arabia"_s;
        saudiArabia.code = u"966"_s;
        waitForTask(lookups.saveCountries({saudiArabia}));
    }

    // The offset counts customers, not pages: the second page starts at 20.
    QList<POSCustomer> page(int offset, const QString &text = {}, CustomerSearchFilters filters = {},
                            QStringList groups = {})
    {
        return waitForTask(m_repository->loadCustomerPage(offset, text, std::move(filters), std::move(groups)));
    }

private Q_SLOTS:
    void init()
    {
        m_repository = std::make_unique<POSCustomerRepository>(m_store.openDatabase());
        saveLookups();
    }

    // Covers the round trip of a customer with all parts next to one with almost none, and then a
    // repeated save of the same data.
    void aCustomerIsStoredWithAllItsParts()
    {
        const POSCustomer saved = fullCustomer();
        waitForTask(m_repository->saveCustomers({saved, customer(u"CUST-2"_s, u"Badr"_s)}));
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-1"_s)), saved);
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-9"_s)), std::nullopt);

        // Saving the page again changes nothing and adds no row.
        waitForTask(m_repository->saveCustomers({saved}));
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-1"_s)), saved);
        // Two phone rows and one e-mail row show that the primary phone and primary e-mail are
        // kept out of the list tables. The second customer row is CUST-2, which the repeated page
        // did not mention and which must survive it.
        for (const auto &[table, rows] : std::vector<std::pair<QString, int>>{{u"POSCustomerEntity"_s, 2},
                                                                              {u"POSCustomerPhoneEntity"_s, 2},
                                                                              {u"POSCustomerEmailEntity"_s, 1},
                                                                              {u"CustomerAddressEntity"_s, 1},
                                                                              {u"CustomerZatcaConfig"_s, 1},
                                                                              {u"ZatcaBuyerId"_s, 1}}) {
            QCOMPARE(m_store.rowCount(table), rows);
        }
        // The row number proves an update in place. The two customers took 1 and 2, so deleting
        // and inserting CUST-1 again would have given it 3, as AUTOINCREMENT does not reuse
        // numbers.
        QCOMPARE(m_store.rowCount(u"POSCustomerEntity WHERE dbId = 1 AND id = 'CUST-1'"_s), 1);
    }

    void phonesFollowTheSavedList_data()
    {
        // The optional separates "not sent" from "sent empty": the first leaves stored phones
        // alone, the second deletes them. In the last row 0502222222 goes, 0503333333 stays and
        // 0509 is added.
        QTest::addColumn<std::optional<QList<POSCustomerPhone>>>("phones");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("absent list keeps them") << std::optional<QList<POSCustomerPhone>>()
                                                << QStringList{u"0502222222"_s, u"0503333333"_s};
        QTest::newRow("empty list removes them") << std::optional(QList<POSCustomerPhone>()) << QStringList{};
        QTest::newRow("new list replaces them") << std::optional(QList<POSCustomerPhone>{{u"0503333333"_s}, {u"0509"_s}})
                                                << QStringList{u"0503333333"_s, u"0509"_s};
    }

    void phonesFollowTheSavedList()
    {
        QFETCH(std::optional<QList<POSCustomerPhone>>, phones);
        QFETCH(QStringList, stored);
        waitForTask(m_repository->saveCustomer(fullCustomer()));
        POSCustomer again = fullCustomer();
        again.mobileNumbers = phones;
        waitForTask(m_repository->saveCustomer(again));
        QStringList numbers;
        // The loop below relies on the repository returning a list, not nullopt, for a customer
        // whose phones were all removed.
        const POSCustomer read = *waitForTask(m_repository->getCustomerById(u"CUST-1"_s));
        for (const auto &phone : *read.mobileNumbers) {
            numbers.append(phone.phone);
        }
        QCOMPARE(numbers, stored);
    }

    // An e-mail row belongs to a customer and address together. If rows were matched by address
    // alone, saving CUST-2 would take the row over and leave CUST-1 without its e-mail.
    void customersSharingAnEmailKeepItBoth()
    {
        POSCustomer first = fullCustomer();
        POSCustomer second = customer(u"CUST-2"_s, u"Badr"_s);
        second.emails = QList<POSCustomerEmail>{{u"CUST-2"_s, u"amal.work@example.com"_s}};
        waitForTask(m_repository->saveCustomers({first, second}));
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-1"_s))->emails, first.emails);
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-2"_s))->emails, second.emails);
    }

    void buyerIdsBelongToTheCustomerOfTheirSettings()
    {
        POSCustomer c = fullCustomer();
        // The id inside the buyer entry disagrees with the settings that hold it; the settings'
        // customer wins, so the result must equal the unchanged sample.
        c.zatcaConfig->buyerIds.front().customerId = u"SOMEONE-ELSE"_s;
        waitForTask(m_repository->saveCustomer(c));
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-1"_s))->zatcaConfig, fullCustomer().zatcaConfig);
    }

    void aFailingPageStoresNothing()
    {
        // The address has no id, while its other empty fields are ones that numberedCustomer also
        // leaves empty and saves. The valid customer stands first in the page, so the zero counts
        // below show that work already done for it is rolled back, its two phones included.
        POSCustomer noAddressId = customer(u"CUST-2"_s, u"Badr"_s);
        noAddressId.addresses = QList<CustomerAddress>{{std::nullopt, u"CUST-2"_s, {u"SA"_s, u"SA"_s, u"966"_s}, u"Riyadh"_s,
                                                        std::nullopt, u"Billing"_s, u"Home"_s, u"Street"_s, std::nullopt,
                                                        std::nullopt, std::nullopt}};
        QVERIFY_THROWS_EXCEPTION(DatabaseError, waitForTask(m_repository->saveCustomers({fullCustomer(), noAddressId})));
        QCOMPARE(m_store.rowCount(u"POSCustomerEntity"_s), 0);
        QCOMPARE(m_store.rowCount(u"POSCustomerPhoneEntity"_s), 0);
    }

    void aPageBeyondOneLookupKeepsTheStoredRows()
    {
        // 1,000 keys take two look-ups of 900; the first 500 customers are stored already.
        QList<POSCustomer> first;
        QList<POSCustomer> second;
        // The first page holds customers 1 to 500 with two phones each, P-n and Q-n. The second
        // holds 1 to 1000 with P-n only, so it updates 500 customers, adds 500 and drops 500
        // phones in one save.
        for (int n = 1; n <= 1000; ++n) {
            if (n <= 500) {
                POSCustomer c = numberedCustomer(n, 1);
                c.mobileNumbers->append({u"Q-%1"_s.arg(n)});
                first.append(c);
            }
            second.append(numberedCustomer(n, 2));
        }
        waitForTask(m_repository->saveCustomers(first));
        waitForTask(m_repository->saveCustomers(second));

        const QString number = u"CAST(substr(%1, 3) AS INTEGER)"_s;
        // The third entry is a condition that only rows written by the second page's data meet,
        // except for e-mails: those hold no version, so the check is that E-n still belongs to
        // C-n.
        for (const auto &[table, key, secondVersion] : std::vector<std::tuple<QString, QString, QString>>{
                 {u"POSCustomerEntity"_s, u"id"_s, u"title = 'v2'"_s},
                 {u"POSCustomerEmailEntity"_s, u"email"_s, u"customerId = 'C-' || "_s + number.arg(u"email"_s)},
                 {u"CustomerAddressEntity"_s, u"addressId"_s, u"addressLine1 = 'v2'"_s},
                 {u"CustomerZatcaConfig"_s, u"customerId"_s, u"vat = 'v2'"_s},
                 {u"ZatcaBuyerId"_s, u"customerId"_s, u"value = 'v2'"_s}}) {
            // The plain count rules out extra rows; the count with the condition then requires
            // that each of the 1,000 has the right number and values.
            QCOMPARE(m_store.rowCount(table), 1000);
            // Stored rows keep their numbers and new ones follow in page order.
            QCOMPARE(m_store.rowCount(table + u" WHERE dbId = "_s + number.arg(key) + u" AND "_s + secondVersion), 1000);
        }
        // The phones the second page dropped are gone; the kept ones keep their rows.
        QCOMPARE(m_store.rowCount(u"POSCustomerPhoneEntity"_s), 1000);
        // The first page numbers phones in pairs, P-1 = 1, Q-1 = 2, P-2 = 3, so P-n has 2n - 1 and
        // P-500 has 999. That page used up 1 to 1000, and the new phones follow: P-501 gets 1000 +
        // 501 - 500 = 1001 and P-1000 gets 1500.
        QCOMPARE(m_store.rowCount(u"POSCustomerPhoneEntity WHERE phone LIKE 'P-%' AND dbId = CASE WHEN "_s
                                  + number.arg(u"phone"_s) + u" <= 500 THEN 2 * "_s + number.arg(u"phone"_s)
                                  + u" - 1 ELSE 1000 + "_s + number.arg(u"phone"_s) + u" - 500 END"_s),
                 1000);
    }

    // One page lists C-1 three times with C-2 in between, on top of a stored C-1. It checks that a
    // repeated key neither adds a second row nor loses the number of the stored one.
    void aCustomerTwiceInAPageEndsAsItsLastEntry()
    {
        waitForTask(m_repository->saveCustomers({numberedCustomer(1, 1)}));
        // A new address listed twice is stored once, where it first stands, with its last values.
        const auto withSecondAddress = [](POSCustomer c) {
            // The second address copies the first under a new id, so its address line carries the
            // version of the entry it came from.
            c.addresses->append(CustomerAddress::withNewId(c.addresses->front(), u"A-1b"_s));
            c.emails->append({c.id, u"late@example.com"_s});
            return c;
        };
        POSCustomer earlier = withSecondAddress(numberedCustomer(1, 2));
        earlier.mobileNumbers = QList<POSCustomerPhone>{{u"P-1"_s}, {u"P-9"_s}};
        POSCustomer later = withSecondAddress(numberedCustomer(1, 3));
        later.mobileNumbers = QList<POSCustomerPhone>{{u"P-8"_s}, {u"P-1"_s}};
        POSCustomer other = numberedCustomer(2, 1);
        // C-2 brings no address, so the two address rows counted below can only be A-1 and A-1b.
        other.addresses.reset();
        // The last entry has no phone list and thus leaves the phones as the entry before it set
        // them. It also lists neither A-1b nor the late e-mail, and both are still expected:
        // leaving an address or e-mail off a list does not delete it here, unlike a phone.
        POSCustomer absentPhones = numberedCustomer(1, 3);
        absentPhones.mobileNumbers.reset();
        waitForTask(m_repository->saveCustomers({earlier, other, later, absentPhones}));

        const POSCustomer read = *waitForTask(m_repository->getCustomerById(u"C-1"_s));
        QCOMPARE(read.title, u"v3"_s);
        // P-9 came only from the first entry and is gone. P-1 keeps its stored row 1, so it reads
        // before P-8 although the page lists P-8 first.
        QCOMPARE(read.mobileNumbers, (QList<POSCustomerPhone>{{u"P-1"_s}, {u"P-8"_s}}));
        QCOMPARE(m_store.rowCount(u"POSCustomerPhoneEntity WHERE phone = 'P-1' AND dbId = 1"_s), 1);
        QCOMPARE(read.emails, (QList<POSCustomerEmail>{{u"C-1"_s, u"E-1@example.com"_s}, {u"C-1"_s, u"late@example.com"_s}}));
        QCOMPARE(m_store.rowCount(u"CustomerAddressEntity"_s), 2);
        QCOMPARE(m_store.rowCount(u"CustomerAddressEntity WHERE addressId = 'A-1' AND dbId = 1 AND addressLine1 = 'v3'"_s), 1);
        QCOMPARE(m_store.rowCount(u"CustomerAddressEntity WHERE addressId = 'A-1b' AND dbId = 2 AND addressLine1 = 'v3'"_s), 1);
        QCOMPARE(m_store.rowCount(u"CustomerZatcaConfig WHERE customerId = 'C-1' AND dbId = 1 AND vat = 'v3'"_s), 1);
        // One buyer id for each of C-1 and C-2, however often C-1 was listed.
        QCOMPARE(m_store.rowCount(u"ZatcaBuyerId"_s), 2);
    }

    // Plain SQL puts a second row with address id A-1 into the table, which the repository must
    // report instead of updating one of the two at random.
    void aKeyStoredTwiceFailsThePage()
    {
        waitForTask(m_repository->saveCustomers({numberedCustomer(1, 1)}));
        m_store.database().connection().execute(
            u"INSERT INTO CustomerAddressEntity (addressId, customerId, countryId, city, addressType, addressTitle, "
            "addressLine1) VALUES ('A-1', 'C-9', 'SA', 'Riyadh', 'Billing', 'Home', 'copy')"_s);
        try {
            // C-2 is new and stands before the failing customer. The checks after the error find
            // one customer, still at v1, so neither the insert of C-2 nor the update of C-1
            // remains.
            waitForTask(m_repository->saveCustomers({numberedCustomer(2, 1), numberedCustomer(1, 2)}));
            QFAIL("the page was saved");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(),
                     u"Query returned more than one row for 'SELECT * FROM CustomerAddressEntity WHERE addressId = ?1'"_s);
        }
        QCOMPARE(m_store.rowCount(u"POSCustomerEntity"_s), 1);
        QCOMPARE(m_store.rowCount(u"POSCustomerEntity WHERE title = 'v1'"_s), 1);
    }

    // A disabled customer still occupies its phone: CUST-2 is refused with -1 and takes no row, so
    // CUST-3 gets 2. A customer without a primary phone raises an error instead of returning -1.
    void aNewCustomerNeedsAnUnusedPrimaryPhone()
    {
        POSCustomer disabled = customer(u"CUST-1"_s, u"Amal"_s, u"0501"_s);
        disabled.disabled = true;
        waitForTask(m_repository->saveCustomer(disabled));
        QCOMPARE(waitForTask(m_repository->addNewCustomer(customer(u"CUST-2"_s, u"Badr"_s, u"0501"_s))), -1);
        QCOMPARE(waitForTask(m_repository->addNewCustomer(customer(u"CUST-3"_s, u"Cala"_s, u"0502"_s))), 2);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, waitForTask(m_repository->addNewCustomer(customer(u"CUST-4"_s, u"Dana"_s))));
        QCOMPARE(m_store.rowCount(u"POSCustomerEntity"_s), 2);
    }

    void anAddedPhoneBecomesPrimaryWhenThereIsNone_data()
    {
        QTest::addColumn<std::optional<QString>>("primary");
        QTest::addColumn<std::optional<QString>>("expectedPrimary");
        QTest::addColumn<int>("phoneRows");
        // With a primary phone the added number goes to the phone table, hence one row. Without
        // one it fills the primary field and the table stays empty; an empty string counts as
        // having none, just like nullopt.
        QTest::newRow("has a primary phone") << std::optional<QString>(u"0501"_s) << std::optional<QString>(u"0501"_s) << 1;
        QTest::newRow("no primary phone") << std::optional<QString>() << std::optional<QString>(u"0777"_s) << 0;
        QTest::newRow("empty primary phone") << std::optional<QString>(u""_s) << std::optional<QString>(u"0777"_s) << 0;
    }

    void anAddedPhoneBecomesPrimaryWhenThereIsNone()
    {
        QFETCH(std::optional<QString>, primary);
        QFETCH(std::optional<QString>, expectedPrimary);
        QFETCH(int, phoneRows);
        const POSCustomer c = customer(u"CUST-1"_s, u"Amal"_s, primary);
        waitForTask(m_repository->saveCustomer(c));
        waitForTask(m_repository->saveCustomerPhone(c, u"0777"_s));
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-1"_s))->phone, expectedPrimary);
        QCOMPARE(m_store.rowCount(u"POSCustomerPhoneEntity"_s), phoneRows);
    }

    // Runs the single-customer edits in sequence on one record, so the deletions act on the row
    // that the update has changed.
    void onlineEditsOfAStoredCustomer()
    {
        waitForTask(m_repository->saveCustomer(fullCustomer()));
        POSCustomer edited = fullCustomer();
        edited.title = u"Amal S. Saleh"_s;
        edited.zatcaConfig->vat = u"399999999900003"_s;
        waitForTask(m_repository->updateExistingCustomer(edited));
        // Comparing the whole customer shows that the update changed the title and VAT number and
        // did not double or drop the phones, e-mails and addresses.
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-1"_s)), edited);

        waitForTask(m_repository->deleteCustomerPhone(u"CUST-1"_s, u"0502222222"_s));
        waitForTask(m_repository->deleteCustomerEmail(u"CUST-1"_s, u"amal.work@example.com"_s));
        waitForTask(m_repository->deleteCustomerAddress(u"CUST-1"_s, u"ADDR-1"_s));
        const auto read = *waitForTask(m_repository->getCustomerById(u"CUST-1"_s));
        QCOMPARE(read.mobileNumbers, (QList<POSCustomerPhone>{{u"0503333333"_s}}));
        // Removing the last e-mail or address leaves a present but empty list, which these two
        // checks depend on when they dereference it.
        QVERIFY(read.emails->isEmpty());
        QVERIFY(read.addresses->isEmpty());

        // Updating an unknown id raises no error and inserts nothing.
        waitForTask(m_repository->updateExistingCustomer(customer(u"CUST-9"_s, u"Nobody"_s)));
        QCOMPARE(m_store.rowCount(u"POSCustomerEntity"_s), 1);
    }

    void searchingCustomers_data()
    {
        // The expected ids refer to the four customers that searchingCustomers saves: CUST-1 in
        // Retail, CUST-2 without a group, CUST-3 in VIP and the disabled CUST-4, which no search
        // may return. Lower-case texts match upper-case data, and an empty group list sets no
        // limit.
        QTest::addColumn<QString>("text");
        QTest::addColumn<CustomerSearchFilters>("filters");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("found");
        const CustomerSearchFilters none;
        QTest::newRow("everyone enabled, by title") << QString() << none << QStringList{}
                                                    << QStringList{u"CUST-1"_s, u"CUST-2"_s, u"CUST-3"_s};
        QTest::newRow("by id") << u"cust-2"_s << none << QStringList{} << QStringList{u"CUST-2"_s};
        QTest::newRow("by part of the name") << u"saleh"_s << none << QStringList{} << QStringList{u"CUST-1"_s};
        QTest::newRow("by primary phone") << u"1111"_s << none << QStringList{} << QStringList{u"CUST-1"_s};
        QTest::newRow("by another phone") << u"3333"_s << none << QStringList{} << QStringList{u"CUST-1"_s};
        QTest::newRow("by another e-mail") << u"amal.work"_s << none << QStringList{} << QStringList{u"CUST-1"_s};
        QTest::newRow("by VAT number") << u"300000000000003"_s << none << QStringList{} << QStringList{u"CUST-1"_s};
        QTest::newRow("by buyer id") << u"CR-555"_s << none << QStringList{} << QStringList{u"CUST-1"_s};
        QTest::newRow("allowed groups") << QString() << none << QStringList{u"VIP"_s} << QStringList{u"CUST-3"_s};
        // CUST-2 also has an "a" in its title but belongs to no group, so the group limit keeps it
        // out.
        QTest::newRow("text and group") << u"a"_s << none << QStringList{u"Retail"_s, u"VIP"_s}
                                        << QStringList{u"CUST-1"_s, u"CUST-3"_s};
        QTest::newRow("filter") << QString() << CustomerSearchFilters{{u"title"_s, u"badr"_s}} << QStringList{}
                                << QStringList{u"CUST-2"_s};
        QTest::newRow("empty filter adds nothing") << QString() << CustomerSearchFilters{{u"title"_s, u""_s}}
                                                   << QStringList{} << QStringList{u"CUST-1"_s, u"CUST-2"_s, u"CUST-3"_s};
        QTest::newRow("text, group and filters") << u"a"_s
                                                 << CustomerSearchFilters{{u"id"_s, u"3"_s}, {u"title"_s, u"cala"_s}}
                                                 << QStringList{u"VIP"_s} << QStringList{u"CUST-3"_s};
    }

    void searchingCustomers()
    {
        QFETCH(QString, text);
        QFETCH(CustomerSearchFilters, filters);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, found);
        POSCustomer vip = customer(u"CUST-3"_s, u"Cala"_s);
        vip.customerGroup = TitledItem{u"VIP"_s, u"VIP customers"_s};
        POSCustomer disabled = customer(u"CUST-4"_s, u"Amal disabled"_s);
        disabled.disabled = true;
        waitForTask(m_repository->saveCustomers({fullCustomer(), customer(u"CUST-2"_s, u"Badr"_s), vip, disabled}));
        // Both content and order are compared: titles sort as CUST-1, CUST-2, CUST-3. CUST-1 has
        // two phones and must still appear once.
        QCOMPARE(idsOf(page(0, text, filters, groups)), found);
    }

    void pagesHoldTwentyCustomers()
    {
        QList<POSCustomer> customers;
        for (int i = 0; i < 45; ++i) {
            // Ids and names are padded to two digits so that sorting by title equals counting
            // order; unpadded, "Name 10" would come before "Name 2" and page(20) would not start
            // at C20.
            customers.append(customer(u"C%1"_s.arg(i, 2, 10, QChar(u'0')), u"Name %1"_s.arg(i, 2, 10, QChar(u'0'))));
        }
        waitForTask(m_repository->saveCustomers(customers));
        QCOMPARE(page(0).size(), 20);
        QCOMPARE(page(20).first().id, u"C20"_s);
        // 45 customers fill two pages of 20 and leave 5 for the third; an offset past the end
        // gives an empty list, not an error.
        QCOMPARE(page(40).size(), 5);
        QVERIFY(page(60).isEmpty());
    }

    // A column name cannot be bound as an SQL parameter, so a filter key that is no customer
    // column has to end in an error and not in a changed condition.
    void aFilterMustNameACustomerColumn()
    {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, page(0, {}, {{u"title) OR (1=1"_s, u"x"_s}}));
    }

    // Separates two kinds of bad data: a customer without a type is left out and logged, while one
    // whose type, group or country is missing from the lookups is still returned with what was
    // saved.
    void anInconsistentCustomerDoesNotFailThePage()
    {
        POSCustomer noType = customer(u"CUST-1"_s, u"Amal"_s);
        noType.customerType.reset();
        POSCustomer unknownLookups = fullCustomer();
        unknownLookups.id = u"CUST-2"_s;
        unknownLookups.title = u"Badr"_s;
        unknownLookups.customerType = TitledItem{u"Government"_s, u"Government"_s};
        unknownLookups.customerGroup = TitledItem{u"Gone"_s, u"Gone"_s};
        // The sample's e-mail and ZATCA data name CUST-1, so they are taken off the copy that
        // becomes CUST-2.
        unknownLookups.emails.reset();
        unknownLookups.zatcaConfig.reset();
        unknownLookups.mobileNumbers.reset();
        unknownLookups.addresses = QList<CustomerAddress>{{u"ADDR-2"_s, u"CUST-2"_s, {u"XX"_s, u"Atlantis"_s, u"000"_s},
                                                           u"City"_s, std::nullopt, u"Billing"_s, u"Home"_s, u"Street"_s,
                                                           std::nullopt, std::nullopt, std::nullopt}};
        waitForTask(m_repository->saveCustomers({noType, unknownLookups, customer(u"CUST-3"_s, u"Cala"_s)}));

        const auto found = page(0);
        QCOMPARE(idsOf(found), (QStringList{u"CUST-2"_s, u"CUST-3"_s}));
        QCOMPARE(found.front().customerType, (TitledItem{u"Government"_s, u"Government"_s}));
        QCOMPARE(found.front().customerGroup, (TitledItem{u"Gone"_s, u"Gone"_s}));
        QCOMPARE(found.front().addresses->front().country.id, u"XX"_s);
        QCOMPARE(found.front().addresses->front().country.code, u"000"_s);
        // The skipped customer is hidden from the lookup by id as well as from the page, though
        // its save raised no error.
        QCOMPARE(waitForTask(m_repository->getCustomerById(u"CUST-1"_s)), std::nullopt);
        const auto &records = m_environment.logHistory().records();
        bool logged = false;
        for (int i = 0; i < records.length(); ++i) {
            // Searches the whole history for the start of the message, since other records may
            // stand before or after it.
            logged = logged || records[i].message.startsWith(u"Skipping customer CUST-1"_s);
        }
        QVERIFY(logged);
    }

    void profileCustomerGroups()
    {
        m_store.database().connection().execute(
            u"INSERT INTO POSProfileCustomerGroupEntity (customerGroup, posProfile) VALUES ('VIP', 'P1'), ('Retail', 'P1'), "
            "('Staff', 'P2')"_s);
        // The groups come back in the order they were inserted, not alphabetically, and without
        // the one of P2. A profile with no rows gives an empty list.
        QCOMPARE(waitForTask(m_repository->getPOSProfileCustomerGroups(u"P1"_s)), (QStringList{u"VIP"_s, u"Retail"_s}));
        QVERIFY(waitForTask(m_repository->getPOSProfileCustomerGroups(u"P3"_s)).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCustomerRepository)
#include "tst_customer_repository.moc"
