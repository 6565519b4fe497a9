/*
 * Checks how a profile's split and roles give the operation mode, and how a session manager opens,
 * caches, reloads and drops a session. The session test is one long sequence on one manager: no
 * shift, a shift without settings, settings stored, a forced reload, the shift closed. Each step
 * builds on the rows stored before it, so the steps cannot be reordered.
 */
#include "pos_v3/managers/pos_session_manager.h"

#include "app/core/app_localizations.h"
#include "pos_v3/database/pos_database_controller.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets the enum be stored in a test data column and fetched back from it.
Q_DECLARE_METATYPE(SalesOperationMode)

class TestPOSSession : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Raised before use, so the first address is Shop1 and its site name shop1.example.com-8443.
    int m_siteNumber = 0;

    static POSOpenShift shift(const QString &id)
    {
        POSOpenShift open;
        open.id = id;
        open.profile.id = u"POS-1"_s;
        open.timestamp = u"2026-03-01 08:00:00"_s;
        return open;
    }

private Q_SLOTS:
    // Has to run before a manager opens a database, so that the files land in the temporary
    // folder.
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    void operationModeFollowsProfileAndRoles_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("cashier");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<SalesOperationMode>("mode");
        // With both roles missing an unsplit profile still has a mode; the same roles on a split
        // profile throw, as the next test shows.
        QTest::newRow("not split") << false << false << false << SalesOperationMode::SimplePOS;
        QTest::newRow("both roles") << true << true << true << SalesOperationMode::CashierAndSales;
        QTest::newRow("cashier") << true << true << false << SalesOperationMode::Cashier;
        QTest::newRow("sales") << true << false << true << SalesOperationMode::Sales;
    }
    void operationModeFollowsProfileAndRoles()
    {
        QFETCH(bool, split);
        QFETCH(bool, cashier);
        QFETCH(bool, sales);
        QFETCH(SalesOperationMode, mode);
        POSProfile profile;
        profile.separateCashierFromSalesUser = split;
        profile.user = {cashier, sales};
        QCOMPARE(getOperationMode(profile), mode);
    }
    void aSplitProfileNeedsARole()
    {
        POSProfile profile;
        profile.separateCashierFromSalesUser = true;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)getOperationMode(profile));
    }

    void sessionOpensOnTheOpenShiftAndReloadsWhenAsked()
    {
        QStringList loaderRuns;
        const QUrl site(u"https://Shop%1.example.com:8443"_s.arg(++m_siteNumber));
        // The loader notes the profile it was asked for and stores nothing, so the settings have
        // to be saved by hand further down. It captures the list by reference, which is why the
        // list is declared before the manager.
        POSSessionManager manager(site, u"Cashier@example.com"_s, [&](QString profileId) -> QCoro::Task<> {
            loaderRuns.append(profileId);
            co_return;
        });
        // The host is lowered in case and the port joined with a hyphen.
        QCOMPARE(manager.dbController().siteName(), u"shop%1.example.com-8443"_s.arg(m_siteNumber));
        QVERIFY(manager.isSameUser(u"cashier@EXAMPLE.com"_s));

        auto failed = waitForTask(manager.ensureSessionOpened(false));
        QVERIFY(!failed);
        QCOMPARE(failed.failure, m_environment.localizations().translate(u"no_open_session"_s));

        auto shifts = waitForTask(manager.dbController().getPOSShiftRepository());
        waitForTask(shifts.createShift(u"Cashier@example.com"_s, shift(u"SHIFT-1"_s)));
        // Settings missing: the loader runs, and without what it should have stored nothing is cached.
        auto missing = waitForTask(manager.ensureSessionOpened(false));
        QVERIFY(!missing);
        QCOMPARE(loaderRuns, QStringList{u"POS-1"_s});
        QVERIFY(!manager.session());

        POSProfileData settings;
        settings.posProfileId = u"POS-1"_s;
        auto profiles = waitForTask(manager.dbController().getPOSProfileRepository());
        waitForTask(profiles.savePOSProfileSetting(settings));
        auto opened = waitForTask(manager.ensureSessionOpened(false));
        QVERIFY(opened);
        // Still one run: with the settings stored, the session opens without the loader.
        QCOMPARE(loaderRuns.size(), 1);
        QCOMPARE(opened.session->openShift().id, u"SHIFT-1"_s);
        QVERIFY(opened.session->currentTransaction().isOnline());
        // Compares the session itself, so a second one with equal contents would fail.
        QCOMPARE(waitForTask(manager.ensureSessionOpened(false)).session, opened.session);

        // A forced reload is never served from the cached session.
        auto reloaded = waitForTask(manager.ensureSessionOpened(true));
        // The settings are stored by now, yet a forced reload runs the loader again.
        QCOMPARE(loaderRuns.size(), 2);
        QVERIFY(reloaded.session != opened.session);

        // A shift closed elsewhere drops the cached session.
        waitForTask(shifts.setShiftAsClosed(u"SHIFT-1"_s));
        // The shift was closed through the repository, not the manager, so the manager has to look
        // at the stored shift even while it holds a session.
        QVERIFY(!waitForTask(manager.ensureSessionOpened(false)));
        QVERIFY(!manager.session());
    }
};

QTEST_MAIN(TestPOSSession)
#include "tst_pos_session.moc"
