// The common data-access rules: numbered parameters, list expansion, conflict strategies, list
// saves, flattened transactions, strict column types and the upsert version check.

#include "pos_v3/database/database_error.h"
#include "pos_v3/database/entities/pos_db_entity.h"
#include "pos_v3/database/pos_dao.h"
#include "pos_v3/database/sql_connection.h"

#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{
/// A stored row of the test table, written the way the real entities are.
struct ThingEntity : POSDbEntity {
    // The DAO calls below pass only the entity, so the table and its key come from these two
    // constants. The key column is the one update() finds the row by.
    static constexpr const char *Table = "Thing";
    static constexpr std::array PrimaryKey{"dbId"};

    QString code;
    double quantity = 0;
    bool flag = false;
    // Optional so that NULL in the table stays distinct from an empty text.
    std::optional<QString> note;

    // The names must match the CREATE TABLE in init() and the names read in fromRow(). The base
    // type adds its own columns at the end.
    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{u"code"_s, code}, {u"quantity"_s, quantity}, {u"flag"_s, flag}, {u"note"_s, note}};
        appendStoredRowColumns(columns);
        return columns;
    }

    // The reverse of toColumns(). The readers convert nothing: a missing column, a value of
    // another type, or NULL where a value is required throws DatabaseError.
    static ThingEntity fromRow(const SqlRow &row)
    {
        ThingEntity thing;
        thing.code = row.text(u"code"_s);
        thing.quantity = row.real(u"quantity"_s);
        thing.flag = row.boolean(u"flag"_s);
        thing.note = row.optionalText(u"note"_s);
        thing.readStoredRowColumns(row);
        return thing;
    }

    // The comparison includes the base type's fields, so a row read back, which has a dbId, does
    // not equal the unsaved object it came from.
    bool operator==(const ThingEntity &) const = default;
};

/// A DAO written on the shared core, as the real ones are.
class ThingDAO : public POSDao
{
public:
    using POSDao::POSDao;

    // Returns the number of the new row, which the Replace case compares with the stored dbId.
    qint64 insertThing(const ThingEntity &thing, ConflictStrategy strategy) { return insert(thing, strategy); }
    void insertThings(const std::vector<ThingEntity> &things, ConflictStrategy strategy) { insertList(things, strategy); }
    void updateThing(const ThingEntity &thing) { update(thing); }

    // No row gives an empty optional, but a second matching row throws. The unique index on code
    // normally rules that out; one test drops the index to bring it about.
    std::optional<ThingEntity> findByCode(const QString &code)
    {
        return connection().querySingle<ThingEntity>(u"SELECT * FROM Thing WHERE code = ?1"_s, {code});
    }
    std::vector<ThingEntity> findByCodes(const QStringList &codes)
    {
        // The empty braces are the numbered parameters, the last argument is the list for (?*).
        // The sorting makes the result independent of the order in which the codes were asked for.
        return connection().queryList<ThingEntity>(u"SELECT * FROM Thing WHERE code IN (?*) ORDER BY code"_s, {},
                                                   toSqlParams(codes));
    }
    std::vector<ThingEntity> all()
    {
        return connection().queryList<ThingEntity>(u"SELECT * FROM Thing ORDER BY code"_s);
    }

    /// Insert-or-update by the natural key, in one transaction.
    void insertOrUpdate(ThingEntity thing)
    {
        // The lookup and the write share one transaction, so nothing can change the row between
        // them. The parameter is a copy, so setting its dbId does not touch the caller's object.
        connection().inTransaction([&] {
            if (const auto stored = findByCode(thing.code)) {
                // Taking over the stored number makes update() hit that row and lets it keep its
                // number. Replace would give it a new one.
                thing.dbId = stored->dbId;
                update(thing);
            } else {
                insert(thing, ConflictStrategy::Abort);
            }
        });
    }
    void insertOrUpdateList(const std::vector<ThingEntity> &things)
    {
        // Each insertOrUpdate() asks for a transaction again inside this one. SQLite refuses a
        // BEGIN within a transaction, so the inner request joins the outer, and the list is stored
        // as a whole or not at all.
        connection().inTransaction([&] {
            for (const ThingEntity &thing : things) {
                insertOrUpdate(thing);
            }
        });
    }
};

