// The cashier's path on a catalogue of 100,000 items (a price, two barcodes, a batch, a unit and a tax
// each), three ways on three files with the same rows, each run of an operation taking the three in turn
// so that the machine's noise falls on all alike:
//   store    the item and transaction repositories, with the lookup indexes they make at open
//   no index the same repositories on a file whose lookup indexes were dropped
//   bare     the very statements the repositories run, prepared once on the bare SQLite C API, on a file
//            with the same lookup indexes, item search index and triggers: the baseline
// Operations: saving the catalogue in pages of 1,000 (with the search index's refresh); adding an item by
// barcode (the item and its eight child reads); a search page of 20 by title text and by code text (the
// index's candidate count, the page narrowed to the candidates, its items and their child reads);
// saving 40 item templates of 500 attributes (the last ones among 20,000 stored); storing a 50-line
// sale whose lines take stock from batches. Prints p50 and p99 in milliseconds, and last the store's
// p50 over the bare p50. The searches are then shown once more as the plain statement on the bare file,
// a LIKE scan of every item: what the search index saves.
//
// Usage: item_store [--smoke]   (--smoke: 200 items in pages of 100, three runs, one template)

#include "pos_v3/database/item_search_index.h"
#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/pos_schema.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// The page size is repeated as the literal LIMIT 20 in searchSql and sets the number of
// placeholders in the page statements, so these have to change together.
constexpr int SearchPage = 20;
// The labels printed in main spell out the 50 lines and the 500 attributes as plain text and do
// not follow these constants.
constexpr int SaleLines = 50;
constexpr int AttributesPerTemplate = 500;

/// The catalogue, in pages, and the runs of each operation.
struct Size {
    // Kept a multiple of pageSize: main saves items / pageSize whole pages, so with 250 items in
    // pages of 100 the last 50 would not be stored, yet itemOf could still pick them.
    int items = 100'000;
    int pageSize = 1'000;
    int runs = 100;
    // Each template has 500 attributes, so 40 templates make the 20,000 stored attributes.
    int templates = 40;
};
// The bare price insert repeats this name as a literal, so both must stay equal for the files to
// hold the same rows.
const QString PriceList = u"Standard Selling"_s;

// Item 7 becomes "ITEM-000007". The fixed width keeps text order equal to number order up to
// 999,999, and codeText relies on the five characters before the digits.
QString code(int index) { return u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0')); }
// The second digit tells an item's two barcodes apart: barcode(7, 0) is "620000000007" and
// barcode(7, 1) is "630000000007". itemByBarcode reads the index back from the digits after the
// first two.
QString barcode(int index, int which) { return u"6%1%2"_s.arg(2 + which).arg(index, 10, 10, QChar(u'0')); }
QString batchId(int index) { return u"LOT-%1"_s.arg(index); }

// The values here are repeated as literals in the insert statements of Bare, which is what gives
// the three files the same rows. A change on one side needs the same change on the other.
POSItem makeItem(int index)
{
    POSItem item;
    item.id = code(index);
    item.title = u"Product %1 tablets"_s.arg(index);
    item.itemGroup = {u"Drugs"_s, u"Drugs"_s};
    item.defaultUOM = u"Unit"_s;
    item.description = u"Description of product %1"_s.arg(index);
    // The item and its one batch start with the same large stock, so the sales, which take one
    // unit per line, come nowhere near using it up.
    item.quantity = 1e9;
    item.barcodes = {barcode(index, 0), barcode(index, 1)};
    item.taxes = {{u"VAT"_s, 15, item.id}};
    // The one unit has factor 1, so a quantity sold in it equals the quantity taken from stock.
    // storeSale depends on this when it subtracts the line quantity as it stands.
    item.uoms = {{item.id, u"Unit"_s, 1}};
    item.batches = QList<POSBatch>{{batchId(index), u"2024-01-01"_s, u"2999-12-31"_s, 1e9}};
    return item;
}

ItemPrice makePrice(int index)
{
    return {u"PRICE-%1"_s.arg(index), code(index), std::nullopt, std::nullopt, u"SAR"_s, 9.5, PriceList};
}

/// Template t with its attributes of two values each.
ItemTemplate makeTemplate(int t)
{
    ItemTemplate itemTemplate{u"TEMPLATE-%1"_s.arg(t), u"Template %1"_s.arg(t), {}};
    for (int a = 0; a < AttributesPerTemplate; ++a) {
        const QString name = u"Attribute %1"_s.arg(a);
        // Every attribute gets two values, for example "Attribute 3 small" and "Attribute 3
        // large", so one template comes to 1 + 500 + 1,000 rows in the bare file.
        itemTemplate.attributes.append({std::nullopt, name, {name + u" small"_s, name + u" large"_s}});
    }
    return itemTemplate;
}

/// Items of run i: spread over the catalogue.
int itemOf(const Size &size, int run, int offset = 0) { return (run * 4'919 + offset * 1'999) % size.items; }

// Builds the same sale for each variant of a run, apart from the timestamp. Every line is one unit
// of a different item, so an item's total in the sale is the quantity of its single line.
POSTransaction sale(const Size &size, int run)
{
    POSTransaction sale;
    sale.transactionType = TransactionType::Sales;
    sale.shiftId = u"SHIFT-1"_s;
    sale.userId = u"cashier"_s;
    sale.deviceId = u"till-1"_s;
    sale.timestamp = QDateTime::currentDateTimeUtc();
    sale.currency = {u"SAR"_s, u"Saudi Riyal"_s};
    sale.customer = {u"CASH"_s, u"Walk-in customer"_s};
    // 50 lines at 9.5 make 475, and the single cash payment below pays exactly that.
    sale.grandTotal = SaleLines * 9.5;
    for (int line = 0; line < SaleLines; ++line) {
        const int index = itemOf(size, run, line);
        POSTransactionItem item;
        item.id = code(index);
        item.title = u"Product %1 tablets"_s.arg(index);
        item.quantity = 1;
        item.lineNumber = line + 1;
        item.rate = 9.5;
        item.price = 9.5;
        item.taxPercent = 15;
        item.basePrice = 9.5;
        // The batch must be the one makeItem and the bare insert stored for this item, since the
        // stock update looks it up by item code and batch together. storeSale also dereferences
        // the batch and the unit without a check, so both have to be set.
        item.batchNumber = batchId(index);
        item.selectedUOM = u"Unit"_s;
        sale.items.append(item);
    }
    sale.payments = {{{u"Cash"_s, u"Cash"_s, 0}, sale.grandTotal}};
    return sale;
}

// Waits for a repository task without running an event loop. The inner coroutine starts at once on
// the caller's thread, so the task has to finish before that call returns; otherwise there would
// be no result to read and the references to these locals would outlive them.
template<typename T>
T run(QCoro::Task<T> task)
{
    // An optional cannot hold void, so a bool stands in for the result of a task that returns
    // nothing.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    // The lambda captures nothing and gets everything as parameters, because parameters are kept
    // in the coroutine's frame while captures would live in the temporary lambda object.
    [](QCoro::Task<T> inner, auto &value, std::exception_ptr &failure) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                value.emplace(true);
            } else {
                value.emplace(co_await std::move(inner));
            }
        } catch (...) {
            // The exception is carried out of the coroutine and thrown again in the caller, so a
            // failed repository call ends the bench instead of being timed as a success.
            failure = std::current_exception();
        }
    }(std::move(task), result, error);
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

