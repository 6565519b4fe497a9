// The real client against the fake site, driven by the keyboard: from home the customer statement opens
// the server-described listing of customers, which pages, searches and filters with every plug-in; a
// card opens the customer's statement with the row's actions (one sent with a note of exactly 1,000
// characters, which closes both pages and reloads the listing) and a card's document link opens its PDF
// with the company placed in its filters (the token only to the site's own origin), and its location only
// when it is a map's. The payment entry picks
// its customer in the listing chooser. In both orientations and in Arabic.

#include "app/core/app_localizations.h"
#include "app/app_state.h"
#include "app/core/toasts.h"
#include "client_under_test.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"
#include "pos_demo_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "root_window.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlProperty>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
const QString Password = u"secret"_s;
const QString ListPath = u"/api/method/vexa_pos.api.listing"_s;
const QString ActionPath = u"/api/method/vexa_pos.api.submit_listing_action"_s;

QString queryValue(const RecordedRequest &request, const QString &key)
{
    for (const auto &[name, value] : request.query) {
        if (name == key) {
            return value;
        }
    }
    return u"(none)"_s;
}

/// Whether a toast with this text is shown.
bool toastShown(const QString &text)
{
    const Toasts *toasts = Toasts::instance();
    for (int row = 0; row < toasts->rowCount(); ++row) {
        if (toasts->index(row).data(Toasts::MessageRole).toString() == text) {
            return true;
        }
    }
    return false;
}
} // namespace

/**
 * @class FakeOpener
 * Stands for the system's opener of addresses: records what the client asks it to open, of every scheme
 * a listing link may carry, so that nothing is really launched.
 */
class FakeOpener : public QObject
{
    Q_OBJECT

public:
    static constexpr std::array Schemes{"geo", "http", "https", "file", "vexa-helper"};