// dbId stays unset so that the database numbers the row. The list deletion test relies on the
// default quantity of 1.5 to stand for a common owner.
ThingEntity thing(const QString &code, double quantity = 1.5, bool flag = true)
{
    ThingEntity entity;
    entity.code = code;
    entity.quantity = quantity;
    entity.flag = flag;
    return entity;
}

QStringList codesOf(const std::vector<ThingEntity> &things)
{
    QStringList codes;
    for (const ThingEntity &entity : things) {
        codes.append(entity.code);
    }
    return codes;
}
} // namespace

class TestDatabaseCore : public QObject
{
    Q_OBJECT

private:
    // Declared before the connection and therefore destroyed after it, so the folder is not
    // removed under an open file.
    QTemporaryDir m_dir;
    std::unique_ptr<SqlConnection> m_connection;
    std::unique_ptr<ThingDAO> m_dao;
    // init() runs before each test and each data row, so counting up gives every run an empty file
    // of its own.
    int m_fileNumber = 0;

private Q_SLOTS:
    void init()
    {
        m_connection = std::make_unique<SqlConnection>(m_dir.filePath(u"core-%1.db"_s.arg(++m_fileNumber)));
        // The unique index on code is what the conflict strategies react to. AUTOINCREMENT never
        // hands out a number twice, so a replaced row can be told from the old one by its dbId.
        m_connection->executeScript(u"CREATE TABLE Thing (code TEXT NOT NULL, quantity REAL NOT NULL, flag INTEGER NOT NULL, "
                                    "note TEXT, dbId INTEGER PRIMARY KEY AUTOINCREMENT, lastUpdateLocal TEXT, "
                                    "lastUpdateServer TEXT); CREATE UNIQUE INDEX index_Thing_code ON Thing (code);"_s);
        m_dao = std::make_unique<ThingDAO>(*m_connection);
    }

    void cleanup()
    {
        // The DAO was built on a reference to the connection, so it goes first.
        m_dao.reset();
        m_connection.reset();
    }

    void numberedParametersMayRepeatAndComeInAnyOrder()
    {
        m_dao->insertThings({thing(u"A"_s, 2), thing(u"B"_s, 5)}, ConflictStrategy::Abort);
        // ?2 stands before ?1 in the text, yet the values go by number: A gets 2 + 3 = 5. Binding
        // by position would look for a row with the code 3.0.
        m_connection->execute(u"UPDATE Thing SET quantity = quantity + ?2 WHERE code = ?1"_s, {u"A"_s, 3.0});
        QCOMPARE(m_dao->findByCode(u"A"_s)->quantity, 5.0);

        // ?1 appears twice but is given once. A matches by its code, B by the quantity 5 together
        // with a code other than A.
        const auto matches = m_connection->queryList<ThingEntity>(
            u"SELECT * FROM Thing WHERE code = ?1 OR (quantity = ?2 AND code <> ?1) ORDER BY code"_s, {u"A"_s, 5.0});
        QCOMPARE(codesOf(matches), (QStringList{u"A"_s, u"B"_s}));
    }

    void valuesAreBoundNeverWrittenIntoTheStatement()
    {
        // Joined into the text, this value would end the string and drop the table. Bound as a
        // parameter, it is stored and found again like any other code.
        const QString hostile = u"x'); DROP TABLE Thing; --"_s;
        m_dao->insertThing(thing(hostile), ConflictStrategy::Abort);
        QCOMPARE(m_dao->findByCode(hostile)->code, hostile);
        // SQL itself puts the wildcards around the parameter, so even a search pattern needs no
        // value in the statement text.
        const auto like = m_connection->queryList<ThingEntity>(u"SELECT * FROM Thing WHERE code LIKE '%' || ?1 || '%'"_s,
                                                               {u"DROP"_s});
        QCOMPARE(like.size(), 1u);
    }

