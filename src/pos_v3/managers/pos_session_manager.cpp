/*
 * Decides whether the cached session can be reused or a new one must be built. ensureSessionOpened
 * reads the open shift, compares it with the cached session, runs the master-data loader if needed
 * and lets POSSession::create read the stored settings. getOperationMode is independent of this
 * and maps a profile to a way of working.
 */
#include "pos_session_manager.h"

#include "app/core/app_localizations.h"
#include "pos_v3/database/pos_database_controller.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

POSSessionManager::POSSessionManager(QUrl site, QString userId, MasterDataLoaderLauncher launchMasterDataLoader)
    : m_site(std::move(site))
    , m_userId(std::move(userId))
    , m_dbController(std::make_shared<POSDatabaseController>(POSDatabaseController::siteNameOf(m_site)))
    , m_launchMasterDataLoader(std::move(launchMasterDataLoader))
{
}

QCoro::Task<POSSessionResult> POSSessionManager::ensureSessionOpened(bool forceReload)
{
    auto shifts = co_await m_dbController->getPOSShiftRepository();
    const auto openShift = co_await shifts.getOpenShift(m_userId);
    if (!openShift) {
        // The cached session belonged to a shift that is no longer open, so it must not be
        // returned later.
        m_session.reset();
        co_return POSSessionResult{{}, localized(u"no_open_session"_s)};
    }
    // A shift closed elsewhere, or fresh master data asked for, never gets the cached session. The
    // shift is known by its id: its counts change with every sale.
    if (m_session && !forceReload && m_session->openShift().id == openShift->id) {
        co_return POSSessionResult{m_session, {}};
    }
    // Dropped before loading, so a failure further down leaves no outdated session cached.
    m_session.reset();
    auto settings = co_await m_dbController->getPOSProfileRepository();
    const auto stored = co_await settings.getProfileSettings(openShift->profile.id);
    if (forceReload || !stored) {
        if (!m_launchMasterDataLoader) {
            co_return POSSessionResult{{}, localized(u"pos_master_data_missing"_s)};
        }
        // The page may be closed without having stored anything. create then reads the settings
        // again and returns its own failure if they are still absent.
        co_await m_launchMasterDataLoader(openShift->profile.id);
    }
    auto created = co_await POSSession::create(*openShift, m_dbController);
    if (created) {
        m_session = created.session;
    }
    co_return created;
}

QCoro::Task<bool> POSSessionManager::hasOpenShift()
{
    auto shifts = co_await m_dbController->getPOSShiftRepository();
    co_return co_await shifts.hasOpenShift(m_userId);
}

bool POSSessionManager::isSameUser(const QString &userId) const
{
    return userId.compare(m_userId, Qt::CaseInsensitive) == 0;
}

// The roles count only in a split profile: with the split on, cashier true and sales false gives
// Cashier, while with the split off the same user gets SimplePOS.
SalesOperationMode getOperationMode(const POSProfile &profile)
{
    if (!profile.separateCashierFromSalesUser) {
        return SalesOperationMode::SimplePOS;
    }
    const ProfileUser &user = profile.user;
    if (user.cashier && user.sales) {
        return SalesOperationMode::CashierAndSales;
    }
    if (user.cashier) {
        return SalesOperationMode::Cashier;
    }
    if (user.sales) {
        return SalesOperationMode::Sales;
    }
    throw std::invalid_argument("Invalid operation mode");
}
