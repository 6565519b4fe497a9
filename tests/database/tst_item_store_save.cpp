// Saving master data: pages saved atomically, stored items updated in place, children replaced by what
// the server sends, the same stored rows on the multi-row upsert and the row-by-row path.

#include "item_store_fixture.h"

#include "pos_v3/database/database_error.h"

#include "../support/test_environment.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Saves items, serials, prices and templates through the item repository, then checks the result
// by reading it back or by looking at the tables directly. The data-driven slots run once for each
// version string below, which is handed to ItemStoreFixture and decides how rows are written.
// fullItem() and changedItem() build a first and a second download of the same code, so saving one
// after the other shows which children are updated, dropped or kept. dump() turns the tables into
// text where two whole states have to be equal. Each slot builds its own fixture and needs nothing
// from the others.
constexpr auto UpsertVersion = "3.40.1";
constexpr auto RowByRowVersion = "3.23.1";

// The tables that dump() reads, in the order of its lines. A table missing here is not compared,
// so a new child table of an item has to be added before the tests that compare dumps can notice a
// difference in it.
const QStringList ItemTables{
    u"POSItemEntity"_s, u"DrugInfoEntity"_s, u"ItemTaxEntity"_s, u"POSItemBarcodeEntity"_s,
    u"POSDrugItemActiveIngredientEntity"_s, u"POSItemUnitOfMeasurementEntity"_s, u"ItemAlternativeEntity"_s,
    u"ItemEquivalentEntity"_s, u"POSItemVariantAttributeEntity"_s, u"POSItemBatchEntity"_s,
    u"POSItemSerialEntity"_s, u"POSItemPriceEntity"_s,
};

/// Every row of the item tables as text, in storage order. Row numbers are left out: an upsert that
/// updates a row still uses up a number of SQLite's AUTOINCREMENT, so new rows may be numbered apart.
QStringList dump(SqlConnection &connection)
{
    // Lines follow rowid within a table, so two dumps are equal only if the rows were also
    // inserted in the same order, not just if they hold the same values.
    QStringList lines;
    for (const QString &table : ItemTables) {
        // quote() of every column gives one comparable text per row.
        QStringList columns;
        connection.forEachRow(u"SELECT name FROM pragma_table_info(?1)"_s, {table}, {},
                              [&](const SqlRow &row) {
                                  if (row.text(u"name"_s) != u"dbId"_s) {
                                      columns.append(u"quote("_s + row.text(u"name"_s) + u")"_s);
                                  }
                              });
        // quote() turns NULL into the text NULL; without it a single NULL column would make the
        // whole || expression NULL and hide the other values of the row. Stored text gets quotes,
        // so the word NULL and a real NULL stay different. SQLite cannot bind table or column
        // names, so they are joined into the statement.
        connection.forEachRow(u"SELECT "_s + columns.join(u" || '|' || "_s) + u" AS line FROM "_s + table
                                  + u" ORDER BY rowid"_s,
                              {}, {}, [&](const SqlRow &row) { lines.append(table + u": "_s + row.text(u"line"_s)); });
    }
    return lines;
}

qint64 count(SqlConnection &connection, const QString &table)
{
    // COUNT(*) without GROUP BY gives one row even for an empty table, so the callback runs there
    // too and sets 0. The table name is joined in unquoted and has to be a plain identifier.
    qint64 rows = 0;
    connection.forEachRow(u"SELECT COUNT(*) AS n FROM "_s + table, {}, {},
                          [&](const SqlRow &row) { rows = row.integer(u"n"_s); });
    return rows;
}

