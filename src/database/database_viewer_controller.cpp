/*
 * Opens an SQLite file, lists its tables and passes one table's rows, a page at a time, to the
 * rows model. Setting the path schedules the opening; loadTable() then reads the first page and
 * loadMoreRows() continues from the count of rows read. The current table, that count and the
 * more-rows flag belong together, because the next query is built from them. SQLite errors end as
 * a logged warning and a state, while loadTable() and resetTable() throw when no table list is
 * loaded.
 */
#include "database_viewer_controller.h"

#include "app/core/logging.h"
#include "app_theme/string_extensions.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
const QString DatabaseEmpty = u"Database is empty or not found"_s;
const QString TableEmpty = u"Table is empty"_s;

// The form follows the type of the single value, not of the column, so one column can show a
// number in one row and "null" in the next. A blob shows only its size, such as "(3 bytes)".
QString cellText(const SQLite::Column &column)
{
    if (column.isNull()) {
        return u"null"_s;
    }
    if (column.isBlob()) {
        return u"(%1 bytes)"_s.arg(column.getBytes());
    }
    if (column.isInteger()) {
        return QString::number(column.getInt64());
    }
    if (column.isFloat()) {
        // Writes the fewest digits that read back as the same double, so 0.1 shows as "0.1" and
        // not with a tail of rounding digits.
        return QString::number(column.getDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return StringExtensions::linesToSpaces(QString::fromUtf8(column.getText()));
}
} // namespace

DatabaseViewerController::DatabaseViewerController(QObject *parent)
    : QObject(parent)
{
}

DatabaseViewerController::DatabaseViewerController(const QString &databasePath, QObject *parent)
    : QObject(parent)
{
    setDatabasePath(databasePath);
}

DatabaseViewerController::~DatabaseViewerController() = default;

// Only the first non-empty path counts; later ones are ignored, so initialize() is scheduled at
// most once. The timer is bound to this object and does not fire if the controller is destroyed
// first.
void DatabaseViewerController::setDatabasePath(const QString &path)
{
    if (!m_databasePath.isEmpty() || path.isEmpty()) {
        return;
    }
    m_databasePath = path;
    Q_EMIT databasePathChanged();
    setState(Kind::Initializing, false);
    // Opened on the next turn, so that the view shows the initializing state first.
    QTimer::singleShot(0, this, &DatabaseViewerController::initialize);
}

QString DatabaseViewerController::message() const
{
    switch (m_kind) {
    case Kind::Error:
        return DatabaseEmpty;
    case Kind::TableError:
        return TableEmpty;
    default:
        return {};
    }
}

// One signal serves the kind, the tables, the current table and the paging flag, so callers update
// those members before they call this. It is sent even when the kind stays the same.
void DatabaseViewerController::setState(Kind kind, bool isLoading)
{
    m_kind = kind;
    m_isLoading = isLoading;
    Q_EMIT stateChanged();
}

// Error stands both for a file that cannot be read and for one that lists no tables. A failure
// partway drops the names already collected, so a partial list is never shown as loaded.
void DatabaseViewerController::initialize()
{
    try {
        m_database = std::make_unique<SQLite::Database>(m_databasePath.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(*m_database, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT IN ('sqlite_sequence', 'android_metadata')");
        while (query.executeStep()) {
            m_tables.append(QString::fromUtf8(query.getColumn(0).getText()));
        }
    } catch (const std::exception &error) {
        makeLogger(u"DatabaseViewer"_s).warning(u"Cannot read "_s + m_databasePath + u": "_s + QString::fromUtf8(error.what()));
        m_database.reset();
        m_tables.clear();
    }
    setState(m_tables.isEmpty() ? Kind::Error : Kind::Loaded, false);
}

// TableError passes too: the table list is still valid after an empty table, so another one can be
// chosen.
void DatabaseViewerController::ensureLoaded() const
{
    if (m_kind != Kind::Loaded && m_kind != Kind::TableLoaded && m_kind != Kind::TableError) {
        throw std::logic_error("Unexpected state");
    }
}

// For example, a"b becomes "a""b". The replacement works on a copy because replace() changes the
// string in place.
QString DatabaseViewerController::quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

QList<QStringList> DatabaseViewerController::readPage(const QString &table, qint64 offset)
{
    // Uses the exception type that both callers catch, so reading after close() is handled like
    // any failed read.
    if (!m_database) {
        throw SQLite::Exception("The database is closed");
    }
    // The name comes from sqlite_master and is quoted; the bounds are bound.
    const QString sql = u"SELECT * FROM "_s + quotedIdentifier(table) + u" LIMIT ?1 OFFSET ?2"_s;
    SQLite::Statement query(*m_database, sql.toStdString());
    query.bind(1, PageSize);
    query.bind(2, static_cast<int64_t>(offset));
    QList<QStringList> rows;
    while (query.executeStep()) {
        // Column names are set once, with the first row of the first page. This clears the model's
        // rows, so callers append the page only after this method returns. A table without rows
        // leaves the model without columns.
        if (rows.isEmpty() && offset == 0) {
            QStringList columns;
            for (int column = 0; column < query.getColumnCount(); ++column) {
                columns.append(QString::fromUtf8(query.getColumnName(column)));
            }
            m_rows.reset(columns);
        }
        QStringList row;
        for (int column = 0; column < query.getColumnCount(); ++column) {
            row.append(cellText(query.getColumn(column)));
        }
        rows.append(row);
    }
    return rows;
}

void DatabaseViewerController::loadTable(const QString &table)
{
    ensureLoaded();
    if (!m_tables.contains(table)) {
        throw std::invalid_argument("Not a table of this database");
    }
    m_currentTable = table;
    m_rows.reset({});
    // Announces the chosen table as loading, with the old rows already gone, before the read,
    // which blocks until the page is there.
    setState(Kind::Loaded, true);
    QList<QStringList> page;
    try {
        page = readPage(table, 0);
    } catch (const SQLite::Exception &error) {
        // A file changed or locked underneath reads as a table without rows.
        makeLogger(u"DatabaseViewer"_s).warning(u"Cannot read "_s + table + u": "_s + QString::fromUtf8(error.what()));
    }
    m_rowsRead = page.size();
    // A full page is taken as a sign of more. 250 rows come as 100, 100 and 50, and the 50 ends
    // it; exactly 100 rows need one more read, which returns nothing.
    m_canLoadMore = page.size() == PageSize;
    m_rows.appendRows(page);
    setState(page.isEmpty() ? Kind::TableError : Kind::TableLoaded, false);
}

// The rows read so far are the next offset: after 100 rows the query skips 100. A failed read
// counts as an empty page, so paging ends while the rows already shown and the TableLoaded kind
// stay.
void DatabaseViewerController::loadMoreRows()
{
    if (m_kind != Kind::TableLoaded || !m_canLoadMore) {
        return;
    }
    QList<QStringList> page;
    try {
        page = readPage(m_currentTable, m_rowsRead);
    } catch (const SQLite::Exception &error) {
        makeLogger(u"DatabaseViewer"_s).warning(u"Cannot read "_s + m_currentTable + u": "_s + QString::fromUtf8(error.what()));
    }
    m_rowsRead += page.size();
    m_canLoadMore = page.size() == PageSize;
    m_rows.appendRows(page);
    Q_EMIT stateChanged();
}

void DatabaseViewerController::resetTable()
{
    ensureLoaded();
    m_currentTable.clear();
    m_canLoadMore = false;
    m_rowsRead = 0;
    m_rows.reset({});
    setState(Kind::Loaded, false);
}

// No signal is sent. A later loadTable() ends in TableError, and a later loadMoreRows() adds
// nothing and ends the paging.
void DatabaseViewerController::close()
{
    m_database.reset();
}
