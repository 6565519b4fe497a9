// The cashier side against the fake site: its lists, the payment kind, the order flows with their exact
// requests, and the documents printed from downloaded PDFs or the profile's templates.

#include "cashier_fakes.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include "app/core/app_localizations.h"
#include "api/api_calls.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using Status = CashierEnums::CashierStatus;
using Type = CashierEnums::SalesTransactionType;
using ApprovalFilter = CashierEnums::OverdueInvoicesStatus;
using Query = QList<std::pair<QString, QString>>;

namespace
{
// The value ends in a dot so that an endpoint's name can follow directly: Api + "search_orders"
// gives "/api/method/vexa_pos.api.search_orders", the path that requests() compares in full.
const QString Api = u"/api/method/vexa_pos.api."_s;

// Works for rows of any type with an id, here orders and invoices. The rows' order is kept, so
// comparing the result checks the sorting as well as the contents.
QStringList ids(const auto &rows)
{
    QStringList list;
    for (const auto &row : rows) {
        list << row.id;
    }
    return list;
}

// Bodies are compared as parsed objects, so the order of the keys and the spacing do not matter.
// Text that does not parse gives an empty object, so the expected text must itself be valid JSON.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The plainest answer to a validation: an order id and a PDF path built from it, so "SO-0001"
// gives "/files/SO-0001.pdf". Tests that need an approval or a pick slip set those fields on the
// returned copy.
DraftInvoiceOut validated(const QString &orderId)
{
    DraftInvoiceOut answer;
    answer.invoiceId = orderId;
    answer.pdf = QUrl(u"/files/"_s + orderId + u".pdf"_s);
    return answer;
}
} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each data row,
// so every row gets a new sale, new dialogs and a new cubit. A test prepares the fakes first, runs
// one of the cubit's tasks to its end with waitForTask(), then checks three sides: the cubit's
// state, what the fakes recorded, and the requests that reached the site.
class TestCashierCubit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    /// One site for the program: the client keeps its connections open between tests.
    FakeSite m_site;
    // The cubit works on this very object: tests change the sale after the cubit is made and
    // expect the next call to see the change. It must therefore outlive the cubit, and the same
    // goes for the dialogs.
    std::unique_ptr<FakeCashierSale> m_sale;
    std::unique_ptr<FakeCashierDialogs> m_dialogs;
    std::unique_ptr<CashierCubit> m_cubit;

    /// The requests for one endpoint, in order.
    QList<RecordedRequest> requests(const QString &path) const
    {
        // Matches on the path alone, whatever the method or query. The result is a copy, so it
        // does not grow when later requests arrive; call again after a further step.
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == path) {
                found << request;
            }
        }
        return found;
    }

    // The environment, the sale and the dialogs are dereferenced here, so they must exist first,
    // and the site must be running for its address to be of use to the client.
    void makeCubit()
    {
        m_cubit = std::make_unique<CashierCubit>(CashierCubit::Services{
            *m_sale, std::make_shared<const POSClient>(m_site.url(), u"tok-1"_s), *m_dialogs,
            m_environment->localizations(), m_environment->tempPath()});
    }

    // Looks the expected message up by its key, through the same localizations the cubit was
    // given, so a test does not depend on the wording of a translation.
    QString text(const char *key) const { return m_environment->localizations().translate(QString::fromLatin1(key)); }

