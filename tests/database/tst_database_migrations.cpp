// Files of every earlier version reach version 58 with their rows, inside one transaction; files
// that cannot be upgraded are refused and left as they were.

#include "schema_history.h"

#include "pos_v3/database/database_error.h"
#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_schema.h"

#include "test_environment.h"
#include "test_folder.h"

#include <QTest>

#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace
{
using Columns = std::map<QString, std::set<QString>>;

/// Every table with its column names.
Columns tablesOf(SqlConnection &connection)
{
    Columns tables;
    // The names are gathered first, so the column query for one table never starts inside the row
    // callback of the query that lists the tables.
    QStringList names;
    // SQLite creates sqlite_sequence itself once a table uses AUTOINCREMENT. Left in, it would be
    // given a made-up row by fillEveryTable and would count as a table in the schema comparison.
    connection.forEachRow(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"_s, {}, {},
                          [&](const SqlRow &row) { names.append(row.text(u"name"_s)); });
    for (const QString &name : names) {
        connection.forEachRow(u"SELECT name FROM pragma_table_info(?1)"_s, {name}, {},
                              [&](const SqlRow &row) { tables[name].insert(row.text(u"name"_s)); });
    }
    return tables;
}

// Sorting by name makes two lists comparable whatever order the objects were created in. Unlike
// tablesOf, this keeps sqlite_sequence when the type is 'table'.
QStringList namesOf(SqlConnection &connection, const QString &type)
{
    QStringList names;
    connection.forEachRow(u"SELECT name FROM sqlite_master WHERE type = ?1 ORDER BY name"_s, {type}, {},
                          [&](const SqlRow &row) { names.append(row.text(u"name"_s)); });
    return names;
}

// The query must name its result column n, which may be a plain value instead of a count. If
// several rows come back the last one wins, and -1 means that there was no row, so a missing row
// is not mistaken for 0.
qint64 count(SqlConnection &connection, const QString &sql, const SqlParams &params = {})
{
    qint64 value = -1;
    connection.forEachRow(sql, params, {}, [&](const SqlRow &row) { value = row.integer(u"n"_s); });
    return value;
}

/// One row in every table: text 'K', integers 1, reals 1.5, so that every foreign key finds its parent.
void fillEveryTable(SqlConnection &connection)
{
    // The map runs in order of table name, not parents before children, so the keys are sure to
    // match only once the loop has ended.
    for (const auto &[table, columns] : tablesOf(connection)) {
        SqlColumns values;
        connection.forEachRow(u"SELECT name, type FROM pragma_table_info(?1)"_s, {table}, {}, [&](const SqlRow &row) {
            const QString type = row.text(u"type"_s);
            // The declared type is compared exactly: TEXT gives 'K', REAL gives 1.5 and whatever
            // else is declared gives 1. No column is left NULL, so NOT NULL columns are satisfied
            // too.
            values.emplace_back(row.text(u"name"_s), type == u"TEXT"_s ? SqlValue(u"K"_s)
                                                         : type == u"REAL"_s ? SqlValue(1.5)
                                                                             : SqlValue(1));
        });
        connection.insert(table, ConflictStrategy::Abort, values);
    }
}
} // namespace

// Each test builds an old file with fileOfVersion or a bare SqlConnection, lets POSDatabase::open
// run the steps of posMigrations, then reads the result. A refused file is read again through a
// bare SqlConnection, which looks at it without starting an upgrade.
class TestDatabaseMigrations : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    TestFolder m_dir;
    // Shared by all tests, because several of them build the same version. In a full run the data
    // rows take numbers 1 to 52, so version 7 is first v7-2.db and later, in
    // oldAddressesAreCarriedWithTheirIds, v7-55.db.
    int m_fileNumber = 0;

    /// A new path with a file of the given version built by a connection of its own.
    QString fileOfVersion(int version, const std::function<void(SqlConnection &)> &fill = fillEveryTable)
    {
        const QString path = m_dir.filePath(u"v%1-%2.db"_s.arg(version).arg(++m_fileNumber));
        SqlConnection builder(path);
        // Schema and rows are committed together. The fill runs after the build, so what it
        // changes, a dropped column or another version number, is what the finished file holds.
        // The builder goes out of scope on return, before a test opens the path.
        builder.inTransaction([&] {
            buildSchemaVersion(builder, version);
            fill(builder);
        });
        return path;
    }

