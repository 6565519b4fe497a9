#pragma once

#include "pos_database.h"
#include "daos/pos_master_data_load_state_dao.h"
#include "repositories/pos_customer_repository.h"
#include "repositories/pos_item_repository.h"
#include "repositories/pos_lookups_repository.h"
#include "repositories/pos_profile_setting_repository.h"
#include "repositories/pos_shift_repository.h"
#include "repositories/pos_transaction_repository.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>

/// Points every database file at the per-user application-support folder (logged on "DB Path").
QCoro::Task<> setDatabasePath();
/// The folder the database files lie in: the one setDatabasePath chose, else the same default.
[[nodiscard]] QString databasesPath();
/// Sets the folder directly (tests).
void setDatabasesPath(const QString &path);

/**
 * @class POSDatabaseController
 * The one door to a site's local POS database. The file "POS-<site name>.db" is opened (created or
 * upgraded) on the first request and kept for the process. One database object is cached process-wide:
 * a controller of another site replaces it, and a failed open caches nothing, so the next request
 * tries again. A failed open is shown in the error dialog and fails the request with DatabaseError.
 * A damaged file is not used: the user is asked whether to rebuild it from the server, keeping the
 * local sales (POSDatabase::rebuild); declined, the request fails and the next one asks again.
 */
class POSDatabaseController
{
public:
    explicit POSDatabaseController(QString siteName);

    /// The host in lower case, then "-" and the effective port unless it is 80 or 443. Characters
    /// that a file name cannot hold (the colons of an IPv6 address) are percent-encoded, and an
    /// international host name is written in its ASCII form.
    [[nodiscard]] static QString siteNameOf(const QUrl &siteAddress);

    [[nodiscard]] const QString &siteName() const { return m_siteName; }
    /// "POS-" + site name + ".db".
    [[nodiscard]] QString dbName() const;
    [[nodiscard]] QCoro::Task<QString> dbFullPath() const;

    /// The open database of this site; the repository factories start here.
    [[nodiscard]] QCoro::Task<std::shared_ptr<POSDatabase>> database();

    /// A new item repository over the open database.
    [[nodiscard]] QCoro::Task<POSItemRepository> getPOSItemRepository();

    // Every factory returns a new repository over the one open database; none is cached.
    [[nodiscard]] QCoro::Task<POSCustomerRepository> getCustomerRepository();
    [[nodiscard]] QCoro::Task<POSProfileSettingRepository> getPOSProfileRepository();
    [[nodiscard]] QCoro::Task<POSLookupsRepository> getLookupsRepository();
    /// Titles are read in the interface language selected at this moment.
    [[nodiscard]] QCoro::Task<POSTransactionRepository> getPOSTransactionRepository();
    [[nodiscard]] QCoro::Task<POSShiftRepository> getPOSShiftRepository();
    /// The database object's own load-state DAO, not a new one.
    [[nodiscard]] QCoro::Task<PosMasterDataLoadStateDao *> getMasterDataLoadStateDao();

private:
    /// Opens the file; none when it cannot be, after telling the user. A damaged file is rebuilt when
    /// the user agrees (POSDatabase::rebuild).
    [[nodiscard]] static QCoro::Task<std::shared_ptr<POSDatabase>> openDatabase(QString fileName);

    QString m_siteName;
};
