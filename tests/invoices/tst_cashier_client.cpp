// The real client against the fake site, by keyboard: a cashier (the "Cashier Desk" profile) opens the sales
// module and finds the orders handed over and the invoices ready to pay in the cashier side's tabs, pays
// an order in cash and submits it, after which the order leaves the list; a user who also sells
// ("Counter") takes an order whose prepayment was paid from the prepaid orders and is paid the rest.
// Landscape, in English and in Arabic; the cashier's orders in portrait too.

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/pos_modules.h"
#include "app/core/toasts.h"
#include "client_under_test.h"
#include "fake_draft_invoices.h"
#include "fake_site_orders.h"
#include "fake_sync_ledger.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "root_window.h"
#include "sales_screen_steps.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
const QString OrdersPath = u"/api/method/vexa_pos.api.search_orders"_s;
const QString InvoicesPath = u"/api/method/vexa_pos.api.search_invoices"_s;
} // namespace

class TestCashierClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    /// A site of its own for each run, so that each pays the same orders; a run's site stays up until the
    /// end, so that what its client left on the way (retried look-ups) never meets a closed port.
    struct Site {
        FakeSyncLedger ledger;
        FakeSite site;
    };
    std::vector<std::unique_ptr<Site>> m_sites;
    FakeSite *m_site = nullptr;
    FakeDraftInvoices m_drafts;
    int m_userNumber = 0;

    using Client = ClientUnderTest;

    bool signIn(Client &client, const QString &userId)
    {
        m_site->addUser(FakeUser::demo(userId, Password));
        return signInThroughForm(client.window, m_site->url(), userId, Password);
    }

    static bool mirrored(QQuickItem *item)
    {
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    static QStringList tabTitles(RootWindow &window)
    {
        QStringList titles;
        for (const QString &key : {u"item_list_title"_s, u"ready_to_pay"_s, u"returns"_s}) {
            if (window.find(u"cashierTab_"_s + key)) {
                titles << key;
            }
        }
        return titles;
    }

    static int rows(RootWindow &window, const QString &list)
    {
        QQuickItem *view = window.find(list);
        return view ? view->property("count").toInt() : -1;
    }

    /// Waits until no notice lies over the screen, then tabs to the control (past the item cards of a
    /// seller's catalogue) and presses the key.
    static bool activate(RootWindow &window, const QString &name, Qt::Key key = Qt::Key_Return)
    {
        if (!TestWaits::waitFor([] { return Toasts::instance()->rowCount() == 0; }, TestWaits::Bound)
            || !TestWaits::waitFor([&] { return window.find(name) && window.find(name)->isEnabled(); }, TestWaits::Bound)
            || !window.tabTo(name, 300)) {
            return false;
        }
        QTest::keyClick(window.window, key);
        return true;
    }

    /// The loaded sale validated, checked out and paid in cash; true once it was submitted.
    static bool payInCash(RootWindow &window, SalesTransactionController &sales, const QString &amount)
    {
        // The profile validates every change; "validate" asks for it when none came.
        if (!TestWaits::waitFor([&sales] { return sales.validated.value(); }, 3000)
            && !activate(window, u"validateButton"_s, Qt::Key_Space)) {
            qWarning() << "No validation";
            return false;
        }
        if (!TestWaits::waitFor([&sales] { return sales.validated.value(); }, TestWaits::Bound)) {
            qWarning() << "Not validated";
            return false;
        }
        if (!activate(window, u"checkoutButton"_s, Qt::Key_Space)) {
            qWarning() << "No checkout";
            return false;
        }
        if (!activate(window, u"paymentMethod_0"_s, Qt::Key_Space) || !window.typeByKeyboard(u"paidAmountField"_s, amount)) {
            qWarning() << "No payment";
            return false;
        }
        if (!activate(window, u"payButton"_s, Qt::Key_Space)) {
            qWarning() << "No pay button";
            return false;
        }
        return TestWaits::waitFor([&window] { return window.find(u"reprintButton"_s) != nullptr; }, TestWaits::Bound);
    }

    /// The requests to this path so far (the prepaid orders' searches left out).
    int requests(const QString &path) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_site->requests()) {
            count += request.path == path && request.queryValue(u"prepayment_status"_s).isEmpty() ? 1 : 0;
        }
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
    }

    void init()
    {
        m_sites.push_back(std::make_unique<Site>());
        m_site = &m_sites.back()->site;
        m_drafts = addPosEndpoints(*m_site);
        m_drafts.setInvoiceDesk(addOrderEndpoints(*m_site));
        m_sites.back()->ledger.install(*m_site);
        QVERIFY(m_site->start());
    }

    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    void aCashierPaysAnOrderHandedOver_data() { languages_data(); }

    void aCashierPaysAnOrderHandedOver()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(1280, 800);
        QVERIFY(signIn(client, u"cashier-%1@example.com"_s.arg(++m_userNumber)));
        SalesTransactionController *sales = openSalesBehindANewShift(client, u"Cashier Desk"_s);
        QVERIFY(sales);
        QTRY_VERIFY(window.find(u"cashierSide"_s));
        QCOMPARE(mirrored(window.find(u"cashierSide"_s)), language == "ar"_L1);
        // A cashier neither picks items nor takes prepaid orders.
        QCOMPARE(tabTitles(window), (QStringList{u"ready_to_pay"_s, u"returns"_s}));
        QVERIFY(!window.find(u"showPrepayments"_s));

        // The orders handed over, newest first; the demo catalogue's order is loaded read-only.
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"orderCard_SO-0011"_s), TestWaits::Bound);
        const int listed = rows(window, u"ordersList"_s);
        QVERIFY(listed > 1);
        QVERIFY(activate(window, u"orderCard_SO-0011"_s));
        QTRY_COMPARE_WITH_TIMEOUT(sales->currentTransaction().cart.lines().size(), 2, TestWaits::Bound);
        QTRY_VERIFY(!window.find(u"cashierBusy"_s));
        QCOMPARE(sales->currentTransaction().invoiceId.value(), std::optional(u"SO-0011"_s));

        // Paid in cash (2 × 6 + 7) and submitted against the order.
        QVERIFY(payInCash(window, *sales, u"19"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!client.modules.printer.dialog.documents.isEmpty(), TestWaits::Bound);
        QTRY_COMPARE(m_drafts.submitted().size(), 1);
        QCOMPARE(m_drafts.submitted().at(0).salesOrder, std::optional(u"SO-0011"_s));
        QCOMPARE(m_drafts.submitted().at(0).grandTotal, 19.0);

        // The next sale: the list is read again and the paid order has left it.
        const int searches = requests(OrdersPath);
        QVERIFY(activate(window, u"clearButton"_s, Qt::Key_Space));
        if (TestWaits::waitFor([&window] { return window.find(u"questionDialogAccept"_s) != nullptr; }, 2000)) {
            QVERIFY(window.activateByKeyboard(u"questionDialogAccept"_s, Qt::Key_Space));
        }
        QTRY_COMPARE(sales->currentTransaction().cart.lines().size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(requests(OrdersPath) > searches, TestWaits::Bound);
        QTRY_COMPARE_WITH_TIMEOUT(rows(window, u"ordersList"_s), listed - 1, TestWaits::Bound);
        QVERIFY(!window.find(u"orderCard_SO-0011"_s));

        // The invoices ready to pay, in the other tab.
        QVERIFY(activate(window, u"cashierTab_returns"_s, Qt::Key_Space));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"invoiceCard_ACC-SINV-0001"_s), TestWaits::Bound);
        QVERIFY(window.find(u"invoiceCard_ACC-SINV-0002"_s));
        QCOMPARE(rows(window, u"invoicesList"_s), 2);

        // An approved one opens the return screen; back on the sales screen the invoices are read again.
        const int invoiceSearches = requests(InvoicesPath);
        QVERIFY(activate(window, u"invoiceReturn_ACC-SINV-0001"_s, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"returnInvoiceScreen"_s);
        // Its items are the catalogue's: the lines load.
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"returnLine_0"_s), TestWaits::Bound);
        QVERIFY(!window.find(u"errorDialogOk"_s));
        QVERIFY(window.activateByKeyboard(u"returnBack"_s, Qt::Key_Space));
        QTRY_COMPARE(window.topScreen(), u"salesTransactionScreen"_s);
        QTRY_VERIFY_WITH_TIMEOUT(requests(InvoicesPath) > invoiceSearches, TestWaits::Bound);
        QTRY_VERIFY(window.find(u"cashierSide"_s));
        QVERIFY(activate(window, u"cashierTab_returns"_s, Qt::Key_Space));
        QTRY_VERIFY(window.find(u"invoiceCard_ACC-SINV-0001"_s));

        // In portrait the orders ready to pay take the catalogue's place.
        window.window->resize(400, 800);
        QTRY_VERIFY(window.find(u"portraitPane"_s)->property("active").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(rows(window, u"ordersList"_s), listed - 1, TestWaits::Bound);
        QVERIFY(!window.find(u"cashierSide"_s));
        QVERIFY(!window.find(u"itemSearchField"_s));
        QVERIFY(window.tabTo(u"orderCard_SO-0012"_s, 300));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void aSellerWhoTakesPaymentPaysAPrepaidOrder_data() { languages_data(); }

    void aSellerWhoTakesPaymentPaysAPrepaidOrder()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(1280, 800);
        QVERIFY(signIn(client, u"counter-%1@example.com"_s.arg(++m_userNumber)));
        SalesTransactionController *sales = openSalesBehindANewShift(client, u"Counter"_s);
        QVERIFY(sales);
        QTRY_VERIFY(window.find(u"cashierSide"_s));
        // The pane opens on the item list, and its reload reads the list it shows.
        QCOMPARE(tabTitles(window), (QStringList{u"item_list_title"_s, u"ready_to_pay"_s, u"returns"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"itemSearchField"_s), TestWaits::Bound);

        // The prepaid orders: only those whose prepayment was paid.
        QVERIFY(activate(window, u"showPrepayments"_s));
        QTRY_VERIFY(window.find(u"prepaidOrders"_s));
        QCOMPARE(mirrored(window.find(u"prepaidOrders"_s)), language == "ar"_L1);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"orderCard_SO-0012"_s), TestWaits::Bound);
        QVERIFY(window.find(u"orderCard_SO-0003"_s));
        QCOMPARE(rows(window, u"prepaidList"_s), 2);
        QVERIFY(activate(window, u"orderCard_SO-0012"_s));
        QTRY_VERIFY(!window.find(u"prepaidOrders"_s));
        QTRY_COMPARE_WITH_TIMEOUT(sales->currentTransaction().cart.lines().size(), 1, TestWaits::Bound);
        QCOMPARE(sales->currentTransaction().invoiceId.value(), std::optional(u"SO-0012"_s));

        // The rest paid in cash and submitted against the order.
        QVERIFY(payInCash(window, *sales, u"16"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!client.modules.printer.dialog.documents.isEmpty(), TestWaits::Bound);
        QTRY_COMPARE(m_drafts.submitted().size(), 1);
        QCOMPARE(m_drafts.submitted().at(0).salesOrder, std::optional(u"SO-0012"_s));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestCashierClient)
#include "tst_cashier_client.moc"
