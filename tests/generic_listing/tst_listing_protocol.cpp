// The listing clients against the fake site: the three requests as they travel (paths, query order and
// encoding, body key order), the answers read into the wire models and every failure form.

#include "api/api_calls.h"
#include "api/call_api.h"
#include "listing_clients.h"

#include "listing_site_fixture.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The same constants key the scripted answers and check the recorded paths, so script and
// expectation cannot drift apart.
const QString MetadataPath = u"/api/method/vexa_pos.api.listing_metadata"_s;
const QString ListPath = u"/api/method/vexa_pos.api.listing"_s;
// Must keep its leading slash: the test of a site below a path joins it directly to "/erp".
const QString ActionPath = u"/api/method/vexa_pos.api.submit_listing_action"_s;

// Wraps data in the envelope the clients expect, with all four keys present even when their texts
// are empty. A missing developer_message alone is a failure, as a row of brokenAnswersFail shows,
// so dropping a key here would break tests that are about something else.
QByteArray envelopeWith(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject{{u"message"_s, QJsonObject{{u"data"_s, data},
                                                                 {u"message"_s, QString()},
                                                                 {u"error_code"_s, QString()},
                                                                 {u"developer_message"_s, QString()}}}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

using ParamList = QList<std::pair<QString, QStringList>>;
using QueryList = QList<std::pair<QString, QString>>;

// Lets FakeResponse be a column of test data, stored by brokenAnswersFail_data and fetched by
// brokenAnswersFail. It must stand at global scope, before the first use of the type as a column.
Q_DECLARE_METATYPE(FakeResponse)

class TestListingProtocol : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests: started once, then reset around each of them through init and
    // cleanup. It is a member so that the site outlives every client built on its URL.
    ListingSiteFixture m_fixture;

    [[nodiscard]] DefaultListingMetaDataClient metaDataClient(const QString &businessObject = u"customer"_s) const
    {
        return {m_fixture.site.url(), u"token-1"_s, businessObject};
    }
    [[nodiscard]] DefaultListingClient listClient(const QString &businessObject = u"customer"_s) const
    {
        return {m_fixture.site.url(), u"token-1"_s, businessObject};
    }
    // Throws where the tests use QVERIFY, because the QTest macros leave a function with a plain
    // return, which does not compile in one that returns a value. Call it after the task was
    // waited for, and only where one request is the right number, since a second request is an
    // error too.
    [[nodiscard]] RecordedRequest onlyRequest() const
    {
        const QList<RecordedRequest> requests = m_fixture.site.requests();
        if (requests.size() != 1) {
            throw std::runtime_error("expected exactly one request");
        }
        return requests.first();
    }

private Q_SLOTS:
    // When this check fails, QTest skips the remaining tests, so none of them has to test whether
    // the site is up.
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // QTest calls init and cleanup around every data row, not just every function, so a script or
    // a recorded request belongs to one row.
    void init() { m_fixture.beginTest(); }
    void cleanup() { m_fixture.endTest(); }

    void metadataIsReadWithEveryFilterKind()
    {
        const auto client = metaDataClient();
        const ApiResult<ListingMetadataOut> result = waitForTask(client.getMetaData());
        QVERIFY(result);
        const RecordedRequest request = onlyRequest();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, MetadataPath);
        // Compared as raw bytes, so an extra parameter or another encoding would fail here too.
        QCOMPARE(request.rawQuery, "business_object=customer");
        QCOMPARE(request.header("Authorization"), "token-1");

        const ListingMetadataOut &metadata = result->data;
        QVERIFY(metadata.filters);
        // The filters are checked by position, which also pins that their order in the answer is
        // kept.
        const QList<ListingFilterOut> &filters = *metadata.filters;
        QCOMPARE(filters.size(), 6);
        QCOMPARE(filters.at(0).type, u"Equality"_s);
        QCOMPARE(filters.at(0).isEnabled, false);
        const ListingFilterOut &groups = filters.at(1);
        QCOMPARE(groups.id, u"customer_group"_s);
        QVERIFY(groups.isMultiple && groups.isSearchable && groups.isEnabled);
        QCOMPARE(groups.lookups->size(), 3);
        QCOMPARE(*groups.initialSelections, (QStringList{u"Retail"_s, u"Wholesale"_s}));
        const ListingFilterOut &created = filters.at(2);
        // A QDateTime built from date and time alone is in local time, so the bound is expected as
        // local midnight, not as UTC.
        QCOMPARE(*created.minDateTime, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QCOMPARE(created.dateOnly, std::optional(true));
        // A flag absent from the answer stays nullopt and is not turned into false, unlike
        // dateOnly above, which was sent.
        QCOMPARE(created.timeOnly, std::nullopt);
        QVERIFY(!filters.at(3).isMultiple && !filters.at(3).isSearchable);
        QCOMPARE(filters.at(4).type, u"Range"_s); // carried, later ignored
        QCOMPARE(metadata.sort->id, std::optional(u"sort_by"_s));
        QCOMPARE(metadata.sort->lookups->size(), 2);
        QCOMPARE(metadata.search, std::optional(TitledItem{u"search"_s, u"Search by name or mobile number"_s}));
        QCOMPARE(metadata.qr->id, std::optional(u"qr_code"_s));
    }

    void metadataWithoutAnyPartIsValid()
    {
        // An empty object is a valid answer with nothing in it. Null in the same place is a
        // failure, see the first row of brokenAnswersFail.
        m_fixture.site.script("GET", MetadataPath, {FakeResponse{.body = envelopeWith(QJsonObject())}});
        const auto client = metaDataClient();
        const ApiResult<ListingMetadataOut> result = waitForTask(client.getMetaData());
        QVERIFY(result);
        QCOMPARE(result->data, ListingMetadataOut());
    }

    // Each row pairs an answer with the failure code it must give. An empty message means that the
    // text is not compared, so only the two rows with a server's own text pin it.
    void brokenAnswersFail_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("null data") << FakeResponse{.body = envelopeWith(QJsonValue::Null)} << u"UnexpectedResponse"_s
                                   << QString();
        QTest::newRow("application error") << FakeResponse::applicationError(400, u"LinkValidationError"_s, u"No such list"_s)
                                           << u"LinkValidationError"_s << u"No such list"_s;
        QTest::newRow("server exception") << FakeResponse::serverException(500, u"KeyError"_s, u"business_object"_s)
                                          << u"KeyError"_s << u"business_object"_s;
        // Written out as text because envelopeWith cannot leave a key away.
        QTest::newRow("envelope without developer_message")
            << FakeResponse{.body = R"({"message":{"data":{},"message":"","error_code":""}})"} << u"TypeError"_s << QString();
        QTest::newRow("filter without title")
            << FakeResponse{.body = envelopeWith(QJsonObject{{u"filters"_s, QJsonArray{QJsonObject{{u"type"_s, u"Flag"_s}, {u"id"_s, u"x"_s}}}}})}
            << u"TypeError"_s << QString();
        // The type, id and title are all present, so the wrong flag value is the only thing that
        // can cause the failure. The date row below is built the same way.
        QTest::newRow("flag start that is no boolean")
            << FakeResponse{.body = envelopeWith(QJsonObject{
                                {u"filters"_s, QJsonArray{QJsonObject{{u"type"_s, u"Flag"_s}, {u"id"_s, u"x"_s}, {u"title"_s, u"X"_s},
                                                                      {u"initial_flag_value"_s, u"yes"_s}}}}})}
            << u"TypeError"_s << QString();
        QTest::newRow("date bound that is no date")
            << FakeResponse{.body = envelopeWith(QJsonObject{
                                {u"filters"_s, QJsonArray{QJsonObject{{u"type"_s, u"DateTime"_s}, {u"id"_s, u"x"_s}, {u"title"_s, u"X"_s},
                                                                      {u"min_date_time"_s, u"yesterday"_s}}}}})}
            << u"TypeError"_s << QString();
        QTest::newRow("not JSON") << FakeResponse::raw(200, "<html>busy</html>") << u"FormatException"_s << QString();
    }
    void brokenAnswersFail()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, code);
        QFETCH(QString, message);
        m_fixture.site.script("GET", MetadataPath, {answer});
        const auto client = metaDataClient();
        // The lambda holds the client by reference, so the client must live until the wait is
        // over; as a local declared before the call it does.
        const ApiResult<ListingMetadataOut> result = waitForTask(callApi([&client] { return client.getMetaData(); }));
        QVERIFY(!result);
        QCOMPARE(result.error().code, code);
        if (!message.isEmpty()) {
            QCOMPARE(result.error().message, message);
        }
    }

    // Each row gives the parameters, the exact query bytes and the pairs the site decodes from
    // them. The business object, offset and count come first, then the parameters in the order
    // they were set.
    void pageParametersTravelEncoded_data()
    {
        QTest::addColumn<ParamList>("params");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QueryList>("decoded");

        using Params = ParamList;
        using Pairs = QueryList;
        // Two or more values travel as one compact JSON array: Overdue and Unpaid become
        // ["Overdue","Unpaid"], whose brackets, quotes and comma are then percent-encoded. The
        // single customer_id stays plain text.
        QTest::newRow("several texts as an array, one as itself")
            << Params{{u"status"_s, {u"Overdue"_s, u"Unpaid"_s}}, {u"customer_id"_s, {u"CUST-0001"_s}}}
            << QByteArray("business_object=customer&offset=0&count=10"
                          "&status=%5B%22Overdue%22%2C%22Unpaid%22%5D&customer_id=CUST-0001")
            << Pairs{{u"business_object"_s, u"customer"_s}, {u"offset"_s, u"0"_s}, {u"count"_s, u"10"_s},
                     {u"status"_s, uR"(["Overdue","Unpaid"])"_s}, {u"customer_id"_s, u"CUST-0001"_s}};
        QTest::newRow("one text is never an array")
            << Params{{u"status"_s, {u"Overdue"_s}}} << QByteArray("business_object=customer&offset=0&count=10&status=Overdue")
            << Pairs{{u"business_object"_s, u"customer"_s}, {u"offset"_s, u"0"_s}, {u"count"_s, u"10"_s},
                     {u"status"_s, u"Overdue"_s}};
        // A space is sent as +, so a real plus must be sent as %2B or it would be read back as a
        // space. With & as %26 and = as %3D, "Sara & Co=1 +x" remains one value.
        QTest::newRow("a search cannot add or cut a parameter")
            << Params{{u"search"_s, {u"Sara & Co=1 +x"_s}}}
            << QByteArray("business_object=customer&offset=0&count=10&search=Sara+%26+Co%3D1+%2Bx")
            << Pairs{{u"business_object"_s, u"customer"_s}, {u"offset"_s, u"0"_s}, {u"count"_s, u"10"_s},
                     {u"search"_s, u"Sara & Co=1 +x"_s}};
        // The key is encoded like the value, or its & would split the parameter. Each of the four
        // Arabic letters is two bytes in UTF-8, which gives the eight percent groups.
        QTest::newRow("keys and Arabic values encoded")
            << Params{{u"name&x"_s, {u"سارة"_s}}}
            << QByteArray("business_object=customer&offset=0&count=10&name%26x=%D8%B3%D8%A7%D8%B1%D8%A9")
            << Pairs{{u"business_object"_s, u"customer"_s}, {u"offset"_s, u"0"_s}, {u"count"_s, u"10"_s},
                     {u"name&x"_s, u"سارة"_s}};
    }
    void pageParametersTravelEncoded()
    {
        QFETCH(ParamList, params);
        QFETCH(QByteArray, query);
        QFETCH(QueryList, decoded);
        ListingParams listingParams;
        for (const auto &[key, values] : params) {
            listingParams.set(key, values);
        }
        const auto client = listClient();
        // The offset is left out here and arrives as 0 in every expected query.
        const ApiResult<ListingItemsOut> result = waitForTask(client.getList(10, listingParams));
        QVERIFY(result);
        const RecordedRequest request = onlyRequest();
        QCOMPARE(request.path, ListPath);
        // The bytes pin the encoding and the order; the decoded pairs below prove that the site
        // reads the original texts back.
        QCOMPARE(request.rawQuery, query);
        QCOMPARE(request.query, decoded);
    }

    void pagesAreReadIntoRows()
    {
        ListingParams params;
        params.set(u"customer_group"_s, {u"Retail"_s});
        const auto client = listClient();
        // The arguments are count, parameters, offset, while the query has the offset before the
        // count: 4 and 8 here become offset=8&count=4.
        const ApiResult<ListingItemsOut> result = waitForTask(client.getList(4, params, 8));
        QVERIFY(result);
        QCOMPARE(onlyRequest().rawQuery, "business_object=customer&offset=8&count=4&customer_group=Retail");
        const QList<ListingItemOut> rows = result->data.items.value();
        QCOMPARE(rows.size(), 4);
        const ListingItemOut &row = rows.first();
        QCOMPARE(row.id, std::optional(u"CUST-0025"_s)); // the ninth of the Retail customers
        QCOMPARE(row.fieldList().size(), 10);
        QCOMPARE(row.field(u"full_name"_s)->displayValue, std::optional(u"Noura Nasser"_s));
        // Texts the site does not give stay nullopt, not empty strings. The field itself is still
        // there, otherwise it could not be dereferenced.
        QCOMPARE(row.field(u"modified"_s)->displayValue, std::nullopt);
        QCOMPARE(row.field(u"notes"_s)->value, std::nullopt);
        QCOMPARE(row.actionList().size(), 4);
        QCOMPARE(row.linkList().at(2).url, u"geo:24.7136,46.6753"_s);
    }

    // Each row lacks one required text inside a nested list, to show that a broken part fails the
    // whole page and is not skipped.
    void rowsAndLinksMissingRequiredTextsFail_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::newRow("field without id") << QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"title"_s, u"Name"_s}}}}};
        QTest::newRow("link without url")
            << QJsonObject{{u"links"_s, QJsonArray{QJsonObject{{u"id"_s, u"PDF"_s}, {u"title"_s, u"Card"_s}}}}};
        QTest::newRow("action without title") << QJsonObject{{u"actions"_s, QJsonArray{QJsonObject{{u"id"_s, u"Go"_s}}}}};
    }
    void rowsAndLinksMissingRequiredTextsFail()
    {
        QFETCH(QJsonObject, row);
        m_fixture.site.script("GET", ListPath, {FakeResponse{.body = envelopeWith(QJsonObject{{u"items"_s, QJsonArray{row}}})}});
        const auto client = listClient();
        const ApiResult<ListingItemsOut> result = waitForTask(callApi([&client] { return client.getList(10, {}); }));
        QVERIFY(!result);
        QCOMPARE(result.error().code, u"TypeError"_s);
    }

    void actionBodyKeepsItsKeyOrder_data()
    {
        QTest::addColumn<QString>("notes");
        // The comma and the quotes make the note depend on correct JSON escaping.
        QTest::newRow("with a note") << u"Called twice, \"no answer\""_s;
        // A null string is still sent, as "notes":"", so the key never disappears from the body.
        QTest::newRow("without a note") << QString();
    }
    void actionBodyKeepsItsKeyOrder()
    {
        QFETCH(QString, notes);
        // This client takes the business object before the token, the other two the token first.
        // Both are strings, so a swap would compile.
        const DefaultActionsClient client(m_fixture.site.url(), u"customer"_s, u"token-1"_s);
        const ApiResult<QJsonValue> result = waitForTask(client.submitAction(u"SendReminder"_s, u"CUST-0002"_s, notes));
        QVERIFY(result);
        const RecordedRequest request = onlyRequest();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, ActionPath);
        QCOMPARE(request.header("Authorization"), "token-1");
        // The body is joined by hand because QJsonObject sorts its keys and would put action
        // before module. The note is escaped by writing it as a one-element array and cutting off
        // the brackets: [""] becomes "".
        const QByteArray expected = R"({"module":"customer","action":"SendReminder","itemId":"CUST-0002","notes":)"
            + QJsonDocument(QJsonArray{notes}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "}";
        QCOMPARE(request.body, expected);
    }

    void refusedActionIsTheServersFailure()
    {
        const DefaultActionsClient client(m_fixture.site.url(), u"customer"_s, u"token-1"_s);
        // Nothing is scripted: the fake site itself refuses the unknown action, and the failure
        // arrives in the result without callApi around the call.
        const ApiResult<QJsonValue> result = waitForTask(client.submitAction(u"Delete"_s, u"CUST-0002"_s, {}));
        QVERIFY(!result);
        QCOMPARE(result.error(), (ApiFailure{u"ValidationError"_s, u"Unknown action: Delete"_s}));
    }

    void actionGoesBelowTheSitesPathTheOthersToItsRoot()
    {
        // With a site at /erp/, metadata and list still go to /api/... at the root, while the
        // action goes to /erp/api/..., with one slash at the join despite the trailing one.
        const QUrl site = m_fixture.site.url(u"/erp/"_s);
        m_fixture.site.script("POST", u"/erp"_s + ActionPath, {FakeResponse::envelope(QJsonObject())});
        const DefaultListingMetaDataClient metadata(site, u"t"_s, u"customer"_s);
        const DefaultListingClient list(site, u"t"_s, u"customer"_s);
        const DefaultActionsClient actions(site, u"customer"_s, u"t"_s);
        // Each call is waited for before the next starts, so the recorded requests can be checked
        // by position below.
        QVERIFY(waitForTask(metadata.getMetaData()));
        QVERIFY(waitForTask(list.getList(10, {})));
        QVERIFY(waitForTask(actions.submitAction(u"SendReminder"_s, u"CUST-0001"_s, {})));
        const QList<RecordedRequest> requests = m_fixture.site.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0).path, MetadataPath);
        QCOMPARE(requests.at(1).path, ListPath);
        QCOMPARE(requests.at(2).path, u"/erp"_s + ActionPath);
    }

    void paramsReplaceInPlace()
    {
        ListingParams params;
        params.set(u"a"_s, {u"1"_s});
        params.set(u"b"_s, {u"2"_s});
        // Setting a key again replaces all its values but keeps its place, so a stays before b.
        // The query follows this order, so appending instead would change the request.
        params.set(u"a"_s, {u"3"_s, u"4"_s});
        QCOMPARE(params.entries(), (QList<ListingParams::Entry>{{u"a"_s, {u"3"_s, u"4"_s}}, {u"b"_s, {u"2"_s}}}));
        QVERIFY(params.contains(u"b"_s));
        // An unknown key gives an empty list, so contains is the way to ask whether a key was set.
        QCOMPARE(params.value(u"c"_s), QStringList());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestListingProtocol)
#include "tst_listing_protocol.moc"