// Takes the list by value because it sorts it. The list must hold at least one time, as the code
// indexes it without checking.
Percentiles percentiles(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // With 100 times the p50 is element 50 and the p99 element 99, the slowest run. With three
    // times they are elements 1 and 2, and with a single time both are element 0. The min keeps
    // the index inside the list.
    return {times[times.size() / 2], times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))]};
}

/// Milliseconds of each variant over count runs, the variants taken in turn within a run and each run
/// starting with the next one.
std::vector<Percentiles> interleaved(int count, const std::vector<std::function<void(int)>> &variants)
{
    std::vector<std::vector<double>> times(variants.size());
    for (int i = 0; i < count; ++i) {
        for (size_t step = 0; step < variants.size(); ++step) {
            // With three variants run 0 goes 0, 1, 2, run 1 goes 1, 2, 0 and run 2 goes 2, 0, 1,
            // so no variant always runs first or always follows the same amount of work.
            const size_t variant = (size_t(i) + step) % variants.size();
            QElapsedTimer timer;
            timer.start();
            // Every variant gets the same run number, from which it derives the same item, text,
            // page or sale. Whatever it builds from that number is inside the clock.
            variants[variant](i);
            times[variant].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<Percentiles> result;
    for (auto &list : times) {
        result.push_back(percentiles(std::move(list)));
    }
    return result;
}

// The figures must come in the order store, no index, bare, the order in which main lists the
// variants. They are read by position, so a swap would mislabel the columns and the ratio.
void print(const char *what, const std::vector<Percentiles> &figures)
{
    const Percentiles &store = figures[0];
    const Percentiles &plain = figures[1];
    const Percentiles &bare = figures[2];
    std::printf("%-26s store p50 %8.3f p99 %8.3f | no index p50 %8.3f p99 %8.3f | bare p50 %7.3f p99 %7.3f | "
                "store/bare %5.2fx\n",
                what, store.p50, store.p99, plain.p50, plain.p99, bare.p50, bare.p99, store.p50 / bare.p50);
    // Flushed after each operation so that its line appears at once, even when the output goes to
    // a pipe or a file.
    std::fflush(stdout);
}

/// One prepared statement of the bare connection, reset after each use.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
        : m_db(db)
    {
        // The UTF-8 copy of the text lives until the end of this call, which is enough, as SQLite
        // keeps what it needs of it. After a failed prepare the handle is null, so leaving the
        // constructor by an exception leaks no statement.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters count from 1, as in the SQL. Each bind returns the statement, so that the values
    // and the run can be written as one chain.
    Statement &bind(int index, const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local array is gone when this
        // method returns and the statement is stepped later.
        sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int index, double value)
    {
        sqlite3_bind_double(m_statement, index, value);
        return *this;
    }
    // An int argument would fit this overload and the double one equally well and would not
    // compile, which is why callers write qint64(...) around line numbers and limits.
    Statement &bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }

    /// Steps to the end reading every column of every row, as a mapping to rows would; the row count.
    int run()
    {
        int rows = 0;
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(m_statement)) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < sqlite3_column_count(m_statement); ++column) {
                // Asking for the text makes SQLite hand out the value as a terminated UTF-8
                // string, the work a reader of the row would cause. For other columns the type
                // query alone is made.
                if (sqlite3_column_type(m_statement, column) == SQLITE_TEXT) {
                    (void)sqlite3_column_text(m_statement, column);
                }
            }
        }
        // Anything but a normal end, such as a broken constraint, is thrown. Nothing in main
        // catches it, so a failed statement ends the bench.
        if (result != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
        // Parameters can be bound again only after a reset, which also ends the statement's hold
        // on the database. As the bindings are cleared too, each use has to bind all its values
        // anew, and a forgotten one would be NULL.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return rows;
    }

    // Valid while the statement stands on a row, so between a step that returned a row and the
    // next step or reset. The returned string is a copy and may be kept longer.
    [[nodiscard]] QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)));
    }
    // For callers that step by themselves because they need values from the rows, which run()
    // throws away. They must also do the reset themselves.
    [[nodiscard]] sqlite3_stmt *handle() const { return m_statement; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// Gives "?,?,?" for 3. Plain question marks are numbered from 1 in the order they appear, which is
// what searchPage uses when it binds i + 1.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i) {
        marks.append(u"?"_s);
    }
    return marks.join(u',');
}

