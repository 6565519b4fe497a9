// The material-request wire models and records, the rules of the actions, locks, file names and dates,
// and the client's requests and failures against the fake site.

#include "pos_v3/material_request/client/material_request_client.h"
#include "pos_v3/material_request/cubit/material_request_rules.h"
#include "pos_v3/material_request/models/material_request_models.h"

#include "api/json/json_reader.h"
#include "fake_site.h"
#include "file/download/stream_file_client.h"
#include "pos_demo_site.h"
#include "pos_v3/domain_models/cart_line.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// Registering the type lets a QVariant hold it, which the FakeResponse column of
// failuresOfTheServer_data needs for storing the answers and for QFETCH to take them out again.
Q_DECLARE_METATYPE(FakeResponse)

namespace
{
// Parses the text into an object and reads the model from it. Nothing is caught here, so a failure
// in either step reaches the caller, which is what brokenAnswersAreRefused relies on.
template<typename Model>
Model read(const QByteArray &json)
{
    return readJsonModel<Model>(parseJsonObject(json));
}

// Gives the exact bytes a model is written as. Tests compare them literally, so key order and
// number format count as part of the result.
template<typename Model>
QByteArray written(const Model &model)
{
    return writeJsonModel(model).toJson();
}

// The two lines differ on purpose: the first has a quantity of 3 against a stock quantity of 36,
// so a mix-up of the two shows, and the second has a fraction and no unit or location. Other tests
// edit this text by searching for "items", "qty":3 and the shelf title, so those pieces must stay
// in it exactly once.
const QByteArray DetailsJson = R"({"id":"MR-1","status":"Pending","transfer_status":"In Transit",
"transaction_date":"2024-05-01","default_source_warehouse":"Central Store","default_target_warehouse":"Main Store",
"schedule_date":"2024-05-03","stock_entry_id":null,"items":[
{"item_code":"ITEM-1","item_name":"Paracetamol","price_list_rate":12.5,"qty":3,"uom":"Box","source_warehouse":null,
"target_warehouse":null,"image":null,"description":"Tablets","stock_qty":36,"schedule_date":null,
"picking_location":{"id":"A-01","title":"Shelf A-01"}},
{"item_code":"ITEM-2","item_name":"Bandage","price_list_rate":4,"qty":1.5,"uom":null,"source_warehouse":"Central Store",
"target_warehouse":"Main Store","image":"/files/b.png","description":"","stock_qty":1.5,"schedule_date":"2024-05-03",
"picking_location":null}]})";

// Expected value for the status table, with arguments in the order validate, cancel, submit, end.
// The preview flag takes the value of validate, and fields not set here keep their defaults.
MaterialRequestActions shown(bool validate, bool cancel, bool submit, bool end)
{
    MaterialRequestActions actions;
    actions.validateVisible = validate;
    actions.previewVisible = validate;
    actions.cancelVisible = cancel;
    actions.submitVisible = submit;
    actions.endVisible = end;
    return actions;
}

