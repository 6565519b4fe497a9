// The listing controller against the fake site: metadata, filter controllers and their parameters,
// offset paging by the page size, failures, and answers that arrive late or during a refresh.

#include "app/core/application.h"
#include "listing_controller.h"

#include "listing_site_fixture.h"
#include "memory_secure_store.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The tests script answers for these two paths and count the requests made to them, so the texts
// must match the endpoints the client calls.
const QString MetadataPath = u"/api/method/vexa_pos.api.listing_metadata"_s;
const QString ListPath = u"/api/method/vexa_pos.api.listing"_s;
// The JSON array ["Retail","Wholesale"] percent-encoded, as the query carries it while the
// metadata's initial selections stand. It is compared byte for byte, so the order of the two
// groups counts.
const QByteArray BothGroups = "customer_group=%5B%22Retail%22%2C%22Wholesale%22%5D";

/// A page of rows "<prefix>-1" … "<prefix>-<count>".
FakeResponse rowsPage(int count, const QString &prefix = u"ROW"_s)
{
    QJsonArray items;
    // Numbering starts at 1, and a count of 0 gives an empty "items" array, which is the answer
    // for a page past the end.
    for (int n = 1; n <= count; ++n) {
        items.append(QJsonObject{{u"id"_s, QString(prefix + u'-' + QString::number(n))}});
    }
    return FakeResponse::envelope(QJsonObject{{u"items"_s, items}});
}

/// A listing with a free-text search and no filters.
FakeResponse searchOnlyMetadata()
{
    // The search's id, not its title, becomes the query key: with the id "q" a search for "abc"
    // goes out as q=abc.
    return FakeResponse::envelope(QJsonObject{{u"search"_s, QJsonObject{{u"id"_s, u"q"_s}, {u"title"_s, u"Search"_s}}}});
}
} // namespace