// Each of these tables is read by its itemCode column. Bare prepares two statements per table from
// this list, one for a single item and one for a page.
const QStringList ChildTables{u"ItemTaxEntity"_s,
                              u"POSItemBarcodeEntity"_s,
                              u"DrugInfoEntity"_s,
                              u"POSItemUnitOfMeasurementEntity"_s,
                              u"ItemAlternativeEntity"_s,
                              u"ItemEquivalentEntity"_s,
                              u"POSItemPriceEntity"_s,
                              u"POSItemVariantAttributeEntity"_s};

/// The repository's search statement with one filter on the column (limit 20, offset 0, one group),
/// plain or narrowed to the search index's candidates (?2).
QString searchSql(const QString &column, bool narrowed)
{
    return u"SELECT * FROM POSItemView WHERE disabled = 0 AND itemGroupId IN ('Drugs')"
           " AND (status = 'Active' OR status IS NULL)"
           " AND (expiryDate >= date('now', 'localtime') OR expiryDate IS NULL) AND ("_s
        + column + u" LIKE ?1)"_s
        + (narrowed ? u" AND id IN (SELECT item.itemCode FROM POSItemEntity item WHERE item.rowid IN (SELECT rowid FROM "
                      "POSItemSearchIndex WHERE POSItemSearchIndex MATCH ?2))"_s
                    : QString())
        + u" GROUP BY id ORDER BY id LIMIT 20 OFFSET 0"_s;
}

