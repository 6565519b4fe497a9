// The cashier's reads and the saves by key find their rows through indexes: SQLite's plan of every
// statement that these operations run scans no table, except the item table that a search page walks
// in code order. Plans do not depend on how many rows there are, so a few rows show them.

#include "item_store_fixture.h"

#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"

#include <QTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace
{
// Shared by the saved prices and the lookups, so the price queries ask for the list that the
// stored rows belong to.
const QString PriceList = u"Standard Selling"_s;

// Extends the fixture's sample item with one batch, a template and an attribute value. For code
// "A" the batch is "LOT-A", a name that saleOfBatches, the saved serial and the saved batch price
// rebuild on their own, so the naming must change in all these places together.
POSItem batchedItem(const QString &code)
{
    POSItem item = sampleItem(code);
    item.batches = QList<POSBatch>{{u"LOT-"_s + code, u"2024-01-01"_s, u"2999-12-31"_s, 10}};
    item.variantOf = u"SHIRT"_s;
    item.attributes = {{u"Colour"_s, u"Red"_s}};
    return item;
}

// Gives the customer one entry in each child list, so that a save has a phone, an address and a
// tax identity to write. The child values derive from the id, which keeps two customers from
// sharing a key: "CUST-1" gets the address "CUST-1-A".
POSCustomer fullCustomer(const QString &id)
{
    POSCustomer customer;
    customer.id = id;
    customer.title = id;
    customer.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(0);
    customer.phone = id + u"-phone"_s;
    customer.mobileNumbers = QList<POSCustomerPhone>{{id + u"-mobile"_s}};
    customer.emails = QList<POSCustomerEmail>{{id, id + u"@example.com"_s}};
    customer.addresses = QList<CustomerAddress>{{id + u"-A"_s, id, {u"SA"_s, u"Saudi Arabia"_s, u"966"_s}, u"Riyadh"_s,
                                                 std::nullopt, u"Billing"_s, u"Home"_s, u"Street 1"_s, std::nullopt,
                                                 std::nullopt, std::nullopt}};
    // Refers to the address above by the same derived id; the two must stay equal.
    customer.zatcaConfig =
        CustomerZatcaConfig{id, id + u"-A"_s, u"300"_s, {{id, u"CRN"_s, u"Commercial Registration"_s, u"CR-1"_s}}};
    return customer;
}

// Builds one line per code, with the batch that batchedItem gave the item. Stores saves just the
// serial "SN-A", so a sale of A, B and C meets one stored serial and two that are not stored.
POSTransaction saleOfBatches(const QStringList &codes)
{
    POSTransaction sale;
    sale.transactionType = TransactionType::Sales;
    sale.shiftId = u"SHIFT-1"_s;
    sale.userId = u"cashier"_s;
    sale.deviceId = u"till"_s;
    sale.timestamp = QDateTime::currentDateTimeUtc();
    sale.currency = {u"SAR"_s, u"Saudi Riyal"_s};
    sale.customer = {u"CUST-1"_s, u"Walk-in"_s};
    int number = 0;
    for (const QString &code : codes) {
        POSTransactionItem line;
        line.id = code;
        line.title = code;
        line.quantity = 1;
        // Incremented before use, so lines are numbered from 1.
        line.lineNumber = ++number;
        line.batchNumber = u"LOT-"_s + code;
        line.serialNumber = u"SN-"_s + code;
        line.selectedUOM = u"Unit"_s;
        sale.items.append(line);
    }
    sale.payments = {{{u"Cash"_s, u"Cash"_s, 0}, 10}};
    return sale;
}

/// A store with a few of everything the operations read.
struct Stores {
    // Fills the store before a test installs its statement observer, so these first saves are not
    // among the statements checked. Items go in first because the prices, serials and templates
    // refer to them by code.
    Stores()
        : customers(fixture.database)
        , transactions(fixture.database, u"en"_s)
    {
        waitForTask(fixture.repository.saveItems({batchedItem(u"A"_s), batchedItem(u"B"_s), batchedItem(u"C"_s)}));
        // One price without a batch and one for batch "LOT-B", which getItemPrice later asks for
        // by name.
        waitForTask(fixture.repository.saveItemPrices(
            {{u"P-A"_s, u"A"_s, std::nullopt, std::nullopt, u"SAR"_s, 9.5, PriceList},
             {u"P-B"_s, u"B"_s, u"LOT-B"_s, std::nullopt, u"SAR"_s, 9, PriceList}}));
        waitForTask(fixture.repository.saveSerials({{u"SN-A"_s, u"A"_s, u"LOT-A"_s, u"Active"_s}}));
        waitForTask(fixture.repository.saveTemplates({{u"SHIRT"_s, u"Shirt"_s, {{std::nullopt, u"Colour"_s, {u"Red"_s}}}}}));
        waitForTask(customers.saveCustomers({fullCustomer(u"CUST-1"_s), fullCustomer(u"CUST-2"_s)}));
    }

    // Must stay the first member: members are initialised in this order, and the three below take
    // the fixture's repository or database. Destruction runs in reverse, so the fixture also
    // outlives them.
    ItemStoreFixture fixture;
    POSItemRepository &items = fixture.repository;
    POSCustomerRepository customers;
    POSTransactionRepository transactions;
};

using Operation = std::function<void(Stores &)>;

QList<Filter> filterOn(const QString &field, const QString &text)
{
    return {{field, text}};
}

// Asks for a page of 20 and drops the result, since what counts is which statements ran, not what
// they found.
void search(Stores &stores, const QString &field, const QString &text)
{
    (void)waitForTask(stores.items.searchItems(20, filterOn(field, text), false, 0, {{u"G"_s, u"G"_s}}, PriceList,
                                               u"Standard"_s));
}

/// The operations by name.
const std::map<QString, Operation> &operations()
{
    // The names are more than labels: noStatementScansATable permits certain scans by the ending
    // "search page" and the beginning "templates". Renaming an entry can therefore change what it
    // is allowed to do.
    static const std::map<QString, Operation> list{
        {u"item by barcode"_s, [](Stores &s) { (void)waitForTask(s.items.tryFindByBarcode(PriceList, u"B-B"_s)); }},
        {u"item by code"_s, [](Stores &s) { (void)waitForTask(s.items.tryGetById(PriceList, u"B"_s)); }},
        {u"title search page"_s, [](Stores &s) { search(s, u"title"_s, u"Item"_s); }},
        {u"code search page"_s, [](Stores &s) { search(s, u"id"_s, u"B"_s); }},
        {u"barcode search page"_s, [](Stores &s) { search(s, u"barcode"_s, u"B-"_s); }},
        {u"batch search page"_s, [](Stores &s) { search(s, u"batchNumber"_s, u"LOT"_s); }},
        {u"batches, serials, prices and units of an item"_s,
         [](Stores &s) {
             (void)waitForTask(s.items.getBatchesByItemCode(u"A"_s, u"LOT"_s));
             (void)waitForTask(s.items.getBatchWithSpecificSerial(u"A"_s, u"SN-A"_s));
             (void)waitForTask(s.items.getSerialsByItemCode(u"A"_s, u"SN"_s, QString()));
             (void)waitForTask(s.items.getSerialsByItemCode(u"A"_s, u"SN"_s, u"LOT"_s));
             (void)waitForTask(s.items.getItemPrice(PriceList, u"B"_s, u"LOT-B"_s));
             (void)waitForTask(s.items.getItemUnitOfMeasures(u"A"_s));
             (void)waitForTask(s.items.getUnitOfMeasurement(u"Unit"_s, u"A"_s));
         }},
        {u"variants of a template"_s,
         [](Stores &s) {
             (void)waitForTask(s.items.getItemVariants(PriceList, u"SHIRT"_s, 0, {{u"Colour"_s, u"Red"_s}}));
         }},
        {u"sale with batches and serials"_s,
         [](Stores &s) { (void)waitForTask(s.transactions.createTransaction(saleOfBatches({u"A"_s, u"B"_s, u"C"_s}))); }},
        {u"sales marked sent and a held one deleted"_s,
         [](Stores &s) {
             const QString sent = waitForTask(s.transactions.createTransaction(saleOfBatches({u"A"_s})));
             waitForTask(s.transactions.markSyncedOrSubmitted(sent, QDateTime::currentDateTimeUtc()));
             POSTransaction held = saleOfBatches({u"B"_s});
             held.held = true;
             const QString heldId = waitForTask(s.transactions.createTransaction(held));
             // An empty answer means the deletion went through. A refused one might stop before
             // its DELETE statements, and their plans would then go unchecked.
             QCOMPARE(waitForTask(s.transactions.deleteHeldTransaction(heldId)), std::nullopt);
         }},
        {u"page of stored items saved again"_s,
         [](Stores &s) {
             // A and B are stored already and D is new, so the page mixes replacing rows with
             // adding one.
             waitForTask(s.items.saveItems({batchedItem(u"A"_s), batchedItem(u"B"_s), batchedItem(u"D"_s)}));
         }},
        {u"page of prices and serials saved again"_s,
         [](Stores &s) {
             waitForTask(s.items.saveItemPrices({{u"P-A"_s, u"A"_s, std::nullopt, std::nullopt, u"SAR"_s, 8, PriceList}}));
             waitForTask(s.items.saveSerials({{u"SN-A"_s, u"A"_s, u"LOT-A"_s, u"Delivered"_s}}));
         }},
        {u"page of stored customers saved again"_s,
         [](Stores &s) { waitForTask(s.customers.saveCustomers({fullCustomer(u"CUST-1"_s), fullCustomer(u"CUST-3"_s)})); }},
        {u"templates saved again"_s,
         [](Stores &s) {
             // The template is already stored with Colour and Red; this save adds a value to that
             // attribute and a second attribute.
             waitForTask(s.items.saveTemplates(
                 {{u"SHIRT"_s, u"Shirt"_s, {{std::nullopt, u"Colour"_s, {u"Red"_s, u"Blue"_s}}, {std::nullopt, u"Size"_s, {u"M"_s}}}}}));
             (void)waitForTask(s.items.getAllTemplates());
         }},
    };
    return list;
}

/// The plan lines of a statement that walk a whole table or index ("SCAN ..."; a list of VALUES is
/// no table).
QStringList scansOf(SQLite::Database &file, const QString &sql)
{
    QStringList scans;
    // The prefix makes SQLite describe how it would run the statement instead of running it, so
    // even an INSERT or DELETE changes nothing here.
    SQLite::Statement explain(file, "EXPLAIN QUERY PLAN " + sql.toStdString());
    while (explain.executeStep()) {
        const QString detail = QString::fromUtf8(explain.getColumn("detail").getText());
        // A lookup through an index or row id is reported as "SEARCH ..." and falls through; "SCAN
        // item" would be collected.
        if (detail.startsWith(u"SCAN "_s) && !detail.contains(u"CONSTANT ROW"_s)) {
            scans.append(detail);
        }
    }
    return scans;
}
} // namespace

