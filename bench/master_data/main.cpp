// Downloads a profile of N items (half of them in a ZIP package of files of 5,000, with a price each) and
// N/5 customers over loopback into a fresh site database, from the fake site running in a process of its
// own (this program started again with "--site N"), so that the figures are the client's alone: the time
// of each stored page, the whole run and the client's peak memory. These are printed as soon as the run
// ends. Then the bare baseline: the very rows that run stored, inserted into another fresh database of
// the same schema (its indexes and triggers too) through plain prepared INSERTs of the bare SQLite C API,
// page by page as the client stored them: the items of a page with all their child rows and their search
// index rows, the prices of a page, the customers of a page with theirs; one transaction per page. The
// rows of a page are read from the client's file before its clock starts. Prints p50, p99 and the
// slowest page over the median, per kind of page, and last the run's time over the baseline's.
//
// Usage: master_data [items]   (10,000 by default; 100,000 and 300,000 are the sizes worth comparing)
//        master_data --smoke   (200 items in pages of 100)

#include "app/core/display_keep_awake.h"
#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/master_data/master_data_cubit.h"
#include "pos_v3/master_data/pos_cache_client.h"

#include "pos_demo_site.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
constexpr int DefaultItemCount = 10'000;
constexpr int PageSize = 1'000;
constexpr int SmokePageSize = 100;

PosDemoData demoData(int itemCount, int pageSize)
{
    return {.itemCount = itemCount,
            .packagedItemCount = itemCount / 2,
            .itemsPerPackageFile = 5'000,
            .customerCount = itemCount / 5,
            .pageSize = pageSize};
}

/// The display hold of a program without a screen.
class NoDisplay final : public DisplayKeepAwake
{
public:
    void acquire(const QString &) override {}
    void release() override {}
};

/// The fake site: serves until its standard input closes.
int serveSite(const PosDemoData &data)
{
    FakeSite site;
    addPosEndpoints(site, data);
    if (!site.start()) {
        std::fprintf(stderr, "cannot start the fake site\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(site.url().toString()));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    site.stop();
    return 0;
}

/// A line of /proc/self/status in MiB ("VmHWM" is the peak resident size, "VmRSS" the current one).
double statusMiB(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':'))) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return 0;
}

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    size_t count = 0;
};

Percentiles percentiles(std::vector<double> times)
{
    if (times.empty()) {
        return {};
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))],
            times.back(), times.size()};
}