/// The bare C API on a file of the same schema, rows and indexes, running the repositories' statements.
class Bare
{
public:
    explicit Bare(const QString &path)
    {
        // The file must already hold the full schema, because the statements prepared below name
        // its tables, its view and its search index, and preparing fails on a missing one.
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
            throw std::runtime_error("open failed");
        }
        // SQLite keeps this setting per connection, so it has to be made here whatever the
        // connection that created the file used.
        exec("PRAGMA foreign_keys = ON");
        // With FULL, SQLite syncs to disk at its critical moments, so the bare times include the
        // cost of making a commit durable.
        exec("PRAGMA synchronous = FULL");
        const QString item = u"INSERT INTO POSItemEntity (itemCode, itemTitle, disabled, itemGroupId, isBatchRequired, "
                             "isSerialRequired, maxAllowedDiscountPercent, quantity, defaultUOM, description, "
                             "companyPartsMovementCode, companyGrossProfitCode, companyCostMarkupPercentage, "
                             "warehousePartsMovementCode, warehouseGrossProfitCode, warehouseCostMarkupPercentage, "
                             "minimumSellingRate) VALUES (?1, ?2, 0, 'Drugs', 0, 0, 0, 1e9, 'Unit', ?3, '', '', 0, '', "
                             "'', 0, 0)"_s;
        // The order of this list is a contract with savePage, which picks the statements by
        // position: 0 item, 1 drug details, 2 tax, 3 unit, 4 barcode, 5 batch, 6 price. In each of
        // them ?1 is the item code.
        for (const QString &sql :
             {item, u"INSERT INTO DrugInfoEntity (itemCode, fastMovingItem, refrigeratorClass, shortageItem, "
                    "storageTemperature) VALUES (?1, 0, 0, 0, 0)"_s,
              u"INSERT INTO ItemTaxEntity (itemCode, id, rate) VALUES (?1, 'VAT', 15)"_s,
              u"INSERT INTO POSItemUnitOfMeasurementEntity (itemCode, unitOfMeasurement, conversionFactor) "
              "VALUES (?1, 'Unit', 1)"_s,
              u"INSERT INTO POSItemBarcodeEntity (barcode, itemCode) VALUES (?2, ?1)"_s,
              u"INSERT INTO POSItemBatchEntity (batchId, itemCode, productionDate, expiryDate, batchQty) "
              "VALUES (?2, ?1, '2024-01-01', '2999-12-31', 1e9)"_s,
              u"INSERT INTO POSItemPriceEntity (itemCode, rate, priceList, currency, id) "
              "VALUES (?1, 9.5, 'Standard Selling', 'SAR', ?2)"_s}) {
            m_inserts.push_back(std::make_unique<Statement>(m_db, sql));
        }
        m_byBarcode = std::make_unique<Statement>(
            m_db, u"SELECT e.* FROM POSItemEntity AS e JOIN POSItemBarcodeEntity AS b ON e.itemCode = b.itemCode "
                  "WHERE barcode = ?1"_s);
        for (const QString &table : ChildTables) {
            m_children.push_back(std::make_unique<Statement>(
                m_db, u"SELECT * FROM "_s + table + u" WHERE itemCode IN (?)"_s));
            m_pageChildren.push_back(std::make_unique<Statement>(
                m_db, u"SELECT * FROM "_s + table + u" WHERE itemCode IN ("_s + placeholders(SearchPage) + u")"_s));
        }
        m_pageItems = std::make_unique<Statement>(
            m_db, u"SELECT * FROM POSItemEntity WHERE itemCode IN ("_s + placeholders(SearchPage) + u")"_s);
        m_translation = std::make_unique<Statement>(
            m_db, u"INSERT OR REPLACE INTO POSTranslationEntity (languageKey, translationKey, translationValue) "
                  "VALUES (?1, ?2, ?3)"_s);
        m_transaction = std::make_unique<Statement>(
            m_db, u"INSERT OR ABORT INTO POSTransactionEntity (dbTransactionId, transactionId, serverId, transactionType, "
                  "shiftId, userId, deviceId, customerId, grandTotal, changeAmount, currency, timestamp, forceOnline, "
                  "isDraft, isHeld, isReadOnly, isSynced, hasFailed, lastSync, deviceName, returnedInvoiceId, notes, "
                  "needsReview, grandTotalDiscountPercentage, grandTotalDiscountValue, "
                  "bypassGrandTotalDiscountValidations, dueDate) VALUES (NULL, NULL, NULL, 'Sales', ?1, ?2, ?3, ?4, ?5, "
                  "0, ?6, ?7, 0, 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, NULL)"_s);
        m_transactionId = std::make_unique<Statement>(
            m_db, u"UPDATE POSTransactionEntity SET transactionId = ?1 WHERE dbTransactionId = ?2"_s);
        m_line = std::make_unique<Statement>(
            m_db, u"INSERT OR ABORT INTO POSTransactionItemEntity (dbItemId, dbTransactionId, lineNumber, id, title, "
                  "quantity, untaxedPrice, priceListRate, discountValue, taxPercent, serialNumber, batchNumber, "
                  "selectedUOM, basePrice) VALUES (NULL, ?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, NULL, ?9, ?10, ?11)"_s);
        m_payment = std::make_unique<Statement>(
            m_db, u"INSERT OR ABORT INTO POSPaymentEntity (dbPaymentId, dbTransactionId, paymentMethod, paidAmount) "
                  "VALUES (NULL, ?1, ?2, ?3)"_s);
        m_factor = std::make_unique<Statement>(
            m_db, u"SELECT conversionFactor FROM POSItemUnitOfMeasurementEntity WHERE itemCode = ?1 AND "
                  "unitOfMeasurement = ?2"_s);
        m_itemStock = std::make_unique<Statement>(
            m_db, u"UPDATE POSItemEntity SET quantity = quantity + ?2 WHERE itemCode = ?1"_s);
        m_batchStock = std::make_unique<Statement>(
            m_db, u"UPDATE POSItemBatchEntity SET batchQty = batchQty + ?3 WHERE itemCode = ?1 AND batchId = ?2"_s);
        m_template = std::make_unique<Statement>(
            m_db, u"INSERT OR REPLACE INTO TemplateEntity (id, title, disabled) VALUES (?1, ?2, 0)"_s);
        m_attribute = std::make_unique<Statement>(
            m_db, u"INSERT INTO TemplateAttributeEntity (templateId, attribute) VALUES (?1, ?2)"_s);
        m_value = std::make_unique<Statement>(
            m_db, u"INSERT INTO TemplateAttributeValueEntity (attributeId, value) VALUES (?1, ?2)"_s);
        m_pending = std::make_unique<Statement>(m_db, u"SELECT 1 FROM POSItemSearchPending LIMIT 1"_s);
        for (const QString &sql : ItemSearchIndex::refreshStatements()) {
            m_refresh.push_back(std::make_unique<Statement>(m_db, sql));
        }
        // The inner limit stops the count early, so a text that matches a large part of the
        // catalogue costs no more than the limit's worth of index entries.
        m_candidates = std::make_unique<Statement>(
            m_db, u"SELECT count(*) AS count FROM (SELECT rowid FROM POSItemSearchIndex WHERE POSItemSearchIndex MATCH ?1 "
                  "LIMIT ?2)"_s);
        m_titlePlain = std::make_unique<Statement>(m_db, searchSql(u"title"_s, false));
        m_titleNarrowed = std::make_unique<Statement>(m_db, searchSql(u"title"_s, true));
        m_codePlain = std::make_unique<Statement>(m_db, searchSql(u"id"_s, false));
        m_codeNarrowed = std::make_unique<Statement>(m_db, searchSql(u"id"_s, true));
    }
    ~Bare()
    {
        // The statements must be finalized before the connection is closed: sqlite3_close refuses
        // with SQLITE_BUSY while one is left, and the members would otherwise be destroyed only
        // after this body. A new statement member needs its line here too.
        m_inserts.clear();
        m_children.clear();
        m_pageChildren.clear();
        m_byBarcode.reset();
        m_pageItems.reset();
        m_translation.reset();
        m_transaction.reset();
        m_transactionId.reset();
        m_line.reset();
        m_payment.reset();
        m_factor.reset();
        m_itemStock.reset();
        m_batchStock.reset();
        m_template.reset();
        m_attribute.reset();
        m_value.reset();
        m_pending.reset();
        m_refresh.clear();
        m_candidates.reset();
        m_titlePlain.reset();
        m_titleNarrowed.reset();
        m_codePlain.reset();
        m_codeNarrowed.reset();
        sqlite3_close(m_db);
    }
    Bare(const Bare &) = delete;
    Bare &operator=(const Bare &) = delete;

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
    }

    /// Plain inserts of the page's rows in one transaction.
    void savePage(int first, int count)
    {
        // IMMEDIATE takes the write lock at the start rather than at the first insert. One
        // transaction for the page means one commit instead of one per row.
        exec("BEGIN IMMEDIATE");
        for (int index = first; index < first + count; ++index) {
            const QString itemCode = code(index);
            // The item row goes in first, as the rows after it name its code and foreign keys are
            // switched on.
            m_inserts[0]->bind(1, itemCode).bind(2, u"Product %1 tablets"_s.arg(index))
                .bind(3, u"Description of product %1"_s.arg(index)).run();
            for (size_t table : {1, 2, 3}) {
                m_inserts[table]->bind(1, itemCode).run();
            }
            for (int which : {0, 1}) {
                m_inserts[4]->bind(1, itemCode).bind(2, barcode(index, which)).run();
            }
            m_inserts[5]->bind(1, itemCode).bind(2, batchId(index)).run();
            m_inserts[6]->bind(1, itemCode).bind(2, makePrice(index).id).run();
        }
        // Done inside the same transaction, so the rows and their search entries are committed
        // together. search() refuses to run while anything is still pending.
        if (m_pending->run() > 0) {
            for (const auto &statement : m_refresh) {
                statement->run();
            }
        }
        exec("COMMIT");
    }

    /// The item with the barcode, then its eight child reads.
    void itemByBarcode(const QString &value)
    {
        m_byBarcode->bind(1, value).run();
        // run() does not keep the row's values, so the item is worked out from the barcode:
        // "620000000007" without its first two characters is 7, hence ITEM-000007. This works just
        // for codes made by barcode().
        const int index = int(value.mid(2).toLongLong());
        for (const auto &child : m_children) {
            child->bind(1, code(index)).run();
        }
    }

    /// As the store searches: the index's candidates counted, then the page narrowed to them (or the
    /// plain page beyond the candidate limit), its items and their child reads.
    void search(const QString &field, const QString &text)
    {
        if (m_pending->run() > 0) {
            throw std::runtime_error("the bare search index is not refreshed");
        }
        const QString match = *ItemSearchIndex::matchExpression({{field, text}}, u"Standard"_s);
        // Counting to one above the limit is enough to tell "within the limit" from "beyond it";
        // the exact number past that point does not matter.
        m_candidates->bind(1, match).bind(2, qint64(ItemSearchIndex::CandidateLimit + 1));
        // A count without grouping gives exactly one row even when nothing matches, so no row here
        // means an error.
        if (sqlite3_step(m_candidates->handle()) != SQLITE_ROW) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
        const qint64 count = sqlite3_column_int64(m_candidates->handle(), 0);
        // Reset by hand because the statement was stepped outside run(). The old bindings stay,
        // and the next search overwrites both.
        sqlite3_reset(m_candidates->handle());
        Statement &page = field == u"id"_s ? (count <= ItemSearchIndex::CandidateLimit ? *m_codeNarrowed : *m_codePlain)
                                           : (count <= ItemSearchIndex::CandidateLimit ? *m_titleNarrowed : *m_titlePlain);
        // The same test that chose the narrowed statement above, because the plain one has no
        // second parameter to bind.
        if (count <= ItemSearchIndex::CandidateLimit) {
            page.bind(2, match);
        }
        // "Product 4919 " becomes the pattern "%product 4919 %". SQLite's LIKE ignores the case of
        // ASCII letters, so it still finds the title with its capital.
        searchPage(page, u"%"_s + text.toLower() + u"%"_s);
    }

    /// The plain statement alone, a LIKE scan of every item: what the index saves.
    void scan(const QString &field, const QString &text)
    {
        searchPage(field == u"id"_s ? *m_codePlain : *m_titlePlain, u"%"_s + text.toLower() + u"%"_s);
    }

    /// The page, its items and their child reads.
    void searchPage(Statement &page, const QString &text)
    {
        // The caller has bound ?2 already where the statement has one. This method resets the page
        // without clearing its bindings, so a caller has to set ?2 again for every search.
        page.bind(1, text);
        QStringList codes;
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(page.handle())) == SQLITE_ROW) {
            // The first column of the view is taken as the item code.
            codes.append(page.text(0));
        }
        sqlite3_reset(page.handle());
        for (Statement *statement : pageStatements()) {
            for (int i = 0; i < SearchPage; ++i) {
                // The statements have 20 fixed places. When fewer items were found, value(i) past
                // the end gives an empty string, which equals no item code, so a page with one hit
                // still binds all 20 places and reads that one item.
                statement->bind(i + 1, codes.value(i));
            }
            statement->run();
        }
    }

    void storeSale(const POSTransaction &sale)
    {
        exec("BEGIN IMMEDIATE");
        // Replaces the row if it exists, so repeated sales to the same customer in the same
        // currency do not pile up translations or fail.
        m_translation->bind(1, u"en"_s).bind(2, sale.customer.id).bind(3, sale.customer.title).run();
        m_translation->bind(1, u"en"_s).bind(2, sale.currency.id).bind(3, sale.currency.title).run();
        m_transaction->bind(1, sale.shiftId).bind(2, sale.userId).bind(3, sale.deviceId).bind(4, sale.customer.id)
            .bind(5, sale.grandTotal).bind(6, sale.currency.id).bind(7, sale.timestamp.toString(Qt::ISODateWithMs)).run();
        // Read straight after the insert, since every later insert, beginning with the first line,
        // changes the last row id.
        const qint64 rowId = sqlite3_last_insert_rowid(m_db);
        // The transaction id contains the row id, known only after the insert, so the row is first
        // stored with NULL and then updated: row 12 becomes "POS-till-1-12".
        m_transactionId->bind(1, u"POS-till-1-"_s + QString::number(rowId)).bind(2, rowId).run();
        for (const POSTransactionItem &item : sale.items) {
            m_line->bind(1, rowId).bind(2, qint64(item.lineNumber)).bind(3, item.id).bind(4, item.title)
                .bind(5, item.quantity).bind(6, item.rate).bind(7, item.price).bind(8, item.taxPercent)
                .bind(9, *item.batchNumber).bind(10, *item.selectedUOM).bind(11, item.basePrice).run();
        }
        m_payment->bind(1, rowId).bind(2, u"Cash"_s).bind(3, sale.grandTotal).run();
        // As the store: each item's total once, then each line's batch, a unit's factor read for both.
        for (const POSTransactionItem &item : sale.items) {
            // The factor is read for the cost of the read alone. It is 1 for every item here, so
            // the quantity below is used unconverted.
            m_factor->bind(1, item.id).bind(2, *item.selectedUOM).run();
            // The statement adds its value, so a sale passes the negative quantity: 1e9 and -1
            // leave 999,999,999.
            m_itemStock->bind(1, item.id).bind(2, -item.quantity).run();
        }
        for (const POSTransactionItem &item : sale.items) {
            m_factor->bind(1, item.id).bind(2, *item.selectedUOM).run();
            m_batchStock->bind(1, item.id).bind(2, *item.batchNumber).bind(3, -item.quantity).run();
        }
        exec("COMMIT");
    }

    /// Plain inserts of the template, its attributes and their values in one transaction.
    void saveTemplate(const ItemTemplate &itemTemplate)
    {
        exec("BEGIN IMMEDIATE");
        m_template->bind(1, itemTemplate.id).bind(2, itemTemplate.title).run();
        for (const ItemTemplateAttribute &attribute : itemTemplate.attributes) {
            m_attribute->bind(1, itemTemplate.id).bind(2, attribute.attribute).run();
            // Taken before the values are inserted, because each of those inserts moves the last
            // row id on and the second value would then point to the wrong attribute.
            const qint64 attributeId = sqlite3_last_insert_rowid(m_db);
            for (const QString &value : attribute.values) {
                m_value->bind(1, attributeId).bind(2, value).run();
            }
        }
        exec("COMMIT");
    }

    [[nodiscard]] sqlite3 *handle() const { return m_db; }

