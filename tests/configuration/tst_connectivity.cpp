// The connectivity monitor: operating-system events and the periodic reachability check feed one
// online flag, each through a seam the test drives; and the real TCP probe on loopback.

#include "configuration/connectivity/app_offline_controller.h"

#include "fake_reachability.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestConnectivity : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<AppOfflineController> m_controller;
    // This pointer and the next are not owning: the controller owns both fakes, so they are valid
    // only while it lives.
    FakeConnectivitySource *m_source = nullptr;
    FakeReachabilityChecker *m_checker = nullptr;

    // In the order online, previousOnline, previousOffline, so that one comparison checks the
    // whole state.
    QList<bool> flags() const
    {
        return {m_controller->online(), m_controller->previousOnline(), m_controller->previousOffline()};
    }

private Q_SLOTS:
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        auto source = std::make_unique<FakeConnectivitySource>();
        auto checker = std::make_unique<FakeReachabilityChecker>();
        // The plain pointers are taken before the moves below, which leave both unique_ptrs empty.
        m_source = source.get();
        m_checker = checker.get();
        m_controller = std::make_unique<AppOfflineController>(std::move(source), std::move(checker),
                                                              ReachabilitySettings::fromPreferences(), nullptr);
    }

    void cleanup()
    {
        // Released in the reverse order of init(), so the controller never outlives its
        // environment.
        m_controller.reset();
        m_environment.reset();
    }

    void startsOnlineAndProbesTwoResolvers()
    {
        QCOMPARE(flags(), (QList<bool>{true, true, false}));
        // Nothing is probed before the start (the client's first frame).
        QVERIFY(m_checker->probes.isEmpty());
        // Starting sets the 30 second interval and the two probes, both on port 53 with a 3 second
        // limit, but leaves the flags as they were.
        m_controller->start();
        QCOMPARE(flags(), (QList<bool>{true, true, false}));
        QCOMPARE(m_checker->interval, 30s);
        const ReachabilitySettings settings = ReachabilitySettings::fromPreferences();
        QCOMPARE(m_checker->probes, (QList<ReachabilityProbe>{{settings.firstProbeAddress, 53, 3s},
                                                              {settings.reachabilityProbeAddress, 53, 3s}}));
    }

    void noneIsOfflineAtOnceAndAConnectionNeedsAProbe()
    {
        QSignalSpy onlineChanged(m_controller.get(), &AppOfflineController::onlineChanged);
        // Makes the probes fail until it is set back further down.
        m_checker->reachable = false;
        m_source->send({u"none"_s});
        QCOMPARE(flags(), (QList<bool>{false, true, false}));
        // "none" needs no confirmation: the flag is already down and no check was made.
        // previousOnline is still true.
        QCOMPARE(m_checker->checks, 0);

        m_source->send({u"wifi"_s}); // a Wi-Fi without internet
        // The probe runs asynchronously, so the test waits for it. It fails, and the flags stay as
        // they were.
        QTRY_COMPARE(m_checker->checks, 1);
        QCOMPARE(flags(), (QList<bool>{false, true, false}));

        m_checker->report(false); // the periodic check: still disconnected
        // The periodic report is what moves the two previous flags here: previousOnline falls and
        // previousOffline rises.
        QCOMPARE(flags(), (QList<bool>{false, false, true}));
        m_checker->reachable = true;
        m_source->send({u"ethernet"_s});
        QTRY_COMPARE(m_controller->online(), true);
        // Two changes in all: offline at "none" and online at "ethernet". The failed Wi-Fi probe
        // and the periodic report found the flag already down and gave no signal.
        QCOMPARE(onlineChanged.size(), 2);

        QStringList lines;
        for (const LogRecord &record : m_environment->logHistory().records()) {
            lines.append(record.message);
        }
        QVERIFY(lines.contains(u"Connectivity Changed: none"_s));
        QVERIFY(lines.contains(u"Reliability Changed: disconnected"_s));
    }

    void theTcpProbeConnectsOnlyWhereSomethingListens()
    {
        TcpReachabilityChecker checker;
        QTcpServer server;
        // Without a port given, the system picks a free one, so the test cannot collide with a
        // running service.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QVERIFY(waitForTask(checker.probe({QHostAddress::LocalHost, server.serverPort(), 1s})));
        // Read before close(), since a server that no longer listens reports port 0. The second
        // probe then goes to the same port with nothing behind it.
        const quint16 port = server.serverPort();
        server.close();
        QVERIFY(!waitForTask(checker.probe({QHostAddress::LocalHost, port, 1s})));
    }
};

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
