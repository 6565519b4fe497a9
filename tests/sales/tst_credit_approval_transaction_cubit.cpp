// The invoices held for approval against the fake site: the three lists with their searches and filters,
// and an invoice loaded for review as the server sent it.

#include "cashier_fakes.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include "api/api_calls.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/cashier/credit_approval_transaction_cubit.h"

#include <QTest>

using namespace Qt::StringLiterals;
using RequestStatus = PosEnums::RequestStatus;
using ApprovalFilter = CashierEnums::OverdueInvoicesStatus;
using Query = QList<std::pair<QString, QString>>;

namespace
{
// Compared for equality in searches(), so requests the cubit sends to other endpoints don't
// disturb the expected queries.
const QString SearchInvoices = u"/api/method/vexa_pos.api.search_invoices"_s;

// Keeps the order of the rows, so comparing two id lists checks the sorting as well as the
// content. No rows give an empty list, which is what the rejected filter expects.
QStringList ids(const QList<InvoiceOut> &rows)
{
    QStringList list;
    for (const InvoiceOut &row : rows) {
        list << row.id;
    }
    return list;
}
} // namespace

// Every test gets a new environment, sale and cubit from init(); only the site lives on, and it is
// reset instead. The tests drive the cubit, then compare its state with the requests the site
// recorded and the changes made to the sale.
class TestCreditApprovalTransactionCubit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    /// One site for the program: the client keeps its connections open between tests.
    FakeSite m_site;
    // The cubit is built on this sale and clears and fills it, so the sale has to outlive m_cubit.
    std::unique_ptr<FakeCashierSale> m_sale;
    std::unique_ptr<CreditApprovalTransactionCubit> m_cubit;

    // Picks the search requests out of the site's log, in the order they arrived. Since init()
    // resets the site, the result covers the running test, or the running data row, alone.
    QList<Query> searches() const
    {
        QList<Query> queries;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == SearchInvoices) {
                queries << request.query;
            }
        }
        return queries;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_site.start()); }

    void init()
    {
        // Comes first because the sale below takes its localizations from it.
        m_environment = std::make_unique<TestEnvironment>();
        // Shortens the wait between attempts to 1 ms, so the test with four failing answers stays
        // fast. The setting is static and outlives the test, which is why cleanup() puts it back.
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        m_environment->closeErrorDialogsWhenShown();
        // The reset has to precede addOrderEndpoints(), or it would wipe the endpoints just added.
        m_site.reset();
        addOrderEndpoints(m_site); // fresh orders for every test
        m_sale = std::make_unique<FakeCashierSale>(m_environment->localizations());
        m_cubit = std::make_unique<CreditApprovalTransactionCubit>(
            *m_sale, std::make_shared<const POSClient>(m_site.url(), u"tok-1"_s));
    }

    void cleanup()
    {
        ApiCalls::resetRetryDelay();
        // Goes before the sale it was built on, and the sale goes before the environment that
        // supplied its localizations.
        m_cubit.reset();
        m_sale.reset();
        m_environment.reset();
    }

    void listsTheInvoicesHeldBack_data()
    {
        // An index into the arrays of the test function: 0 is overdue, 1 is customer credit limit,
        // 2 is discount.
        QTest::addColumn<int>("list");
        QTest::addColumn<ApprovalFilter>("filter");
        QTest::addColumn<QString>("approvalStatus");
        QTest::addColumn<QString>("blockReason");
        QTest::addColumn<QStringList>("expected");
        // The empty approval status stands for a parameter that must be missing from the query,
        // not for one sent empty.
        QTest::newRow("overdue, all") << 0 << ApprovalFilter::all << QString() << u"Customer Overdue Exceeded"_s
                                      << QStringList{u"ACC-SINV-0003"_s};
        QTest::newRow("credit limit, waiting") << 1 << ApprovalFilter::waitingForApproval << u"Waiting for Approval"_s
                                               << u"POSProfile Credit Limit Exceeded"_s
                                               << QStringList{u"ACC-SINV-0004"_s};
        QTest::newRow("discount, approved") << 2 << ApprovalFilter::approved << u"Approved"_s
                                            << u"Item Maximum Discount Exceeded"_s << QStringList{u"ACC-SINV-0005"_s};
        // A list without matches is still a success with zero rows, not an error.
        QTest::newRow("discount, rejected (none)") << 2 << ApprovalFilter::rejected << u"Rejected"_s
                                                   << u"Item Maximum Discount Exceeded"_s << QStringList{};
    }

    void listsTheInvoicesHeldBack()
    {
        QFETCH(int, list);
        QFETCH(ApprovalFilter, filter);
        QFETCH(QString, approvalStatus);
        QFETCH(QString, blockReason);
        QFETCH(QStringList, expected);

        // The lambdas delay the calls: only the chosen one runs, so the other two lists send no
        // search. Capturing by reference is fine because waitForTask() finishes before the locals
        // go.
        const std::array<std::function<QCoro::Task<>()>, 3> updates{
            [&] { return m_cubit->updateOverdueInvoiceFilter(filter); },
            [&] { return m_cubit->updateCustomerCreditLimitInvoiceFilter(filter); },
            [&] { return m_cubit->updateApprovalDiscountInvoiceFilter(filter); }};
        waitForTask(updates.at(list)());

        const auto &state = m_cubit->state();
        const std::array<RequestStatus, 3> statuses{state.getOverdueInvoicesStatus,
                                                    state.customerCreditLimitInvoicesStatus,
                                                    state.getDiscountInvoicesStatus};
        const std::array<QList<InvoiceOut>, 3> rows{state.overdueInvoices, state.customerCreditLimitInvoices,
                                                    state.discountInvoices};
        QCOMPARE(statuses.at(list), RequestStatus::success);
        QCOMPARE(ids(rows.at(list)), expected);
        // The comparison depends on the order of the pairs. For "discount, approved" there are
        // seven: these five, then approval_status, then approval_block_reason. For "overdue, all"
        // there are six, as approval_status is skipped.
        Query query{{u"api_version"_s, u"7"_s}, {u"pos_profile"_s, u"Main POS"_s}, {u"offset"_s, u"0"_s},
                    {u"count"_s, u"20"_s}, {u"approval_status_is_set"_s, u"true"_s}};
        if (!approvalStatus.isEmpty()) {
            query.append({u"approval_status"_s, approvalStatus});
        }
        query.append({u"approval_block_reason"_s, blockReason});
        // Comparing with a list of one also proves that a filter change sends a single search.
        QCOMPARE(searches(), QList<Query>{query});
    }

    void searchesTrimOrNotAsEachListDoes()
    {
        // Four calls make three requests. The overdue list trims " Faisal " to the text it already
        // searched for, so its second call sends nothing. The credit limit list passes " Hala " on
        // with its spaces, which makes it a new search.
        waitForTask(m_cubit->searchOverdueInvoice(u"Faisal"_s));
        waitForTask(m_cubit->searchOverdueInvoice(u" Faisal "_s));
        waitForTask(m_cubit->searchCustomerCreditLimitInvoice(u"Hala"_s));
        waitForTask(m_cubit->searchCustomerCreditLimitInvoice(u" Hala "_s));
        const QList<Query> sent = searches();
        QCOMPARE(sent.size(), 3);
        QVERIFY(sent.at(0).contains(std::pair(u"search"_s, u"Faisal"_s)));
        QVERIFY(sent.at(1).contains(std::pair(u"search"_s, u"Hala"_s)));
        QVERIFY(sent.at(2).contains(std::pair(u"search"_s, u" Hala "_s)));
        // The call that sent nothing must also leave the rows of the first search in the pager.
        QCOMPARE(ids(m_cubit->overdueInvoicesPagingController().items()), QStringList{u"ACC-SINV-0003"_s});
    }

    void aFailedListKeepsItsOwnMessage_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("overdue") << 0;
        QTest::newRow("credit limit") << 1;
        QTest::newRow("discount") << 2;
    }

    // The approval dialog shows each list's message: one list's failure is never another's.
    void aFailedListKeepsItsOwnMessage()
    {
        QFETCH(int, list);
        // A GET is tried again after a failure: every attempt fails.
        m_site.script("GET", SearchInvoices,
                       QList<FakeResponse>(4, FakeResponse::applicationError(500, u"ServerError"_s, u"Timed out"_s)));
        const std::array<OffsetPager<InvoiceOut> *, 3> pagers{&m_cubit->overdueInvoicesPagingController(),
                                                              &m_cubit->customerCreditLimitInvoicesPagingController(),
                                                              &m_cubit->approvalDiscountInvoicesPagingController()};
        // Refreshes through the pager itself, so the failure has to reach the cubit's state and
        // message without one of the filter or search methods being called.
        waitForTask(pagers.at(list)->refresh());
        const auto &state = m_cubit->state();
        const std::array<RequestStatus, 3> statuses{state.getOverdueInvoicesStatus,
                                                    state.customerCreditLimitInvoicesStatus,
                                                    state.getDiscountInvoicesStatus};
        const std::array<QString, 3> messages{m_cubit->overdueErrorMessage(), m_cubit->customerCreditLimitErrorMessage(),
                                              m_cubit->discountErrorMessage()};
        // Checks all three lists, not just the failed one. With list 1 the statuses must be
        // initial, error, initial, and the messages empty, "Timed out", empty.
        for (int other = 0; other < 3; ++other) {
            QCOMPARE(statuses.at(other), other == list ? RequestStatus::error : RequestStatus::initial);
            QCOMPARE(messages.at(other), other == list ? u"Timed out"_s : QString());
        }
        // A failure also ends the paging: the pager reports the last page although no rows came.
        QVERIFY(pagers.at(list)->isLastPage());
    }

    void loadsAHeldInvoiceForReviewAsTheServerSentIt()
    {
        // Puts a line in the cart beforehand, so that the load has something to clear. If it were
        // kept, the cart would end with three lines instead of two.
        m_sale->cart().addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 1, CartLineValues{}));
        waitForTask(m_cubit->getInvoiceDetails(u"ACC-SINV-0005"_s));

        const auto &state = m_cubit->state();
        QCOMPARE(state.getInvoiceDetailsStatus, RequestStatus::success);
        QVERIFY(state.isReadOnlyCart);
        QCOMPARE(state.invoiceOut->id, u"ACC-SINV-0005"_s);
        // Exactly one clear: the old cart is emptied once, before the invoice's lines go in.
        QCOMPARE(m_sale->clears, 1);
        QCOMPARE(m_sale->invoiceId(), u"ACC-SINV-0005"_s);
        QCOMPARE(m_sale->customer()->id, u"CUST-0001"_s);
        // The lines as the server priced them, in its order, with no new validation or question per line.
        const POSCart &cart = m_sale->cart();
        QCOMPARE(cart.lines().size(), 2);
        // ITEM-000004 stands before ITEM-000003, so sorting the lines by id would fail here.
        QCOMPARE(cart.lines().at(0)->id(), u"ITEM-000004"_s);
        QCOMPARE(cart.lines().at(0)->enteredRate(), 45.0);
        QCOMPARE(cart.lines().at(1)->id(), u"ITEM-000003"_s);
        QCOMPARE(cart.lines().at(1)->enteredQuantity(), 2.0);
        QCOMPARE(cart.discountPercent(), 15.0);
        QVERIFY(m_sale->validations.empty());

        // Clearing the sale leaves the review.
        waitForTask(m_sale->clearCurrentTransactionAndReload());
        // The clear went through the sale, not the cubit, so the cubit has to follow the sale's
        // clearing and drop both the read-only flag and the invoice.
        QVERIFY(!m_cubit->state().isReadOnlyCart);
        QCOMPARE(m_cubit->state().invoiceOut, std::nullopt);
    }

    void aLineUnknownHereIsLeftOutAndAnUnknownInvoiceFails()
    {
        // Takes one of the invoice's two items out of the catalogue. The load still succeeds, and
        // only the line for ITEM-000003 reaches the cart.
        m_sale->catalogue.removeIf([](const POSItem &item) { return item.id == "ITEM-000004"_L1; });
        waitForTask(m_cubit->getInvoiceDetails(u"ACC-SINV-0003"_s));
        QCOMPARE(m_cubit->state().getInvoiceDetailsStatus, RequestStatus::success);
        QCOMPARE(m_sale->cart().lines().size(), 1);
        QCOMPARE(m_sale->cart().lines().first()->id(), u"ITEM-000003"_s);

        // A failed load leaves the cart and the review as they were.
        const int clears = m_sale->clears;
        waitForTask(m_cubit->getInvoiceDetails(u"ACC-SINV-9999"_s));
        QCOMPARE(m_cubit->state().getInvoiceDetailsStatus, RequestStatus::error);
        QCOMPARE(m_cubit->state().getInvoiceDetailsErrorMessage, u"Sales Invoice ACC-SINV-9999 not found"_s);
        // An unchanged count shows that the cart is not cleared until the invoice has actually
        // arrived.
        QCOMPARE(m_sale->clears, clears);
        QCOMPARE(m_sale->cart().lines().size(), 1);
        // The error status stands beside the earlier review: the cart stays read-only and still
        // belongs to ACC-SINV-0003.
        QVERIFY(m_cubit->state().isReadOnlyCart);
        QCOMPARE(m_cubit->state().invoiceOut->id, u"ACC-SINV-0003"_s);
    }
};

QTEST_MAIN(TestCreditApprovalTransactionCubit)
#include "tst_credit_approval_transaction_cubit.moc"
