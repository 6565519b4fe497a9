/*
 * Supplies the POS drawer's header lines, feature entries and online switch, and turns its taps
 * into calls on the host. The feature list is built once in the constructor, while header and
 * online state are read from the session at each call. Actions check their setting or feature
 * first, then close the drawer and start the host's coroutine detached, so the caller gets no
 * result back.
 */
#include "pos_drawer_model.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "identity/app_features.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"

#include <QPointer>

using namespace Qt::StringLiterals;

PosDrawerModel::PosDrawerModel(Settings settings, Services services, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_services(std::move(services))
{
    m_features =
        HomeModuleBuilder{*m_services.user, m_services.navigator, m_services.manager}.posFeatures();
    const QString current = m_settings.currentFeatureCode.toLower();
    // Codes are compared in lower case, so a current code "Sales" removes an entry coded "sales".
    // Only the first match goes; without a match the list stays whole.
    const auto hosting = std::ranges::find_if(
        m_features, [&current](const FeatureDescription &feature) { return feature.code.toLower() == current; });
    if (hosting != m_features.end()) {
        m_features.erase(hosting);
    }
    // The online state lives in the session's current transaction, so a change of transaction is
    // passed on as a change of that state.
    connect(m_services.session.get(), &POSSession::currentTransactionChanged, this, &PosDrawerModel::onlineChanged);
}

QStringList PosDrawerModel::headerLines() const
{
    AppLocalizations &localizations = *AppLocalizations::instance();
    return {localizations.translate(m_services.user->fullName),
            localizations.translate(m_services.session->profileData().posProfileId),
            localizations.translate(m_services.session->openShift().id)};
}

QVariantList PosDrawerModel::featureValues() const
{
    QVariantList values;
    for (const FeatureDescription &feature : m_features) {
        values.append(QVariant::fromValue(feature));
    }
    return values;
}

bool PosDrawerModel::isOnline() const
{
    return m_services.session->currentTransaction().isOnline();
}

bool PosDrawerModel::showOnlineSwitch() const
{
    return m_settings.hasOnlineToggle && !m_services.session->profileData().forceOnlineMode;
}

QString PosDrawerModel::onlineSwitchTitle() const
{
    AppLocalizations &localizations = *AppLocalizations::instance();
    // The title names the mode a tap leads to, not the present one: while online it is built from
    // "offline". The colour, by contrast, shows the present state.
    const QString target = localizations.translate(isOnline() ? u"offline"_s : u"online"_s);
    return localizations.valueOfFormat(u"toggle_online_drawer_format"_s, {target});
}

QColor PosDrawerModel::onlineSwitchColor() const
{
    return isOnline() ? QColor(0x00, 0xBC, 0x35) : QColor(0xFF, 0x26, 0x50);
}

QCoro::Task<> PosDrawerModel::activateFeature(QString code)
{
    // This match is case-sensitive, unlike the constructor's, and an unknown code ends the call
    // with the drawer still open.
    const auto found = std::ranges::find(m_features, code, &FeatureDescription::code);
    if (found == m_features.end()) {
        co_return;
    }
    // Copied, because the coroutine suspends below and a reference into the list would dangle if
    // the model were destroyed meanwhile. The host is only referenced and must outlive the call.
    const FeatureDescription feature = *found;
    PosDrawerHost &host = m_services.host;
    const bool supported =
        AppFeatures::checkPlatformFeature(feature.code, [] {}, [&host] { host.showFeatureNotSupported(); });
    if (!supported) {
        co_return;
    }
    host.closeDrawer();
    // The user data is held for the whole gate, whatever happens to the drawer meanwhile.
    const std::shared_ptr<UserSessionData> user = m_services.user;
    if (!co_await user->checkTOTPFeature(feature.code)) {
        co_return;
    }
    // Leaving the page comes after the TOTP gate, so a refused check keeps the user where they
    // are; if the page does not close, the feature is not started.
    const bool left = co_await host.closeHostingPage();
    if (!left) {
        co_return;
    }
    co_await feature.onTap();
}

void PosDrawerModel::activate(const QString &code)
{
    runDetached(activateFeature(code));
}

void PosDrawerModel::home()
{
    m_services.host.closeDrawer();
    runDetached(m_services.host.goHome());
}

void PosDrawerModel::reload(bool fullReload)
{
    if (m_settings.hasReload) {
        m_services.host.closeDrawer();
        runDetached(m_services.host.reloadMasterData(fullReload));
    }
}

void PosDrawerModel::toggleOnline()
{
    if (showOnlineSwitch()) {
        m_services.host.closeDrawer();
        runDetached(m_services.host.toggleOnlineMode());
    }
}

void PosDrawerModel::viewDatabase()
{
    if (!m_settings.showViewDatabase) {
        return;
    }
    m_services.host.closeDrawer();
    // Session and host are passed as parameters because they are kept in the coroutine's frame;
    // captures would die with the temporary lambda at the first suspension.
    runDetached([](std::shared_ptr<POSSession> session, PosDrawerHost *host) -> QCoro::Task<> {
        const QString path = co_await session->dbController().dbFullPath();
        co_await host->openDatabaseViewer(path);
    }(m_services.session, &m_services.host));
}

void PosDrawerModel::closeShift()
{
    if (m_settings.showCloseShift) {
        m_services.host.closeDrawer();
        runDetached(m_services.host.openCloseShift());
    }
}

void PosDrawerModel::addLossOfSales()
{
    if (m_settings.showAddLossOfSales) {
        m_services.host.closeDrawer();
        runDetached(m_services.host.showLossOfSales());
    }
}
