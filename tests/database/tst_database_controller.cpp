// One database file per site in the databases folder, readable by its user only, opened once and cached
// process-wide; a failed open is shown to the user, caches nothing and leaves the file as it was; a
// damaged file is rebuilt, keeping the local sales, only when the user agrees.

#include "pos_v3/database/database_error.h"
#include "pos_v3/database/pos_dao.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/pos_migrations.h"

#include "app/core/app_dialogs.h"
#include "test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include "test_folder.h"
#include "wait_for_task.h"

#include <QTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// Adds nothing to POSDao but gives the tests a type of their own to ask dao<T>() for, so that what
// two calls return can be compared by address.
class ProbeDAO : public POSDao
{
public:
    using POSDao::POSDao;
};

// Reads the version through a separate read-only handle, past the controller, so the check cannot
// change the file. It throws when the file does not exist, since a read-only open creates nothing.
int storedVersion(const QString &path)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    return file.execAndGet("PRAGMA user_version").getInt();
}

/// The user id of "nobody" on Debian.
constexpr uid_t NobodyUser = 65534;

// Keeps the permission bits only, so a result compares directly with 0600 or 0700. A failed stat
// gives -1, which equals no mode and, masked with 0222, is still not 0, so a missing file fails
// every check made with it.
int modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 rowCount(SqlConnection &connection, const QString &table)
{
    // Starts at -1 so that a callback that never ran differs from an empty table, which counts 0.
    qint64 count = -1;
    // A table name cannot be bound as a parameter, so it is joined into the text; pass only fixed
    // names.
    connection.forEachRow(u"SELECT COUNT(*) AS n FROM "_s + table, {}, {},
                          [&count](const SqlRow &row) { count = row.integer(u"n"_s); });
    return count;
}

// Finds the page where the table's tree of rows starts. An unknown name gives 0, which
// overwritePage() refuses.
int rootPageOf(const QString &path, const QString &table)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement root(file, "SELECT rootpage FROM sqlite_master WHERE name = ?1");
    root.bind(1, table.toStdString());
    return root.executeStep() ? root.getColumn(0).getInt() : 0;
}

/// Fills a page of the file with bytes no page can start with.
void overwritePage(const QString &path, int page)
{
    constexpr qint64 PageSize = 4096;
    QFile file(path);
    // Page 1 holds the file header and the schema, and damage there would hit more than one table.
    // ReadWrite matters too: opening with WriteOnly alone would empty the file first.
    QVERIFY(page > 1 && file.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, so page 3 starts at byte 2 * 4096 = 8192. This holds only for
    // files with pages of 4096 bytes.
    QVERIFY(file.seek((page - 1) * PageSize));
    QCOMPARE(file.write(QByteArray(PageSize, char(0xff))), PageSize);
}

// Two lines of the same item, numbered 1 and 2, and one payment. The row counts in the rebuild
// test follow from this: two such sales make 4 line rows and 2 payment rows.
POSTransaction sale(const QString &itemCode)
{
    POSTransaction sale;
    sale.transactionType = TransactionType::Sales;
    sale.shiftId = u"SHIFT"_s;
    sale.userId = u"cashier"_s;
    sale.deviceId = u"till"_s;
    sale.timestamp = QDateTime::currentDateTimeUtc();
    sale.currency = {u"SAR"_s, u"Riyal"_s};
    sale.customer = {u"CUST"_s, u"Walk-in"_s};
    for (int line = 1; line <= 2; ++line) {
        POSTransactionItem item;
        item.id = itemCode;
        item.title = itemCode;
        item.quantity = 1;
        item.lineNumber = line;
        sale.items.append(item);
    }
    sale.payments = {{{u"Cash"_s, u"Cash"_s, 0}, 1}};
    return sale;
}

/// A whole file (its log written back) with items, a profile and two sales of two lines, never sent.
QString storeWithTwoSales(const QString &name)
{
    // The "source-" prefix keeps this file apart from the "POS-" names the controller opens, so
    // the controller meets only the copy made from it.
    const QString path = QDir(databasesPath()).filePath(u"source-"_s + name + u".db"_s);
    auto database = POSDatabase::open(path, posMigrations());
    POSItem item;
    item.id = u"A"_s;
    item.title = u"Item A"_s;
    item.itemGroup = {u"G"_s, u"G"_s};
    item.defaultUOM = u"Unit"_s;
    waitForTask(POSItemRepository(database).saveItems({item}));
    POSTransactionRepository transactions(database, u"en"_s);
    (void)waitForTask(transactions.createTransaction(sale(u"A"_s)));
    (void)waitForTask(transactions.createTransaction(sale(u"A"_s)));
    // Moves the log's content into the main file and empties the log. The caller copies only the
    // .db file, so rows still in the log would be missing from the copy.
    database->connection().execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    return path;
}

// Counts the tables in the schema; a file the migrations have touched would show more than its
// own.
int tableCount(const QString &path)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    return file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").getInt();
}
} // namespace

