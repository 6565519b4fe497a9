/*
 * Finds a site's database file, opens it on first demand and hands out repositories over it. Each
 * getter awaits database(), which reuses the one database object cached for the process and calls
 * openDatabase when the cached file name differs. Opening reports a failure in the log and, where
 * there is an interface, in a dialog, then yields an empty pointer that database() turns into a
 * DatabaseError; a damaged file is rebuilt if the user agrees. Set the folder before the first
 * open: the cache compares file names, not folders.
 */
#include "pos_database_controller.h"

#include "database_error.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/logging.h"
#include "configuration/private_files.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
std::optional<QString> s_databasesPath;

/// Whether the question to rebuild a damaged database is open.
bool s_rebuildAsked = false;

const Logger &databaseLogger()
{
    static const Logger logger = makeLogger(u"POS Database"_s);
    return logger;
}

/// The key's text in the interface language, with "%s" replaced by the argument; the key itself
/// without a localisation (tests of the store alone).
QString translated(const QString &key, const QString &argument = {})
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    if (!localizations) {
        return key;
    }
    // Only a null argument, the default, skips the formatting; an empty but non-null string is
    // still filled in.
    return argument.isNull() ? localizations->translate(key) : localizations->valueOfFormat(key, {argument});
}

// Takes the exception by reference so that the cast still sees its real type; anything but a
// DatabaseError gives its what() text, read as UTF-8.
QString messageOf(const std::exception &error)
{
    const auto *databaseError = dynamic_cast<const DatabaseError *>(&error);
    return databaseError ? databaseError->message() : QString::fromUtf8(error.what());
}

/// The one cached database object of the process and the file name it was opened under.
std::shared_ptr<POSDatabase> s_cachedDatabase;
// Changes only together with s_cachedDatabase and after a successful open, so a failed open of
// another site leaves the earlier pair in place.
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
    // SQLite creates files, not folders; ours are for this user alone.
    if (!makePrivateFolder(path)) {
        databaseLogger().warning(u"The databases folder "_s + path + u" cannot be made."_s);
    }
    // Taken even when the folder could not be made, which callers learn only from the log.
    s_databasesPath = path;
}

POSDatabaseController::POSDatabaseController(QString siteName)
    : m_siteName(std::move(siteName))
{
}

// Host and port alone make the name, in lower case: host Shop.Test on port 8443 gives
// shop.test-8443, and on port 443 just shop.test. Percent-encoding keeps the colons of an IPv6
// host out of the file name.
QString POSDatabaseController::siteNameOf(const QUrl &siteAddress)
{
    const QString scheme = siteAddress.scheme().toLower();
    // -1 stands for no known port: another scheme without an explicit port gets no suffix.
    const int defaultPort = scheme == u"https"_s ? 443 : scheme == u"http"_s ? 80 : -1;
    const int port = siteAddress.port(defaultPort);
    QString name = QString::fromLatin1(
        QUrl::toPercentEncoding(siteAddress.host(QUrl::FullyEncoded).toLower()));
    if (port != 80 && port != 443 && port != -1) {
        name += u"-"_s + QString::number(port);
    }
    return name;
}

// Stored data is found again by this name alone, so another format would start every site on a
// new, empty file.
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
        auto opened = co_await openDatabase(name);
        if (opened) {
            s_cachedDatabase = std::move(opened);
            s_cachedName = name;
        }
    }
    // The name is compared again because the cache may still hold another site's database after a
    // failed open, and that one must not be handed out.
    if (!s_cachedDatabase || s_cachedName != name) {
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
    // The language is read at each call, after the open, so a repository carries the one selected
    // at that moment.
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
    // The pointer belongs to the database object, which the cache keeps alive once the local copy
    // is gone. Don't delete it, and fetch it again after a change of site, when the cache lets go
    // of that object.
    co_return &opened->dao<PosMasterDataLoadStateDao>();
}

