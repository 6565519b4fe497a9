#pragma once

#include "delete_account/account_deletion_check.h"
#include "home/home_modules.h"
#include "identity/identity_client.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

class AppOfflineController;
class POSSessionManager;

/// What the home controller shows besides its state; the home screen draws it, tests fake it.
class HomeDialogs : public AccountDeletedNotice
{
public:
    /// A notice with a title and a message.
    virtual void showSnackbar(QString title, QString message) = 0;
    /// The "feature_not_supported" pop-up.
    virtual void showFeatureNotSupported() = 0;
};

/**
 * @class HomeScreenController
 * The home screen's controller, registered in the instance locator while the home screen lives so that
 * the module homes find it: refreshes the user's features, runs the hourly account-deletion check,
 * builds the four modules from the granted features (replacing the whole list at once), rebuilds them
 * when the client comes back online, and activates a feature button: the platform gate, then the
 * one-time-code gate, then the button's action.
 */
class HomeScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home screen's owner")

    /// @brief The first load runs (true from construction until it ends).
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// @brief The four modules (ModuleDescription values), empty before the first build.
    Q_PROPERTY(QVariantList modules READ moduleValues NOTIFY modulesChanged)
    /// @brief Some module has a button; otherwise the home shows its empty page.
    Q_PROPERTY(bool hasFeatures READ hasAnyFeature NOTIFY modulesChanged)
    /// @brief The signed-in user's full name, for the greeting.
    Q_PROPERTY(QString fullName READ fullName CONSTANT)

public:
    HomeScreenController(std::shared_ptr<POSSessionManager> posSessionManager, std::shared_ptr<UserSessionData> user,
                         FeatureNavigator &navigator, HomeDialogs &dialogs, DeletionClock clock,
                         QObject *parent = nullptr);
    ~HomeScreenController() override;

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const QList<ModuleDescription> &modules() const { return m_modules; }
    [[nodiscard]] QVariantList moduleValues() const;
    [[nodiscard]] bool hasAnyFeature() const { return hasFeatures(m_modules); }
    [[nodiscard]] QString fullName() const { return m_user->fullName; }
    [[nodiscard]] const AccountDeletionCheck &deletionCheck() const { return m_deletionCheck; }

    /// The first load: listens to the online flag, runs the deletion check, refreshes the features and
    /// builds the modules; isLoading ends false whatever fails.
    [[nodiscard]] QCoro::Task<> load();
    /// The refresh (sync button, pull-to-refresh): features, deletion check, modules; the list stays shown.
    [[nodiscard]] QCoro::Task<> reload();
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void startReload();

    /// The buttons of one module ("" → none), for the module homes.
    Q_INVOKABLE QVariantList moduleFeatures(const QString &moduleId) const;
    /// A tap on the button of this code in any module.
    Q_INVOKABLE void activate(const QString &code);
    /// The activation of a button: platform gate, one-time-code gate, then its action.
    [[nodiscard]] QCoro::Task<> activateFeature(FeatureDescription feature);

    /// Stops listening to the online flag; the owner calls it when the home screen goes.
    void onClose();

Q_SIGNALS:
    void isLoadingChanged();
    void modulesChanged();

private:
    [[nodiscard]] QCoro::Task<> getFeatures();
    [[nodiscard]] QCoro::Task<> refreshAfterReconnect();
    void setModulesAndFeatures();
    void setLoading(bool loading);

    std::shared_ptr<POSSessionManager> m_posSessionManager;
    std::shared_ptr<UserSessionData> m_user;
    FeatureNavigator &m_navigator;
    HomeDialogs &m_dialogs;
    IdentityClient m_identityClient;
    AccountDeletionCheck m_deletionCheck;
    bool m_isLoading = true;
    QList<ModuleDescription> m_modules;
    QMetaObject::Connection m_onlineSubscription;
};
