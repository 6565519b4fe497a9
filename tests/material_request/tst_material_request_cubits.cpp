// The material-request state holders against the fake site and a real store: the paged lists and
// their filters, a request opened into the cart, its lines kept matched and locked, validation,
// transfer, end of transit and stop with the document printed, the picking-location list, and a new
// request created.

#include "pos_v3/material_request/cubit/create_new_item_request/create_new_item_request_cubit.h"
#include "pos_v3/material_request/cubit/get_material_requests/get_material_requests_cubit.h"

#include "printer_fakes.h"
#include "sales_controller_fakes.h"
#include "sales_fixtures.h"

#include "app/core/app_localizations.h"
#include "app/core/event_bus.h"
#include "fake_material_requests.h"
#include "fake_site.h"
#include "periphery_endpoints.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/material_request/cubit/material_request_dialogs.h"
#include "pos_v3/material_request/cubit/material_request_events.h"
#include "pos_v3/material_request/widgets/picking_location_selection.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The data-driven warehouse test keeps a FakeResponse in a column, and column values travel
// through QVariant, which needs the type known to the meta-type system. The declaration has to
// stand outside any namespace.
Q_DECLARE_METATYPE(FakeResponse)

namespace
{
// The closing dot belongs to the prefix, so tests join it with a bare endpoint name, both to
// script an answer and to find the recorded requests.
const QString Base = u"/api/method/vexa_pos.api."_s;

// Starts from the shared sales fixture and overrides what these tests compare. The single unit is
// named like the unit of the request lines built by line(), with factor 1, so quantities need no
// conversion.
POSItem item(const QString &code, double price, double stock = 100)
{
    POSItem item = salesItem();
    item.id = code;
    item.title = u"Title of "_s + code;
    item.priceListRate = price;
    item.uoms = {{code, u"Unit"_s, 1}};
    item.quantity = stock;
    return item;
}

// The price of 10 differs on purpose from the 9.5 that line() gives each request line: a cart line
// at 9.5 was priced by the request, one at 10 by the catalogue.
const POSItem First = item(u"ITEM-1"_s, 10);
const POSItem Second = item(u"ITEM-2"_s, 4);
// The stock of 5 is low enough to show up as a quantity limit, as in "ITEM-3 2/5".
const POSItem Third = item(u"ITEM-3"_s, 7, 5);

// Expected texts come from the same translations as the shown ones, so a comparison checks which
// key was used and not its wording in one language.
QString text(const char *key)
{
    return AppLocalizations::instance()->translate(QString::fromLatin1(key));
}

QString format(const char *key, const QString &argument)
{
    return AppLocalizations::instance()->valueOfFormat(QString::fromLatin1(key), {argument});
}

// Without a location the line keeps an empty picking location. With one, for example "A-03", the
// id is "A-03" and the title "Shelf A-03".
FakeMaterialRequestLine line(const QString &code, double qty, std::optional<QString> location = std::nullopt)
{
    FakeMaterialRequestLine line{.itemCode = code, .itemName = code, .rate = 9.5, .qty = qty, .uom = u"Unit"_s};
    if (location) {
        line.pickingLocation = TitledItem{*location, u"Shelf "_s + *location};
    }
    return line;
}

// The warehouses follow from the type: an inward request moves goods from Central Store to Main
// Store, any other type from Main Store to North Branch. The shared schedule date lets a date
// filter match each request made here.
FakeMaterialRequest request(const QString &id, const QString &type, const QString &status,
                            const QString &transferStatus, QList<FakeMaterialRequestLine> lines)
{
    const bool inward = type == "Inward"_L1;
    return FakeMaterialRequest{.id = id,
                               .status = status,
                               .transferStatus = transferStatus,
                               .transferType = type,
                               .sourceWarehouse = inward ? u"Central Store"_s : u"Main Store"_s,
                               .targetWarehouse = inward ? u"Main Store"_s : u"North Branch"_s,
                               .scheduleDate = u"2024-05-03"_s,
                               .lines = std::move(lines)};
}

// Stands in for the user. Each dialog records what it was given and finishes without waiting, so a
// test decides the answers beforehand through the public fields and reads the records afterwards.
class FakeMaterialRequestDialogs : public MaterialRequestDialogs
{
public:
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors << message;
        co_return;
    }
    void showToast(QString message) override { toasts << message; }
    QCoro::Task<bool> confirm(QString message, QString, QString) override
    {
        confirmations << message;
        co_return confirmAnswer;
    }
    QCoro::Task<> showMaterialRequestInfo(QString number) override
    {
        numbers << number;
        // Called before the coroutine returns, while the code that opened the dialog is still
        // suspended on it. A test can thus read the state as it is with the dialog open.
        if (onDialog) {
            onDialog();
        }
        co_return;
    }
    // The title and message are joined into one entry, "title / message", so a single comparison
    // covers both.
    QCoro::Task<> showPrintingDialog(QString title, QString message, std::function<QCoro::Task<>()> print) override
    {
        printingDialogs << title + u" / "_s + message;
        if (onDialog) {
            onDialog();
        }
        // Awaiting the callback keeps the dialog open until the printing has ended, whether it
        // worked or failed. With pressPrint false the dialog closes without printing, like a user
        // who declines.
        if (pressPrint) {
            co_await print();
        }
    }

    QStringList errors;
    QStringList toasts;
    QStringList confirmations;
    QStringList numbers;
    QStringList printingDialogs;
    bool confirmAnswer = true;
    bool pressPrint = true;
    /// Runs while an information or printing dialog is open.
    std::function<void()> onDialog;

    // The object outlives each test, so answers and records have to be put back by hand. Dropping
    // onDialog matters most: the tests' callbacks capture local variables by reference, which are
    // gone once the test returns.
    void reset()
    {
        errors.clear();
        toasts.clear();
        confirmations.clear();
        numbers.clear();
        printingDialogs.clear();
        confirmAnswer = true;
        pressPrint = true;
        onDialog = {};
    }
};
} // namespace

