/*
 * Holds what one open shift works with and swaps parts of it while screens are watching. create
 * reads the profile settings from the database and builds a session only if they exist;
 * reloadProfileData reads them again into the observable. resetCurrentTransaction replaces the
 * view model and then signals, so references obtained from currentTransaction before that must not
 * be kept.
 */
#include "pos_session.h"

#include "app/core/app_localizations.h"
#include "pos_v3/database/pos_database_controller.h"

using namespace Qt::StringLiterals;

POSSession::POSSession(POSOpenShift openShift, POSProfileData profileData,
                       std::shared_ptr<POSDatabaseController> dbController, QObject *parent)
    : QObject(parent)
    , m_openShift(std::move(openShift))
    , m_profileData(std::move(profileData))
    , m_currentTransaction(std::make_unique<SalesTransactionViewModel>(true))
    , m_dbController(std::move(dbController))
{
}

QCoro::Task<POSSessionResult> POSSession::create(POSOpenShift openShift, std::shared_ptr<POSDatabaseController> dbController)
{
    auto settings = co_await dbController->getPOSProfileRepository();
    auto profile = co_await settings.getProfileSettings(openShift.profile.id);
    if (!profile) {
        const auto *localizations = AppLocalizations::instance();
        const QString key = u"pos_profile_data_not_found_template"_s;
        // Without an AppLocalizations instance the key itself serves as the template, so the
        // failure text is still not empty.
        co_return POSSessionResult{{}, localizations ? localizations->valueOfFormat(key, {openShift.profile.id})
                                                     : fillFormat(key, {openShift.profile.id})};
    }
    co_return POSSessionResult{
        std::make_shared<POSSession>(std::move(openShift), std::move(*profile), std::move(dbController)), {}};
}

QCoro::Task<bool> POSSession::reloadProfileData()
{
    auto settings = co_await m_dbController->getPOSProfileRepository();
    auto profile = co_await settings.getProfileSettings(m_openShift.profile.id);
    if (!profile) {
        co_return false;
    }
    m_profileData.setValue(std::move(*profile));
    co_return true;
}

void POSSession::resetCurrentTransaction(bool isOnline)
{
    std::shared_ptr<TransactionBaseState> state;
    // With nothing loaded the state stays null, and the new view model starts without one.
    if (const auto loaded = m_currentTransaction->loadedState()) {
        state = loaded->cleanCopy();
    }
    // The local keeps the old transaction alive past the signal. Dropping it, or assigning the
    // member directly, would destroy the view model while receivers may still refer to it.
    auto previous = std::exchange(m_currentTransaction, std::make_unique<SalesTransactionViewModel>(isOnline, state));
    Q_EMIT currentTransactionChanged();
}

void POSSession::updateInvoiceId(std::optional<QString> invoiceId)
{
    m_currentTransaction->updateInvoiceId(std::move(invoiceId));
}
