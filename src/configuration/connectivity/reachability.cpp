/*
 * Turns operating system network events and timed TCP connection attempts into connectivity
 * signals. On the event path, deliver reduces the system's state to one kind and emits it. On the
 * probe path, configure starts a timer whose ticks run checkAndReport; that awaits checkNow, which
 * starts one probe per configured address and combines the answers. Each path remembers what it
 * last reported, so an unchanged result emits nothing.
 */
#include "reachability.h"

#include "app/core/coroutines.h"

#include <QCoroFuture>
#include <QNetworkInformation>
#include <QPointer>
#include <QPromise>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace
{
QString kindOf(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return u"ethernet"_s;
    case QNetworkInformation::TransportMedium::Cellular:
        return u"mobile"_s;
    case QNetworkInformation::TransportMedium::WiFi:
        return u"wifi"_s;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return u"bluetooth"_s;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return u"other"_s;
}
} // namespace

void NetworkInformationSource::start()
{
    // A repeated call stops at the first test, so the signals are connected once; after a failed
    // load m_information stays null and a later call tries again.
    if (m_information || !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return;
    }
    m_information = QNetworkInformation::instance();
    connect(m_information, &QNetworkInformation::reachabilityChanged, this, &NetworkInformationSource::deliver);
    connect(m_information, &QNetworkInformation::transportMediumChanged, this, &NetworkInformationSource::deliver);
}

void NetworkInformationSource::deliver()
{
    // Only Disconnected becomes "none"; any other reachability value is reported by its medium.
    const bool disconnected = m_information->reachability() == QNetworkInformation::Reachability::Disconnected;
    const QStringList kinds{disconnected ? u"none"_s : kindOf(m_information->transportMedium())};
    // Both signals lead here, so one change may arrive twice: losing the link gives "none", and a
    // medium change that follows gives "none" again and is dropped.
    if (m_last == kinds) {
        return;
    }
    m_last = kinds;
    Q_EMIT connectivityChanged(kinds);
}

TcpReachabilityChecker::TcpReachabilityChecker(QObject *parent)
    : ReachabilityChecker(parent)
{
    connect(&m_timer, &QTimer::timeout, this, [this] { runDetached(checkAndReport()); });
}

void TcpReachabilityChecker::configure(QList<ReachabilityProbe> probes, std::chrono::milliseconds interval)
{
    m_probes = std::move(probes);
    m_timer.start(interval);
    // The timer first fires after a whole interval, so the first check is started by hand.
    runDetached(checkAndReport());
}

QCoro::Task<bool> TcpReachabilityChecker::checkNow()
{
    // The probes run together; the check takes as long as the slowest one at most.
    std::vector<QCoro::Task<bool>> running;
    for (const ReachabilityProbe &each : std::as_const(m_probes)) {
        running.push_back(probe(each));
    }
    bool connected = false;
    for (auto &task : running) {
        // Awaited apart from the ||, which would otherwise skip the remaining tasks once one had
        // connected; answers true, false still give true.
        const bool reached = co_await std::move(task);
        connected = connected || reached;
    }
    co_return connected;
}

QCoro::Task<bool> TcpReachabilityChecker::probe(ReachabilityProbe probe)
{
    QTcpSocket socket;
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> outcome = promise->future();
    promise->start();
    auto settle = [promise, settled = std::make_shared<bool>(false)](bool connected) {
        // The first outcome wins: exchange returns false once, then true, so an error after the
        // time-out cannot finish the promise again.
        if (std::exchange(*settled, true)) {
            return;
        }
        promise->addResult(connected);
        promise->finish();
    };
    QTimer timer;
    timer.setSingleShot(true);
    // The timer is the context of these connections and, declared after the socket, is destroyed
    // before it, so the socket's destruction no longer reaches settle.
    QObject::connect(&socket, &QTcpSocket::connected, &timer, [settle] { settle(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &timer, [settle] { settle(false); });
    QObject::connect(&timer, &QTimer::timeout, &timer, [settle] { settle(false); });
    timer.start(probe.timeout);
    socket.connectToHost(probe.address, probe.port);
    const bool connected = co_await outcome;
    socket.abort();
    co_return connected;
}

QCoro::Task<> TcpReachabilityChecker::checkAndReport()
{
    QPointer<TcpReachabilityChecker> self(this);
    const bool connected = co_await checkNow();
    // The checker may have been destroyed during the wait, so self is tested before any member is
    // touched.
    if (!self || m_lastReported == connected) {
        co_return;
    }
    m_lastReported = connected;
    Q_EMIT statusChanged(connected);
}
