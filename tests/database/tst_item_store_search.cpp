// Item search and the item reads: quick and advanced search pages in a stable order, matched batch and
// serial numbers per result, fixed filter columns, barcode reads, prices, variants, brands, batches
// and serials.

#include "item_store_fixture.h"

#include "pos_v3/database/database_error.h"
#include "pos_v3/database/item_search_index.h"
#include "pos_v3/database/sql_connection.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Checks item search and the single reads against ten items that initTestCase() stores once in
// m_store. The tests on that store only read, so they can run in any order; those that write or
// drop something build a store of their own. quickSearch() spreads one text over seven filters,
// search() runs them through the repository, and codes() cuts the results down to item codes in
// their order. The match expression for the trigram index is tested alone, without a database.
const QList<TitledItem> Groups{{u"G"_s, u"G"_s}};

// Builds what a single search box would send. In Standard mode one matching field is enough, so
// the same text can go to all seven. Inside the test class it has to be called as ::quickSearch,
// because the slot of the same name hides it there.
QList<Filter> quickSearch(const QString &text)
{
    QList<Filter> filters;
    for (const QString &field : {u"id"_s, u"title"_s, u"batchNumber"_s, u"itemGroupId"_s, u"serialNumber"_s,
                                 u"barcode"_s, u"description"_s}) {
        filters.append({field, text});
    }
    return filters;
}

QStringList codes(const QList<SearchItemResult> &results)
{
    QStringList list;
    for (const SearchItemResult &result : results) {
        list.append(result.item.id);
    }
    return list;
}
} // namespace

class TestItemStoreSearch : public QObject
{
    Q_OBJECT

    ItemStoreFixture m_store;

    QList<SearchItemResult> search(const QList<Filter> &filters, const QString &mode = u"Standard"_s, int limit = 20,
                                   int offset = 0, bool onlyAvailable = false)
    {
        // Groups holds only G, so an item of another group is never found through this helper. The
        // default limit of 20 is above the ten stored items, so a call without a limit returns all
        // matches in one page.
        return waitForTask(m_store.repository.searchItems(limit, filters, onlyAvailable, offset, Groups, u"Std"_s, mode));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QList<POSItem> items;
        // Saved in reverse code order, so that a page in code order is not storage order.
        for (int index = 9; index >= 0; --index) {
            items.append(sampleItem(u"I%1"_s.arg(index)));
        }
        // The list runs backwards, so items[n] is the item with code I(9 - n): items[0] is I9,
        // items[3] is I6 and items[9] is I0. The lines below give each item the one property that
        // some test looks for.
        items[0].batches = QList<POSBatch>{{u"LOT-A"_s, std::nullopt, u"2999-01-01"_s, 3},
                                           {u"LOT-B"_s, std::nullopt, u"2999-01-01"_s, 3}};
        // The only batch of I8 expired in 2000, which takes the whole item out of the search
        // results.
        items[1].batches = QList<POSBatch>{{u"OLD"_s, std::nullopt, u"2000-01-01"_s, 3}};
        items[2].isSerialRequired = true;
        // The apostrophe would end an SQL string literal, so this title is found only if the
        // search text reaches the database as a value. Quantity 0 makes I6 the item that
        // onlyAvailable drops.
        items[3].title = u"O'Brien syrup"_s;
        items[3].quantity = 0;
        items[4].disabled = true;
        items[5].itemGroup = {u"Other"_s, u"Other"_s};
        items[6].brand = u"Acme"_s;
        items[6].variantOf = u"T"_s;
        items[6].attributes = {{u"Colour"_s, u"Red"_s}};
        items[7].variantOf = u"T"_s;
        items[7].attributes = {{u"Colour"_s, u"Blue"_s}};
        items[8].variantOf = u"T"_s;
        items[8].disabled = true;
        waitForTask(m_store.repository.saveItems(items));
        // LOT-X is not among the batches of any item, but reads that filter serials by batch still
        // match it by its text. The Delivered serial must not be offered by any read.
        waitForTask(m_store.repository.saveSerials({{u"SN-1234"_s, u"I7"_s, u"LOT-X"_s, u"Active"_s},
                                              {u"SN-9999"_s, u"I8"_s, std::nullopt, u"Delivered"_s}}));
        // The three prices of I0 differ in one thing each: 7 for one batch, 5 for no batch, and 99
        // in another price list, so the rate that is read tells which row was chosen.
        waitForTask(m_store.repository.saveItemPrices({
            {u"P1"_s, u"I0"_s, u"LOT-A"_s, std::nullopt, u"SAR"_s, 7, u"Std"_s},
            {u"P2"_s, u"I0"_s, std::nullopt, std::nullopt, u"SAR"_s, 5, u"Std"_s},
            {u"P3"_s, u"I0"_s, std::nullopt, std::nullopt, u"SAR"_s, 99, u"Other"_s},
        }));
    }

