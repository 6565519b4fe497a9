// The listing's views against the fake site, offscreen: the listing with its cards pages, searches
// (debounced) and filters through its form with every plug-in, in both orientations and in Arabic with
// ar_SA dates; the empty and failed listings; the date-time filter field; the person chooser.

#include "app/core/app_localizations.h"
#include "app/core/application.h"

#include "listing_site_fixture.h"
#include "memory_secure_store.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QString ListPath = u"/api/method/vexa_pos.api.listing"_s;

/// A listing of the site's customers drawn as cards, 10 a page, in a window of the given size.
const QByteArray CustomerListing = R"(
    import QtQuick
    import VexaSell.Listing
    ListingWidget {
        id: listing
        anchors.fill: parent
        pageSize: 10
        hint: "Search by name"
        emptyText: "Nobody here"
        ListingCardStyles {
            id: cardStyles
            fieldStyles: ({ posting_date: "HeaderDate", status: "HeaderStatus", docstatus: "FooterStatus",
                            creation: "InfoDate", modified: "InfoDate" })
            defaultFieldStyle: "Info"
            defaultLinkKind: "PDF"
            linkKinds: ({ LOCATION: "GPS" })
        }
        delegate: ListingItemCard { styles: cardStyles }
    }
)";

QString queryValue(const RecordedRequest &request, const QString &key)
{
    for (const auto &[name, value] : request.query) {
        if (name == key) {
            return value;
        }
    }
    return u"(none)"_s;
}
} // namespace

class TestListingViews : public QObject
{
    Q_OBJECT

    ListingSiteFixture m_fixture;
    MemorySecureStore m_secureStore;

    void signIn()
    {
        waitForTask(m_fixture.environment->application().logIn(u"cashier@demo.example"_s, u"Demo Cashier"_s,
                                                                  m_fixture.site.url(), u"token-1"_s, u"cashier"_s));
    }

    [[nodiscard]] QList<RecordedRequest> pages() const { return m_fixture.requestsTo(ListPath); }

    /// An item of this name that is shown (views keep hidden parts, which find also returns).
    static bool shown(const ViewHarness &harness, const QString &name)
    {
        QQuickItem *item = harness.find(name);
        return item && item->isVisible();
    }

    static bool hasArabic(const QString &text) { return text.contains(QRegularExpression(u"[\\x{0600}-\\x{06FF}]"_s)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        m_fixture.beginTest();
        signIn();
    }
    void cleanup() { m_fixture.endTest(); }

    void listingPagesSearchesAndFilters_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }
    void listingPagesSearchesAndFilters()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_fixture.environment->localizations().updateLanguageAndReloadApp(language);
        ViewHarness harness;
        harness.window().resize(size);
        QQuickItem *root = harness.loadData(CustomerListing);
        QVERIFY(root);

        // The first page carries the drop-down's initial selections as one JSON array text.
        QTRY_VERIFY(shown(harness, u"listingCard_CUST-0001"_s));
        QCOMPARE(queryValue(pages().first(), u"offset"_s), u"0"_s);
        QCOMPARE(queryValue(pages().first(), u"count"_s), u"10"_s);
        QCOMPARE(queryValue(pages().first(), u"customer_group"_s), uR"(["Retail","Wholesale"])"_s);
        QVERIFY(shown(harness, u"listingSearchHint"_s));
        QVERIFY(!shown(harness, u"listingPlaceholders"_s));

        // The search field is a quarter of the window in landscape and the whole row in portrait.
        QQuickItem *search = harness.find(u"listingSearchField"_s);
        QVERIFY(search);
        const qreal boxWidth = search->parentItem()->parentItem()->width();
        if (size.width() > size.height()) {
            QCOMPARE(qRound(boxWidth), size.width() / 4);
        } else {
            QVERIFY(boxWidth > size.width() - 80);
        }

