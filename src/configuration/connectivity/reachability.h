#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkInformation;

/// One reachability probe: a TCP connection to an address and port, given up after the time-out.
struct ReachabilityProbe {
    QHostAddress address;
    quint16 port = 53;
    std::chrono::milliseconds timeout{3000};

    bool operator==(const ReachabilityProbe &) const = default;
};

/**
 * @class ConnectivitySource
 * The operating system's notifications about network interfaces: each event is the list of the current
 * connection kinds ("wifi", "ethernet", "mobile", "bluetooth", "other", or "none"); an event equal to the
 * previous one is not delivered.
 */
class ConnectivitySource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void connectivityChanged(const QStringList &kinds);
};

/**
 * @class NetworkInformationSource
 * Connectivity events from QNetworkInformation. Where no backend exists (a container without
 * NetworkManager) no event ever arrives and the periodic reachability check alone decides.
 */
class NetworkInformationSource : public ConnectivitySource
{
    Q_OBJECT

public:
    using ConnectivitySource::ConnectivitySource;

    /// Loads the system's backend and follows its events; none arrives before.
    void start();

private:
    void deliver();

    QNetworkInformation *m_information = nullptr;
    std::optional<QStringList> m_last;
};

/**
 * @class ReachabilityChecker
 * Tells whether the internet answers, by TCP probes: an immediate check of the configured probes, a
 * single probe, and a periodic check that reports a status only when it differs from the last one.
 */
class ReachabilityChecker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Sets the probes and starts the periodic check (at once, then every interval).
    virtual void configure(QList<ReachabilityProbe> probes, std::chrono::milliseconds interval) = 0;
    /// Probes every configured address once; true when at least one connects.
    [[nodiscard]] virtual QCoro::Task<bool> checkNow() = 0;
    /// True when the connection is made within the probe's time-out (it is closed at once).
    [[nodiscard]] virtual QCoro::Task<bool> probe(ReachabilityProbe probe) = 0;

Q_SIGNALS:
    void statusChanged(bool connected);
};

/**
 * @class TcpReachabilityChecker
 * The reachability checker over real TCP connections.
 */
class TcpReachabilityChecker : public ReachabilityChecker
{
    Q_OBJECT

public:
    explicit TcpReachabilityChecker(QObject *parent = nullptr);

    void configure(QList<ReachabilityProbe> probes, std::chrono::milliseconds interval) override;
    [[nodiscard]] QCoro::Task<bool> checkNow() override;
    [[nodiscard]] QCoro::Task<bool> probe(ReachabilityProbe probe) override;

private:
    QCoro::Task<> checkAndReport();

    QList<ReachabilityProbe> m_probes;
    QTimer m_timer;
    std::optional<bool> m_lastReported;
};