/// The visibility part of the actions.
MaterialRequestActions visibility(const MaterialRequestActions &actions)
{
    // Rebuilding the value through shown() puts the enabled, dimmed and loading flags back to
    // their defaults, so the comparison rests on the four flags passed here.
    return shown(actions.validateVisible, actions.cancelVisible, actions.submitVisible, actions.endVisible);
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The first half works on plain values; the
// second half scripts answers on the fake site, runs a client task to its end and then looks at
// the result and at the recorded requests.
class TestMaterialRequestModels : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // One site serves the whole run: initTestCase starts it and init clears it.
    // theDemoSiteAnswersEveryEndpoint uses a site of its own instead.
    FakeSite m_site;

    // Builds a new client per call, with the site's address at that moment, so it belongs in test
    // functions, which run after the site has started. The token is compared again in
    // requestsOfEveryOperation.
    [[nodiscard]] MaterialRequestClient client() const { return MaterialRequestClient(m_site.url(), u"token-1"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        // Ignores the attempt number and waits one millisecond, so repeated calls do not slow the
        // run. It is set on ApiCalls itself rather than on a client, and so has to come before the
        // first request.
        ApiCalls::setRetryDelay([](int) { return std::chrono::milliseconds(1); });
        // If this fails, Qt Test skips the test functions, which could not reach the site anyway.
        QVERIFY(m_site.start());
    }

    // Qt Test calls this before each test function and also before each data row, so answers
    // scripted for one row do not serve the next and request counts start afresh.
    void init() { m_site.reset(); }

    // Wire models and records.

    void detailsAreReadIntoTheOpenedRequest()
    {
        const auto details = read<MaterialRequestDetailsOut>(DetailsJson);
        // A null in the answer becomes an empty optional, not an empty string.
        QCOMPARE(details.stockEntryId, std::nullopt);
        QCOMPARE(details.items.at(1).image, u"/files/b.png"_s);
        const MaterialRequestDetails opened = details.toDomain();
        QCOMPARE(opened.id, u"MR-1"_s);
        QCOMPARE(opened.sourceWarehouse, u"Central Store"_s);
        QCOMPARE(opened.transferStatus, u"In Transit"_s);
        QCOMPARE(opened.items.size(), 2);
        const MaterialRequestDetailsItem &first = opened.items.at(0);
        QCOMPARE(first.quantity, 3.0);
        QCOMPARE(first.price, 12.5);
        // The limit comes from stock_qty (36), not from the requested qty (3).
        QCOMPARE(first.quantityLimit, 36.0);
        QCOMPARE(first.uom, u"Box"_s);
        QCOMPARE(first.pickingLocation, (TitledItem{u"A-01"_s, u"Shelf A-01"_s}));
        // A line without a unit or a picking location keeps neither.
        QCOMPARE(opened.items.at(1).uom, std::nullopt);
        QCOMPARE(opened.items.at(1).pickingLocation, std::nullopt);
        QCOMPARE(opened.items.at(1).quantity, 1.5);
        // Written back under the same keys, in their order.
        QCOMPARE(read<MaterialRequestDetailsOut>(written(details)), details);
        // Comparing models, as the round trip above does, cannot reveal a changed key order; the
        // start of the raw text can.
        QVERIFY(written(details).startsWith(R"({"id":"MR-1","status":"Pending","transfer_status":"In Transit")"));
    }

    void detailsWithoutLines()
    {
        QByteArray json = DetailsJson;
        // The cut falls just before the "items" key and keeps the comma in front of it, so adding
        // an empty list and the closing brace gives a valid object again.
        json = json.left(json.indexOf("\"items\"")) + R"("items":[]})";
        QVERIFY(read<MaterialRequestDetailsOut>(json).toDomain().items.isEmpty());
    }

    void brokenAnswersAreRefused_data()
    {
        QTest::addColumn<bool>("isList");
        QTest::addColumn<QByteArray>("json");
        // The other keys are present, so the null source_warehouse is what this row is about.
        QTest::newRow("list row without a warehouse")
            << true
            << QByteArray(R"({"material_requests":[{"id":"MR-1","status":"Pending","transfer_status":"",)"
                          R"("transfer_type":"Inward","source_warehouse":null,"target_warehouse":"B","schedule_date":"x"}]})");
        // A missing list is an error and is not read as an empty one.
        QTest::newRow("list without rows") << true << QByteArray(R"({})");
        // The search text begins with a quote, so it finds "qty":3 of the first line and passes
        // over "stock_qty":36, where an underscore stands before qty.
        QTest::newRow("quantity as text") << false << QByteArray(DetailsJson).replace(R"("qty":3)", R"("qty":"3")");
        // A location may be null as a whole, as in the second line of DetailsJson, but one that is
        // given must have its title.
        QTest::newRow("picking location without a title")
            << false << QByteArray(DetailsJson).replace(R"("title":"Shelf A-01")", R"("name":"Shelf A-01")");
    }

    void brokenAnswersAreRefused()
    {
        QFETCH(bool, isList);
        QFETCH(QByteArray, json);
        if (isList) {
            // Expecting the base class leaves the exact exception type open; what matters is that
            // a broken answer never yields a half-filled model.
            QVERIFY_THROWS_EXCEPTION(std::exception, read<MaterialRequestResponseOut>(json));
        } else {
            QVERIFY_THROWS_EXCEPTION(std::exception, read<MaterialRequestDetailsOut>(json));
        }
    }

    void smallAnswersAndTheCreationBody()
    {
        const auto warehouses = read<WarehousesResponseOut>(R"({"pos_profile_id":"POS-1","warehouses":["A","B"]})");
        QCOMPARE(warehouses.toDomain().warehouses, (QStringList{u"A"_s, u"B"_s}));
        const auto created = read<MaterialTransactionOut>(R"({"material_request":"MR-7","transfer_status":null,"stock_entry_id":null})");
        QCOMPARE(created.materialRequest, u"MR-7"_s);
        // Unlike the list answer, this one may lack its keys altogether: an empty object reads as
        // a transaction without a request id.
        QCOMPARE(read<MaterialTransactionOut>(R"({})").materialRequest, std::nullopt);
        // Quantities keep their fractions; a whole quantity travels as an integer.
        const CreateMaterialRequestInputModel body{u"POS-1"_s, u"Central Store"_s,
                                                   {{u"ITEM-1"_s, 3}, {u"ITEM-2"_s, 2.5}}, u"2024-05-03"_s};
        QCOMPARE(written(body), R"({"pos_profile_id":"POS-1","default_source_warehouse":"Central Store",)"
                                R"("items":[{"item_code":"ITEM-1","qty":3},{"item_code":"ITEM-2","qty":2.5}],)"
                                R"("schedule_date":"2024-05-03"})");
    }

    void linesOfTheCart()
    {
        POSItem item;
        item.id = u"ITEM-9"_s;
        item.defaultUOM = u"Unit"_s;
        CartLineValues values;
        values.enteredQuantity = 4;
        values.pickingLocation = TitledItem{u"A-02"_s, u"Shelf A-02"_s};
        const CartLine line(item, 0, values);
        const MaterialRequestDetailsItem fromLine = MaterialRequestDetailsItem::fromCartLine(line);
        QCOMPARE(fromLine.itemCode, u"ITEM-9"_s);
        QCOMPARE(fromLine.quantity, 4.0);
        // A cart line brings no stock figure here, and the limit equals the entered quantity of 4.
        QCOMPARE(fromLine.quantityLimit, 4.0);
        QCOMPARE(fromLine.price, 0.0);
        // The values above name no unit, so the item's default unit is the one that arrives.
        QCOMPARE(fromLine.uom, u"Unit"_s);
        QCOMPARE(fromLine.pickingLocationId(), u"A-02"_s);
        // The quantity already stands at its limit, 4 of 4, so it cannot be raised.
        QVERIFY(!fromLine.canIncrease());
    }

    void validationAnswerKeepsTheStockEntryAndLines()
    {
        const auto answer = read<ValidateMaterialRequestOut>(
            R"({"material_request":"MR-1","transfer_status":null,"stock_entry_id":"STE-9","items":[)"
            R"({"item_code":"ITEM-1","qty":2.5,"uom":"Nos","picking_location":null,"schedule_date":null}],"pdf":null})");
        // The stock entry id has to survive this step because the submission sends it back;
        // theDemoSiteAnswersEveryEndpoint passes it from the validation answer into the next
        // request.
        const ValidateMaterialRequest validation = ValidateMaterialRequest::fromModel(answer);
        QCOMPARE(validation.stockEntryId, u"STE-9"_s);
        QCOMPARE(validation.items, (QList<MaterialRequestItem>{{u"ITEM-1"_s, 2.5, u"Nos"_s, std::nullopt}}));
    }

    // Rules.

    void actionsFollowTheStatuses_data()
    {
        QTest::addColumn<MaterialRequestType>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("transferStatus");
        QTest::addColumn<MaterialRequestActions>("expected");
        const auto Inward = MaterialRequestType::Inward;
        const auto Outward = MaterialRequestType::Outward;
        // The same pair of statuses gives a different set for an outward request further down: the
        // receiving side may validate and end, while the sending side may merely cancel.
        QTest::newRow("inward in transit") << Inward << u"Pending"_s << u"In Transit"_s << shown(true, true, false, true);
        QTest::newRow("inward in transit, stopped") << Inward << u"Stopped"_s << u"In Transit"_s << shown(false, false, false, false);
        QTest::newRow("inward in transit, cancelled") << Inward << u"Cancelled"_s << u"In Transit"_s << shown(false, false, false, false);
        // Being submitted takes away cancelling alone; validating and ending stay while the goods
        // are in transit.
        QTest::newRow("inward in transit, submitted") << Inward << u"Submitted"_s << u"In Transit"_s << shown(true, false, false, true);
        // With an empty transfer status there is nothing to validate or end yet, so cancelling is
        // all that is left.
        QTest::newRow("inward not sent yet") << Inward << u"Pending"_s << QString() << shown(false, true, false, false);
        QTest::newRow("inward completed") << Inward << u"Pending"_s << u"Completed"_s << shown(false, false, false, false);
        QTest::newRow("outward pending") << Outward << u"Pending"_s << QString() << shown(true, true, true, false);
        // A status without a rule of its own behaves like a pending one, in contrast to Submitted
        // and Ordered below, which hide the actions.
        QTest::newRow("outward other status") << Outward << u"Draft"_s << QString() << shown(true, true, true, false);
        // Submitting is offered exactly where validating is: it needs a validation.
        QTest::newRow("outward submitted") << Outward << u"Submitted"_s << QString() << shown(false, false, false, false);
        QTest::newRow("outward in transit") << Outward << u"Pending"_s << u"In Transit"_s << shown(false, true, false, false);
        QTest::newRow("outward completed") << Outward << u"Pending"_s << u"Completed"_s << shown(false, false, false, false);
        QTest::newRow("outward ordered") << Outward << u"Ordered"_s << QString() << shown(false, false, false, false);
    }

    void actionsFollowTheStatuses()
    {
        QFETCH(MaterialRequestType, type);
        QFETCH(QString, status);
        QFETCH(QString, transferStatus);
        QFETCH(MaterialRequestActions, expected);
        // The empty progress means that no operation runs and nothing is validated, so the outcome
        // depends on the type and the two statuses.
        QCOMPARE(visibility(MaterialRequestRules::actions(type, u"MR-1"_s, status, transferStatus, {})), expected);
    }

    // The same progress value is changed step by step, so each check builds on the ones before it
    // and the order of the steps matters.
    void actionsFollowTheOperations()
    {
        using MaterialRequestRules::actions;
        const auto loading = MaterialRequestState::loading;
        MaterialRequestRules::Progress progress;
        MaterialRequestActions now = actions(MaterialRequestType::Outward, u"MR-1"_s, u"Pending"_s, {}, progress);
        // Before a validation exists, validating is open and submitting is closed; setting
        // isValidated swaps the two.
        QVERIFY(now.validateEnabled && !now.submitEnabled);
        progress.isValidated = true;
        now = actions(MaterialRequestType::Outward, u"MR-1"_s, u"Pending"_s, {}, progress);
        QVERIFY(!now.validateEnabled && now.submitEnabled);
        progress.transfer = loading;
        now = actions(MaterialRequestType::Outward, u"MR-1"_s, u"Pending"_s, {}, progress);
        // A running transfer shows its progress on the submit action and dims cancelling, yet
        // submit still counts as enabled. Loading and enabled are separate flags, so one must not
        // be derived from the other.
        QVERIFY(now.submitLoading && now.cancelDimmed && now.submitEnabled);
        // The transfer is still loading at this point; the stop is added to it, and for another
        // request than the one asked about next.
        progress.stop = loading;
        progress.stoppingId = u"MR-2"_s;
        now = actions(MaterialRequestType::Outward, u"MR-1"_s, u"Pending"_s, {}, progress);
        // A stop closes submitting on MR-1 too, although it is MR-2 that is being stopped.
        QVERIFY(!now.submitEnabled);
        // Only the card of the request being stopped shows the progress; every card is dimmed.
        QVERIFY(!now.cancelLoading);
        QVERIFY(actions(MaterialRequestType::Outward, u"MR-2"_s, u"Pending"_s, {}, progress).cancelLoading);
        // A fresh value, so the transfer and the stop from the steps above play no part.
        // Designated initializers must keep the order in which the fields are declared.
        const MaterialRequestRules::Progress ending{.end = loading, .isValidated = true};
        now = actions(MaterialRequestType::Inward, u"MR-1"_s, u"Pending"_s, u"In Transit"_s, ending);
        QVERIFY(now.endLoading && now.endDimmed && now.endEnabled && now.cancelDimmed);
    }

    void linesLockByTypeAndStatus_data()
    {
        QTest::addColumn<MaterialRequestType>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("transferStatus");
        QTest::addColumn<bool>("locked");
        // An inward request is locked even while pending with no transfer under way. The outward
        // rows start from the one open case, pending without a transfer status, and each of the
        // others changes a single value to show that it locks the lines.
        QTest::newRow("inward") << MaterialRequestType::Inward << u"Pending"_s << QString() << true;
        QTest::newRow("outward pending") << MaterialRequestType::Outward << u"Pending"_s << QString() << false;
        QTest::newRow("outward stopped") << MaterialRequestType::Outward << u"Stopped"_s << QString() << true;
        QTest::newRow("outward in transit") << MaterialRequestType::Outward << u"Pending"_s << u"In Transit"_s << true;
        QTest::newRow("outward completed") << MaterialRequestType::Outward << u"Pending"_s << u"Completed"_s << true;
    }

    void linesLockByTypeAndStatus()
    {
        QFETCH(MaterialRequestType, type);
        QFETCH(QString, status);
        QFETCH(QString, transferStatus);
        QFETCH(bool, locked);
        QCOMPARE(MaterialRequestRules::linesLocked(type, status, transferStatus), locked);
    }

    void transferDocumentNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"https://shop.example.com/files/STE-0001.pdf"_s << u"STE-0001.pdf"_s;
        // The name is the last part of the path, and .pdf is added when it lacks that ending.
        QTest::newRow("query and fragment left out")
            << u"https://shop.example.com/api/print/STE-0001?token=abc&format=pdf#page=2"_s << u"STE-0001.pdf"_s;
        QTest::newRow("relative") << u"/files/STE 0001.pdf"_s << u"STE_0001.pdf"_s;
        // The name is decoded before it is checked: %3F turns into a question mark, and then the
        // colon, the asterisk and the question mark each become an underscore.
        QTest::newRow("characters a file system refuses") << u"/files/a:b*c%3F.pdf"_s << u"a_b_c_.pdf"_s;
        // Decoding gives ../../etc/passwd, of which the part after the last slash is kept.
        // Splitting before decoding would leave the slashes inside the name.
        QTest::newRow("encoded separators") << u"/files/..%2F..%2Fetc%2Fpasswd"_s << u"passwd.pdf"_s;
        // The leading dot is dropped, since it would hide the file on Unix systems.
        QTest::newRow("hidden name") << u"/files/.profile"_s << u"profile.pdf"_s;
        QTest::newRow("no name") << u"https://shop.example.com/"_s << u"transfer_document.pdf"_s;
        // Once the dots are dropped nothing remains, so the fixed name is used, as for an address
        // without a file name.
        QTest::newRow("dots only") << u"/files/..."_s << u"transfer_document.pdf"_s;
    }

    void transferDocumentNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(MaterialRequestRules::transferDocumentFileName(QUrl(address)), name);
    }

    void dateRanges()
    {
        // A date in a leap year tells 30 days from one month: 30 days back is 21 January, where a
        // month would give the 20th, and 30 days ahead crosses 29 February to 21 March.
        const QDate today(2024, 2, 20);
        const auto filter = MaterialRequestRules::filterDateRange(today);
        QCOMPARE(filter.first, QDate(2024, 1, 21));
        QCOMPARE(filter.last, QDate(2024, 3, 21));
        const auto schedule = MaterialRequestRules::scheduleDateRange(today);
        QCOMPARE(schedule.first, today);
        QCOMPARE(schedule.last, QDate(2024, 3, 21));
        // Month and day are padded to two digits.
        QCOMPARE(MaterialRequestRules::dateText(QDate(2024, 3, 5)), u"2024-03-05"_s);
    }

    // The client.

    void listQueries_data()
    {
        QTest::addColumn<std::optional<QString>>("date");
        QTest::addColumn<QString>("search");
        QTest::addColumn<std::optional<QString>>("warehouse");
        QTest::addColumn<QByteArray>("query");
        // The test passes a start of 20 but no limit, so the limit is the client's own. The
        // optional filters follow in a fixed order: warehouse, date, search.
        const QByteArray base = "api_version=2&pos_profile_id=Main+POS&start=20&limit=20&transfer_type=inward";
        QTest::newRow("no filter") << std::optional<QString>() << QString() << std::optional<QString>() << base;
        // The optional holds a value here, but an empty one, and that counts as no filter.
        QTest::newRow("empty warehouse left out") << std::optional<QString>() << QString() << std::optional(QString()) << base;
        // A space is sent as a plus sign, so a real plus has to become %2B: "MR 1+" turns into
        // MR+1%2B.
        QTest::newRow("every filter") << std::optional(u"2024-05-03"_s) << u"MR 1+"_s << std::optional(u"North Branch"_s)
                                      << base + "&warehouse=North+Branch&schedule_date=2024-05-03&search=MR+1%2B";
        QTest::newRow("date alone") << std::optional(u"2024-05-03"_s) << QString() << std::optional<QString>()
                                    << base + "&schedule_date=2024-05-03";
    }

    void listQueries()
    {
        QFETCH(std::optional<QString>, date);
        QFETCH(QString, search);
        QFETCH(std::optional<QString>, warehouse);
        QFETCH(QByteArray, query);
        const QString path = u"/api/method/vexa_pos.api.get_material_requests"_s;
        // The empty list must be there, because an answer without material_requests is refused
        // when it is read.
        m_site.script("GET", path, {FakeResponse::envelope(QJsonObject{{u"material_requests"_s, QJsonArray()}})});
        const auto result = waitForTask(client().getMaterialRequest(u"Main POS"_s, 20, u"inward"_s, date, search, warehouse));
        QVERIFY(result.has_value());
        // The raw query is compared so that the escapes are seen as sent; a decoded one would hide
        // the difference between a space and a plus.
        QCOMPARE(m_site.requests().constLast().rawQuery, query);
    }

    void requestsOfEveryOperation()
    {
        const auto transaction = QJsonObject{{u"material_request"_s, u"MR-1"_s}, {u"transfer_status"_s, QJsonValue()},
                                             {u"stock_entry_id"_s, QJsonValue()}};
        const auto transfer = QJsonObject{{u"material_request"_s, u"MR-1"_s}, {u"transfer_status"_s, u"In Transit"_s},
                                          {u"stock_entry_id"_s, u"STE-1"_s}, {u"items"_s, QJsonArray()},
                                          {u"pdf"_s, u"/files/STE-1.pdf"_s}};
        const QString base = u"/api/method/vexa_pos.api."_s;
        m_site.script("GET", base + u"get_warehouses"_s,
                      {FakeResponse::envelope(QJsonObject{{u"pos_profile_id"_s, u"P"_s}, {u"warehouses"_s, QJsonArray{u"A"_s}}})});
        m_site.script("GET", base + u"get_material_request_details"_s,
                      {FakeResponse::envelope(QJsonDocument::fromJson(DetailsJson).object())});
        m_site.script("POST", base + u"create_material_request"_s, {FakeResponse::envelope(transaction)});
        m_site.script("POST", base + u"stop_material_request"_s, {FakeResponse::envelope(transaction)});
        m_site.script("POST", base + u"validate_material_transfer"_s, {FakeResponse::envelope(transfer)});
        m_site.script("POST", base + u"submit_material_transfer"_s, {FakeResponse::envelope(transfer)});
        const MaterialRequestClient c = client();
        QCOMPARE(waitForTask(c.getWarehouses(u"P 1"_s))->data.warehouses, QStringList{u"A"_s});
        // The slash in the id is there to show the escaping in the query. The id that comes back
        // is the one in DetailsJson, whatever was asked for.
        QCOMPARE(waitForTask(c.getMaterialRequestDetails(u"MR/1"_s, u"Outward"_s))->data.id, u"MR-1"_s);
        QCOMPARE(waitForTask(c.createMaterialRequest({u"P"_s, u"A"_s, {{u"I"_s, 1}}, u"2024-05-03"_s}))->data.materialRequest,
                 u"MR-1"_s);
        QVERIFY(waitForTask(c.stopMaterialRequest(u"MR-1"_s)).has_value());
        // The absent stock entry still travels, as "stock_entry":null in the body checked below,
        // whereas an absent filter of the list is left out of its query.
        const ValidateMaterialRequestIn validation{u"MR-1"_s, u"P"_s, std::nullopt, u"Inward"_s, {{u"I"_s, 1.5, u"A-01"_s}}};
        QCOMPARE(waitForTask(c.validateMaterialTransfer(validation))->data.stockEntryId, u"STE-1"_s);
        QCOMPARE(waitForTask(c.submitMaterialTransfer({u"MR-1"_s, u"P"_s, u"STE-1"_s}))->data.pdf, QUrl(u"/files/STE-1.pdf"_s));

        const QList<RecordedRequest> requests = m_site.requests();
        // Six calls made six requests, so none was repeated. The check also guards the lookups by
        // index below, as a mismatch ends the test here.
        QCOMPARE(requests.size(), 6);
        // A failed comparison inside the lambda returns from the lambda alone, so the test is
        // marked as failed but the remaining requests are still checked. The index is the order of
        // the calls above, each of which was waited for before the next.
        const auto check = [&](int index, const QByteArray &method, const QString &endpoint, const QByteArray &query,
                               const QByteArray &body) {
            const RecordedRequest &request = requests.at(index);
            QCOMPARE(request.method, method);
            QCOMPARE(request.path, base + endpoint);
            QCOMPARE(request.rawQuery, query);
            QCOMPARE(request.body, body);
            // The token is the whole header value, with no scheme word in front.
            QCOMPARE(request.header("Authorization"), QByteArray("token-1"));
        };
        // The api_version differs by endpoint: none here, nor for creating and stopping, 2 for the
        // details and the submission, and 1 for the validation.
        check(0, "GET", u"get_warehouses"_s, "pos_profile_id=P+1", {});
        check(1, "GET", u"get_material_request_details"_s, "id=MR%2F1&transfer_type=Outward&api_version=2", {});
        check(2, "POST", u"create_material_request"_s, "",
              R"({"pos_profile_id":"P","default_source_warehouse":"A","items":[{"item_code":"I","qty":1}],"schedule_date":"2024-05-03"})");
        // A stop is a POST without a body.
        check(3, "POST", u"stop_material_request"_s, "id=MR-1", {});
        check(4, "POST", u"validate_material_transfer"_s, "api_version=1",
              R"({"material_request":"MR-1","pos_profile":"P","stock_entry":null,"transfer_type":"Inward",)"
              R"("items":[{"item_code":"I","qty":1.5,"picking_location":"A-01"}]})");
        check(5, "POST", u"submit_material_transfer"_s, "api_version=2",
              R"({"material_request":"MR-1","pos_profile":"P","stock_entry":"STE-1"})");
    }

    void failuresOfTheServer_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("application error") << FakeResponse::applicationError(417, u"ValidationError"_s, u"Not in stock"_s)
                                           << u"ValidationError"_s << u"Not in stock"_s;
        QTest::newRow("server exception") << FakeResponse::serverException(500, u"KeyError"_s, u"KeyError: 'qty'"_s)
                                          << u"KeyError"_s << u"KeyError: 'qty'"_s;
        // An answer in neither of the two known error forms gets the client's own code.
        QTest::newRow("neither") << FakeResponse::raw(502, "Bad gateway") << u"UnexpectedResponse"_s
                                 << u"unexpected_response_error"_s;
        // An envelope that can be read but holds null data is a failure too, with the same code as
        // an unreadable answer.
        QTest::newRow("no data") << FakeResponse::envelope(QJsonValue()) << u"UnexpectedResponse"_s
                                 << u"unexpected_response_error"_s;
    }

    void failuresOfTheServer()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const QString path = u"/api/method/vexa_pos.api.submit_material_transfer"_s;
        m_site.script("POST", path, {answer});
        const auto result = waitForTask(client().submitMaterialTransfer({u"MR-1"_s, u"P"_s, u"STE-1"_s}));
        QVERIFY(!result.has_value());
        QCOMPARE(result.error().code, code);
        // For the client's own code a filled message is enough, so its wording may change without
        // touching the test.
        if (code == "UnexpectedResponse"_L1) {
            QVERIFY(!result.error().message.isEmpty());
        } else {
            QCOMPARE(result.error().message, message);
        }
        if (answer.status != 200) {
            // The submission is logged under the shared name of the transfer routine.
            const QString expected = u"validateMaterialTransfer failed with status code "_s + QString::number(answer.status);
            // The log belongs to the environment, which lives on across the rows. The statuses
            // 417, 500 and 502 differ, so a matching text can be told apart from that of another
            // row.
            const auto &records = m_environment.logHistory().records();
            bool logged = false;
            for (const LogRecord &record : records) {
                logged = logged || (record.loggerName == "MaterialRequestClient"_L1 && record.message == expected);
            }
            QVERIFY(logged);
        }
    }

    void theDemoSiteAnswersEveryEndpoint()
    {
        FakeSite demo;
        // The endpoints are added before the site starts, so it can answer from the first request
        // on.
        addPosEndpoints(demo);
        QVERIFY(demo.start());
        const MaterialRequestClient c(demo.url(), u"demo-token"_s);
        const QString profile = PosDemoData().profileId;
        QCOMPARE(waitForTask(c.getWarehouses(profile))->data.warehouses.size(), 3);
        const auto inward = waitForTask(c.getMaterialRequest(profile, 0, u"inward"_s, {}, {}, {}));
        QCOMPARE(inward->data.materialRequests.size(), 20);
        // A page holds 20 rows, so starting at 20 returns the remaining 4 of 24 inward requests.
        QCOMPARE(waitForTask(c.getMaterialRequest(profile, 20, u"inward"_s, {}, {}, {}))->data.materialRequests.size(), 4);
        const auto outward = waitForTask(c.getMaterialRequest(profile, 0, u"outward"_s, {}, {}, {}));
        QCOMPARE(outward->data.materialRequests.size(), 13);
        QSet<QString> statuses;
        for (const MaterialRequestOut &row : inward->data.materialRequests) {
            statuses.insert(row.status + u'/' + row.transferStatus);
        }
        QVERIFY(statuses.contains(u"Pending/In Transit"_s) && statuses.contains(u"Stopped/In Transit"_s));

        // A request in transit is validated with its lines, ended, and its document served.
        const auto details = waitForTask(c.getMaterialRequestDetails(u"MR-0006"_s, u"Inward"_s));
        QCOMPARE(details->data.transferStatus, u"In Transit"_s);
        QVERIFY(!details->data.items.isEmpty());
        // No stock entry is known before the validation; its answer supplies the id that the
        // submission below needs.
        ValidateMaterialRequestIn validation{u"MR-0006"_s, profile, std::nullopt, u"Inward"_s, {}};
        for (const MaterialRequestDetailsItemOut &item : details->data.items) {
            QVERIFY(item.itemCode.startsWith(u"ITEM-"_s));
            validation.items.append({item.itemCode, item.qty, std::nullopt});
        }
        const auto validated = waitForTask(c.validateMaterialTransfer(validation));
        QCOMPARE(validated->data.items.size(), details->data.items.size());
        const auto ended = waitForTask(c.submitMaterialTransfer({u"MR-0006"_s, profile, validated->data.stockEntryId}));
        // Has to come before the address is dereferenced for the download below; if it is absent,
        // the test ends here.
        QVERIFY(ended->data.pdf);
        const auto document = waitForTask(StreamFileClient(demo.url(), u"demo-token"_s)
                                              .streamFile(demo.url().resolved(*ended->data.pdf), m_environment.tempPath(),
                                                          u"document.pdf"_s));
        // The result of the download is the path of the stored file, so its content is read back
        // from disk.
        QFile file(document->data);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));

        QVERIFY(waitForTask(c.stopMaterialRequest(u"MR-0001"_s)).has_value());
        const auto created = waitForTask(c.createMaterialRequest({profile, u"North Branch"_s, {{u"ITEM-000001"_s, 2}},
                                                                  u"2024-06-01"_s}));
        QCOMPARE(created->data.materialRequest, u"MR-1001"_s);
        demo.stop();
    }

    void brokenAnswerIsRaisedForTheCallWrapper()
    {
        // The answer succeeds but lacks its warehouses. Unlike the failures of the server, which
        // come back as an error in the result, this one is thrown out of the task and through
        // waitForTask.
        m_site.script("GET", u"/api/method/vexa_pos.api.get_warehouses"_s,
                      {FakeResponse::envelope(QJsonObject{{u"pos_profile_id"_s, u"P"_s}})});
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(client().getWarehouses(u"P"_s)));
    }
};

// Runs the tests with a QCoreApplication, which gives the network calls an event loop without
// needing a display. The moc include after it is required because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(TestMaterialRequestModels)
#include "tst_material_request_models.moc"
