#pragma once

#include "app/core/logging.h"
#include "configuration/connectivity/reachability.h"

#include <QHostAddress>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

/**
 * The reachability settings: two public DNS resolvers probed on port 53. Overridable in the preferences
 * under the same names.
 */
struct ReachabilitySettings {
    QHostAddress firstProbeAddress;
    /// Also the single probe of AppOfflineController::isConnected.
    QHostAddress reachabilityProbeAddress;

    static constexpr auto FirstProbeAddressKey = "reachabilityFirstProbeAddress";
    static constexpr auto ProbeAddressKey = "reachabilityProbeAddress";

    /// The preferences' values, or the shipped ones.
    [[nodiscard]] static ReachabilitySettings fromPreferences();
};

/**
 * @class AppOfflineController
 * The process-wide online flag. Two sources feed it: the operating system's connectivity events (a "none"
 * event is offline at once; any other kind is online only when an immediate probe connects) and the
 * reachability check every 30 seconds (connected or disconnected). It starts optimistic: online.
 */
class AppOfflineController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// @brief Whether the server side may be reached now.
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    /// @brief The value online had before its last update.
    Q_PROPERTY(bool previousOnline READ previousOnline NOTIFY previousOnlineChanged)
    /// @brief The negation of online before its last update.
    Q_PROPERTY(bool previousOffline READ previousOffline NOTIFY previousOfflineChanged)

public:
    static constexpr std::chrono::seconds CheckInterval{30};
    static constexpr std::chrono::seconds ProbeTimeout{3};

    /// Listens to both sources; the reachability checks begin with start(). No default arguments: QML must
    /// take the instance from create().
    AppOfflineController(std::unique_ptr<ConnectivitySource> connectivity,
                         std::unique_ptr<ReachabilityChecker> reliability, ReachabilitySettings settings,
                         QObject *parent);
    ~AppOfflineController() override;

    /// Begins the reachability checks: one at once, then one every CheckInterval. Until the first reports,
    /// the flag stays optimistic.
    void start();

    /// The instance made at start-up (or by a test); null before.
    [[nodiscard]] static AppOfflineController *instance();
    static AppOfflineController *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool online() const { return m_online; }
    [[nodiscard]] bool previousOnline() const { return m_previousOnline; }
    [[nodiscard]] bool previousOffline() const { return m_previousOffline; }

    /// One probe of the reachability probe address; never raises, any failure is false.
    [[nodiscard]] QCoro::Task<bool> isConnected();

Q_SIGNALS:
    void onlineChanged();
    void previousOnlineChanged();
    void previousOfflineChanged();

private:
    void onConnectivityChanged(const QStringList &kinds);
    void onReliabilityChanged(bool connected);
    QCoro::Task<> confirmOnline();
    void record(bool online);

    Logger m_logger;
    std::unique_ptr<ConnectivitySource> m_connectivity;
    std::unique_ptr<ReachabilityChecker> m_reliability;
    ReachabilitySettings m_settings;
    bool m_previousOnline = true;
    bool m_previousOffline = false;
    bool m_online = true;
};
