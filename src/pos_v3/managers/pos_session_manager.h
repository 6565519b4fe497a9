#pragma once

#include "pos_session.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

/**
 * @class POSSessionManager
 * The owner of one site's database controller and of the open POS session of one signed-in user; the
 * application root keeps one per site and user. Nothing is opened or fetched at construction. The
 * master-data loader is a screen: the manager opens it through the launcher the root gives, which
 * completes when the loader's page is closed.
 */
class POSSessionManager : public QObject
{
    Q_OBJECT

public:
    /// Opens the master-data loader page for a profile and completes when it is closed.
    using MasterDataLoaderLauncher = std::function<QCoro::Task<>(QString posProfileId)>;

    POSSessionManager(QUrl site, QString userId, MasterDataLoaderLauncher launchMasterDataLoader = {});

    void setMasterDataLoaderLauncher(MasterDataLoaderLauncher launchMasterDataLoader)
    {
        m_launchMasterDataLoader = std::move(launchMasterDataLoader);
    }

    /// The session of the user's open shift. The open shift is read every time, so a cached session
    /// is kept only while that shift is still the open one and no reload is asked for; the loader
    /// runs when the profile's settings are missing or a reload is forced.
    [[nodiscard]] QCoro::Task<POSSessionResult> ensureSessionOpened(bool forceReload);
    [[nodiscard]] QCoro::Task<bool> hasOpenShift();
    void closeSession() { m_session.reset(); }
    /// True when the address equals the manager's site.
    [[nodiscard]] bool isSameSite(const QUrl &site) const { return site == m_site; }
    /// True when the id equals the manager's user id, ignoring letter case.
    [[nodiscard]] bool isSameUser(const QString &userId) const;

    [[nodiscard]] const QUrl &site() const { return m_site; }
    [[nodiscard]] const QString &userId() const { return m_userId; }
    [[nodiscard]] POSDatabaseController &dbController() const { return *m_dbController; }
    /// The same controller, for the master-data loader's cache, which keeps it while it runs.
    [[nodiscard]] const std::shared_ptr<POSDatabaseController> &sharedDbController() const { return m_dbController; }
    [[nodiscard]] const std::shared_ptr<POSSession> &session() const { return m_session; }

private:
    QUrl m_site;
    QString m_userId;
    std::shared_ptr<POSDatabaseController> m_dbController;
    MasterDataLoaderLauncher m_launchMasterDataLoader;
    std::shared_ptr<POSSession> m_session;
};

/// Who sells and who takes the money, from the profile and the user's roles in it. A split profile
/// with a user of neither role fails with std::invalid_argument "Invalid operation mode".
[[nodiscard]] SalesOperationMode getOperationMode(const POSProfile &profile);
