// The POS client against the fake site: every endpoint's method, path, query (order and encoding) and
// body as they travel, the answer read into its model, and the failures of the one call body.

#include "api/api_calls.h"
#include "api/call_api.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/shifts/open_shift_models.h"
#include "pos_v3/shifts/pos_close_shift_models.h"

#include "pos_demo_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
/// Stands in for the answer models of documents, shifts and quotations: the data object as it came.
struct RawOut {
    // No key is read, so a row using this type passes with whatever data object the site sends;
    // such rows test the request and not the answer.
    QJsonObject object;
    [[nodiscard]] static RawOut fromJson(const QJsonObject &json) { return {json}; }
    [[nodiscard]] JsonObjectWriter toJson() const { return JsonObjectWriter().add(u"raw"_s, QJsonValue(object)); }
    bool operator==(const RawOut &) const = default;
};

/// A moment in local time whose UTC form the shift requests carry.
QDateTime shiftTime()
{
    // Built from 10:20:30.400 UTC and turned into local time, so the expected
    // "2030-01-02T10:20:30.400Z" holds in whatever time zone the test runs, and a request that
    // forgot to convert back would fail wherever local time differs from UTC.
    return QDateTime(QDate(2030, 1, 2), QTime(10, 20, 30, 400), Qt::UTC).toLocalTime();
}

/// A request model of those Parts: one key.
struct IdIn {
    QString id;
    // IdIn{"SO"} is written as {"id":"SO"}, the short body that the order, quotation and payment
    // rows expect.
    static auto jsonFields() { return std::tuple{jsonField(u"id", &IdIn::id)}; }
};

/// One catalogue row: how to call the operation, and whether it succeeded.
using Call = std::function<QCoro::Task<bool>(const POSClient &)>;

// Hides the answer type T behind a plain bool, so that operations with different answer models fit
// into the one Call column of the table.
template<typename T>
Call expectSuccess(std::function<QCoro::Task<ApiResult<T>>(const POSClient &)> call)
{
    // The captured call lives in the lambda object and not in the coroutine, and the client is
    // taken by reference. Both must therefore outlive the returned task, which is why the test
    // keeps them in local variables while it waits.
    return [call](const POSClient &client) -> QCoro::Task<bool> {
        const ApiResult<T> result = co_await call(client);
        co_return result.has_value();
    };
}
/// The server read the request and answered, maybe with a refusal: only the request is checked.
template<typename T>
Call expectAnswer(std::function<QCoro::Task<ApiResult<T>>(const POSClient &)> call)
{
    return [call](const POSClient &client) -> QCoro::Task<bool> {
        const ApiResult<T> result = co_await call(client);
        // A refusal that carries a code counts as an answer; only a failure with an empty code
        // gives false. The error is read only when there is no value.
        co_return result.has_value() || !result.error().code.isEmpty();
    };
}
} // namespace

// QTest carries table columns as meta types, so both types must be declared before addColumn and
// QFETCH can use them. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FakeResponse)

class TestPosClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    // One site serves all the tests. Its endpoints are added once in initTestCase() and have to
    // survive the reset() that init() makes before each test.
    FakeSite m_site;

    // Made anew for each test from the site's current address. The token is the one the endpoint
    // test expects in the Authorization header.
    [[nodiscard]] POSClient client() const { return POSClient(m_site.url(), u"token-1"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        // The site must be running before any client asks for its address; if it fails to start
        // here, QTest runs none of the tests.
        QVERIFY(m_site.start());
        // Comes before the handlers below, which take the place of the demo site's own for the
        // same paths.
        addPosEndpoints(m_site);
        // The demo site keeps its customers' rules; here only the wire of the editing calls counts, so
        // they are answered whatever customer, entry, address or offer they name.
        const auto acknowledge = [](const RecordedRequest &) { return FakeResponse::envelope(QJsonValue(true)); };
        for (const char *name : {"update_customer", "add_customer_email", "add_customer_phone", "apply_offer", "unapply_offer"}) {
            m_site.addEndpoint("POST", posEndpointPath(QString::fromLatin1(name)), acknowledge);
        }
        // Registered apart from the loop above because these calls travel as DELETE and not as
        // POST.
        for (const char *name : {"delete_customer_address", "delete_customer_email", "delete_customer_phone"}) {
            m_site.addEndpoint("DELETE", posEndpointPath(QString::fromLatin1(name)), acknowledge);
        }
        // These two answers are read into a TitledItem, so a bare true would not do.
        // answersAreReadIntoTheirModels() checks the same id and title.
        for (const QString &name : {u"update_customer_address"_s, u"add_customer_address"_s}) {
            m_site.addEndpoint("POST", posEndpointPath(name), [](const RecordedRequest &) {
                return FakeResponse::envelope(QJsonObject{{u"id"_s, u"ADDR-1"_s}, {u"title"_s, u"Billing"_s}});
            });
        }
        m_site.addEndpoint("POST", posEndpointPath(u"create_customer"_s), [](const RecordedRequest &) {
            return FakeResponse::envelope(QJsonObject{{u"id"_s, u"CUST-NEW"_s}});
        });
        ApiCalls::setRetryDelay([](int) { return 1ms; });
    }
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        // Forgets the requests of the test or row before, so that each row can demand exactly one.
        m_site.reset();
    }
    void cleanup() { m_environment.reset(); }

    void everyEndpointTravelsAsDocumented_data()
    {
        // The columns must keep the order in which the row helper below streams its values.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");

        ValidateTransactionIn transaction;
        transaction.openShift = u"SHIFT-1"_s;
        // Taken from the transaction itself, so the row checks that the client sends this body
        // unchanged, not which fields it holds.
        const QByteArray draftBody = transaction.toRequestBody().toJson();
        // Compare with the expected query of "searchInvoices, filtered": the time of day is
        // dropped and only 2024-03-05 travels, isReadyToPay = false goes with
        // payment_status=Draft, and the status "All" sends no approval_status although
        // approval_status_is_set=true is there.
        InvoiceSearchFilters invoiceFilters;
        invoiceFilters.customerName = u"Sara A"_s;
        invoiceFilters.postingDateFrom = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        invoiceFilters.isReadyToPay = false;
        invoiceFilters.approvalStatusIsSet = true;
        invoiceFilters.approvalStatus = u"All"_s;
        invoiceFilters.approvalBlockReason = u"Customer Overdue Exceeded"_s;
        OrderSearchFilters orderFilters;
        orderFilters.sort = u"creation_desc"_s;
        // Unlike "All" in the invoice filters, a real status does travel, as
        // approval_status=Approved. The prepayment value is sent as its text, "Prepayment Paid",
        // with the space encoded as a plus.
        orderFilters.approvalStatus = u"Approved"_s;
        orderFilters.prepaymentStatus = PrepaymentStatus::PrepaymentPaid;

        // The body defaults to empty, so every row that leaves it out also checks that the request
        // carried none.
        const auto row = [](const char *name, Call call, QByteArray method, const char *endpoint, QByteArray query,
                            QByteArray body = {}) {
            QTest::newRow(name) << call << method << QString::fromLatin1(endpoint) << query << body;
        };
        row("createDraftInvoice", expectSuccess<DraftInvoiceOut>([transaction](const POSClient &c) {
                // The 30s argument leaves no trace in the request: the query is expected empty and
                // the body is the transaction alone.
                return c.createDraftInvoice(transaction, 30s);
            }),
            "POST", "create_update_validate_draft_invoice", "", draftBody);
        row("getStockItemsAvailability", expectSuccess<ItemListStockOut>([](const POSClient &c) {
                // The version travels in the query even though this is a POST; the other arguments
                // go into the body.
                return c.getStockItemsAvailability({u"A"_s, u"B"_s}, u"Main POS"_s, u"OtherWarehouses"_s);
            }),
            "POST", "get_item_stock", "api_version=3",
            R"({"pos_profile":"Main POS","items":["A","B"],"requested_type":"OtherWarehouses"})");
        row("searchInvoices, bare", expectSuccess<RawOut>([](const POSClient &c) {
                // An empty search text leaves the search key out altogether. The offset is the
                // caller's, while the count of 20 is added by the client.
                return c.searchInvoices<RawOut>(40, u"Main POS"_s, QString());
            }),
            "GET", "search_invoices", "api_version=7&pos_profile=Main+POS&offset=40&count=20");
        row("searchInvoices, filtered", expectSuccess<RawOut>([invoiceFilters](const POSClient &c) {
                // The search text holds an ampersand and a space to prove the encoding: a&b c
                // becomes a%26b+c, where a bare ampersand would have started a new parameter.
                return c.searchInvoices<RawOut>(0, u"Main POS"_s, u"a&b c"_s, invoiceFilters);
            }),
            "GET", "search_invoices",
            "api_version=7&pos_profile=Main+POS&offset=0&count=20&search=a%26b+c&customer_name=Sara+A"
            "&date_from=2024-03-05&payment_status=Draft&approval_status_is_set=true"
            "&approval_block_reason=Customer+Overdue+Exceeded");
        row("getInvoiceDetails", expectSuccess<RawOut>([](const POSClient &c) {
                // The slash in the invoice name must travel as %2F.
                return c.getInvoiceDetails<RawOut>(u"SINV/1"_s);
            }),
            "GET", "get_invoice_details", "invoice=SINV%2F1&api_version=12");
        row("getCustomerBalance", expectSuccess<POSCustomerBalanceOutputModel>([](const POSClient &c) {
                return c.getCustomerBalance(u"CUST-1"_s, u"Main POS"_s);
            }),
            "GET", "get_customer_balance", "customer=CUST-1&pos_profile=Main+POS&api_version=2");
        row("getMasterCustomerData, first", expectSuccess<MasterCustomerDataOut>([](const POSClient &c) {
                // Without a page the key is left out, which is how the first page is asked for;
                // the rows below pass "p50" and expect it last.
                return c.getMasterCustomerData(u"Main POS"_s, std::nullopt);
            }),
            "GET", "get_customer_master_data", "pos_profile=Main+POS");
        row("getTemplateMasterData", expectSuccess<MasterTemplatesOut>([](const POSClient &c) {
                return c.getTemplateMasterData(u"Main POS"_s, u"p50"_s);
            }),
            "GET", "get_template_master_data", "pos_profile=Main+POS&page=p50");
        row("getMasterItemPriceData", expectSuccess<MasterItemPriceOut>([](const POSClient &c) {
                return c.getMasterItemPriceData(u"Main POS"_s, u"p50"_s);
            }),
            "GET", "get_item_price_master_data", "pos_profile=Main+POS&page=p50");
        row("getMasterItemData", expectSuccess<MasterItemDataOut>([](const POSClient &c) {
                // Here api_version stands between the profile and the page, while the searches put
                // it first. The query is compared as raw text, so moving a parameter fails the
                // row.
                return c.getMasterItemData(u"Main POS"_s, u"p50"_s);
            }),
            "GET", "get_item_master_data", "pos_profile=Main+POS&api_version=6&page=p50");
        row("getMasterData", expectSuccess<MasterDataOut>([](const POSClient &c) {
                return c.getMasterData(u"dev-1"_s, u"Main POS"_s);
            }),
            "GET", "get_master_data", "device=dev-1&pos_profile=Main+POS&api_version=17");
        row("getPaymentEntryMasterData", expectSuccess<RawOut>([](const POSClient &c) {
                return c.getPaymentEntryMasterData<RawOut>(u"Main POS"_s);
            }),
            "GET", "get_payment_entry_master_data", "pos_profile=Main+POS");
        row("searchOrders", expectSuccess<RawOut>([orderFilters](const POSClient &c) {
                // A missing search text has the same effect as the empty one in searchInvoices: no
                // search key is sent.
                return c.searchOrders<RawOut>(20, u"Main POS"_s, std::nullopt, orderFilters);
            }),
            "GET", "search_orders",
            "api_version=9&pos_profile=Main+POS&offset=20&count=20&sort=creation_desc&approval_status=Approved"
            "&prepayment_status=Prepayment+Paid");
        row("syncTransactions", expectSuccess<QJsonValue>([](const POSClient &c) {
                // The list is wrapped under "transactions", and await_validation is sent as false
                // although the call does not mention it.
                return c.syncTransactions(QList<IdIn>{IdIn{u"T1"_s}});
            }),
            "POST", "sync_transactions", "api_version=2", R"({"await_validation":false,"transactions":[{"id":"T1"}]})");
        row("getItemQuickInfo", expectSuccess<ItemQuickInfoOut>([](const POSClient &c) {
                return c.getItemQuickInfo({u"A"_s}, u"Main POS"_s);
            }),
            "POST", "get_item_quick_info", "api_version=3", R"({"pos_profile":"Main POS","items":["A"]})");
        row("getProfiles", expectSuccess<POSProfileListOut>([](const POSClient &c) { return c.getProfiles(); }), "GET",
            "get_profiles", "api_version=3");
        row("searchQuotations", expectSuccess<RawOut>([](const POSClient &c) {
                return c.searchQuotations<RawOut>(0, u"Main POS"_s, QString());
            }),
            "GET", "search_quotations", "api_version=2&pos_profile=Main+POS&offset=0&count=20");
        row("getItemOffers", expectSuccess<ItemOffersOut>([](const POSClient &c) {
                return c.getItemOffers(u"ITEM 1"_s, u"Main POS"_s);
            }),
            "GET", "get_offer_by_item", "pos_profile=Main+POS&item_code=ITEM+1");
        row("getOrderDetails", expectSuccess<RawOut>([](const POSClient &c) {
                return c.getOrderDetails<RawOut>(u"SO-1"_s);
            }),
            "GET", "get_order_details", "order=SO-1&api_version=10");
        row("searchPickingLocations", expectSuccess<PickingLocationOut>([](const POSClient &c) {
                return c.searchPickingLocations(0, u"Main POS"_s, u"A-0"_s);
            }),
            "GET", "search_picking_locations", "pos_profile=Main+POS&offset=0&count=20&search=A-0");
        row("getItemPickingLocations", expectSuccess<PickingLocationOut>([](const POSClient &c) {
                // This endpoint calls the profile pos_profile_id, where the search above calls it
                // pos_profile.
                return c.getItemPickingLocations(u"ITEM-1"_s, 20, u"Main POS"_s);
            }),
            "GET", "get_item_picking_locations", "pos_profile_id=Main+POS&item_code=ITEM-1&offset=20&count=20");
        row("submitPaymentEntry", expectSuccess<RawOut>([](const POSClient &c) {
                return c.submitPaymentEntry<RawOut>(IdIn{u"PE"_s});
            }),
            "POST", "create_payment_entry", "", R"({"id":"PE"})");
        row("updateOfferStatus, apply", expectSuccess<QJsonValue>([](const POSClient &c) {
                // The flag picks the endpoint, apply_offer for true and unapply_offer for false;
                // the body is the same in both rows.
                return c.updateOfferStatus(ApplyOfferInputModel{u"SINV-1"_s, u"OFF-1"_s}, true);
            }),
            "POST", "apply_offer", "", R"({"invoice":"SINV-1","offer_id":"OFF-1"})");
        row("updateOfferStatus, unapply", expectSuccess<QJsonValue>([](const POSClient &c) {
                return c.updateOfferStatus(ApplyOfferInputModel{u"SINV-1"_s, u"OFF-1"_s}, false);
            }),
            "POST", "unapply_offer", "", R"({"invoice":"SINV-1","offer_id":"OFF-1"})");
        row("updateCustomer", expectSuccess<QJsonValue>([](const POSClient &c) {
                // The empty list of buyer ids is written as [] and not left out.
                return c.updateCustomer(UpdateCustomerIn{u"CUST-1"_s, u"300"_s, {}});
            }),
            "POST", "update_customer", "api_version=2", R"({"customer_id":"CUST-1","vat":"300","zatca_buyer_ids":[]})");
        row("updateCustomerAddress", expectSuccess<TitledItem>([](const POSClient &c) {
                // The expected body is written from the same default model, so this row, like the
                // ones for creating an address and a customer, checks how the model travels and
                // not the names of its fields.
                return c.updateCustomerAddress(UpdateCustomerAddressIn{});
            }),
            "POST", "update_customer_address", "", writeJsonModel(UpdateCustomerAddressIn{}).toJson());
        row("deleteCustomerAddress", expectSuccess<QJsonValue>([](const POSClient &c) {
                // The delete calls carry their arguments in the query and send no body.
                return c.deleteCustomerAddress(u"CUST-1"_s, u"ADDR 1"_s);
            }),
            "DELETE", "delete_customer_address", "customer=CUST-1&address=ADDR+1");
        row("deleteCustomerEmail", expectSuccess<QJsonValue>([](const POSClient &c) {
                // A plus sign has to become %2B, since a bare one in a query stands for a space.
                // The phone row below relies on the same rule for its leading plus.
                return c.deleteCustomerEmail(u"CUST-1"_s, u"a+b@example.com"_s);
            }),
            "DELETE", "delete_customer_email", "customer=CUST-1&email=a%2Bb%40example.com");
        row("deleteCustomerPhone", expectSuccess<QJsonValue>([](const POSClient &c) {
                return c.deleteCustomerPhone(u"CUST-1"_s, u"+966500000001"_s);
            }),
            "DELETE", "delete_customer_phone", "customer=CUST-1&phone=%2B966500000001");
        row("createCustomerEmail", expectSuccess<QJsonValue>([](const POSClient &c) {
                return c.createCustomerEmail(CustomerEmailIn{u"CUST-1"_s, u"x@example.com"_s});
            }),
            "POST", "add_customer_email", "", R"({"customer":"CUST-1","email":"x@example.com"})");
        row("createCustomerPhone", expectSuccess<QJsonValue>([](const POSClient &c) {
                return c.createCustomerPhone(CustomerPhoneIn{u"CUST-1"_s, u"+9665"_s});
            }),
            "POST", "add_customer_phone", "", R"({"customer":"CUST-1","phone":"+9665"})");
        row("createCustomerAddress", expectSuccess<TitledItem>([](const POSClient &c) {
                return c.createCustomerAddress(CustomerAddressInputModel{});
            }),
            "POST", "add_customer_address", "api_version=2", writeJsonModel(CustomerAddressInputModel{}).toJson());
        row("createCustomer", expectSuccess<CreateCustomerOut>([](const POSClient &c) {
                return c.createCustomer(CreateCustomerIn{});
            }),
            "POST", "create_customer", "", writeJsonModel(CreateCustomerIn{}).toJson());
        // The site's first shift: opened, then closed.
        row("openShift", expectSuccess<RawOut>([](const POSClient &c) {
                POSProfile profile{u"Main POS"_s, u"Main POS"_s, {}, {}, {}, false};
                // Card is given no opening amount on purpose: it is still sent, with an amount of
                // 0.
                profile.shiftAmounts = {POSShiftAmount{.id = u"Cash"_s, .openingAmount = Money(100.5)},
                                        POSShiftAmount{.id = u"Card"_s}};
                return c.openShift<RawOut>(OpenShiftIn::fromDomainModel(profile, shiftTime()));
            }),
            "POST", "open_shift", "",
            R"({"profile_id":"Main POS","timestamp":"2030-01-02T10:20:30.400Z","opening_amounts":)"
            R"([{"payment_method":"Cash","amount":100.5},{"payment_method":"Card","amount":0}]})");
        // Has to come after openShift: rows run in the order they are added, and this one closes
        // the shift opened there.
        row("closeShift", expectSuccess<RawOut>([](const POSClient &c) {
                POSOpenShift shift{u"SHIFT-0001"_s, {}, {}};
                // The two methods take their transaction count from different fields. Cash sends
                // the 3 set in transactionCount below, while Card, of type Bank, sends its
                // closingInvoices, 2. The negative cash amount travels as it is.
                shift.profile.shiftAmounts = {POSShiftAmount{.id = u"Cash"_s, .type = u"Cash"_s, .closingAmount = Money(-5)},
                                              POSShiftAmount{.id = u"Card"_s, .type = u"Bank"_s, .closingInvoices = 2}};
                shift.profile.shiftAmounts[0].transactionCount.count = 3;
                shift.profile.shiftAmounts[0].paymentEntryCount.count = 1;
                // The totals come from the arguments and are not added up from the methods: 4
                // transactions are sent although the methods hold 3 and 2.
                return c.closeShift<RawOut>(POSCloseShiftInputModel::fromDomainModel(shift, 4, shiftTime(), 2));
            }),
            "POST", "close_shift", "api_version=4",
            R"({"open_shift_id":"SHIFT-0001","timestamp":"2030-01-02T10:20:30.400Z","transactions_count":4,)"
            R"("payment_entries_count":2,"closing_amounts":[{"payment_method":"Cash","amount":-5,)"
            R"("transactions_count":3,"payment_entries_count":1},{"payment_method":"Card","amount":0,)"
            R"("transactions_count":2,"payment_entries_count":0}]})");
        row("payPrepayment", expectSuccess<QJsonValue>([](const POSClient &c) {
                // The version is added to the body as a number, after the model's own key, and the
                // query stays empty.
                return c.payPrepayment(IdIn{u"SO-1"_s});
            }),
            "POST", "pay_prepayment_request", "", R"({"id":"SO-1","api_version":1})");
        row("sendOrderToCashier", expectSuccess<QJsonValue>([](const POSClient &c) {
                return c.sendOrderToCashier(u"SO-1"_s, u"SHIFT-1"_s);
            }),
            "POST", "send_order_to_cashier", "", R"({"sales_order":"SO-1","shift":"SHIFT-1"})");
        row("getLostOfSalesReasons", expectSuccess<RawOut>([](const POSClient &c) {
                return c.getLostOfSalesReasons<RawOut>();
            }),
            "GET", "get_loss_of_sale_reasons", "");
        row("createLossOfSale", expectSuccess<QJsonValue>([](const POSClient &c) {
                return c.createLossOfSale(IdIn{u"L"_s});
            }),
            "POST", "create_loss_of_sale", "", R"({"id":"L"})");
        row("getQuotationDetails", expectSuccess<RawOut>([](const POSClient &c) {
                return c.getQuotationDetails<RawOut>(u"QTN-0001"_s);
            }),
            "GET", "get_quotation_details", "quotation_id=QTN-0001&api_version=2");
        row("submitOrder", expectSuccess<RawOut>([](const POSClient &c) { return c.submitOrder<RawOut>(IdIn{u"SO"_s}); }),
            "POST", "submit_order", "api_version=1", R"({"id":"SO"})");
        // The operation is called stopOrder but its endpoint is close_order; the failure test
        // below scripts that path.
        row("stopOrder", expectSuccess<QJsonValue>([](const POSClient &c) { return c.stopOrder(IdIn{u"SO"_s}); }),
            "POST", "close_order", "api_version=1", R"({"id":"SO"})");
        // The demo site refuses these bodies, which are not quotations.
        row("validateQuotation", expectAnswer<RawOut>([](const POSClient &c) {
                // IdIn is no quotation, so the site may refuse it. expectAnswer accepts the
                // refusal, and the request is still compared in full.
                return c.validateQuotation<RawOut>(IdIn{u"Q"_s});
            }),
            "POST", "validate_quotation", "api_version=4", R"({"id":"Q"})");
        row("submitQuotation", expectAnswer<RawOut>([](const POSClient &c) {
                return c.submitQuotation<RawOut>(IdIn{u"Q"_s});
            }),
            "POST", "submit_quotation", "", R"({"id":"Q"})");
    }

    void everyEndpointTravelsAsDocumented()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);

        // Held in a variable because the call takes the client by reference and is still using it
        // while waitForTask() runs.
        const POSClient posClient = client();
        QVERIFY(waitForTask(call(posClient)));
        const QList<RecordedRequest> requests = m_site.requests();
        // Exactly one: a call that was repeated, or that made a second request on the way, would
        // fail here.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, method);
        QCOMPARE(requests[0].path, posEndpointPath(endpoint));
        // Query and body are compared byte by byte, so the order of keys and the exact encoding
        // count, not just the meaning.
        QCOMPARE(requests[0].rawQuery, query);
        QCOMPARE(requests[0].body, body);
        // The token is sent as it is, with no scheme name in front.
        QCOMPARE(requests[0].header("Authorization"), "token-1");
    }

    void answersAreReadIntoTheirModels()
    {
        const POSClient posClient = client();
        const ApiResult<MasterDataOut> profile = waitForTask(posClient.getMasterData(u"dev"_s, u"Main POS"_s));
        QVERIFY(profile);
        QCOMPARE(profile->message, QString());
        QCOMPARE(profile->data.paymentMethods.size(), 2);
        QCOMPARE(profile->data.salesPersons.size(), 2);
        // The print format travels as Base64, so it is decoded before it is compared with the
        // template's UTF-8 text.
        QCOMPARE(QByteArray::fromBase64(profile->data.printFormats.desktop.value().toLatin1()),
                 demoReceiptTemplate().toUtf8());
        // The empty braces stand for no page, which asks for the first one.
        const ApiResult<MasterItemDataOut> firstItems = waitForTask(posClient.getMasterItemData(u"Main POS"_s, {}));
        QVERIFY(firstItems);
        QVERIFY(firstItems->data.package.has_value()); // the first item page names the package
        const ApiResult<TitledItem> address = waitForTask(posClient.createCustomerAddress({}));
        QCOMPARE(address->data, (TitledItem{u"ADDR-1"_s, u"Billing"_s}));
    }

    void failuresOfTheCallBody_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // An answer that arrives well but holds null data is a failure too, with the client's own
        // code and message.
        QTest::newRow("no data") << FakeResponse::envelope(QJsonValue()) << u"UnexpectedResponse"_s
                                 << u"The server sent an unexpected answer. Please try again."_s;
        // When the server names an error, its code and text reach the caller unchanged, here and
        // in the server exception row.
        QTest::newRow("application error") << FakeResponse::applicationError(417, u"NoStock"_s, u"Out of stock"_s)
                                           << u"NoStock"_s << u"Out of stock"_s;
        QTest::newRow("server exception") << FakeResponse::serverException(500, u"ValidationError"_s, u"Bad"_s)
                                          << u"ValidationError"_s << u"Bad"_s;
        // Valid JSON without any error details falls back to the general message, as does the
        // proxy page below, which is not JSON at all.
        QTest::newRow("empty error object") << FakeResponse::raw(500, "{}", "application/json")
                                            << u"UnexpectedResponse"_s
                                            << u"The server sent an unexpected answer. Please try again."_s;
        QTest::newRow("proxy error page") << FakeResponse::raw(502, "<html><body>Bad gateway</body></html>")
                                          << u"UnexpectedResponse"_s
                                          << u"The server sent an unexpected answer. Please try again."_s;
    }

    void failuresOfTheCallBody()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, code);
        QFETCH(QString, message);
        // The scripted answer is given in place of the site's usual one for this path, so each row
        // meets its failure through the same call.
        m_site.script("POST", posEndpointPath(u"close_order"_s), {answer});
        const POSClient posClient = client();
        const ApiResult<QJsonValue> result = waitForTask(posClient.stopOrder(IdIn{u"SO"_s}));
        QVERIFY(!result);
        QCOMPARE(result.error(), (ApiFailure{code, message}));
        // With status 417, for example, the line looked for is "submitOrder failed with status
        // code 417". A row answered with 200 skips this check.
        if (answer.status != 200) { // the failure line names the body stopOrder shares with submitOrder
            bool logged = false;
            for (const LogRecord &record : m_environment->logHistory().records()) {
                logged |= record.message == u"submitOrder failed with status code "_s + QString::number(answer.status);
            }
            QVERIFY(logged);
        }
    }

    void aBrokenSuccessAnswerRaisesForTheWrapper()
    {
        // Unlike the proxy page above, this unreadable body comes with status 200. It does not
        // become an ApiFailure: the JsonFormatError leaves the task, and whoever awaits it has to
        // catch it.
        m_site.script("GET", posEndpointPath(u"get_profiles"_s), {FakeResponse::raw(200, "<html></html>")});
        const POSClient posClient = client();
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, waitForTask(posClient.getProfiles()));
    }

    void addressesResolveAgainstTheSite()
    {
        const QUrl site(u"https://shop.example.com/branch/app"_s);
        // A leading slash starts again from the host, so the site's own /branch/app is dropped.
        QCOMPARE(resolveEndpoint(site, u"/api/method/vexa_pos.api.get_profiles"_s, {{u"api_version"_s, u"3"_s}}),
                 QUrl(u"https://shop.example.com/api/method/vexa_pos.api.get_profiles?api_version=3"_s));
        // Without the slash the path is taken relative to the site's folder: the last part, app,
        // is replaced and /branch/ stays.
        QCOMPARE(resolveEndpoint(site, u"api/method/vexa_pos.api.download_quotation_items_template"_s, {}),
                 QUrl(u"https://shop.example.com/branch/api/method/vexa_pos.api.download_quotation_items_template"_s));
        // A site address with no path at all still gets the slash between host and endpoint.
        QCOMPARE(resolveEndpoint(QUrl(u"https://shop.example.com"_s), u"api/x"_s, {}),
                 QUrl(u"https://shop.example.com/api/x"_s));
        // A space becomes a plus and a real plus %2B, so the two stay apart. The é is encoded as
        // its two UTF-8 bytes, C3 and A9, and the tilde is left alone.
        QCOMPARE(encodeQueryComponent(u"a&b c+é~"_s), QByteArray("a%26b+c%2B%C3%A9~"));
    }

    void theQuotationTemplateIsWrittenIntoTheFolder()
    {
        const POSClient posClient = client();
        const ApiResult<QString> file = waitForTask(posClient.downloadQuotationItemsTemplate(m_environment->tempPath()));
        QVERIFY(file);
        QCOMPARE(QFileInfo(file->data).fileName(), u"quotation_template.csv"_s);
        // value(0) gives an empty record when no request was made, so the comparison fails instead
        // of reading past the list.
        QCOMPARE(m_site.requests().value(0).rawQuery, "api_version=1");
        // With no header to name the file, the last part of the address is used, and the fallback
        // "d" is not needed.
        QCOMPARE(StreamFileClient::fileNameFor(QUrl(u"https://x/files/a.zip"_s), {}, u"d"_s), u"a.zip"_s);
        // The header wins over the address, but only the last part of its name is kept:
        // ../../evil.sh becomes evil.sh, so the name cannot lead out of the chosen folder.
        QCOMPARE(StreamFileClient::fileNameFor(QUrl(u"https://x/get"_s), "attachment; filename=\"../../evil.sh\"", u"d"_s),
                 u"evil.sh"_s);
        // A name of ".." would point at the parent folder, so it is turned down. The fallback "d"
        // is then used, not the "get" of the address.
        QCOMPARE(StreamFileClient::fileNameFor(QUrl(u"https://x/get"_s), "attachment; filename=\"..\"", u"d"_s), u"d"_s);
    }
};

QTEST_MAIN(TestPosClient)
#include "tst_pos_client.moc"
