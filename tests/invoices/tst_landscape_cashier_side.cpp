// The landscape cashier side over a cashier state holder against the fake site: tabs by operation mode,
// the two lists as card rows, one error dialog per change, and the return of an approved invoice.

#include "pos_v3/invoices/landscape_cashier_side.h"

#include "../sales/cashier_fakes.h"

#include "api/api_calls.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "pos_v3/invoices/invoice_card.h"
#include "pos_v3/invoices/order_card.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives the cashier side over a CashierCubit whose requests go to FakeSite, while the sale and
// the dialogs behind the cubit are fakes. makeSide wires the pieces for one operation mode and
// gives the side callbacks that only append to m_events or m_errors, so a test reads from those
// lists what ran and in which order. init readies the site and the fakes, the test then calls
// makeSide before it touches m_cashier or m_side, and cleanup takes down what init and makeSide
// built.
class TestLandscapeCashierSide : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    /// One site for the program: the client keeps its connections open between tests.
    FakeSite m_site;
    std::unique_ptr<FakeCashierSale> m_sale;
    std::unique_ptr<FakeCashierDialogs> m_dialogs;
    std::unique_ptr<CashierCubit> m_cashier;
    std::unique_ptr<LandscapeCashierSide> m_side;
    QStringList m_events;
    QStringList m_errors;

    void makeSide(PosEnums::SalesOperationMode mode)
    {
        // Set before the cubit and the side are built, because the tabs depend on it.
        m_sale->mode = mode;
        m_cashier = std::make_unique<CashierCubit>(CashierCubit::Services{
            *m_sale, std::make_shared<const POSClient>(m_site.url(), u"tok-1"_s), *m_dialogs,
            m_environment->localizations(), m_environment->tempPath()});
        m_side = std::make_unique<LandscapeCashierSide>(LandscapeCashierSide::Services{
            *m_cashier,
            [this] { m_events << u"offers closed"_s; },
            [this](InvoiceOut invoice) -> QCoro::Task<> {
                m_events << u"return "_s + invoice.id;
                // The co_return makes the body a coroutine; without it the lambda would reach its
                // end with no task to return. Nothing is awaited, so the callback finishes at
                // once.
                co_return;
            },
            [this]() -> QCoro::Task<> {
                m_events << u"cleared"_s;
                co_return;
            },
            [this] { m_events << u"items"_s; },
            [this](QString message) -> QCoro::Task<> {
                m_errors << message;
                co_return;
            }});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_site.start()); }

    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        // Ignores the attempt number and waits 1 ms each time, so a request that is retried does
        // not slow the test. The setting belongs to ApiCalls, not to this object, so cleanup has
        // to put it back.
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        m_environment->closeErrorDialogsWhenShown();
        // The site outlives the single test, so it is reset first and given its order endpoints
        // anew.
        m_site.reset();
        addOrderEndpoints(m_site);
        m_sale = std::make_unique<FakeCashierSale>(m_environment->localizations());
        m_dialogs = std::make_unique<FakeCashierDialogs>();
        m_events.clear();
        m_errors.clear();
    }

    void cleanup()
    {
        ApiCalls::resetRetryDelay();
        // Taken down in the reverse order of building: the side was built over the cubit, and the
        // cubit over the sale, the dialogs and the environment's localizations.
        m_side.reset();
        m_cashier.reset();
        m_dialogs.reset();
        m_sale.reset();
        m_environment.reset();
    }

    void tabsFollowTheOperationMode()
    {
        makeSide(PosEnums::SalesOperationMode::CashierAndSales);
        QCOMPARE(m_side->tabTitles(), (QStringList{u"item_list_title"_s, u"ready_to_pay"_s, u"returns"_s}));
        // Index 2 is the returns tab only while the item list takes index 0; it selects Tab::paid
        // in the cubit and closes the offers once.
        m_side->tabSettled(2);
        QCOMPARE(m_cashier->selectedTab(), CashierCubit::Tab::paid);
        QCOMPARE(m_events, QStringList{u"offers closed"_s});
        // Without sales the item list tab goes, so ready_to_pay moves from index 1 to 0 and
        // returns from 2 to 1.
        makeSide(PosEnums::SalesOperationMode::Cashier);
        QCOMPARE(m_side->tabTitles(), (QStringList{u"ready_to_pay"_s, u"returns"_s}));
    }

    void listsShowCardsAndAnApprovedInvoiceIsReturned()
    {
        makeSide(PosEnums::SalesOperationMode::Cashier);
        // Attached before the first load, so the testers check the models' signals while the rows
        // arrive and not just the final state.
        QAbstractItemModelTester orders(m_side->readyToPayOrders(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester invoices(m_side->paidInvoices(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        waitForTask(m_cashier->refreshReadyToPayOrders());
        QCOMPARE(m_side->readyToPayOrders()->rowCount(), 8);
        // Index 5 is the sixth row, counted from zero; the card comes out of the item role as a
        // typed OrderCardData.
        const auto prepaid = m_side->readyToPayOrders()
                                 ->data(m_side->readyToPayOrders()->index(5), CashierRowsModel::ItemRole)
                                 .value<OrderCardData>();
        QCOMPARE(prepaid.id, u"SO-0003"_s);
        QCOMPARE(prepaid.prepaymentColor, QColor(0x00, 0xBC, 0x35));

        waitForTask(m_cashier->searchInvoice(QString()));
        QCOMPARE(m_side->paidInvoices()->rowCount(), 2);
        // Without an approval status: no approval line and no return.
        QVERIFY(!m_side->showsApproval(1));
        QVERIFY(!m_side->allowsReturn(1));
        waitForTask(m_side->returnInvoice(1));
        QVERIFY(m_events.isEmpty());

        // An approved one: returned, then the sale is cleared and the lists read again.
        QVERIFY(m_side->showsApproval(0));
        QVERIFY(m_side->allowsReturn(0));
        // Counted right before the return. The callbacks send nothing to the site themselves, so
        // the one extra request checked below comes from the code under test.
        const qsizetype before = m_site.requests().size();
        waitForTask(m_side->returnInvoice(0));
        QCOMPARE(m_events, (QStringList{u"return ACC-SINV-0001"_s, u"cleared"_s, u"items"_s}));
        QCOMPARE(m_site.requests().size(), before + 1);
        QCOMPARE(m_side->paidInvoices()->rowCount(), 2);
    }

    void aFailedListShowsOneDialogPerChange()
    {
        makeSide(PosEnums::SalesOperationMode::Cashier);
        // Queues the same failure four times, so repeated attempts at this search meet it as well
        // and the error reaches the callback.
        m_site.script("GET", u"/api/method/vexa_pos.api.search_invoices"_s,
                      QList<FakeResponse>(4, FakeResponse::applicationError(500, u"ServerError"_s, u"Database busy"_s)));
        waitForTask(m_cashier->searchInvoice(u"x"_s));
        QCOMPARE(m_errors, QStringList{u"Database busy"_s});
        // The failed search keeps its text, which is what lets the next call count as unchanged.
        QCOMPARE(m_side->searchInvoice(), u"x"_s);
        // The same text again changes nothing: no second dialog.
        waitForTask(m_cashier->searchInvoice(u"x"_s));
        QCOMPARE(m_errors.size(), 1);
    }
};

// QTEST_MAIN supplies main and runs the private slots. The .moc include after it is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestLandscapeCashierSide)
#include "tst_landscape_cashier_side.moc"
