#include "pos_database.h"

#include "item_search_index.h"

#include "damaged_file_pages.h"
#include "daos/pos_transaction_dao.h"
#include "database_error.h"
#include "pos_schema.h"

#include "app/core/logging.h"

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

/// Sales an earlier process sent for submission and never heard back about go to the synchronisation.
void settleUnansweredSubmissions(SqlConnection &connection)
{
    const Logger logger = makeLogger(u"POS Database"_s);
    try {
        const int released = POSTransactionDAO(connection).releaseUnansweredSubmissions();
        if (released > 0) {
            logger.info(u"Handed "_s + QString::number(released)
                        + u" sale(s) whose submission got no answer to the synchronisation"_s);
        }
    } catch (const DatabaseError &error) {
        // They stay as they are, never cleared, until the next start can write.
        logger.warning(u"Sales whose submission got no answer could not be handed to the synchronisation: "_s
                       + error.message());
    }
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

/// A column of one of our tables, as the salvage needs it.
struct SalvageColumn {
    QString name;
    QString type;
    bool notNull = false;
    bool hasDefault = false;
    /// The INTEGER PRIMARY KEY: the row number itself, stored as NULL in the record.
    bool isRowNumber = false;
};

std::vector<SalvageColumn> salvageColumnsOf(SqlConnection &connection, const QString &table)
{
    std::vector<SalvageColumn> columns;
    int keys = 0;
    connection.forEachRow(u"SELECT name, type, \"notnull\" AS required, dflt_value AS fallback, pk FROM "
                          "pragma_table_info(?1)"_s,
                          {table}, {}, [&](const SqlRow &row) {
                              columns.push_back({row.text(u"name"_s), row.text(u"type"_s).toUpper(),
                                                 row.integer(u"required"_s) != 0, row.optionalText(u"fallback"_s).has_value(),
                                                 row.integer(u"pk"_s) == 1});
                              keys += row.integer(u"pk"_s) > 0 ? 1 : 0;
                          });
    for (SalvageColumn &column : columns) {
        column.isRowNumber = column.isRowNumber && keys == 1 && column.type == u"INTEGER"_s;
    }
    return columns;
}

/// Whether a row found on a page the schema does not place fits the table: as many values as the table
/// has columns at most and as it needs at least, each of its column's kind.
bool fitsTable(const DamagedFilePages::Row &row, const std::vector<SalvageColumn> &columns)
{
    size_t needed = 0;
    for (size_t index = 0; index < columns.size(); ++index) {
        if (columns.at(index).notNull && !columns.at(index).hasDefault && !columns.at(index).isRowNumber) {
            needed = index + 1;
        }
    }
    if (row.values.size() < needed || row.values.size() > columns.size()) {
        return false;
    }
    for (size_t index = 0; index < row.values.size(); ++index) {
        const SalvageColumn &column = columns.at(index);
        const SqlValue::Storage &value = row.values.at(index).storage();
        if (std::holds_alternative<std::monostate>(value)) {
            if (column.notNull && !column.isRowNumber) {
                return false;
            }
            continue;
        }
        const bool integer = std::holds_alternative<qint64>(value);
        const bool fitting = column.isRowNumber ? false
            : column.type.contains(u"INT"_s)    ? integer
            // SQLite stores a whole REAL as an integer.
            : column.type.contains(u"REAL"_s) ? integer || std::holds_alternative<double>(value)
                                              : std::holds_alternative<QString>(value);
        if (!fitting) {
            return false;
        }
    }
    return true;
}

/// A local table as the salvage found it.
struct Salvage {
    QString table;
    std::vector<SalvageColumn> columns;
    std::map<qint64, std::vector<SqlValue>> rows;
    /// Whether its tree was followed whole from a readable root.
    bool whole = false;
    std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> lostRanges;
    qint64 unreadableCells = 0;
    std::optional<qint64> sequence;
};

void takeLeaf(Salvage &salvage, const DamagedFilePages::Leaf &leaf)
{
    salvage.unreadableCells += leaf.unreadableCells;
    for (const DamagedFilePages::Row &row : leaf.rows) {
        salvage.rows.try_emplace(row.rowNumber, row.values);
    }
}

/// Rows that were in the table but could not be read: the unreadable cells of its pages, and the row
/// numbers up to its highest one (AUTOINCREMENT numbers rows one by one) that none of its pages holds
/// where a page of it is missing. Rows deleted before the damage count too: it says "at most".
qint64 countLostRows(const Salvage &salvage)
{
    qint64 lost = salvage.unreadableCells;
    const qint64 highest = std::max(salvage.sequence.value_or(0), salvage.rows.empty() ? 0 : salvage.rows.rbegin()->first);
    std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> ranges = salvage.lostRanges;
    if (!salvage.whole) {
        ranges = {{std::nullopt, std::nullopt}};
    }
    std::set<qint64> missing;
    for (const auto &[low, high] : ranges) {
        const qint64 first = low.value_or(0) + 1;
        const qint64 last = std::min(high.value_or(highest), highest);
        bool found = false;
        for (qint64 number = first; number <= last; ++number) {
            if (!salvage.rows.contains(number)) {
                missing.insert(number);
            } else {
                found = true;
            }
        }
        // A missing page beyond the highest known number held at least one row.
        if (!found && first > last && !high && salvage.whole) {
            missing.insert(first);
        }
    }
    return lost + qint64(missing.size());
}

/// Inserts the rows kept from the damaged file; the number that could not be stored.
qint64 storeSalvagedRows(SqlConnection &connection, const Salvage &salvage)
{
    qint64 failed = 0;
    for (const auto &[number, values] : salvage.rows) {
        if (values.size() > salvage.columns.size()) {
            ++failed;
            continue;
        }
        QStringList names;
        QStringList marks;
        SqlParams params;
        bool rowNumberSet = false;
        for (size_t index = 0; index < values.size(); ++index) {
            const SalvageColumn &column = salvage.columns.at(index);
            names.append(u"`"_s + column.name + u"`"_s);
            marks.append(u"?"_s + QString::number(index + 1));
            params.push_back(column.isRowNumber && values.at(index).isNull() ? SqlValue(number) : values.at(index));
            rowNumberSet = rowNumberSet || column.isRowNumber;
        }
        if (!rowNumberSet) {
            names.append(u"rowid"_s);
            marks.append(u"?"_s + QString::number(params.size() + 1));
            params.push_back(number);
        }
        try {
            connection.execute(u"INSERT INTO main.`"_s + salvage.table + u"` ("_s + names.join(u", "_s) + u") VALUES ("_s
                                   + marks.join(u", "_s) + u")"_s,
                               params);
        } catch (const DatabaseError &) {
            ++failed;
        }
    }
    if (salvage.sequence) {
        // Numbers given before the damage are not given again.
        connection.execute(u"UPDATE sqlite_sequence SET seq = MAX(seq, ?2) WHERE name = ?1"_s,
                           {salvage.table, *salvage.sequence});
        connection.execute(u"INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                           "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)"_s,
                           {salvage.table, *salvage.sequence});
    }
    return failed;
}