    FakeOpener()
    {
        for (const char *scheme : Schemes) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    ~FakeOpener() override
    {
        for (const char *scheme : Schemes) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class TestListingClient : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Before the site, so that the site's threads stop before the desk goes.
    FakePaymentEntries m_payments;
    FakeSite m_site;
    FakeOpener m_opener;
    int m_userNumber = 0;

    using Client = ClientUnderTest;

    bool signIn(Client &client, const QStringList &companies)
    {
        const QString userId = u"listing-%1@example.com"_s.arg(++m_userNumber);
        FakeUser user = FakeUser::demo(userId, Password);
        user.companies = companies;
        m_site.addUser(user);
        return signInThroughForm(client.window, m_site.url(), userId, Password, u"feature_VexaPOS_Customer_SOA"_s);
    }

    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> matching;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == path) {
                matching.append(request);
            }
        }
        return matching;
    }

    /// The company in the "filters" of the last request for this document.
    [[nodiscard]] QJsonObject filtersOfLast(const QString &path) const
    {
        const QList<RecordedRequest> requests = requestsTo(path);
        if (requests.isEmpty()) {
            return {};
        }
        return QJsonDocument::fromJson(queryValue(requests.last(), u"filters"_s).toUtf8()).object();
    }

    /// Chooses the company in the sheet when the user has several.
    static bool chooseCompany(RootWindow &window, const QStringList &companies)
    {
        if (companies.size() < 2) {
            return true;
        }
        if (!TestWaits::waitFor([&window] { return window.find(u"companyList"_s) != nullptr; })) {
            return false;
        }
        return window.activateByKeyboard(u"company_"_s + companies.last());
    }

    /// Tab into the listing, then the arrows to the row (Shift+Tab from a card's own links button) until it
    /// has the focus itself; Return opens it.
    static bool openRow(RootWindow &window, const QString &rowName)
    {
        if (!window.tabTo(u"listingRows"_s)) {
            return false;
        }
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            for (int presses = 0; presses < 30; ++presses) {
                const QQuickItem *focused = window.window->activeFocusItem();
                const QString name = focused ? focused->objectName() : QString();
                if (name == rowName) {
                    QTest::keyClick(window.window, Qt::Key_Return);
                    return true;
                }
                if (name.startsWith("cardLinks_"_L1)) {
                    QTest::keyClick(window.window, Qt::Key_Tab, Qt::ShiftModifier);
                } else {
                    QTest::keyClick(window.window, key);
                }
            }
        }
        return false;
    }

    static bool mirrored(QQuickItem *item)
    {
        return QQmlProperty(item, u"LayoutMirroring.enabled"_s, qmlContext(item)).read().toBool();
    }

    static QString accessibleName(QQuickItem *item)
    {
        return QQmlProperty(item, u"Accessible.name"_s, qmlContext(item)).read().toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        addPosEndpoints(m_site);
        addListingEndpoints(m_site);
        m_payments.install(m_site);
        QVERIFY(m_site.start());
    }

    void cleanup()
    {
        waitForTask(m_environment.application().logOut());
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    void theStatementListingWorksByKeyboard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("companies");
        QTest::newRow("landscape, English, one company") << QSize(1280, 800) << u"en"_s << QStringList{u"Demo Pharmacy"_s};
        QTest::newRow("portrait, Arabic, two companies")
            << QSize(400, 800) << u"ar"_s << QStringList{u"Demo Pharmacy"_s, u"Second Branch"_s};
    }
    void theStatementListingWorksByKeyboard()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QStringList, companies);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, companies));
        const QString company = companies.last();

        // From home: the statement's listing of customers, 10 a page.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Customer_SOA"_s));
        QTRY_COMPARE(window.topScreen(), u"customerStatementScreen"_s);
        QCOMPARE(mirrored(window.find(u"customerStatementScreen"_s)), language == "ar"_L1);
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"listingCard_CUST-0001"_s), TestWaits::Bound);
        QCOMPARE(queryValue(requestsTo(ListPath).first(), u"count"_s), u"10"_s);
        // The card is read as its texts; its dates in the language's own names (ar_SA in Arabic).
        QQuickItem *card = window.find(u"listingCard_CUST-0001"_s);
        const QString spoken = accessibleName(card);
        QVERIFY2(spoken.contains(language == "ar"_L1 ? u"يناير"_s : u"Jan 2024"_s), qPrintable(spoken));
        QVERIFY(spoken.contains(u"Sara Al-Harbi"_s));

        // A location that is no map's is never opened: the user is told.
        m_opener.opened.clear();
        QVERIFY(window.activateByKeyboard(u"cardLinks_CUST-0004"_s));
        QTRY_VERIFY(window.find(u"itemSelectorRow0"_s));
        QVERIFY(window.activateByKeyboard(u"itemSelectorRow0"_s));
        QVERIFY(chooseCompany(window, companies));
        QTRY_VERIFY(toastShown(m_environment.localizations().translate(u"gps_location_error"_s)));
        QCOMPARE(m_opener.opened, QList<QUrl>());

        // Scrolling to the end reads the next page.
        QMetaObject::invokeMethod(window.find(u"listingRows"_s), "positionViewAtEnd");
        QTRY_VERIFY(std::ranges::any_of(requestsTo(ListPath), [](const RecordedRequest &request) {
            return queryValue(request, u"offset"_s) == "10"_L1;
        }));

        // A search typed in the field goes once, for the whole word, after the pause.
        QTRY_VERIFY(requestsTo(ListPath).size() >= 2);
        QTRY_VERIFY(!window.find(u"listingLoadingMore"_s)); // the next page has come in
        const int beforeSearch = requestsTo(ListPath).size();
        QVERIFY(window.typeByKeyboard(u"listingSearchField"_s, u"Omar"_s));
        QTRY_COMPARE_WITH_TIMEOUT(queryValue(requestsTo(ListPath).last(), u"search"_s), u"Omar"_s, TestWaits::Bound);
        QTest::qWait(1000); // longer than the search's pause: a second request would have gone
        QCOMPARE(requestsTo(ListPath).size(), beforeSearch + 1);

        // An older answer never overwrites a newer one: the answer for "Oma" arrives after the one for "Omar".
        m_site.script("GET", ListPath, {listingRowsAnswer({u"OLD-1"_s}).delayedBy(std::chrono::milliseconds(1500))});
        QVERIFY(window.typeByKeyboard(u"listingSearchField"_s, u"Oma"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(queryValue(requestsTo(ListPath).last(), u"search"_s), u"Oma"_s);
        QVERIFY(window.typeByKeyboard(u"listingSearchField"_s, u"Omar"_s));
        QTest::keyClick(window.window, Qt::Key_Return);
        QTRY_COMPARE(queryValue(requestsTo(ListPath).last(), u"search"_s), u"Omar"_s);
        QTRY_VERIFY(window.find(u"listingCard_CUST-0002"_s));
        QTRY_VERIFY(!window.find(u"listingCard_CUST-0001"_s));
        QTest::qWait(1800); // the older answer, 1.5 s late, has come by then: it may not show
        QVERIFY(window.find(u"listingCard_CUST-0002"_s));
        QVERIFY(!window.find(u"listingCard_OLD-1"_s));

        // A card's document link: its PDF with the company placed in its filters, the other keys kept.
        QVERIFY(window.activateByKeyboard(u"cardLinks_CUST-0002"_s));
        QTRY_VERIFY(window.find(u"itemSelectorRow1"_s));
        QVERIFY(window.activateByKeyboard(u"itemSelectorRow1"_s));
        QVERIFY(chooseCompany(window, companies));
        QTRY_COMPARE(window.topScreen(), u"linkDetailsScreen"_s);
        const QString invoice = u"/files/invoice-CUST-0002.pdf"_s;
        QTRY_VERIFY(!requestsTo(invoice).isEmpty());
        QCOMPARE(filtersOfLast(invoice).value(u"company"_s).toString(), company);
        QCOMPARE(filtersOfLast(invoice).value(u"copy"_s).toInt(), 1);
        QVERIFY(!requestsTo(invoice).last().header("Authorization").isEmpty());
        QTRY_VERIFY(window.find(u"linkDetailsActions"_s));
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"customerStatementScreen"_s);

        // A document on another origin is fetched without the user's token.
        QVERIFY(window.activateByKeyboard(u"cardLinks_CUST-0002"_s));
        QTRY_VERIFY(window.find(u"itemSelectorRow2"_s));
        QVERIFY(window.activateByKeyboard(u"itemSelectorRow2"_s));
        QVERIFY(chooseCompany(window, companies));
        QTRY_COMPARE(window.topScreen(), u"linkDetailsScreen"_s);
        const QString receipt = u"/files/receipt-CUST-0002.pdf"_s;
        QTRY_VERIFY(!requestsTo(receipt).isEmpty());
        QVERIFY(requestsTo(receipt).last().header("Host").startsWith("localhost:"));
        QCOMPARE(filtersOfLast(receipt).value(u"company"_s).toString(), company);
        QVERIFY(!requestsTo(receipt).last().hasHeader("Authorization"));
        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"customerStatementScreen"_s);

        // A card's location opens in the map application, never as a document.
        const int fetchesBefore = int(m_site.requests().size());
        QVERIFY(window.activateByKeyboard(u"cardLinks_CUST-0002"_s));
        QTRY_VERIFY(window.find(u"itemSelectorRow0"_s));
        QVERIFY(window.activateByKeyboard(u"itemSelectorRow0"_s));
        QVERIFY(chooseCompany(window, companies));
        QTRY_COMPARE(m_opener.opened, QList<QUrl>{QUrl(u"geo:24.7136,46.6753"_s)});
        QCOMPARE(window.topScreen(), u"customerStatementScreen"_s);
        QCOMPARE(int(m_site.requests().size()), fetchesBefore);

        // The card opens the statement for the company, with the row's actions.
        QVERIFY(openRow(window, u"listingCard_CUST-0002"_s));
        QVERIFY(chooseCompany(window, companies));
        QTRY_VERIFY2(window.topScreen() == "listingDetailsScreen"_L1, qPrintable(window.warnings.join(u'\n')));
        const QString statement = u"/files/statement-CUST-0002.pdf"_s;
        QTRY_VERIFY(!requestsTo(statement).isEmpty());
        QCOMPARE(filtersOfLast(statement).value(u"company"_s).toString(), company);
        // The statement is shown, not only downloaded.
        QTRY_VERIFY(window.find(u"pdfView"_s));
        QVERIFY(window.activateByKeyboard(u"listingDetailsActions"_s));
        QTRY_VERIFY(window.find(u"itemSelectorRow0"_s));
        QVERIFY(window.activateByKeyboard(u"itemSelectorRow0"_s));
        QTRY_COMPARE(window.topScreen(), u"listingActionsScreen"_s);

        // A note of 1,001 characters is refused before sending; 1,000 are sent.
        const int actionsBefore = requestsTo(ActionPath).size();
        QVERIFY(window.typeByKeyboard(u"listingActionNotes_box"_s, QString(1001, u'n')));
        QVERIFY(window.activateByKeyboard(u"listingActionSubmit"_s));
        QTest::qWait(300); // time for the refused note's request, were one sent
        QCOMPARE(requestsTo(ActionPath).size(), actionsBefore);
        QCOMPARE(window.topScreen(), u"listingActionsScreen"_s);
        QVERIFY(window.tabTo(u"listingActionNotes_box"_s));
        QTest::keyClick(window.window, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window.window, Qt::Key_Backspace);
        const int listsBefore = requestsTo(ListPath).size();
        QVERIFY(window.activateByKeyboard(u"listingActionSubmit"_s));
        QTRY_COMPARE(requestsTo(ActionPath).size(), actionsBefore + 1);
        const QJsonObject body = QJsonDocument::fromJson(requestsTo(ActionPath).last().body).object();
        QCOMPARE(body.value(u"action"_s).toString(), u"SendReminder"_s);
        QCOMPARE(body.value(u"itemId"_s).toString(), u"CUST-0002"_s);
        QCOMPARE(body.value(u"notes"_s).toString(), QString(1000, u'n'));

        // Accepted: both pages close and the listing reads its first page again.
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"customerStatementScreen"_s, TestWaits::Bound);
        QTRY_VERIFY(requestsTo(ListPath).size() > listsBefore);
        QCOMPARE(queryValue(requestsTo(ListPath).last(), u"offset"_s), u"0"_s);

        // The filter form by keyboard: a drop-down choice, the flag, the date-time field and a mobile number,
        // which travels encoded ("+" is no blank).
        QVERIFY(window.activateByKeyboard(u"listingFilters"_s));
        QTRY_VERIFY(window.find(u"listingFiltersApply"_s));
        QVERIFY(window.typeByKeyboard(u"filterText_mobile_no"_s, u"+966500000002"_s));
        QVERIFY(window.activateByKeyboard(u"filterChoice_customer_group_Clinic"_s, Qt::Key_Space));
        QVERIFY(window.activateByKeyboard(u"filterFlag_has_balance"_s, Qt::Key_Space));
        QVERIFY(window.activateByKeyboard(u"filterDate_created_after_tile"_s));
        QTRY_VERIFY(window.find(u"dateTimeFilterDone"_s));
        QVERIFY(window.activateByKeyboard(u"dateTimeFilterDone"_s));
        QTRY_VERIFY(window.find(u"filterDate_created_after_tile_clear"_s));
        const int beforeFilters = requestsTo(ListPath).size();
        QVERIFY(window.activateByKeyboard(u"listingFiltersApply"_s));
        QTRY_COMPARE(requestsTo(ListPath).size(), beforeFilters + 1);
        const RecordedRequest filtered = requestsTo(ListPath).last();
        QCOMPARE(queryValue(filtered, u"search"_s), u"Omar"_s);
        QCOMPARE(queryValue(filtered, u"customer_group"_s), uR"(["Retail","Wholesale","Clinic"])"_s);
        QCOMPARE(queryValue(filtered, u"has_balance"_s), u"true"_s);
        QVERIFY(queryValue(filtered, u"created_after"_s).startsWith(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(queryValue(filtered, u"mobile_no"_s), u"+966500000002"_s);
        QVERIFY(filtered.rawQuery.contains("&mobile_no=%2B966500000002"));
        QTRY_VERIFY(window.find(u"listingEmptyText"_s));

        QVERIFY(window.activateByKeyboard(u"appBarBack"_s));
        QTRY_COMPARE(window.topScreen(), u"homeScreen"_s);
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }

    void thePaymentEntryPicksItsCustomerInTheListingChooser_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }
    void thePaymentEntryPicksItsCustomerInTheListingChooser()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        Client client(m_environment);
        RootWindow &window = client.window;
        window.window->resize(size);
        QVERIFY(signIn(client, {u"Demo Pharmacy"_s}));

        // The payment entry behind a new shift.
        QVERIFY(window.activateByKeyboard(u"feature_VexaPOS_Payment_Entry"_s));
        QTRY_COMPARE(window.topScreen(), u"openShiftScreen"_s);
        QTRY_VERIFY(window.find(u"profile_Main POS"_s));
        QVERIFY(window.activateByKeyboard(u"profile_Main POS"_s));
        QTRY_VERIFY(window.find(u"openingAmount_Cash"_s));
        QVERIFY(window.activateByKeyboard(u"start_shift_button"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"master_data_loader_ok_button"_s), TestWaits::Bound);
        QVERIFY(window.activateByKeyboard(u"master_data_loader_ok_button"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.topScreen(), u"paymentEntryScreen"_s, TestWaits::Bound);

        // The chooser lists the POS profile's customers, 30 a page, with the search hint line.
        const int pagesBefore = int(requestsTo(ListPath).size());
        QVERIFY(window.activateByKeyboard(u"personSelectorTile"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"listingPerson_CUST-0001"_s), TestWaits::Bound);
        const RecordedRequest first = requestsTo(ListPath).at(pagesBefore);
        QCOMPARE(queryValue(first, u"business_object"_s), u"customer"_s);
        QCOMPARE(queryValue(first, u"count"_s), u"30"_s);
        QCOMPARE(queryValue(first, u"pos_profile_id"_s), u"Main POS"_s);
        QVERIFY(window.find(u"listingSearchHint"_s));
        QVERIFY(!window.find(u"listingFilters"_s));
        QCOMPARE(mirrored(window.find(u"listingPerson_CUST-0001"_s)), language == "ar"_L1);

        // Searched and chosen by keyboard: the chooser closes and the entry shows the customer.
        QVERIFY(window.typeByKeyboard(u"listingSearchField"_s, u"Omar"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!window.find(u"listingPerson_CUST-0001"_s), TestWaits::Bound);
        QTRY_VERIFY(window.find(u"listingPerson_CUST-0002"_s));
        QCOMPARE(accessibleName(window.find(u"listingPerson_CUST-0002"_s)), u"Omar Al-Harbi"_s);
        QVERIFY(openRow(window, u"listingPerson_CUST-0002"_s));
        QTRY_VERIFY(!window.find(u"listingPerson_CUST-0002"_s));
        QTRY_VERIFY(accessibleName(window.find(u"personSelectorTile"_s)).contains(u"Omar Al-Harbi"_s));

        // Opened again, it starts over and marks the customer chosen before; Escape closes it.
        QVERIFY(window.activateByKeyboard(u"personSelectorTile"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window.find(u"listingPerson_CUST-0002"_s), TestWaits::Bound);
        QVERIFY(window.find(u"listingPerson_CUST-0002"_s)->property("selected").toBool());
        QVERIFY(!window.find(u"listingPerson_CUST-0001"_s)->property("selected").toBool());
        QTest::keyClick(window.window, Qt::Key_Escape);
        QTRY_VERIFY(!window.find(u"listingPerson_CUST-0002"_s));
        QVERIFY2(window.warnings.isEmpty(), qPrintable(window.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestListingClient)
#include "tst_listing_client.moc"
