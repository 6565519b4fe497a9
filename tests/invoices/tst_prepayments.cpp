// The prepaid orders of a profile against the fake site's orders: the list, its search, a failed page,
// and the choice that closes the list before the order is loaded.

#include "pos_v3/prepayments/prepayments_cubit.h"

#include "fake_site.h"
#include "fake_site_orders.h"
#include "pos_v3/pos_client.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
const QString SearchPath = u"/api/method/vexa_pos.api.search_orders"_s;
} // namespace

// init() joins a fake site, a client and a cubit, and puts a model tester on the cubit's order
// list for the length of the test. Tests drive the cubit directly and then check two sides: the
// list's status and rows, and the queries that the site recorded. Loading is asynchronous, so a
// check of the rows follows waitForList() or a polling macro.
class TestPrepayments : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::unique_ptr<PrepaymentsCubit> m_cubit;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QStringList m_loaded;
    QStringList m_events;

    // The queries of the order searches in the order the site recorded them; other paths are left
    // out. Its size tells how many pages were asked for.
    QList<QList<std::pair<QString, QString>>> searches() const
    {
        QList<QList<std::pair<QString, QString>>> queries;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == SearchPath) {
                queries.append(request.query);
            }
        }
        return queries;
    }

    void waitForList()
    {
        // Any outcome ends the wait, be it rows, no rows or an error. Idle is excluded too, so a
        // load must have been started first, or the wait runs into its timeout.
        QTRY_VERIFY(m_cubit->orders()->status() != PagedListModel::LoadingFirstPage
                    && m_cubit->orders()->status() != PagedListModel::Idle);
    }

private Q_SLOTS:
    void initTestCase() { m_environment.closeErrorDialogsWhenShown(); }

    void init()
    {
        m_site.emplace();
        addOrderEndpoints(*m_site);
        QVERIFY(m_site->start());
        m_loaded.clear();
        m_events.clear();
        auto client = std::make_shared<const POSClient>(m_site->url(), u"token"_s);
        // Takes the place of loading the order: it notes the call and the id, and finishes without
        // suspending.
        m_cubit = std::make_unique<PrepaymentsCubit>(client, u"Main POS"_s, [this](QString orderId) -> QCoro::Task<> {
            m_events << u"load"_s;
            m_loaded << orderId;
            co_return;
        });
        connect(m_cubit.get(), &PrepaymentsCubit::closeRequested, this, [this] { m_events << u"close"_s; });
        // Checks the model's signals and indexes while the tests change it, and reports a breach
        // as a failure of the running test.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_cubit->orders(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void cleanup()
    {
        // The tester watches a model reached through the cubit, so it goes before the cubit.
        m_tester.reset();
        m_cubit.reset();
        m_site.reset();
    }

    void listsTheOrderCardDatasOfTheProfile()
    {
        m_cubit->orders()->loadFirstPage();
        waitForList();
        QCOMPARE(m_cubit->orders()->count(), 2);
        QCOMPARE(m_cubit->orders()->itemAt(1).value<OrderCardData>().id, u"SO-0012"_s);
        const auto order = m_cubit->orders()->itemAt(0).value<OrderCardData>();
        QCOMPARE(order.id, u"SO-0003"_s);
        QCOMPARE(order.prepaymentStatus, u"Prepayment Paid"_s);
        // The prepayment on this order is 24, so the outstanding amount is the total less 24.
        QCOMPARE(order.outstandingAmount, order.grandTotal - 24);
        // The list is compared whole, so an extra parameter or another order of them fails too.
        // With no search text there is no search parameter.
        QCOMPARE(searches().constFirst(),
                 (QList<std::pair<QString, QString>>{{u"api_version"_s, u"9"_s}, {u"pos_profile"_s, u"Main POS"_s},
                                                     {u"offset"_s, u"0"_s}, {u"count"_s, u"20"_s},
                                                     {u"prepayment_status"_s, u"Prepayment Paid"_s}}));

        // The list closes before the order is loaded.
        m_cubit->choose(0);
        QTRY_COMPARE(m_loaded, QStringList{u"SO-0003"_s});
        QCOMPARE(m_events, (QStringList{u"close"_s, u"load"_s}));
        // Two rows are listed, so index 5 is past the end: it is ignored and the one load from
        // before remains.
        m_cubit->choose(5);
        QCOMPARE(m_loaded.size(), 1);
    }

    void searchAlwaysReadsAgainFromTheStart()
    {
        m_cubit->search(u"Faisal"_s);
        waitForList();
        QCOMPARE(m_cubit->orders()->status(), PagedListModel::NoItemsFound);
        // The same text again still sends a second request, so a repeated search is not skipped as
        // unchanged.
        m_cubit->search(u"Faisal"_s);
        QTRY_COMPARE(searches().size(), 2);
        QVERIFY(searches().constLast().contains(std::pair{u"search"_s, u"Faisal"_s}));
        QVERIFY(searches().constLast().contains(std::pair{u"offset"_s, u"0"_s}));
        m_cubit->search(QString());
        QTRY_COMPARE(searches().size(), 3);
        // Clearing the text drops the parameter instead of sending it empty.
        QVERIFY(!searches().constLast().contains(std::pair{u"search"_s, QString()}));
    }

    void aFailedPageShowsItsMessageUntilRefreshed()
    {
        // One failure is queued, so the refresh below is answered with the regular orders.
        m_site->script("GET", SearchPath, {FakeResponse::applicationError(417, u"ValidationError"_s, u"Profile closed"_s)});
        m_cubit->orders()->loadFirstPage();
        waitForList();
        QVERIFY(m_cubit->state().isError);
        QCOMPARE(m_cubit->state().message, u"Profile closed"_s);
        m_cubit->refresh();
        // Checked before waiting: refresh() clears the error at once, not when the new page
        // arrives.
        QVERIFY(!m_cubit->state().isError);
        waitForList();
        QTRY_COMPARE(m_cubit->orders()->count(), 2);
        QVERIFY(!m_cubit->state().isError);
    }
};

QTEST_MAIN(TestPrepayments)
#include "tst_prepayments.moc"