    void pagesAreStableAndComplete()
    {
        // Without filters: enabled items of the profile's groups (I5 and the variant I1 are disabled, I4
        // is of another group) without only expired batches (I8).
        const QStringList all = codes(search({}));
        QCOMPARE(all, (QStringList{u"I0"_s, u"I2"_s, u"I3"_s, u"I6"_s, u"I7"_s, u"I9"_s}));
        QStringList paged;
        // With a limit of 4 the offsets are 0 and 4, giving pages of four and two items. If the
        // order were not fixed, an item could show up on both pages or on neither.
        for (int offset = 0; offset < 6; offset += 4) {
            paged += codes(search({}, u"Standard"_s, 4, offset));
        }
        QCOMPARE(paged, all);
        // I6 is in the full list above, so here it is the available-only flag that removes it.
        QVERIFY(!codes(search({}, u"Standard"_s, 20, 0, true)).contains(u"I6"_s));
    }

    void quickSearch_data()
    {
        // The texts differ in case from the stored values, as in i9 for I9 and lot-a for LOT-A,
        // since a search ignores case. I8 holds both the delivered serial and the expired batch,
        // so neither text finds an item.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("code") << u"i9"_s << QStringList{u"I9"_s};
        QTest::newRow("title with quote") << u"o'brien"_s << QStringList{u"I6"_s};
        QTest::newRow("barcode") << u"B-I2"_s << QStringList{u"I2"_s};
        QTest::newRow("batch") << u"lot-a"_s << QStringList{u"I9"_s};
        QTest::newRow("serial part") << u"1234"_s << QStringList{u"I7"_s};
        QTest::newRow("delivered serial") << u"9999"_s << QStringList{};
        QTest::newRow("expired batch") << u"OLD"_s << QStringList{};
        // Texts the trigram index cannot narrow search every item, with LIKE's own wildcards.
        QTest::newRow("percent wildcard") << u"i%9"_s << QStringList{u"I9"_s};
        // The underscore stands for one character, so b-_9 matches the barcode B-I9.
        QTest::newRow("underscore wildcard") << u"b-_9"_s << QStringList{u"I9"_s};
    }
    void quickSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(codes(search(::quickSearch(text))), found);
    }

    void matchedFieldsBelongToTheirResult()
    {
        const auto batch = search(::quickSearch(u"LOT-A"_s));
        // The map holds the stored number, not the typed text: 1234 below reports the full
        // SN-1234. Only the field that matched has an entry.
        QCOMPARE(batch[0].matchedFields, (QMap<QString, QString>{{u"batchNumber"_s, u"LOT-A"_s}}));
        const auto serial = search(::quickSearch(u"1234"_s));
        QCOMPARE(serial[0].matchedFields, (QMap<QString, QString>{{u"serialNumber"_s, u"SN-1234"_s}}));
        // Items found by their title carry no batch or serial match.
        const auto titles = search(::quickSearch(u"Item"_s));
        QVERIFY(std::all_of(titles.begin(), titles.end(), [](const auto &result) { return !result.matchedFields; }));
    }

    void searchIndexNarrowsOnlyWhatItCan_data()
    {
        QTest::addColumn<QList<Filter>>("filters");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("match");
        // Seven filters with the same text give one term, in lower case and not repeated. An empty
        // expected text means that the index is not used and all items are searched.
        QTest::newRow("quick search") << ::quickSearch(u"Para"_s) << u"Standard"_s << u"\"para\""_s;
        // In the match syntax of SQLite's full-text search a quote inside a quoted string is
        // written twice; a single one would end the string early.
        QTest::newRow("quote doubled") << ::quickSearch(u"o\"neil"_s) << u"Standard"_s << u"\"o\"\"neil\""_s;
        QTest::newRow("two texts") << QList<Filter>{{u"id"_s, u"abc"_s}, {u"title"_s, u"xyz"_s}} << u"Standard"_s
                                   << u"\"abc\" OR \"xyz\""_s;
        // The same text as in the first row gives no expression in Advanced mode, so there the
        // index is left aside.
        QTest::newRow("advanced") << ::quickSearch(u"para"_s) << u"Advanced"_s << QString();
        QTest::newRow("no filters") << QList<Filter>{} << u"Standard"_s << QString();
        // A trigram index knows only runs of three characters, so a shorter text would find
        // nothing in it although LIKE would match.
        QTest::newRow("two characters") << ::quickSearch(u"pa"_s) << u"Standard"_s << QString();
        // Four code units, but two characters: a trigram index would match nothing.
        QTest::newRow("two characters beyond the basic plane")
            << ::quickSearch(QString::fromUcs4(U"\U0001F600\U0001F600", 2)) << u"Standard"_s << QString();
        // These texts are long enough for the index, but it would look for % and _ as plain
        // characters, while the search treats them as wildcards.
        QTest::newRow("percent") << ::quickSearch(u"pa%a"_s) << u"Standard"_s << QString();
        QTest::newRow("underscore") << ::quickSearch(u"pa_a"_s) << u"Standard"_s << QString();
        // An item that matches by brand alone would be lost if the index narrowed the search
        // first.
        QTest::newRow("column not indexed") << QList<Filter>{{u"brand"_s, u"acme"_s}} << u"Standard"_s << QString();
    }

    void searchIndexNarrowsOnlyWhatItCan()
    {
        QFETCH(QList<Filter>, filters);
        QFETCH(QString, mode);
        QFETCH(QString, match);
        // An unset result is turned into an empty text, which is how the data rows write "no
        // narrowing".
        QCOMPARE(ItemSearchIndex::matchExpression(filters, mode).value_or(QString()), match);
    }

    void searchIndexFollowsEveryWrite()
    {
        // A store of its own, because this test renames and deletes items that the shared store
        // must keep unchanged.
        ItemStoreFixture store;
        const auto find = [&store](const QString &text) {
            return codes(waitForTask(store.repository.searchItems(20, ::quickSearch(text), false, 0, Groups, u"Std"_s,
                                                                  u"Standard"_s)));
        };
        POSItem aspirin = sampleItem(u"A"_s);
        aspirin.title = u"Aspirin"_s;
        POSItem bandage = sampleItem(u"B"_s);
        bandage.title = u"Bandage"_s;
        waitForTask(store.repository.saveItems({aspirin, bandage}));
        QCOMPARE(find(u"aspi"_s), QStringList{u"A"_s});

        // Saved again under another title, with the other item's barcode (which it takes away).
        aspirin.title = u"Paracetamol"_s;
        aspirin.barcodes = {u"B-B"_s};
        waitForTask(store.repository.saveItems({aspirin}));
        QCOMPARE(find(u"aspi"_s), QStringList());
        QCOMPARE(find(u"parac"_s), QStringList{u"A"_s});
        // Two items change here although only one was saved: A gains the barcode and B, which was
        // not in the page, has to lose it in the index as well.
        QCOMPARE(find(u"b-b"_s), QStringList{u"A"_s});

        // Rows written outside the item store (a returned serial, a removed item) count at the next search.
        SqlConnection &connection = store.database->connection();
        connection.execute(u"INSERT INTO POSItemSerialEntity (serialNumber, itemCode, batchNumber, status) "
                           "VALUES ('SN-777', 'B', NULL, 'Active')"_s);
        QCOMPARE(find(u"sn-777"_s), QStringList{u"B"_s});
        connection.execute(u"DELETE FROM POSItemEntity WHERE itemCode = 'B'"_s);
        QCOMPARE(find(u"band"_s), QStringList());
        // The serial was inserted for B, so once the item row is gone its number must not lead to
        // a result either.
        QCOMPARE(find(u"sn-777"_s), QStringList());
    }

    void aFileWithoutTheSearchIndexGetsItWhole()
    {
        ItemStoreFixture store;
        waitForTask(store.repository.saveItems({sampleItem(u"X1"_s), sampleItem(u"X2"_s)}));
        SqlConnection &connection = store.database->connection();
        // Leaves a database with items but no index. create() then has to fill the new table from
        // the rows already stored, not just from later writes; the six characters of "item x" make
        // the search go through it.
        connection.execute(u"DROP TABLE POSItemSearchIndex"_s);
        ItemSearchIndex::create(connection);
        QCOMPARE(codes(waitForTask(store.repository.searchItems(20, ::quickSearch(u"item x"_s), false, 0, Groups,
                                                                u"Std"_s, u"Standard"_s))),
                 (QStringList{u"X1"_s, u"X2"_s}));
    }

    void advancedSearch()
    {
        // Every item has "item" in its title, and the id narrows that to I2, so in Advanced mode
        // all filters have to match. In the second search the empty brand text sets no condition.
        QCOMPARE(codes(search({{u"title"_s, u"item"_s}, {u"id"_s, u"I2"_s}}, u"Advanced"_s)), QStringList{u"I2"_s});
        QCOMPARE(codes(search({{u"brand"_s, u""_s}, {u"id"_s, u"I3"_s}}, u"Advanced"_s)), QStringList{u"I3"_s});
    }

    void filterColumnsComeFromAFixedList()
    {
        // A column name cannot be bound as a parameter and becomes part of the statement, so
        // unknown names are refused with an error. That holds for SQL text as well as for a name
        // that merely looks like a column: the accepted one is "title".
        QVERIFY_THROWS_EXCEPTION(DatabaseError, search({{u"id = id OR 1"_s, u"x"_s}}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, search({{u"itemTitle"_s, u"x"_s}}));
    }

    void reads()
    {
        auto &repository = m_store.repository;
        const auto item = waitForTask(repository.tryFindByBarcode(u"Std"_s, u"B-I0"_s));
        QCOMPARE(item->id, u"I0"_s);
        // The price for no batch wins over the batch price.
        QCOMPARE(item->priceListRate, std::optional(5.0));
        QCOMPARE(item->taxes.size(), 1);
        QVERIFY(item->drugInfo);
        // An unknown price list still gives the item, only without a rate; an unknown code or
        // barcode gives no item and no error.
        QCOMPARE(waitForTask(repository.tryGetById(u"None"_s, u"I0"_s))->priceListRate, std::nullopt);
        QCOMPARE(waitForTask(repository.tryGetById(u"Std"_s, u"missing"_s)), std::nullopt);
        QCOMPARE(waitForTask(repository.tryFindByBarcode(u"Std"_s, u"nothing"_s)), std::nullopt);

        QCOMPARE(waitForTask(repository.getItemPrice(u"Std"_s, u"I0"_s, u"LOT-A"_s))->rate, 7.0);
        QCOMPARE(waitForTask(repository.getUnitOfMeasurement(u"Unit"_s, u"I0"_s))->conversionFactor, 1.0);
        QCOMPARE(waitForTask(repository.getItemUnitOfMeasures(u"I0"_s)).size(), size_t(1));
        // The text b is found in LOT-B but not in LOT-A, so one batch is left. For I8 even an
        // empty text gives nothing, as its batch has expired.
        QCOMPARE(waitForTask(repository.getBatchesByItemCode(u"I9"_s, u"b"_s)).size(), 1);
        QCOMPARE(waitForTask(repository.getBatchesByItemCode(u"I8"_s, u""_s)).size(), 0);
        // Both texts have to match: SN is part of the serial number and X part of its batch LOT-X,
        // while Y is in neither batch text.
        QCOMPARE(waitForTask(repository.getSerialsByItemCode(u"I7"_s, u"SN"_s, u"X"_s)).size(), 1);
        QCOMPARE(waitForTask(repository.getSerialsByItemCode(u"I7"_s, u"SN"_s, u"Y"_s)).size(), 0);
        QCOMPARE(waitForTask(repository.getSerialsByItemCode(u"I8"_s, u""_s, u""_s)).size(), 0);
        QCOMPARE(waitForTask(repository.getBatchWithSpecificSerial(u"I8"_s, u"SN-9999"_s)), std::nullopt);
        QCOMPARE(waitForTask(repository.getItemBrands(u""_s)), QStringList{u"Acme"_s});
    }

    void variants()
    {
        auto &repository = m_store.repository;
        QStringList all;
        // An empty value accepts every colour, so the blue I2 and the red I3 both come back;
        // giving Red leaves I3 alone.
        for (const POSItem &item : waitForTask(repository.getItemVariants(u"Std"_s, u"T"_s, 0, {{u"Colour"_s, u""_s}}))) {
            all.append(item.id);
        }
        // The disabled variant I1 is not offered.
        QCOMPARE(all, (QStringList{u"I2"_s, u"I3"_s}));
        const auto red = waitForTask(repository.getItemVariants(u"Std"_s, u"T"_s, 0, {{u"Colour"_s, u"Red"_s}}));
        QCOMPARE(red.size(), 1);
        QCOMPARE(red[0].attributes, (QList<ItemAttributes>{{u"Colour"_s, u"Red"_s}}));
    }
};

QTEST_GUILESS_MAIN(TestItemStoreSearch)
#include "tst_item_store_search.moc"
