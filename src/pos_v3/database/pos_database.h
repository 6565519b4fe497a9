#pragma once

#include "pos_migrations.h"
#include "sql_connection.h"

#include <QString>

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

/**
 * @class POSDatabase
 * The local POS store of one site: one SQLite file at schema version 58 with foreign keys on, and
 * one data-access object per family, each made on first use and kept as long as this object.
 *
 * Connections are shared per path and never closed: opening a path whose
 * connection is open gives a new database object over that connection without touching the file.
 */
class POSDatabase
{
public:
    /**
     * Opens the file at path (created when missing, readable by its owner only): a new file gets the
     * whole schema, an older one is upgraded by the steps, both inside one exclusive transaction that
     * ends by storing version 58; then the lookup indexes are made where missing. The file is kept in
     * write-ahead-log mode with full synchronous commits, and a statement waits up to
     * SqlConnection::BusyTimeoutMs for a lock another process holds. Throws DatabaseReadOnlyError for a
     * file that can only be read, DatabaseDamagedError when SQLite's quick check finds damage, and
     * DatabaseError when the file cannot be opened or upgraded; the file is then left as it was, and it
     * is never stamped with a lower version than it holds.
     */
    [[nodiscard]] static std::shared_ptr<POSDatabase> open(const QString &path, const std::vector<MigrationStep> &steps);

    /// What rebuild made of a damaged file.
    struct Rebuilt {
        std::shared_ptr<POSDatabase> database;
        /// Where the damaged file was kept.
        QString damagedPath;
        /// Transactions in the new file, sent or not.
        qint64 keptTransactions = 0;
        /// Of those, the ones the server has not confirmed yet.
        qint64 keptUnsentTransactions = 0;
        /// Transactions that were in the file but could not be read (at most: a row deleted before the
        /// damage, where a page is missing, counts too).
        qint64 lostTransactions = 0;
        /// Rows of the other local records (lines, payments, shifts, …) that could not be read or kept.
        qint64 lostRows = 0;
        /// Not even the bytes of the damaged file could be read.
        bool unreadable = false;
    };

    /**
     * Replaces the damaged file at path (not open in this process) by a new one holding every row of
     * the local records that can still be read: shifts with their amounts, transactions with their
     * lines, payments and sales persons, payment entries and title translations. The rows are read
     * from the pages themselves (DamagedFilePages), so a damaged schema, root or interior page costs
     * no rows, and a damaged leaf only its own, which are counted as lost. Master data is left behind:
     * with no profile settings stored, the session downloads it again. The damaged file is kept as
     * "<path>.damaged" (replacing an older one). Throws DatabaseError when the file cannot be moved
     * or the new one made.
     */
    [[nodiscard]] static Rebuilt rebuild(const QString &path, const std::vector<MigrationStep> &steps);

    /// The executor: the open connection that repositories run their own statements on.
    [[nodiscard]] SqlConnection &connection() const { return *m_connection; }

    /// The data-access object of type Dao over this database, made on first use (Dao(SqlConnection &)).
    template<typename Dao>
    [[nodiscard]] Dao &dao()
    {
        auto &slot = m_daos[std::type_index(typeid(Dao))];
        if (!slot) {
            slot = std::make_shared<Dao>(*m_connection);
        }
        return *std::static_pointer_cast<Dao>(slot);
    }

private:
    explicit POSDatabase(std::shared_ptr<SqlConnection> connection);

    const std::shared_ptr<SqlConnection> m_connection;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_daos;
};
