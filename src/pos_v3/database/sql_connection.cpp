/*
 * Runs SQL on one SQLite connection and reports SQLite's failures as DatabaseError. Statements
 * with values go through prepare, which expands the list marker, reuses or compiles the statement
 * and binds the values. When the run ends, the PreparedStatement destructor hands the statement
 * back to a bounded cache keyed by the SQL text. insert and update only build text and values for
 * execute, while scripts bypass the cache. begin, commit and rollback share the depth counter, so
 * each successful begin needs one of the other two.
 */
#include "sql_connection.h"

#include "database_error.h"

#include "configuration/private_files.h"

#include <QRegularExpression>
#include <QVersionNumber>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{
// Stands in the SQL text where a list of values belongs; expandList replaces these two characters
// with numbered placeholders.
constexpr auto ListMarker = "?*";

QString conflictClause(ConflictStrategy strategy)
{
    switch (strategy) {
    case ConflictStrategy::Abort:
        return u"ABORT"_s;
    case ConflictStrategy::Replace:
        return u"REPLACE"_s;
    case ConflictStrategy::Ignore:
        return u"IGNORE"_s;
    }
    Q_UNREACHABLE();
}

// Picks the bind overload by the type the value holds. The index counts from 1, as SQLite's
// parameters do.
void bindValue(SQLite::Statement &statement, int index, const SqlValue &value)
{
    std::visit(
        [&](const auto &held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // Binding an index without a value binds NULL.
                statement.bind(index);
            } else if constexpr (std::is_same_v<T, qint64>) {
                // qint64 and int64_t can be different types of the same width (long long and
                // long), so the cast picks the 64-bit overload without ambiguity.
                statement.bind(index, static_cast<int64_t>(held));
            } else if constexpr (std::is_same_v<T, double>) {
                statement.bind(index, held);
            } else {
                statement.bind(index, held.toStdString());
            }
        },
        value.storage());
}

/// SQLite's errors (and its wrapper's) as DatabaseError with SQLite's message.
template<typename Body>
auto translatingErrors(Body &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const SQLite::Exception &error) {
        // The low byte of an extended result code is the primary code, so every variant of a full
        // disk error matches. The wrapper's own errors carry -1, which becomes 255 here and ends
        // as a plain DatabaseError.
        if ((error.getErrorCode() & 0xff) == SQLITE_FULL) {
            throw DatabaseFullError(QString::fromUtf8(error.what()));
        }
        throw DatabaseError(QString::fromUtf8(error.what()));
    }
}
} // namespace

/// A statement taken from the connection's keeping (or newly prepared) for one run, and given back
/// reset when the run ends, even a failed one.
class SqlConnection::PreparedStatement
{
public:
    PreparedStatement(SqlConnection &connection, QString sql, std::unique_ptr<SQLite::Statement> statement)
        : m_connection(connection)
        , m_sql(std::move(sql))
        , m_statement(std::move(statement))
    {
    }
    ~PreparedStatement()
    {
        // A moved-from object holds no statement and has nothing to give back.
        if (!m_statement) {
            return;
        }
        // The reset reports the last step's failure again; that one has been reported already.
        (void)m_statement->tryReset();
        m_statement->clearBindings(); // never fails
        m_connection.keepStatement(m_sql, std::move(m_statement));
    }
    PreparedStatement(PreparedStatement &&) = default;
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    PreparedStatement &operator=(PreparedStatement &&) = delete;

    SQLite::Statement *operator->() const { return m_statement.get(); }
    SQLite::Statement &operator*() const { return *m_statement; }

private:
    // Used by the destructor, so a PreparedStatement must not outlive its connection.
    SqlConnection &m_connection;
    QString m_sql;
    std::unique_ptr<SQLite::Statement> m_statement;
};