/// An item that carries every kind of child.
POSItem fullItem(const QString &code)
{
    POSItem item = sampleItem(code);
    item.taxes = {{u"LUX"_s, 5, code}, {u"VAT"_s, 15, code}};
    item.barcodes = {u"B1-"_s + code, u"B2-"_s + code};
    item.uoms = {{code, u"Box"_s, 12}, {code, u"Unit"_s, 1}};
    item.alternatives = {u"A"_s, u"C"_s};
    item.equivalents = {u"E1"_s};
    // Size has an empty value on purpose of the round trip: an attribute without a value is still
    // stored and read back, unlike an empty alternative code, which is dropped.
    item.attributes = {{u"Colour"_s, u"Red"_s}, {u"Size"_s, u""_s}};
    // L1 has both dates and L2 has neither, so set and missing dates are both written. The expiry
    // in 2999 keeps L1 among the batches getBatchesByItemCode() returns, as that read leaves out
    // expired ones.
    item.batches = QList<POSBatch>{{u"L1"_s, u"2024-01-01"_s, u"2999-01-01"_s, 4}, {u"L2"_s, std::nullopt, std::nullopt, 1}};
    item.maxAllowedQtyPerTransaction = 3;
    ItemDrugInfo drug;
    drug.genericName = u"Paracetamol"_s;
    drug.fastMovingItem = true;
    drug.storageTemperature = 8;
    drug.activeIngredients = {u"ING1"_s, u"ING2"_s};
    item.drugInfo = drug;
    return item;
}

/// The second download of the same item: some children gone, some new.
POSItem changedItem(const QString &code)
{
    POSItem item = fullItem(code);
    item.title = u"Renamed"_s;
    // VAT stays with a new rate and LUX is missing, so one save has to update one tax row and
    // delete the other.
    item.taxes = {{u"VAT"_s, 16, code}};
    item.barcodes = {u"B2-"_s + code, u"B3-"_s + code};
    item.uoms = {{code, u"Unit"_s, 1}};
    // A stays, C goes and B is new. The empty code must not become a row, so this list reads back
    // as A, B.
    item.alternatives = {u"A"_s, u"B"_s, u""_s};
    item.equivalents = {};
    item.attributes = {{u"Colour"_s, u"Blue"_s}};
    // L2 stays under its number but gains an expiry date and goes from quantity 1 to 7, while L1
    // is gone.
    item.batches = QList<POSBatch>{{u"L2"_s, std::nullopt, u"2999-02-02"_s, 7}};
    item.drugInfo->activeIngredients = {u"ING2"_s};
    return item;
}
} // namespace

class TestItemStoreSave : public QObject
{
    Q_OBJECT

private:
    // Gives a data-driven slot its two rows. Qt Test calls the function named like the slot plus
    // _data first, and the column name has to be the one the slot passes to QFETCH.
    static void addPaths()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("multi-row upsert") << QString::fromLatin1(UpsertVersion);
        QTest::newRow("row by row") << QString::fromLatin1(RowByRowVersion);
    }

