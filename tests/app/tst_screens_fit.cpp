// Every screen family of the real client against the demo site fits its window: in a full-screen 1366 × 768
// display, in portrait 720 × 1280 and in the narrowest window (400 × 800), in English and in Arabic, the
// screen's primary actions lie in the window (or in the content of a list or page that scrolls there) and
// no shown text is cut with an ellipsis. The sales screen is checked with its own tests.

#include "account_endpoints.h"
#include "client_under_test.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "periphery_endpoints.h"
#include "pos_demo_site.h"
#include "root_window.h"
#include "screen_fit.h"
#include "test_environment.h"

#include <QTest>

using namespace Qt::StringLiterals;

/// Stops the test at the first screen that does not fit.
#define VERIFY_FITS(...)                                                                                     \
    do {                                                                                                     \
        verifyFits(__VA_ARGS__);                                                                             \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

namespace
{
const QString UserId = u"fit@example.com"_s;
const QString Password = u"secret"_s;
} // namespace

class TestScreensFit : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::optional<FakeDraftInvoices> m_drafts;

    /// Turns the window through every size on the screen on top: its actions in reach, its texts whole
    /// (unless `wholeTexts` is false).
    static void verifyFits(RootWindow &window, const QString &screen, const QStringList &actions,
                           bool wholeTexts = true)
    {
        QTRY_COMPARE(window.topScreen(), screen);
        for (const auto &[sizeName, size] : ScreenFit::windowSizes()) {
            window.window->resize(size);
            QTRY_COMPARE(window.window->size(), size);
            QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
            const QString where = screen + u" at "_s + sizeName;
            const QStringList unreachable = ScreenFit::unreachable(*window.window, actions);
            const QStringList elided = ScreenFit::elidedTexts(window.window->contentItem());
            QVERIFY2(unreachable.isEmpty(), qPrintable(where + u": "_s + unreachable.join(u"; "_s)));
            QVERIFY2(!wholeTexts || elided.isEmpty(), qPrintable(where + u", cut: "_s + elided.join(u"; "_s)));
        }
        window.window->resize(ScreenFit::windowSizes().constFirst().second);
        QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
    }

    static bool open(RootWindow &window, const QString &control, const QString &screen)
    {
        return window.activateByKeyboard(control)
            && QTest::qWaitFor([&] { return window.topScreen() == screen; }, 10000);
    }

    /// Opens the feature, through the shift's opening when it is not open yet.
    static bool openBehindShift(RootWindow &window, const QString &feature, const QString &screen,
                                const std::function<void()> &atOpenShift = {})
    {
        const auto arrived = [&] { return window.topScreen() == "openShiftScreen"_L1 || window.topScreen() == screen; };
        if (!window.activateByKeyboard(feature) || !QTest::qWaitFor(arrived)) {
            return false;
        }
        if (window.topScreen() == "openShiftScreen"_L1) {
            if (!QTest::qWaitFor([&] { return window.find(u"profile_Main POS"_s) != nullptr; })
                || !window.activateByKeyboard(u"profile_Main POS"_s)
                || !QTest::qWaitFor([&] { return window.find(u"start_shift_button"_s) != nullptr; })) {
                return false;
            }
            if (atOpenShift) {
                atOpenShift();
            }
            if (!window.activateByKeyboard(u"start_shift_button"_s)
                || !QTest::qWaitFor([&] { return window.find(u"master_data_loader_ok_button"_s) != nullptr; }, 40000)
                || !window.activateByKeyboard(u"master_data_loader_ok_button"_s)) {
                return false;
            }
        }
        return QTest::qWaitFor([&] { return window.topScreen() == screen; }, 10000);
    }

    static bool back(RootWindow &window, const QString &button, const QString &to)
    {
        return window.activateByKeyboard(button) && QTest::qWaitFor([&] { return window.topScreen() == to; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const FakeUser user = FakeUser::demo(UserId, Password);
        m_site.addUser(user);
        FakeAccountDesk({.token = user.token, .reasons = {u"Other"_s}}).install(m_site);
        m_drafts.emplace(addPosEndpoints(m_site));
        addPeripheryEndpoints(m_site);
        m_drafts->setInvoiceDesk(addOrderEndpoints(m_site));
        addListingEndpoints(m_site);
        FakePaymentEntries().install(m_site);
        QVERIFY(m_site.start());
    }

    void cleanup() { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); }

    void everyScreenFamilyFitsEveryWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    void everyScreenFamilyFitsEveryWindow()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ClientUnderTest client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(ScreenFit::windowSizes().constFirst().second);

        VERIFY_FITS(window, u"loginScreen"_s, {u"siteField"_s, u"userIdField"_s, u"passwordField"_s, u"loginButton"_s});
        // Ready to type, as a desktop form is.
        QVERIFY(window.window->activeFocusItem());
        QCOMPARE(window.window->activeFocusItem(), window.find(u"siteField"_s));
        QVERIFY(signInThroughForm(window, m_site.url(), UserId, Password));
        VERIFY_FITS(window, u"homeScreen"_s,
                   {u"openSideMenu"_s, u"moduleHeader_VexaPOS"_s, u"moduleHeader_VexaMaterialRequest"_s,
                    u"moduleHeader_VexaPOSQuotation"_s});

        // The side menu and its settings pages.
        QVERIFY(open(window, u"openSideMenu"_s, u"sideMenu"_s));
        VERIFY_FITS(window, u"sideMenu"_s, {u"sideMenu_more_info"_s, u"sideMenu_contact_us"_s, u"sideMenuLogOut"_s});
        QVERIFY(open(window, u"sideMenu_more_info"_s, u"infoScreen"_s));
        VERIFY_FITS(window, u"infoScreen"_s, {u"appBarBack"_s, u"buildVersion"_s});
        // Escape goes back from a settings page, also after a tap on its body.
        QTest::mouseClick(window.window, Qt::LeftButton, Qt::NoModifier, QPoint(5, window.window->height() - 5));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_COMPARE(window.topScreen(), u"sideMenu"_s);
        QVERIFY(open(window, u"sideMenu_contact_us"_s, u"contactUsScreen"_s));
        VERIFY_FITS(window, u"contactUsScreen"_s, {u"appBarBack"_s, u"contactType"_s, u"contactTitle"_s});
        QVERIFY(back(window, u"appBarBack"_s, u"sideMenu"_s));
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);

        // The material requests: the shift's opening on the way, the list and a new request.
        QVERIFY(open(window, u"moduleHeader_VexaMaterialRequest"_s, u"materialRequestHomeScreen"_s));
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Material_Requests_Inward"_s, u"materialRequestScreen"_s,
                                [&window] { verifyFits(window, u"openShiftScreen"_s, {u"start_shift_button"_s}); }));
        QTRY_VERIFY(window.find(u"materialRequestCard_MR-0001"_s));
        VERIFY_FITS(window, u"materialRequestScreen"_s,
                    {u"appBarBack"_s, u"materialRequestRefresh"_s, u"materialRequestCard_MR-0001"_s});
        // The warehouse filter keeps room to type in beside the date.
        for (const auto &[sizeName, size] : ScreenFit::windowSizes()) {
            window.window->resize(size);
            QTRY_COMPARE(window.window->size(), size);
            QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
            const QQuickItem *warehouse = window.find(u"warehouseField"_s);
            QVERIFY(warehouse);
            QVERIFY2(warehouse->width() >= 100, qPrintable(sizeName + u": "_s + QString::number(warehouse->width())));
        }
        window.window->resize(ScreenFit::windowSizes().constFirst().second);
        QVERIFY(back(window, u"appBarBack"_s, u"materialRequestHomeScreen"_s));
        QVERIFY(open(window, u"feature_VexaPOS_Create_Material_Requests"_s, u"createMaterialRequestScreen"_s));
        VERIFY_FITS(window, u"createMaterialRequestScreen"_s,
                   {u"createMaterialRequestWarehouse"_s, u"createMaterialRequestDate"_s, u"createMaterialRequest"_s,
                    u"itemSearchField"_s, u"itemCard0"_s});
        // A wide window gives the request its room and keeps the catalogue's cards card-shaped.
        for (const QSize &wide : {QSize(1366, 768), QSize(1900, 1000)}) {
            window.window->resize(wide);
            QTRY_COMPARE(window.window->size(), wide);
            QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
            const QStringList unreachable = ScreenFit::unreachable(*window.window, {u"createMaterialRequestPane"_s,
                                                                                     u"createMaterialRequest"_s});
            QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u"; "_s)));
            QQuickItem *card = window.find(u"itemCard0"_s);
            QVERIFY(card);
            QVERIFY2(card->height() < wide.height() / 2.0, qPrintable(QString::number(card->height())));
            QVERIFY2(window.find(u"createMaterialRequestPane"_s)->width() > wide.width() / 2.0,
                     qPrintable(QString::number(window.find(u"createMaterialRequestPane"_s)->width())));
        }
        // A tall window gives the catalogue what the form leaves: "create" ends near the bottom, not halfway.
        window.window->resize(720, 1280);
        QTRY_COMPARE(window.window->size(), QSize(720, 1280));
        QVERIFY(ScreenFit::drawnAtItsSize(*window.window));
        const QQuickItem *create = window.find(u"createMaterialRequest"_s);
        QVERIFY(create);
        const qreal createBottom = create->mapToScene(QPointF(0, create->height())).y();
        QVERIFY2(createBottom > 1280 - 80 && createBottom <= 1280, qPrintable(QString::number(createBottom)));
        window.window->resize(ScreenFit::windowSizes().constFirst().second);
        QVERIFY(back(window, u"appBarBack"_s, u"materialRequestHomeScreen"_s));
        QVERIFY(back(window, u"appBarHome"_s, u"homeScreen"_s));

        // The quotations.
        QVERIFY(open(window, u"moduleHeader_VexaPOSQuotation"_s, u"quotationHomeScreen"_s));
        QVERIFY(openBehindShift(window, u"feature_VexaPOS_Quotation"_s, u"quotationScreen"_s));
        VERIFY_FITS(window, u"quotationScreen"_s, {u"quotationValidate"_s, u"quotationClear"_s});
    }
};

QTEST_MAIN(TestScreensFit)
#include "tst_screens_fit.moc"
