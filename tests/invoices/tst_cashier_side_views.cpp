// The landscape cashier side's view over the real cashier state holder against the fake site: tabs by
// operation mode, an order loaded and an approved invoice returned by keyboard, and Arabic.

#include "pos_v3/invoices/landscape_cashier_side.h"

#include "../sales/cashier_fakes.h"

#include "api/api_calls.h"
#include "app/core/app_localizations.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "view_items.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QUrl SideUrl(u"qrc:/qt/qml/VexaSell/Invoices/LandscapeCashierSideView.qml"_s);
} // namespace

// A test calls open() with a mode, finds controls by object name, sends them keys, and checks the
// cashier's state or the texts the side's callbacks left in m_events.
class TestCashierSideViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    // One site serves the whole run: initTestCase() starts it and init() resets it, while the
    // objects below are rebuilt for each test.
    FakeSite m_site;
    std::unique_ptr<FakeCashierSale> m_sale;
    std::unique_ptr<FakeCashierDialogs> m_dialogs;
    std::unique_ptr<CashierCubit> m_cashier;
    std::unique_ptr<LandscapeCashierSide> m_side;
    std::unique_ptr<ViewHarness> m_harness;
    QStringList m_events;

    // Builds the chain from the sale up to the view. A test may call it again to change mode; the
    // sale, the dialogs and m_events then carry over.
    void open(PosEnums::SalesOperationMode mode)
    {
        // One harness at a time (each installs the message handler), and no view over a dead side.
        m_harness.reset();
        // Set before the cubit is built, so the mode is in place from its first read.
        m_sale->mode = mode;
        m_cashier = std::make_unique<CashierCubit>(CashierCubit::Services{
            *m_sale, std::make_shared<const POSClient>(m_site.url(), u"tok-1"_s), *m_dialogs,
            m_environment->localizations(), m_environment->tempPath()});
        m_side = std::make_unique<LandscapeCashierSide>(LandscapeCashierSide::Services{
            *m_cashier,
            [] {},
            [this](InvoiceOut invoice) -> QCoro::Task<> {
                // The callbacks write to one list, so a test can check their order as well as
                // their calls.
                m_events << u"return "_s + invoice.id;
                co_return;
            },
            [this]() -> QCoro::Task<> {
                m_events << u"cleared"_s;
                co_return;
            },
            [this] { m_events << u"items"_s; },
            [](QString) -> QCoro::Task<> { co_return; }});
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(400, 800);
        // The view gets a plain pointer; m_side keeps the ownership and has to outlive the
        // harness.
        QVERIFY(m_harness->load(SideUrl, {{u"side"_s, QVariant::fromValue(m_side.get())}}));
    }

    QQuickItem *item(const QString &objectName) const { return findShownItem(m_harness->window().contentItem(), objectName); }

    // True means that the key was sent, not that it had an effect, so callers wait for the
    // outcome. A control that is missing or disabled gives false.
    bool press(const QString &objectName, Qt::Key key)
    {
        QQuickItem *control = item(objectName);
        if (!control || !control->isEnabled()) {
            return false;
        }
        // Focus is set directly, so the tab order is not exercised here.
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), key);
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_site.start()); }

    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        // The delay is static and so outlasts a test: 1 ms keeps retries short, and cleanup() puts
        // the default back.
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        m_environment->closeErrorDialogsWhenShown();
        m_site.reset();
        addOrderEndpoints(m_site);
        m_sale = std::make_unique<FakeCashierSale>(m_environment->localizations());
        m_dialogs = std::make_unique<FakeCashierDialogs>();
        m_events.clear();
    }

    void cleanup()
    {
        ApiCalls::resetRetryDelay();
        // Users go before what they use: the view, the side, the cubit, then the dialogs and sale,
        // and last the environment whose localizations they were given.
        m_harness.reset();
        m_side.reset();
        m_cashier.reset();
        m_dialogs.reset();
        m_sale.reset();
        m_environment.reset();
    }

    void tabsFollowTheOperationMode()
    {
        open(PosEnums::SalesOperationMode::CashierAndSales);
        QVERIFY(item(u"cashierTab_item_list_title"_s));
        QCOMPARE(item(u"cashierTab_ready_to_pay"_s)->property("text").toString(), u"Ready to pay"_s);
        // The page shown is the cashier's selected tab: the bar's first one from the start.
        QCOMPARE(m_cashier->selectedTab(), CashierCubit::Tab::posItems);
        QVERIFY(!item(u"ordersList"_s));
        open(PosEnums::SalesOperationMode::Cashier);
        QVERIFY(!item(u"cashierTab_item_list_title"_s));
        // Without the item list, "ready to pay" is the first tab, so the orders show with no key
        // pressed.
        QVERIFY(item(u"ordersList"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void anApprovedInvoiceIsReturnedByKeyboard()
    {
        open(PosEnums::SalesOperationMode::Cashier);
        QVERIFY(press(u"cashierTab_returns"_s, Qt::Key_Space));
        // The tab named "returns" in the view is Tab::paid in the cubit.
        QTRY_COMPARE(m_cashier->selectedTab(), CashierCubit::Tab::paid);
        QVERIFY(item(u"invoicesList"_s));
        QVERIFY(!item(u"ordersList"_s));
        QVERIFY(press(u"invoicesReload"_s, Qt::Key_Space));
        QTRY_VERIFY(item(u"invoiceCard_ACC-SINV-0001"_s));
        // Only the approved invoice offers its return, with its approval in the head row.
        QVERIFY(item(u"invoiceReturn_ACC-SINV-0001"_s));
        QVERIFY(press(u"invoiceReturn_ACC-SINV-0001"_s, Qt::Key_Return));
        // Comparing the whole list also fails on a repeated or misplaced call: the return comes
        // first, then the clearing, then the switch to the items.
        QTRY_COMPARE(m_events, (QStringList{u"return ACC-SINV-0001"_s, u"cleared"_s, u"items"_s}));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void arabicMirrorsTheTabs()
    {
        open(PosEnums::SalesOperationMode::Cashier);
        // Scene coordinates make the tabs comparable whatever their parents are. The item must be
        // shown, as the result is used without a null check.
        const auto x = [this](const QString &name) { return item(name)->mapToScene({}).x(); };
        QVERIFY(x(u"cashierTab_ready_to_pay"_s) < x(u"cashierTab_returns"_s));
        m_environment->localizations().updateLanguageAndReloadApp(u"ar"_s);
        // Bindings with translated texts are evaluated again, and the positions are read once the
        // view has settled.
        m_harness->engine().retranslate();
        m_harness->settle();
        QVERIFY(x(u"cashierTab_ready_to_pay"_s) > x(u"cashierTab_returns"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }
};

QTEST_MAIN(TestCashierSideViews)
#include "tst_cashier_side_views.moc"
