// The home controller against the fake site: the modules a user's features grant, the two gates of a
// button, the loads with their hourly deletion check and the refresh on reconnection; the side menu's
// entries; the information and language screens' state.
#include "home/home_screen_controller.h"

#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "menu/side_menu_model.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "settings/app_info.h"

#include "account_endpoints.h"
#include "fake_reachability.h"
#include "fake_site.h"
#include "home_fakes.h"
#include "memory_secure_store.h"
#include "one_time_code_answers.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Token = u"token home-key:home-secret"_s;

// Without a third argument "totp" is JSON null, which stands for a feature without code settings.
QJsonObject featureJson(const QString &id, const QString &title, const QJsonValue &totp = QJsonValue())
{
    return QJsonObject{{u"id"_s, id}, {u"title"_s, title}, {u"totp"_s, totp}};
}

// Code and title are the same here, so a title that differs from the code in a later check comes
// from the home screen's own table and not from the grant.
FeatureOut granted(const QString &code, std::optional<TotpOut> totp = std::nullopt)
{
    return FeatureOut{code, code, std::move(totp)};
}

/// The module ids with their buttons' codes, as "VexaPOS: VexaPOS_Sales VexaPOS_Returns".
QStringList moduleLines(const QList<ModuleDescription> &modules)
{
    // A module without buttons is written with its bare colon and no blank behind it, so empty
    // modules can be compared too.
    QStringList lines;
    for (const ModuleDescription &module : modules) {
        QStringList codes;
        for (const FeatureDescription &feature : module.features) {
            codes << feature.code;
        }
        lines << (module.id + u":"_s + (codes.isEmpty() ? QString() : u" "_s + codes.join(u' ')));
    }
    return lines;
}
} // namespace

