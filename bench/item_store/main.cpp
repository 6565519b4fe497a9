// Saves a catalogue of 100,000 items (a price, two barcodes, a batch, a unit and a tax each) in pages of
// 1,000 through the item repository, then times search pages by title substring and by code and reads
// by barcode; beside it the same rows and statements through the bare SQLite C API on the same schema,
// and those statements once more with indexes on the child tables (which the schema lacks).

#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/repositories/pos_item_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
constexpr int ItemCount = 100'000;
constexpr int PageSize = 1'000;
constexpr int SearchPage = 20;
constexpr int Runs = 200;

QString code(int index) { return u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0')); }

POSItem makeItem(int index)
{
    POSItem item;
    item.id = code(index);
    item.title = u"Product %1 tablets"_s.arg(index);
    item.itemGroup = {u"Drugs"_s, u"Drugs"_s};
    item.defaultUOM = u"Unit"_s;
    item.description = u"Description of product %1"_s.arg(index);
    item.quantity = 10;
    item.barcodes = {u"62%1"_s.arg(index, 10, 10, QChar(u'0')), u"63%1"_s.arg(index, 10, 10, QChar(u'0'))};
    item.taxes = {{u"VAT"_s, 15, item.id}};
    item.uoms = {{item.id, u"Unit"_s, 1}};
    item.batches = QList<POSBatch>{{u"LOT-%1"_s.arg(index), u"2024-01-01"_s, u"2999-12-31"_s, 10}};
    return item;
}

ItemPrice makePrice(int index)
{
    return {u"PRICE-%1"_s.arg(index), code(index), std::nullopt, std::nullopt, u"SAR"_s, 9.5, u"Standard Selling"_s};
}

template<typename T>
void run(QCoro::Task<T> task)
{
    std::exception_ptr error;
    [](QCoro::Task<T> inner, std::exception_ptr &failure) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            failure = std::current_exception();
        }
    }(std::move(task), error);
    if (error) {
        std::rethrow_exception(error);
    }
}

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

/// Milliseconds of each run of body(i).
Percentiles measure(const std::function<void(int)> &body)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))]};
}

/// The bare C API on one file of the same schema.
class Bare
{
public:
    explicit Bare(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
            throw std::runtime_error("open failed");
        }
        exec("PRAGMA foreign_keys = ON");
    }
    ~Bare() { sqlite3_close(m_db); }

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
    }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
        return statement;
    }

    static void text(sqlite3_stmt *statement, int index, const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }

    void step(sqlite3_stmt *statement)
    {
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (result != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
        sqlite3_reset(statement);
    }

    /// Inserts the page's rows with one prepared statement per table, reused for every row.
    void savePage(int first)
    {
        static const char *const sql[] = {
            "INSERT INTO POSItemEntity (itemCode, itemTitle, disabled, itemGroupId, isBatchRequired, isSerialRequired, "
            "maxAllowedDiscountPercent, quantity, defaultUOM, description, companyPartsMovementCode, "
            "companyGrossProfitCode, companyCostMarkupPercentage, warehousePartsMovementCode, warehouseGrossProfitCode, "
            "warehouseCostMarkupPercentage, minimumSellingRate) VALUES (?1, ?2, 0, 'Drugs', 0, 0, 0, 10, 'Unit', ?3, "
            "'', '', 0, '', '', 0, 0)",
            "INSERT INTO DrugInfoEntity (itemCode, fastMovingItem, refrigeratorClass, shortageItem, storageTemperature) "
            "VALUES (?1, 0, 0, 0, 0)",
            "INSERT INTO ItemTaxEntity (itemCode, id, rate) VALUES (?1, 'VAT', 15)",
            "INSERT INTO POSItemBarcodeEntity (barcode, itemCode) VALUES (?2, ?1)",
            "INSERT INTO POSItemUnitOfMeasurementEntity (itemCode, unitOfMeasurement, conversionFactor) VALUES (?1, 'Unit', 1)",
            "INSERT INTO POSItemBatchEntity (batchId, itemCode, productionDate, expiryDate, batchQty) "
            "VALUES (?2, ?1, '2024-01-01', '2999-12-31', 10)",
            "INSERT INTO POSItemPriceEntity (itemCode, rate, priceList, currency, id) "
            "VALUES (?1, 9.5, 'Standard Selling', 'SAR', ?2)",
        };
        std::vector<sqlite3_stmt *> statements;
        for (const char *statement : sql) {
            statements.push_back(prepare(statement));
        }
        exec("BEGIN");
        for (int index = first; index < first + PageSize; ++index) {
            const POSItem item = makeItem(index);
            text(statements[0], 1, item.id);
            text(statements[0], 2, item.title);
            text(statements[0], 3, item.description);
            step(statements[0]);
            for (int table : {1, 2, 4}) {
                text(statements[size_t(table)], 1, item.id);
                step(statements[size_t(table)]);
            }
            for (const QString &barcode : item.barcodes) {
                text(statements[3], 1, item.id);
                text(statements[3], 2, barcode);
                step(statements[3]);
            }
            text(statements[5], 1, item.id);
            text(statements[5], 2, item.batches->front().batchId);
            step(statements[5]);
            text(statements[6], 1, item.id);
            text(statements[6], 2, makePrice(index).id);
            step(statements[6]);
        }
        exec("COMMIT");
        for (sqlite3_stmt *statement : statements) {
            sqlite3_finalize(statement);
        }
    }

    /// Runs the statement with one text parameter and the group list to the end.
    void query(const char *sql, const QString &value)
    {
        sqlite3_stmt *statement = prepare(sql);
        text(statement, 1, value);
        step(statement);
        sqlite3_finalize(statement);
    }

private:
    sqlite3 *m_db = nullptr;
};

