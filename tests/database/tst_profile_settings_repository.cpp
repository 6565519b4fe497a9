// A profile's settings saved and rebuilt whole, the site's sales persons, and the lookup lists, on
// real database files.

#include "sales_store_fixture.h"

#include "pos_v3/database/daos/pos_master_data_load_state_dao.h"
#include "pos_v3/database/daos/pos_translation_dao.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"

#include "test_environment.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Saves profile settings, sales persons and lookup lists through two repositories and two DAOs and
// compares what is read back. The small builders above the class make complete values, so most
// profile tests can compare a whole POSProfileData at once and notice a lost field. init() opens
// the database and makes both repositories anew before every test, and both work on the same
// database, so what one saves the other can read.
POSPaymentMethod method(const QString &id, const QString &title, bool allowInReturns)
{
    POSPaymentMethod m;
    m.id = id;
    m.title = title;
    m.allowInReturns = allowInReturns;
    return m;
}

SalesTax tax(const QString &id, double rate)
{
    SalesTax t;
    t.id = id;
    t.title = id + u" tax"_s;
    t.rate = rate;
    t.isIncluded = true;
    return t;
}

// Sets values that survive a save and a load unchanged, which the tests need to compare the result
// with the input directly. A field added to the settings should get a value here that differs from
// its default, or its loss would go unnoticed.
POSProfileData profile(const QString &id)
{
    POSProfileData data;
    data.posProfileId = id;
    data.allowGrandTotalDiscount = true;
    data.maximumTransactionHoldingTimeMinutes = 30;
    data.maxGrandTotalDiscountPercentage = 12.5;
    data.allowItemRateEditOnReturnInvoice = false;
    data.deviceName = u"Till2"_s;
    // Only the code of the currency is stored and it is read back as the title too, so both have
    // to be SAR for the comparison to hold.
    data.currency = {u"SAR"_s, u"SAR"_s};
    data.receiptPrintFormat = u"<html>receipt</html>"_s;
    data.salesTaxes = {tax(u"VAT"_s, 15)};
    data.paymentMethods = {method(u"Cash"_s, u"Cash"_s, true), method(u"Card"_s, u"Bank card"_s, false)};
    // Id and title differ here, so the comparison also shows that the title of a restricted group
    // is stored and not replaced by its id.
    data.itemGroupsRestrictedInReturn = {{u"Fridge"_s, u"Refrigerated"_s}};
    data.itemGroups = {{u"Drugs"_s, u"Drugs"_s}, {u"Cosmetics"_s, u"Cosmetics"_s}};
    // Customer groups of a profile are read back with their id as title, so the two must be equal
    // here.
    data.customerGroups = {{u"Retail"_s, u"Retail"_s}};
    data.updateItemStockIntervalInMinutes = 15;
    data.defaultCountryCode = u"SA"_s;
    data.warehouse = u"Main store"_s;
    data.priceList = u"Standard Selling"_s;
    data.pickSlipPrintFormatMobile = u"<html>pick</html>"_s;
    data.isZatcaEnabled = true;
    data.defaultTransactionType = u"Sales"_s;
    return data;
}

POSCustomer cashCustomer()
{
    POSCustomer c;
    c.id = u"CASH"_s;
    c.title = u"Cash customer"_s;
    c.customerType = TitledItem{u"CASH"_s, u"CASH"_s}; // no customer type rows: read back as its id
    // These three are set to empty lists and not left unset, because the comparison tells the two
    // apart and a stored customer is read back with empty lists.
    c.mobileNumbers = QList<POSCustomerPhone>{};
    c.emails = QList<POSCustomerEmail>{};
    c.addresses = QList<CustomerAddress>{};
    return c;
}
} // namespace