// Each test scripts the site's answers, drives a listing and then checks both the listing's state
// and the requests the site recorded. Scripted answers are handed out in the order the requests
// arrive, so the tests about late answers depend on which request reaches the site first.
class TestListingController : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the whole run: the site starts once, and beginTest() and endTest()
    // enclose every test.
    ListingSiteFixture m_fixture;

    // Keeps the rows' order, so comparing the result checks the sequence as well as the content.
    [[nodiscard]] static QStringList rowIds(const ListingController &listing)
    {
        QStringList ids;
        for (const ListingItemOut &row : listing.rowList()) {
            ids.append(row.idText());
        }
        return ids;
    }
    static void waitForRows(const ListingController &listing)
    {
        // The loading flag drops briefly between the metadata and the first page, so the flags
        // alone could end the wait too early; the two state kinds close that gap. An Error state
        // also ends the wait. On a listing that already has rows the wait rests on the flags, so
        // the call before it must have raised one by the time it returns.
        QTRY_VERIFY(!listing.loading() && !listing.loadingMore() && listing.state().kind != ListingKinds::Initial
                    && listing.state().kind != ListingKinds::LoadedMetaData);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Qt Test runs init() and cleanup() around every data row too, not just around every function.
    // The tests compare whole request counts, such as exactly 1 or 2, so requests of an earlier
    // row must not be counted.
    void init() { m_fixture.beginTest(); }
    void cleanup() { m_fixture.endTest(); }

    void loadsMetadataFiltersAndTheFirstPage()
    {
        const auto listing = m_fixture.controller(10);
        QCOMPARE(listing->state().kind, ListingKinds::Initial);
        // Attached before initialize(), so that the first switch to loading is counted among the
        // four changes below.
        QSignalSpy loading(listing.get(), &ListingController::loadingChanged);

        // The task ends when the metadata has been handled, not when the rows are in, which is why
        // the state in between can be checked before waitForRows().
        waitForTask(listing->initialize({{u"pos_profile_id"_s, u"Main POS"_s}}));
        // The metadata step is done; the first page is on its way.
        QCOMPARE(listing->state().kind, ListingKinds::LoadedMetaData);
        QVERIFY(listing->state().hasSearch());
        QCOMPARE(listing->state().searchHint(), u"Search by name or mobile number"_s);
        QVERIFY(listing->loading());
        QCOMPARE(listing->rowsArea(), ListingKinds::Placeholders);
        QStringList types;
        // The list holds plain QObject pointers, hence the cast. The types are compared in the
        // order of the site's metadata.
        for (QObject *filter : listing->filterObjects()) {
            types.append(qobject_cast<ListingFilterController *>(filter)->type());
        }
        QCOMPARE(types, (QStringList{u"Equality"_s, u"DropDown"_s, u"DateTime"_s, u"Flag"_s, u"Equality"_s}));

        waitForRows(*listing);
        QCOMPARE(listing->state().kind, ListingKinds::LoadedItems);
        QVERIFY(listing->state().hasMorePages);
        QCOMPARE(listing->rowsArea(), ListingKinds::Rows);
        QCOMPARE(rowIds(*listing).mid(0, 3), (QStringList{u"CUST-0001"_s, u"CUST-0002"_s, u"CUST-0004"_s}));
        // On for the metadata, off, on for the first page, off.
        QCOMPARE(loading.size(), 4);
        const QList<RecordedRequest> pages = m_fixture.requestsTo(ListPath);
        QCOMPARE(pages.size(), 1);
        // The fixed keys come first, then the filters in the metadata's order. The blank in "Main
        // POS" travels as "+", and the initial value is already in the very first page request.
        QCOMPARE(pages.first().rawQuery, "business_object=customer&offset=0&count=10&pos_profile_id=Main+POS&" + BothGroups);
    }

    void parametersFollowTheMetadata_data()
    {
        QTest::addColumn<QVariantMap>("initialValues");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("qr");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QByteArray>("query");

        // The 45 milliseconds show the padding: they must be sent as ".045". The local value has
        // none and must still be sent with ".000", and without the "Z" that marks UTC.
        const QDateTime utc(QDate(2024, 3, 5), QTime(10, 20, 30, 45), Qt::UTC);
        const QDateTime local(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::LocalTime);
        QTest::newRow("initial selections") << QVariantMap() << QString() << QString() << QString() << BothGroups;
        // A single id is sent as plain text, while two or more are sent as a JSON array, as the
        // next row shows.
        QTest::newRow("one id replaces the initial selections")
            << QVariantMap{{u"customer_group"_s, QStringList{u"Clinic"_s}}} << QString() << QString() << QString()
            << QByteArray("customer_group=Clinic");
        QTest::newRow("ids in the order given, from QML")
            << QVariantMap{{u"customer_group"_s, QVariantList{u"Clinic"_s, u"Retail"_s}}} << QString() << QString()
            << QString() << QByteArray("customer_group=%5B%22Clinic%22%2C%22Retail%22%5D");
        // An unknown id does not fall back to the metadata's initial selections: the filter ends
        // up with no choice, so customer_group is missing from the query altogether.
        QTest::newRow("an id of no lookup chooses nothing")
            << QVariantMap{{u"customer_group"_s, QStringList{u"Pharmacy"_s}}} << QString() << QString() << QString()
            << QByteArray();
        QTest::newRow("flag true") << QVariantMap{{u"has_balance"_s, true}} << QString() << QString() << QString()
                                   << BothGroups + "&has_balance=true";
        // An empty text leaves the key out instead of sending "pos_profile_id=" with nothing after
        // it.
        QTest::newRow("empty equality sends nothing") << QVariantMap{{u"pos_profile_id"_s, QString()}} << QString()
                                                      << QString() << QString() << BothGroups;
        QTest::newRow("UTC date-time") << QVariantMap{{u"created_after"_s, utc}} << QString() << QString() << QString()
                                       << BothGroups + "&created_after=2024-03-05T10%3A20%3A30.045Z";
        QTest::newRow("local date-time without offset")
            << QVariantMap{{u"created_after"_s, local}} << QString() << QString() << QString()
            << BothGroups + "&created_after=2024-03-05T10%3A20%3A30.000";
        QTest::newRow("a type without plug-in sends nothing") << QVariantMap{{u"credit_limit"_s, u"500"_s}} << QString()
                                                             << QString() << QString() << BothGroups;
        // Besides the place of search, code and sort, this row shows that pos_profile_id goes
        // before customer_group, as in the metadata.
        QTest::newRow("search, code and sort before the filters")
            << QVariantMap{{u"pos_profile_id"_s, u"P1"_s}} << u"Sara"_s << u"CUST-0004"_s << u"name_asc"_s
            << "search=Sara&qr_code=CUST-0004&sort_by=name_asc&pos_profile_id=P1&" + BothGroups;
    }
    void parametersFollowTheMetadata()
    {
        QFETCH(QVariantMap, initialValues);
        QFETCH(QString, search);
        QFETCH(QString, qr);
        QFETCH(QString, sort);
        QFETCH(QByteArray, query);
        const auto listing = m_fixture.controller(10);
        waitForTask(listing->initialize(initialValues));
        waitForRows(*listing);
        // These values are set after the first page has come in, so they can appear only in the
        // second request, the one compared below.
        listing->setSearchText(search);
        listing->setQrText(qr);
        if (!sort.isEmpty()) {
            listing->setSelectedSort(TitledItem{sort, sort});
        }
        listing->getListingItems();
        waitForRows(*listing);
        const QList<RecordedRequest> pages = m_fixture.requestsTo(ListPath);
        // One request from initialize() and one from getListingItems(): the setters have sent none
        // of their own.
        QCOMPARE(pages.size(), 2);
        // Without parameters the query must end at "count=10", with no trailing "&".
        const QByteArray expected = "business_object=customer&offset=0&count=10" + (query.isEmpty() ? QByteArray() : "&" + query);
        QCOMPARE(pages.last().rawQuery, expected);
    }

    void pagingFollowsThePageSize_data()
    {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<ListingKinds::RowsArea>("area");

        QTest::newRow("full first page") << QList<int>{10} << 10 << true << QList<int>{0} << ListingKinds::Rows;
        QTest::newRow("short first page") << QList<int>{7} << 7 << false << QList<int>{0} << ListingKinds::Rows;
        QTest::newRow("empty first page") << QList<int>{0} << 0 << false << QList<int>{0} << ListingKinds::NoItems;
        // The site returns 20 rows although 10 were asked for. The listing takes this as a sign of
        // more, and its next offset is 20, not 10, so no row is read twice.
        QTest::newRow("two pages in one answer") << QList<int>{20, 0} << 20 << false << QList<int>{0, 20}
                                                 << ListingKinds::Rows;
        QTest::newRow("empty further page keeps the rows") << QList<int>{10, 0} << 10 << false << QList<int>{0, 10}
                                                           << ListingKinds::Rows;
        // The 3 new rows join the 10 held, making 13, and because 3 is less than the page size of
        // 10 the listing ends there.
        QTest::newRow("short further page appends and ends") << QList<int>{10, 3} << 13 << false << QList<int>{0, 10}
                                                             << ListingKinds::Rows;
        QTest::newRow("third page after two full ones") << QList<int>{10, 10, 4} << 24 << false
                                                        << QList<int>{0, 10, 20} << ListingKinds::Rows;
    }
    void pagingFollowsThePageSize()
    {
        QFETCH(QList<int>, pages);
        QFETCH(int, rows);
        QFETCH(bool, more);
        QFETCH(QList<int>, offsets);
        QFETCH(ListingKinds::RowsArea, area);
        // Empty metadata brings neither filters nor a search, so paging is tested apart from them.
        m_fixture.site.script("GET", MetadataPath, {FakeResponse::envelope(QJsonObject())});
        QList<FakeResponse> answers;
        for (int n = 0; n < pages.size(); ++n) {
            // The page number is part of the prefix, giving P0-1, P1-1 and so on, so no id occurs
            // on two pages.
            answers.append(rowsPage(pages.at(n), u"P"_s + QString::number(n)));
        }
        m_fixture.site.script("GET", ListPath, answers);
        const auto listing = m_fixture.controller(10);
        waitForTask(listing->initialize({}));
        waitForRows(*listing);
        // Starts at 1 because initialize() has already fetched page 0.
        for (int n = 1; n < pages.size(); ++n) {
            listing->getMoreListingItems();
            waitForRows(*listing);
        }
        // Skipped while more rows are expected, since the call would then send a real request
        // beyond the scripted answers.
        if (!more) {
            listing->getMoreListingItems(); // the list has ended: nothing is sent
            waitForRows(*listing);
        }
        QCOMPARE(listing->rows()->count(), rows);
        QCOMPARE(listing->state().hasMorePages, more);
        QCOMPARE(listing->rowsArea(), area);
        QList<int> asked;
        for (const RecordedRequest &request : m_fixture.requestsTo(ListPath)) {
            // Gathers the offsets in the order the requests were recorded. A request too many,
            // such as one after the end, makes this list longer than the expected one and fails
            // the comparison.
            for (const auto &[key, value] : request.query) {
                if (key == "offset"_L1) {
                    asked.append(value.toInt());
                }
            }
        }
        QCOMPARE(asked, offsets);
    }

    void failedFurtherPageShowsTheErrorAndRetryStartsOver()
    {
        // Two answers are scripted, for the first page and the failing second one. The retry's
        // page request finds the script used up and gets the site's ordinary rows.
        m_fixture.site.script("GET", ListPath, {rowsPage(10), FakeResponse::applicationError(417, u"ValidationError"_s, u"Page lost"_s)});
        const auto listing = m_fixture.controller(10);
        waitForTask(listing->initialize({}));
        waitForRows(*listing);
        listing->getMoreListingItems();
        // Checked without a wait: the flag is up as soon as the call returns, and the rows already
        // held stay on show while the next page is fetched.
        QVERIFY(listing->loadingMore());
        QCOMPARE(listing->rowsArea(), ListingKinds::Rows);
        waitForRows(*listing);
        QCOMPARE(listing->state().kind, ListingKinds::Error);
        QCOMPARE(listing->state().errorMessage, u"Page lost"_s);
        QCOMPARE(listing->rowsArea(), ListingKinds::ErrorView);
        listing->getMoreListingItems(); // nothing to page in the error state
        QCOMPARE(m_fixture.requestsTo(ListPath).size(), 2);

        // The retry begins with the metadata again, not with the lost page, which accounts for the
        // second metadata request. The listing then holds 10 rows from offset 0, not 20.
        listing->initializeWith({});
        waitForRows(*listing);
        QCOMPARE(listing->state().kind, ListingKinds::LoadedItems);
        QCOMPARE(m_fixture.requestsTo(MetadataPath).size(), 2);
        QCOMPARE(listing->rows()->count(), 10);
    }

    void failedMetadataIsAnError()
    {
        m_fixture.site.script("GET", MetadataPath, {FakeResponse::applicationError(403, u"PermissionError"_s, u"Not allowed"_s)});
        const auto listing = m_fixture.controller(10);
        // Waiting for the task is enough here, because after failed metadata no page request
        // follows.
        waitForTask(listing->initialize({}));
        QCOMPARE(listing->state().kind, ListingKinds::Error);
        QCOMPARE(listing->state().errorMessage, u"Not allowed"_s);
        QVERIFY(!listing->loading());
        QCOMPARE(listing->rowsArea(), ListingKinds::ErrorView);
        listing->getListingItems(); // no metadata: nothing is sent
        QVERIFY(m_fixture.requestsTo(ListPath).isEmpty());
    }

    void olderSearchAnswerNeverWins()
    {
        m_fixture.site.script("GET", MetadataPath, {searchOnlyMetadata()});
        // The answers go to the requests in turn: FIRST to initialize(), AB to the search "ab"
        // with a delay of 400 ms, and ABC to "abc" at once. The newer search is thus answered
        // before the older one.
        m_fixture.site.script("GET", ListPath, {rowsPage(2, u"FIRST"_s), rowsPage(3, u"AB"_s).delayedBy(400ms), rowsPage(1, u"ABC"_s)});
        const auto listing = m_fixture.controller(10);
        waitForTask(listing->initialize({}));
        waitForRows(*listing);
        listing->search(u"ab"_s);
        // The request for "ab" must have reached the site before "abc" is sent; otherwise "abc"
        // could take the delayed answer and the test would prove nothing.
        QTRY_COMPARE(m_fixture.requestsTo(ListPath).size(), 2);
        listing->search(u"abc"_s);
        waitForRows(*listing);
        QCOMPARE(rowIds(*listing), QStringList{u"ABC-1"_s});
        QTest::qWait(600); // the answer for "ab" arrives now, and is dropped
        QCOMPARE(rowIds(*listing), QStringList{u"ABC-1"_s});
        QVERIFY(!listing->loading());
        // With no filters in the metadata the search is the last pair of the query, under the key
        // "q" that the metadata gave it.
        QCOMPARE(m_fixture.requestsTo(ListPath).last().query.last(), (std::pair{u"q"_s, u"abc"_s}));
    }

    void olderMetadataAnswerNeverWins()
    {
        // The older metadata has no search and the newer one has, so hasSearch() tells at the end
        // which of the two the listing kept.
        m_fixture.site.script("GET", MetadataPath, {FakeResponse::envelope(QJsonObject()).delayedBy(400ms), searchOnlyMetadata()});
        m_fixture.site.script("GET", ListPath, {rowsPage(4)});
        const auto listing = m_fixture.controller(10);
        listing->initializeWith({});
        // Makes sure that the first call takes the delayed answer before the second call asks for
        // its own.
        QTRY_COMPARE(m_fixture.requestsTo(MetadataPath).size(), 1);
        waitForTask(listing->initialize({}));
        waitForRows(*listing);
        QTest::qWait(600); // the older answer, 400 ms late, has come by then: it may not win
        QVERIFY(listing->state().hasSearch());
        QCOMPARE(listing->rows()->count(), 4);
        // A single page request: the dropped metadata answer must not start a page of its own.
        QCOMPARE(m_fixture.requestsTo(ListPath).size(), 1);
    }

    void scrollDuringARefreshIsIgnored()
    {
        // OLD fills the listing, LATE goes to the further page asked for before the refresh, and
        // NEW to the refresh. The refresh reads the metadata before its page, so its page request
        // comes after the one for LATE.
        m_fixture.site.script("GET", ListPath, {rowsPage(10, u"OLD"_s), rowsPage(10, u"LATE"_s).delayedBy(300ms), rowsPage(10, u"NEW"_s)});
        const auto listing = m_fixture.controller(10);
        waitForTask(listing->initialize({}));
        waitForRows(*listing);
        listing->getMoreListingItems(); // in flight while the listing refreshes
        listing->initializeWith({});
        listing->getMoreListingItems();
        // Row 9 is the last of the ten. Showing it during the refresh must ask for no further
        // page, just like the direct call above.
        listing->rows()->rowShown(9);
        waitForRows(*listing);
        QTest::qWait(400); // the late page, 300 ms late, has come by then: it may not show
        QCOMPARE(rowIds(*listing).first(), u"NEW-1"_s);
        QCOMPARE(listing->rows()->count(), 10);
        // The first page, the late one and the refreshed one: a fourth request would mean that one
        // of the two scrolls during the refresh was sent.
        QCOMPARE(m_fixture.requestsTo(ListPath).size(), 3);
    }

    void wrongInitialValueTypesRaise_data()
    {
        QTest::addColumn<QString>("filterId");
        QTest::addColumn<QVariant>("value");
        // QVariant would convert several of these values silently, for example 7 to "7" or the
        // text "true" to a bool. The factory must refuse them instead, so that a caller's mistake
        // is not sent as a filter.
        QTest::newRow("drop-down given a text") << u"customer_group"_s << QVariant(u"Retail"_s);
        QTest::newRow("date-time given a text") << u"created_after"_s << QVariant(u"2024-01-01"_s);
        QTest::newRow("equality given a number") << u"pos_profile_id"_s << QVariant(7);
        QTest::newRow("flag given a text") << u"has_balance"_s << QVariant(u"true"_s);
    }
    void wrongInitialValueTypesRaise()
    {
        QFETCH(QString, filterId);
        QFETCH(QVariant, value);
        // The metadata is read with the client alone and the factory is called directly, so the
        // exception arrives in this function and not inside a controller's task.
        const auto client = DefaultListingMetaDataClient(m_fixture.site.url(), u"t"_s, u"customer"_s);
        const ListingMetadataOut metadata = waitForTask(client.getMetaData())->data;
        QVERIFY_THROWS_EXCEPTION(ListingFilterValueError,
                                 (void)ListingControllerFactory::createFiltersControllers({{filterId, value}}, metadata));
    }

    void factoryKeepsTheMetadatasOrder()
    {
        ListingMetadataOut metadata;
        const auto filter = [](const QString &type, const QString &id) {
            ListingFilterOut made;
            made.type = type;
            made.id = id;
            made.title = id;
            return made;
        };
        // The initial selection "A" has no lookup to match, so this drop-down gets a controller
        // but contributes no value.
        ListingFilterOut noLookups = filter(u"DropDown"_s, u"kind"_s);
        noLookups.initialSelections = QStringList{u"A"_s};
        // Two filters share the id "a", a flag and an equality. The controllers are kept by id, so
        // four filters make three controllers.
        metadata.filters = QList<ListingFilterOut>{filter(u"Equality"_s, u"z"_s), filter(u"Flag"_s, u"a"_s), noLookups,
                                                   filter(u"Equality"_s, u"a"_s)};
        const ListingFilterControllers controllers =
            ListingControllerFactory::createFiltersControllers({{u"z"_s, u"last"_s}}, metadata);
        QCOMPARE(controllers.size(), 3);
        // The later filter of the same id holds the id; the drop-down without lookups chose nothing.
        auto *equality = qobject_cast<ListingEqualityFilterController *>(controllers.value(u"a"_s).get());
        QVERIFY(equality);
        QVERIFY(ListingControllerFactory::getFiltersControllersValues(controllers, metadata).entries()
                == (QList<ListingParams::Entry>{{u"z"_s, {u"last"_s}}}));
        // The values are read from the controllers at the time of the call, so a text set after
        // their creation appears in the next result. "z" still comes before "a", which is the
        // metadata's order and not the alphabet's, and the shared id "a" gives one entry, not two.
        equality->setText(u"second a"_s);
        const ListingParams values = ListingControllerFactory::getFiltersControllersValues(controllers, metadata);
        QCOMPARE(values.entries(),
                 (QList<ListingParams::Entry>{{u"z"_s, {u"last"_s}}, {u"a"_s, {u"second a"_s}}}));
    }

    void unpaidInvoicesWithoutTheController()
    {
        // As the payment entry reads a customer's unpaid invoices: its own clients and filter values.
        const DefaultListingMetaDataClient metaData(m_fixture.site.url(), u"t"_s, u"sales-invoice"_s);
        const DefaultListingClient list(m_fixture.site.url(), u"t"_s, u"sales-invoice"_s);
        const ListingMetadataOut metadata = waitForTask(metaData.getMetaData())->data;
        // The statuses are sent in the order given here, "Overdue" before "Unpaid", and the status
        // filter precedes the customer's in the query.
        const ListingFilterControllers filters = ListingControllerFactory::createFiltersControllers(
            {{u"status"_s, QStringList{u"Overdue"_s, u"Unpaid"_s}}, {u"customer_id"_s, u"CUST-0002"_s}}, metadata);
        const ListingParams params = ListingControllerFactory::getFiltersControllersValues(filters, metadata);
        // No offset is passed, and the request carries offset=0. The count of 9999 stands in for
        // paging: the invoices are expected in one answer.
        const ApiResult<ListingItemsOut> page = waitForTask(list.getList(9999, params));
        QVERIFY(page);
        QCOMPARE(m_fixture.requestsTo(ListPath).first().rawQuery,
                 "business_object=sales-invoice&offset=0&count=9999&status=%5B%22Overdue%22%2C%22Unpaid%22%5D"
                 "&customer_id=CUST-0002");
        QStringList invoices;
        for (const ListingItemOut &row : page->data.items.value()) {
            // Joins the id with the status as displayed, so one comparison checks which invoices
            // came and that their status field was read.
            invoices.append(row.idText() + u' ' + row.field(u"status"_s)->displayValue.value());
        }
        // The customer's two invoices are the third (Partly Paid, left out) and the fourth.
        QCOMPARE(invoices, QStringList{u"ACC-SINV-2024-00004 Overdue"_s});
    }

    void dateTimeTexts_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTC") << QDateTime(QDate(2024, 2, 29), QTime(23, 5, 0, 7), Qt::UTC) << u"2024-02-29T23:05:00.007Z"_s;
        QTest::newRow("local") << QDateTime(QDate(2024, 2, 29), QTime(23, 5)) << u"2024-02-29T23:05:00.000"_s;
        const QDateTime offset(QDate(2024, 2, 29), QTime(23, 5), Qt::OffsetFromUTC, 3 * 3600);
        // The expected text is computed, not written out, because the local time of 23:05 at
        // +03:00 depends on the time zone of the machine running the test.
        QTest::newRow("offset as local time") << offset << offset.toLocalTime().toString(Qt::ISODateWithMs);
    }
    void dateTimeTexts()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        QCOMPARE(listingDateTimeText(value), text);
        // An offset such as "+03:00" must not appear in the text: an unencoded "+" in a query is
        // commonly read as a blank.
        QVERIFY(!text.contains(u'+'));
    }

    void sessionListingForQml()
    {
        MemorySecureStore secureStore;
        // The listing below is given neither address nor token, so the login has to come first:
        // both are taken from the session.
        waitForTask(m_fixture.environment->application().logIn(u"sara@pharmacy.example"_s, u"Sara"_s, m_fixture.site.url(), u"token-9"_s,
                                                       u"sara"_s));
        ListingController listing;
        // Set before initializeWith(), because the first page request already carries the page
        // size as its count.
        listing.setPageSize(30);
        listing.initializeWith(QVariantMap{{u"pos_profile_id"_s, u"Main POS"_s}});
        waitForRows(listing);
        QCOMPARE(listing.rows()->count(), 30);
        const RecordedRequest page = m_fixture.requestsTo(ListPath).first();
        // The header is the bare token of the login, with no scheme word in front. No business
        // object was set on this listing, so "customer" in the query below is its default.
        QCOMPARE(page.header("Authorization"), "token-9");
        QVERIFY(page.rawQuery.startsWith("business_object=customer&offset=0&count=30"));
    }
};

// The test class is declared in this .cpp, so the moc output has to be included after it; without
// that the class's meta-object code would be missing when linking.
QTEST_MAIN(TestListingController)
#include "tst_listing_controller.moc"
