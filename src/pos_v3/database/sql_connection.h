#pragma once

#include "sql_row.h"
#include "sql_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace SQLite
{
class Database;
class Statement;
}

/// The three conflict resolutions the stores use when an insert clashes with a key.
enum class ConflictStrategy {
    /// The statement fails and the failure reaches the caller.
    Abort,
    /// The clashing row is deleted and the new one inserted in its place.
    Replace,
    /// The stored row stays and the new one is dropped.
    Ignore,
};

/// How a transaction that is not nested takes its lock.
enum class TransactionMode {
    /// The write lock at once (waiting up to the busy time-out), readers go on: a transaction that read
    /// first could not wait for another writer later, it would fail at its first write.
    Immediate,
    Exclusive,
};

/**
 * @class SqlConnection
 * One open SQLite connection and the typed core every data-access object is written on.
 *
 * Statements use numbered parameters: ?n is the n-th value of the params, wherever and however
 * often it stands. A statement may hold one list parameter, written ?*: it becomes ?k,?k+1,...
 * (no blanks; empty parentheses for an empty list), k being one more than the number of params,
 * and the list's values are bound after the params. No value is ever written into SQL text.
 *
 * Everything runs synchronously on the calling (UI) thread. A failing statement throws
 * DatabaseError with SQLite's message. Prepared statements are kept by their text and used again:
 * preparing costs more than running most of the statements the stores run.
 */
class SqlConnection
{
public:
    /// How long a statement waits for a lock that another connection holds before it fails.
    static constexpr int BusyTimeoutMs = 5000;

    /// Opens the file read-write, creating it readable by its owner only (0600). A file that the
    /// process may not write is opened read-only (see isReadOnly).
    explicit SqlConnection(const QString &path);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    [[nodiscard]] const QString &path() const { return m_path; }

    /// Whether SQLite could only open the file for reading.
    [[nodiscard]] bool isReadOnly() const;
    /// SQLite's quick check of the file's structure: the problems it lists (empty when sound); a file
    /// that is no database or too damaged to check gives SQLite's error as the one problem.
    [[nodiscard]] QStringList quickCheck();
    /// Write-ahead logging with full synchronous commits: as durable as the rollback journal, with
    /// one sync per commit instead of several.
    void useWriteAheadLog();

    /// Called with the text of every statement before it runs (tests read their query plans).
    void setStatementObserver(std::function<void(const QString &)> observer) { m_observer = std::move(observer); }

    /// Runs one UPDATE, DELETE or other statement; the number of changed rows is not reported.
    void execute(const QString &sql, const SqlParams &params = {}, const SqlParams &list = {});
    /// Runs a script of several statements separated by semicolons, in order (no parameters).
    void executeScript(const QString &sql);

    /// Calls onRow for every result row of a SELECT, in SQLite's order.
    void forEachRow(const QString &sql, const SqlParams &params, const SqlParams &list,
                    const std::function<void(const SqlRow &)> &onRow);

    /// Every row, mapped by Row::fromRow; an empty list when none matches.
    template<typename Row>
    [[nodiscard]] std::vector<Row> queryList(const QString &sql, const SqlParams &params = {},
                                             const SqlParams &list = {})
    {
        std::vector<Row> rows;
        forEachRow(sql, params, list, [&rows](const SqlRow &row) { rows.push_back(Row::fromRow(row)); });
        return rows;
    }

    /// The one matching row, or none; more than one row fails with
    /// "Query returned more than one row for '<sql>'".
    template<typename Row>
    [[nodiscard]] std::optional<Row> querySingle(const QString &sql, const SqlParams &params = {},
                                                 const SqlParams &list = {})
    {
        std::optional<Row> result;
        forEachRow(sql, params, list, [&](const SqlRow &row) {
            if (result) {
                throwMoreThanOneRow(sql);
            }
            result = Row::fromRow(row);
        });
        return result;
    }

    /// INSERT OR <strategy> INTO table (every column) VALUES (...); the new row's number.
    qint64 insert(const QString &table, ConflictStrategy strategy, const SqlColumns &columns);
    /// One insert per row in list order, in one transaction (the caller's when there is one).
    /// An empty list runs nothing and opens no transaction.
    void insertList(const QString &table, ConflictStrategy strategy, const std::vector<SqlColumns> &rows);
    /// UPDATE OR ABORT table SET (every column) WHERE key1 = ? AND ...; no matching row is no failure.
    void update(const QString &table, const QStringList &keyColumns, const SqlColumns &columns);

    /// Runs body inside one transaction and returns its result. Nested calls are flattened: inside a
    /// transaction the body simply runs, and the outermost call commits once or rolls everything back
    /// when the body throws (the error then reaches the caller unchanged). Bodies are synchronous:
    /// never co_await inside one, or other work could interleave with the open transaction.
    template<typename Body>
    auto inTransaction(Body &&body, TransactionMode mode = TransactionMode::Immediate) -> std::invoke_result_t<Body>
    {
        if (m_transactionDepth > 0) {
            return body();
        }
        begin(mode);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
                body();
                commit();
            } else {
                auto result = body();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    [[nodiscard]] bool inTransaction() const { return m_transactionDepth > 0; }

    /// PRAGMA user_version.
    [[nodiscard]] int userVersion();
    void setUserVersion(int version);

    /// Whether multi-row INSERT ... ON CONFLICT DO UPDATE is available: sqlite_version() (or the
    /// injected version text) read as major.minor.patch is at least 3.24.0. Any failure: false.
    [[nodiscard]] bool supportsUpsert();
    /// Answers supportsUpsert from this text instead of asking SQLite (tests take both paths).
    void overrideSqliteVersion(std::optional<QString> version) { m_sqliteVersionOverride = std::move(version); }
    /// True when the text is a major.minor.patch version of at least 3.24.0.
    [[nodiscard]] static bool isUpsertVersion(const QString &version);

    /// Expands the one ?* list of a statement (see the class comment); public for tests.
    [[nodiscard]] static QString expandList(const QString &sql, qsizetype paramCount, qsizetype listSize);

private:
    class PreparedStatement;
    /// Statements kept beyond this many are dropped, the least recently used first.
    static constexpr size_t StatementCacheSize = 128;

    [[nodiscard]] PreparedStatement prepare(const QString &sql, const SqlParams &params, const SqlParams &list);
    void keepStatement(const QString &sql, std::unique_ptr<SQLite::Statement> statement);
    [[noreturn]] static void throwMoreThanOneRow(const QString &sql);
    void begin(TransactionMode mode);
    void commit();
    void rollback();

    QString m_path;
    std::unique_ptr<SQLite::Database> m_database;
    int m_transactionDepth = 0;
    std::optional<QString> m_sqliteVersionOverride;
    std::function<void(const QString &)> m_observer;
    /// Ready to run (reset, bindings cleared), by their text, with the use that last took each; declared
    /// after the database so that they are finalised before it closes.
    struct KeptStatement {
        std::unique_ptr<SQLite::Statement> statement;
        quint64 lastUse = 0;
    };
    std::unordered_map<QString, KeptStatement> m_statements;
    quint64 m_uses = 0;
};