class TestProfileSettingsRepository : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the repositories go first, then the store whose
    // database they use, and the test environment last.
    TestEnvironment m_environment;
    SalesStoreFixture m_store;
    std::unique_ptr<POSProfileSettingRepository> m_repository;
    std::unique_ptr<POSLookupsRepository> m_lookups;

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so the two rows of
    // aProfileIsRebuiltWhole() do not see each other's profile. openDatabase() has to come first,
    // as the lookups are then built on the database it opened.
    void init()
    {
        m_repository = std::make_unique<POSProfileSettingRepository>(m_store.openDatabase());
        m_lookups = std::make_unique<POSLookupsRepository>(m_store.sharedDatabase());
    }

    void aProfileIsRebuiltWhole_data()
    {
        QTest::addColumn<bool>("withDefaultCustomer");
        // The setting has three states: true, false and unset. The rows cover true and unset, and
        // profile() uses false in the other tests; unset must not come back as false.
        QTest::addColumn<std::optional<bool>>("rateEditOnReturnInvoice");
        QTest::newRow("with a default customer") << true << std::optional<bool>(true);
        QTest::newRow("without one, rate edit unset") << false << std::optional<bool>();
    }

    void aProfileIsRebuiltWhole()
    {
        QFETCH(bool, withDefaultCustomer);
        QFETCH(std::optional<bool>, rateEditOnReturnInvoice);
        POSProfileData data = profile(u"P1"_s);
        data.allowItemRateEditOnReturnInvoice = rateEditOnReturnInvoice;
        if (withDefaultCustomer) {
            data.defaultCustomer = cashCustomer();
        }
        waitForTask(m_repository->savePOSProfileSetting(data));
        QCOMPARE(waitForTask(m_repository->getProfileSettings(u"P1"_s)), data);
        // A profile that was never saved gives no value, not settings filled with defaults.
        QCOMPARE(waitForTask(m_repository->getProfileSettings(u"P2"_s)), std::nullopt);
    }

    void theCurrencyIsStoredByItsCode()
    {
        POSProfileData data = profile(u"P1"_s);
        // The title given here is lost on purpose of the storage form: the profile keeps the code
        // alone, so SAR comes back in both places.
        data.currency = {u"SAR"_s, u"Saudi Riyal"_s};
        waitForTask(m_repository->savePOSProfileSetting(data));
        QCOMPARE(waitForTask(m_repository->getProfileSettings(u"P1"_s))->currency, (TitledItem{u"SAR"_s, u"SAR"_s}));
    }

    void aSecondSaveReplacesTheProfileLists()
    {
        waitForTask(m_repository->savePOSProfileSetting(profile(u"P1"_s)));
        waitForTask(m_repository->savePOSProfileSetting(profile(u"P2"_s)));

        POSProfileData changed = profile(u"P1"_s);
        changed.maximumTransactionHoldingTimeMinutes = 45;
        // Cash is dropped, Card gets a new title and flag, and Voucher is new, so one save has to
        // delete, update and insert. P2 has a Card of its own, which must keep its old title.
        changed.paymentMethods = {method(u"Card"_s, u"Mada card"_s, true), method(u"Voucher"_s, u"Voucher"_s, false)};
        changed.salesTaxes = {tax(u"VAT"_s, 5)};
        changed.itemGroups = {{u"Drugs"_s, u"Drugs"_s}};
        changed.customerGroups = {};
        changed.itemGroupsRestrictedInReturn = {{u"Vaccines"_s, u"Vaccines"_s}};
        waitForTask(m_repository->savePOSProfileSetting(changed));

        QCOMPARE(waitForTask(m_repository->getProfileSettings(u"P1"_s)), changed);
        // The text goes behind FROM, so it can carry a WHERE. P1 was saved first and has row 1;
        // finding it there after the second save shows that the row was updated and not replaced.
        QCOMPARE(m_store.rowCount(u"POSProfileSettingsEntity WHERE posProfileId = 'P1' AND dbId = 1"_s), 1);
        QCOMPARE(m_store.rowCount(u"POSProfileSettingsEntity"_s), 2);
        // The other profile keeps its own lists; the restricted-return groups are the site's.
        POSProfileData other = profile(u"P2"_s);
        // Saving P1 replaced Fridge with Vaccines for the whole site, so P2 now reads Vaccines
        // too, although it was not saved again.
        other.itemGroupsRestrictedInReturn = changed.itemGroupsRestrictedInReturn;
        QCOMPARE(waitForTask(m_repository->getProfileSettings(u"P2"_s)), other);

        // An empty list clears what is stored and is not taken as "no change". The one tax row
        // left in the table belongs to P2.
        changed.salesTaxes = {};
        changed.itemGroupsRestrictedInReturn = {};
        waitForTask(m_repository->savePOSProfileSetting(changed));
        QCOMPARE(waitForTask(m_repository->getProfileSettings(u"P1"_s)), changed);
        QCOMPARE(m_store.rowCount(u"SalesTaxEntity"_s), 1);
    }

    void salesPersonsFollowTheLastList()
    {
        waitForTask(m_repository->saveSalesPersons({{u"A"_s, u"Ahmad"_s}, {u"B"_s, u"Basma"_s}}));
        // The new list is the whole truth: A is missing and is deleted, B gets its new title, and
        // C is added. An empty list therefore removes everybody.
        waitForTask(m_repository->saveSalesPersons({{u"B"_s, u"Basma K."_s}, {u"C"_s, u"Chadi"_s}}));
        QCOMPARE(waitForTask(m_repository->getSalesPersons()), (QList<TitledItem>{{u"B"_s, u"Basma K."_s}, {u"C"_s, u"Chadi"_s}}));
        waitForTask(m_repository->saveSalesPersons({}));
        QVERIFY(waitForTask(m_repository->getSalesPersons()).isEmpty());
    }

    void lookupsAreAddedOrReplacedById()
    {
        waitForTask(m_lookups->saveTerritories({{u"A"_s, u"North"_s}}));
        waitForTask(m_lookups->saveTerritories({{u"A"_s, u"North region"_s}, {u"B"_s, u"South"_s}}));
        // Unlike the sales persons, a lookup list only adds or replaces. A is not in this list and
        // stays, and the empty list after it deletes nothing.
        waitForTask(m_lookups->saveTerritories({{u"B"_s, u"South"_s}}));
        waitForTask(m_lookups->saveTerritories({}));
        QCOMPARE(waitForTask(m_lookups->getTerritories()), (QList<TitledItem>{{u"A"_s, u"North region"_s}, {u"B"_s, u"South"_s}}));

        waitForTask(m_lookups->saveCustomerTypes({{u"Company"_s, u"Company"_s}}));
        waitForTask(m_lookups->saveItemGroups({{u"Drugs"_s, u"Drugs"_s}}));
        QCOMPARE(waitForTask(m_lookups->getCustomerTypes()), (QList<TitledItem>{{u"Company"_s, u"Company"_s}}));
        QCOMPARE(waitForTask(m_lookups->getItemGroups()), (QList<TitledItem>{{u"Drugs"_s, u"Drugs"_s}}));
        // A list that was never saved reads as empty and raises no error.
        QVERIFY(waitForTask(m_lookups->getAddressTypes()).isEmpty());

        POSCountryEntity country;
        country.id = u"SA"_s;
        country.title = u"Saudi Arabia"_s;
        country.code = u"966"_s;
        waitForTask(m_lookups->saveCountries({country}));
        const auto countries = waitForTask(m_lookups->getCountries());
        QCOMPARE(countries.size(), 1);
        QCOMPARE(countries.front().title, u"Saudi Arabia"_s);
        QCOMPARE(countries.front().code, u"966"_s);

        POSDrugActiveIngredientEntity ingredient;
        ingredient.id = u"PARA"_s;
        ingredient.title = u"Paracetamol"_s;
        ingredient.groupId = u"Analgesics"_s;
        waitForTask(m_lookups->saveActiveIngredients({ingredient}));
        // The read gives id and title; the group set above does not appear in the result, and the
        // third value is 0.
        QCOMPARE(waitForTask(m_lookups->getActiveIngredients()), (QList<ActiveIngredient>{{u"PARA"_s, u"Paracetamol"_s, 0}}));
    }

    void unitsTellWhetherQuantitiesMustBeWhole()
    {
        UOMEntity box;
        box.id = u"Box"_s;
        box.mustBeWholeNumber = true;
        UOMEntity litre;
        // The flag is not set for the litre and has to read back as false, so a unit allows
        // fractions unless it says otherwise.
        litre.id = u"Litre"_s;
        waitForTask(m_lookups->saveUOM({box, litre}));
        QVERIFY(waitForTask(m_lookups->getUOMById(u"Box"_s))->mustBeWholeNumber);
        QVERIFY(!waitForTask(m_lookups->getUOMById(u"Litre"_s))->mustBeWholeNumber);
        // An unknown unit gives no value, so a caller can tell it from a known unit that allows
        // fractions.
        QCOMPARE(waitForTask(m_lookups->getUOMById(u"Kg"_s)), std::nullopt);
    }

    void profileCustomerGroupsAreTitledByTheirIds()
    {
        waitForTask(m_repository->savePOSProfileSetting(profile(u"P1"_s)));
        // Written by the profile repository and read through the lookups, so this also shows that
        // both use the same database.
        QCOMPARE(waitForTask(m_lookups->getPOSProfileCustomerGroups(u"P1"_s)), (QList<TitledItem>{{u"Retail"_s, u"Retail"_s}}));
        QVERIFY(waitForTask(m_lookups->getPOSProfileCustomerGroups(u"P9"_s)).isEmpty());
    }

    void loadStateAndTranslationsAreKeptPerKey()
    {
        auto &loadState = m_store.database().dao<PosMasterDataLoadStateDao>();
        QCOMPARE(loadState.getByProfileId(u"P1"_s), std::nullopt);
        loadState.save({u"P1"_s, u"items-2"_s, std::nullopt, std::nullopt, std::nullopt});
        // The second save for P1 replaces the first state as a whole: items-2 becomes items-3 and
        // the customers entry is filled, with one state left for the profile.
        loadState.save({u"P1"_s, u"items-3"_s, u"customers-1"_s, std::nullopt, std::nullopt});
        QCOMPARE(loadState.getByProfileId(u"P1"_s),
                 (PosMasterDataLoadStateEntity{u"P1"_s, u"items-3"_s, u"customers-1"_s, std::nullopt, std::nullopt}));

        auto &translations = m_store.database().dao<POSTranslationDAO>();
        translations.save({u"en"_s, u"SAR"_s, u"Saudi Riyal"_s});
        // Language and id form the key together, so the Arabic title does not overwrite the
        // English one.
        translations.save({u"ar"_s, u"SAR"_s, u"ريال سعودي"_s});
        QCOMPARE(translations.titleOf(u"ar"_s, u"SAR"_s), u"ريال سعودي"_s);
        // Without a stored title the id itself is returned, so a caller has something to show even
        // for an untranslated entry.
        QCOMPARE(translations.titleOf(u"en"_s, u"USD"_s), u"USD"_s);
    }
};

QTEST_GUILESS_MAIN(TestProfileSettingsRepository)
#include "tst_profile_settings_repository.moc"
