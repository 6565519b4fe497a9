#pragma once

#include "configuration/connectivity/app_offline_controller.h"
#include "configuration/connectivity/reachability.h"

#include <memory>

/**
 * @class FakeReachabilityChecker
 * A reachability checker whose answers the test sets; it records the probes it was given.
 */
class FakeReachabilityChecker : public ReachabilityChecker
{
public:
    void configure(QList<ReachabilityProbe> newProbes, std::chrono::milliseconds newInterval) override
    {
        probes = std::move(newProbes);
        interval = newInterval;
    }
    QCoro::Task<bool> checkNow() override
    {
        ++checks;
        co_return reachable;
    }
    QCoro::Task<bool> probe(ReachabilityProbe probe) override
    {
        probed.append(probe);
        co_return reachable;
    }

    /// Reports a status as the periodic check would.
    void report(bool connected) { Q_EMIT statusChanged(connected); }

    bool reachable = true;
    int checks = 0;
    QList<ReachabilityProbe> probes;
    QList<ReachabilityProbe> probed;
    std::chrono::milliseconds interval{0};
};

/// Connectivity events sent by the test.
class FakeConnectivitySource : public ConnectivitySource
{
public:
    void send(const QStringList &kinds) { Q_EMIT connectivityChanged(kinds); }
};

/// An offline controller whose site is reachable, as on a till with a working network.
inline std::unique_ptr<AppOfflineController> onlineController()
{
    auto reachability = std::make_unique<FakeReachabilityChecker>();
    FakeReachabilityChecker &online = *reachability;
    auto controller = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                             std::move(reachability), ReachabilitySettings{}, nullptr);
    online.report(true);
    return controller;
}