// One instance serves all the tests. The site, printer and user are made once in initTestCase();
// the fake server, the store and the session are made anew by init(). A test then builds the
// holder it needs with open(), openRequest() or creator() and checks the holder's state, the cart,
// the recorded dialogs and the requests that reached the site.
class TestMaterialRequestCubits : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    // Optional so that init() can replace it with emplace(), which drops the requests, validations
    // and submissions of the test before.
    std::optional<FakeMaterialRequests> m_server;
    std::shared_ptr<POSSession> m_session;
    UserSessionData m_user;
    SilentCartDialogs m_cartDialogs;
    FakeMaterialRequestDialogs m_dialogs;
    std::unique_ptr<FakePrinter> m_printer;
    // Kept here instead of in the tests because itemSummary() and validate() work on it. cleanup()
    // destroys it ahead of the session it uses.
    std::unique_ptr<GetMaterialRequestsCubit> m_cubit;
    std::unique_ptr<CreateNewItemRequestCubit> m_creator;
    // Raised for each test to give its store a name of its own, "material-1", "material-2" and so
    // on, so no test finds the rows of another.
    int m_siteNumber = 0;

    // The returned reference is good until the next call or cleanup(). Building the holder empties
    // the current cart, so lines meant to be there must be added after this call.
    GetMaterialRequestsCubit &open(MaterialRequestType type)
    {
        m_cubit = std::make_unique<GetMaterialRequestsCubit>(
            ItemListMode::full, type, m_session, m_user,
            GetMaterialRequestsCubit::Services{m_cartDialogs, m_dialogs, m_printer->service});
        return *m_cubit;
    }

    // Returns once the answer has been handled, whether the opening worked or failed; a test that
    // needs the request opened checks the status or relies on its lines.
    GetMaterialRequestsCubit &openRequest(MaterialRequestType type, const QString &id)
    {
        GetMaterialRequestsCubit &cubit = open(type);
        waitForTask(cubit.getMaterialRequestDetails(id, PosEnums::enumName(type)));
        return cubit;
    }

    // Shares the recording dialogs with open() but takes no printer, since creating a request
    // prints nothing. Like open(), it leaves an empty cart behind.
    CreateNewItemRequestCubit &creator()
    {
        m_creator = std::make_unique<CreateNewItemRequestCubit>(
            m_session, m_user, ItemListMode::full, CreateNewItemRequestCubit::Services{m_cartDialogs, m_dialogs});
        return *m_creator;
    }

    // Looked up through the session at each call, so the helpers see the cart of whichever
    // transaction is current.
    POSCart &cart() const { return m_session->currentTransaction().cart; }

    // The path is compared whole, without the query, which is kept apart in rawQuery. Requests
    // recorded before the last clearRequests() are not found, and tests use that to count only
    // what follows a step.
    QList<RecordedRequest> requests(const QString &endpoint) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == Base + endpoint) {
                found.append(request);
            }
        }
        return found;
    }

    /// The queries of the list pages of one transfer type ("inward", "outward") read so far.
    QList<QByteArray> listQueries(const QByteArray &type) const
    {
        QList<QByteArray> queries;
        for (const RecordedRequest &request : requests(u"get_material_requests"_s)) {
            // The leading ampersand ties the match to the start of a parameter name, which works
            // because transfer_type is not the first parameter of the query.
            if (request.rawQuery.contains(QByteArray("&transfer_type=" + type))) {
                queries.append(request.rawQuery);
            }
        }
        return queries;
    }

    // Writes the cart as text, one entry a line: "ITEM-2 2.5 @A-03" with a picking location,
    // "ITEM-1 2" without. One comparison then covers order, quantity and location.
    QStringList lineSummary() const
    {
        QStringList lines;
        for (const CartLinePtr &line : cart().lines()) {
            const auto &location = line->pickingLocation();
            lines << u"%1 %2%3"_s.arg(line->id()).arg(line->enteredQuantity()).arg(location ? u" @"_s + location->id : QString());
        }
        return lines;
    }

    // The counterpart of lineSummary() for the lines held in the state: "ITEM-1 1/2" is a quantity
    // of 1 with a limit of 2. Comparing both summaries shows whether the cart and the state still
    // agree. A holder must have been opened with open() first.
    QStringList itemSummary() const
    {
        QStringList items;
        for (const MaterialRequestDetailsItem &item : m_cubit->state().materialRequestItems) {
            items << u"%1 %2/%3"_s.arg(item.itemCode).arg(item.quantity).arg(item.quantityLimit);
        }
        return items;
    }

    // Validates the request opened in m_cubit as its own type. A failed check marks the test as
    // failed but returns only from this helper, so the caller's next lines still run.
    void validate()
    {
        waitForTask(m_cubit->validateMaterialRequest(m_cubit->state().type()));
        QVERIFY(m_cubit->state().isValidated);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The delay ignores the attempt number and is 1 ms throughout, so a call that is tried
        // again does not slow the tests.
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        m_environment.closeErrorDialogsWhenShown();
        addPeripheryEndpoints(m_site);
        // Comes before the address is read below. If the site does not start, the check leaves
        // initTestCase() and Qt Test skips the test functions.
        QVERIFY(m_site.start());
        m_printer = std::make_unique<FakePrinter>(m_environment.localizations());
        m_user.site = m_site.url();
        m_user.token = u"token"_s;
        m_user.userId = u"keeper@example.com"_s;
    }

    void init()
    {
        // The reset comes before install() further down, so the endpoints added for this test are
        // not wiped again.
        m_site.reset();
        m_server.emplace();
        m_server->setWarehouses({u"Central Store"_s, u"North Branch"_s});
        // The requests cover the cases the tests tell apart: an inward one in transit, an outward
        // one still open, one in transit, one completed, and one with an item the store lacks. The
        // list tests count on exactly one inward and four outward requests here, so adding another
        // changes their numbers.
        m_server->addRequest(request(u"MR-IN-1"_s, u"Inward"_s, u"Pending"_s, u"In Transit"_s,
                                     {line(u"ITEM-1"_s, 3), line(u"ITEM-2"_s, 2.5, u"A-03"_s)}));
        m_server->addRequest(request(u"MR-OUT-1"_s, u"Outward"_s, u"Pending"_s, {},
                                     {line(u"ITEM-1"_s, 2), line(u"ITEM-2"_s, 1)}));
        m_server->addRequest(request(u"MR-OUT-2"_s, u"Outward"_s, u"Pending"_s, u"In Transit"_s, {line(u"ITEM-1"_s, 2)}));
        m_server->addRequest(request(u"MR-OUT-3"_s, u"Outward"_s, u"Pending"_s, u"Completed"_s, {line(u"ITEM-1"_s, 2)}));
        // GHOST-1 is never saved to the store below, which makes this the request that cannot be
        // opened. Its other line is a known item, so a partial opening would be noticed.
        m_server->addRequest(request(u"MR-OUT-4"_s, u"Outward"_s, u"Pending"_s, {},
                                     {line(u"ITEM-1"_s, 1), line(u"GHOST-1"_s, 1)}));
        m_server->install(m_site);

        POSOpenShift shift{u"SHIFT-1"_s, {}, {}};
        shift.profile.id = u"POS-1"_s;
        auto database = std::make_shared<POSDatabaseController>(u"material-%1"_s.arg(++m_siteNumber));
        // The price list set here is the one the prices are saved under further down; the two have
        // to agree for a catalogue price to be found.
        POSProfileData profile = salesProfile();
        profile.priceList = u"Standard Selling"_s;
        m_session = std::make_shared<POSSession>(shift, profile, database);
        auto items = waitForTask(database->getPOSItemRepository());
        waitForTask(items.saveItems({First, Second, Third}));
        QList<ItemPrice> prices;
        // Each item gets one price equal to its own rate, in the profile's price list and with the
        // two optional fields left empty. ITEM-1 thus costs 10 in the catalogue.
        for (const POSItem &item : {First, Second, Third}) {
            prices.append(ItemPrice{u"PRICE-"_s + item.id, item.id, std::nullopt, std::nullopt, u"SAR"_s,
                                    *item.priceListRate, profile.priceList});
        }
        waitForTask(items.saveItemPrices(prices));
        m_session->resetCurrentTransaction(true);
        m_dialogs.reset();
        // The printer is made once for all tests, so documents printed by an earlier one would
        // otherwise be counted here.
        m_printer->dialog.documents.clear();
    }

    // The holders go first because they work on the session's cart, then the session itself.
    // init() can then build a new session with nothing of the old one in use.
    void cleanup()
    {
        m_cubit.reset();
        m_creator.reset();
        m_session.reset();
    }

    // Lists and filters.

    void listsPageAndFilter()
    {
        // These 24 and MR-IN-1 from init() make 25 inward requests: a full page of 20 and a second
        // page of 5.
        for (int number = 1; number <= 24; ++number) {
            // The number is padded to two digits, MR-P-01 to MR-P-24. None of these ids contains
            // "IN-1", so the search below can match MR-IN-1 alone.
            m_server->addRequest(request(u"MR-P-%1"_s.arg(number, 2, 10, QChar(u'0')), u"Inward"_s, u"Pending"_s, {}, {}));
        }
        GetMaterialRequestsCubit &cubit = open(MaterialRequestType::Inward);
        PagedListModel *inward = cubit.inwardRequests();
        // Checks the model's signals and indexes at each change for the rest of the test, so a
        // wrong insert or reset fails even where no line below looks for it.
        QAbstractItemModelTester tester(inward, QAbstractItemModelTester::FailureReportingMode::QtTest);
        inward->loadFirstPage();
        // Ongoing means that the page came back full and more may follow; 20 of the 25 rows are
        // loaded.
        QTRY_COMPARE(inward->status(), PagedListModel::Ongoing);
        QCOMPARE(inward->count(), 20);
        // Compared as a whole list, so it also proves that one request was sent and that unset
        // filters leave no empty parameters in the query.
        QCOMPARE(listQueries("inward"), QList<QByteArray>{"api_version=2&pos_profile_id=POS-1&start=0&limit=20&transfer_type=inward"});
        QCOMPARE(inward->itemAt(0).value<MaterialRequest>().id, u"MR-IN-1"_s);
        QCOMPARE(cubit.state().requestStatus, MaterialRequestState::success);
        // Row 19 is the last one loaded, and showing it asks for the next page. That page holds 5
        // rows, fewer than the limit of 20, which completes the list.
        inward->rowShown(19);
        QTRY_COMPARE(inward->status(), PagedListModel::Completed);
        QCOMPARE(inward->count(), 25);
        QVERIFY(listQueries("inward").constLast().contains("&start=20&"));

        cubit.selectedWarehouse(u"Central Store"_s, MaterialRequestType::Inward);
        QCOMPARE(cubit.warehouseText(), u"Central Store"_s);
        QVERIFY(cubit.state().hasWarehouseFilter());
        cubit.selectDate(QDate(2024, 5, 3), MaterialRequestType::Inward);
        QCOMPARE(cubit.state().scheduleDateText(), u"2024-05-03"_s);
        cubit.searchMaterialRequests(u"IN-1"_s, MaterialRequestType::Inward);
        QTRY_COMPARE(inward->status(), PagedListModel::Completed);
        QCOMPARE(inward->count(), 1);
        // Looked up with contains() because the warehouse and the date were set before the search
        // and may have caused readings of their own. Only the query with all three filters matters
        // here.
        QVERIFY(listQueries("inward").contains("api_version=2&pos_profile_id=POS-1&start=0&limit=20&transfer_type=inward"
                                               "&warehouse=Central+Store&schedule_date=2024-05-03&search=IN-1"));

        // One reading of the whole list, with no filter left.
        m_site.clearRequests();
        // Counts how often the list starts over. Three filters are set at this point, and clearing
        // them one by one with a restart each would give 3 instead of 1.
        QSignalSpy restarts(inward, &QAbstractItemModel::modelReset);
        cubit.clearFilters(MaterialRequestType::Inward);
        QTRY_COMPARE(inward->status(), PagedListModel::Ongoing);
        QCOMPARE(restarts.count(), 1);
        QCOMPARE(listQueries("inward"), QList<QByteArray>{"api_version=2&pos_profile_id=POS-1&start=0&limit=20&transfer_type=inward"});
        QVERIFY(cubit.searchText().isEmpty() && cubit.warehouseText().isEmpty());
        QVERIFY(!cubit.state().warehouse && !cubit.state().scheduleDate);

        // A dismissed date picker clears the date.
        cubit.selectDate(QDate(2024, 5, 3), MaterialRequestType::Inward);
        cubit.selectDate(QDate(), MaterialRequestType::Inward);
        QVERIFY(!cubit.state().scheduleDate);

        cubit.outwardRequests()->loadFirstPage();
        QTRY_COMPARE(cubit.outwardRequests()->status(), PagedListModel::Completed);
        QCOMPARE(cubit.outwardRequests()->count(), 4);
        QCOMPARE(listQueries("outward").size(), 1);
        // Setting and clearing the date above restarted the inward list as well. Without a filter
        // it has 25 rows again, so it settles at Ongoing after the first 20.
        QTRY_COMPARE(inward->status(), PagedListModel::Ongoing);
    }

    void aFailedPageShowsTheFailureWithARetry()
    {
        // One answer is scripted, so only the first reading fails. The retry below reaches the
        // fake server and gets its four outward requests.
        m_site.script("GET", Base + u"get_material_requests"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"The server is busy"_s)});
        GetMaterialRequestsCubit &cubit = open(MaterialRequestType::Outward);
        PagedListModel *outward = cubit.outwardRequests();
        QAbstractItemModelTester tester(outward, QAbstractItemModelTester::FailureReportingMode::QtTest);
        outward->loadFirstPage();
        QTRY_COMPARE(outward->status(), PagedListModel::FirstPageError);
        QCOMPARE(outward->error(), u"The server is busy"_s);
        // The failure is kept twice, in the list model for the page and in the holder's state.
        // Both are checked here, and the state's status is seen to recover after the retry.
        QCOMPARE(cubit.state().requestStatus, MaterialRequestState::failure);
        QCOMPARE(cubit.state().requestErrorText(), u"The server is busy"_s);
        outward->retry();
        QTRY_COMPARE(outward->status(), PagedListModel::Completed);
        QCOMPARE(outward->count(), 4);
        QCOMPARE(cubit.state().requestStatus, MaterialRequestState::success);
    }

    void aNewRequestRestartsOnlyTheInwardList()
    {
        GetMaterialRequestsCubit &cubit = open(MaterialRequestType::Inward);
        cubit.inwardRequests()->loadFirstPage();
        cubit.outwardRequests()->loadFirstPage();
        // Both first pages must have arrived before the recordings are cleared. A late one would
        // otherwise pass for a restart caused by the event.
        QTRY_COMPARE(cubit.outwardRequests()->status(), PagedListModel::Completed);
        QTRY_COMPARE(cubit.inwardRequests()->status(), PagedListModel::Completed);
        m_site.clearRequests();
        eventBus().fire(CreateNewMaterialRequestEvent{});
        QTRY_COMPARE(listQueries("inward").size(), 1);
        // Checked after the wait for the inward reading, so a restart of the outward list set off
        // by the same event has had its chance to show.
        QVERIFY(listQueries("outward").isEmpty());
    }

    // The opened request and its lines.

    void openingARequestFillsTheCart()
    {
        // A line left over from an ordinary sale, there to prove that building the holder removes
        // it.
        cart().addLine(std::make_shared<CartLine>(Third, 7, CartLineValues{}));
        GetMaterialRequestsCubit &cubit = open(MaterialRequestType::Outward);
        // The holder borrows an empty cart.
        QVERIFY(cart().isEmpty());
        waitForTask(cubit.getMaterialRequestDetails(u"MR-OUT-1"_s, u"Outward"_s));
        QCOMPARE(requests(u"get_material_request_details"_s).constLast().rawQuery,
                 "id=MR-OUT-1&transfer_type=Outward&api_version=2");
        QCOMPARE(cubit.state().getMaterialRequestDetailsStatus, MaterialRequestState::success);
        QCOMPARE(cubit.state().details().sourceWarehouse, u"Main Store"_s);
        QCOMPARE(lineSummary(), (QStringList{u"ITEM-1 2"_s, u"ITEM-2 1"_s}));
        const CartLinePtr first = cart().lines().constFirst();
        // The rate is the request's own 9.5, not the catalogue's 10. It changes to the catalogue
        // price only with a validation.
        QCOMPARE(first->enteredRate(), 9.5);
        QCOMPARE(first->selectedUOM(), u"Unit"_s);
        // Lines are numbered from 0 in the order of the request, and those loaded from it are not
        // marked as new.
        QCOMPARE(first->values().lineNumber, 0);
        QVERIFY(!first->values().isNew);
        // The requested quantity is also the limit, so a fresh line stands at its maximum: 2 of 2
        // and 1 of 1.
        QCOMPARE(itemSummary(), (QStringList{u"ITEM-1 2/2"_s, u"ITEM-2 1/1"_s}));
        QVERIFY(cubit.state().canEditLines());
        const MaterialRequestActions actions = cubit.actions();
        // The submit action is shown from the start but stays disabled until the lines have been
        // validated.
        QVERIFY(actions.validateVisible && actions.validateEnabled && actions.submitVisible && !actions.submitEnabled);
    }

    void linesStayMatchedWithTheCart()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        // A line loaded from the request cannot grow above its quantity, but can shrink.
        waitForTask(cubit.increaseLineQuantity(cart().lines().at(0)));
        QCOMPARE(lineSummary(), (QStringList{u"ITEM-1 2"_s, u"ITEM-2 1"_s}));
        // Going from 2 to 1 leaves the limit at 2, which is what lets the next increase bring the
        // line back to 2/2.
        waitForTask(cubit.decreaseLineQuantity(cart().lines().at(0)));
        QCOMPARE(itemSummary(), (QStringList{u"ITEM-1 1/2"_s, u"ITEM-2 1/1"_s}));
        waitForTask(cubit.increaseLineQuantity(cart().lines().at(0)));
        QCOMPARE(itemSummary(), (QStringList{u"ITEM-1 2/2"_s, u"ITEM-2 1/1"_s}));
        // A line that reaches 0 leaves the cart and the request's lines together.
        waitForTask(cubit.decreaseLineQuantity(cart().lines().at(1)));
        QCOMPARE(lineSummary(), QStringList{u"ITEM-1 2"_s});
        QCOMPARE(itemSummary(), QStringList{u"ITEM-1 2/2"_s});
        // A catalogue item may grow up to its stock; adding it again is the same line.
        waitForTask(cubit.addItemToCart(SearchItemResult{Third, std::nullopt}));
        waitForTask(cubit.addItemToCart(SearchItemResult{Third, std::nullopt}));
        // Two additions give a quantity of 2, and the limit of 5 is the item's stock, since the
        // request asked for none of it. ITEM-3 sits at index 1 because ITEM-2 has left.
        QCOMPARE(itemSummary(), (QStringList{u"ITEM-1 2/2"_s, u"ITEM-3 2/5"_s}));
        QVERIFY(cubit.state().materialRequestItems.at(1).canIncrease());
        cubit.removeLineAtIndex(0);
        QCOMPARE(lineSummary(), QStringList{u"ITEM-3 2"_s});
        QCOMPARE(itemSummary(), QStringList{u"ITEM-3 2/5"_s});
    }

    void aRequestWithItemsMissingLocallyIsNotOpened()
    {
        // A good request is opened first so that the cart holds lines. Their survival shows that
        // the failed opening neither cleared nor mixed the cart.
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        waitForTask(cubit.getMaterialRequestDetails(u"MR-OUT-4"_s, u"Outward"_s));
        const QString message = format("item_not_found_format", u"GHOST-1"_s);
        QCOMPARE(m_dialogs.errors, QStringList{message});
        QCOMPARE(cubit.state().getMaterialRequestDetailsStatus, MaterialRequestState::failure);
        QCOMPARE(cubit.state().detailsErrorText(), message);
        // The state already describes MR-OUT-4 while the cart still holds the lines of MR-OUT-1.
        // This is why editing and validating have to be refused: a validation would send the lines
        // of one request under the other's id.
        QCOMPARE(cubit.state().details().id, u"MR-OUT-4"_s);
        // Nothing of it entered the cart, and nothing can be done with what is there.
        QCOMPARE(lineSummary(), (QStringList{u"ITEM-1 2"_s, u"ITEM-2 1"_s}));
        QVERIFY(!cubit.state().canEditLines());
        waitForTask(cubit.validateMaterialRequest(MaterialRequestType::Outward));
        QVERIFY(requests(u"validate_material_transfer"_s).isEmpty());
    }

    void aFailedOpeningKeepsTheServersMessage()
    {
        // The fake server knows no such id, so the message comes from its answer and not from a
        // local check.
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-NONE"_s);
        QCOMPARE(cubit.state().getMaterialRequestDetailsStatus, MaterialRequestState::failure);
        QCOMPARE(cubit.state().detailsErrorText(), u"Material Request MR-NONE not found"_s);
    }

    // The three rows are the ways a successfully opened request can be locked: an inward one, and
    // an outward one that has left or has arrived.
    void lockedRequestsTakeNoEdit_data()
    {
        QTest::addColumn<MaterialRequestType>("type");
        QTest::addColumn<QString>("id");
        QTest::newRow("inward") << MaterialRequestType::Inward << u"MR-IN-1"_s;
        QTest::newRow("outward in transit") << MaterialRequestType::Outward << u"MR-OUT-2"_s;
        QTest::newRow("outward completed") << MaterialRequestType::Outward << u"MR-OUT-3"_s;
    }

    void lockedRequestsTakeNoEdit()
    {
        QFETCH(MaterialRequestType, type);
        QFETCH(QString, id);
        GetMaterialRequestsCubit &cubit = openRequest(type, id);
        QCOMPARE(cubit.state().getMaterialRequestDetailsStatus, MaterialRequestState::success);
        // Taken before the attempts below. None of them may raise an error; they are simply
        // without effect, so the summary has to be the same afterwards.
        const QStringList before = lineSummary();
        QVERIFY(!cubit.state().canEditLines());
        const CartLinePtr first = cart().lines().constFirst();
        waitForTask(cubit.decreaseLineQuantity(first));
        waitForTask(cubit.addItemToCart(SearchItemResult{Third, std::nullopt}));
        cubit.removeLineAtIndex(0);
        // No line editor opens on a locked request.
        cubit.selectCartLine(first);
        QCOMPARE(cubit.selectedLine(), nullptr);
        QCOMPARE(lineSummary(), before);
        // An inward request still takes the picking locations of its lines.
        cubit.updateLinePickingLocation(first, LocationsOut{u"A-09"_s, u"Shelf A-09"_s, 4});
        const bool inward = type == MaterialRequestType::Inward;
        // The expected result depends on the type. The inward line takes A-09, while both outward
        // rows leave the line without a location and get no selection list at all.
        QCOMPARE(first->pickingLocation().has_value(), inward);
        // The caller owns the returned list, hence the unique_ptr; a null result means that no
        // location may be chosen for the line.
        const std::unique_ptr<PickingLocationSelection> selection(cubit.pickingLocationSelection(0));
        QCOMPARE(selection != nullptr, inward);
    }

    // Validation and the server steps.

    void validationTakesTheAcceptedLines()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Inward, u"MR-IN-1"_s);
        cubit.updateLinePickingLocation(cart().lines().at(0), LocationsOut{u"A-07"_s, u"Shelf A-07"_s, 3});
        validate();
        const ValidateMaterialRequestIn first = m_server->validations().constLast();
        // The first validation has no stock entry to revise. The server makes STE-0001, which the
        // state keeps for the validations that follow.
        QCOMPARE(first.stockEntry, std::nullopt);
        QCOMPARE(first.transferType, u"Inward"_s);
        QCOMPARE(first.items, (QList<MaterialRequestItemIn>{{u"ITEM-1"_s, 3, u"A-07"_s}, {u"ITEM-2"_s, 2.5, u"A-03"_s}}));
        QCOMPARE(cubit.state().validateMaterialRequestStatus, MaterialRequestState::success);
        QCOMPARE(cubit.state().stockEntryId(), u"STE-0001"_s);
        QCOMPARE(lineSummary(), (QStringList{u"ITEM-1 3 @A-07"_s, u"ITEM-2 2.5 @A-03"_s}));
        // The validated lines are priced from the catalogue.
        QCOMPARE(cart().lines().constFirst()->enteredRate(), 10.0);
        // Validated lines swap the enabled action: the transit can be ended, and validating again
        // makes no sense until something changes.
        QVERIFY(cubit.actions().endEnabled && !cubit.actions().validateEnabled);

        // Any change of the lines asks for another validation, which sends the stock entry back.
        cubit.updateLinePickingLocation(cart().lines().at(0), LocationsOut{u"A-07"_s, u"Shelf A-07"_s, 3});
        QVERIFY(!cubit.state().isValidated);
        QVERIFY(!cubit.actions().endEnabled);
        validate();
        QCOMPARE(m_server->validations().constLast().stockEntry, u"STE-0001"_s);
        QCOMPARE(cubit.state().stockEntryId(), u"STE-0001"_s);
    }

    void editsInTheLineEditorNeedAnotherValidation()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        validate();
        // The line editor works through the cart service and not through the holder's own increase
        // and decrease calls. The holder has to notice a change made this way too.
        CartService &service = cubit.requestCart().cartService();
        const CartLinePtr line = cart().lines().constFirst();
        line->setEnteredQuantity(1);
        waitForTask(service.checkQuantity(line, 2));
        QVERIFY(!cubit.state().isValidated);
        QCOMPARE(itemSummary().constFirst(), u"ITEM-1 1/2"_s);
        // The transfer is refused locally because the edit withdrew the validation, so nothing
        // reaches the server.
        waitForTask(cubit.createMaterialTransfer(u"MR-OUT-1"_s));
        QVERIFY(m_server->submissions().isEmpty());
    }

    void aValidationWithItemsMissingLocallyIsNotTaken()
    {
        // The server accepts the validation but returns an item that the local store lacks. The
        // answer is a success on the wire and has to become a failure in the state.
        const auto answer = QJsonObject{
            {u"material_request"_s, u"MR-OUT-1"_s}, {u"transfer_status"_s, QJsonValue()},
            {u"stock_entry_id"_s, u"STE-7"_s},
            {u"items"_s, QJsonArray{QJsonObject{{u"item_code"_s, u"GHOST-1"_s}, {u"qty"_s, 1}, {u"uom"_s, u"Nos"_s},
                                                {u"picking_location"_s, QJsonValue()}, {u"schedule_date"_s, QJsonValue()}}}}};
        // Scripted once: the first validation gets this answer, and the one made by validate()
        // further down is answered by the fake server.
        m_site.script("POST", Base + u"validate_material_transfer"_s, {FakeResponse::envelope(answer)});
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        waitForTask(cubit.validateMaterialRequest(MaterialRequestType::Outward));
        const QString message = format("item_not_found_format", u"GHOST-1"_s);
        QCOMPARE(m_dialogs.errors, QStringList{message});
        QCOMPARE(cubit.state().validateMaterialRequestStatus, MaterialRequestState::failure);
        QVERIFY(!cubit.state().isValidated);
        QCOMPARE(lineSummary(), (QStringList{u"ITEM-1 2"_s, u"ITEM-2 1"_s}));
        // The server's stock entry is revised by the next validation.
        validate();
        // The rejected answer still named STE-7, and the id is kept although the validation
        // failed. Sending it back lets the server revise that entry.
        QCOMPARE(m_server->validations().constLast().stockEntry, u"STE-7"_s);
    }

    void aRefusedValidation()
    {
        // Here the server itself refuses. Its message must appear both in the state and in the
        // error dialog, and it is not replaced by a general text.
        m_site.script("POST", Base + u"validate_material_transfer"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"ITEM-2 is short by 1"_s)});
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        waitForTask(cubit.validateMaterialRequest(MaterialRequestType::Outward));
        QCOMPARE(cubit.state().validateMaterialRequestStatus, MaterialRequestState::failure);
        QCOMPARE(cubit.state().validateErrorText(), u"ITEM-2 is short by 1"_s);
        QCOMPARE(m_dialogs.errors, QStringList{u"ITEM-2 is short by 1"_s});
        QVERIFY(!cubit.state().isValidated);
    }

    void openingAnotherRequestForgetsTheValidation()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        validate();
        waitForTask(cubit.getMaterialRequestDetails(u"MR-OUT-2"_s, u"Outward"_s));
        QVERIFY(!cubit.state().isValidated);
        // The stock entry belongs to the request it was made for. Kept after the switch, it would
        // be sent along with the next request's validation.
        QCOMPARE(cubit.state().stockEntryId(), QString());
    }

    void transferringAnOutwardRequestPrintsItsDocument()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        // The outward list is loaded beforehand so that the reading after the transfer is a reread
        // of a list already shown.
        cubit.outwardRequests()->loadFirstPage();
        QTRY_COMPARE(cubit.outwardRequests()->status(), PagedListModel::Completed);
        // Nothing goes out before a validation.
        waitForTask(cubit.createMaterialTransfer(u"MR-OUT-1"_s));
        QVERIFY(m_server->submissions().isEmpty());
        // A line of the catalogue's added to the request's own.
        waitForTask(cubit.addItemToCart(SearchItemResult{Third, std::nullopt}));
        validate();

        // Keeps only the changes of isPrinting, since stateChanged also fires for other fields.
        // The expected false, true, false means that printing began and ended once. The connection
        // is made after validate(), so earlier changes are not recorded.
        QList<bool> printing;
        connect(&cubit, &GetMaterialRequestsCubit::stateChanged, this, [&] {
            if (printing.isEmpty() || printing.constLast() != cubit.state().isPrinting) {
                printing << cubit.state().isPrinting;
            }
        });
        // Left empty until a dialog opens, so the comparison below also fails if the dialog never
        // appeared.
        std::optional<MaterialRequestState> statusWhileOpen;
        m_dialogs.onDialog = [&] { statusWhileOpen = cubit.state().createMaterialTransferRequestStatus; };
        m_site.clearRequests();
        waitForTask(cubit.createMaterialTransfer(u"MR-OUT-1"_s));

        // The submission carries the stock entry of the last validation and no lines; the lines
        // are already known to the server from the validation.
        QCOMPARE(m_server->submissions(), (QList<SubmitMaterialTransferIn>{{u"MR-OUT-1"_s, u"POS-1"_s, u"STE-0001"_s}}));
        QCOMPARE(m_dialogs.printingDialogs,
                 QStringList{format("material_request_number_format", u"MR-OUT-1"_s) + u" / "_s
                             + text("print_material_request_message")});
        // The success comes once the dialog is closed, after the document was printed.
        QCOMPARE(statusWhileOpen, MaterialRequestState::loading);
        QCOMPARE(m_printer->dialog.documents.size(), 1);
        // The content starts like a PDF file, which shows that the downloaded bytes reached the
        // printer and not an error page or an empty document.
        QVERIFY(m_printer->dialog.documents.constFirst().startsWith("%PDF"));
        QCOMPARE(printing, (QList<bool>{false, true, false}));
        QCOMPARE(cubit.state().createMaterialTransferRequestStatus, MaterialRequestState::success);
        QCOMPARE(m_dialogs.toasts, QStringList{text("end_material_request_successfully")});
        // The request and the list are read again: the transfer moved the added line too.
        QCOMPARE(cubit.state().details().transferStatus, u"In Transit"_s);
        QCOMPARE(lineSummary(), (QStringList{u"ITEM-1 2"_s, u"ITEM-2 1"_s, u"ITEM-3 1"_s}));
        QVERIFY(!cubit.state().canEditLines());
        // The recordings were cleared just before the transfer, so the single outward query is the
        // reread. The wait after it lets that reading finish before the test's own variables go.
        QTRY_COMPARE(listQueries("outward").size(), 1);
        QTRY_COMPARE(cubit.outwardRequests()->status(), PagedListModel::Completed);
    }

    // A declined dialog opens but prints nothing, a missing document opens no dialog, and a failed
    // download opens the dialog and then reports an error. The errors column holds translation
    // keys, which the test translates when it compares.
    void theDocumentIsPrintedOnlyWhenAskedAndAvailable_data()
    {
        QTest::addColumn<bool>("pressPrint");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<bool>("downloadFails");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("printed");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("declined") << false << true << false << 1 << 0 << QStringList();
        QTest::newRow("no document") << true << false << false << 0 << 0 << QStringList();
        QTest::newRow("download fails") << true << true << true << 1 << 0
                                        << QStringList{u"material_request_pdf_download_failed"_s};
    }

    void theDocumentIsPrintedOnlyWhenAskedAndAvailable()
    {
        QFETCH(bool, pressPrint);
        QFETCH(bool, withDocument);
        QFETCH(bool, downloadFails);
        QFETCH(int, dialogs);
        QFETCH(int, printed);
        QFETCH(QStringList, errors);
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Inward, u"MR-IN-1"_s);
        validate();
        m_dialogs.pressPrint = pressPrint;
        if (!withDocument) {
            // This answer names no document, unlike those of the fake server, so there is nothing
            // to offer for printing.
            m_site.script("POST", Base + u"submit_material_transfer"_s,
                          {FakeResponse::envelope(QJsonObject{{u"material_request"_s, u"MR-IN-1"_s},
                                                              {u"transfer_status"_s, u"Completed"_s},
                                                              {u"stock_entry_id"_s, u"STE-0001"_s},
                                                              {u"items"_s, QJsonArray()}})});
        }
        if (downloadFails) {
            // The path is that of STE-0001, the entry given to the first validation of a test. It
            // is scripted after validate() but before the transit ends, as the download happens
            // within that call.
            m_site.script("GET", FakeMaterialRequests::documentPath(u"STE-0001"_s),
                          {FakeResponse::applicationError(404, u"NotFound"_s, u"Gone"_s)});
        }
        waitForTask(cubit.endMaterialRequest(u"MR-IN-1"_s));
        QCOMPARE(m_dialogs.printingDialogs.size(), dialogs);
        QCOMPARE(m_printer->dialog.documents.size(), printed);
        QStringList shown;
        for (const QString &key : errors) {
            shown << AppLocalizations::instance()->translate(key);
        }
        QCOMPARE(m_dialogs.errors, shown);
        // Holds for all three rows: the transfer is already done on the server when printing is
        // offered, so a document that was not printed must not turn it into a failure.
        QCOMPARE(cubit.state().endMaterialRequestStatus, MaterialRequestState::success);
        QVERIFY(!cubit.state().isPrinting);
        QTRY_COMPARE(cubit.inwardRequests()->status(), PagedListModel::Completed);
    }

    void endingTheTransitOfAnInwardRequest()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Inward, u"MR-IN-1"_s);
        // An inward request is finished by ending its transit, so that action takes the place of
        // the submit action of an outward one.
        QVERIFY(cubit.actions().endVisible && !cubit.actions().submitVisible);
        validate();
        // Refuses the first submission with an empty message. The second attempt succeeds without
        // validating again, so a refused submission leaves the validation standing.
        m_site.script("POST", Base + u"submit_material_transfer"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, QString())});
        waitForTask(cubit.endMaterialRequest(u"MR-IN-1"_s));
        QCOMPARE(cubit.state().endMaterialRequestStatus, MaterialRequestState::failure);
        // A failure without a message still says something.
        QCOMPARE(m_dialogs.errors, QStringList{text("error")});
        waitForTask(cubit.endMaterialRequest(u"MR-IN-1"_s));
        QCOMPARE(cubit.state().endMaterialRequestStatus, MaterialRequestState::success);
        QCOMPARE(m_server->request(u"MR-IN-1"_s)->transferStatus, u"Completed"_s);
        QCOMPARE(cubit.state().details().transferStatus, u"Completed"_s);
        QVERIFY(!cubit.actions().endVisible);
        QTRY_COMPARE(cubit.inwardRequests()->status(), PagedListModel::Completed);
    }

    void stoppingAsksFirst()
    {
        // Only the list holder is built and no request is opened, as when a request is stopped
        // from its card. The id therefore has to be passed in.
        GetMaterialRequestsCubit &cubit = open(MaterialRequestType::Outward);
        m_dialogs.confirmAnswer = false;
        waitForTask(cubit.stopMaterialRequest(u"MR-OUT-1"_s));
        QCOMPARE(m_dialogs.confirmations, QStringList{text("stop_material_request_confirmation")});
        // A refused confirmation ends the call before anything is sent.
        QVERIFY(requests(u"stop_material_request"_s).isEmpty());

        m_dialogs.confirmAnswer = true;
        waitForTask(cubit.stopMaterialRequest(u"MR-OUT-1"_s));
        const QList<RecordedRequest> stops = requests(u"stop_material_request"_s);
        QCOMPARE(stops.size(), 1);
        // The id travels in the query and the body stays empty, which is what the endpoint is
        // expected to receive.
        QCOMPARE(stops.constFirst().rawQuery, "id=MR-OUT-1");
        QVERIFY(stops.constFirst().body.isEmpty());
        QCOMPARE(cubit.state().stopMaterialRequestStatus, MaterialRequestState::success);
        QCOMPARE(cubit.state().stoppingId(), u"MR-OUT-1"_s);
        QCOMPARE(m_server->request(u"MR-OUT-1"_s)->status, u"Stopped"_s);
        QCOMPARE(m_dialogs.toasts, QStringList{text("end_material_request_successfully")});
        // The card form reads the list again, not a request.
        QTRY_COMPARE(listQueries("outward").size(), 1);
        // With no request opened there are no details to refresh, so only the list is read again.
        QVERIFY(requests(u"get_material_request_details"_s).isEmpty());
        QTRY_COMPARE(cubit.outwardRequests()->status(), PagedListModel::Completed);

        // A stopped request cannot be stopped again: the server's reason is shown.
        waitForTask(cubit.stopMaterialRequest(u"MR-OUT-1"_s));
        QCOMPARE(cubit.state().stopMaterialRequestStatus, MaterialRequestState::failure);
        QCOMPARE(m_dialogs.errors, QStringList{u"Material Request MR-OUT-1 cannot be stopped"_s});
    }

    void stoppingTheOpenedRequestReadsItAgain()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        // Takes no id: it stops the request the state holds. The dialogs confirm by default, so no
        // answer is set here.
        waitForTask(cubit.stopOpenedMaterialRequest());
        QCOMPARE(cubit.state().details().status, u"Stopped"_s);
        // One reading from the opening and one after the stop. The second brings in the status
        // "Stopped", which locks the lines and hides the actions.
        QCOMPARE(requests(u"get_material_request_details"_s).size(), 2);
        QVERIFY(!cubit.state().canEditLines());
        QVERIFY(!cubit.actions().cancelVisible && !cubit.actions().validateVisible);
        QTRY_COMPARE(cubit.outwardRequests()->status(), PagedListModel::Completed);
    }

    void closingGivesTheCartBack()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        QVERIFY(!cart().isEmpty());
        // Attached after the opening, so it counts only what close() does. Closing must empty the
        // cart without announcing a state, as the page that listened is on its way out.
        QSignalSpy changes(&cubit, &GetMaterialRequestsCubit::stateChanged);
        cubit.close();
        QVERIFY(cart().isEmpty());
        QCOMPARE(changes.count(), 0);
    }

    // Picking locations.

    void pickingLocationsOfALine()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Inward, u"MR-IN-1"_s);
        validate();
        const std::unique_ptr<PickingLocationSelection> selection(cubit.pickingLocationSelection(1));
        QVERIFY(selection);
        QAbstractItemModelTester tester(selection.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model tester reads the rest of the list as a view scrolling to its end would.
        QTRY_COMPARE(selection->rowCount(), 25);
        QVERIFY(!selection->loading());
        QVERIFY(!selection->canFetchMore({}));
        // Collects every selected row instead of testing one, so a second row left selected by
        // mistake would show up.
        const auto selectedRows = [&] {
            QList<int> rows;
            for (int row = 0; row < selection->rowCount(); ++row) {
                if (selection->index(row).data(PickingLocationSelection::SelectedRole).toBool()) {
                    rows << row;
                }
            }
            return rows;
        };
        // Rows count from 0, which puts A-03 in row 2 and A-05 in row 4.
        QCOMPARE(selectedRows(), QList<int>{2});
        QCOMPARE(selection->index(2).data(PickingLocationSelection::IdRole), u"A-03"_s);
        // Choosing the line's location again clears it; choosing another sets it.
        selection->choose(2);
        QCOMPARE(cart().lines().at(1)->pickingLocation(), std::nullopt);
        QVERIFY(selectedRows().isEmpty());
        // A choice made in the list goes through the holder to the cart line, so it withdraws the
        // validation like any other change of the lines.
        QVERIFY(!cubit.state().isValidated);
        selection->choose(4);
        QCOMPARE(cart().lines().at(1)->pickingLocation()->id, u"A-05"_s);
        QCOMPARE(selectedRows(), QList<int>{4});
        QCOMPARE(cubit.state().materialRequestItems.at(1).pickingLocationId(), u"A-05"_s);

        // Remembered because loading the pages already sent requests. The difference shows what
        // the searches add.
        const qsizetype before = requests(u"search_picking_locations"_s).size();
        selection->search(u"  A-1 "_s);
        QCOMPARE(selection->searchText(), u"A-1"_s);
        QTRY_COMPARE(selection->rowCount(), 10);
        // After trimming this is the text already searched for, so no second request goes out: the
        // count is one above the remembered number, not two.
        selection->search(u"A-1"_s);
        QCOMPARE(requests(u"search_picking_locations"_s).size(), before + 1);
        QVERIFY(requests(u"search_picking_locations"_s).constLast().rawQuery.endsWith("&search=A-1"));
        selection->search(QString());
        QTRY_COMPARE(selection->rowCount(), 25);
        // An empty search leaves the parameter out altogether instead of sending it without a
        // value.
        QVERIFY(!requests(u"search_picking_locations"_s).constLast().rawQuery.contains("search="));
    }

    void anOutwardLinesLocationsAreOnlyShown()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Outward, u"MR-OUT-1"_s);
        // The lines of this request can be edited, so what is refused below is refused for being
        // outward and not because the request is locked.
        QVERIFY(cubit.state().canEditLines());
        validate();
        const QStringList before = lineSummary();
        QCOMPARE(cubit.pickingLocationSelection(0), nullptr);
        // The outward counterpart of the selection: the same kind of list, showing where the item
        // lies and how much is there, but with choices that have no effect.
        const std::unique_ptr<PickingLocationSelection> locations(cubit.itemLocations(0));
        QVERIFY(locations);
        QTRY_VERIFY(locations->rowCount() > 0);
        QVERIFY(locations->index(0).data(PickingLocationSelection::QtyRole).toDouble() > 0);
        locations->choose(0);
        // The direct call is tried as well as the choice in the list, so the rule is shown to hold
        // in the holder itself and not just in the list.
        cubit.updateLinePickingLocation(cart().lines().at(0), LocationsOut{u"A-09"_s, u"Shelf A-09"_s, 4});
        QCOMPARE(lineSummary(), before);
        QVERIFY(!locations->index(0).data(PickingLocationSelection::SelectedRole).toBool());
        // Nothing changed, so the validation stands.
        QVERIFY(cubit.state().isValidated);
    }

    void aFailedLocationSearchShowsTheFailureWithARetry()
    {
        GetMaterialRequestsCubit &cubit = openRequest(MaterialRequestType::Inward, u"MR-IN-1"_s);
        // Scripted before the selection is built, because the list starts its first reading by
        // itself.
        m_site.script("GET", Base + u"search_picking_locations"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"No locations today"_s)});
        const std::unique_ptr<PickingLocationSelection> selection(cubit.pickingLocationSelection(0));
        QTRY_VERIFY(selection->failed());
        QCOMPARE(selection->errorMessage(), u"No locations today"_s);
        // A failed search must not pass for an empty result, and scrolling must not ask for more;
        // only retry() starts a new reading.
        QVERIFY(!selection->noItems());
        QVERIFY(!selection->canFetchMore({}));
        selection->retry();
        // Just the first page of 20: no model tester is attached here, so nothing fetches the
        // remaining rows.
        QTRY_COMPARE(selection->rowCount(), 20);
        QVERIFY(!selection->failed());
    }

    // A new request.

    void warehousesOfTheProfile()
    {
        CreateNewItemRequestCubit &cubit = creator();
        waitForTask(cubit.getAllWarehouses());
        QCOMPARE(requests(u"get_warehouses"_s).constLast().rawQuery, "pos_profile_id=POS-1");
        QCOMPARE(cubit.state().getAllWarehouses, MaterialRequestState::success);
        QCOMPARE(cubit.state().warehouseNames(), (QStringList{u"Central Store"_s, u"North Branch"_s}));
    }

    // The first row is an orderly refusal with a message. The second has the success status 200
    // but a body that is not JSON. An empty message column means that the error text is not
    // compared.
    void warehousesThatCannotBeRead_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << FakeResponse::applicationError(403, u"PermissionError"_s, u"Not allowed"_s)
                                 << u"Not allowed"_s;
        // Raised by the client and turned into a failure by the call wrapper.
        QTest::newRow("unreadable") << FakeResponse::raw(200, "<html>maintenance</html>") << QString();
    }

    void warehousesThatCannotBeRead()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        m_site.script("GET", Base + u"get_warehouses"_s, {answer});
        CreateNewItemRequestCubit &cubit = creator();
        waitForTask(cubit.getAllWarehouses());
        QCOMPARE(cubit.state().getAllWarehouses, MaterialRequestState::failure);
        if (!message.isEmpty()) {
            QCOMPARE(cubit.state().warehousesErrorText(), message);
        }
        // After a failure the list of names is empty, so the form has nothing to offer.
        QVERIFY(cubit.state().warehouseNames().isEmpty());
    }

    // The checks run in the order warehouse, date, lines, and stop at the first one that fails.
    // Each call adds one toast, hence three in all, and the status stays at its initial value
    // because nothing was sent.
    void theFormIsCheckedInOrder()
    {
        CreateNewItemRequestCubit &cubit = creator();
        waitForTask(cubit.createMaterialRequest());
        QCOMPARE(m_dialogs.toasts, QStringList{text("select_warehouse_validation_error")});
        cubit.selectWarehouse(u"Central Store"_s);
        waitForTask(cubit.createMaterialRequest());
        QCOMPARE(m_dialogs.toasts.constLast(), text("select_date_validation_error"));
        cubit.selectDate(QDate(2024, 5, 3));
        waitForTask(cubit.createMaterialRequest());
        QCOMPARE(m_dialogs.toasts.constLast(), text("cart_is_empty"));
        QCOMPARE(m_dialogs.toasts.size(), 3);
        QVERIFY(requests(u"create_material_request"_s).isEmpty());
        QCOMPARE(cubit.state().createMaterialRequestStatus, MaterialRequestState::initial);
    }

    void aCreatedRequestIsAnnouncedAndTheFormEmptied()
    {
        // As with an opened request, a line of an ordinary sale must not end up in the new
        // request.
        cart().addLine(std::make_shared<CartLine>(Third, 7, CartLineValues{}));
        CreateNewItemRequestCubit &cubit = creator();
        QVERIFY(cart().isEmpty());
        waitForTask(cubit.addItemToCart(SearchItemResult{First, std::nullopt}));
        waitForTask(cubit.addItemToCart(SearchItemResult{Second, std::nullopt}));
        // Set directly on the cart lines, 2.5 and 3, to show that the request is built from the
        // cart as it stands when it is sent.
        cart().lines().at(0)->setEnteredQuantity(2.5);
        cart().lines().at(1)->setEnteredQuantity(3);
        // The text in the warehouse field and the chosen warehouse are held separately. Both are
        // filled here so that the end of the test can prove both are emptied.
        cubit.setWarehouseText(u"Central Store"_s);
        cubit.selectWarehouse(u"Central Store"_s);
        cubit.selectDate(QDate(2024, 5, 3));
        int announced = 0;
        const EventSubscription subscription = eventBus().subscribe<CreateNewMaterialRequestEvent>(
            [&](const CreateNewMaterialRequestEvent &) { ++announced; });
        // Captured while the dialog with the new number is open. It must still be loading, since
        // success is set only after that dialog is closed.
        std::optional<MaterialRequestState> statusWhileOpen;
        m_dialogs.onDialog = [&] { statusWhileOpen = cubit.state().createMaterialRequestStatus; };
        waitForTask(cubit.createMaterialRequest());

        // Fractions travel as they are.
        const CreateMaterialRequestInputModel sent = m_server->creations().constLast();
        QCOMPARE(sent.items, (QList<MaterialRequestInputItem>{{u"ITEM-1"_s, 2.5}, {u"ITEM-2"_s, 3}}));
        QCOMPARE(sent.defaultSourceWarehouse, u"Central Store"_s);
        QCOMPARE(sent.scheduleDate, u"2024-05-03"_s);
        QCOMPARE(sent.posProfileId, u"POS-1"_s);
        QCOMPARE(m_dialogs.numbers, QStringList{u"MR-1001"_s});
        QCOMPARE(statusWhileOpen, MaterialRequestState::loading);
        QCOMPARE(cubit.state().createMaterialRequestStatus, MaterialRequestState::success);
        QCOMPARE(announced, 1);
        // The toast names the warehouse although the form is empty at the end, so the name has to
        // be taken before the selection is cleared.
        QCOMPARE(m_dialogs.toasts, QStringList{u"Material request sent to Central Store"_s});
        QVERIFY(cart().isEmpty());
        QVERIFY(cubit.state().selectedWarehouse.isEmpty() && cubit.state().selectedDate.isEmpty());
        QVERIFY(cubit.warehouseText().isEmpty());
        // Goods asked for by this profile come towards it, so the server files the new request as
        // inward. That fits the inward list being the one restarted by the event.
        QCOMPARE(m_server->request(u"MR-1001"_s)->transferType, u"Inward"_s);
    }

    void aCreatedRequestWithoutItsNumberIsStillCreated()
    {
        // The server reports success but gives null for the number. The number dialog is skipped
        // without an error, while the announcement and the emptying of the cart happen as usual; a
        // failure here would invite the user to send the same request twice.
        m_site.script("POST", Base + u"create_material_request"_s,
                      {FakeResponse::envelope(QJsonObject{{u"material_request"_s, QJsonValue()}})});
        CreateNewItemRequestCubit &cubit = creator();
        waitForTask(cubit.addItemToCart(SearchItemResult{First, std::nullopt}));
        cubit.selectWarehouse(u"Central Store"_s);
        cubit.selectDate(QDate(2024, 5, 3));
        int announced = 0;
        const EventSubscription subscription = eventBus().subscribe<CreateNewMaterialRequestEvent>(
            [&](const CreateNewMaterialRequestEvent &) { ++announced; });
        waitForTask(cubit.createMaterialRequest());
        QCOMPARE(cubit.state().createMaterialRequestStatus, MaterialRequestState::success);
        QVERIFY(m_dialogs.numbers.isEmpty() && m_dialogs.errors.isEmpty());
        QCOMPARE(announced, 1);
        QVERIFY(cart().isEmpty());
    }

    void aRefusedRequestKeepsTheForm()
    {
        m_site.script("POST", Base + u"create_material_request"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Central Store is closed"_s)});
        CreateNewItemRequestCubit &cubit = creator();
        waitForTask(cubit.addItemToCart(SearchItemResult{First, std::nullopt}));
        cubit.selectWarehouse(u"Central Store"_s);
        cubit.selectDate(QDate(2024, 5, 3));
        waitForTask(cubit.createMaterialRequest());
        QCOMPARE(cubit.state().createMaterialRequestStatus, MaterialRequestState::failure);
        QCOMPARE(cubit.state().createErrorText(), u"Central Store is closed"_s);
        QCOMPARE(m_dialogs.errors, QStringList{u"Central Store is closed"_s});
        // The line, the warehouse and the date all survive the refusal, so the user can correct
        // one thing and send the form again.
        QCOMPARE(cart().lines().size(), 1);
        QCOMPARE(cubit.state().selectedWarehouse, u"Central Store"_s);
        QCOMPARE(cubit.state().selectedDate, u"2024-05-03"_s);
    }

    void warehouseAndDateChoices()
    {
        CreateNewItemRequestCubit &cubit = creator();
        QSignalSpy changes(&cubit, &CreateNewItemRequestCubit::stateChanged);
        cubit.selectWarehouse(u"North Branch"_s);
        // Choosing the same warehouse again changes nothing and so announces nothing: one change
        // for two calls.
        cubit.selectWarehouse(u"North Branch"_s);
        QCOMPARE(changes.count(), 1);
        QVERIFY(cubit.state().hasSelectedWarehouse());
        // A dismissed date picker is ignored here, unlike in the list filter, where it clears the
        // date.
        cubit.selectDate(QDate());
        QCOMPARE(changes.count(), 1);
        cubit.setWarehouseText(u"North"_s);
        cubit.clearWarehouse();
        QVERIFY(cubit.warehouseText().isEmpty());
        QVERIFY(!cubit.state().hasSelectedWarehouse());
        // The dates on offer run from today to 30 days ahead and are worked out from the current
        // date, so the expectation is as well.
        QCOMPARE(cubit.firstScheduleDate(), QDate::currentDate());
        QCOMPARE(cubit.lastScheduleDate(), QDate::currentDate().addDays(30));
        waitForTask(cubit.addItemToCart(SearchItemResult{First, std::nullopt}));
        cubit.close();
        QVERIFY(cart().isEmpty());
    }
};

// Provides main() with the application object and event loop that the coroutines and the QTRY
// waits need. The moc output is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestMaterialRequestCubits)
#include "tst_material_request_cubits.moc"