// The databases folder and the cache belong to the process, not to one test. So each test that
// opens databases uses site names of its own, and a test that changes the folder sets it back to
// folder() at its end. A new test must do the same, or it may be handed a database that an earlier
// one opened.
class TestDatabaseController : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so its dialogs and log history are shared by the tests. A
    // QSignalSpy counts only from its own creation, which keeps the dialog counts apart.
    TestEnvironment m_environment;

    [[nodiscard]] QString folder() const { return m_environment.tempPath() + u"/databases"_s; }

private Q_SLOTS:
    // Runs once before the tests and turns the controller to the temporary folder, away from the
    // user's own databases.
    void initTestCase() { setDatabasesPath(folder()); }

    // The name is the host in lower case, with scheme and path left out. Ports 80 and 443 are
    // dropped whichever scheme they come with; another port follows after a hyphen, so two servers
    // on one host get separate files.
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
        // Each colon of the address "::1" becomes %3A, as a colon is not allowed in file names on
        // every system; the brackets go.
        QTest::newRow("IPv6 has no colons") << u"https://[::1]:8443"_s << u"%3A%3A1-8443"_s;
        QTest::newRow("international host in ASCII") << u"https://Bücher.example"_s << u"xn--bcher-kva.example"_s;
    }

    void siteNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, siteName);
        QCOMPARE(POSDatabaseController::siteNameOf(QUrl(address)), siteName);
    }

    // Other tests build this same path by hand to put a prepared file where the controller will
    // look, so a change of the naming breaks them as well.
    void fileNameAndPath()
    {
        const POSDatabaseController controller(u"shop.example.com-8000"_s);
        QCOMPARE(controller.dbName(), u"POS-shop.example.com-8000.db"_s);
        QCOMPARE(waitForTask(controller.dbFullPath()), folder() + u"/POS-shop.example.com-8000.db"_s);
    }

    void setDatabasePathUsesTheApplicationSupportFolder()
    {
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // Nobody waits for this coroutine. QCoro starts a task at once, so the checks below hold
        // only if setDatabasePath() has done its work by the time the call returns.
        []() -> QCoro::Task<> { co_await setDatabasePath(); }();
        QCOMPARE(databasesPath(), support);
        QVERIFY(QDir(support).exists());
        bool logged = false;
        // Searches the whole history, since other records may have been logged before or after the
        // one wanted.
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
        // The schema version a new file is brought to. A further migration changes this number
        // here and in the newer-file test, whose 60 must stay above it.
        QCOMPARE(first->connection().userVersion(), 58);
        QVERIFY(QFile::exists(folder() + u"/POS-a.example.com.db"_s));
        QCOMPARE(waitForTask(siteA.database()), first);
        // A second controller object for the same site gets the same database, so the cache is not
        // kept in the controller.
        QCOMPARE(waitForTask(POSDatabaseController(u"a.example.com"_s).database()), first);
        QCOMPARE(&first->dao<ProbeDAO>(), &first->dao<ProbeDAO>());

        // Asking for another site gives another database object on a connection of its own, and
        // ends the reuse of A's database object, as the return to A below shows.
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
        // The factory hands out the DAO that the open database itself keeps, so asking twice, or
        // through dao<T>(), leads to one object.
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
        // Planted under the very name the controller derives for this site, so that it finds the
        // file instead of creating one.
        const QString path = folder() + u"/POS-newer.example.com.db"_s;
        {
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // 60 is above the 58 this program knows. The single table is a marker: if a migration
            // ran, tableCount() would no longer be 1. The block closes the handle before the
            // controller opens the file.
            file.exec("CREATE TABLE Future (x TEXT); PRAGMA user_version = 60;");
        }
        QSignalSpy dialogs(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        POSDatabaseController controller(u"newer.example.com"_s);

        // The second round shows that a failure is not remembered: the file is tried again and the
        // user is told again, so the dialog count equals the attempt number.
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
        QCOMPARE(waitForTask(controller.database())->connection().userVersion(), 58);
        // Still the two dialogs from the loop: an open that succeeds shows none.
        QCOMPARE(dialogs.size(), 2);
    }

    void damagedFilesAreRebuiltOnlyWhenTheUserAgrees_data()
    {
        QTest::addColumn<QString>("damagedTable");
        // Two sales of two lines make 4 rows. They survive when another table is damaged; with the
        // root page of their own table gone, none can be reached and 0 remain.
        QTest::addColumn<int>("keptLines");
        QTest::newRow("master data damaged") << u"POSItemEntity"_s << 4;
        QTest::newRow("sale lines damaged") << u"POSTransactionItemEntity"_s << 0;
    }

    void damagedFilesAreRebuiltOnlyWhenTheUserAgrees()
    {
        QFETCH(QString, damagedTable);
        QFETCH(int, keptLines);
        // Taken from the table name, so the two data rows have separate files and separate cache
        // entries.
        const QString site = damagedTable.toLower() + u".example.com"_s;
        const QString path = folder() + u"/POS-"_s + site + u".db"_s;
        QVERIFY(QFile::copy(storeWithTwoSales(damagedTable), path));
        // Only this table's first page is spoilt. Page 1 stays whole, so the file still carries a
        // valid header and schema.
        overwritePage(path, rootPageOf(path, damagedTable));
        const QByteArray damaged = contentsOf(path);

        AppDialogs &dialogs = m_environment.dialogs();
        QSignalSpy questions(&dialogs, &AppDialogs::questionDialogRequested);
        // The handler below captures this by reference, so one connection answers no to the first
        // question and yes to the second.
        bool rebuild = false;
        const auto answering = connect(&dialogs, &AppDialogs::questionDialogRequested, this,
                                       [&](int id) { dialogs.questionDialogClosed(id, rebuild); });
        // Disconnects even when a failed check leaves the test early. Otherwise the handler would
        // answer a later test's dialog through references to variables that no longer exist.
        const auto stopAnswering = qScopeGuard([&answering] { disconnect(answering); });
        POSDatabaseController controller(site);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, waitForTask(controller.database()));
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.last().at(1).toString(), u"Local database damaged"_s);
        QCOMPARE(questions.last().at(3).toString(), u"Rebuild"_s);
        // After a refusal the file is the same byte for byte, so the user can still agree later.
        QCOMPARE(contentsOf(path), damaged);

        rebuild = true;
        const auto database = waitForTask(controller.database());
        // A second question shows that the refusal was not cached as an answer.
        QCOMPARE(questions.size(), 2);
        SqlConnection &connection = database->connection();
        QCOMPARE(connection.quickCheck(), QStringList());
        QCOMPARE(rowCount(connection, u"POSTransactionEntity"_s), 2);
        QCOMPARE(rowCount(connection, u"POSPaymentEntity"_s), 2);
        QCOMPARE(rowCount(connection, u"POSTransactionItemEntity"_s), keptLines);
        // Master data is not carried over, even in the run where only the sale lines were damaged
        // and this table was intact.
        QCOMPARE(rowCount(connection, u"POSItemEntity"_s), 0);
        QCOMPARE(rowCount(connection, u"POSProfileSettingsEntity"_s), 0);
        // The damaged original is kept beside the new file, unchanged, under the added ending
        // ".damaged".
        QCOMPARE(contentsOf(path + u".damaged"_s), damaged);
        // The kept sales stay in the synchronisation's reach and numbering goes on after them.
        auto transactions = waitForTask(controller.getPOSTransactionRepository());
        // Two sales were kept, so the next number ends in 3.
        QCOMPARE(waitForTask(transactions.createTransaction(sale(u"LATER"_s))).right(2), u"-3"_s);
    }

    void aFileThatIsNoDatabaseCountsAsDamaged()
    {
        const QString path = folder() + u"/POS-broken.example.com.db"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A page full of 'x' has no SQLite header, so here the damage is to the file as a whole
        // and not to one table. Closing it writes the bytes out before the controller looks.
        file.write(QByteArray(4096, 'x'));
        file.close();
        AppDialogs &dialogs = m_environment.dialogs();
        const auto declining = connect(&dialogs, &AppDialogs::questionDialogRequested, this,
                                       [&dialogs](int id) { dialogs.questionDialogClosed(id, false); });
        QSignalSpy errors(&dialogs, &AppDialogs::errorDialogRequested);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, waitForTask(POSDatabaseController(u"broken.example.com"_s).database()));
        disconnect(declining);
        // The question has already told the user about the damage, so declining it must not bring
        // an error dialog on top.
        QCOMPARE(errors.size(), 0);
        QCOMPARE(file.size(), 4096);
    }

    void aReadOnlyFileSaysSo()
    {
        // A file and folder this user may read but not write; root may write anything, so the open runs
        // as another user where the test runs as root.
        TestFolder shared;
        const QString readOnlyFolder = shared.path() + u"/read-only"_s;
        QVERIFY(QDir().mkpath(readOnlyFolder));
        const QString path = readOnlyFolder + u"/POS-readonly.example.com.db"_s;
        {
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // Creating a table puts real content into the file; a new SQLite file stays at zero
            // bytes until something is written.
            file.exec("CREATE TABLE Anything (x TEXT)");
        }
        const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        // A folder needs the execute bit before files in it can be reached, so read permission
        // alone would make the open fail for another reason than the one tested.
        const auto enterable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(path, readable));
        QVERIFY(QFile::setPermissions(readOnlyFolder, enterable));
        // The parent must let the other user pass as well. The owner keeps the right to write
        // here.
        QVERIFY(QFile::setPermissions(shared.path(), enterable | QFile::WriteOwner));
        setDatabasesPath(readOnlyFolder);
        QSignalSpy errors(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        const bool asRoot = geteuid() == 0;
        // Only the effective user changes, so the process can turn back to root below. For an
        // ordinary user the condition is already true at !asRoot and seteuid() is not called.
        QVERIFY(!asRoot || seteuid(NobodyUser) == 0);
        // The outcome is noted here and checked only after the user and the folder are restored. A
        // failed QVERIFY returns at once and would leave the rest of the run as the other user.
        bool refused = false;
        try {
            (void)waitForTask(POSDatabaseController(u"readonly.example.com"_s).database());
        } catch (const DatabaseError &) {
            refused = true;
        }
        QVERIFY(!asRoot || seteuid(0) == 0);
        setDatabasesPath(folder());
        QVERIFY(refused);
        QCOMPARE(modeOf(path) & 0222, 0); // never made writable
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.last().at(1).toString(),
                 u"The local database %1 can only be read, so no sale can be stored. Make sure this user may "
                 "write the file and its folder."_s.arg(path));
        // Removing a file needs write permission on its folder, so this is given back before the
        // temporary folder goes out of use.
        QVERIFY(QFile::setPermissions(readOnlyFolder, enterable | QFile::WriteOwner));
    }

    void filesAndFoldersAreTheUsersOnly()
    {
        const QString parent = m_environment.tempPath() + u"/private"_s;
        setDatabasesPath(parent + u"/databases"_s);
        // Neither folder existed, and both must come out closed to others, not only the last one
        // in the path.
        QCOMPARE(modeOf(parent), 0700);
        QCOMPARE(modeOf(parent + u"/databases"_s), 0700);
        const QString older = parent + u"/databases/POS-older.example.com.db"_s;
        {
            SQLite::Database file(older.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        }
        // Mode 0604, so others may read it. Opening the database has to narrow an existing file,
        // not only create new ones with the right mode.
        QVERIFY(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

        auto lookups = waitForTask(POSDatabaseController(u"private.example.com"_s).getLookupsRepository());
        // A write brings the log file into being. The log holds copies of the stored rows, so it
        // needs the same mode as the database.
        waitForTask(lookups.saveTerritories({TitledItem{u"T1"_s, u"Riyadh"_s}}));
        QCOMPARE(modeOf(parent + u"/databases/POS-private.example.com.db"_s), 0600);
        QCOMPARE(modeOf(parent + u"/databases/POS-private.example.com.db-wal"_s), 0600);
        (void)waitForTask(POSDatabaseController(u"older.example.com"_s).database());
        QCOMPARE(modeOf(older), 0600);
        setDatabasesPath(folder());
    }
};

QTEST_MAIN(TestDatabaseController)
#include "tst_database_controller.moc"