    // The list is numbered on from the fixed parameters: with 1 parameter and 2 list values, (?*)
    // becomes ?2,?3.
    void listExpansion_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("params");
        QTest::addColumn<int>("listSize");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("only the list") << u"SELECT * FROM T WHERE c IN (?*)"_s << 0 << 3
                                       << u"SELECT * FROM T WHERE c IN (?1,?2,?3)"_s;
        QTest::newRow("after one parameter") << u"DELETE FROM T WHERE o = ?1 AND c NOT IN (?*)"_s << 1 << 2
                                             << u"DELETE FROM T WHERE o = ?1 AND c NOT IN (?2,?3)"_s;
        // SQLite accepts an empty IN () and treats it as a list without members, so no special
        // case is needed.
        QTest::newRow("empty list") << u"SELECT * FROM T WHERE c IN (?*)"_s << 0 << 0 << u"SELECT * FROM T WHERE c IN ()"_s;
        QTest::newRow("no list") << u"SELECT * FROM T WHERE c = ?1"_s << 1 << 0 << u"SELECT * FROM T WHERE c = ?1"_s;
    }

    void listExpansion()
    {
        QFETCH(QString, sql);
        QFETCH(int, params);
        QFETCH(int, listSize);
        QFETCH(QString, expanded);
        QCOMPARE(SqlConnection::expandList(sql, params, listSize), expanded);
    }

    void listParametersSelectAndKeep()
    {
        m_dao->insertThings({thing(u"A"_s), thing(u"B"_s), thing(u"C"_s)}, ConflictStrategy::Abort);
        // Z is not stored and is simply left out. The result comes sorted by code, not in the
        // order asked.
        QCOMPARE(codesOf(m_dao->findByCodes({u"C"_s, u"A"_s, u"Z"_s})), (QStringList{u"A"_s, u"C"_s}));
        QVERIFY(m_dao->findByCodes({}).empty());

        // The delete-what-the-new-list-lacks form: the owner first, then the codes to keep.
        const QString prune = u"DELETE FROM Thing WHERE quantity = ?1 AND code NOT IN (?*)"_s;
        // 1.5 becomes ?1 and B becomes ?2. A and C are deleted, and B is kept.
        m_connection->execute(prune, {1.5}, {u"B"_s});
        QCOMPARE(codesOf(m_dao->all()), QStringList{u"B"_s});
        // NOT IN () is true for every row, so an empty list deletes all rows of that owner.
        // Callers must pass an empty list only when they mean that.
        m_connection->execute(prune, {1.5}, {});
        QVERIFY(m_dao->all().empty());
    }

    void aListForAStatementWithoutOneFails()
    {
        // The list B has no (?*) to go to. It must throw, since a delete run without its list
        // could remove rows the caller meant to keep. In the next check the statement names ?2 but
        // only one value is given.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_connection->execute(u"DELETE FROM Thing WHERE code = ?1"_s, {u"A"_s}, {u"B"_s}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_connection->execute(u"DELETE FROM Thing WHERE code = ?2"_s, {u"A"_s}));
    }

    void keptStatementsRunAgainAsNew()
    {
        const QString insert = u"INSERT OR ABORT INTO Thing (code, quantity, flag) VALUES (?1, ?2, 0)"_s;
        // note is not named in the statement and stays NULL, as do the columns of the stored row
        // apart from its number.
        m_connection->execute(insert, {u"A"_s, 1.0});
        // A failed run leaves nothing behind for the next one.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_connection->execute(insert, {u"A"_s, 2.0}));
        m_connection->execute(insert, {u"B"_s, 3.0});
        // The same text run inside its own run: each row of the outer one reads the table anew.
        const QString all = u"SELECT * FROM Thing ORDER BY code"_s;
        QStringList pairs;
        m_connection->forEachRow(all, {}, {}, [&](const SqlRow &outer) {
            // Both runs use the same text. If they shared one prepared statement, the inner run
            // would reset the outer one and the pairs would not come out complete.
            for (const ThingEntity &inner : m_connection->queryList<ThingEntity>(all)) {
                pairs.append(outer.text(u"code"_s) + inner.code);
            }
        });
        QCOMPARE(pairs, (QStringList{u"AA"_s, u"AB"_s, u"BA"_s, u"BB"_s}));
        // More texts than are kept: the first ones are made again when needed.
        for (int number = 0; number < 300; ++number) {
            // The number in the text makes 300 different statements. Its condition is true for all
            // of them, so each one updates A and the last leaves 299.
            m_connection->execute(u"UPDATE Thing SET quantity = ?1 WHERE code = 'A' AND "_s + QString::number(number)
                                      + u" >= 0"_s,
                                  {double(number)});
        }
        // The first text of this test once more, after 300 others have been run, to show that it
        // still works.
        m_connection->execute(insert, {u"C"_s, 4.0});
        QCOMPARE(codesOf(m_dao->all()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(m_dao->findByCode(u"A"_s)->quantity, 299.0);
    }

    void conflictStrategies()
    {
        ThingEntity first = thing(u"A"_s, 1);
        m_dao->insertThing(first, ConflictStrategy::Abort);
        const qint64 firstId = *m_dao->findByCode(u"A"_s)->dbId;

        // Abort reports the conflict and leaves the stored row as it was.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_dao->insertThing(thing(u"A"_s, 2), ConflictStrategy::Abort));
        QCOMPARE(m_dao->findByCode(u"A"_s)->quantity, 1.0);

        // Ignore leaves the stored row too, but without an error, so the caller cannot tell from
        // an exception that nothing was written.
        m_dao->insertThing(thing(u"A"_s, 3), ConflictStrategy::Ignore);
        QCOMPARE(m_dao->findByCode(u"A"_s)->quantity, 1.0);
        QCOMPARE(*m_dao->findByCode(u"A"_s)->dbId, firstId);

        // Replace deletes the old row and inserts a new one, so there is still one row but with
        // another number. Whatever refers to the old dbId loses its row.
        const qint64 replacedId = m_dao->insertThing(thing(u"A"_s, 4), ConflictStrategy::Replace);
        const auto replaced = m_dao->findByCode(u"A"_s);
        QCOMPARE(replaced->quantity, 4.0);
        QCOMPARE(*replaced->dbId, replacedId);
        QVERIFY(replacedId != firstId);
        QCOMPARE(m_dao->all().size(), 1u);
    }

    void listInsertIsOneTransaction()
    {
        m_dao->insertThing(thing(u"B"_s), ConflictStrategy::Abort);
        // A is written before B meets the row already stored. The error must take A back as well,
        // and C is not reached.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_dao->insertThings({thing(u"A"_s), thing(u"B"_s), thing(u"C"_s)},
                                                                    ConflictStrategy::Abort));
        QCOMPARE(codesOf(m_dao->all()), QStringList{u"B"_s});
        // A transaction left open would swallow the next writes into it, so the failure has to
        // close it.
        QVERIFY(!m_connection->inTransaction());

        m_dao->insertThings({}, ConflictStrategy::Abort);
        QCOMPARE(m_dao->all().size(), 1u);
    }

    void updateWritesEveryColumnByKey()
    {
        m_dao->insertThing(thing(u"A"_s, 1, true), ConflictStrategy::Abort);
        // Read back first, because the insert takes a const object and cannot fill in its dbId,
        // which the update needs.
        ThingEntity changed = *m_dao->findByCode(u"A"_s);
        changed.quantity = 7;
        changed.flag = false;
        changed.note = u"n"_s;
        m_dao->updateThing(changed);
        QCOMPARE(*m_dao->findByCode(u"A"_s), changed);

        ThingEntity missing = changed;
        // No row has this number. The update then changes nothing: it neither throws nor inserts
        // the row.
        missing.dbId = 999;
        m_dao->updateThing(missing);
        QCOMPARE(m_dao->all().size(), 1u);
    }

    void insertOrUpdateKeepsRowNumbersAndFlattensNesting()
    {
        m_dao->insertOrUpdateList({thing(u"A"_s, 1), thing(u"B"_s, 2)});
        const auto before = m_dao->all();
        // The second save finds both codes, so it goes through the update branch and the numbers
        // from the first save must remain.
        m_dao->insertOrUpdateList({thing(u"A"_s, 10), thing(u"B"_s, 20)});
        const auto after = m_dao->all();
        QCOMPARE(after.size(), 2u);
        QCOMPARE(after[0].dbId, before[0].dbId);
        QCOMPARE(after[1].dbId, before[1].dbId);
        QCOMPARE(after[1].quantity, 20.0);
    }

    void aFailureAnywhereRollsBackTheOutermostTransaction()
    {
        // Stored twice under one natural key: insert-or-update finds two rows and fails, and the rows
        // written before it in the same list save are rolled back with it.
        m_connection->execute(u"DROP INDEX index_Thing_code"_s);
        // Possible only without the unique index dropped above.
        m_connection->execute(u"INSERT INTO Thing (code, quantity, flag) VALUES ('D', 1, 1), ('D', 2, 1)"_s);
        try {
            // N is new and is inserted first; then D finds two rows and throws, which must undo N.
            m_dao->insertOrUpdateList({thing(u"N"_s), thing(u"D"_s)});
            QFAIL("the list save must fail");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), u"Query returned more than one row for 'SELECT * FROM Thing WHERE code = ?1'"_s);
        }
        QVERIFY(!m_dao->findByCode(u"N"_s));
        QVERIFY(!m_connection->inTransaction());

        // A nested body that fails takes the outer work with it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_connection->inTransaction([&] {
            m_dao->insertThing(thing(u"X"_s), ConflictStrategy::Abort);
            // An exception of another type than DatabaseError must also roll back, and must reach
            // the caller unchanged through both levels.
            m_connection->inTransaction([] { throw std::runtime_error("inner"); });
        }));
        QVERIFY(!m_dao->findByCode(u"X"_s));
    }

    void strictColumnTypes_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("readable");
        QTest::newRow("text where text") << u"SELECT 'a' AS code, 1.0 AS quantity, 1 AS flag, NULL AS note"_s << true;
        QTest::newRow("flag 2 is true") << u"SELECT 'a' AS code, 1.0 AS quantity, 2 AS flag, NULL AS note"_s << true;
        QTest::newRow("integer where text") << u"SELECT 7 AS code, 1.0 AS quantity, 1 AS flag, NULL AS note"_s << false;
        // 1 is not accepted for 1.0. In a table this does not arise, as a REAL column turns whole
        // numbers into real ones; it can come from a computed column.
        QTest::newRow("integer where real") << u"SELECT 'a' AS code, 1 AS quantity, 1 AS flag, NULL AS note"_s << false;
        QTest::newRow("text where flag") << u"SELECT 'a' AS code, 1.0 AS quantity, '1' AS flag, NULL AS note"_s << false;
        QTest::newRow("null where required") << u"SELECT NULL AS code, 1.0 AS quantity, 1 AS flag, NULL AS note"_s << false;
        QTest::newRow("missing column") << u"SELECT 'a' AS code, 1.0 AS quantity, NULL AS note"_s << false;
    }

    void strictColumnTypes()
    {
        QFETCH(QString, select);
        QFETCH(bool, readable);
        // Adds the other columns that fromRow() reads, so a failure can come only from the column
        // under test. NULL is allowed in these and reads as absent.
        select += u", NULL AS dbId, NULL AS lastUpdateLocal, NULL AS lastUpdateServer"_s;
        if (readable) {
            const auto row = m_connection->querySingle<ThingEntity>(select);
            QVERIFY(row->flag);
            QVERIFY(!row->note);
            QVERIFY(!row->dbId);
            QVERIFY(!row->lastUpdateLocal && !row->lastUpdateServer);
        } else {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, m_connection->querySingle<ThingEntity>(select));
        }
    }

    void optionalFlagsReadNullAsAbsent()
    {
        // Starts as true, so the check below also proves that the callback ran.
        std::optional<bool> value = true;
        m_connection->forEachRow(u"SELECT NULL AS f"_s, {}, {}, [&](const SqlRow &row) { value = row.optionalBoolean(u"f"_s); });
        QVERIFY(!value);
    }

    void queriesMustBeSelects()
    {
        // queryList() is for reading; statements that change data go through execute().
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_connection->queryList<ThingEntity>(u"DELETE FROM Thing"_s));
    }

    // Upsert came with SQLite 3.24.0. The version must have three numeric parts; whatever cannot
    // be read that way counts as too old, so "3.24" gives false although 3.24.0 gives true.
    void upsertVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("upsert");
        QTest::newRow("3.24.0") << u"3.24.0"_s << true;
        QTest::newRow("3.40.1") << u"3.40.1"_s << true;
        QTest::newRow("4.0.0") << u"4.0.0"_s << true;
        QTest::newRow("3.23.1") << u"3.23.1"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not a version") << u"three"_s << false;
        QTest::newRow("two parts") << u"3.24"_s << false;
    }

    void upsertVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, upsert);
        // Replaces the version this connection goes by. init() makes a new connection for the next
        // run, so the override does not carry over.
        m_connection->overrideSqliteVersion(version);
        QCOMPARE(m_connection->supportsUpsert(), upsert);
    }

    void upsertVersionAskedOfSqlite()
    {
        // Debian 12's SQLite is 3.40.
        QVERIFY(m_connection->supportsUpsert());
    }
};

// The tests need no windows, so only a core application is created and they run without a display.
QTEST_GUILESS_MAIN(TestDatabaseCore)
#include "tst_database_core.moc"
