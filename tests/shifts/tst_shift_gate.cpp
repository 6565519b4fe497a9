// The roads to a POS module behind an open shift and to the close-shift screen and back, on a real
// database file, with the screens faked: which screen comes first, when the master data is loaded
// afresh, what a failure shows, and a shift the server opened before a restart.

#include "shift_fixtures.h"
#include "shift_site.h"

#include "app/core/app_localizations.h"
#include "app/core/instance_locator.h"
#include "pos_v3/helpers/check_pos_open_shift.h"
#include "pos_v3/helpers/open_close_shift.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/shifts/cubit/open_shift/open_shift_cubit.h"
#include "test_environment.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ShiftFixtures;

namespace
{
// Stands in for the real screens: it counts each showing, keeps the error texts in order, and
// answers from the fields a test sets beforehand. In its default state both screens answer with an
// empty optional, which is the user going back.
class FakeShiftScreens : public PosShiftScreens
{
public:
    QCoro::Task<std::optional<QString>> showOpenShift(POSSessionManager &manager) override
    {
        ++openShiftScreens;
        if (openShift) {
            co_return co_await openShift(manager);
        }
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> showCloseShift(POSSessionManager &) override
    {
        ++closeShiftScreens;
        co_return closeResult;
    }
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors.append(message);
        co_return;
    }

    /// What the open-shift screen does; none: the user goes back.
    std::function<QCoro::Task<std::optional<QString>>(POSSessionManager &)> openShift;
    // Three answers: true for a closed shift, false for one not closed, empty for a user who went
    // back.
    std::optional<bool> closeResult;
    int openShiftScreens = 0;
    int closeShiftScreens = 0;
    QStringList errors;
};
} // namespace

