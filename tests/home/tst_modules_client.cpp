// The real client against the demo site's endpoints: after the window has turned to portrait and back,
// on home and on the sales screen (opened by keyboard behind a new shift), every module and every
// feature of home opens by pointer, and home comes back each time.

#include "client_under_test.h"
#include "pos_v3/database/pos_database_controller.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "periphery_endpoints.h"
#include "pos_demo_site.h"
#include "root_window.h"
#include "screen_fit.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
}

class TestModulesClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;

    /// Turns the window to portrait and back, waiting for each layout.
    static void turn(RootWindow &window, QSize landscape)
    {
        for (const QSize size : {QSize(400, 800), QSize(720, 1280), landscape}) {
            window.window->resize(size);
            QTRY_COMPARE(window.window->contentItem()->size(), QSizeF(size));
            QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
        }
    }

    /// Back to home through the back arrows (or the home button) of the screens opened, by pointer.
    static bool backHome(RootWindow &window)
    {
        for (int step = 0; step < 4 && window.topScreen() != "homeScreen"_L1; ++step) {
            // A screen still loading may show neither yet.
            const bool ready = TestWaits::waitFor([&window] {
                const QString top = window.topScreen();
                return top == "homeScreen"_L1 || (!top.isEmpty() && (window.find(u"appBarBack"_s) || window.find(u"appBarHome"_s)));
            }, TestWaits::Bound);
            if (!ready || window.topScreen() == "homeScreen"_L1) {
                break;
            }
            const QString left = window.topScreen();
            if (!window.click(window.find(u"appBarBack"_s) ? u"appBarBack"_s : u"appBarHome"_s)) {
                return false;
            }
            if (!TestWaits::waitFor([&window, &left] { return window.topScreen() != left && !window.topScreen().isEmpty(); }, TestWaits::Bound)) {
                return false;
            }
        }
        return TestWaits::waitFor([&window] { return window.topScreen() == "homeScreen"_L1; }, TestWaits::Bound);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        FakeDraftInvoices drafts = addPosEndpoints(m_site);
        addPeripheryEndpoints(m_site);
        drafts.setInvoiceDesk(addOrderEndpoints(m_site));
        addListingEndpoints(m_site);
        FakePaymentEntries().install(m_site);
        QVERIFY(m_site.start());
    }

    void everyModuleOpensAfterTheWindowTurned()
    {
        ClientUnderTest client(m_environment);
        RootWindow &window = client.window;
        const QSize landscape(1366, 768);
        window.window->resize(landscape);
        m_site.addUser(FakeUser::demo(u"modules@example.com"_s, Password));
        QVERIFY(signInThroughForm(window, m_site.url(), u"modules@example.com"_s, Password));

        // The sales screen behind a new shift turns with the window, then goes back home.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Sales"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.topScreen() == u"openShiftScreen"_s && window.find(u"profile_Main POS"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"openingAmount_Cash"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"salesTransactionScreen"_s, TestWaits::Bound);
        // The screen reached by keyboard takes the keys at once: its shortcut puts the focus in the search.
        QQuickItem *sales = window.find(u"salesTransactionScreen"_s);
        QTRY_VERIFY(window.window->activeFocusItem() == sales || sales->isAncestorOf(window.window->activeFocusItem()));
        QTest::keyClick(window.window, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(window.find(u"itemSearchField"_s)->hasActiveFocus());
        turn(window, landscape);
        QVERIFY(backHome(window));
        turn(window, landscape);

        // Each module's own home and each feature, opened by pointer from home.
        const QStringList modules{u"moduleHeader_VexaPOS"_s, u"moduleHeader_VexaMaterialRequest"_s,
                                  u"moduleHeader_VexaPOSQuotation"_s};
        const QStringList features{u"feature_VexaPOS_Return_Invoice"_s,
                                   u"feature_VexaPOS_Payment_Entry"_s,
                                   u"feature_VexaPOS_Customer_SOA"_s,
                                   u"feature_VexaPOS_Material_Requests_Inward"_s,
                                   u"feature_VexaPOS_Material_Requests_Outward"_s,
                                   u"feature_VexaPOS_Create_Material_Requests"_s,
                                   u"feature_VexaPOS_Quotation"_s};
        for (const QString &entry : modules + features) {
            QTRY_VERIFY2(window.find(entry), qPrintable(entry));
            QVERIFY2(window.click(entry), qPrintable(entry));
            QVERIFY2(TestWaits::waitFor([&window] {
                         const QString top = window.topScreen();
                         return !top.isEmpty() && top != "homeScreen"_L1;
                     }, TestWaits::Bound),
                     qPrintable(entry + u" opened nothing"_s));
            QVERIFY2(backHome(window), qPrintable(entry + u": no way back home from "_s + window.topScreen()));
        }

        // The returns ask for the supervisor's code first.
        QVERIFY(window.click(u"feature_VexaPOS_Returns"_s));
        QTRY_VERIFY(window.find(u"oneTimeCodeInput"_s));
        QVERIFY(window.click(u"oneTimeCodeClose"_s));
        QTRY_VERIFY(!window.find(u"oneTimeCodeInput"_s));
        QCOMPARE(window.topScreen(), u"homeScreen"_s);

        // In a window shorter than the modules, Tab scrolls each feature it reaches into sight.
        window.window->resize(400, 800);
        QTRY_COMPARE(window.window->contentItem()->size(), QSizeF(400, 800));
        QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
        for (const QString &feature : features) {
            QVERIFY2(window.tabTo(feature), qPrintable(feature));
            QQuickItem *focused = window.find(feature);
            QTRY_VERIFY2(focused->mapToScene({0, 0}).y() >= 0
                             && focused->mapToScene({0, focused->height()}).y() <= window.window->height(),
                         qPrintable(feature + u" is out of sight"_s));
        }
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestModulesClient)
#include "tst_modules_client.moc"
