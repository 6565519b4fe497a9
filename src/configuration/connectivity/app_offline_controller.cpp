/*
 * Tracks whether the application is online, from changes of the network interfaces and from a
 * reachability checker. Both report through signals connected in the constructor and end in
 * record, which updates the state and announces what changed. Having no interface counts as
 * offline at once, while a present one must first pass a check. start() gives the checker its
 * probes and interval, which construction alone does not do.
 */
#include "app_offline_controller.h"

#include "app/core/coroutines.h"

#include <QJSEngine>
#include <QPointer>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace
{
AppOfflineController *s_offlineController = nullptr;

QHostAddress addressSetting(const char *key, const QString &shipped)
{
    // QHostAddress parses IP addresses and resolves no names, so a host name or a mistyped setting
    // gives a null address and the shipped one is used.
    const QHostAddress address(QSettings().value(QString::fromLatin1(key), shipped).toString());
    return address.isNull() ? QHostAddress(shipped) : address;
}
} // namespace

ReachabilitySettings ReachabilitySettings::fromPreferences()
{
    return ReachabilitySettings{addressSetting(FirstProbeAddressKey, u"8.8.8.8"_s),
                                addressSetting(ProbeAddressKey, u"1.1.1.1"_s)};
}

AppOfflineController::AppOfflineController(std::unique_ptr<ConnectivitySource> connectivity,
                                           std::unique_ptr<ReachabilityChecker> reliability,
                                           ReachabilitySettings settings, QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"AppOfflineController"_s))
    , m_connectivity(std::move(connectivity))
    , m_reliability(std::move(reliability))
    , m_settings(std::move(settings))
{
    // The first controller registers itself; a second one neither replaces it nor, in its
    // destructor, clears it.
    if (!s_offlineController) {
        s_offlineController = this;
    }
    connect(m_connectivity.get(), &ConnectivitySource::connectivityChanged, this,
            &AppOfflineController::onConnectivityChanged);
    connect(m_reliability.get(), &ReachabilityChecker::statusChanged, this, &AppOfflineController::onReliabilityChanged);
}

void AppOfflineController::start()
{
    // Both probes are DNS resolvers, which do answer TCP on port 53.
    m_reliability->configure({ReachabilityProbe{m_settings.firstProbeAddress, 53, ProbeTimeout},
                              ReachabilityProbe{m_settings.reachabilityProbeAddress, 53, ProbeTimeout}},
                             CheckInterval);
}

AppOfflineController::~AppOfflineController()
{
    if (s_offlineController == this) {
        s_offlineController = nullptr;
    }
}

AppOfflineController *AppOfflineController::instance()
{
    return s_offlineController;
}

AppOfflineController *AppOfflineController::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could take ownership and delete an object that belongs to C++. A
    // controller must be constructed before QML first uses the type.
    QJSEngine::setObjectOwnership(s_offlineController, QJSEngine::CppOwnership);
    return s_offlineController;
}

// Asks the second probe address once and returns the answer without passing it to record itself.
QCoro::Task<bool> AppOfflineController::isConnected()
{
    // A named probe: GCC 12 mishandles an aggregate temporary inside a co_await expression.
    const ReachabilityProbe probe{m_settings.reachabilityProbeAddress, 53, ProbeTimeout};
    const bool connected = co_await m_reliability->probe(probe);
    co_return connected;
}

void AppOfflineController::onConnectivityChanged(const QStringList &kinds)
{
    m_logger.info(u"Connectivity Changed: "_s + kinds.join(u", "_s));
    if (kinds.contains(u"none"_s)) {
        record(false);
        return;
    }
    // A connected interface says nothing about the internet; the probe decides.
    runDetached(confirmOnline());
}

QCoro::Task<> AppOfflineController::confirmOnline()
{
    // Nobody awaits this coroutine, so the controller may be destroyed during the check; the
    // guarded pointer is then null and no member is touched.
    QPointer<AppOfflineController> self(this);
    const bool connected = co_await m_reliability->checkNow();
    // A failed check records nothing here; offline is recorded by the other two handlers.
    if (self && connected) {
        record(true);
    }
}

void AppOfflineController::onReliabilityChanged(bool connected)
{
    m_logger.info(u"Reliability Changed: "_s + (connected ? u"connected"_s : u"disconnected"_s));
    record(connected);
}

// Shifts the state into the previous pair on every call, even a repeated one. From online,
// record(false) gives previousOnline true; a second record(false) makes it false and
// previousOffline true.
void AppOfflineController::record(bool online)
{
    const bool wasOnline = m_online;
    const bool wasPreviousOnline = m_previousOnline;
    const bool wasPreviousOffline = m_previousOffline;
    m_previousOnline = wasOnline;
    m_previousOffline = !wasOnline;
    m_online = online;
    // The signals come after all three fields are set, so a slot that reads another field sees the
    // new state.
    if (m_previousOnline != wasPreviousOnline) {
        Q_EMIT previousOnlineChanged();
    }
    if (m_previousOffline != wasPreviousOffline) {
        Q_EMIT previousOfflineChanged();
    }
    if (m_online != wasOnline) {
        Q_EMIT onlineChanged();
    }
}