QCoro::Task<std::shared_ptr<POSDatabase>> POSDatabaseController::openDatabase(QString fileName)
{
    const QString path = QDir(databasesPath()).filePath(fileName);
    AppDialogs *dialogs = AppDialogs::instance();
    // Carries the damage out of its handler, because C++ allows no co_await inside a catch block
    // and the question below needs one.
    std::optional<QString> damage;
    try {
        co_return POSDatabase::open(path, posMigrations());
    } catch (const DatabaseDamagedError &error) {
        damage = error.message();
    } catch (const DatabaseReadOnlyError &error) {
        databaseLogger().error(u"The local database cannot be written"_s, error.message());
        if (dialogs) {
            dialogs->showErrorDialogDetached(translated(u"local_database_read_only"_s, path), error.message());
        }
        co_return std::shared_ptr<POSDatabase>();
    } catch (const std::exception &error) {
        const QString message = messageOf(error);
        databaseLogger().error(u"The local database cannot be opened"_s, message);
        if (dialogs) {
            dialogs->showErrorDialogDetached(message);
        }
        co_return std::shared_ptr<POSDatabase>();
    }
    databaseLogger().error(u"The local database is damaged"_s, *damage);
    // One question at a time: a request made while the user decides fails without asking again.
    if (!dialogs || s_rebuildAsked) {
        co_return std::shared_ptr<POSDatabase>();
    }
    // Set before the dialog suspends this coroutine, since other requests can run meanwhile. It
    // can be cleared before the rebuild, which runs through without suspending.
    s_rebuildAsked = true;
    const bool rebuild = co_await dialogs->showQuestionDialog(
        translated(u"local_database_damaged_title"_s), translated(u"local_database_damaged_message"_s),
        translated(u"rebuild_database"_s), translated(u"cancel"_s));
    s_rebuildAsked = false;
    // After a refusal nothing is cached, so the next request checks the file and asks again.
    if (!rebuild) {
        co_return std::shared_ptr<POSDatabase>();
    }
    try {
        // The rebuild refuses a path that is open in this process; a damaged file never counts as
        // open, because POSDatabase::open registers a connection only after its checks.
        const POSDatabase::Rebuilt rebuilt = POSDatabase::rebuild(path, posMigrations());
        const QString kept = QString::number(rebuilt.keptUnsentTransactions);
        const QString lostSales = QString::number(rebuilt.lostTransactions);
        const QString lostOthers = QString::number(rebuilt.lostRows);
        const QString summary = u"Rebuilt the local database "_s + fileName + u": kept "_s
            + QString::number(rebuilt.keptTransactions) + u" transaction(s), "_s + kept + u" not yet sent; "_s
            + lostSales + u" transaction(s) and "_s + lostOthers + u" other row(s) could not be read; the damaged file is "_s
            + rebuilt.damagedPath;
        // The flag is tested on its own because an unreadable file is never searched for rows,
        // which leaves both loss counters at 0.
        const bool anythingLost = rebuilt.unreadable || rebuilt.lostTransactions > 0 || rebuilt.lostRows > 0;
        if (anythingLost) {
            databaseLogger().error(summary);
        } else {
            databaseLogger().info(summary);
        }
        const AppLocalizations *localizations = AppLocalizations::instance();
        // With 12 transactions kept, 3 of them unsent, 1 lost and 4 other rows lost, the user's
        // text receives 3, 1 and 4; the 12 appears only in the summary.
        const QString report = !localizations ? summary
            : rebuilt.unreadable
            ? localizations->translate(u"local_database_rebuilt_nothing_read"_s)
            : localizations->valueOfFormat(u"local_database_rebuilt"_s, {kept, lostSales, lostOthers});
        // No null check is needed from here on, as a missing dialogs object returned before the
        // question. The report is not awaited, so the new database is returned at once.
        dialogs->showErrorDialogDetached(report, rebuilt.damagedPath);
        co_return rebuilt.database;
    } catch (const std::exception &error) {
        const QString message = messageOf(error);
        databaseLogger().error(u"The local database could not be rebuilt"_s, message);
        dialogs->showErrorDialogDetached(translated(u"local_database_rebuild_failed"_s), message);
        co_return std::shared_ptr<POSDatabase>();
    }
}