class Sqlite
{
public:
    explicit Sqlite(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
            throw std::runtime_error("open failed");
        }
    }
    ~Sqlite() { sqlite3_close(m_db); }
    Sqlite(const Sqlite &) = delete;
    Sqlite &operator=(const Sqlite &) = delete;

    void exec(const std::string &sql)
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db) + (": " + sql));
        }
    }
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db) + (": " + sql));
        }
        return statement;
    }
    void done(sqlite3_stmt *statement)
    {
        if (sqlite3_step(statement) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
        sqlite3_reset(statement);
    }
    std::vector<std::string> column(const std::string &sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt *statement = prepare(sql);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            values.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3 *m_db = nullptr;
};

/// Rows of one table read into memory: each row's values, with the statement that inserts them.
struct TableRows {
    std::string table;
    int columns = 0;
    std::vector<sqlite3_value *> values;
};

struct Finalize {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

/// The kinds of page the client stores, and what rows of each make a page.
enum class PageKind { Items, Prices, Customers };

const char *kindName(PageKind kind)
{
    switch (kind) {
    case PageKind::Items:
        return "items";
    case PageKind::Prices:
        return "prices";
    case PageKind::Customers:
        break;
    }
    return "customers";
}

/**
 * The bare copy: the client's file is the source, read a page at a time; the tables fall in three
 * groups: the items with the tables keyed by item code and the search index (keyed by the item's row
 * number), the prices on their own, the customers with the tables keyed by customer id. The rest (the
 * profile, its lookups and templates) is copied once at the start.
 */
class BareCopy
{
public:
    BareCopy(const QString &sourcePath, const QString &targetPath, int pageSize)
        : m_source(sourcePath)
        , m_target(targetPath)
        , m_pageSize(size_t(pageSize))
    {
        m_target.exec("PRAGMA synchronous = FULL");
        m_target.exec("PRAGMA foreign_keys = ON");
        for (const std::string &table : m_source.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                                        "NOT LIKE 'sqlite_%' AND name NOT LIKE 'POSItemSearch%' ORDER BY rowid")) {
            const std::vector<std::string> names = m_source.column("SELECT name FROM pragma_table_info('" + table + "')");
            const auto has = [&names](const char *name) { return std::find(names.begin(), names.end(), name) != names.end(); };
            if (table == "POSItemEntity" || table == "POSItemPriceEntity" || table == "POSCustomerEntity") {
                continue;
            }
            if (has("itemCode")) {
                m_itemChildren.push_back(table);
            } else if (has("customerId") && table.find("Transaction") == std::string::npos
                       && table.find("Payment") == std::string::npos) {
                m_customerChildren.push_back(table);
            } else {
                m_others.push_back(table);
            }
        }
    }

    /// Copies everything; the milliseconds of each page of each kind.
    std::map<PageKind, std::vector<double>> run()
    {
        std::map<PageKind, std::vector<double>> times;
        std::vector<TableRows> once;
        for (const std::string &table : m_others) {
            once.push_back(read(table, "SELECT * FROM \"" + table + "\""));
        }
        m_otherMilliseconds = insert(once);
        for (const auto &[first, last] : rowRanges("POSItemEntity")) {
            const std::string range = " BETWEEN " + std::to_string(first) + " AND " + std::to_string(last);
            std::vector<TableRows> page{read("POSItemEntity", "SELECT * FROM POSItemEntity WHERE rowid" + range)};
            for (const std::string &table : m_itemChildren) {
                page.push_back(read(table, "SELECT * FROM \"" + table + "\" WHERE itemCode IN (SELECT itemCode FROM "
                                           "POSItemEntity WHERE rowid" + range + ")"));
            }
            TableRows index = read("POSItemSearchIndex", "SELECT rowid, * FROM POSItemSearchIndex WHERE rowid" + range);
            index.table = "POSItemSearchIndex (rowid, itemCode, title, itemGroupId, description, batches, serials, "
                          "barcodes)";
            page.push_back(std::move(index));
            times[PageKind::Items].push_back(insert(page));
        }
        for (const auto &[first, last] : rowRanges("POSItemPriceEntity")) {
            std::vector<TableRows> page{read("POSItemPriceEntity", "SELECT * FROM POSItemPriceEntity WHERE rowid BETWEEN "
                                                                       + std::to_string(first) + " AND " + std::to_string(last))};
            times[PageKind::Prices].push_back(insert(page));
        }
        for (const auto &[first, last] : rowRanges("POSCustomerEntity")) {
            const std::string range = " BETWEEN " + std::to_string(first) + " AND " + std::to_string(last);
            std::vector<TableRows> page{read("POSCustomerEntity", "SELECT * FROM POSCustomerEntity WHERE rowid" + range)};
            for (const std::string &table : m_customerChildren) {
                page.push_back(read(table, "SELECT * FROM \"" + table + "\" WHERE customerId IN (SELECT id FROM "
                                           "POSCustomerEntity WHERE rowid" + range + ")"));
            }
            times[PageKind::Customers].push_back(insert(page));
        }
        return times;
    }

    [[nodiscard]] qint64 rows() const { return m_rows; }
    /// The profile, its lookups and templates, copied before the pages.
    [[nodiscard]] double otherMilliseconds() const { return m_otherMilliseconds; }

private:
    /// Row-number ranges of a page of rows each, in row order.
    std::vector<std::pair<qint64, qint64>> rowRanges(const std::string &table)
    {
        std::vector<qint64> numbers;
        for (const std::string &number : m_source.column("SELECT rowid FROM \"" + table + "\" ORDER BY rowid")) {
            numbers.push_back(std::stoll(number));
        }
        std::vector<std::pair<qint64, qint64>> ranges;
        for (size_t first = 0; first < numbers.size(); first += m_pageSize) {
            ranges.emplace_back(numbers[first], numbers[std::min(numbers.size(), first + m_pageSize) - 1]);
        }
        return ranges;
    }

    TableRows read(const std::string &table, const std::string &sql)
    {
        TableRows rows{table, 0, {}};
        sqlite3_stmt *statement = m_source.prepare(sql);
        rows.columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < rows.columns; ++column) {
                rows.values.push_back(sqlite3_value_dup(sqlite3_column_value(statement, column)));
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

    /// Inserts the rows in one transaction (the triggers' notes cleared as the client's refresh does)
    /// and frees them; its milliseconds.
    double insert(std::vector<TableRows> &page)
    {
        QElapsedTimer timer;
        timer.start();
        m_target.exec("BEGIN IMMEDIATE");
        for (TableRows &rows : page) {
            sqlite3_stmt *statement = insertStatement(rows);
            for (size_t first = 0; first < rows.values.size(); first += size_t(rows.columns)) {
                for (int column = 0; column < rows.columns; ++column) {
                    sqlite3_bind_value(statement, column + 1, rows.values[first + size_t(column)]);
                }
                m_target.done(statement);
                ++m_rows;
            }
        }
        m_target.exec("DELETE FROM POSItemSearchPending");
        m_target.exec("COMMIT");
        const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
        for (TableRows &rows : page) {
            std::for_each(rows.values.begin(), rows.values.end(), sqlite3_value_free);
        }
        return milliseconds;
    }

    sqlite3_stmt *insertStatement(const TableRows &rows)
    {
        auto &statement = m_inserts[rows.table];
        if (!statement) {
            std::string sql = "INSERT INTO " + (rows.table.find(' ') == std::string::npos ? '"' + rows.table + '"' : rows.table)
                + " VALUES (";
            for (int column = 0; column < rows.columns; ++column) {
                sql += column == 0 ? "?" : ", ?";
            }
            statement.reset(m_target.prepare(sql + ")"));
        }
        return statement.get();
    }

    Sqlite m_source;
    Sqlite m_target;
    size_t m_pageSize;
    std::vector<std::string> m_itemChildren;
    std::vector<std::string> m_customerChildren;
    std::vector<std::string> m_others;
    std::map<std::string, std::unique_ptr<sqlite3_stmt, Finalize>> m_inserts;
    qint64 m_rows = 0;
    double m_otherMilliseconds = 0;
};

void printPages(const char *what, const Percentiles &figures)
{
    std::printf("  %-24s n %4zu  p50 %8.1f ms  p99 %8.1f ms  slowest %8.1f ms (%.1fx the median)\n", what,
                figures.count, figures.p50, figures.p99, figures.max, figures.p50 > 0 ? figures.max / figures.p50 : 0);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::addLibraryPath(QStringLiteral(VEXA_PLUGIN_DIR));
    const QStringList arguments = QCoreApplication::arguments();
    const bool isSite = arguments.value(1) == u"--site"_s;
    const bool smoke = smokeRun(argc, argv);
    const int pageSize = smoke ? SmokePageSize : PageSize;
    const int itemCount =
        smoke ? 2 * SmokePageSize : arguments.value(isSite ? 2 : 1, QString::number(DefaultItemCount)).toInt();
    if (itemCount < pageSize) {
        std::fprintf(stderr, "usage: master_data [items, at least %d]\n", pageSize);
        return 2;
    }
    const PosDemoData data = demoData(itemCount, pageSize);
    if (isSite) {
        return serveSite(data);
    }

    QProcess siteProcess;
    siteProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList siteArguments{u"--site"_s, QString::number(itemCount)};
    if (smoke) {
        siteArguments << u"--smoke"_s;
    }
    siteProcess.start(QCoreApplication::applicationFilePath(), siteArguments);
    while (!siteProcess.canReadLine()) {
        if (!siteProcess.waitForReadyRead(300'000)) {
            std::fprintf(stderr, "the fake site did not start\n");
            return 1;
        }
    }
    const QUrl siteUrl(QString::fromUtf8(siteProcess.readLine()).trimmed());

    QTemporaryDir dir;
    setDatabasesPath(dir.path());
    const double startMiB = statusMiB("VmRSS");
    auto controller = std::make_shared<POSDatabaseController>(u"bench"_s);
    MasterDataCubit cubit(data.profileId, std::make_shared<POSClient>(siteUrl, u"token"_s),
                          std::make_shared<POSCacheClient>(controller), std::make_shared<StreamFileClient>(siteUrl, u"token"_s),
                          true, MasterDataCubit::PackageSettings{dir.path()}, std::make_shared<NoDisplay>());
    QElapsedTimer timer;
    timer.start();
    // A paged step reports its progress after each stored page (or part of a package): the time between
    // two reports is a page's.
    const std::map<MasterDataStep, PageKind> kinds{{MasterDataStep::LoadingItemData, PageKind::Items},
                                                   {MasterDataStep::LoadingItemPrices, PageKind::Prices},
                                                   {MasterDataStep::LoadingCustomerData, PageKind::Customers}};
    std::map<PageKind, std::vector<double>> pageTimes;
    QList<double> progress(cubit.state().steps.size(), 0);
    double lastReport = 0;
    QObject::connect(&cubit, &MasterDataCubit::stateChanged, [&] {
        const double now = double(timer.nsecsElapsed()) / 1e6;
        for (qsizetype index = 0; index < progress.size(); ++index) {
            const MasterDataStepState &step = cubit.state().steps[index];
            if (step.updatesProgress && step.progress > progress[index]) {
                if (progress[index] > 0 && kinds.contains(step.step)) {
                    pageTimes[kinds.at(step.step)].push_back(now - lastReport);
                }
                progress[index] = step.progress;
                lastReport = now;
            }
        }
    });
    QEventLoop loop;
    bool completed = false;
    [](MasterDataCubit &run, bool &ok, QEventLoop &waiting) -> QCoro::Task<> {
        ok = (co_await run.load()).value_or(false);
        waiting.quit();
    }(cubit, completed, loop);
    loop.exec();
    const double runSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double peakMiB = statusMiB("VmHWM");
    const double endMiB = statusMiB("VmRSS");
    siteProcess.closeWriteChannel();
    siteProcess.waitForFinished();
    for (const MasterDataStepState &step : cubit.state().steps) {
        if (step.state != StepState::Completed) {
            std::fprintf(stderr, "step %s: %s %s\n", qPrintable(step.title),
                         qPrintable(MasterDataCubit::stateName(step.state)), qPrintable(step.error));
            completed = false;
        }
    }
    if (!completed) {
        return 1;
    }
    std::printf("master data: %d items (%d packaged in files of %d), %d prices, %d customers; site in its own process\n",
                data.itemCount, data.packagedItemCount, data.itemsPerPackageFile, data.itemCount, data.customerCount);
    std::printf("client: whole run %.2f s; memory peak %.0f MiB, %.0f MiB before the run, %.0f MiB after it\n",
                runSeconds, peakMiB, startMiB, endMiB);
    std::printf("client pages (download, read and store):\n");
    for (const auto &[kind, times] : pageTimes) {
        printPages(kindName(kind), percentiles(times));
    }
    std::fflush(stdout);

    const QString barePath = dir.filePath(u"bare.db"_s);
    POSDatabase::open(barePath, posMigrations()).reset(); // the same schema, indexes and triggers, empty
    std::map<PageKind, std::vector<double>> bareTimes;
    double bareSeconds = 0;
    qint64 rows = 0;
    try {
        BareCopy copy(dir.filePath(u"POS-bench.db"_s), barePath, pageSize);
        bareTimes = copy.run();
        rows = copy.rows();
        bareSeconds = copy.otherMilliseconds() / 1e3;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the bare copy failed: %s\n", error.what());
        return 1;
    }
    std::printf("bare pages (the same rows, inserted):\n");
    for (const auto &[kind, times] : bareTimes) {
        printPages(kindName(kind), percentiles(times));
        for (const double time : times) {
            bareSeconds += time / 1e3;
        }
    }
    std::printf("rows %lld | client %.2f s (%.0f rows/s) | bare %.2f s (%.0f rows/s) | client/bare %.2fx\n", rows,
                runSeconds, double(rows) / runSeconds, bareSeconds, double(rows) / bareSeconds, runSeconds / bareSeconds);
    return 0;
}
