// Downloads a profile of 100,000 items (half of them in a ZIP package, with a price each) and 20,000
// customers over loopback into a fresh site database, from the fake site running in a process of its
// own (this program started again with "--site"), so that the figures are the client's alone: the time
// of each stored page, the whole run and the client's peak memory. Then the bare baseline: the very rows
// that run stored, copied table by table into another fresh database of the same schema through plain
// prepared INSERTs of the bare SQLite C API, one transaction per 1,000 rows. Prints p50 and p99 of the
// page times and of the baseline's 1,000 rows, and last the run's time over the baseline's.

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
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
constexpr int RowsPerCommit = 1'000;

const PosDemoData Data{.itemCount = 100'000,
                       .packagedItemCount = 50'000,
                       .itemsPerPackageFile = 5'000,
                       .customerCount = 20'000,
                       .pageSize = 1'000};

/// The display hold of a program without a screen.
class NoDisplay final : public DisplayKeepAwake
{
public:
    void acquire(const QString &) override {}
    void release() override {}
};

/// The fake site: serves until its standard input closes.
int serveSite()
{
    FakeSite site;
    addPosEndpoints(site, Data);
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
};

Percentiles percentiles(std::vector<double> times)
{
    if (times.empty()) {
        return {};
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))]};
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

private:
    sqlite3 *m_db = nullptr;
};

std::vector<std::string> tableNames(Sqlite &source)
{
    std::vector<std::string> names;
    sqlite3_stmt *statement = source.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    while (sqlite3_step(statement) == SQLITE_ROW) {
        names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return names;
}

/// Copies every row, read and written one at a time (nothing held), committing every 1,000 rows; the
/// milliseconds of each commit's rows, and the rows copied.
std::vector<double> copyRows(Sqlite &source, Sqlite &target, qint64 &rows)
{
    std::vector<double> times;
    QElapsedTimer timer;
    int pending = 0;
    const auto commit = [&] {
        target.exec("COMMIT");
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        pending = 0;
    };
    for (const std::string &table : tableNames(source)) {
        sqlite3_stmt *read = source.prepare("SELECT * FROM \"" + table + "\"");
        const int columns = sqlite3_column_count(read);
        std::string sql = "INSERT OR REPLACE INTO \"" + table + "\" VALUES (";
        for (int column = 0; column < columns; ++column) {
            sql += column == 0 ? "?" : ", ?";
        }
        sqlite3_stmt *insert = target.prepare(sql + ")");
        while (sqlite3_step(read) == SQLITE_ROW) {
            if (pending == 0) {
                timer.start();
                target.exec("BEGIN");
            }
            for (int column = 0; column < columns; ++column) {
                sqlite3_bind_value(insert, column + 1, sqlite3_column_value(read, column));
            }
            target.done(insert);
            ++rows;
            if (++pending == RowsPerCommit) {
                commit();
            }
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(read);
    }
    if (pending > 0) {
        commit();
    }
    return times;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (QCoreApplication::arguments().value(1) == u"--site"_s) {
        return serveSite();
    }

    QProcess siteProcess;
    siteProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    siteProcess.start(QCoreApplication::applicationFilePath(), {u"--site"_s});
    while (!siteProcess.canReadLine()) {
        if (!siteProcess.waitForReadyRead(120'000)) {
            std::fprintf(stderr, "the fake site did not start\n");
            return 1;
        }
    }
    const QUrl siteUrl(QString::fromUtf8(siteProcess.readLine()).trimmed());

    QTemporaryDir dir;
    setDatabasesPath(dir.path());
    const double startMiB = statusMiB("VmRSS");
    auto controller = std::make_shared<POSDatabaseController>(u"bench"_s);
    MasterDataCubit cubit(Data.profileId, std::make_shared<POSClient>(siteUrl, u"token"_s),
                          std::make_shared<POSCacheClient>(controller), std::make_shared<StreamFileClient>(siteUrl, u"token"_s),
                          true, MasterDataCubit::PackageSettings{dir.path()}, std::make_shared<NoDisplay>());
    QElapsedTimer timer;
    timer.start();
    // A paged step reports its progress after each stored page: the time between two reports is a page's.
    std::vector<double> pageTimes;
    QList<double> progress(cubit.state().steps.size(), 0);
    double lastReport = 0;
    QObject::connect(&cubit, &MasterDataCubit::stateChanged, [&] {
        const double now = double(timer.nsecsElapsed()) / 1e6;
        for (qsizetype index = 0; index < progress.size(); ++index) {
            const MasterDataStepState &step = cubit.state().steps[index];
            if (step.updatesProgress && step.progress > progress[index]) {
                if (progress[index] > 0) {
                    pageTimes.push_back(now - lastReport);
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

    const QString barePath = dir.filePath(u"bare.db"_s);
    POSDatabase::open(barePath, posMigrations()).reset(); // the same schema and indexes, empty
    qint64 rows = 0;
    timer.restart();
    std::vector<double> bareTimes;
    {
        Sqlite stored(dir.filePath(u"POS-bench.db"_s));
        Sqlite bare(barePath);
        bare.exec("PRAGMA synchronous = FULL");
        bareTimes = copyRows(stored, bare, rows);
    }
    const double bareSeconds = double(timer.nsecsElapsed()) / 1e9;

    const Percentiles pages = percentiles(pageTimes);
    const Percentiles bareChunks = percentiles(bareTimes);
    std::printf("master data: %d items (%d packaged), %d prices, %d customers; %lld rows stored; site in its own "
                "process\n",
                Data.itemCount, Data.packagedItemCount, Data.itemCount, Data.customerCount, rows);
    std::printf("client memory: peak %.0f MiB, %.0f MiB before the run, %.0f MiB after it\n", peakMiB, startMiB,
                endMiB);
    std::printf("pages of 1,000 rows  download p50 %7.1f ms  p99 %7.1f ms | bare p50 %6.1f ms  p99 %6.1f ms\n",
                pages.p50, pages.p99, bareChunks.p50, bareChunks.p99);
    std::printf("whole run %8.2f s (%.0f rows/s) | bare %6.2f s (%.0f rows/s) | run/bare %.2fx\n", runSeconds,
                double(rows) / runSeconds, bareSeconds, double(rows) / bareSeconds, runSeconds / bareSeconds);
    return 0;
}
