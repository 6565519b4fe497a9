// Downloads a profile of 100,000 items (half of them in a ZIP package, with a price each) and 20,000
// customers from the fake site over loopback into a fresh site database, then inserts the very rows
// that run stored into another fresh database through the bare SQLite C API: plain prepared INSERTs,
// one transaction. Prints both times and rows per second.

#include "app/display_keep_awake.h"
#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/master_data/master_data_cubit.h"
#include "pos_v3/master_data/pos_cache_client.h"

#include "pos_demo_site.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
/// The display hold of a program without a screen.
class NoDisplay final : public DisplayKeepAwake
{
public:
    void acquire(const QString &) override {}
    void release() override {}
};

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
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
    }
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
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
    [[nodiscard]] sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

/// One table's rows, each value as SQLite gave it (null, integer, real or text).
struct TableRows {
    std::string name;
    int columns = 0;
    std::vector<std::vector<sqlite3_value *>> rows;
};

std::vector<TableRows> readTables(Sqlite &source)
{
    std::vector<TableRows> tables;
    sqlite3_stmt *names = source.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    while (sqlite3_step(names) == SQLITE_ROW) {
        TableRows table{.name = reinterpret_cast<const char *>(sqlite3_column_text(names, 0))};
        sqlite3_stmt *rows = source.prepare("SELECT * FROM \"" + table.name + "\"");
        table.columns = sqlite3_column_count(rows);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            std::vector<sqlite3_value *> row;
            for (int column = 0; column < table.columns; ++column) {
                row.push_back(sqlite3_value_dup(sqlite3_column_value(rows, column)));
            }
            table.rows.push_back(std::move(row));
        }
        sqlite3_finalize(rows);
        tables.push_back(std::move(table));
    }
    sqlite3_finalize(names);
    return tables;
}

/// Seconds to insert every row, one prepared statement per table, in one transaction.
double insertAll(Sqlite &target, const std::vector<TableRows> &tables)
{
    QElapsedTimer timer;
    timer.start();
    target.exec("BEGIN");
    for (const TableRows &table : tables) {
        std::string sql = "INSERT OR REPLACE INTO \"" + table.name + "\" VALUES (";
        for (int column = 0; column < table.columns; ++column) {
            sql += column == 0 ? "?" : ", ?";
        }
        sqlite3_stmt *insert = target.prepare(sql + ")");
        for (const auto &row : table.rows) {
            for (int column = 0; column < table.columns; ++column) {
                sqlite3_bind_value(insert, column + 1, row[size_t(column)]);
            }
            target.done(insert);
        }
        sqlite3_finalize(insert);
    }
    target.exec("COMMIT");
    return double(timer.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    setDatabasesPath(dir.path());
    const PosDemoData data{.itemCount = 100'000,
                           .packagedItemCount = 50'000,
                           .itemsPerPackageFile = 5'000,
                           .customerCount = 20'000,
                           .pageSize = 1'000};
    FakeSite site;
    if (!site.start()) {
        std::fprintf(stderr, "cannot start the fake site\n");
        return 1;
    }
    addPosEndpoints(site, data);

    auto controller = std::make_shared<POSDatabaseController>(u"bench"_s);
    MasterDataCubit cubit(data.profileId, std::make_shared<POSClient>(site.url(), u"token"_s),
                          std::make_shared<POSCacheClient>(controller), std::make_shared<StreamFileClient>(site.url(), u"token"_s),
                          true, MasterDataCubit::PackageSettings{dir.path()}, std::make_shared<NoDisplay>());
    QElapsedTimer timer;
    timer.start();
    QList<double> stepEnds(cubit.state().steps.size(), 0);
    QObject::connect(&cubit, &MasterDataCubit::stateChanged, [&] {
        for (qsizetype index = 0; index < stepEnds.size(); ++index) {
            if (stepEnds[index] == 0 && cubit.state().steps[index].state == StepState::Completed) {
                stepEnds[index] = double(timer.nsecsElapsed()) / 1e9;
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
    site.stop();
    for (const MasterDataStepState &step : cubit.state().steps) {
        if (step.state != StepState::Completed) {
            std::fprintf(stderr, "step %s: %s %s\n", qPrintable(step.title), qPrintable(MasterDataCubit::stateName(step.state)),
                         qPrintable(step.error));
            completed = false;
        }
    }
    if (!completed) {
        return 1;
    }

    Sqlite stored(dir.filePath(u"POS-bench.db"_s));
    const std::vector<TableRows> tables = readTables(stored);
    qint64 rows = 0;
    for (const TableRows &table : tables) {
        rows += qint64(table.rows.size());
    }
    const QString barePath = dir.filePath(u"bare.db"_s);
    POSDatabase::open(barePath, posMigrations()).reset(); // the same schema, empty
    Sqlite bare(barePath);
    const double bareSeconds = insertAll(bare, tables);

    std::printf("master data: %d items (%d packaged), %d prices, %d customers; %lld rows stored in %zu tables\n",
                data.itemCount, data.packagedItemCount, data.itemCount, data.customerCount, rows, tables.size());
    std::printf("end to end   %8.2f s  %9.0f rows/s\n", runSeconds, double(rows) / runSeconds);
    std::printf("bare insert  %8.2f s  %9.0f rows/s  (end to end takes %.2fx the bare insert)\n", bareSeconds,
                double(rows) / bareSeconds, runSeconds / bareSeconds);
    for (qsizetype index = 0; index < stepEnds.size(); ++index) {
        std::printf("  %-24s done at %7.2f s\n", qPrintable(cubit.state().steps[index].title), stepEnds[index]);
    }
    for (const TableRows &table : tables) {
        for (const auto &row : table.rows) {
            for (sqlite3_value *value : row) {
                sqlite3_value_free(value);
            }
        }
    }
    return 0;
}