private:
    // The items first, then the eight child tables: nine statements, each with one place per item
    // of the page. The pointers are borrowed and stay owned by the members.
    std::vector<Statement *> pageStatements()
    {
        std::vector<Statement *> statements{m_pageItems.get()};
        for (const auto &child : m_pageChildren) {
            statements.push_back(child.get());
        }
        return statements;
    }

    sqlite3 *m_db = nullptr;
    // Used by position in savePage, in the order of the constructor's list.
    std::vector<std::unique_ptr<Statement>> m_inserts;
    // One statement per child table for a single item code, while m_pageChildren has the same
    // tables with 20 codes each.
    std::vector<std::unique_ptr<Statement>> m_children;
    std::vector<std::unique_ptr<Statement>> m_pageChildren;
    std::unique_ptr<Statement> m_byBarcode;
    std::unique_ptr<Statement> m_pageItems;
    std::unique_ptr<Statement> m_translation;
    std::unique_ptr<Statement> m_transaction;
    std::unique_ptr<Statement> m_transactionId;
    std::unique_ptr<Statement> m_line;
    std::unique_ptr<Statement> m_payment;
    std::unique_ptr<Statement> m_factor;
    std::unique_ptr<Statement> m_itemStock;
    std::unique_ptr<Statement> m_batchStock;
    std::unique_ptr<Statement> m_template;
    std::unique_ptr<Statement> m_attribute;
    std::unique_ptr<Statement> m_value;
    std::unique_ptr<Statement> m_pending;
    std::vector<std::unique_ptr<Statement>> m_refresh;
    std::unique_ptr<Statement> m_candidates;
    std::unique_ptr<Statement> m_titlePlain;
    std::unique_ptr<Statement> m_titleNarrowed;
    std::unique_ptr<Statement> m_codePlain;
    std::unique_ptr<Statement> m_codeNarrowed;
};