private Q_SLOTS:
    void everyVersionReachesTheCurrentSchemaWithItsRows_data()
    {
        QTest::addColumn<int>("version");
        // Versions 6 to 57 give 52 rows, each starting from its own file. Version 58 has nothing
        // to run and is tested separately.
        for (int version = 6; version <= 57; ++version) {
            QTest::addRow("version %d", version) << version;
        }
    }

    void everyVersionReachesTheCurrentSchemaWithItsRows()
    {
        QFETCH(int, version);
        Columns before;
        // The table list is taken from the old file, since the upgrade may rename or drop tables;
        // it later tells which rows must still be found.
        const QString path = fileOfVersion(version, [&before](SqlConnection &connection) {
            fillEveryTable(connection);
            before = tablesOf(connection);
        });

        const auto database = POSDatabase::open(path, posMigrations());
        SqlConnection &upgraded = database->connection();
        QCOMPARE(upgraded.userVersion(), 58);

        // Every table and column of a new file is there, except the city and area tables that step 53
        // to 54 drops; files older than 9 keep the address-type column of step 8 to 9.
        const auto fresh = POSDatabase::open(m_dir.filePath(u"fresh.db"_s), posMigrations());
        // The name fresh.db is the same for each data row: the first one creates the file, and
        // later ones open it already at version 58.
        Columns expected = tablesOf(fresh->connection());
        // The limit is the starting version: a file from 53 still runs the dropping step, while
        // one from 54 begins after it and keeps both tables.
        if (version <= 53) {
            expected.erase(u"POSCityEntity"_s);
            expected.erase(u"POSAreaEntity"_s);
        }
        if (version <= 8) {
            expected[u"AddressTypeEntity"_s].insert(u"addressId"_s);
        }
        // This compares names only. A column with another type, default or position would not show
        // here.
        QCOMPARE(tablesOf(upgraded), expected);
        QCOMPARE(namesOf(upgraded, u"view"_s), namesOf(fresh->connection(), u"view"_s));

        // The rows are kept: one per table, carried into rebuilt and renamed tables.
        for (const auto &[table, columns] : before) {
            // Tables whose old name is gone have no row to count under that name. City and area
            // are named as well because files from 54 on still expect those tables.
            if (table == u"POSCityEntity"_s || table == u"POSAreaEntity"_s || !expected.contains(table)) {
                continue;
            }
            QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM "_s + table), 1);
        }
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM CustomerAddressEntity WHERE customerId = 'K'"_s), 1);
        // All text is 'K' here, so two text columns swapped during the copy would pass.
        // customersAreCopiedByColumnName uses distinct values for that reason.
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM POSCustomerEntity WHERE id = 'K' AND title = 'K' "
                                 "AND primaryPhone = 'K' AND dbId = 1"_s),
                 1);
        // Here n is the stored value, not a count. fillEveryTable never writes 0, so a 0 must come
        // from the upgrade and not from the old row.
        QCOMPARE(count(upgraded, u"SELECT sentForSubmission AS n FROM POSTransactionEntity"_s), 0);
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM pragma_foreign_key_check"_s), 0);
    }

    void filesOfVersionsOneToFiveAreRefusedUntouched_data()
    {
        QTest::addColumn<int>("version");
        for (int version = 1; version <= 5; ++version) {
            QTest::addRow("version %d", version) << version;
        }
    }

    void filesOfVersionsOneToFiveAreRefusedUntouched()
    {
        QFETCH(int, version);
        const QString path = m_dir.filePath(u"old-%1.db"_s.arg(version));
        {
            // The inner block closes this connection before the file is opened for the upgrade.
            SqlConnection builder(path);
            builder.executeScript(u"CREATE TABLE POSItemEntity (dbItemId INTEGER PRIMARY KEY, id TEXT)"_s);
            builder.setUserVersion(version);
        }
        try {
            (void)POSDatabase::open(path, posMigrations());
            QFAIL("the file must be refused");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), u"The local database is at version %1 and cannot be upgraded to version 58."_s.arg(version));
        }
        SqlConnection check(path);
        QCOMPARE(check.userVersion(), version);
        // The table was created without AUTOINCREMENT, so no sqlite_sequence appears, and a second
        // name in this list would mean that the refused file had been changed.
        QCOMPARE(namesOf(check, u"table"_s), QStringList{u"POSItemEntity"_s});
    }

    void aNewerFileIsNeverStampedDown()
    {
        // The schema is a complete version 58 and only the number is raised, so nothing but the
        // number can cause the refusal.
        const QString path = fileOfVersion(58, [](SqlConnection &connection) { connection.setUserVersion(59); });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, (void)POSDatabase::open(path, posMigrations()));
        QCOMPARE(SqlConnection(path).userVersion(), 59);
    }

    void aFailingStepLeavesTheFileAsItWas()
    {
        // Step 22 to 23 drops a column this file lacks; steps 20 to 22 before it are rolled back too.
        const QString path = fileOfVersion(20, [](SqlConnection &connection) {
            fillEveryTable(connection);
            connection.execute(u"ALTER TABLE POSItemEntity DROP COLUMN priceListRate"_s);
        });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, (void)POSDatabase::open(path, posMigrations()));
        SqlConnection check(path);
        QCOMPARE(check.userVersion(), 20);
        // The version number alone would not reveal a partly kept upgrade. The customer table must
        // still have its old column, and no POSCustomerEntity2 may be left behind.
        QVERIFY(tablesOf(check).at(u"POSCustomerEntity"_s).contains(u"creditBalance"_s));
        QVERIFY(!namesOf(check, u"table"_s).contains(u"POSCustomerEntity2"_s));
    }

    void oldAddressesAreCarriedWithTheirIds()
    {
        // This fill replaces the default one, so the table holds a single row. With dbId 7, a copy
        // that numbered rows afresh would be noticed, as it would start at 1. The old table gives
        // no city, which is why the check expects empty text.
        const QString path = fileOfVersion(7, [](SqlConnection &connection) {
            connection.execute(u"INSERT INTO POSCustomerAddressEntity (customerId, countryId, addressLine, id, title, dbId) "
                               "VALUES ('C1', 'SA', 'King Road 1', 'ADDR-1', 'Home', 7)"_s);
        });
        SqlConnection &upgraded = POSDatabase::open(path, posMigrations())->connection();
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM CustomerAddressEntity WHERE addressId = 'ADDR-1' AND "
                                 "customerId = 'C1' AND countryId = 'SA' AND city = '' AND addressTitle = 'Home' AND "
                                 "addressLine1 = 'King Road 1' AND dbId = 7"_s),
                 1);
    }

    void addressesWithoutAnIdGainTheColumn()
    {
        // The built version 8 already has addressId. Dropping it produces the other form of that
        // version, whose rows must end up with an empty id and with areaId carried into area.
        const QString path = fileOfVersion(8, [](SqlConnection &connection) {
            connection.executeScript(u"ALTER TABLE CustomerAddressEntity DROP COLUMN addressId;"
                                     "INSERT INTO CustomerAddressEntity (customerId, countryId, cityId, areaId, addressType, "
                                     "addressTitle, addressLine1) VALUES ('C1', 'SA', 'Riyadh', 'North', 'Home', 'Home', 'L1')"_s);
        });
        SqlConnection &upgraded = POSDatabase::open(path, posMigrations())->connection();
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM CustomerAddressEntity WHERE addressId = '' AND area = 'North'"_s), 1);
    }

    void customersAreCopiedByColumnName()
    {
        const QString path = fileOfVersion(21, [](SqlConnection &connection) {
            // Each text value differs, so a copy by position would put one in the wrong column.
            // The NULL creditLimit must arrive as 0, and dbId 40 must survive.
            connection.execute(u"INSERT INTO POSCustomerEntity (id, title, primaryPhone, primaryEmail, creditLimit, dbId, "
                               "disabled) VALUES ('C1', 'Customer', '0555', 'c@example.com', NULL, 40, 1)"_s);
        });
        SqlConnection &upgraded = POSDatabase::open(path, posMigrations())->connection();
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM POSCustomerEntity WHERE id = 'C1' AND title = 'Customer' "
                                 "AND disabled = 1 AND primaryPhone = '0555' AND primaryEmail = 'c@example.com' "
                                 "AND creditLimit = 0 AND totalUnpaid = 0 AND dbId = 40"_s),
                 1);
        // The id C1 is already stored, so a second customer with it must be refused. The other
        // columns are given values to keep a missing one from causing the error.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, upgraded.execute(u"INSERT INTO POSCustomerEntity (id, title, disabled, "
                                                                 "totalUnpaid, creditLimit) VALUES ('C1', 'x', 0, 0, 0)"_s));
    }

    void aDuplicateWarehouseColumnIsLoggedAndDropped()
    {
        const QString path = fileOfVersion(27, [](SqlConnection &connection) {
            connection.execute(u"ALTER TABLE POSItemBatchEntity ADD COLUMN warehouse TEXT"_s);
        });
        SqlConnection &upgraded = POSDatabase::open(path, posMigrations())->connection();
        QVERIFY(!tablesOf(upgraded).at(u"POSItemBatchEntity"_s).contains(u"warehouse"_s));
        bool logged = false;
        // Both the logger name and the message must match exactly, including the space at the end
        // of the message.
        for (const LogRecord &record : m_environment.logHistory().records()) {
            logged = logged
                || (record.loggerName == u"Migration 27-28"_s
                    && record.message == u"Ignoring duplicate warehouse column to POSItemBatchEntity "_s);
        }
        QVERIFY(logged);
    }

    void duplicatePairsGiveWayToTheUniqueIndexes()
    {
        const QString path = fileOfVersion(51, [](SqlConnection &connection) {
            connection.executeScript(
                u"INSERT INTO ItemTaxEntity (itemCode, id, rate) VALUES ('I', 'VAT', 5), ('I', 'VAT', 15), ('J', 'VAT', 15);"
                "INSERT INTO ItemAlternativeEntity (itemCode, alternativeItemCode) VALUES ('I', 'A'), ('I', 'A');"_s);
        });
        SqlConnection &upgraded = POSDatabase::open(path, posMigrations())->connection();
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM ItemTaxEntity"_s), 2);
        QCOMPARE(count(upgraded, u"SELECT CAST(rate AS INTEGER) AS n FROM ItemTaxEntity WHERE itemCode = 'I'"_s), 15);
        QCOMPARE(count(upgraded, u"SELECT COUNT(*) AS n FROM ItemAlternativeEntity"_s), 1);
        // The pair J and VAT exists with rate 15. A different rate does not make the row new,
        // because uniqueness covers only itemCode and id.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, upgraded.execute(u"INSERT INTO ItemTaxEntity (itemCode, id, rate) "
                                                                 "VALUES ('J', 'VAT', 1)"_s));
    }

    void salesPersonIdsStayText()
    {
        const QString path = fileOfVersion(29, [](SqlConnection &) {});
        SqlConnection &upgraded = POSDatabase::open(path, posMigrations())->connection();
        // The leading zeros are the test: a column with integer affinity would turn '007' into 7.
        upgraded.execute(u"INSERT INTO POSSalesPersonEntity (id, title) VALUES (?1, 'Seller')"_s, {u"007"_s});
        QStringList ids;
        upgraded.forEachRow(u"SELECT id FROM POSSalesPersonEntity"_s, {}, {},
                            [&ids](const SqlRow &row) { ids.append(row.text(u"id"_s)); });
        QCOMPARE(ids, QStringList{u"007"_s});
    }

    void aFileAtTheCurrentVersionRunsNoStep()
    {
        // The missing view serves as a marker. Had opening the file rebuilt the views, POSItemView
        // would be back.
        const QString path = fileOfVersion(58, [](SqlConnection &connection) {
            connection.execute(u"DROP VIEW POSItemView"_s);
        });
        SqlConnection &opened = POSDatabase::open(path, posMigrations())->connection();
        QVERIFY(!namesOf(opened, u"view"_s).contains(u"POSItemView"_s));
    }
};

// The macro creates the application object before the test object, so the members of the class are
// constructed with an application already in place.
QTEST_MAIN(TestDatabaseMigrations)
#include "tst_database_migrations.moc"