/// Reads the local records from the pages of the damaged file.
std::vector<Salvage> salvageTables(SqlConnection &connection, const DamagedFilePages &pages)
{
    std::map<QString, quint32> roots;
    for (const DamagedFilePages::SchemaRow &row : pages.schemaRows()) {
        if (row.type == u"table"_s && row.rootPage > 0) {
            roots.emplace(row.name, row.rootPage);
        }
    }
    // Pages the schema places in a tree; the others are left over for the tables whose tree is broken.
    std::map<QString, DamagedFilePages::Tree> trees;
    std::set<quint32> placed;
    for (const auto &[name, root] : roots) {
        DamagedFilePages::Tree tree = pages.tree(root);
        placed.insert(tree.leaves.begin(), tree.leaves.end());
        trees.emplace(name, std::move(tree));
    }
    std::map<QString, qint64> sequences;
    if (const auto sequenceTree = trees.find(u"sqlite_sequence"_s); sequenceTree != trees.end()) {
        for (const quint32 page : sequenceTree->second.leaves) {
            for (const DamagedFilePages::Row &row : pages.leaf(page)->rows) {
                const auto *name = row.values.size() == 2 ? std::get_if<QString>(&row.values.at(0).storage()) : nullptr;
                const auto *sequence = name ? std::get_if<qint64>(&row.values.at(1).storage()) : nullptr;
                if (sequence) {
                    sequences[*name] = *sequence;
                }
            }
        }
    }
    std::vector<Salvage> tables;
    for (const QString &table : localRecordTables()) {
        Salvage found{table, salvageColumnsOf(connection, table)};
        if (const auto sequence = sequences.find(table); sequence != sequences.end()) {
            found.sequence = sequence->second;
        }
        if (const auto tree = trees.find(table); tree != trees.end()) {
            found.whole = !tree->second.leaves.empty() || tree->second.lostRanges.empty();
            found.lostRanges = tree->second.lostRanges;
            for (const quint32 page : tree->second.leaves) {
                takeLeaf(found, *pages.leaf(page));
            }
        }
        tables.push_back(std::move(found));
    }
    // A leaf no tree reaches goes to the one broken table all of its rows fit.
    for (const DamagedFilePages::Leaf &leaf : pages.leaves()) {
        if (placed.contains(leaf.page) || leaf.rows.empty()) {
            continue;
        }
        Salvage *owner = nullptr;
        int owners = 0;
        for (Salvage &table : tables) {
            const bool broken = !table.whole || !table.lostRanges.empty();
            if (broken && std::ranges::all_of(leaf.rows, [&table](const auto &row) { return fitsTable(row, table.columns); })) {
                owner = &table;
                ++owners;
            }
        }
        if (owners == 1) {
            takeLeaf(*owner, leaf);
        }
    }
    return tables;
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
        settleUnansweredSubmissions(*connection);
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
    std::optional<DamagedFilePages> pages;
    try {
        pages.emplace(damagedPath);
    } catch (const DatabaseError &) {
        rebuilt.unreadable = true;
    }
    if (pages) {
        const std::vector<Salvage> tables = salvageTables(connection, *pages);
        connection.inTransaction([&] {
            for (const Salvage &table : tables) {
                const qint64 lost = countLostRows(table) + storeSalvagedRows(connection, table);
                if (table.table == u"POSTransactionEntity"_s) {
                    rebuilt.lostTransactions += lost;
                } else {
                    rebuilt.lostRows += lost;
                }
            }
        });
    }
    settleUnansweredSubmissions(connection);
    rebuilt.keptTransactions = rowCount(connection, u"POSTransactionEntity"_s);
    connection.forEachRow(u"SELECT COUNT(*) AS count FROM POSTransactionEntity WHERE COALESCE(isSynced, 0) = 0"_s, {},
                          {}, [&rebuilt](const SqlRow &row) { rebuilt.keptUnsentTransactions = row.integer(u"count"_s); });
    return rebuilt;
}