private Q_SLOTS:
    // Runs once before the first test. When it fails, Qt Test skips the test functions, which
    // could not do anything without the site.
    void initTestCase() { QVERIFY(m_site.start()); }

    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        // Failed GET requests are repeated, and a real pause between the attempts would slow down
        // each test that scripts failures. The setting is not tied to the cubit, so cleanup() has
        // to put it back.
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        m_environment->closeErrorDialogsWhenShown();
        // The site outlives the tests, so what it recorded must go: many checks read the first
        // request for an endpoint or count them, and would otherwise find those of the test
        // before.
        m_site.reset();
        addOrderEndpoints(m_site); // fresh orders for every test
        m_sale = std::make_unique<FakeCashierSale>(m_environment->localizations());
        m_dialogs = std::make_unique<FakeCashierDialogs>();
        makeCubit();
    }

    void cleanup()
    {
        ApiCalls::resetRetryDelay();
        // The reverse of the order in init(): the cubit goes before the dialogs and the sale it
        // works on, and the environment goes last because the others were built with its
        // localizations.
        m_cubit.reset();
        m_dialogs.reset();
        m_sale.reset();
        m_environment.reset();
    }

    void listsReadyToPayOrdersAndPaidInvoices()
    {
        waitForTask(m_cubit->refreshReadyToPayOrders());
        QCOMPARE(m_cubit->state().getReadyToPayStatus, Status::loaded);
        // Newest first, as the request's creation_desc asks. SO-0005, SO-0006 and SO-0007 are
        // absent and turn up in the approval lists tested below, while the approved SO-0008 is in
        // both.
        QCOMPARE(ids(m_cubit->readyToPayOrdersPagingController().items()),
                 (QStringList{u"SO-0012"_s, u"SO-0011"_s, u"SO-0010"_s, u"SO-0008"_s, u"SO-0004"_s, u"SO-0003"_s, u"SO-0002"_s, u"SO-0001"_s}));
        // Eight rows came back although twenty were asked for, so there is no further page to
        // offer.
        QVERIFY(m_cubit->readyToPayOrdersPagingController().isLastPage());
        // The query is a list of pairs, so the order of the parameters is checked too. value(0)
        // gives an empty request when none was sent, which fails the comparison instead of reading
        // past the end.
        QCOMPARE(requests(Api + u"search_orders"_s).value(0).query,
                 (Query{{u"api_version"_s, u"9"_s}, {u"pos_profile"_s, u"Main POS"_s}, {u"offset"_s, u"0"_s},
                        {u"count"_s, u"20"_s}, {u"sort"_s, u"creation_desc"_s}}));

        // The search text goes to the server as a parameter next to the payment status; the result
        // is checked in the state here, not through a pager.
        waitForTask(m_cubit->searchInvoice(u"Faisal"_s));
        QCOMPARE(m_cubit->state().getPaidInvoicesStatus, Status::loaded);
        QCOMPARE(ids(m_cubit->state().paidInvoices), QStringList{u"ACC-SINV-0002"_s});
        QCOMPARE(requests(Api + u"search_invoices"_s).value(0).query,
                 (Query{{u"api_version"_s, u"7"_s}, {u"pos_profile"_s, u"Main POS"_s}, {u"offset"_s, u"0"_s},
                        {u"count"_s, u"20"_s}, {u"search"_s, u"Faisal"_s}, {u"payment_status"_s, u"Ready To Pay"_s}}));

        // A failed page keeps its message and ends the list until a refresh.
        // A GET is tried again after a failure: every attempt fails.
        m_site.script("GET", Api + u"search_orders"_s,
                       QList<FakeResponse>(4, FakeResponse::applicationError(500, u"ServerError"_s, u"Database busy"_s)));
        waitForTask(m_cubit->search(u"SO"_s));
        QCOMPARE(m_cubit->state().getReadyToPayStatus, Status::error);
        QCOMPARE(m_cubit->state().getReadyToPayErrorMessage, u"Database busy"_s);
        // The eight rows of the first refresh are gone as well: after a failed search the list
        // shows the error and no rows that belong to another search.
        QVERIFY(m_cubit->readyToPayOrdersPagingController().items().isEmpty());
    }

    void listsOrdersAwaitingApproval_data()
    {
        // The index picks one entry from each of the test's three arrays, so their order must
        // agree: 0 overdue, 1 discount, 2 credit facility, 3 customer credit limit.
        QTest::addColumn<int>("list");
        QTest::addColumn<ApprovalFilter>("filter");
        // Empty stands for a filter that sends no approval_status at all, as with "all"; the test
        // then leaves the parameter out of the query it expects.
        QTest::addColumn<QString>("approvalStatus");
        QTest::addColumn<QString>("blockReason");
        // The two credit lists ask the server for a sort order, the overdue and discount lists do
        // not.
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("overdue, waiting") << 0 << ApprovalFilter::waitingForApproval << u"Waiting for Approval"_s
                                          << u"Customer Overdue Exceeded"_s << false << QStringList{u"SO-0005"_s};
        QTest::newRow("discount, all") << 1 << ApprovalFilter::all << QString() << u"Item Maximum Discount Exceeded"_s << false
                                       << QStringList{u"SO-0006"_s};
        QTest::newRow("credit facility, rejected") << 2 << ApprovalFilter::rejected << u"Rejected"_s
                                                   << u"Customer Has No Credit Limit"_s << true << QStringList{u"SO-0007"_s};
        // The only order with this block reason that the rows expect is SO-0008, which is already
        // approved. Waiting for approval therefore gives an empty list, and the next row finds the
        // order under approved.
        QTest::newRow("credit limit, waiting (none)") << 3 << ApprovalFilter::waitingForApproval << u"Waiting for Approval"_s
                                                      << u"POSProfile Credit Limit Exceeded"_s << true << QStringList{};
        QTest::newRow("credit limit, approved") << 3 << ApprovalFilter::approved << u"Approved"_s
                                                << u"POSProfile Credit Limit Exceeded"_s << true
                                                << QStringList{u"SO-0008"_s};
    }

    void listsOrdersAwaitingApproval()
    {
        QFETCH(int, list);
        QFETCH(ApprovalFilter, filter);
        QFETCH(QString, approvalStatus);
        QFETCH(QString, blockReason);
        QFETCH(bool, sorted);
        QFETCH(QStringList, expected);

        // Wrapped in functions because calling a coroutine starts it: listing the four calls
        // directly would send four requests, and the check of the first request would no longer
        // belong to the list under test.
        const std::array<std::function<QCoro::Task<>()>, 4> updates{
            [&] { return m_cubit->updateOverdueOrderFilter(filter); },
            [&] { return m_cubit->updateDiscountOrderFilter(filter); },
            [&] { return m_cubit->updateCreditFacilityOrderFilter(filter); },
            [&] { return m_cubit->updateCustomerCreditOrderFilter(filter); }};
        waitForTask(updates.at(list)());

        // Pointers, so that the pagers themselves are read after the update. The same rows must
        // appear in the pager and in the state's own list, which is compared below.
        const std::array<OffsetPager<OrderOut> *, 4> pagers{
            &m_cubit->getOverdueOrdersPagingController(), &m_cubit->approvalDiscountInvoicesPagingController(),
            &m_cubit->getCreditFacilityOrdersPagingController(),
            &m_cubit->getCustomerCreditLimitOrdersPagingController()};
        QCOMPARE(ids(pagers.at(list)->items()), expected);
        // Each list reports through its own fields, never through the ready-to-pay ones.
        const CashierState &state = m_cubit->state();
        const std::array<QList<OrderOut>, 4> stateRows{state.overdueOrders, state.discountOrders,
                                                       state.creditFacilityOrders, state.customerCreditLimitOrders};
        QCOMPARE(state.getReadyToPayStatus, Status::initial);
        QVERIFY(state.getReadyToOrders.isEmpty());
        QCOMPARE(ids(stateRows.at(list)), expected);

        // Builds the expected query step by step, because the position of each parameter counts.
        // For "credit facility, rejected" the sort comes after count, then approval_status_is_set,
        // approval_status and the block reason; for "discount, all" both the sort and
        // approval_status drop out.
        Query query{{u"api_version"_s, u"9"_s}, {u"pos_profile"_s, u"Main POS"_s}, {u"offset"_s, u"0"_s},
                    {u"count"_s, u"20"_s}};
        if (sorted) {
            query.append({u"sort"_s, u"creation_desc"_s});
        }
        query.append({u"approval_status_is_set"_s, u"true"_s});
        if (!approvalStatus.isEmpty()) {
            query.append({u"approval_status"_s, approvalStatus});
        }
        query.append({u"approval_block_reason"_s, blockReason});
        QCOMPARE(requests(Api + u"search_orders"_s).value(0).query, query);
    }

    // The two searches treat the typed text differently. The overdue search trims it and sends
    // nothing when the trimmed text is the same as before; the discount search sends it as typed,
    // with its leading space.
    void approvalSearchesCompareAsTheyShould()
    {
        waitForTask(m_cubit->searchOverdueOrders(u" Faisal "_s));
        waitForTask(m_cubit->searchOverdueOrders(u"Faisal"_s));
        waitForTask(m_cubit->searchApprovalDiscountOrders(u" Noura"_s));
        const auto sent = requests(Api + u"search_orders"_s);
        // Three searches, two requests: " Faisal " is sent as "Faisal", the second "Faisal"
        // changes nothing, and " Noura" goes to the other list.
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).query.contains(std::pair(u"search"_s, u"Faisal"_s)));
        QVERIFY(sent.at(1).query.contains(std::pair(u"search"_s, u" Noura"_s)));
        QCOMPARE(ids(m_cubit->getOverdueOrdersPagingController().items()), QStringList{u"SO-0005"_s});
    }

    void choosesThePaymentKind()
    {
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::Cash);
        // Choosing the kind that is already selected takes the selection away, so the state holds
        // no kind at all afterwards.
        m_cubit->updateTransactionType(Type::Cash);
        QCOMPARE(m_cubit->state().selectedTransactionType, std::nullopt);
        m_cubit->updateTransactionType(Type::prepayment);
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::prepayment);

        // The profile's default customer is the cash customer, who never buys on credit.
        waitForTask(m_sale->setCustomerWithBalance(*m_sale->profile.defaultCustomer));
        m_cubit->updateTransactionType(Type::creditFacility);
        // The refused choice leaves the earlier kind in place instead of clearing it, and the
        // cashier is told why in a toast.
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::prepayment);
        QCOMPARE(m_dialogs->toasts, QStringList{text("cash_customer_cannot_use_with_credit_facility")});

        waitForTask(m_sale->setCustomerWithBalance(POSCustomer{.id = u"CUST-0001"_s, .title = u"Noura"_s}));
        m_cubit->updateTransactionType(Type::creditFacility);
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::creditFacility);
        // The rule holds from the other side too. With credit facility selected, changing to the
        // cash customer is refused: the sale keeps CUST-0001 and a second toast appears.
        waitForTask(m_cubit->updateCustomer(m_sale->profile.defaultCustomer));
        QCOMPARE(m_sale->customer()->id, u"CUST-0001"_s);
        QCOMPARE(m_dialogs->toasts.size(), 2);

        // A cleared sale starts again with the profile's default kind.
        eventBus().fire(TransactionClearedEvent{});
        // Checked without waiting, so the cubit must handle the event before fire() returns.
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::Cash);
    }

    void theDefaultKindSurvivesAHandOver()
    {
        // The default is set again after a hand-over; with the same kind selected it must stay selected.
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::Cash);
        m_sale->cart().addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        // The fake sale hands out its validation answers from this queue, so the answer has to be
        // there before the hand-over starts.
        m_sale->validationAnswers.push_back(ok(validated(u"SO-0001"_s)));
        m_dialogs->choosePrint = false;
        waitForTask(m_cubit->sendToCashier(false, false, true, false, {}));
        QCOMPARE(m_cubit->state().sendToCashierStatus, Status::loaded);
        // updateTransactionType() treats the same kind as a deselection. Setting Cash over Cash
        // through it would leave nothing selected here, which is what this check guards against.
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::Cash);
        QCOMPARE(m_sale->offerResets, 1);
        QCOMPARE(m_dialogs->printingTitles.size(), 1);
        // The question whether to print was asked, and named the order, although the cashier then
        // declined.
        QVERIFY(m_dialogs->printingTitles.first().contains(u"SO-0001"_s));
    }

    void loadsAnOrderIntoTheSale()
    {
        waitForTask(m_cubit->loadOrder(u"SO-0002"_s));
        const CashierState &state = m_cubit->state();
        QCOMPARE(state.getOrderDetailsStatus, Status::loaded);
        QCOMPARE(requests(Api + u"get_order_details"_s).value(0).query,
                 (Query{{u"order"_s, u"SO-0002"_s}, {u"api_version"_s, u"10"_s}}));
        // From here on the sale itself is checked: the order's id, customer, sales person and
        // lines must all have been taken over, not just stored in the cubit's state.
        QCOMPARE(m_sale->invoiceId(), u"SO-0002"_s);
        QCOMPARE(m_sale->customer()->id, u"CUST-0002"_s);
        QCOMPARE(m_sale->selectedSalesPerson()->id, u"SP-01"_s);
        QCOMPARE(m_sale->cart().lines().size(), 1);
        QCOMPARE(m_sale->cart().lines().first()->id(), u"ITEM-000004"_s);
        QCOMPARE(m_sale->cart().lines().first()->enteredRate(), 45.0);
        // The kind comes from the order and replaces the default Cash. The flags below follow from
        // it: an order still waiting for its advance can be paid, but not validated again or
        // switched to another kind.
        QCOMPARE(state.selectedTransactionType, Type::prepayment);
        QVERIFY(state.isReadOnlyCart);
        QVERIFY(state.isPayingAdvance());
        QVERIFY(!state.canValidate());
        QVERIFY(!state.canUpdatePrepaymentFlag);

        waitForTask(m_cubit->loadOrder(u"SO-0004"_s));
        QCOMPARE(m_cubit->state().selectedTransactionType, Type::creditFacility);
        QVERIFY(!m_cubit->state().canUpdateCreditFacilityFlag);
        // The second order replaces the first. Had its lines been added to the one already in the
        // cart, there would be three.
        QCOMPARE(m_sale->cart().lines().size(), 2);
    }

    /// An order's discount is its own, and only a sale of the cashier's own asks before it goes (the flow
    /// test asks and stays): a discount left in an empty cart, an order over an order and the order a
    /// hand-over reopens load unasked.
    void anOrderStartsFromItsOwnDiscount()
    {
        // Loading looks up each line of an order in the catalogue and fails when an item is
        // missing, so the items these orders use are added before the first load.
        for (const QString &code : {u"ITEM-000001"_s, u"ITEM-000002"_s}) {
            m_sale->catalogue.append(POSItem{.id = code, .title = code});
        }
        // The reference is kept through loads and clears, so it relies on the sale emptying and
        // refilling the same cart object.
        POSCart &cart = m_sale->cart();
        cart.setDiscountAmount(0.5);
        waitForTask(m_cubit->loadOrder(u"SO-0011"_s));
        QCOMPARE(m_cubit->state().getOrderDetailsStatus, Status::loaded);
        QCOMPARE(cart.discountValue(), 0.0);
        // The order's full total. Had the 0.5 left in the empty cart been carried over, it would
        // be lower.
        QCOMPARE(cart.grandTotal(), 19.0);

        // The cart now holds the loaded SO-0011, so this is the case of an order over an order:
        // its discount goes with it, and no question is asked.
        cart.setDiscountAmount(0.5);
        waitForTask(m_cubit->loadOrder(u"SO-0001"_s));
        QCOMPARE(m_sale->invoiceId(), u"SO-0001"_s);
        QCOMPARE(cart.discountValue(), 0.0);

        waitForTask(m_sale->clearCurrentTransactionAndReload());
        cart.addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        m_sale->validationAnswers.push_back(ok(validated(u"SO-0011"_s)));
        m_dialogs->choosePrint = false;
        // The fourth argument is true here, unlike in the other hand-overs of these tests, and the
        // order is open in the sale again afterwards. One line was handed over and two are there
        // at the end, so the cart shows what the server holds for SO-0011, not what was left in
        // it.
        waitForTask(m_cubit->sendToCashier(false, false, true, true, {}));
        QCOMPARE(m_sale->invoiceId(), u"SO-0011"_s);
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(m_sale->clearQuestions, 0);

        // Asked over a sale of its own, the cashier stays: nothing of the order comes.
        waitForTask(m_sale->clearCurrentTransactionAndReload());
        cart.addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        // The fake's answer to the question whether the present sale may be cleared: no.
        m_sale->clearForOrder = false;
        waitForTask(m_cubit->loadOrder(u"SO-0011"_s));
        QCOMPARE(m_sale->clearQuestions, 1);
        // The one line is the cashier's own; SO-0011 would have brought two.
        QCOMPARE(cart.lines().size(), 1);
        QCOMPARE(m_sale->invoiceId(), std::nullopt);
    }

    void anOrderThatCannotLoadReportsWhy_data()
    {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<bool>("withoutItem");
        QTest::addColumn<QString>("message");
        // This message comes from the server's refusal, the one in the next row from the failed
        // catalogue lookup, after the server has answered. Both must end in the same state.
        QTest::newRow("unknown order") << u"SO-9999"_s << false << u"Sales Order SO-9999 not found"_s;
        QTest::newRow("item not in the catalogue")
            << u"SO-0001"_s << true
            << u"Demo item 4 (ITEM-000004) not found! Probably returning an invoice from another branch or POS "
               u"Profile. Returning invoice from another branch isn't supported yet"_s;
    }

    void anOrderThatCannotLoadReportsWhy()
    {
        QFETCH(QString, orderId);
        QFETCH(bool, withoutItem);
        QFETCH(QString, message);
        if (withoutItem) {
            // SO-0001 contains this item. It has to go before the load, because the lines are
            // matched against the catalogue while the order is being loaded.
            m_sale->catalogue.removeIf([](const POSItem &item) { return item.id == "ITEM-000004"_L1; });
        }
        waitForTask(m_cubit->loadOrder(orderId));
        QCOMPARE(m_cubit->state().getOrderDetailsStatus, Status::error);
        QCOMPARE(m_cubit->state().getOrderDetailsErrorMessage, message);
        QCOMPARE(m_cubit->state().orderDetails, std::nullopt);
        // A failed load must not leave a half-loaded order: with its id in the sale, a later step
        // could act on an order whose lines are not there.
        QCOMPARE(m_sale->invoiceId(), std::nullopt);
    }

    void aFailedLoadLeavesNoFiguresOfTheOrderBefore()
    {
        waitForTask(m_cubit->loadOrder(u"SO-0002"_s));
        // Makes sure that there were figures to lose; without this the zeros checked below would
        // prove nothing.
        QVERIFY(m_sale->cart().grandTotal() > 0);
        waitForTask(m_cubit->loadOrder(u"SO-9999"_s));
        QCOMPARE(m_cubit->state().getOrderDetailsStatus, Status::error);
        QVERIFY(m_sale->cart().isEmpty());
        QCOMPARE(m_sale->cart().grandTotal(), 0.0);
        QCOMPARE(m_sale->cart().outstandingAmount(), 0.0);
    }

    void paysAPrepaymentAndSendsThePaidOrderToTheCashier()
    {
        waitForTask(m_cubit->loadOrder(u"SO-0002"_s));
        // Card is offered but has no amount, so only Cash counts as paid and its 20 becomes the
        // amount of the request.
        m_sale->payments = {LocalizedObject{u"Cash"_s, u"Cash"_s, 20}, LocalizedObject{u"Card"_s, u"Card"_s, 0}};
        waitForTask(m_cubit->payPrepaymentOrder());
        QCOMPARE(m_dialogs->errors, QStringList{});
        QCOMPARE(m_cubit->state().payPrepaymentOrderStatus, Status::initial); // reset by the cleared sale
        const auto paid = requests(Api + u"pay_prepayment_request"_s);
        QCOMPARE(paid.size(), 1);
        QCOMPARE(json(paid.first().body),
                 json(R"({"sales_order":"SO-0002","pos_profile_id":"Main POS","open_shift_id":"SHIFT-1",)"
                      R"("amount":20,"mode_of_payment":"Cash","remarks":null,"api_version":1})"));
        // The payment is also recorded on the sale's side, under the order's customer. That must
        // happen before the sale is cleared, since clearing it takes the customer away.
        QCOMPARE(m_sale->paymentEntries.size(), 1);
        QCOMPARE(m_sale->paymentEntries.first().amount, 20.0);
        QCOMPARE(m_sale->paymentEntries.first().customerId, u"CUST-0002"_s);
        QCOMPARE(m_dialogs->toasts, QStringList{text("advance_paid_successfully")});
        QCOMPARE(m_sale->clears, 1);

        // Its prepayment paid, the order goes to the cashier as it is, without a new validation.
        waitForTask(m_cubit->loadOrder(u"SO-0002"_s));
        // The fake site remembers the payment, so loading the same order again gives it back as
        // paid. This is what lets the hand-over below skip the validation.
        QVERIFY(m_cubit->state().isPrepaymentPaid());
        waitForTask(m_cubit->sendToCashier(false, false, true, false, {}));
        QCOMPARE(m_cubit->state().sendToCashierStatus, Status::loaded);
        const auto sent = requests(Api + u"send_order_to_cashier"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query, Query{});
        QCOMPARE(json(sent.first().body), json(R"({"sales_order":"SO-0002","shift":"SHIFT-1"})"));
        // No validation was asked for, and no answer was queued for one either.
        QVERIFY(m_sale->validations.empty());
    }

    void aPrepaymentNeedsExactlyOnePaidMethod()
    {
        waitForTask(m_cubit->loadOrder(u"SO-0002"_s));
        // The amounts add up to the same 20 that the test above pays, so the refusal is due to the
        // two methods and not to the sum. It comes before any request is sent.
        m_sale->payments = {LocalizedObject{u"Cash"_s, u"Cash"_s, 10}, LocalizedObject{u"Card"_s, u"Card"_s, 10}};
        waitForTask(m_cubit->payPrepaymentOrder());
        QCOMPARE(m_dialogs->errors, QStringList{text("select_one_payment_method_error_message")});
        QVERIFY(requests(Api + u"pay_prepayment_request"_s).isEmpty());
    }

    void submitsACreditOrderAndPrintsItsDocuments()
    {
        waitForTask(m_sale->setCustomerWithBalance(POSCustomer{.id = u"CUST-0001"_s, .title = u"Noura"_s}));
        waitForTask(m_cubit->loadOrder(u"SO-0004"_s));
        waitForTask(m_cubit->submitCreditFacilityOrder(false, true));
        QCOMPARE(m_dialogs->errors, QStringList{});
        QCOMPARE(m_cubit->state().submitCreditFacilityStatus, Status::loaded);
        const auto submitted = requests(Api + u"submit_order"_s);
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.first().query, (Query{{u"api_version"_s, u"1"_s}}));
        QCOMPARE(json(submitted.first().body),
                 json(R"({"sales_order":"SO-0004","shift":"SHIFT-1","pos_profile":"Main POS",)"
                      R"("request_prepayment":false,"request_approval":false})"));
        QCOMPARE(m_sale->transactions.size(), 1);
        QCOMPARE(m_sale->transactions.first().serverId, u"SO-0004"_s);
        QCOMPARE(m_sale->transactions.first().items.size(), 2);
        // Both calls name the same local transaction, and their order matters: it is first stored
        // as no longer a draft, then marked as submitted.
        QCOMPARE(m_sale->storeCalls, (QStringList{u"nonDraft local-1"_s, u"submitted local-1"_s}));
        // The order, its delivery note and its invoice, downloaded and printed in that order.
        QCOMPARE(m_sale->printer.dialog.documents.size(), 3);
        // Text in a PDF's content is written in parentheses. Including them keeps the ids apart:
        // "(SO-0004)" does not match inside "(DN-SO-0004)" or "(SINV-SO-0004)".
        QVERIFY(m_sale->printer.dialog.documents.at(0).contains("(SO-0004)"));
        QVERIFY(m_sale->printer.dialog.documents.at(1).contains("(DN-SO-0004)"));
        QVERIFY(m_sale->printer.dialog.documents.at(2).contains("(SINV-SO-0004)"));
        const CashierState &state = m_cubit->state();
        QCOMPARE(state.printingSalesOrderStatus, Status::loaded);
        QCOMPARE(state.printingDeliveryNoteStatus, Status::loaded);
        QCOMPARE(state.printingInvoiceStatus, Status::loaded);
        QVERIFY(state.invoicePdfPath->startsWith(m_environment->tempPath()));
        // The order had switched the kind to credit facility; once it is submitted, the next sale
        // starts with the profile's default again.
        QCOMPARE(state.selectedTransactionType, Type::Cash);
    }

    void aCreditOrderOverItsLimitAsksForApproval()
    {
        waitForTask(m_cubit->loadOrder(u"SO-0010"_s));
        m_dialogs->approve = true;
        waitForTask(m_cubit->submitCreditFacilityOrder(false, true));
        QCOMPARE(m_dialogs->approvalWarnings, QStringList{u"Faisal Omar is over the credit limit"_s});
        const auto submitted = requests(Api + u"submit_order"_s);
        // The first request is held by the server because of the limit. After the cashier agrees,
        // the same order is sent once more, now with both request_prepayment and request_approval
        // true.
        QCOMPARE(submitted.size(), 2);
        QCOMPARE(json(submitted.at(1).body),
                 json(R"({"sales_order":"SO-0010","shift":"SHIFT-1","pos_profile":"Main POS",)"
                      R"("request_prepayment":true,"request_approval":true})"));
        QCOMPARE(m_sale->clears, 1);
        // The order now waits for its approval, so it is not a finished transaction: none is
        // stored and no document is printed, yet the sale is cleared for the next customer.
        QVERIFY(m_sale->transactions.isEmpty());
        QVERIFY(m_sale->printer.dialog.documents.isEmpty());
    }

    void aCreditOrderNeverGoesOutWithoutItsId()
    {
        waitForTask(m_sale->setCustomerWithBalance(POSCustomer{.id = u"CUST-0001"_s, .title = u"Noura"_s}));
        // The cart has a line, but no order was loaded or validated, so the sale has no order id.
        // The submission must stop there, before any request.
        m_sale->cart().addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        waitForTask(m_cubit->submitCreditFacilityOrder(false, true));
        QVERIFY(requests(Api + u"submit_order"_s).isEmpty());
        QCOMPARE(m_cubit->state().submitCreditFacilityStatus, Status::error);
        QCOMPARE(m_dialogs->errors, QStringList{text("order_not_found_error_message")});
    }

    void stopsAnOrder()
    {
        // The cashier says no to the question first, and nothing may reach the server.
        m_dialogs->confirmStop = false;
        waitForTask(m_cubit->stopOrder(u"SO-0001"_s));
        QVERIFY(requests(Api + u"close_order"_s).isEmpty());

        m_dialogs->confirmStop = true;
        waitForTask(m_cubit->stopOrder(u"SO-0001"_s));
        const auto stopped = requests(Api + u"close_order"_s);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped.first().query, (Query{{u"api_version"_s, u"1"_s}}));
        QCOMPARE(json(stopped.first().body), json(R"({"shift":"SHIFT-1","sales_order":"SO-0001"})"));
        QCOMPARE(m_cubit->state().stopOrderStatus, Status::loaded);
        QCOMPARE(m_dialogs->toasts, QStringList{text("stop_order_message")});
        QVERIFY(!ids(m_cubit->readyToPayOrdersPagingController().items()).contains(u"SO-0001"_s));
        // The test never loaded this list itself, so finding SO-0002 shows that stopping an order
        // also refreshes the list, and that only the stopped order left it.
        QVERIFY(ids(m_cubit->readyToPayOrdersPagingController().items()).contains(u"SO-0002"_s));

        // Stopping it again is refused by the server and reported.
        waitForTask(m_cubit->stopOrder(u"SO-0001"_s));
        QCOMPARE(m_cubit->state().stopOrderStatus, Status::error);
        QCOMPARE(m_cubit->state().stopOrderErrorMessage, u"Sales Order SO-0001 is Closed"_s);
    }

    void printsTheSalesOrderOrItsPickSlip_data()
    {
        QTest::addColumn<bool>("picking");
        QTest::addColumn<QString>("pickSlip");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<bool>("fromTemplate");
        // The answer carries a pick-slip PDF in this row too. It must be ignored, because outside
        // a picking location the sales order is what prints.
        QTest::newRow("sales order PDF") << false << u"/files/PICK-SO-0001.pdf"_s << QByteArray("(SO-0001)") << false;
        QTest::newRow("pick slip PDF") << true << u"/files/PICK-SO-0001.pdf"_s << QByteArray("(PICK-SO-0001)")
                                       << false;
        // A PDF that is missing, or that downloads but cannot be read: the profile's template prints.
        for (const char *file : {"missing", "error-page", "empty", "cut-off"}) {
            QTest::addRow("pick slip template when the PDF is %s", file)
                << true << u"/files/%1.pdf"_s.arg(QLatin1String(file)) << QByteArray("Pick list of Noura") << true;
        }
    }

    void printsTheSalesOrderOrItsPickSlip()
    {
        QFETCH(bool, picking);
        QFETCH(QString, pickSlip);
        QFETCH(QByteArray, printed);
        QFETCH(bool, fromTemplate);
        // These endpoints answer with status 200 and the PDF content type, so only the body tells
        // that there is nothing to print: an HTML page, no bytes, or the first 40 bytes of a real
        // PDF.
        m_site.addEndpoint("GET", u"/files/error-page.pdf"_s, [](const RecordedRequest &) {
            return FakeResponse::raw(200, "<html><body>Internal error</body></html>", "application/pdf");
        });
        m_site.addEndpoint("GET", u"/files/empty.pdf"_s,
                           [](const RecordedRequest &) { return FakeResponse::raw(200, {}, "application/pdf"); });
        m_site.addEndpoint("GET", u"/files/cut-off.pdf"_s, [](const RecordedRequest &) {
            return FakeResponse::raw(200, FakeResponse::pdf(u"PICK-SO-0001"_s).body.left(40), "application/pdf");
        });
        m_sale->pickingLocation = picking;
        // The placeholder is filled from the sale's customer, so "Pick list of Noura" in the
        // printout shows that the template was used and that its data was put in.
        m_sale->profile.pickSlipPrintFormatMobile = u"<p>Pick list of {{customer_name}}</p>"_s;
        waitForTask(m_sale->setCustomerWithBalance(POSCustomer{.id = u"CUST-0001"_s, .title = u"Noura"_s}));
        m_sale->cart().addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        DraftInvoiceOut answer = validated(u"SO-0001"_s);
        answer.pickSlipPrintFormat = QUrl(pickSlip);
        m_sale->validationAnswers.push_back(ok(answer));

        waitForTask(m_cubit->sendToCashier(false, false, true, false, {}));
        QCOMPARE(m_sale->printer.dialog.documents.size(), 1);
        QVERIFY2(m_sale->printer.dialog.documents.first().contains(printed), m_sale->printer.dialog.documents.first());
        // One rendered page means that the template was used, and none that the downloaded PDF
        // went to the printer as it was. The snackbar below goes with it: the cashier is told when
        // the PDF could not be used.
        QCOMPARE(m_sale->printer.renderer.pages.size(), fromTemplate ? 1 : 0);
        QCOMPARE(m_dialogs->snackbars.size(), fromTemplate ? 1 : 0);
        const CashierState &state = m_cubit->state();
        QCOMPARE(picking ? state.printingPickSlipStatus : state.printingSalesOrderStatus, Status::loaded);
        // The document that was not chosen keeps its initial status, so a screen watching both
        // does not show progress for the wrong one.
        QCOMPARE(picking ? state.printingSalesOrderStatus : state.printingPickSlipStatus, Status::initial);
    }

    void aPickSlipWithNothingToPrintFromEndsInError()
    {
        // The preview's print button: an answer without a pick-slip PDF and a profile without a template.
        m_sale->profile.pickSlipPrintFormatMobile.reset();
        m_sale->cart().addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        DraftInvoiceOut answer = validated(u"SO-0001"_s);
        answer.pickSlipPrintFormat.reset();
        waitForTask(m_cubit->printPickSlip(answer));
        QVERIFY(m_sale->printer.dialog.documents.isEmpty());
        QCOMPARE(m_cubit->state().printingPickSlipStatus, Status::error);
        // The failure must also end the printing state; otherwise the screen would go on as if a
        // document were still on its way.
        QVERIFY(!m_cubit->state().isPrinting());
    }

    void aFailedDownloadIsReportedAndNothingPrints()
    {
        m_sale->cart().addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        DraftInvoiceOut answer = validated(u"SO-0001"_s);
        // Unlike a pick slip, a sales order whose PDF is missing does not fall back to a template
        // here: nothing prints and the status ends in error.
        answer.pdf = QUrl(u"/files/missing.pdf"_s);
        m_sale->validationAnswers.push_back(ok(answer));
        waitForTask(m_cubit->sendToCashier(false, false, true, false, {}));
        QVERIFY(m_sale->printer.dialog.documents.isEmpty());
        QCOMPARE(m_cubit->state().printingSalesOrderStatus, Status::error);
        QCOMPARE(m_dialogs->snackbars.size(), 1);
        // Only the start is compared, so the message may go on with details of the failure.
        QVERIFY(m_dialogs->snackbars.first().startsWith(text("invoice_pdf_download_failed")));
    }

    void aHandOverNeedingApprovalAsksAndValidatesAgain()
    {
        m_sale->cart().addLine(std::make_shared<CartLine>(m_sale->catalogue.first(), 10, CartLineValues{}));
        DraftInvoiceOut held = validated(u"SO-0011"_s);
        held.approval = {true, u"Discount above the maximum"_s};
        // The second answer is held as well. The cashier has agreed by then and the request asks
        // for approval, so there is no second warning: one warning, two validations.
        m_sale->validationAnswers = {ok(held), ok(held)};
        m_cubit->updateTransactionType(Type::prepayment);
        const QList<LocalizedObject> methods{LocalizedObject{u"Cash"_s, u"Cash"_s, 0}};
        waitForTask(m_cubit->sendToCashier(false, false, true, false, methods));
        QCOMPARE(m_dialogs->approvalWarnings, QStringList{u"Discount above the maximum"_s});
        QCOMPARE(m_sale->validations.size(), 2u);
        QVERIFY(!m_sale->validations.at(0).requestApproval);
        QVERIFY(m_sale->validations.at(1).requestApproval);
        // The prepayment kind chosen above and the payment methods passed to the hand-over must
        // also reach the second validation, not only the approval flag.
        QVERIFY(m_sale->validations.at(1).requestPrepayment);
        QCOMPARE(m_sale->validations.at(1).paymentMethods.size(), 1);
        QCOMPARE(m_sale->clears, 1);
        // An order that waits for approval has nothing to hand out yet, so the question about
        // printing is not asked.
        QVERIFY(m_dialogs->printingTitles.isEmpty());
    }

    void aScreenClosedWhileTheServerAnswersIsLeftAlone_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("load an order") << u"load"_s << QByteArray("GET") << u"get_order_details"_s;
        QTest::newRow("send a paid order to the cashier") << u"send"_s << QByteArray("POST") << u"send_order_to_cashier"_s;
        QTest::newRow("submit a credit order") << u"credit"_s << QByteArray("POST") << u"submit_order"_s;
        QTest::newRow("stop an order") << u"stop"_s << QByteArray("POST") << u"close_order"_s;
    }

    // The sales screen closes (the holder goes) while a request is on its way; the answer that comes
    // back afterwards must not reach the holder (the address sanitizer sees any use of it).
    void aScreenClosedWhileTheServerAnswersIsLeftAlone()
    {
        QFETCH(QString, flow);
        QFETCH(QByteArray, method);
        QFETCH(QString, endpoint);
        // Brings the sale to the point where the flow can start. Sending without a validation
        // needs an order whose prepayment is paid, hence load, pay and load again; a credit order
        // only has to be loaded; the other two flows need nothing.
        if (flow == "send"_L1) {
            waitForTask(m_cubit->loadOrder(u"SO-0002"_s));
            m_sale->payments = {LocalizedObject{u"Cash"_s, u"Cash"_s, 20}};
            waitForTask(m_cubit->payPrepaymentOrder());
            waitForTask(m_cubit->loadOrder(u"SO-0002"_s));
            QVERIFY(m_cubit->state().isPrepaymentPaid());
        } else if (flow == "credit"_L1) {
            waitForTask(m_cubit->loadOrder(u"SO-0004"_s));
        }
        // A GET is tried again after a failure: every attempt answers late.
        const auto late = FakeResponse::applicationError(500, u"ServerError"_s, u"Too late"_s).delayedBy(std::chrono::milliseconds(200));
        m_site.script(method, Api + endpoint, QList<FakeResponse>(4, late));
        m_dialogs->confirmStop = true;
        // Only the chosen flow is started. The task is kept rather than waited for, so that the
        // test can go on while the flow stands at its request.
        QCoro::Task<> running = flow == "load"_L1 ? m_cubit->loadOrder(u"SO-0001"_s)
            : flow == "send"_L1                 ? m_cubit->sendToCashier(false, false, true, false, {})
            : flow == "credit"_L1               ? m_cubit->submitCreditFacilityOrder(false, true)
                                                : m_cubit->stopOrder(u"SO-0001"_s);
        // The cubit may go only once the request is on its way. The preparation above does not use
        // the endpoint under test, so a request found here belongs to the running flow.
        QTRY_VERIFY(!requests(Api + endpoint).isEmpty());
        m_cubit.reset();
        // The flow still has to run to its end after the cubit is gone, while the sale and the
        // dialogs exist; that is when a use of the destroyed cubit would show.
        waitForTask(std::move(running));
        // Compares by part of the text, so the late message is found even inside a longer one. An
        // error must not appear for a screen that is no longer there.
        QVERIFY(m_dialogs->errors.filter(u"Too late"_s).isEmpty());
    }
};

// Supplies main() with the application object. The include below brings in the code that moc
// generates for a Q_OBJECT class defined in a .cpp file, and has to follow the class.
QTEST_MAIN(TestCashierCubit)
#include "tst_cashier_cubit.moc"