/// The repositories over one file.
struct Store {
    // Both repositories share the one database. The language "en" is the one storeSale writes its
    // translations under.
    explicit Store(const std::shared_ptr<POSDatabase> &database)
        : items(database)
        , transactions(database, u"en"_s)
    {
    }

    // Asks for the first page in the group "Drugs", which matches the group, limit and offset
    // written into searchSql. The items found are dropped, as just the time counts.
    void search(const QString &field, const QString &text)
    {
        (void)run(items.searchItems(SearchPage, {{field, text}}, false, 0, {{u"Drugs"_s, u"Drugs"_s}}, PriceList,
                                    u"Standard"_s));
    }

    POSItemRepository items;
    POSTransactionRepository transactions;
};

// The blank at the end makes the text fit one title: "Product 4919 " is found in "Product 4919
// tablets" but not in "Product 49190 tablets".
QString titleText(const Size &size, int i) { return u"Product %1 "_s.arg(itemOf(size, i)); }
// Cuts off "ITEM-" and searches for the six digits, so item 4,919 is looked up as "004919". The
// padding lets the text match a single code.
QString codeText(const Size &size, int i) { return code(itemOf(size, i)).mid(5); }
} // namespace

int main(int argc, char **argv)
{
    const Size size = smokeRun(argc, argv) ? Size{.items = 200, .pageSize = 100, .runs = 3, .templates = 1} : Size{};
    QCoreApplication application(argc, argv);
    // Declared before the databases, so it is destroyed after them and the folder is removed once
    // they have let go of their files.
    QTemporaryDir dir;
    auto storeDatabase = POSDatabase::open(dir.filePath(u"store.db"_s), posMigrations());
    auto plainDatabase = POSDatabase::open(dir.filePath(u"plain.db"_s), posMigrations());
    for (const QString &statement : POSSchema::lookupIndexStatements()) {
        // The index name stands between the first pair of backticks in the statement, and
        // section(1, 1) takes just that part: "x" from a text such as "CREATE INDEX `x` ON ...".
        plainDatabase->connection().execute(u"DROP INDEX "_s + statement.section(u'`', 1, 1));
    }
    const QString barePath = dir.filePath(u"bare.db"_s);
    // Has to come before Bare is constructed, which prepares its statements against this schema.
    // The result is released at once, as Bare opens a connection of its own.
    POSDatabase::open(barePath, posMigrations()).reset(); // the same schema, indexes, search index and triggers
    Bare bare(barePath);
    Store store(storeDatabase);
    Store plain(plainDatabase);

    std::printf("item store: %d items, %d runs of each operation (pages of %d for the catalogue)\n", size.items,
                size.runs, size.pageSize);
    // Saves items page * pageSize up to the next page's start, so page 2 of 1,000 covers items
    // 2,000 to 2,999. Building the objects is part of the measured time.
    const auto savePage = [&size](Store &target, int page) {
        QList<POSItem> items;
        QList<ItemPrice> prices;
        for (int index = page * size.pageSize; index < (page + 1) * size.pageSize; ++index) {
            items.append(makeItem(index));
            prices.append(makePrice(index));
        }
        // Items before prices, since each price row names the code of an item.
        run(target.items.saveItems(items));
        run(target.items.saveItemPrices(prices));
    };
    // This must be the first operation, because the look-ups, searches and sales below work on the
    // rows it stores. Its run number is the page number, so every file gets each page once; the
    // bare side uses plain inserts and is not meant to save a page twice.
    print("catalogue page", interleaved(size.items / size.pageSize,
                                        {[&](int page) { savePage(store, page); },
                                         [&](int page) { savePage(plain, page); },
                                         [&](int page) { bare.savePage(page * size.pageSize, size.pageSize); }}));

    print("barcode add",
          interleaved(size.runs,
                      {[&](int i) { (void)run(store.items.tryFindByBarcode(PriceList, barcode(itemOf(size, i), 0))); },
                       [&](int i) { (void)run(plain.items.tryFindByBarcode(PriceList, barcode(itemOf(size, i), 0))); },
                       [&](int i) { bare.itemByBarcode(barcode(itemOf(size, i), 0)); }}));

    print("title search page",
          interleaved(size.runs, {[&](int i) { store.search(u"title"_s, titleText(size, i)); },
                                 [&](int i) { plain.search(u"title"_s, titleText(size, i)); },
                                 [&](int i) { bare.search(u"title"_s, titleText(size, i)); }}));

    print("code search page",
          interleaved(size.runs, {[&](int i) { store.search(u"id"_s, codeText(size, i)); },
                                 [&](int i) { plain.search(u"id"_s, codeText(size, i)); },
                                 [&](int i) { bare.search(u"id"_s, codeText(size, i)); }}));

    // The number of templates takes the place of the run count here, so each run saves a new
    // template and the last ones are saved with nearly all the others already stored.
    print("template of 500 attributes",
          interleaved(size.templates, {[&](int t) { run(store.items.saveTemplates({makeTemplate(t)})); },
                                      [&](int t) { run(plain.items.saveTemplates({makeTemplate(t)})); },
                                      [&](int t) { bare.saveTemplate(makeTemplate(t)); }}));

    // Each sale lowers the stock in the file it is stored in, and all three files go through the
    // same sequence of sales, so they stay alike from run to run.
    print("50-line sale with batches",
          interleaved(size.runs, {[&](int i) { (void)run(store.transactions.createTransaction(sale(size, i))); },
                                 [&](int i) { (void)run(plain.transactions.createTransaction(sale(size, i))); },
                                 [&](int i) { bare.storeSale(sale(size, i)); }}));

    // Expects two figures, the scan first and the indexed search second, so a ratio above 1 means
    // that the index is faster.
    const auto printScan = [](const char *what, const std::vector<Percentiles> &figures) {
        std::printf("%-26s bare LIKE scan p50 %8.3f p99 %8.3f | bare with the index p50 %7.3f p99 %7.3f | scan/index "
                    "%5.1fx\n",
                    what, figures[0].p50, figures[0].p99, figures[1].p50, figures[1].p99, figures[0].p50 / figures[1].p50);
    };
    // Both variants run on the bare file with the texts of the earlier search, so the difference
    // lies in the statement and not in the repositories.
    printScan("title search page",
              interleaved(size.runs, {[&](int i) { bare.scan(u"title"_s, titleText(size, i)); },
                                     [&](int i) { bare.search(u"title"_s, titleText(size, i)); }}));
    printScan("code search page", interleaved(size.runs, {[&](int i) { bare.scan(u"id"_s, codeText(size, i)); },
                                                         [&](int i) { bare.search(u"id"_s, codeText(size, i)); }}));
    return 0;
}