/// The repository's search statement with one filter (limit 20, offset 0, the one group).
QByteArray searchSql(const char *column)
{
    return QByteArrayLiteral("SELECT * FROM POSItemView WHERE disabled = 0 AND itemGroupId IN ('Drugs')"
                             " AND (status = 'Active' OR status IS NULL)"
                             " AND (expiryDate >= date('now', 'localtime') OR expiryDate IS NULL) AND (")
        + column + " LIKE '%' || ?1 || '%') GROUP BY id ORDER BY id LIMIT 20 OFFSET 0";
}

const char *BarcodeSql = "SELECT e.* FROM POSItemEntity AS e JOIN POSItemBarcodeEntity AS b ON e.itemCode = b.itemCode "
                         "WHERE barcode = ?1";

QString titleText(int i) { return u"Product %1"_s.arg(i * 491 % ItemCount); }
QString codeText(int i) { return code(i * 491 % ItemCount); }
QString barcodeText(int i) { return u"62%1"_s.arg(i * 491 % ItemCount, 10, 10, QChar(u'0')); }

void print(const char *what, const Percentiles &store, const Percentiles &bare, const Percentiles &indexed)
{
    std::printf("%-22s p50 %8.3f ms  p99 %8.3f ms | bare p50 %8.3f ms  p99 %8.3f ms | bare+indexes p50 %7.3f ms  p99 %7.3f ms\n",
                what, store.p50, store.p99, bare.p50, bare.p99, indexed.p50, indexed.p99);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    auto database = POSDatabase::open(dir.filePath(u"store.db"_s), posMigrations());
    POSItemRepository repository(database);
    const QString barePath = dir.filePath(u"bare.db"_s);
    const auto bareSchema = POSDatabase::open(barePath, posMigrations());
    Bare bare(barePath);

    QElapsedTimer timer;
    timer.start();
    for (int first = 0; first < ItemCount; first += PageSize) {
        QList<POSItem> items;
        QList<ItemPrice> prices;
        for (int index = first; index < first + PageSize; ++index) {
            items.append(makeItem(index));
            prices.append(makePrice(index));
        }
        run(repository.saveItems(items));
        run(repository.saveItemPrices(prices));
    }
    const double storeSeconds = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    for (int first = 0; first < ItemCount; first += PageSize) {
        bare.savePage(first);
    }
    const double bareSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("items saved per second: store %.0f, bare %.0f (store takes %.2fx the bare time)\n",
                ItemCount / storeSeconds, ItemCount / bareSeconds, storeSeconds / bareSeconds);

    const QList<TitledItem> groups{{u"Drugs"_s, u"Drugs"_s}};
    const auto search = [&](const QString &field, const QString &text) {
        run(repository.searchItems(SearchPage, {{field, text}}, false, 0, groups, u"Standard Selling"_s, u"Standard"_s));
    };
    const Percentiles storeTitle = measure([&](int i) { search(u"title"_s, titleText(i)); });
    const Percentiles storeCode = measure([&](int i) { search(u"id"_s, codeText(i)); });
    const Percentiles storeBarcode
        = measure([&](int i) { run(repository.tryFindByBarcode(u"Standard Selling"_s, barcodeText(i))); });

    const QByteArray titleSql = searchSql("title");
    const QByteArray codeSql = searchSql("id");
    const auto bareRuns = [&] {
        return std::array{measure([&](int i) { bare.query(titleSql.constData(), titleText(i)); }),
                          measure([&](int i) { bare.query(codeSql.constData(), codeText(i)); }),
                          measure([&](int i) { bare.query(BarcodeSql, barcodeText(i)); })};
    };
    const auto plain = bareRuns();
    bare.exec("CREATE INDEX bench_barcode ON POSItemBarcodeEntity (barcode)");
    bare.exec("CREATE INDEX bench_barcode_item ON POSItemBarcodeEntity (itemCode)");
    bare.exec("CREATE INDEX bench_batch_item ON POSItemBatchEntity (itemCode)");
    bare.exec("CREATE INDEX bench_serial_item ON POSItemSerialEntity (itemCode)");
    const auto indexed = bareRuns();

    print("title search page", storeTitle, plain[0], indexed[0]);
    print("code search page", storeCode, plain[1], indexed[1]);
    print("barcode read", storeBarcode, plain[2], indexed[2]);
    return 0;
}