// Runs each named operation against a new store, records the SQL it sends, then explains those
// statements on a second connection and fails on a scan that is not expected.
class TestQueryPlans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noStatementScansATable_data()
    {
        QTest::addColumn<QString>("operation");
        // One test row per operation, so a failure names the operation that caused it.
        for (const auto &entry : operations()) {
            QTest::newRow(qPrintable(entry.first)) << entry.first;
        }
    }

    void noStatementScansATable()
    {
        QFETCH(QString, operation);
        // Built anew for each row, because several operations write and would otherwise alter what
        // the next one finds.
        Stores stores;
        QStringList statements;
        SqlConnection &connection = stores.fixture.database->connection();
        connection.setStatementObserver([&statements](const QString &sql) { statements.append(sql); });
        operations().at(operation)(stores);
        // The observer holds a reference to the local list, which is destroyed before the store.
        // Left in place, it would write to a dead list if closing the store ran a statement.
        connection.setStatementObserver({});
        // Without this, an operation that sent nothing to the observer would pass with no plan
        // checked.
        QVERIFY(!statements.isEmpty());

        // A search page walks the items in code order through their primary key until it has 20;
        // the list of templates is the whole table.
        QStringList allowed;
        if (operation.endsWith(u"search page"_s)) {
            // Compared as a whole line, so a walk of the item table without this index still
            // fails, as does one through another index.
            allowed.append(u"SCAN item USING INDEX sqlite_autoindex_POSItemEntity_1"_s);
        }
        if (operation.startsWith(u"templates"_s)) {
            allowed.append(u"SCAN TemplateEntity"_s);
        }
        // The item search index's list of items still to take holds only what changed and is read
        // whole; the trigram index answers a MATCH or a row id itself, and its candidates are counted
        // up to a limit.
        const auto searchIndexScan = [](const QString &scan, const QString &sql) {
            // Most of these match by prefix because the rest of the plan line may vary. A
            // subquery's line carries just a number, so the statement's text has to show that it
            // reads the search index.
            return scan.startsWith(u"SCAN POSItemSearchPending"_s) || scan.startsWith(u"SCAN pending"_s)
                || scan.startsWith(u"SCAN POSItemSearchIndex VIRTUAL TABLE INDEX 0:M"_s)
                || scan == u"SCAN POSItemSearchIndex VIRTUAL TABLE INDEX 0:="_s
                || (scan.startsWith(u"SCAN (subquery-"_s) && sql.contains(u"FROM POSItemSearchIndex WHERE"_s));
        };
        // A separate connection keeps the explaining statements away from the observed one, and
        // read-only mode rules out changes to the store under test.
        SQLite::Database file(connection.path().toStdString(), SQLite::OPEN_READONLY);
        for (const QString &sql : std::as_const(statements)) {
            for (const QString &scan : scansOf(file, sql)) {
                QVERIFY2(allowed.contains(scan) || searchIndexScan(scan, sql), qPrintable(scan + u" in: "_s + sql));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestQueryPlans)
#include "tst_query_plans.moc"