SqlConnection::SqlConnection(const QString &path)
    : m_path(path)
{
    // SQLite gives its journal files the database file's mode, so this covers them too.
    if (!ensurePrivateFile(path)) {
        throw DatabaseError(u"The database file "_s + path + u" cannot be created."_s);
    }
    translatingErrors([&] {
        m_database = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // While another connection holds the lock, SQLite retries for this long before it reports
        // the database as busy.
        m_database->setBusyTimeout(BusyTimeoutMs);
    });
}

// SQLite may open a write-protected file read-only although writing was asked for, so the open
// handle is queried. The call yields 1 for read-only, 0 for writable and -1 for an unknown
// database name.
bool SqlConnection::isReadOnly() const
{
    return sqlite3_db_readonly(m_database->getHandle(), "main") == 1;
}

// Yields the damage found as text; an empty list means that the check passed.
QStringList SqlConnection::quickCheck()
{
    QStringList problems;
    try {
        SQLite::Statement check(*m_database, "PRAGMA quick_check");
        while (check.executeStep()) {
            const QString line = QString::fromUtf8(check.getColumn(0).getText());
            if (line != u"ok"_s) {
                problems.append(line);
            }
        }
    } catch (const SQLite::Exception &error) {
        // Damage can also stop the check with an error instead of a row. Those two codes join the
        // problems already collected, while others, such as a busy database, say nothing about the
        // file's state and are thrown.
        const int code = error.getErrorCode() & 0xff;
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
            throw DatabaseError(QString::fromUtf8(error.what()));
        }
        problems.append(QString::fromUtf8(error.what()));
    }
    return problems;
}

void SqlConnection::useWriteAheadLog()
{
    const QString mode = translatingErrors(
        [&] { return QString::fromUtf8(m_database->execAndGet("PRAGMA journal_mode = WAL").getText()); });
    if (mode.compare(u"wal"_s, Qt::CaseInsensitive) != 0) {
        throw DatabaseError(u"The database "_s + m_path + u" cannot use write-ahead logging (journal mode "_s + mode
                            + u")."_s);
    }
    // With a write-ahead log, FULL syncs the log at each commit, so a committed transaction
    // survives a power loss; NORMAL could lose the latest ones. The setting belongs to the
    // connection, not to the file.
    execute(u"PRAGMA synchronous = FULL"_s);
}

SqlConnection::~SqlConnection() = default;

// Numbers the list's placeholders after the plain parameters: with 2 parameters and 3 list values,
// "c IN (?*)" becomes "c IN (?3,?4,?5)". An empty list gives "IN ()", which SQLite accepts and
// which matches no row. Only the first marker is replaced.
QString SqlConnection::expandList(const QString &sql, qsizetype paramCount, qsizetype listSize)
{
    const qsizetype at = sql.indexOf(QLatin1String(ListMarker));
    if (at < 0) {
        if (listSize > 0) {
            throw DatabaseError(u"A list was given for a statement without ?*: "_s + sql);
        }
        return sql;
    }
    QStringList placeholders;
    placeholders.reserve(listSize);
    for (qsizetype i = 0; i < listSize; ++i) {
        placeholders.append(u"?"_s + QString::number(paramCount + 1 + i));
    }
    QString expanded = sql;
    expanded.replace(at, qsizetype(2), placeholders.join(u','));
    return expanded;
}

// Accepts only text that begins with SELECT, so a query opening with WITH is refused too. One row
// object serves all steps, so onRow must take what it needs during the call.
void SqlConnection::forEachRow(const QString &sql, const SqlParams &params, const SqlParams &list,
                               const std::function<void(const SqlRow &)> &onRow)
{
    if (!sql.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive)) {
        throw DatabaseError(u"Not a SELECT statement: "_s + sql);
    }
    translatingErrors([&] {
        const auto statement = prepare(sql, params, list);
        const SqlRow row(*statement);
        while (statement->executeStep()) {
            onRow(row);
        }
    });
}

