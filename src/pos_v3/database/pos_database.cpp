#include "pos_database.h"

#include "item_search_index.h"

#include "database_error.h"
#include "pos_schema.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace
{
/// Open connections by absolute path, for the life of the process.
std::map<QString, std::shared_ptr<SqlConnection>> &openConnections()
{
    static std::map<QString, std::shared_ptr<SqlConnection>> connections;
    return connections;
}

/// The steps from version to the current one, in order; a gap or a missing end fails naming the version.
std::vector<const MigrationStep *> upgradePath(int version, const std::vector<MigrationStep> &steps)
{
    std::vector<const MigrationStep *> path;
    int reached = version;
    while (reached < POSSchema::Version) {
        const auto next = std::find_if(steps.begin(), steps.end(),
                                       [reached](const MigrationStep &step) { return step.startVersion == reached; });
        if (next == steps.end() || next->endVersion <= reached) {
            throw DatabaseError(u"The local database is at version %1 and cannot be upgraded to version %2."_s
                                    .arg(version)
                                    .arg(POSSchema::Version));
        }
        path.push_back(&*next);
        reached = next->endVersion;
    }
    if (reached != POSSchema::Version) {
        throw DatabaseError(u"The local database is at version %1 and cannot be upgraded to version %2."_s
                                .arg(version)
                                .arg(POSSchema::Version));
    }
    return path;
}

/// Refuses a file that cannot take writes or whose pages are damaged, before anything is written to it.
void checkUsable(SqlConnection &connection)
{
    if (connection.isReadOnly()) {
        throw DatabaseReadOnlyError(u"The local database "_s + connection.path()
                                    + u" can only be read: nothing can be stored in it."_s);
    }
    const QStringList problems = connection.quickCheck();
    if (!problems.isEmpty()) {
        throw DatabaseDamagedError(u"The local database "_s + connection.path() + u" is damaged: "_s + problems.front());
    }
}

void createOrUpgrade(SqlConnection &connection, const std::vector<MigrationStep> &steps)
{
    connection.execute(u"PRAGMA foreign_keys = ON"_s);
    const int version = connection.userVersion();
    // A newer build made this file: lowering its version would hide columns and steps this build
    // does not know of, so the file is refused and left as it is.
    if (version > POSSchema::Version) {
        throw DatabaseError(u"The local database was made by a newer version of VexaSell (database version %1; "
                            "this version reads version %2). Please update VexaSell."_s
                                .arg(version)
                                .arg(POSSchema::Version));
    }
    const auto path = version == 0 || version == POSSchema::Version ? std::vector<const MigrationStep *>()
                                                                     : upgradePath(version, steps);
    connection.useWriteAheadLog();
    if (version == POSSchema::Version) {
        return;
    }
    connection.inTransaction(
        [&] {
            if (version == 0) {
                POSSchema::create(connection);
            }
            for (const MigrationStep *step : path) {
                step->migrate(connection);
            }
            connection.setUserVersion(POSSchema::Version);
        },
        TransactionMode::Exclusive);
}

/// The local records, parents before the rows that refer to them.
const QStringList &localRecordTables()
{
    static const QStringList tables{u"POSShiftEntity"_s,           u"POSShiftAmountEntity"_s,
                                    u"POSTransactionEntity"_s,     u"POSTransactionItemEntity"_s,
                                    u"POSPaymentEntity"_s,         u"SalesPersonTransactionEntity"_s,
                                    u"POSPaymentEntryEntity"_s,    u"POSPaymentEntryUploadEntity"_s,
                                    u"POSTranslationEntity"_s};
    return tables;
}

QStringList columnNames(SqlConnection &connection, const QString &table, const QString &schema)
{
    QStringList names;
    connection.forEachRow(u"SELECT name FROM pragma_table_info(?1, ?2)"_s, {table, schema}, {},
                          [&names](const SqlRow &row) { names.append(row.text(u"name"_s)); });
    return names;
}

/// The row numbers that can be read from the table: from the front, then from the back, each up to
/// the first damaged page.
std::set<qint64> readableRowNumbers(SqlConnection &connection, const QString &table)
{
    std::set<qint64> numbers;
    for (const QString &order : {u"ASC"_s, u"DESC"_s}) {
        try {
            connection.forEachRow(u"SELECT rowid AS rowNumber FROM damaged.`"_s + table + u"` ORDER BY rowid "_s + order,
                                  {}, {}, [&numbers](const SqlRow &row) { numbers.insert(row.integer(u"rowNumber"_s)); });
        } catch (const DatabaseError &) {
            // The rest lies behind a damaged page.
        }
    }
    return numbers;
}

/// A table of the local records as the damaged file still holds it: the columns it shares with ours and
/// the rows that can be read.
struct SalvageableTable {
    QString name;
    QString columns;
    std::set<qint64> rows;
};

SalvageableTable readableParts(SqlConnection &connection, const QString &table)
{
    const QStringList ours = columnNames(connection, table, u"main"_s);
    QStringList shared;
    for (const QString &column : columnNames(connection, table, u"damaged"_s)) {
        if (ours.contains(column)) {
            shared.append(u"`"_s + column + u"`"_s);
        }
    }
    return {table, shared.join(u", "_s), shared.isEmpty() ? std::set<qint64>() : readableRowNumbers(connection, table)};
}

/// Copies the rows from the attached damaged file; the number of rows that could not be copied.
qint64 copyRows(SqlConnection &connection, const SalvageableTable &table)
{
    const QString copy = u"INSERT OR IGNORE INTO main.`"_s + table.name + u"` ("_s + table.columns + u") SELECT "_s
        + table.columns + u" FROM damaged.`"_s + table.name + u"` WHERE rowid = ?1"_s;
    qint64 lost = 0;
    for (const qint64 number : table.rows) {
        try {
            connection.execute(copy, {number});
        } catch (const DatabaseError &) {
            ++lost;
        }
    }
    return lost;
}

qint64 rowCount(SqlConnection &connection, const QString &table)
{
    qint64 count = 0;
    connection.forEachRow(u"SELECT COUNT(*) AS count FROM `"_s + table + u"`"_s, {}, {},
                          [&count](const SqlRow &row) { count = row.integer(u"count"_s); });
    return count;
}

/// Moves the file and its write-ahead log aside; the memory index of the log is rebuilt from the log.
void moveAside(const QString &path, const QString &target)
{
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s}) {
        QFile::remove(target + suffix);
    }
    if (!QFile::rename(path, target)) {
        throw DatabaseError(u"The damaged database "_s + path + u" cannot be moved to "_s + target + u"."_s);
    }
    if (QFile::exists(path + u"-wal"_s) && !QFile::rename(path + u"-wal"_s, target + u"-wal"_s)) {
        throw DatabaseError(u"The log of the damaged database "_s + path + u" cannot be moved."_s);
    }
    QFile::remove(path + u"-shm"_s);
}
} // namespace