        // The card's header date is written in the selected language, and its status chip shows.
        QQuickItem *card = harness.find(u"listingCard_CUST-0001"_s);
        bool arabicDate = false;
        bool englishDate = false;
        QList<QQuickItem *> items{card};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            items.append(item->childItems());
            if (item->objectName().startsWith("cardHeader_"_L1)) {
                arabicDate = arabicDate || hasArabic(item->property("text").toString());
                englishDate = englishDate || item->property("text").toString().contains(u"Jan 2024"_s);
            }
        }
        QCOMPARE(arabicDate, language == "ar"_L1);
        QCOMPARE(englishDate, language == "en"_L1);

        // Scrolling to the last row of a full page asks for the next one, 10 rows in.
        auto *list = harness.find(u"listingRows"_s);
        QVERIFY(list);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(pages().size() >= 2);
        QCOMPARE(queryValue(pages().at(1), u"offset"_s), u"10"_s);
        QTRY_COMPARE(list->property("count").toInt(), 20);

        // Typing sends one search after the pause, from offset 0.
        const int before = pages().size();
        QVERIFY(harness.typeText(u"listingSearchField"_s, u"Sara"_s));
        QTRY_COMPARE_WITH_TIMEOUT(pages().size(), before + 1, TestWaits::Bound);
        harness.settle(900); // longer than the search's pause: a second search would have gone
        QCOMPARE(pages().size(), before + 1);
        QCOMPARE(queryValue(pages().last(), u"search"_s), u"Sara"_s);
        QCOMPARE(queryValue(pages().last(), u"offset"_s), u"0"_s);
        QTRY_VERIFY(shown(harness, u"listingCard_CUST-0001"_s));
        QVERIFY(!shown(harness, u"listingCard_CUST-0002"_s));

        // The filter form: a drop-down choice, the flag, the date-time field's "done"; the disabled
        // equality filter cannot be edited.
        QVERIFY(harness.click(u"listingFilters"_s));
        QTRY_VERIFY(shown(harness, u"listingFiltersApply"_s));
        QVERIFY(!harness.find(u"filterText_pos_profile_id"_s)->isEnabled());
        QVERIFY(harness.find(u"filterChoice_customer_group_Retail"_s)->property("checked").toBool());
        QVERIFY(harness.click(u"filterChoice_customer_group_Clinic"_s));
        QVERIFY(harness.click(u"filterFlag_has_balance"_s));
        QVERIFY(harness.click(u"filterDate_created_after_tile"_s));
        QTRY_VERIFY(shown(harness, u"dateTimeFilterDone"_s));
        QVERIFY(harness.click(u"dateTimeFilterDone"_s));
        QTRY_VERIFY(!shown(harness, u"dateTimeFilterDone"_s));
        QTRY_VERIFY(shown(harness, u"filterDate_created_after_tile_clear"_s));
        const int beforeFilters = pages().size();
        QVERIFY(harness.click(u"listingFiltersApply"_s));
        QTRY_COMPARE(pages().size(), beforeFilters + 1);
        const RecordedRequest filtered = pages().last();
        QCOMPARE(queryValue(filtered, u"search"_s), u"Sara"_s);
        QCOMPARE(queryValue(filtered, u"customer_group"_s), uR"(["Retail","Wholesale","Clinic"])"_s);
        QCOMPARE(queryValue(filtered, u"has_balance"_s), u"true"_s);
        QVERIFY2(queryValue(filtered, u"created_after"_s).startsWith(QDate::currentDate().toString(Qt::ISODate)),
                 qPrintable(queryValue(filtered, u"created_after"_s)));
        QCOMPARE(queryValue(filtered, u"pos_profile_id"_s), u"(none)"_s);
        // Nobody was created today: the listing says so in the caller's words.
        QTRY_VERIFY(shown(harness, u"listingEmptyText"_s));
        QCOMPARE(harness.find(u"listingEmptyText"_s)->property("text").toString(), u"Nobody here"_s);
        // Its picture above the text.
        QTRY_COMPARE(harness.find(u"listingNoItemsImage"_s)->property("status").toInt(), 1); // Image.Ready
        QVERIFY(harness.find(u"listingNoItemsImage"_s)->mapToScene({}).y() < harness.find(u"listingEmptyText"_s)->mapToScene({}).y());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aFailedPageShowsItsMessageAndRefreshStartsOver()
    {
        m_fixture.site.script("GET", ListPath, {FakeResponse::applicationError(417, u"ValidationError"_s, u"Listing closed"_s)});
        ViewHarness harness;
        harness.window().resize(1280, 800);
        QVERIFY(harness.loadData(CustomerListing));
        QTRY_VERIFY(shown(harness, u"listingErrorText"_s));
        QCOMPARE(harness.find(u"listingErrorText"_s)->property("text").toString(), u"Listing closed"_s);
        const int metadataCalls = m_fixture.requestsTo(u"/api/method/vexa_pos.api.listing_metadata"_s).size();
        QVERIFY(harness.click(u"listingRefresh"_s));
        QTRY_VERIFY(shown(harness, u"listingCard_CUST-0001"_s));
        QCOMPARE(m_fixture.requestsTo(u"/api/method/vexa_pos.api.listing_metadata"_s).size(), metadataCalls + 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void anOlderSearchAnswerNeverOverwritesANewerOne()
    {
        ViewHarness harness;
        harness.window().resize(1280, 800);
        QVERIFY(harness.loadData(CustomerListing));
        QTRY_VERIFY(shown(harness, u"listingCard_CUST-0001"_s));
        QTRY_COMPARE(harness.find(u"listingRows"_s)->property("count").toInt(), 20); // the second page follows on its own
        QTRY_VERIFY(!shown(harness, u"listingLoadingMore"_s)); // no page on its way
        // The answer for "Sa" comes after the one for "Sara".
        m_fixture.site.script("GET", ListPath, {listingRowsAnswer({u"OLD-1"_s}).delayedBy(1500ms), listingRowsAnswer({u"NEW-1"_s})});
        const int before = int(pages().size());
        QVERIFY(harness.typeText(u"listingSearchField"_s, u"Sa"_s));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(pages().size(), before + 1);
        QVERIFY(harness.typeText(u"listingSearchField"_s, u"Sara"_s));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(shown(harness, u"listingCard_NEW-1"_s));
        harness.settle(1800); // the older answer, 1.5 s late, has come by then: it may not show
        QVERIFY(shown(harness, u"listingCard_NEW-1"_s));
        QVERIFY(!shown(harness, u"listingCard_OLD-1"_s));
        QVERIFY(!shown(harness, u"listingPlaceholders"_s));
        QCOMPARE(queryValue(pages().at(before), u"search"_s), u"Sa"_s);
        QCOMPARE(queryValue(pages().last(), u"search"_s), u"Sara"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aRefreshDuringAScrollStartsOver()
    {
        ViewHarness harness;
        harness.window().resize(1280, 800);
        QQuickItem *root = harness.loadData(CustomerListing);
        QVERIFY(root);
        QTRY_VERIFY(shown(harness, u"listingCard_CUST-0001"_s));
        auto *list = harness.find(u"listingRows"_s);
        QTRY_COMPARE(list->property("count").toInt(), 20); // the second page follows on its own
        QTRY_VERIFY(!shown(harness, u"listingLoadingMore"_s)); // no page on its way
        // The third page is slow; the listing starts over while it is on its way, and its late answer is
        // not appended to the new first page.
        const int scripted = int(pages().size());
        m_fixture.site.script("GET", ListPath, {listingRowsAnswer({u"LATE-1"_s, u"LATE-2"_s}).delayedBy(1000ms)});
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(pages().size() > scripted);
        QCOMPARE(queryValue(pages().at(scripted), u"offset"_s), u"20"_s);
        QVERIFY(QMetaObject::invokeMethod(root, "start"));
        QTRY_VERIFY(harness.find(u"listingCard_CUST-0001"_s));
        harness.settle(1300); // the late page, 1 s late, has come by then: it may not show
        QVERIFY(!harness.find(u"listingCard_LATE-1"_s));
        QCOMPARE(list->property("count").toInt() % 10, 0);
        QVERIFY(!shown(harness, u"listingErrorText"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void dateTimeFilterField()
    {
        ViewHarness harness;
        harness.window().resize(1280, 800);
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import VexaSell.Listing
            Column {
                width: 400
                property var reported: []
                ListingFilterDateTimePicker {
                    objectName: "disabledEmpty"; width: 400; isEnabled: false; hint: "From"; dateOnly: true
                }
                ListingFilterDateTimePicker {
                    objectName: "disabledSet"; width: 400; isEnabled: false; hint: "From"; dateOnly: true
                    value: new Date(2024, 1, 5, 9, 7)
                }
                ListingFilterDateTimePicker {
                    id: editable
                    objectName: "editable"; width: 400; hint: "From"; label: "Created"
                    value: new Date(2024, 1, 5, 9, 7)
                    onValueChosen: value => parent.reported = parent.reported.concat([isNaN(value) ? "none" : "set"])
                }
            }
        )");
        QVERIFY(root);
        // A disabled field without a value takes no room; with one it shows the value and no button.
        QVERIFY(!harness.find(u"disabledEmpty"_s)->isVisible());
        QCOMPARE(harness.find(u"disabledEmpty"_s)->implicitHeight(), 0.0);
        QVERIFY(shown(harness, u"disabledSet_tile"_s));
        QVERIFY(!harness.find(u"disabledSet_tile"_s)->isEnabled());
        QVERIFY(!harness.find(u"disabledSet_tile_clear"_s)->isVisible());
        harness.click(u"disabledSet_tile"_s);
        harness.settle();
        QVERIFY(!shown(harness, u"dateTimeFilterDone"_s));
        // Date and time: the 12-hour time after " @ ".
        const QString shownText = harness.find(u"editable_tile"_s)->property("text").toString();
        QVERIFY2(shownText.contains(u"05 Feb 2024 @ 09:07 AM"_s), qPrintable(shownText));
        // "cancel" reports nothing; the clear button reports none.
        QVERIFY(harness.click(u"editable_tile"_s));
        QTRY_VERIFY(shown(harness, u"dateTimeFilterCancel"_s));
        QVERIFY(harness.click(u"dateTimeFilterCancel"_s));
        QTRY_VERIFY(!shown(harness, u"dateTimeFilterCancel"_s));
        QCOMPARE(root->property("reported").toStringList(), QStringList());
        QVERIFY(harness.click(u"editable_tile_clear"_s));
        QCOMPARE(root->property("reported").toStringList(), QStringList{u"none"_s});
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void personChooserReportsTheTappedRow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape dialog") << QSize(1280, 800);
        QTest::newRow("portrait sheet") << QSize(400, 800);
    }
    void personChooserReportsTheTappedRow()
    {
        QFETCH(QSize, size);
        ViewHarness harness;
        harness.window().resize(size);
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import VexaSell.Listing
            Item {
                id: holder
                anchors.fill: parent
                property string chosenId
                ListingItemSelectorDialog {
                    objectName: "chooser"
                    title: "Select a customer"
                    hint: "Search by name or mobile"
                    selectedId: "CUST-0002"
                    initialFilters: ListingItemSelector.customerFilters("Main POS")
                    onChosen: row => holder.chosenId = row.id
                }
            }
        )");
        QVERIFY(root);
        QVERIFY(QMetaObject::invokeMethod(harness.findObject(u"chooser"_s), "open"));
        QTRY_VERIFY(shown(harness, u"listingPerson_CUST-0002"_s));
        QCOMPARE(queryValue(pages().first(), u"count"_s), u"30"_s);
        QCOMPARE(queryValue(pages().first(), u"pos_profile_id"_s), u"Main POS"_s);
        QVERIFY(harness.find(u"listingPerson_CUST-0002"_s)->property("selected").toBool());
        QVERIFY(!harness.find(u"listingPerson_CUST-0001"_s)->property("selected").toBool());
        QCOMPARE(harness.find(u"listingPerson_CUST-0001"_s)->property("name").toString(), u"Sara Al-Harbi"_s);
        QVERIFY(!shown(harness, u"listingFilters"_s));
        QVERIFY(harness.click(u"listingPerson_CUST-0001"_s));
        QTRY_COMPARE(root->property("chosenId").toString(), u"CUST-0001"_s);
        QTRY_VERIFY(!shown(harness, u"listingPerson_CUST-0001"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestListingViews)
#include "tst_listing_views.moc"
