#pragma once

#include "home/home_modules.h"
#include "identity/user_session_data.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <memory>

class POSSession;
class POSSessionManager;

/**
 * @class PosDrawerHost
 * What the page hosting the POS drawer does for it; the views implement it, tests fake it.
 */
class PosDrawerHost
{
public:
    virtual ~PosDrawerHost() = default;

    virtual void showFeatureNotSupported() = 0;
    virtual void closeDrawer() = 0;
    /// Closes the hosting page when it agrees to go (it may ask the user first); false when it stays.
    virtual QCoro::Task<bool> closeHostingPage() = 0;
    /// Leaves every page above the home screen when the hosting page agrees to go; false when it stays.
    virtual QCoro::Task<bool> goHome() = 0;
    virtual QCoro::Task<> reloadMasterData(bool fullReload) = 0;
    virtual QCoro::Task<> toggleOnlineMode() = 0;
    virtual QCoro::Task<> openDatabaseViewer(QString databasePath) = 0;
    /// The close-shift road, which also leaves the hosting page when the shift was closed.
    virtual QCoro::Task<> openCloseShift() = 0;
    virtual QCoro::Task<> showLossOfSales() = 0;
};

/**
 * @class PosDrawerModel
 * The POS drawer of one working screen: the header, the other POS features behind their gates, and the
 * entries the hosting screen allows (reload, database viewer, online switch, close shift, loss of
 * sales). A chosen feature opens through the application's navigator with the registered session
 * manager, so it neither depends on the page that was just closed nor opens a second store.
 */
class PosDrawerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hosting screen, which is its host")
    /// @brief The user's full name, the POS profile and the shift.
    Q_PROPERTY(QStringList headerLines READ headerLines CONSTANT)
    /// @brief The POS features offered (FeatureDescription values), the hosting one left out.
    Q_PROPERTY(QVariantList features READ featureValues CONSTANT)
    Q_PROPERTY(bool showFeatures READ showFeatures CONSTANT)
    Q_PROPERTY(bool showReload READ showReload CONSTANT)
    Q_PROPERTY(bool showViewDatabase READ showViewDatabase CONSTANT)
    Q_PROPERTY(bool showOnlineSwitch READ showOnlineSwitch CONSTANT)
    /// @brief "toggle_online_drawer_format" with the mode the switch goes to.
    Q_PROPERTY(QString onlineSwitchTitle READ onlineSwitchTitle NOTIFY onlineChanged)
    /// @brief Green while online, red while offline.
    Q_PROPERTY(QColor onlineSwitchColor READ onlineSwitchColor NOTIFY onlineChanged)
    Q_PROPERTY(bool showCloseShift READ showCloseShift CONSTANT)
    Q_PROPERTY(bool showAddLossOfSales READ showAddLossOfSales CONSTANT)

public:
    /// The hosting screen's choices.
    struct Settings {
        QString currentFeatureCode;
        bool hasReload = false;
        bool hasOnlineToggle = false;
        bool showViewDatabase = false;
        bool showCloseShift = false;
        bool showAddLossOfSales = false;
    };
    struct Services {
        std::shared_ptr<POSSession> session;
        std::shared_ptr<UserSessionData> user;
        FeatureNavigator &navigator;
        /// The registered manager of the site and user.
        POSSessionManager &manager;
        PosDrawerHost &host;
    };

    PosDrawerModel(Settings settings, Services services, QObject *parent = nullptr);

    [[nodiscard]] QStringList headerLines() const;
    [[nodiscard]] const QList<FeatureDescription> &features() const { return m_features; }
    [[nodiscard]] QVariantList featureValues() const;
    [[nodiscard]] bool showFeatures() const { return !m_services.user->features.isEmpty(); }
    [[nodiscard]] bool showReload() const { return m_settings.hasReload; }
    [[nodiscard]] bool showViewDatabase() const { return m_settings.showViewDatabase; }
    [[nodiscard]] bool showOnlineSwitch() const;
    [[nodiscard]] QString onlineSwitchTitle() const;
    [[nodiscard]] QColor onlineSwitchColor() const;
    [[nodiscard]] bool showCloseShift() const { return m_settings.showCloseShift; }
    [[nodiscard]] bool showAddLossOfSales() const { return m_settings.showAddLossOfSales; }

    /// The platform gate (the not-supported dialog keeps the drawer open), the drawer closes, the
    /// one-time code, the hosting page closes, then the feature opens behind an open shift; a hosting
    /// page that stays (its user kept what it holds) opens nothing.
    QCoro::Task<> activateFeature(QString code);
    Q_INVOKABLE void activate(const QString &code);
    Q_INVOKABLE void home();
    /// A tap reloads quickly, a long press fully.
    Q_INVOKABLE void reload(bool fullReload);
    Q_INVOKABLE void toggleOnline();
    Q_INVOKABLE void viewDatabase();
    Q_INVOKABLE void closeShift();
    Q_INVOKABLE void addLossOfSales();

Q_SIGNALS:
    void onlineChanged();

private:
    [[nodiscard]] bool isOnline() const;

    Settings m_settings;
    Services m_services;
    QList<FeatureDescription> m_features;
};
