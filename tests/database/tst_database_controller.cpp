// One database file per site in the databases folder, opened once and cached process-wide; a
// failed open is shown to the user, caches nothing and leaves the file as it was.

#include "pos_v3/database/database_error.h"
#include "pos_v3/database/pos_dao.h"
#include "pos_v3/database/pos_database_controller.h"

#include "app/app_dialogs.h"
#include "test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include "wait_for_task.h"

#include <QTest>

#include <SQLiteCpp/Database.h>

using namespace Qt::StringLiterals;

namespace
{
class ProbeDAO : public POSDao
{
public:
    using POSDao::POSDao;
};


int storedVersion(const QString &path)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    return file.execAndGet("PRAGMA user_version").getInt();
}

int tableCount(const QString &path)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    return file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").getInt();
}
} // namespace

class TestDatabaseController : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;

    [[nodiscard]] QString folder() const { return m_environment.tempPath() + u"/databases"_s; }

private Q_SLOTS:
    void initTestCase() { setDatabasesPath(folder()); }

    void siteNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("siteName");
        QTest::newRow("capital host, default port") << u"https://Shop.Example.COM"_s << u"shop.example.com"_s;
        QTest::newRow("http on 80") << u"http://shop.example.com:80"_s << u"shop.example.com"_s;
        QTest::newRow("http on 443") << u"http://shop.example.com:443"_s << u"shop.example.com"_s;
        QTest::newRow("https on 80") << u"https://shop.example.com:80/api"_s << u"shop.example.com"_s;
        QTest::newRow("port 8000") << u"https://Shop.example.com:8000"_s << u"shop.example.com-8000"_s;
        QTest::newRow("plain http, default port") << u"http://10.0.0.5"_s << u"10.0.0.5"_s;
        QTest::newRow("port 8080") << u"http://10.0.0.5:8080"_s << u"10.0.0.5-8080"_s;
        QTest::newRow("IPv6 has no colons") << u"https://[::1]:8443"_s << u"%3A%3A1-8443"_s;
        QTest::newRow("international host in ASCII") << u"https://Bücher.example"_s << u"xn--bcher-kva.example"_s;
    }

    void siteNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, siteName);
        QCOMPARE(POSDatabaseController::siteNameOf(QUrl(address)), siteName);
    }

    void fileNameAndPath()
    {
        const POSDatabaseController controller(u"shop.example.com-8000"_s);
        QCOMPARE(controller.dbName(), u"POS-shop.example.com-8000.db"_s);
        QCOMPARE(waitForTask(controller.dbFullPath()), folder() + u"/POS-shop.example.com-8000.db"_s);
    }

    void setDatabasePathUsesTheApplicationSupportFolder()
    {
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        []() -> QCoro::Task<> { co_await setDatabasePath(); }();
        QCOMPARE(databasesPath(), support);
        QVERIFY(QDir(support).exists());
        bool logged = false;
        for (const LogRecord &record : m_environment.logHistory().records()) {
            logged = logged
                || (record.loggerName == u"DB Path"_s && record.message == u"POS V3 database directory: "_s + support);
        }
        QVERIFY(logged);
        setDatabasesPath(folder());
    }

    void oneCachedDatabasePerSite()
    {
        POSDatabaseController siteA(u"a.example.com"_s);
        const auto first = waitForTask(siteA.database());
        QCOMPARE(first->connection().userVersion(), 57);
        QVERIFY(QFile::exists(folder() + u"/POS-a.example.com.db"_s));
        QCOMPARE(waitForTask(siteA.database()), first);
        QCOMPARE(waitForTask(POSDatabaseController(u"a.example.com"_s).database()), first);
        QCOMPARE(&first->dao<ProbeDAO>(), &first->dao<ProbeDAO>());

        const auto siteB = waitForTask(POSDatabaseController(u"b.example.com"_s).database());
        QVERIFY(siteB != first);
        QVERIFY(&siteB->connection() != &first->connection());

        // Back to A: a new database object (with its own DAOs) over A's connection, still open.
        const auto again = waitForTask(siteA.database());
        QVERIFY(again != first);
        QCOMPARE(&again->connection(), &first->connection());
        QVERIFY(&again->dao<ProbeDAO>() != &first->dao<ProbeDAO>());
    }

    void factoriesWorkOverTheOneOpenDatabase()
    {
        POSDatabaseController controller(u"factories.example.com"_s);
        auto *loadState = waitForTask(controller.getMasterDataLoadStateDao());
        QCOMPARE(waitForTask(controller.getMasterDataLoadStateDao()), loadState);
        QCOMPARE(&waitForTask(controller.database())->dao<PosMasterDataLoadStateDao>(), loadState);

        // Each repository reaches the same file: a lookup saved through one is read through another.
        auto lookups = waitForTask(controller.getLookupsRepository());
        waitForTask(lookups.saveTerritories({TitledItem{u"T1"_s, u"Riyadh"_s}}));
        auto again = waitForTask(controller.getLookupsRepository());
        QCOMPARE(waitForTask(again.getTerritories()).size(), 1);
        (void)waitForTask(controller.getCustomerRepository());
        (void)waitForTask(controller.getPOSProfileRepository());
        (void)waitForTask(controller.getPOSTransactionRepository());
        (void)waitForTask(controller.getPOSShiftRepository());
        (void)waitForTask(controller.getPOSItemRepository());
    }

    void aNewerFileIsRefusedShownAndLeftAlone()
    {
        const QString path = folder() + u"/POS-newer.example.com.db"_s;
        {
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            file.exec("CREATE TABLE Future (x TEXT); PRAGMA user_version = 60;");
        }
        QSignalSpy dialogs(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        POSDatabaseController controller(u"newer.example.com"_s);

        for (int attempt = 1; attempt <= 2; ++attempt) {
            try {
                waitForTask(controller.database());
                QFAIL("a newer file must not open");
            } catch (const DatabaseError &) {
            }
            QCOMPARE(dialogs.size(), attempt);
            QVERIFY(dialogs.last().at(1).toString().contains(u"newer version of VexaSell (database version 60"_s));
            QCOMPARE(storedVersion(path), 60);
            QCOMPARE(tableCount(path), 1);
        }

        // Nothing was cached: once the file is gone the next request opens a new one.
        QVERIFY(QFile::remove(path));
        QCOMPARE(waitForTask(controller.database())->connection().userVersion(), 57);
        QCOMPARE(dialogs.size(), 2);
    }

    void anUnreadableFileIsShown()
    {
        const QString path = folder() + u"/POS-broken.example.com.db"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        QSignalSpy dialogs(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, waitForTask(POSDatabaseController(u"broken.example.com"_s).database()));
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(file.size(), 4096);
    }
};

QTEST_MAIN(TestDatabaseController)
#include "tst_database_controller.moc"