// QTest::addColumn accepts only types declared to the meta-type system, so the data table below
// needs this for its optional column.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestShiftGate : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    FakeShiftDesk m_desk;
    std::unique_ptr<FakePrinter> m_printer;
    // Raised by init() before every test and every data row. User, shift and profile ids are built
    // from it, so rows left in the shared databases path by one test are not taken for another's.
    int m_userNumber = 0;
    UserSessionData m_user;
    std::unique_ptr<POSSessionManager> m_manager;
    FakeShiftScreens m_screens;
    /// The profiles the master-data loader ran for; it stores their settings unless told otherwise.
    QStringList m_loads;
    // When false, the loader still records its call in m_loads but leaves the settings missing.
    bool m_loaderStores = true;
    // The sessions handed to the module opener, one entry for each opening. Comparing two entries
    // compares pointers, so equality means the very same session.
    QList<std::shared_ptr<POSSession>> m_modules;

    // The loader writes through whatever m_manager holds when it runs, not through the manager it
    // was given to; m_manager must therefore be set before a road that loads.
    std::unique_ptr<POSSessionManager> makeManager()
    {
        return std::make_unique<POSSessionManager>(m_user.site, m_user.userId, [this](QString profileId) -> QCoro::Task<> {
            m_loads.append(profileId);
            if (m_loaderStores) {
                co_await storeSettings(profileId);
            }
        });
    }

    // Stores settings that carry nothing but the profile id, which is enough for a session of that
    // profile to open.
    QCoro::Task<> storeSettings(QString profileId)
    {
        POSProfileData settings;
        settings.posProfileId = profileId;
        auto profiles = co_await m_manager->dbController().getPOSProfileRepository();
        co_await profiles.savePOSProfileSetting(settings);
    }

    /// The user's shift; every test's has an id of its own, as the server's shifts have.
    [[nodiscard]] POSOpenShift userShift() const
    {
        POSOpenShift shift = openShift();
        shift.id = u"SHIFT-GATE-%1"_s.arg(m_userNumber);
        shift.profile.id = u"POS-GATE-%1"_s.arg(m_userNumber);
        return shift;
    }

    // Writes the shift straight into the local database. The fake server is not told of it.
    void storeShift()
    {
        auto shifts = waitForTask(m_manager->dbController().getPOSShiftRepository());
        waitForTask(shifts.createShift(m_user.userId, userShift()));
    }

    // Blocks until the whole road has ended, so a test can check screens, loads and modules right
    // after the call.
    void navigate()
    {
        waitForTask(navigateWithPosShift(
            m_screens,
            [this](std::shared_ptr<POSSession> session) -> QCoro::Task<> {
                m_modules.append(std::move(session));
                co_return;
            },
            *m_manager));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The path is set before init() makes the first manager, and the desk is installed before
        // the site starts.
        setDatabasesPath(m_environment.tempPath());
        m_desk.install(m_site);
        QVERIFY(m_site.start());
        m_printer = std::make_unique<FakePrinter>(m_environment.localizations());
    }

    void init()
    {
        m_user = shiftUser(m_site, u"gate-%1@example.com"_s.arg(++m_userNumber));
        m_manager = makeManager();
        // A fresh fake clears the counters, the errors and any openShift handler of the previous
        // test together.
        m_screens = FakeShiftScreens();
        m_loads.clear();
        m_loaderStores = true;
        m_modules.clear();
    }

    void cleanup()
    {
        // The sessions kept here are released before the manager they were opened through.
        m_modules.clear();
        m_manager.reset();
    }

    void withAnOpenShiftTheModuleOpensAtOnce()
    {
        storeShift();
        // With the settings already stored the road has nothing to load, hence the empty m_loads
        // below.
        waitForTask(storeSettings(userShift().profile.id));
        navigate();
        QCOMPARE(m_screens.openShiftScreens, 0);
        QVERIFY(m_loads.isEmpty());
        QCOMPARE(m_modules.size(), 1);
        QCOMPARE(m_modules[0]->openShift().id, userShift().id);
        QVERIFY(m_screens.errors.isEmpty());
    }

    void aModuleOpenedAfterASaleKeepsTheSession()
    {
        storeShift();
        // No settings are stored here, so this first road runs the loader, which stores them; the
        // second road finds them.
        navigate();
        auto store = waitForTask(m_manager->dbController().getPOSTransactionRepository());
        POSTransaction sold = sale(10, {{u"Cash"_s, 10}});
        sold.shiftId = userShift().id;
        const QString soldId = waitForTask(store.createTransaction(sold));
        // The sale must be more than a draft for this case: a completed sale of the shift lies
        // between the two roads.
        waitForTask(store.markNonDraft(soldId));
        navigate();
        QCOMPARE(m_modules.size(), 2);
        QCOMPARE(m_modules[1], m_modules[0]);
        QCOMPARE(m_loads.size(), 1); // settings were missing the first time only
    }

    void leavingTheOpenShiftScreenEndsTheRoadSilently()
    {
        navigate();
        QCOMPARE(m_screens.openShiftScreens, 1);
        QVERIFY(m_modules.isEmpty());
        QVERIFY(m_screens.errors.isEmpty());
        QVERIFY(m_loads.isEmpty());
    }

    void aShiftOpenedOnTheRoadLoadsTheMasterDataAfresh()
    {
        // Because the settings are present already, the load counted below can only come from the
        // shift having just been opened.
        waitForTask(storeSettings(userShift().profile.id)); // from an earlier shift
        m_screens.openShift = [this](POSSessionManager &) -> QCoro::Task<std::optional<QString>> {
            // The shift has to be in the database before the screen returns its profile id, since
            // the road goes on to open a session on it.
            storeShift();
            co_return userShift().profile.id;
        };
        navigate();
        QCOMPARE(m_loads, QStringList{userShift().profile.id});
        QCOMPARE(m_modules.size(), 1);
    }

    void aSessionThatCannotOpenShowsOneError()
    {
        storeShift();
        m_loaderStores = false; // the download was cancelled
        navigate();
        // Comparing the whole list checks both the text and that there was exactly one error.
        QCOMPARE(m_screens.errors,
                 QStringList{m_environment.localizations().valueOfFormat(u"pos_profile_data_not_found_template"_s,
                                                                         {userShift().profile.id})});
        QVERIFY(m_modules.isEmpty());
    }

    void aShiftTheServerOpenedBeforeARestartIsStoredNotOpenedAgain()
    {
        // The desk keeps its shifts across tests, so the count is compared with this starting
        // value instead of a fixed number.
        const int serverShifts = int(m_desk.shifts().size());
        {
            // The inner block destroys the opener before the manager it works on is replaced.
            OpenShiftCubit opener(*m_manager, m_user, m_printer->service);
            waitForTask(opener.getProfiles());
            opener.selectProfile(u"Main POS"_s);
            // Makes only the local insert fail: the server opens the shift, but the client cannot
            // record it, and openShift() returns the message for that.
            const QString trigger = breakWrites(*m_manager, u"POSShiftEntity"_s, u"INSERT"_s);
            QCOMPARE(waitForTask(opener.openShift()),
                     m_environment.localizations().translate(u"shift_opened_not_saved"_s));
            // Inserts must work again before the restart, or the road below could not store the
            // shift either.
            repairWrites(*m_manager, trigger);
        }
        // The client starts again: a new manager of the same site and user.
        m_manager = makeManager();
        ShiftEvents events;
        navigate();
        QCOMPARE(m_screens.openShiftScreens, 0);
        // The one added shift is the opener's; the road itself asked the server for no second one.
        QCOMPARE(int(m_desk.shifts().size()), serverShifts + 1);
        QCOMPARE(m_modules.size(), 1);
        QCOMPARE(m_modules[0]->openShift().id, m_desk.shifts().last().id);
        QCOMPARE(m_loads, QStringList{u"Main POS"_s});

        // Recorded once: the next road finds the shift as any other.
        navigate();
        // Still one load in total, as the shift and its settings are now both stored.
        QCOMPARE(m_loads.size(), 1);
        QCOMPARE(m_modules[1], m_modules[0]);
    }

    void closingLeavesTheCallingPageOnlyWhenClosed_data()
    {
        QTest::addColumn<std::optional<bool>>("result");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("closed") << std::optional(true) << true;
        QTest::newRow("not closed") << std::optional(false) << false;
        // The empty optional is a case apart from false, though the calling page stays in both.
        QTest::newRow("went back") << std::optional<bool>() << false;
    }
    void closingLeavesTheCallingPageOnlyWhenClosed()
    {
        QFETCH(std::optional<bool>, result);
        // openCloseShift() is passed no manager, so one is registered in the locator for it.
        auto registered = InstanceLocator::instance().putOver(std::shared_ptr<POSSessionManager>(makeManager()));
        m_screens.closeResult = result;
        bool left = false;
        waitForTask(openCloseShift(m_screens, [&left] { left = true; }));
        QCOMPARE(m_screens.closeShiftScreens, 1);
        // Compares with the "leaves" column of the current row.
        QTEST(left, "leaves");
        // Replaces the registered manager with a null pointer so that it does not outlast this
        // row.
        InstanceLocator::instance().putOver(std::shared_ptr<POSSessionManager>());
    }

    void closingWithoutARegisteredManagerDoesNothing()
    {
        // Registers null explicitly, so the result does not depend on which tests ran before. The
        // close-shift screen must then not even be shown.
        InstanceLocator::instance().putOver(std::shared_ptr<POSSessionManager>());
        bool left = false;
        waitForTask(openCloseShift(m_screens, [&left] { left = true; }));
        QCOMPARE(m_screens.closeShiftScreens, 0);
        QVERIFY(!left);
    }
};

QTEST_MAIN(TestShiftGate)
#include "tst_shift_gate.moc"