POSDatabase::POSDatabase(std::shared_ptr<SqlConnection> connection)
    : m_connection(std::move(connection))
{
}

std::shared_ptr<POSDatabase> POSDatabase::open(const QString &path, const std::vector<MigrationStep> &steps)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    auto &connections = openConnections();
    auto open = connections.find(key);
    if (open == connections.end()) {
        auto connection = std::make_shared<SqlConnection>(key);
        checkUsable(*connection);
        createOrUpgrade(*connection, steps);
        POSSchema::createLookupIndexes(*connection);
        POSSchema::createUnversionedTables(*connection);
        ItemSearchIndex::create(*connection);
        open = connections.emplace(key, std::move(connection)).first;
    }
    return std::shared_ptr<POSDatabase>(new POSDatabase(open->second));
}

POSDatabase::Rebuilt POSDatabase::rebuild(const QString &path, const std::vector<MigrationStep> &steps)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    if (openConnections().contains(key)) {
        throw DatabaseError(u"The database "_s + key + u" is open and cannot be rebuilt."_s);
    }
    const QString damagedPath = key + u".damaged"_s;
    moveAside(key, damagedPath);
    Rebuilt rebuilt{open(key, steps), damagedPath};
    SqlConnection &connection = rebuilt.database->connection();
    try {
        connection.execute(u"ATTACH DATABASE ?1 AS damaged"_s, {damagedPath});
    } catch (const DatabaseError &) {
        return rebuilt;
    }
    // Damage met inside a write transaction fails its commit, so what can be read is found first.
    std::vector<SalvageableTable> tables;
    for (const QString &table : localRecordTables()) {
        try {
            tables.push_back(readableParts(connection, table));
        } catch (const DatabaseError &) {
            // Not even the table's columns can be read: nothing of it is kept.
        }
    }
    try {
        connection.inTransaction([&] {
            for (const SalvageableTable &table : tables) {
                rebuilt.lostRows += copyRows(connection, table);
            }
        });
    } catch (const DatabaseError &) {
        // A damaged page met while copying fails the commit of everything: then each row on its own.
        rebuilt.lostRows = 0;
        for (const SalvageableTable &table : tables) {
            rebuilt.lostRows += copyRows(connection, table);
        }
    }
    connection.execute(u"DETACH DATABASE damaged"_s);
    rebuilt.keptTransactions = rowCount(connection, u"POSTransactionEntity"_s);
    return rebuilt;
}