// Tests of the controller share one log-in, one session manager and one set of recorders, and each
// makes its own controller over them. init() clears the recorders but not the features stored in
// the session, so a test that depends on those stores or serves them itself.
class TestHome : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    MemorySecureStore m_secureStore;
    FakeSite m_site;
    FakeAccountDesk m_desk{{.token = Token, .reasons = {u"Moving"_s}}};
    std::unique_ptr<AppOfflineController> m_offline;
    // Both point into objects owned by m_offline and are valid while it lives. They let a test
    // report a lost or regained connection.
    FakeConnectivitySource *m_connectivity = nullptr;
    FakeReachabilityChecker *m_reachability = nullptr;
    std::shared_ptr<POSSessionManager> m_manager;
    FakeNavigator m_navigator;
    FakeHomeDialogs m_dialogs;
    // The controller's clock. Tests move it forward by hand, so the hourly check can be tested
    // without waiting.
    QDateTime m_now = QDateTime(QDate(2026, 3, 10), QTime(9, 0));

    // The clock is passed as a function that reads m_now at each call, so moving m_now also
    // reaches a controller that already exists. It captures this, so a controller must not outlive
    // the test object.
    std::unique_ptr<HomeScreenController> makeController()
    {
        return std::make_unique<HomeScreenController>(m_manager, UserSessionData::of(), m_navigator, m_dialogs,
                                                      [this] { return m_now; });
    }

    void serveFeatures(const QJsonArray &features)
    {
        FakeUser user = FakeUser::demo(u"home"_s, u"pw"_s);
        user.token = Token;
        user.features = features;
        m_site.addUser(user);
    }

    // Compares the end of the path, so the bare method name is enough, without "/api/method/" and
    // the module in front.
    int requestsTo(const QString &name) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_site.requests()) {
            count += request.path.endsWith(name) ? 1 : 0;
        }
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_environment.closeErrorDialogsWhenShown();
        QVERIFY(m_site.start());
        m_desk.install(m_site);
        auto connectivity = std::make_unique<FakeConnectivitySource>();
        auto reachability = std::make_unique<FakeReachabilityChecker>();
        // The plain pointers have to be taken before the moves below, which leave both unique_ptrs
        // empty.
        m_connectivity = connectivity.get();
        m_reachability = reachability.get();
        m_offline = std::make_unique<AppOfflineController>(std::move(connectivity), std::move(reachability),
                                                           ReachabilitySettings{}, nullptr);
        waitForTask(m_environment.application().logIn(u"home@example.com"_s, u"Home User"_s, m_site.url(), Token,
                                                      u"home"_s));
        m_manager = std::make_shared<POSSessionManager>(m_site.url(), u"home"_s);
    }

    void init()
    {
        m_site.clearRequests();
        m_navigator.opened.clear();
        m_dialogs.shown.clear();
        m_desk.setPendingDeletion(std::nullopt);
    }

    void modulesHoldExactlyTheGrantedButtonsInTableOrder_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("modules");
        // The modules do not depend on the grants: the four are there even if no code has a
        // button, and they are merely empty.
        QTest::newRow("none of the nine")
            << QStringList{u"VexaPOS_Multiple_Printing"_s, u"LthlYPR_Oeipy_Mdvpxt_Sxm_Pfpwnkgf"_s}
            << QStringList{u"VexaPOS:"_s, u"VexaAccounting:"_s, u"VexaMaterialRequest:"_s, u"VexaPOSQuotation:"_s};
        QTest::newRow("payment entry only")
            << QStringList{u"VexaPOS_Payment_Entry"_s}
            << QStringList{u"VexaPOS: VexaPOS_Payment_Entry"_s, u"VexaAccounting:"_s, u"VexaMaterialRequest:"_s,
                           u"VexaPOSQuotation:"_s};
        // The codes come in a jumbled order, Quotation first, yet they are expected in the table's
        // order with Quotation last, so the order of the grants has no effect.
        QTest::newRow("all nine, granted out of order")
            << QStringList{u"VexaPOS_Quotation"_s, u"VexaPOS_Create_Material_Requests"_s, u"VexaPOS_Payment_Entry"_s,
                           u"VexaPOS_Returns"_s, u"VexaPOS_Customer_SOA"_s, u"VexaPOS_Material_Requests_Outward"_s,
                           u"VexaPOS_Return_Invoice"_s, u"VexaPOS_Material_Requests_Inward"_s, u"VexaPOS_Sales"_s}
            << QStringList{u"VexaPOS: VexaPOS_Sales VexaPOS_Return_Invoice VexaPOS_Returns VexaPOS_Payment_Entry"_s,
                           u"VexaAccounting: VexaPOS_Customer_SOA"_s,
                           u"VexaMaterialRequest: VexaPOS_Material_Requests_Inward VexaPOS_Material_Requests_Outward "
                           u"VexaPOS_Create_Material_Requests"_s,
                           u"VexaPOSQuotation: VexaPOS_Quotation"_s};
    }

    void modulesHoldExactlyTheGrantedButtonsInTableOrder()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, modules);
        UserSessionData user;
        for (const QString &code : codes) {
            user.features << granted(code);
        }
        const QList<ModuleDescription> built = HomeModuleBuilder{user, m_navigator, *m_manager}.modules();
        QCOMPARE(moduleLines(built), modules);
        // Module ids have no underscore after "VexaPOS", but the button codes do. Finding
        // "VexaPOS_" in the joined lines therefore means that at least one button was granted.
        QCOMPARE(hasFeatures(built), modules.join(QString()).contains(u"VexaPOS_"_s));
        QCOMPARE(built.at(0).route, std::optional(u"/pos"_s));
        // Accounting has no route of its own, which the absent value says; an empty text would
        // count as a route that is set.
        QCOMPARE(built.at(1).route, std::nullopt);
        QVERIFY(!built.at(1).hasRoute());
        QCOMPARE(built.at(2).route, std::optional(u"/material-request"_s));
        QCOMPARE(built.at(3).route, std::optional(u"/quotation"_s));
    }

    void aButtonPassesThePlatformGateThenTheCodeGateThenOpens()
    {
        // The period of an hour makes it unlikely that the code entered below lapses between its
        // making and its check. The flag true means that the user is asked for a code.
        const TotpOut guarded{u"HOMEKEY"_s, 3600, true};
        waitForTask(UserSessionData::of()->updateFeatures(
            {granted(u"VexaPOS_Sales"_s, guarded), granted(u"VexaPOS_Customer_SOA"_s, guarded),
             granted(u"VexaPOS_Payment_Entry"_s)}));
        auto controller = makeController();
        waitForTask(controller->load());
        // Whatever the load reported must not mix with the pop-ups compared below.
        m_dialogs.shown.clear();
        OneTimeCodeAnswers codes(m_environment.dialogs());

        // Not a code of this platform: the pop-up, no code asked, nothing opened.
        waitForTask(controller->activateFeature({u"VexaPOS_Loyalty"_s, u"x"_s, u"x"_s, [] { return QCoro::Task<>(); }}));
        QCOMPARE(m_dialogs.shown, QStringList{u"not supported"_s});
        QVERIFY(codes.asked.isEmpty());

        // Guarded and closed: nothing opens.
        controller->activate(u"VexaPOS_Sales"_s);
        // The prompt names the button "Sales", although the granted feature is titled
        // "VexaPOS_Sales", so the name is the button's own.
        QTRY_COMPARE(codes.asked, QStringList{u"Sales"_s});
        // Lets events already queued run, so a screen opened by mistake after the gate would be
        // seen by the next check.
        QTest::qWait(0);
        QVERIFY(m_navigator.opened.isEmpty());

        // The right code: the sales screen behind the shift gate; the statement opens without a shift.
        codes.answer = OneTimeCodeAnswers::enterCurrentCode(u"HOMEKEY"_s, 3600);
        controller->activate(u"VexaPOS_Sales"_s);
        QTRY_COMPARE(m_navigator.opened, QStringList{u"shift:Sales"_s});
        controller->activate(u"VexaPOS_Customer_SOA"_s);
        QTRY_COMPARE(m_navigator.opened, (QStringList{u"shift:Sales"_s, u"CustomerStatement"_s}));
        // One question came from the attempt that stayed closed and one from each of the two that
        // opened. A code entered once does not open the next button without asking.
        QCOMPARE(codes.asked.size(), qsizetype(3));
        // No code settings: straight through.
        controller->activate(u"VexaPOS_Payment_Entry"_s);
        QTRY_COMPARE(m_navigator.opened.constLast(), u"shift:PaymentEntry"_s);
        QCOMPARE(codes.asked.size(), qsizetype(3));
        // Sales and Payment Entry belong to this module; the statement, the third grant, is
        // counted under VexaAccounting. An unknown module id gives an empty list instead of
        // failing.
        QCOMPARE(controller->moduleFeatures(u"VexaPOS"_s).size(), 2);
        QVERIFY(controller->moduleFeatures(u"Unknown"_s).isEmpty());
    }

    void loadStoresTheServersFeaturesOnceEachAndChecksDeletionHourly()
    {
        // VexaPOS_Sales is sent twice. The later entry wins and its place counts, so the stored
        // list reads Returns, then "Sales again", while the module still shows Sales first because
        // its order comes from the table.
        serveFeatures({featureJson(u"VexaPOS_Sales"_s, u"Sales"_s), featureJson(u"VexaPOS_Returns"_s, u"Returns"_s),
                       featureJson(u"VexaPOS_Sales"_s, u"Sales again"_s)});
        auto controller = makeController();
        // A new controller counts as loading before load() is called and has no modules yet.
        QVERIFY(controller->isLoading());
        QVERIFY(controller->modules().isEmpty());
        waitForTask(controller->load());
        QVERIFY(!controller->isLoading());
        const QList<FeatureOut> features = UserSessionData::of()->features;
        QCOMPARE(features.size(), qsizetype(2));
        QCOMPARE(features.at(0).id, u"VexaPOS_Returns"_s);
        QCOMPARE(features.at(1).title, u"Sales again"_s);
        QCOMPARE(moduleLines(controller->modules()).constFirst(), u"VexaPOS: VexaPOS_Sales VexaPOS_Returns"_s);
        QCOMPARE(requestsTo(u"get_user_deletion_master_data"_s), 1);
        QCOMPARE(controller->deletionCheck().lastCheck(), std::optional(m_now));

        // Within the hour a reload refreshes the features only; after it, the check runs again.
        m_now = m_now.addSecs(59 * 60);
        waitForTask(controller->reload());
        QCOMPARE(requestsTo(u"get_user_features"_s), 2);
        QCOMPARE(requestsTo(u"get_user_deletion_master_data"_s), 1);
        m_now = m_now.addSecs(2 * 60);
        waitForTask(controller->reload());
        QCOMPARE(requestsTo(u"get_user_deletion_master_data"_s), 2);
        // The reply without a pending deletion still updates the session: the request is offered
        // and no date is left.
        QVERIFY(UserSessionData::of()->enableUserDeletionRequest);
        QCOMPARE(UserSessionData::of()->willDeleteAt, std::nullopt);
    }

    void aFailedRefreshShowsTheSnackbarAndKeepsTheStoredModules()
    {
        // Stored before the load, this feature is what the screen has to fall back on when the
        // site refuses.
        waitForTask(UserSessionData::of()->updateFeatures({granted(u"VexaPOS_Quotation"_s)}));
        m_site.script("GET", u"/api/method/vexa_pos.api.get_user_features"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"No features today"_s)});
        auto controller = makeController();
        waitForTask(controller->load());
        QCOMPARE(m_dialogs.shown, QStringList{u"snackbar: ValidationError / No features today"_s});
        QCOMPARE(moduleLines(controller->modules()).constLast(), u"VexaPOSQuotation: VexaPOS_Quotation"_s);
        // The failure must still end the loading state, or the screen would stay busy behind the
        // snackbar.
        QVERIFY(!controller->isLoading());
    }

    void comingBackOnlineRefreshesOnce()
    {
        serveFeatures({featureJson(u"VexaPOS_Sales"_s, u"Sales"_s)});
        auto controller = makeController();
        waitForTask(controller->load());
        m_site.clearRequests();
        // Made after the first load, so the signals of that load are not counted. Its wait() also
        // needs the spy to exist before the change is reported.
        QSignalSpy rebuilt(controller.get(), &HomeScreenController::modulesChanged);
        m_reachability->report(false);
        m_reachability->report(true);
        QVERIFY(rebuilt.wait());
        // Online follows online here, which is no reconnection, so neither a request nor a rebuild
        // may follow.
        m_reachability->report(true);
        QTest::qWait(50); // time for a second reading, were one made
        QCOMPARE(requestsTo(u"get_user_features"_s), 1);
        QCOMPARE(rebuilt.size(), 1);

        // Closed, the controller no longer listens.
        controller->onClose();
        m_reachability->report(false);
        m_reachability->report(true);
        QTest::qWait(50); // time for a reading, were one made
        QCOMPARE(requestsTo(u"get_user_features"_s), 1);
    }

    void aDeletionWhoseDayHasComeSignsOut()
    {
        // The day began at midnight and m_now is at least 9:00 on that day, so the deletion is
        // already due.
        m_desk.setPendingDeletion(u"2026-03-10 00:00:00"_s);
        auto controller = makeController();
        // The spy has to listen before the load, since the sign-out happens during it.
        QSignalSpy signIn(&m_environment.application(), &Application::signInScreenRequested);
        waitForTask(controller->load());
        QCOMPARE(m_dialogs.shown.size(), 1);
        QVERIFY2(m_dialogs.shown.constFirst().startsWith(u"deleted: Your account will be deleted on"_s),
                 qPrintable(m_dialogs.shown.constFirst()));
        QCOMPARE(m_environment.application().currentSession(), nullptr);
        QCOMPARE(signIn.size(), 1);
        // The load ended the session that the tests share, so it is opened again for whatever runs
        // next.
        waitForTask(m_environment.application().logIn(u"home@example.com"_s, u"Home User"_s, m_site.url(), Token,
                                                      u"home"_s));
    }

    void sideMenuEntriesFollowTheUser_data()
    {
        QTest::addColumn<QList<FeatureOut>>("features");
        QTest::addColumn<std::optional<QString>>("willDeleteAt");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("codeGroup");
        QTest::addColumn<QStringList>("mainGroup");
        // The three lists differ in the entry before "logout": none, the request, or its
        // cancelling.
        const QStringList plain{u"more_info"_s, u"contact_us"_s, u"language"_s, u"logout"_s};
        const QStringList request{u"more_info"_s, u"contact_us"_s, u"language"_s, u"delete_account"_s, u"logout"_s};
        const QStringList cancel{u"more_info"_s, u"contact_us"_s, u"language"_s, u"cancel_delete_account"_s, u"logout"_s};
        // A flag of true marks a feature that asks this user for a code. The code generator is for
        // users who give codes to others, so it stays out of the menu here and appears with false
        // in the next row.
        QTest::newRow("no code holder, deletion not offered")
            << QList<FeatureOut>{granted(u"A"_s, TotpOut{u"k"_s, 30, true})} << std::optional<QString>() << false
            << QStringList() << plain;
        QTest::newRow("a code holder, deletion offered")
            << QList<FeatureOut>{granted(u"A"_s, TotpOut{u"k"_s, 30, false})} << std::optional<QString>() << true
            << QStringList{u"code_generator"_s} << request;
        // The date decides before the flag: a user with a deletion pending has to be able to
        // cancel it even where new requests are not offered.
        QTest::newRow("a pending deletion whatever the flag")
            << QList<FeatureOut>{} << std::optional(u"2026-04-01 10:00:00"_s) << false << QStringList() << cancel;
        // With an interval of 0 no code can be worked out, so the entry would lead to a screen
        // without cards.
        QTest::newRow("a holder without a usable interval")
            << QList<FeatureOut>{granted(u"A"_s, TotpOut{u"k"_s, 0, false})} << std::optional<QString>() << false
            << QStringList() << plain;
    }

    void sideMenuEntriesFollowTheUser()
    {
        QFETCH(QList<FeatureOut>, features);
        QFETCH(std::optional<QString>, willDeleteAt);
        QFETCH(bool, enabled);
        QFETCH(QStringList, codeGroup);
        QFETCH(QStringList, mainGroup);
        UserSessionData user{.fullName = u"Menu User"_s, .features = features, .site = QUrl(u"https://shop.example"_s),
                             .willDeleteAt = willDeleteAt, .enableUserDeletionRequest = enabled};
        const SideMenuEntries entries(user);
        // Reduces a group to its title keys, so order and content are compared in one step.
        const auto keys = [](const QList<SideMenuEntry> &group) {
            QStringList titles;
            for (const SideMenuEntry &entry : group) {
                titles << entry.titleKey;
            }
            return titles;
        };
        QCOMPARE(keys(entries.codeGroup()), codeGroup);
        QCOMPARE(keys(entries.mainGroup()), mainGroup);
        QCOMPARE(entries.mainGroup().constLast().kind, SideMenuEntry::Kind::Logout);
        QCOMPARE(entries.siteAddress(), u"https://shop.example"_s);
    }

    void logListIsTheFolderReversedAndEmptyWithoutIt()
    {
        const QString folder = m_environment.tempPath() + u"/logs"_s;
        // Checked before the folder is made: a folder that does not exist gives an empty list, not
        // an error.
        QCOMPARE(AppInfo::logFiles(folder), QStringList());
        QVERIFY(QDir().mkpath(folder));
        // Created in the order a, c, b, so the expected c, b, a can come neither from the order of
        // creation nor from its reverse.
        for (const QString &name : {u"a.log"_s, u"c.log"_s, u"b.log"_s}) {
            QFile file(folder + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList files = AppInfo::logFiles(folder);
        QCOMPARE(files, (QStringList{folder + u"/c.log"_s, folder + u"/b.log"_s, folder + u"/a.log"_s}));
        QCOMPARE(AppInfo::fileName(files.constFirst()), u"c.log"_s);
        QCOMPARE(AppInfo::logFolder().section(u'/', -1), u"logs"_s);
    }

    void versionLineAndLanguageChoice()
    {
        // The version belongs to the whole application, so it is kept here and put back below.
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QString());
        // An empty version leaves the blanks on both of its sides, which is why two stand before
        // TEST.
        QCOMPARE(AppInfo::versionLine(), u"Build Version:  TEST"_s);
        QCoreApplication::setApplicationVersion(u"2.3.1"_s);
        QCOMPARE(AppInfo::versionLine(), u"Build Version: 2.3.1 TEST"_s);
        QCoreApplication::setApplicationVersion(version);

        LanguageChoice choice;
        QCOMPARE(choice.languages(), (QStringList{u"English"_s, u"العربية"_s}));
        QCOMPARE(choice.selectedLanguage(), u"English"_s);
        choice.setSelectedLanguage(u"العربية"_s);
        // Choosing changes just the choice object; the application stays in English until
        // changeLanguage() is called.
        QCOMPARE(AppLocalizations::instance()->selectedLanguageCode(), u"en"_s);
        choice.changeLanguage();
        QCOMPARE(AppLocalizations::instance()->selectedLanguageCode(), u"ar"_s);
        // The localizations are shared by the whole process, so English is set again for the tests
        // and texts that expect it.
        AppLocalizations::instance()->updateLanguageAndReloadApp(u"en"_s);
    }
};

QTEST_MAIN(TestHome)
#include "tst_home.moc"