SqlConnection::PreparedStatement SqlConnection::prepare(const QString &sql, const SqlParams &params,
                                                       const SqlParams &list)
{
    // The expanded text is the cache key, so the same query with lists of 3 and 4 values is kept
    // as two statements.
    QString expanded = expandList(sql, qsizetype(params.size()), qsizetype(list.size()));
    if (m_observer) {
        m_observer(expanded);
    }
    // A statement running already (a nested run of the same text) is not kept: a second one is made.
    std::unique_ptr<SQLite::Statement> prepared;
    if (const auto found = m_statements.find(expanded); found != m_statements.end()) {
        prepared = std::move(found->second.statement);
        m_statements.erase(found);
    } else {
        prepared = std::make_unique<SQLite::Statement>(*m_database, expanded.toStdString());
    }
    // Wrapped before the checks below, so a throw from them still returns the statement to the
    // cache.
    PreparedStatement statement(*this, std::move(expanded), std::move(prepared));
    // ?n may repeat or be left out, so SQLite's count is the highest number used.
    const int declared = statement->getBindParameterCount();
    // Too few values would leave parameters silently NULL, so they are refused; surplus ones are
    // tolerated.
    if (declared > int(params.size() + list.size())) {
        throw DatabaseError(u"The statement expects "_s + QString::number(declared) + u" parameters: "_s + sql);
    }
    int index = 1;
    for (const SqlParams *values : {&params, &list}) {
        for (const SqlValue &value : *values) {
            // Parameters come first and the list after them, matching the numbers from expandList.
            // Binding past the highest declared number would be a range error, so surplus values
            // are skipped.
            if (index <= declared) {
                bindValue(*statement, index, value);
            }
            ++index;
        }
    }
    return statement;
}

void SqlConnection::keepStatement(const QString &sql, std::unique_ptr<SQLite::Statement> statement)
{
    // A text already kept is replaced below without growing the cache, so it needs no eviction.
    if (m_statements.size() >= StatementCacheSize && !m_statements.contains(sql)) {
        const auto oldest = std::min_element(m_statements.begin(), m_statements.end(), [](const auto &a, const auto &b) {
            return a.second.lastUse < b.second.lastUse;
        });
        m_statements.erase(oldest);
    }
    // The rising counter stamps the moment of return: of entries stamped 7, 9 and 12, the one with
    // 7 is evicted first. After nested runs of one text, the copy returned last replaces the
    // other.
    m_statements.insert_or_assign(sql, KeptStatement{std::move(statement), ++m_uses});
}

void SqlConnection::execute(const QString &sql, const SqlParams &params, const SqlParams &list)
{
    translatingErrors([&] {
        const auto statement = prepare(sql, params, list);
        while (statement->executeStep()) {
        }
    });
}

// Runs all statements in the text, where a prepared one would cover just the first. It takes no
// values and does not reach the observer.
void SqlConnection::executeScript(const QString &sql)
{
    translatingErrors([&] { m_database->exec(sql.toStdString()); });
}

// Table and column names enter the SQL as they are; only values are bound. When Ignore skips the
// row, the id returned is that of an earlier insert on this connection, or 0 if there was none.
qint64 SqlConnection::insert(const QString &table, ConflictStrategy strategy, const SqlColumns &columns)
{
    QStringList names;
    QStringList placeholders;
    SqlParams values;
    for (const auto &[name, value] : columns) {
        names.append(name);
        values.push_back(value);
        placeholders.append(u"?"_s + QString::number(values.size()));
    }
    execute(u"INSERT OR "_s + conflictClause(strategy) + u" INTO "_s + table + u" ("_s + names.join(u","_s)
                + u") VALUES ("_s + placeholders.join(u","_s) + u")"_s,
            values);
    return m_database->getLastInsertRowid();
}

void SqlConnection::insertList(const QString &table, ConflictStrategy strategy, const std::vector<SqlColumns> &rows)
{
    if (rows.empty()) {
        return;
    }
    // One transaction spares a commit for each row.
    inTransaction([&] {
        for (const SqlColumns &row : rows) {
            insert(table, strategy, row);
        }
    });
}

