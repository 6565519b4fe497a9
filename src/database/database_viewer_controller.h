#pragma once

#include "database/table_rows_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace SQLite
{
class Database;
}

/**
 * @class DatabaseViewerController
 * A read-only look into an SQLite file for support work: opens the file read-only (nothing can be
 * written through it), lists its tables from sqlite_master (leaving out "sqlite_sequence" and
 * "android_metadata"), and reads one table a page at a time. A table is read only by a name that
 * sqlite_master listed, written as a quoted identifier; the page bounds are bound parameters. The file
 * is closed with the controller (or by close()), so leaving the viewer leaves no connection open.
 */
class DatabaseViewerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Kind { None, Initializing, Error, Loaded, TableLoaded, TableError };
    Q_ENUM(Kind)

private:
    /// @brief The database file; setting it the first time opens it.
    Q_PROPERTY(QString databasePath READ databasePath WRITE setDatabasePath NOTIFY databasePathChanged)
    /// @brief Which state the viewer is in.
    Q_PROPERTY(Kind kind READ kind NOTIFY stateChanged)
    /// @brief The table names in SQLite's order (every loaded kind).
    Q_PROPERTY(QStringList tables READ tables NOTIFY stateChanged)
    /// @brief A table is being read.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    /// @brief "Database is empty or not found" or "Table is empty" ("" otherwise).
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    /// @brief The table shown ("" while none).
    Q_PROPERTY(QString currentTable READ currentTable NOTIFY stateChanged)
    /// @brief More rows of the current table may follow.
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged)
    /// @brief The current table's rows read so far.
    Q_PROPERTY(TableRowsModel *rows READ rows CONSTANT)

public:
    static constexpr int PageSize = 100;

    explicit DatabaseViewerController(QObject *parent = nullptr);
    /// Opens the file at once.
    explicit DatabaseViewerController(const QString &databasePath, QObject *parent = nullptr);
    ~DatabaseViewerController() override;

    [[nodiscard]] QString databasePath() const { return m_databasePath; }
    void setDatabasePath(const QString &path);
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QStringList tables() const { return m_tables; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString currentTable() const { return m_currentTable; }
    [[nodiscard]] bool canLoadMore() const { return m_canLoadMore; }
    [[nodiscard]] TableRowsModel *rows() { return &m_rows; }
    [[nodiscard]] bool isOpen() const { return m_database != nullptr; }

    /// Reads the first page of a listed table; std::logic_error "Unexpected state" when no table list
    /// is loaded, std::invalid_argument for a name the list does not hold.
    Q_INVOKABLE void loadTable(const QString &table);
    /// Reads the next page of the current table.
    Q_INVOKABLE void loadMoreRows();
    /// Back to the plain table list; std::logic_error "Unexpected state" when no table list is loaded.
    Q_INVOKABLE void resetTable();
    /// Closes the file; the state stays as it is.
    Q_INVOKABLE void close();

    /// An SQL identifier in double quotes, each double quote inside doubled.
    [[nodiscard]] static QString quotedIdentifier(const QString &name);

Q_SIGNALS:
    void databasePathChanged();
    void stateChanged();

private:
    void initialize();
    void ensureLoaded() const;
    [[nodiscard]] QList<QStringList> readPage(const QString &table, qint64 offset);
    void setState(Kind kind, bool isLoading);

    QString m_databasePath;
    std::unique_ptr<SQLite::Database> m_database;
    Kind m_kind = Kind::None;
    QStringList m_tables;
    bool m_isLoading = false;
    QString m_currentTable;
    bool m_canLoadMore = false;
    qint64 m_rowsRead = 0;
    TableRowsModel m_rows;
};
