#include "pos_database_controller.h"

#include "database_error.h"

#include "app/app_dialogs.h"
#include "app/app_localizations.h"
#include "app/logging.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
std::optional<QString> s_databasesPath;

/// The one cached database object of the process and the file name it was opened under.
std::shared_ptr<POSDatabase> s_cachedDatabase;
QString s_cachedName;

QString applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
} // namespace

QCoro::Task<> setDatabasePath()
{
    const QString folder = applicationSupportFolder();
    makeLogger(u"DB Path"_s).info(u"POS V3 database directory: "_s + folder);
    setDatabasesPath(folder);
    co_return;
}

QString databasesPath()
{
    return s_databasesPath.value_or(applicationSupportFolder());
}

void setDatabasesPath(const QString &path)
{
    // SQLite creates files, not folders.
    QDir().mkpath(path);
    s_databasesPath = path;
}

POSDatabaseController::POSDatabaseController(QString siteName)
    : m_siteName(std::move(siteName))
{
}

QString POSDatabaseController::siteNameOf(const QUrl &siteAddress)
{
    const QString scheme = siteAddress.scheme().toLower();
    const int defaultPort = scheme == u"https"_s ? 443 : scheme == u"http"_s ? 80 : -1;
    const int port = siteAddress.port(defaultPort);
    QString name = QString::fromLatin1(
        QUrl::toPercentEncoding(siteAddress.host(QUrl::FullyEncoded).toLower()));
    if (port != 80 && port != 443 && port != -1) {
        name += u"-"_s + QString::number(port);
    }
    return name;
}

QString POSDatabaseController::dbName() const
{
    return u"POS-"_s + m_siteName + u".db"_s;
}

QCoro::Task<QString> POSDatabaseController::dbFullPath() const
{
    co_return QDir(databasesPath()).filePath(dbName());
}

QCoro::Task<std::shared_ptr<POSDatabase>> POSDatabaseController::database()
{
    const QString name = dbName();
    if (!s_cachedDatabase || s_cachedName != name) {
        s_cachedDatabase = initDb(name);
    }
    if (!s_cachedDatabase) {
        throw DatabaseError(u"The local database "_s + name + u" could not be opened."_s);
    }
    // A copy: QCoro's co_return of an lvalue moves from it, which would empty the cache.
    co_return std::shared_ptr<POSDatabase>(s_cachedDatabase);
}

QCoro::Task<POSItemRepository> POSDatabaseController::getPOSItemRepository()
{
    co_return POSItemRepository(co_await database());
}

QCoro::Task<POSCustomerRepository> POSDatabaseController::getCustomerRepository()
{
    co_return POSCustomerRepository(co_await database());
}

QCoro::Task<POSProfileSettingRepository> POSDatabaseController::getPOSProfileRepository()
{
    co_return POSProfileSettingRepository(co_await database());
}

QCoro::Task<POSLookupsRepository> POSDatabaseController::getLookupsRepository()
{
    co_return POSLookupsRepository(co_await database());
}

QCoro::Task<POSTransactionRepository> POSDatabaseController::getPOSTransactionRepository()
{
    auto opened = co_await database();
    co_return POSTransactionRepository(std::move(opened), selectedLanguageCode());
}

QCoro::Task<POSShiftRepository> POSDatabaseController::getPOSShiftRepository()
{
    auto opened = co_await database();
    co_return POSShiftRepository(std::move(opened), selectedLanguageCode());
}

QCoro::Task<PosMasterDataLoadStateDao *> POSDatabaseController::getMasterDataLoadStateDao()
{
    auto opened = co_await database();
    co_return &opened->dao<PosMasterDataLoadStateDao>();
}

std::shared_ptr<POSDatabase> POSDatabaseController::initDb(const QString &fileName)
{
    try {
        auto database = POSDatabase::open(QDir(databasesPath()).filePath(fileName), posMigrations());
        s_cachedName = fileName;
        return database;
    } catch (const std::exception &error) {
        if (AppDialogs *dialogs = AppDialogs::instance()) {
            const auto *databaseError = dynamic_cast<const DatabaseError *>(&error);
            dialogs->showErrorDialogDetached(databaseError ? databaseError->message() : QString::fromUtf8(error.what()));
        }
        return nullptr;
    }
}