// Key columns must also be among the columns, and their values are bound twice. With id = 7, name
// = A and key id, the text is "SET id = ?1,name = ?2 WHERE id = ?3", with 7 as ?1 and ?3. An empty
// key list leaves WHERE without a condition, which SQLite rejects as a syntax error.
void SqlConnection::update(const QString &table, const QStringList &keyColumns, const SqlColumns &columns)
{
    QStringList assignments;
    SqlParams values;
    for (const auto &[name, value] : columns) {
        values.push_back(value);
        assignments.append(name + u" = ?"_s + QString::number(values.size()));
    }
    QStringList conditions;
    for (const QString &key : keyColumns) {
        const auto column = std::find_if(columns.begin(), columns.end(), [&key](const auto &c) { return c.first == key; });
        if (column == columns.end()) {
            throw DatabaseError(u"The row has no key column "_s + key + u" of "_s + table);
        }
        values.push_back(column->second);
        conditions.append(key + u" = ?"_s + QString::number(values.size()));
    }
    execute(u"UPDATE OR ABORT "_s + table + u" SET "_s + assignments.join(u","_s) + u" WHERE "_s
                + conditions.join(u" AND "_s),
            values);
}

void SqlConnection::throwMoreThanOneRow(const QString &sql)
{
    throw DatabaseError(u"Query returned more than one row for '"_s + sql + u"'"_s);
}

void SqlConnection::begin(TransactionMode mode)
{
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the work. The depth rises only once BEGIN has succeeded.
    execute(mode == TransactionMode::Exclusive ? u"BEGIN EXCLUSIVE"_s : u"BEGIN IMMEDIATE"_s);
    ++m_transactionDepth;
}

void SqlConnection::commit()
{
    // A failing COMMIT throws before the depth drops, so the transaction still counts as open and
    // can be rolled back.
    execute(u"COMMIT"_s);
    --m_transactionDepth;
}

void SqlConnection::rollback()
{
    // Lowered first, so the count stays right even if the ROLLBACK below throws.
    --m_transactionDepth;
    // SQLite may already have rolled back by itself (a full disk, say); a second ROLLBACK would fail.
    if (!sqlite3_get_autocommit(m_database->getHandle())) {
        translatingErrors([&] { m_database->exec("ROLLBACK"); });
    }
}

int SqlConnection::userVersion()
{
    return translatingErrors([&] { return m_database->execAndGet("PRAGMA user_version").getInt(); });
}

void SqlConnection::setUserVersion(int version)
{
    // The version is this build's own number, never an outside value.
    execute(u"PRAGMA user_version = "_s + QString::number(version));
}

// Upsert came with SQLite 3.24.0. The parts are compared as numbers, so 3.9.2 is rightly older
// although it sorts later as text. Anything but three numeric parts, such as "3.24", counts as
// unsupported.
bool SqlConnection::isUpsertVersion(const QString &version)
{
    static const QRegularExpression semantic(u"^(\\d+)\\.(\\d+)\\.(\\d+)$"_s);
    const QRegularExpressionMatch match = semantic.match(version.trimmed());
    if (!match.hasMatch()) {
        return false;
    }
    const QVersionNumber number(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return number >= QVersionNumber(3, 24, 0);
}

// An override, when set, decides without asking SQLite. A failed query or a missing version yields
// false.
bool SqlConnection::supportsUpsert()
{
    if (m_sqliteVersionOverride) {
        return isUpsertVersion(*m_sqliteVersionOverride);
    }
    try {
        std::optional<QString> version;
        // Without an alias, the result column is named after the expression, hence the lookup by
        // "sqlite_version()".
        forEachRow(u"SELECT sqlite_version();"_s, {}, {}, [&version](const SqlRow &row) {
            if (!version) {
                version = row.optionalText(u"sqlite_version()"_s);
            }
        });
        return version && isUpsertVersion(*version);
    } catch (const DatabaseError &) {
        return false;
    }
}
