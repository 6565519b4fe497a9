// The POS drawer's rules: the features it offers, the gates in their order, the entries the hosting
// screen allows and the online switch.

#include "pos_v3/pos_home/pos_drawer_model.h"

#include "../home/home_fakes.h"
#include "pos_drawer_fakes.h"

#include "app/core/app_localizations.h"
#include "identity/feature_out.h"
#include "one_time_code_answers.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Checks PosDrawerModel without a view: a fake navigator records what was opened, a fake host
// records what the drawer asked of its screen, and m_codes answers the one-time code dialog.
// feature builds the entries of a user, with a code gate on request, and drawer puts such a user
// and the current m_session into a new model. init renews the session and empties the records
// before each test, so the recorded lists hold just that test's calls, and tests that act more
// than once clear them in between.
FeatureOut feature(const QString &code, bool needsCode = false)
{
    FeatureOut out{code, code, std::nullopt};
    if (needsCode) {
        // The key and the 3600 have to match those passed to enterCurrentCode in
        // aFeatureOpensThroughItsGates, or the code entered there would not fit this feature.
        out.totp = TotpOut{u"KEY"_s, 3600, true};
    }
    return out;
}
} // namespace

class TestPosDrawer : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    OneTimeCodeAnswers m_codes{m_environment.dialogs()};
    FakeNavigator m_navigator;
    FakeHost m_host;
    std::shared_ptr<POSSessionManager> m_manager;
    std::shared_ptr<POSSession> m_session;

    // Takes m_session as it is at the time of the call, so a test that wants another profile
    // replaces m_session first and then asks for a new drawer. The settings say what the hosting
    // screen allows, the features what the user has.
    std::unique_ptr<PosDrawerModel> drawer(PosDrawerModel::Settings settings, QList<FeatureOut> features)
    {
        auto user = std::make_shared<UserSessionData>();
        user->fullName = u"Sara Cashier"_s;
        user->features = std::move(features);
        return std::make_unique<PosDrawerModel>(std::move(settings),
                                                PosDrawerModel::Services{m_session, user, m_navigator, *m_manager, m_host});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before any database controller is made, so the databases land in the temporary
        // folder. Qt Test runs initTestCase ahead of the first init, which creates one.
        setDatabasesPath(m_environment.tempPath());
        m_manager = std::make_shared<POSSessionManager>(QUrl(u"https://demo.example.com"_s), u"sara"_s);
    }

    void init()
    {
        POSProfileData profile;
        profile.posProfileId = u"Main POS"_s;
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-0007"_s, {}, {}}, profile,
                                                 std::make_shared<POSDatabaseController>(u"drawer"_s));
        // Starts each test online; theOnlineSwitchNamesTheOtherMode relies on this for its first
        // title and colour.
        m_session->resetCurrentTransaction(true);
        m_navigator.opened.clear();
        m_host.calls.clear();
        // The host lives as long as the test object, and aFeatureOpensThroughItsGates leaves this
        // false, so it is set back here.
        m_host.leaves = true;
    }

    void offersTheOtherFeaturesOfTheUser()
    {
        // The current code is given in lower case on purpose: it must still match
        // VexaPOS_Return_Invoice and drop it. VexaPOS_Quotation is not offered either, so four
        // features leave two, in the user's order.
        const auto model = drawer({.currentFeatureCode = u"vexapos_return_invoice"_s},
                                  {feature(u"VexaPOS_Sales"_s), feature(u"VexaPOS_Return_Invoice"_s),
                                   feature(u"VexaPOS_Payment_Entry"_s), feature(u"VexaPOS_Quotation"_s)});
        QCOMPARE(model->headerLines(), (QStringList{u"Sara Cashier"_s, u"Main POS"_s, u"SHIFT-0007"_s}));
        QStringList codes;
        for (const FeatureDescription &offered : model->features()) {
            codes << offered.code;
        }
        QCOMPARE(codes, (QStringList{u"VexaPOS_Sales"_s, u"VexaPOS_Payment_Entry"_s}));
        QVERIFY(model->showFeatures());
        // A user without features gets no feature section at all.
        QVERIFY(!drawer({}, {})->showFeatures());
    }

    void aFeatureOpensThroughItsGates()
    {
        const auto model = drawer({.currentFeatureCode = u"VexaPOS_Sales"_s},
                                  {feature(u"VexaPOS_Sales"_s), feature(u"VexaPOS_Returns"_s, true),
                                   feature(u"VexaPOS_Payment_Entry"_s)});
        waitForTask(model->activateFeature(u"VexaPOS_Payment_Entry"_s));
        // The drawer closes first, then the page, and the navigator opens the new page.
        QCOMPARE(m_host.calls, (QStringList{u"drawer closed"_s, u"page closed"_s}));
        QCOMPARE(m_navigator.opened, QStringList{u"shift:PaymentEntry"_s});

        // A refused code leaves the user on the page, the drawer closed.
        m_host.calls.clear();
        m_navigator.opened.clear();
        // Dismissing the code dialog counts as a refusal. The page is never asked to leave, which
        // shows that the code gate stands before the page gate.
        m_codes.answer = OneTimeCodeAnswers::closeDialog();
        waitForTask(model->activateFeature(u"VexaPOS_Returns"_s));
        QCOMPARE(m_host.calls, QStringList{u"drawer closed"_s});
        QVERIFY(m_navigator.opened.isEmpty());

        m_host.calls.clear();
        // Same feature, now with a fitting code: opened was empty before this call, so the single
        // entry comes from it.
        m_codes.answer = OneTimeCodeAnswers::enterCurrentCode(u"KEY"_s, 3600);
        waitForTask(model->activateFeature(u"VexaPOS_Returns"_s));
        QCOMPARE(m_navigator.opened, QStringList{u"shift:Returns"_s});

        // A page whose user keeps what it holds stays, and nothing opens over it; home neither.
        m_host.calls.clear();
        m_navigator.opened.clear();
        // From here the host refuses to leave. The payment entry needs no code, so the page gate
        // alone stops it.
        m_host.leaves = false;
        waitForTask(model->activateFeature(u"VexaPOS_Payment_Entry"_s));
        QCOMPARE(m_host.calls, (QStringList{u"drawer closed"_s, u"page stays"_s}));
        QVERIFY(m_navigator.opened.isEmpty());
        m_host.calls.clear();
        model->home();
        // home is not awaited, so the comparison is retried until both calls have arrived.
        QTRY_COMPARE(m_host.calls, (QStringList{u"drawer closed"_s, u"page stays"_s}));
    }

    void entriesFollowTheHostingScreen()
    {
        const auto none = drawer({}, {});
        QVERIFY(!none->showReload() && !none->showViewDatabase() && !none->showOnlineSwitch()
                && !none->showCloseShift() && !none->showAddLossOfSales());
        // Calling the actions directly does nothing either: the model checks its settings itself
        // and does not count on the view to hide the entries. Not even the drawer is closed.
        none->reload(true);
        none->closeShift();
        QVERIFY(m_host.calls.isEmpty());

        const auto all = drawer({.hasReload = true,
                                 .hasOnlineToggle = true,
                                 .showViewDatabase = true,
                                 .showCloseShift = true,
                                 .showAddLossOfSales = true},
                                {});
        all->reload(false);
        all->reload(true);
        all->toggleOnline();
        all->closeShift();
        all->addLossOfSales();
        all->viewDatabase();
        // Six actions with two calls each make 12: one closes the drawer, the other is the
        // action's own. Some may arrive late, hence the retry.
        QTRY_COMPARE(m_host.calls.size(), 12);
        QCOMPARE(m_host.calls.filter(u"drawer closed"_s).size(), 6);
        QVERIFY(m_host.calls.contains(u"full reload"_s));
        // The name comes from the controller that init created as "drawer".
        QVERIFY(m_host.calls.contains(u"database POS-drawer.db"_s));
    }

    void theOnlineSwitchNamesTheOtherMode()
    {
        const auto model = drawer({.hasOnlineToggle = true}, {});
        AppLocalizations &localizations = *AppLocalizations::instance();
        // While online the title names offline, the mode a press would switch to.
        QCOMPARE(model->onlineSwitchTitle(),
                 localizations.valueOfFormat(u"toggle_online_drawer_format"_s, {localizations.translate(u"offline"_s)}));
        QCOMPARE(model->onlineSwitchColor(), QColor(0x00, 0xBC, 0x35));
        // Listens before the mode changes, so the one signal is caught; the same model then shows
        // the new colour without being rebuilt.
        QSignalSpy changed(model.get(), &PosDrawerModel::onlineChanged);
        m_session->resetCurrentTransaction(false);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model->onlineSwitchColor(), QColor(0xFF, 0x26, 0x50));
        POSProfileData forced = m_session->profileData();
        forced.forceOnlineMode = true;
        // A forced online mode wins over hasOnlineToggle: the screen asks for the switch and still
        // gets none. The changed profile needs a new session and a new drawer to take effect.
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-0007"_s, {}, {}}, forced,
                                                 std::make_shared<POSDatabaseController>(u"drawer"_s));
        QVERIFY(!drawer({.hasOnlineToggle = true}, {})->showOnlineSwitch());
    }
};

QTEST_MAIN(TestPosDrawer)
#include "tst_pos_drawer.moc"