private Q_SLOTS:
    void roundTrip_data() { addPaths(); }
    void roundTrip()
    {
        QFETCH(QString, version);
        ItemStoreFixture store(version);
        const POSItem item = fullItem(u"I1"_s);
        waitForTask(store.repository.saveItems({item}));

        const auto read = waitForTask(store.repository.tryGetById(u"Std"_s, u"I1"_s));
        QVERIFY(read);
        QCOMPARE(read->title, item.title);
        QCOMPARE(read->maxAllowedQtyPerTransaction, std::optional(3.0));
        QCOMPARE(read->taxes, item.taxes);
        QCOMPARE(read->barcodes, item.barcodes);
        QCOMPARE(read->uoms, item.uoms);
        QCOMPARE(read->alternatives, item.alternatives);
        QCOMPARE(read->equivalents, item.equivalents);
        QCOMPARE(read->attributes, item.attributes);
        QCOMPARE(read->drugInfo->genericName, item.drugInfo->genericName);
        QVERIFY(read->drugInfo->fastMovingItem);
        QCOMPARE(read->drugInfo->storageTemperature, 8.0);
        // Reading an item leaves its batches unset instead of giving an empty list, so a caller
        // can tell "not loaded" from "none". They are read separately by the next call, where an
        // empty search text matches both L1 and L2.
        QCOMPARE(read->batches, std::nullopt);
        QCOMPARE(waitForTask(store.repository.getBatchesByItemCode(u"I1"_s, u""_s)).size(), 2);
    }

    void resaveReplacesChildrenAndKeepsSerials_data() { addPaths(); }
    void resaveReplacesChildrenAndKeepsSerials()
    {
        QFETCH(QString, version);
        ItemStoreFixture store(version);
        waitForTask(store.repository.saveItems({fullItem(u"I1"_s)}));
        waitForTask(store.repository.saveSerials({{u"S1"_s, u"I1"_s, u"L2"_s, u"Active"_s}}));
        // Reads the row number of the VAT tax straight from the table, as the repository's own
        // types do not show it. The query needs no item code because I1 is the only item stored
        // here.
        const auto vatRow = [&store] {
            qint64 dbId = 0;
            store.database->connection().forEachRow(u"SELECT dbId FROM ItemTaxEntity WHERE id = 'VAT'"_s, {}, {},
                                                    [&](const SqlRow &row) { dbId = row.integer(u"dbId"_s); });
            return dbId;
        };
        const qint64 vatBefore = vatRow();
        waitForTask(store.repository.saveItems({changedItem(u"I1"_s)}));
        // An equal row number shows that the tax was updated in place. Deleting and inserting it
        // again would give the row a new number under AUTOINCREMENT, even though the values read
        // back would look the same.
        QCOMPARE(vatRow(), vatBefore);

        const auto read = waitForTask(store.repository.tryGetById(u"Std"_s, u"I1"_s));
        QCOMPARE(read->title, u"Renamed"_s);
        QCOMPARE(read->taxes, (QList<ItemTax>{{u"VAT"_s, 16, u"I1"_s}}));
        QCOMPARE(read->barcodes, (QStringList{u"B2-I1"_s, u"B3-I1"_s}));
        QCOMPARE(read->uoms.size(), 1);
        QCOMPARE(read->alternatives, (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(read->equivalents, QStringList());
        QCOMPARE(read->attributes, (QList<ItemAttributes>{{u"Colour"_s, u"Blue"_s}}));
        // ING1 has to be deleted along with the other dropped children, although ingredients hang
        // on the drug information and not directly on the item.
        QCOMPARE(count(store.database->connection(), u"POSDrugItemActiveIngredientEntity"_s), 1);
        QCOMPARE(waitForTask(store.repository.getBatchesByItemCode(u"I1"_s, u""_s)),
                 (QList<POSBatch>{{u"L2"_s, std::nullopt, u"2999-02-02"_s, 7}}));
        // The serial outlives the re-save of its item.
        QCOMPARE(waitForTask(store.repository.getSerialsByItemCode(u"I1"_s, u""_s, u""_s)).size(), 1);

        // An item sent without batch data keeps its batches.
        POSItem withoutBatches = changedItem(u"I1"_s);
        // An unset list means that the server said nothing about batches, while a list that is set
        // replaces the stored ones. L2 from the save before therefore stays, which gives the count
        // of 1.
        withoutBatches.batches.reset();
        waitForTask(store.repository.saveItems({withoutBatches}));
        QCOMPARE(waitForTask(store.repository.getBatchesByItemCode(u"I1"_s, u""_s)).size(), 1);
    }

    void barcodeMovesToTheItemLastSentWithIt_data() { addPaths(); }
    void barcodeMovesToTheItemLastSentWithIt()
    {
        QFETCH(QString, version);
        ItemStoreFixture store(version);
        waitForTask(store.repository.saveItems({sampleItem(u"I1"_s)}));
        POSItem other = sampleItem(u"I2"_s);
        // This is the barcode that sampleItem() gave to I1, so saving I2 has to take it away from
        // an item that is not part of the page.
        other.barcodes = {u"B-I1"_s};
        waitForTask(store.repository.saveItems({other}));

        QCOMPARE(waitForTask(store.repository.tryFindByBarcode(u"Std"_s, u"B-I1"_s))->id, u"I2"_s);
        QCOMPARE(waitForTask(store.repository.tryGetById(u"Std"_s, u"I1"_s))->barcodes, QStringList());

        // Two items of one page with the same barcode: the later keeps it.
        POSItem third = sampleItem(u"I3"_s);
        third.barcodes = {u"SHARED"_s};
        POSItem fourth = sampleItem(u"I4"_s);
        fourth.barcodes = {u"SHARED"_s};
        waitForTask(store.repository.saveItems({third, fourth}));
        QCOMPARE(waitForTask(store.repository.tryFindByBarcode(u"Std"_s, u"SHARED"_s))->id, u"I4"_s);
    }

    void bothPathsStoreTheSameRows()
    {
        // Runs the same saves on a fixture of the given version and returns the dump by value, so
        // the text outlives the store, which is destroyed at the end of the call.
        const auto run = [](const char *version) {
            auto store = std::make_unique<ItemStoreFixture>(QString::fromLatin1(version));
            POSItem empty = sampleItem(u"I3"_s);
            empty.alternatives = {u""_s};
            waitForTask(store->repository.saveItems({fullItem(u"I1"_s), fullItem(u"I2"_s), empty}));
            waitForTask(store->repository.saveSerials({{u"S1"_s, u"I1"_s, u"L1"_s, u"Active"_s}}));
            waitForTask(store->repository.saveItemPrices({{u"P1"_s, u"I1"_s, std::nullopt, std::nullopt, u"SAR"_s, 10, u"Std"_s}}));
            // I1 changes and I2 is sent again unchanged, so updates, deletions and rows without
            // any change meet in one page. The prices that follow mix an update of P1 with the new
            // P2.
            waitForTask(store->repository.saveItems({changedItem(u"I1"_s), fullItem(u"I2"_s)}));
            waitForTask(store->repository.saveItemPrices({{u"P1"_s, u"I1"_s, std::nullopt, std::nullopt, u"SAR"_s, 11, u"Std"_s},
                                                    {u"P2"_s, u"I2"_s, std::nullopt, std::nullopt, u"SAR"_s, 5, u"Std"_s}}));
            return dump(store->database->connection());
        };
        const QStringList upsert = run(UpsertVersion);
        // Keeps two nearly empty dumps from passing as equal. The children alone give 24 lines: 15
        // for I2 as built by fullItem() and 9 for I1 after changedItem().
        QVERIFY(upsert.size() > 20);
        QCOMPARE(run(RowByRowVersion), upsert);
    }

    void failedPageLeavesNothingWritten_data() { addPaths(); }
    void failedPageLeavesNothingWritten()
    {
        QFETCH(QString, version);
        ItemStoreFixture store(version);
        waitForTask(store.repository.saveItems({fullItem(u"I1"_s)}));
        const QStringList before = dump(store.database->connection());
        // The trigger lets the page fail late, at the batch of its second item, when there is
        // earlier work to undo. RAISE(ABORT) takes back only the statement that failed and leaves
        // the transaction open, so the rest has to be rolled back by the save itself. A TEMP
        // trigger belongs to this one connection, so it works only because the repository writes
        // through the same one.
        store.database->connection().execute(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON POSItemBatchEntity "
                                              "WHEN NEW.batchId = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        POSItem bad = sampleItem(u"I2"_s);
        bad.batches = QList<POSBatch>{{u"BAD"_s, std::nullopt, std::nullopt, 1}};
        // I1 is valid and comes first in the page, yet its changes must vanish too: the equal dump
        // below proves that a page is saved whole or not at all.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, waitForTask(store.repository.saveItems({changedItem(u"I1"_s), bad})));
        QCOMPARE(dump(store.database->connection()), before);
        // A transaction left open would catch the next save on this connection, so a failed save
        // has to close its own.
        QVERIFY(!store.database->connection().inTransaction());
    }

    void listSavesUpdateByNaturalKey_data() { addPaths(); }
    void listSavesUpdateByNaturalKey()
    {
        QFETCH(QString, version);
        ItemStoreFixture store(version);
        waitForTask(store.repository.saveItems({sampleItem(u"I1"_s), sampleItem(u"I2"_s)}));
        const ItemPrice price{u"P1"_s, u"I1"_s, std::nullopt, std::nullopt, u"SAR"_s, 10, u"Std"_s};
        ItemPrice later = price;
        later.rate = 12;
        // Within one list the later row of a key wins.
        waitForTask(store.repository.saveItemPrices({price, later}));
        // Saving the first price again has to bring the rate back from 12 to 10 in the same row,
        // which is what the count of 1 and the rate read through the item show.
        waitForTask(store.repository.saveItemPrices({price}));
        QCOMPARE(count(store.database->connection(), u"POSItemPriceEntity"_s), 1);
        QCOMPARE(waitForTask(store.repository.tryGetById(u"Std"_s, u"I1"_s))->priceListRate, std::optional(10.0));

        // Serials are keyed per item: two items may carry the same number.
        waitForTask(store.repository.saveSerials({{u"S"_s, u"I1"_s, std::nullopt, u"Active"_s},
                                            {u"S"_s, u"I2"_s, std::nullopt, u"Active"_s}}));
        QCOMPARE(count(store.database->connection(), u"POSItemSerialEntity"_s), 2);

        POSItem renamed = sampleItem(u"I1"_s);
        renamed.title = u"Single"_s;
        waitForTask(store.repository.save(renamed));
        QCOMPARE(waitForTask(store.repository.tryGetById(u"Std"_s, u"I1"_s))->title, u"Single"_s);
    }

    void quantities()
    {
        ItemStoreFixture store;
        waitForTask(store.repository.saveItems({sampleItem(u"I1"_s)}));
        // The sample item starts with 5, so taking 7 away leaves -2: the stock may go below zero
        // and is not held at 0. updateItemQuantity() then sets the value itself and does not add
        // to it.
        waitForTask(store.repository.removeFromQuantity(u"I1"_s, 7));
        QCOMPARE(waitForTask(store.repository.tryGetById(u"Std"_s, u"I1"_s))->quantity, -2.0);
        waitForTask(store.repository.updateItemQuantity(u"I1"_s, 9));
        QCOMPARE(waitForTask(store.repository.tryGetById(u"Std"_s, u"I1"_s))->quantity, 9.0);
    }

    void emptyPageLogsAndSavesNothing()
    {
        // Declared before the store, so it is there while the store is built and used, and is
        // destroyed after it.
        TestEnvironment environment;
        ItemStoreFixture store;
        waitForTask(store.repository.saveItems({}));
        QStringList messages;
        for (const LogRecord &record : environment.logHistory().records()) {
            messages.append(record.message);
        }
        QVERIFY(messages.contains(u"No Item Taxes to upsert → skipping"_s));
        QVERIFY(messages.contains(u"No units of measurement to upsert → skipping"_s));
        // Only the start of the message is compared, because the rest of the elapsed time differs
        // from run to run.
        QVERIFY(std::any_of(messages.begin(), messages.end(),
                            [](const QString &message) { return message.startsWith(u"Saved 0 items in 0:00:"_s); }));
        QCOMPARE(count(store.database->connection(), u"POSItemEntity"_s), 0);
    }

    void templates()
    {
        ItemStoreFixture store;
        // The attributes carry no id yet, and Size has no values: such an attribute must come back
        // with an empty list and not disappear.
        const ItemTemplate shirt{u"T1"_s, u"Shirt"_s, {{std::nullopt, u"Colour"_s, {u"Red"_s, u"Blue"_s}}, {std::nullopt, u"Size"_s, {}}}};
        waitForTask(store.repository.saveTemplates({shirt}));
        const auto first = waitForTask(store.repository.getAllTemplates());
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].attributes[0].values, (QStringList{u"Red"_s, u"Blue"_s}));
        QCOMPARE(first[0].attributes[1].values, QStringList());

        ItemTemplate renamed = shirt;
        renamed.title = u"Shirt 2"_s;
        renamed.attributes[0].values = {u"Blue"_s};
        waitForTask(store.repository.saveTemplates({renamed}));
        const auto second = waitForTask(store.repository.getAllTemplates());
        QCOMPARE(second[0].title, u"Shirt 2"_s);
        // The attribute keeps the id it got at the first save, so it was updated and not created
        // anew, while its value Red, no longer sent, is removed.
        QCOMPARE(second[0].attributes[0].id, first[0].attributes[0].id);
        QCOMPARE(second[0].attributes[0].values, QStringList{u"Blue"_s});
    }
};

QTEST_GUILESS_MAIN(TestItemStoreSave)
#include "tst_item_store_save.moc"
