// The payment-entry screen against the fake site, as a cashier walks it: the customer chosen in its
// chooser, the invoices listed, an amount typed and allocated by the tick boxes (by keyboard), the entry
// submitted and its receipt printed; portrait with its bar and the whole invoice list; Arabic mirrored;
// every control in the Tab order named; an entry taken offline; a failed load.

#include "../sales/printer_fakes.h"
#include "../shifts/shift_fixtures.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "app/core/date_time_helper.h"
#include "app/core/toasts.h"
#include "app_theme/color_contrast.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"
#include "fake_site.h"
#include "memory_secure_store.h"
#include "notices_shown.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/payment_entry/payment_entry_page.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Answers each check with true, so the controller does not go offline by a probe. The class does
// not emit statusChanged itself; a test emits it through m_reachability to cut the connection and
// to bring it back.
class SwitchedReachability : public ReachabilityChecker
{
public:
    void configure(QList<ReachabilityProbe>, std::chrono::milliseconds) override {}
    QCoro::Task<bool> checkNow() override { co_return true; }
    QCoro::Task<bool> probe(ReachabilityProbe) override { co_return true; }
};

// Prefix of the site's endpoints. requestsTo() joins it with a short name to match recorded paths,
// and the failed-load test joins it the same way to script a reply.
const QString Api = u"/api/method/vexa_pos.api."_s;
// The same id goes into the login, the page's user data and the stored shift. They have to agree,
// because the chooser lists for the signed-in user.
const QString UserId = u"cashier@example.com"_s;

// Gives an empty string when the item has no accessibility interface, so the walk along the Tab
// order reports such an item as unnamed instead of failing on a null pointer.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
} // namespace

// One site and one printer serve the whole run, while init() gives each test, and each data row,
// its own desk, database, shift, session and offline controller. A test then calls openScreen()
// once and works on three levels: keys and clicks go in through the harness, the outcome is read
// from the page's state and from the items shown, and what left the program is read from the
// site's recorded requests. Nothing that uses state() or harness() may run before openScreen().
class TestPaymentEntryScreen : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    MemorySecureStore m_secureStore;
    // Before the site, so that the site's threads stop before the desks go.
    std::vector<FakePaymentEntries> m_desks;
    FakeSite m_site;
    // Points at the newest element of m_desks, which owns it. init() sets it again for each test.
    FakePaymentEntries *m_desk = nullptr;
    std::unique_ptr<FakePrinter> m_printer;
    // Not owned: m_offline holds the object. The pointer is valid from init() until cleanup()
    // resets m_offline.
    SwitchedReachability *m_reachability = nullptr;
    // The page receives this by reference, so it has to be destroyed after the page.
    std::unique_ptr<AppOfflineController> m_offline;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<PaymentEntryPage> m_page;
    std::unique_ptr<ViewHarness> m_harness;
    // One line per document the page asked to open, as the title, a space and the path of the
    // address.
    QStringList m_documentsOpened;
    int m_closeShiftRequests = 0;
    // Counts up over the whole run and is not set back by init(), which keeps the database names
    // apart.
    int m_siteNumber = 0;

    // Translates in the language set at the moment of the call, so one expectation serves both the
    // English and the Arabic rows.
    QString text(const QString &key) { return m_environment.localizations().translate(key); }
    // Reads through m_page, so it is valid only between openScreen() and cleanup(). The reference
    // is to the cubit's current state; tests copy out a value they want to compare later.
    const PaymentEntryState &state() const { return m_page->cubit()->state(); }
    ViewHarness &harness() { return *m_harness; }

    // Compares the whole path, so an endpoint whose name merely starts with the given one is not
    // counted. The requests keep the order in which the site lists them, and the tests read the
    // first one's body.
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString &endpoint) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == Api + endpoint) {
                found.append(request);
            }
        }
        return found;
    }

    /// The screen as the opener pushes it, in a window of this size, once its master data are loaded.
    QQuickItem *openScreen(QSize size)
    {
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token-1"_s;
        user.userId = UserId;
        // The services borrow the printer and the offline controller, and the two callbacks write
        // into this object's counters in place of a real opener. That is how a test sees that a
        // button's request left the page.
        PaymentEntryPage::Services services{m_printer->service, *m_offline, [this] { ++m_closeShiftRequests; },
                                            [this](const QUrl &address, const QString &title) {
                                                // Only the path is kept, so the address the fake
                                                // site runs at does not enter the comparison.
                                                m_documentsOpened.append(title + u" "_s + address.path());
                                            },
                                            100ms};
        // The page is made before the view because the screen is handed a plain pointer to it as
        // its "page" property.
        m_page = std::make_unique<PaymentEntryPage>(m_session, user, services);
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(size);
        QQuickItem *screen = m_harness->load(PaymentEntryPage::screenUrl(), {{u"page"_s, QVariant::fromValue(m_page.get())}});
        // The QML warnings are printed here because the caller sees only a null pointer. Tests
        // wrap the call in QVERIFY so that they stop before touching a screen that did not load.
        if (!screen) {
            qWarning().noquote() << m_harness->warnings().join(u'\n');
            return nullptr;
        }
        // The window and the root item are sized separately. A test that changes the size later
        // has to set both as well.
        screen->setSize(size);
        return screen;
    }

    // Null when no such item exists. Tests rely on the difference between a row that was not
    // created, checked with !item(...), and one that exists but is hidden, checked with
    // isVisible().
    QQuickItem *item(const QString &name) { return harness().find(name); }
    /// The text shown, without the left-to-right mark that keeps amounts in their order in Arabic.
    QString textOf(const QString &name)
    {
        return item(name) ? item(name)->property("text").toString().remove(QChar(0x200E)) : u"<none>"_s;
    }
    bool isUsable(const QString &name)
    {
        // Missing, hidden and disabled all give false. A test that must know which of them holds
        // asks the item directly.
        QQuickItem *found = item(name);
        return found && found->isVisible() && found->isEnabled();
    }

    /// Focuses an item as Tab would and presses a key on it.
    void pressKey(const QString &name, Qt::Key key)
    {
        // QVERIFY2 leaves the function with a plain return, which is why this helper and
        // chooseCustomer() return nothing.
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        // The reason matters: Qt Quick Controls sets visualFocus for focus that came by keyboard,
        // and a test checks that mark.
        target->forceActiveFocus(Qt::TabFocusReason);
        // The key is sent to the window, which passes it to whichever item has focus. Without this
        // check a control that refuses focus would let the key act on another one.
        QVERIFY2(target->hasActiveFocus(), qPrintable(name + u" takes no focus"_s));
        QTest::keyClick(&harness().window(), key);
        harness().settle();
    }

    /// Chosen in the customer field's chooser of the profile's customers, by keyboard.
    void chooseCustomer(const QString &id)
    {
        pressKey(u"personSelectorTile"_s, Qt::Key_Return);
        // The rows come from the site after the chooser opens, so the row is waited for before
        // anything is pressed on it.
        QTRY_VERIFY(isUsable(u"listingPerson_"_s + id));
        // Typing searches at once.
        QVERIFY(item(u"listingSearchField"_s)->hasActiveFocus());
        // Moves the focus out of the search field and onto the row, so Return chooses the row and
        // does not go to the search.
        pressKey(u"listingPerson_"_s + id, Qt::Key_Return);
        // Both halves are needed: invoices are there and no load is still running. Ticks made by
        // the caller then act on a list that will not be replaced under them.
        QTRY_VERIFY(state().hasInvoices() && !state().isLoadingInvoices);
        QCOMPARE(state().selectedCustomer->idText(), id);
        // Once closed, the chooser hands the keyboard back to the field.
        QTRY_VERIFY(item(u"personSelectorTile"_s)->hasActiveFocus());
        harness().settle();
    }

private Q_SLOTS:
    // Runs once, before the first init(). The database folder has to be set before a controller is
    // made there, and the site has to be started before its address is used for the login.
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
        addListingEndpoints(m_site);
        // Keeps the desks at fixed addresses, since growing the vector would move desks already
        // installed on the site. Ten test functions, three of them with two data rows, make
        // thirteen desks, which fits in sixteen. Raise the number when added tests or rows would
        // pass it.
        m_desks.reserve(16);
        QVERIFY(m_site.start());
        m_printer = std::make_unique<FakePrinter>(m_environment.localizations());
    }

    // Runs before each test and each data row. The order follows the dependencies: the site is
    // reset before the new desk is installed on it, the user is logged in, and the shift is stored
    // before the session is built around it.
    void init()
    {
        // An earlier row may have left the language at Arabic, and many expectations here are
        // written as English text.
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        // Tests expect exactly one create_payment_entry request, or none, so requests of an
        // earlier test must not be counted.
        m_site.reset();
        // A fresh desk holds no entries of an earlier test. The older ones stay in the vector
        // until the run ends.
        m_desks.emplace_back();
        m_desk = &m_desks.back();
        m_desk->install(m_site);
        // The customer field's chooser lists for the signed-in user.
        waitForTask(m_environment.application().logIn(UserId, u"Cashier"_s, m_site.url(), u"token-1"_s, UserId));
        // The printer outlives the tests, so its list of documents is emptied here for the count
        // of printed receipts to start at zero.
        m_printer->dialog.documents.clear();
        m_printer->dialog.accept = true;
        m_documentsOpened.clear();
        m_closeShiftRequests = 0;
        auto reachability = std::make_unique<SwitchedReachability>();
        // Taken before the move below, after which the local pointer is empty.
        m_reachability = reachability.get();
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::move(reachability), ReachabilitySettings{}, nullptr);
        // A new name for each test, payment-screen-1, then payment-screen-2 and so on, so that a
        // shift or an offline entry stored by one test is not found by the next.
        auto controller = std::make_shared<POSDatabaseController>(u"payment-screen-%1"_s.arg(++m_siteNumber));
        auto shifts = waitForTask(controller->getPOSShiftRepository());
        // The same fixture is stored in the database and given to the session below, so both
        // describe the same open shift.
        waitForTask(shifts.createShift(UserId, ShiftFixtures::openShift()));
        POSProfileData profile;
        profile.posProfileId = u"Main POS"_s;
        m_session = std::make_shared<POSSession>(ShiftFixtures::openShift(), profile, controller);
    }

    // Qt Test calls this after a failed test too. Users go before what they use: the view reads
    // the page, and the page borrows the offline controller and was given the session. Resetting
    // the controller earlier would leave the page with a dangling reference.
    void cleanup()
    {
        m_harness.reset();
        m_page.reset();
        m_session.reset();
        m_offline.reset();
    }

    void aPaymentTypedAllocatedSubmittedAndPrintedByKeyboard()
    {
        QVERIFY(openScreen({1280, 800}));
        // The master data arrive from the site after the screen is shown, so the phase is waited
        // for. Before it, the modes of payment are not there to be checked.
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        harness().settle();
        QVERIFY(item(u"paymentEntryLandscape"_s));
        QVERIFY(!item(u"paymentEntryBottomBar"_s)->isVisible());
        // The first mode of payment chosen, receiving; nothing to submit yet, "new" works.
        QCOMPARE(item(u"paymentEntryModeOfPayment"_s)->property("currentText").toString(), u"Cash"_s);
        QVERIFY(item(u"paymentEntryMode_receive"_s)->property("checked").toBool());
        QVERIFY(!isUsable(u"landscapePaymentEntryPrimary"_s));
        QVERIFY(isUsable(u"landscapePaymentEntryNew"_s));
        // Its label reads on the light orange.
        QQuickItem *newEntry = item(u"landscapePaymentEntryNew"_s);
        // The fill is read from the button's background and the label from the first child of its
        // content item. Placing another item before the label in that button would make this
        // measure the wrong colour.
        const QColor fill = newEntry->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        const QColor label =
            newEntry->property("contentItem").value<QQuickItem *>()->childItems().constFirst()->property("color").value<QColor>();
        QVERIFY2(ColorContrast::ratio(label, fill) >= ColorContrast::LargeMinimum, qPrintable(label.name() + u" on "_s + fill.name()));
        // Everything under the customer is dimmed until one is chosen.
        QVERIFY(!item(u"paymentEntryMode_pay"_s)->isEnabled());

        chooseCustomer(u"CUST-0001"_s);
        QVERIFY(isUsable(u"paymentEntryMode_pay"_s));
        // A negative outstanding amount is listed as well, with its sign. textOf() has already
        // removed the direction mark that would spoil the comparison.
        QCOMPARE(textOf(u"invoiceOutstanding_ACC-SINV-2024-00103"_s), u"-50.00"_s);
        // Each column's title stands over its column: in a narrow table (the due date under the id), and
        // once the window widens enough for the date's own column.
        for (const QSize size : {QSize(1280, 800), QSize(1366, 768)}) {
            harness().window().resize(size);
            harness().root()->setSize(QSizeF(size));
            harness().settle();
            const bool dateColumn = item(u"invoiceHeader_dueDate"_s)->isVisible();
            // Pins the two widths to the two table forms: no date column at 1280, a date column at
            // 1366. Otherwise the loop could compare the same form twice.
            QCOMPARE(dateColumn, size.width() == 1366);
            for (const auto &[header, cell] : {std::pair{u"invoiceHeader_outstanding"_s, u"invoiceOutstanding_ACC-SINV-2024-00103"_s},
                                               std::pair{u"invoiceHeader_allocated"_s, u"invoiceAllocated_ACC-SINV-2024-00103"_s},
                                               std::pair{u"invoiceHeader_dueDate"_s, u"invoiceDueDate_ACC-SINV-2024-00103"_s}}) {
                const QQuickItem *title = item(header);
                const QQuickItem *value = item(cell);
                QVERIFY2(title && value, qPrintable(header));
                // At 1280 the due-date title is hidden and its pair is skipped, though both items
                // must still exist. At 1366 all three pairs are compared.
                if (!title->isVisible()) {
                    continue;
                }
                // Compared in scene coordinates because the title and the cell have different
                // parents, so their own x values are not comparable.
                QCOMPARE(title->mapToScene({0, 0}).x(), value->mapToScene({0, 0}).x());
                QCOMPARE(title->width(), value->width());
                QVERIFY2(title->mapToScene({0, 0}).y() < value->mapToScene({0, 0}).y(), qPrintable(header));
            }
        }
        harness().window().resize(1280, 800);
        harness().root()->setSize(QSizeF(1280, 800));
        harness().settle();
        QVERIFY(!item(u"invoicesSeeAll"_s)->isVisible());

        QVERIFY(harness().typeText(u"paymentEntryAmount"_s, u"200"_s));
        QCOMPARE(state().enteredAmount, 200.0);
        // Ticks allocate in the order they are made. Of the 200 typed, the first invoice takes
        // 150.00 and the second the 50.00 that is left. The two rows use Space and Return so that
        // both keys are covered.
        pressKey(u"invoiceTick_ACC-SINV-2024-00101"_s, Qt::Key_Space);
        pressKey(u"invoiceTick_ACC-SINV-2024-00102"_s, Qt::Key_Return);
        QCOMPARE(textOf(u"invoiceAllocated_ACC-SINV-2024-00101"_s), u"150.00"_s);
        QCOMPARE(textOf(u"invoiceAllocated_ACC-SINV-2024-00102"_s), u"50.00"_s);
        QVERIFY(item(u"invoiceTick_ACC-SINV-2024-00102"_s)->property("checked").toBool());
        QCOMPARE(textOf(u"paymentEntryTotalAllocated"_s), u"200.00 SAR"_s);
        QCOMPARE(textOf(u"paymentEntryUnallocated"_s), u"0.00 SAR"_s);
        // Unticking by the accessibility interface allocates again from the start.
        QAccessibleInterface *tick = QAccessible::queryAccessibleInterface(item(u"invoiceTick_ACC-SINV-2024-00101"_s));
        QVERIFY(tick && tick->actionInterface());
        // The invoice that took 150 drops out, so the whole 200 is dealt out again: the remaining
        // one takes its full 80 and 120 stays unallocated.
        tick->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        harness().settle();
        QCOMPARE(textOf(u"invoiceAllocated_ACC-SINV-2024-00101"_s), u"0.00"_s);
        QCOMPARE(textOf(u"invoiceAllocated_ACC-SINV-2024-00102"_s), u"80.00"_s);
        QCOMPARE(textOf(u"paymentEntryUnallocated"_s), u"120.00 SAR"_s);
        // Ticked again, this invoice now comes second. It gets the 120 left after the other one's
        // 80, not the 150 it had when it was first.
        pressKey(u"invoiceTick_ACC-SINV-2024-00101"_s, Qt::Key_Enter);

        QVERIFY(isUsable(u"landscapePaymentEntryPrimary"_s));
        pressKey(u"landscapePaymentEntryPrimary"_s, Qt::Key_Return);
        QTRY_COMPARE(state().printCounter, 1);
        harness().settle();
        // The request is read only after the print counter has risen, so it has surely been
        // recorded and first() has an element.
        const QJsonObject sent = QJsonDocument::fromJson(requestsTo(u"create_payment_entry"_s).first().body).object();
        QCOMPARE(sent.value(u"customer"_s).toString(), u"CUST-0001"_s);
        QCOMPARE(sent.value(u"total_amount"_s).toDouble(), 200.0);
        // The whole array is compared, which also fixes the order of ticking and rules out extra
        // fields. 80 and 120 add up to the 200 sent as the total.
        QCOMPARE(sent.value(u"sales_invoices"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"id"_s, u"ACC-SINV-2024-00102"_s}, {u"allocated_amount"_s, 80}},
                             QJsonObject{{u"id"_s, u"ACC-SINV-2024-00101"_s}, {u"allocated_amount"_s, 120}}}));
        // Submitting prints the receipt without a further key, so one document is there already.
        QCOMPARE(m_printer->dialog.documents.size(), 1);

        // Submitted: read-only, the primary button reprints with its count, "new" starts afresh.
        QCOMPARE(textOf(u"landscapePaymentEntryPrimary"_s), text(u"reprint"_s));
        QCOMPARE(item(u"landscapePaymentEntryPrimary"_s)->property("counter").toInt(), 1);
        QVERIFY(!item(u"paymentEntryAmount"_s)->isEnabled());
        QVERIFY(!item(u"paymentEntryCustomer"_s)->isEnabled());
        pressKey(u"landscapePaymentEntryPrimary"_s, Qt::Key_Space);
        QTRY_COMPARE(state().printCounter, 2);
        // The second press printed again without sending the entry a second time.
        QCOMPARE(requestsTo(u"create_payment_entry"_s).size(), 1);
        pressKey(u"landscapePaymentEntryNew"_s, Qt::Key_Return);
        QCOMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        QCOMPARE(textOf(u"paymentEntryAmount"_s), QString());
        // With no customer chosen the field shows its own label in place of a name.
        QCOMPARE(textOf(u"personSelectorTile"_s), text(u"customers"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void clearingTheCustomerEmptiesTheEntryForAnother()
    {
        QVERIFY(openScreen({400, 800}));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        chooseCustomer(u"CUST-0001"_s);
        QVERIFY(harness().typeText(u"paymentEntryAmount"_s, u"20"_s));
        pressKey(u"invoiceTick_ACC-SINV-2024-00101"_s, Qt::Key_Space);
        QCOMPARE(state().selectedInvoices.size(), 1);

        pressKey(u"personSelectorClear"_s, Qt::Key_Return);
        // Clearing takes effect within the key press, so these checks do not wait. Customer,
        // invoices and ticks must go together, or a tick could refer to an invoice of the customer
        // removed.
        QVERIFY(!state().selectedCustomer);
        QVERIFY(!state().hasInvoices());
        QVERIFY(state().selectedInvoices.isEmpty());
        QCOMPARE(textOf(u"personSelectorTile"_s), text(u"customers"_s));
        QVERIFY(!item(u"paymentEntryMode_pay"_s)->isEnabled());
        // The keys stay with the field, marked, so Enter opens the chooser again.
        QVERIFY(item(u"personSelectorTile"_s)->hasActiveFocus());
        // True only when the focus came by keyboard, which is what draws the mark.
        QVERIFY(item(u"personSelectorTile"_s)->property("visualFocus").toBool());

        // Another customer, found by typing part of the name as soon as the chooser opens, then Tab to the
        // row; its invoices load in the first one's place.
        QTest::keyClick(&harness().window(), Qt::Key_Return);
        QTRY_VERIFY(isUsable(u"listingPerson_CUST-0001"_s));
        // The letters go to whatever has focus, so this also shows that the search field takes the
        // keys without being clicked. The string_view keeps the closing null of the literal out of
        // the loop.
        for (const char letter : std::string_view("omar al")) {
            QTest::keyClick(&harness().window(), letter);
        }
        QTest::keyClick(&harness().window(), Qt::Key_Return);
        // Waiting for the second customer alone could succeed on the unfiltered list, where both
        // may be shown. The first one's row has to be gone too.
        QTRY_VERIFY(!item(u"listingPerson_CUST-0001"_s) && isUsable(u"listingPerson_CUST-0002"_s));
        // The number of stops between the search field and the row is left open, up to five. The
        // check after the loop fails if the row was not reached by then.
        for (int presses = 0; presses < 5 && !item(u"listingPerson_CUST-0002"_s)->hasActiveFocus(); ++presses) {
            QTest::keyClick(&harness().window(), Qt::Key_Tab);
        }
        QVERIFY(item(u"listingPerson_CUST-0002"_s)->hasActiveFocus());
        QTest::keyClick(&harness().window(), Qt::Key_Return);
        // The invoices were seen to be empty after clearing, so having some again means that the
        // new customer's have arrived.
        QTRY_VERIFY(state().hasInvoices() && !state().isLoadingInvoices);
        QCOMPARE(state().selectedCustomer->idText(), u"CUST-0002"_s);
        harness().settle();
        QVERIFY(item(u"invoiceTick_ACC-SINV-2024-00201"_s));
        QVERIFY(!item(u"invoiceTick_ACC-SINV-2024-00101"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    // Between them the rows cover both layouts and both languages. The "new" button has its own
    // name in each layout, so that name is part of the data.
    void everyControlInTheTabOrderIsNamed_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("newEntry");
        QTest::newRow("landscape, English") << QSize(1280, 800) << u"en"_s << u"landscapePaymentEntryNew"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s << u"portraitPaymentEntryNew"_s;
    }

    void everyControlInTheTabOrderIsNamed()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QString, newEntry);
        // Set before the screen is opened, so it is loaded in this language. The mirroring test
        // covers a change while the screen is open.
        m_environment.localizations().updateLanguageAndReloadApp(language);
        QVERIFY(openScreen(size));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        chooseCustomer(u"CUST-0001"_s);
        QVERIFY(harness().click(u"paymentEntryModeOfPayment"_s));
        harness().settle();
        QTest::keyClick(&harness().window(), Qt::Key_Escape);
        // Set through the cubit, as only the resulting controls matter here. The cheque brings the
        // reference fields and the deposit brings project and cost centre, so the walk below meets
        // all of them.
        m_page->cubit()->chooseModeOfPayment(u"Cheque"_s);
        m_page->cubit()->switchDepositMode();
        harness().settle();
        // The reference fields the mode asks for take their own row, below the amount.
        const auto top = [this](const QString &name) { return item(name)->mapToScene(QPointF()).y(); };
        // Compares the top of the date field with the bottom of the amount, allowing one pixel for
        // rounding. It is waited for because the row may take its place later.
        QTRY_VERIFY(top(u"paymentEntryReferenceDate"_s) > top(u"paymentEntryAmount"_s) + item(u"paymentEntryAmount"_s)->height() - 1);

        QStringList unnamed;
        QSet<QString> reached;
        QQuickItem *start = item(u"personSelectorTile"_s);
        start->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem *current = start;
        // The chain normally closes at the starting item. The limit of 80 steps ends the walk if
        // it loops somewhere else without coming back to the start.
        for (int step = 0; step < 80; ++step) {
            // A name made of blanks counts as none. Offenders are collected and reported together,
            // so one run shows the full list.
            if (accessibleName(current).trimmed().isEmpty()) {
                // The class name is added because a control without an accessible name may have no
                // object name either.
                unnamed << QString::fromLatin1(current->metaObject()->className()) + u" "_s + current->objectName();
            }
            reached.insert(current->objectName());
            current = current->nextItemInFocusChain(true);
            if (!current || current == start) {
                break;
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
        for (const QString &control :
             {u"paymentEntryCloseShift"_s, u"personSelectorClear"_s, u"paymentEntryMode_pay"_s,
              u"paymentEntryModeOfPayment"_s, u"paymentEntryAmountInput"_s, u"paymentEntryReferenceNumber"_s,
              u"paymentEntryReferenceDateRow"_s, u"paymentEntryDeposit"_s, u"paymentEntryProjectChoice"_s,
              u"paymentEntryCostCenterChoice"_s, newEntry}) {
            // The walk alone would pass if a control were left out of the chain altogether, so the
            // expected ones are looked up by name.
            QVERIFY2(reached.contains(control), qPrintable(control + u" is not in the Tab order"_s));
        }

        // The app bar's close-shift button and an invoice's document reach the opener.
        pressKey(u"paymentEntryCloseShift"_s, Qt::Key_Return);
        QCOMPARE(m_closeShiftRequests, 1);
        // The deposit switch, on since the start, turns off by keyboard and shows it.
        QVERIFY(item(u"paymentEntryDeposit"_s)->property("checked").toBool());
        // The switch was turned on through the cubit, so this also shows that the control follows
        // the state in both directions.
        pressKey(u"paymentEntryDeposit"_s, Qt::Key_Space);
        QTRY_VERIFY(!state().isDepositMode);
        QVERIFY(!item(u"paymentEntryDeposit"_s)->property("checked").toBool());
        pressKey(u"invoiceDocument_ACC-SINV-2024-00101"_s, Qt::Key_Space);
        QCOMPARE(m_documentsOpened.size(), 1);
        // The opener's callback joined title and path with a space, so the slash proves that a
        // path followed the invoice's id.
        QVERIFY(m_documentsOpened.first().startsWith(u"ACC-SINV-2024-00101 /"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void portraitWithItsBarTheWholeListAndAReference()
    {
        QVERIFY(openScreen({400, 800}));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        harness().settle();
        QVERIFY(item(u"paymentEntryPortrait"_s));
        QVERIFY(item(u"paymentEntryBottomBar"_s)->isVisible());
        QVERIFY(!isUsable(u"portraitPaymentEntryPrimary"_s));
        QVERIFY(isUsable(u"portraitPaymentEntryNew"_s));

        // A tap under the customer chooser before a customer is chosen says to choose one.
        const NoticesShown toasts(m_environment.toasts());
        QQuickItem *pay = item(u"paymentEntryMode_pay"_s);
        const QPointF tap = pay->mapToScene(QPointF(pay->width() / 2, pay->height() / 2));
        // Clicked by position in the window, because the button is disabled and the answer has to
        // come from the area it lies in.
        QTest::mouseClick(&harness().window(), Qt::LeftButton, {}, tap.toPoint());
        harness().settle();
        // The whole list is compared, so a second notice for the same tap would fail as well.
        QCOMPARE(toasts.messages(), QStringList{text(u"select_customer_first"_s)});

        chooseCustomer(u"CUST-0002"_s);
        // Six invoices: five rows and "see_all".
        QVERIFY(item(u"invoicesSeeAll"_s)->isVisible());
        QVERIFY(item(u"invoiceTick_ACC-SINV-2024-00205"_s));
        // The sixth row is not created at all, rather than created and hidden.
        QVERIFY(!item(u"invoiceTick_ACC-SINV-2024-00206"_s));
        QVERIFY(item(u"paymentEntryDeposit"_s)->isVisible());
        QVERIFY(harness().typeText(u"paymentEntryAmount"_s, u"10"_s));
        pressKey(u"invoicesSeeAll"_s, Qt::Key_Return);
        QTRY_VERIFY(isUsable(u"invoicesSearch"_s));
        QVERIFY(harness().typeText(u"invoicesSearch"_s, u"nothing"_s));
        QTRY_VERIFY(item(u"invoicesNoResults"_s)->isVisible());
        // This replaces the earlier search text. The rows the search leaves out are removed, as
        // the check for 00202 shows.
        QVERIFY(harness().typeText(u"invoicesSearch"_s, u"00201"_s));
        harness().settle();
        QVERIFY(!item(u"invoicesNoResults"_s)->isVisible());
        QVERIFY(!item(u"fullInvoiceTick_ACC-SINV-2024-00202"_s));
        // Ticking in the whole list allocates in the card behind it too.
        pressKey(u"fullInvoiceTick_ACC-SINV-2024-00201"_s, Qt::Key_Space);
        // The invoice takes the whole 10 typed on the screen behind. Both lists read the same
        // allocation, so the two texts have to agree.
        QCOMPARE(textOf(u"fullInvoiceAllocated_ACC-SINV-2024-00201"_s), u"10.00"_s);
        QCOMPARE(textOf(u"invoiceAllocated_ACC-SINV-2024-00201"_s), u"10.00"_s);
        // The header box acts on every loaded invoice, also those the search hides.
        pressKey(u"fullInvoiceTickAll"_s, Qt::Key_Space);
        // All six are selected although the search shows one row.
        QCOMPARE(state().selectedInvoices.size(), 6);
        QTest::keyClick(&harness().window(), Qt::Key_Escape);
        QTRY_VERIFY(!item(u"invoicesSearch"_s)->isVisible());

        // A mode of payment that needs a reference shows its fields; the reference goes out trimmed.
        m_page->cubit()->chooseModeOfPayment(u"Cheque"_s);
        harness().settle();
        QVERIFY(isUsable(u"paymentEntryReferenceNumber"_s));
        // Its message shows before anything is typed, and for blanks or more than 500 characters.
        const auto referenceError = [this] {
            QQuickItem *error = item(u"paymentEntryReferenceNumberError"_s);
            return error->isVisible() ? error->property("text").toString() : QString();
        };
        QCOMPARE(referenceError(), u"This field is required."_s);
        // Three blanks count as empty, because the text is trimmed before it is checked.
        QVERIFY(harness().typeText(u"paymentEntryReferenceNumber"_s, u"   "_s));
        QCOMPARE(referenceError(), u"This field is required."_s);
        // One character over the limit of 500. Only the end of the message is compared, where the
        // limit stands.
        QVERIFY(harness().typeText(u"paymentEntryReferenceNumber"_s, QString(501, u'7')));
        QVERIFY(referenceError().endsWith(u"500"_s));
        QVERIFY(harness().typeText(u"paymentEntryReferenceNumber"_s, u" CHQ 7 "_s));
        // The blanks at both ends go, and the one inside the reference stays.
        QCOMPARE(state().enteredReferenceNumber, u"CHQ 7"_s);
        QCOMPARE(referenceError(), QString());

        // Paying out: no deposit, the invoices reloaded for that direction.
        pressKey(u"paymentEntryMode_pay"_s, Qt::Key_Space);
        // The direction is checked along with the load, since the list for receiving already met
        // the other two conditions.
        QTRY_VERIFY(!state().isReceive() && state().hasInvoices() && !state().isLoadingInvoices);
        harness().settle();
        QVERIFY(!item(u"paymentEntryDeposit"_s)->isVisible());

        // Turned to landscape, the same entry shows in two panes.
        harness().window().resize(1280, 800);
        harness().root()->setSize({1280, 800});
        harness().settle();
        QVERIFY(item(u"paymentEntryLandscape"_s));
        // The landscape pane is filled from the state, which outlives the change of layout. That
        // is why the reference below appears trimmed, as "CHQ 7", and not as it was typed.
        QCOMPARE(textOf(u"paymentEntryAmount"_s), u"10"_s);
        QCOMPARE(textOf(u"invoiceHeader_outstanding"_s), text(u"outstanding"_s) + u" (SAR)"_s);
        QCOMPARE(textOf(u"paymentEntryReferenceNumber"_s), u"CHQ 7"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void theReferenceDateIsPickedWithinItsRange_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape") << QSize(1366, 768) << u"en"_s;
        QTest::newRow("portrait Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void theReferenceDateIsPickedWithinItsRange()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        QVERIFY(openScreen(size));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        chooseCustomer(u"CUST-0001"_s);
        m_page->cubit()->chooseModeOfPayment(u"Cheque"_s);
        harness().settle();
        QVERIFY(harness().typeText(u"paymentEntryReferenceNumber"_s, u"CHQ 7"_s));
        // A copy, not a reference, so it still holds the old date after the picker has been used.
        const QDateTime before = state().referenceDate();
        QCOMPARE(textOf(u"paymentEntryReferenceDateRow"_s), DateTimeHelper::asFullDate(before));

        // "done" before the wheels turn keeps the date and its time.
        QVERIFY(harness().click(u"paymentEntryReferenceDateRow"_s));
        QTRY_VERIFY(isUsable(u"paymentEntryReferenceDateDone"_s));
        QVERIFY(harness().click(u"paymentEntryReferenceDateDone"_s));
        // Waits until the picker is gone and not merely hidden, so that opening it again finds the
        // new one.
        QTRY_VERIFY(!item(u"paymentEntryReferenceDateDone"_s));
        QCOMPARE(state().referenceDate(), before);

        // By keys: nothing after today is offered, nor anything before 1 January of last year.
        pressKey(u"paymentEntryReferenceDateRow"_s, Qt::Key_Return);
        QTRY_VERIFY(isUsable(u"paymentEntryReferenceDateDone"_s));
        // Turned further than the wheel has values: a month has at most 31 days.
        const auto turn = [this](const QString &wheel, Qt::Key key) {
            // One press by pressKey(), which also gives the wheel the focus, and 31 in the loop
            // make 32. The wheel is expected to stop at its end and not to wrap round, so the
            // value returned is the last one offered.
            pressKey(wheel, key);
            for (int turns = 0; turns < 31; ++turns) {
                QTest::keyClick(&harness().window(), key);
            }
            harness().settle();
            return item(wheel)->property("value").toInt();
        };
        const QDate today = QDate::currentDate();
        // Year, month and day are turned in this order because each narrows the next. If today
        // were 14 March, this year would offer months up to 3, and March days up to 14. Going up,
        // last year opens January, and its first day is the lower limit.
        QCOMPARE(turn(u"yearWheel"_s, Qt::Key_Down), today.year());
        QCOMPARE(turn(u"monthWheel"_s, Qt::Key_Down), today.month());
        QCOMPARE(turn(u"dayWheel"_s, Qt::Key_Down), today.day());
        QCOMPARE(turn(u"yearWheel"_s, Qt::Key_Up), today.year() - 1);
        QCOMPARE(turn(u"monthWheel"_s, Qt::Key_Up), 1);
        QCOMPARE(turn(u"dayWheel"_s, Qt::Key_Up), 1);
        pressKey(u"paymentEntryReferenceDateDone"_s, Qt::Key_Space);
        QTRY_VERIFY(!item(u"paymentEntryReferenceDateDone"_s));
        // The keyboard is back on the row it left.
        QTRY_VERIFY(item(u"paymentEntryReferenceDateRow"_s)->hasActiveFocus());
        // Turning the wheels gives the day at midnight, unlike "done" on an untouched picker,
        // which keeps the time of day.
        const QDateTime firstDay(QDate(today.year() - 1, 1, 1), QTime(0, 0));
        QCOMPARE(state().referenceDate(), firstDay);
        QCOMPARE(textOf(u"paymentEntryReferenceDateRow"_s), DateTimeHelper::asFullDate(firstDay));

        // That day, at midnight, is the one sent.
        QVERIFY(harness().typeText(u"paymentEntryAmount"_s, u"30"_s));
        pressKey(u"invoiceTickAll"_s, Qt::Key_Space);
        // Each layout has its own primary button, and the shape of the window decides which one is
        // there.
        const QString primary = size.width() > size.height() ? u"landscapePaymentEntryPrimary"_s : u"portraitPaymentEntryPrimary"_s;
        pressKey(primary, Qt::Key_Return);
        QTRY_COMPARE(requestsTo(u"create_payment_entry"_s).size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(requestsTo(u"create_payment_entry"_s).first().body).object();
        QCOMPARE(sent.value(u"reference_number"_s).toString(), u"CHQ 7"_s);
        // The time is sent with milliseconds, so the chosen midnight ends in T00:00:00.000.
        QCOMPARE(sent.value(u"reference_date"_s).toString(), firstDay.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
        // The submission goes on after the request arrives. Waiting for the print keeps cleanup()
        // from taking the page away in the middle of it.
        QTRY_COMPARE(state().printCounter, 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void aDepositNamesItsProjectAndCostCentreInTheSelector_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape") << QSize(1366, 768) << u"en"_s;
        QTest::newRow("portrait Arabic") << QSize(720, 1280) << u"ar"_s;
    }

    void aDepositNamesItsProjectAndCostCentreInTheSelector()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        QVERIFY(openScreen(size));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        chooseCustomer(u"CUST-0001"_s);
        // The deposit is off when the screen opens. Turning it on brings the project and cost
        // centre fields used below.
        pressKey(u"paymentEntryDeposit"_s, Qt::Key_Space);
        QTRY_VERIFY(state().isDepositMode);
        const auto subtitle = [this](const QString &name) { return item(name)->property("subtitle").toString().trimmed(); };

        // By keys: the project's selector lists the projects; Return on one takes it.
        pressKey(u"paymentEntryProjectChoice"_s, Qt::Key_Return);
        // Rows are numbered from zero in the order shown: "Branch fit-out" is row 0 and "Delivery
        // fleet" row 1.
        QTRY_VERIFY(isUsable(u"generic_selector_item_1"_s));
        QCOMPARE(item(u"generic_selector_item_0"_s)->property("title").toString(), u"Branch fit-out"_s);
        pressKey(u"generic_selector_item_1"_s, Qt::Key_Return);
        QTRY_VERIFY(!item(u"generic_selector_list"_s));
        QCOMPARE(state().selectedProject->id, u"PRJ-0002"_s);
        QCOMPARE(subtitle(u"paymentEntryProjectChoice"_s), u"Delivery fleet"_s);
        // Opened again, the chosen one comes first and marked; choosing it again clears the choice.
        pressKey(u"paymentEntryProjectChoice"_s, Qt::Key_Space);
        QTRY_VERIFY(isUsable(u"generic_selector_item_0"_s));
        // The chosen project has moved from row 1 to row 0, so the same choice now has to be
        // pressed under the other number.
        QVERIFY(item(u"generic_selector_item_0"_s)->property("selected").toBool());
        QCOMPARE(item(u"generic_selector_item_0"_s)->property("title").toString(), u"Delivery fleet"_s);
        pressKey(u"generic_selector_item_0"_s, Qt::Key_Return);
        QTRY_VERIFY(!item(u"generic_selector_list"_s));
        QVERIFY(!state().selectedProject);
        QCOMPARE(subtitle(u"paymentEntryProjectChoice"_s), QString());

        // By pointer: the cost centre.
        QVERIFY(harness().click(u"paymentEntryCostCenterChoice"_s));
        QTRY_VERIFY(isUsable(u"generic_selector_item_1"_s));
        // The sheet or dialog slides in: the row is clicked once it stands still.
        QPointF standing;
        // Each try stores the present position and compares it with the one stored by the try
        // before. The condition holds once two tries in a row find the row in the same place.
        QTRY_VERIFY(std::exchange(standing, item(u"generic_selector_item_1"_s)->mapToScene({}))
                    == item(u"generic_selector_item_1"_s)->mapToScene({}));
        QVERIFY(harness().click(u"generic_selector_item_1"_s));
        QTRY_VERIFY(!item(u"generic_selector_list"_s));
        QCOMPARE(subtitle(u"paymentEntryCostCenterChoice"_s), u"Riyadh"_s);

        QVERIFY(harness().typeText(u"paymentEntryAmount"_s, u"30"_s));
        const QString primary = size.width() > size.height() ? u"landscapePaymentEntryPrimary"_s : u"portraitPaymentEntryPrimary"_s;
        pressKey(primary, Qt::Key_Return);
        QTRY_COMPARE(requestsTo(u"create_payment_entry"_s).size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(requestsTo(u"create_payment_entry"_s).first().body).object();
        // A missing key would give an undefined value, for which isNull() is false. This therefore
        // proves that the cleared project is sent explicitly as null.
        QVERIFY(sent.value(u"project"_s).isNull());
        // The field shows the title "Riyadh", while the request carries the id "Riyadh - DP".
        QCOMPARE(sent.value(u"cost_center"_s).toString(), u"Riyadh - DP"_s);
        QTRY_COMPARE(state().printCounter, 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void arabicMirrorsTheScreen()
    {
        QVERIFY(openScreen({1280, 800}));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        harness().settle();
        QQuickItem *amount = item(u"paymentEntryAmount"_s);
        QQuickItem *customer = item(u"paymentEntryCustomer"_s);
        // The starting point in English, with the payment pane on the left. Without it the later
        // comparison would not show that anything moved.
        QVERIFY(amount->mapToScene(QPointF()).x() < customer->mapToScene(QPointF()).x());

        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        // Makes the engine evaluate its translated bindings again, so the texts of the open screen
        // change without loading it anew. The two item pointers taken above are measured again
        // afterwards.
        harness().engine().retranslate();
        harness().settle();
        QCOMPARE(textOf(u"landscapePaymentEntryPrimary"_s), text(u"submit"_s));
        // Guards the line before it: if the Arabic text were missing and English came back, both
        // sides would match without any translation.
        QVERIFY(text(u"submit"_s) != u"Submit"_s);
        QVERIFY2(amount->mapToScene(QPointF()).x() > customer->mapToScene(QPointF()).x(),
                 "the payment pane did not move to the right-hand side");
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void theBackArrowAsksBeforeAnEntryIsLost()
    {
        QVERIFY(openScreen({1280, 800}));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        harness().settle();
        // The page only announces that it may be left. Nothing here closes it, so the same screen
        // can be used for all three presses of the arrow.
        QSignalSpy left(m_page.get(), &PaymentEntryPage::leaveAccepted);
        QSignalSpy asked(&m_environment.dialogs(), &AppDialogs::questionDialogRequested);

        // Nothing entered: the arrow leaves at once.
        pressKey(u"appBarBack"_s, Qt::Key_Space);
        QTRY_COMPARE(left.size(), 1);
        QCOMPARE(asked.size(), 0);

        // An amount typed: the user is asked, and "cancel" keeps the entry.
        QVERIFY(harness().typeText(u"paymentEntryAmount"_s, u"10"_s));
        // Both counts run on through the test. Refusing gives one question and leaves the count of
        // departures at 1, from the empty entry; accepting makes both 2.
        for (const bool accepted : {false, true}) {
            pressKey(u"appBarBack"_s, Qt::Key_Space);
            QTRY_COMPARE(asked.size(), accepted ? 2 : 1);
            QCOMPARE(asked.constLast().at(2).toString(), text(u"discard_payment_entry"_s));
            // Answers in place of the dialog. The first argument of the request identifies the
            // question and has to be passed back with the answer; the third is its text.
            m_environment.dialogs().questionDialogClosed(asked.constLast().at(0).toInt(), accepted);
            QTRY_COMPARE(left.size(), accepted ? 2 : 1);
        }
        // Accepting does not empty the entry: the amount is still in the state after the page has
        // given its signal.
        QCOMPARE(state().enteredAmount, 10.0);
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void anEntryTakenOfflineWaitsToBeSent()
    {
        QVERIFY(openScreen({1280, 800}));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        chooseCustomer(u"CUST-0001"_s);
        const NoticesShown toasts(m_environment.toasts());
        QVERIFY(harness().typeText(u"paymentEntryAmount"_s, u"30"_s));
        pressKey(u"invoiceTickAll"_s, Qt::Key_Space);
        // Sent only after the customer and the invoices have loaded, since those come from the
        // site.
        Q_EMIT m_reachability->statusChanged(false);
        pressKey(u"landscapePaymentEntryPrimary"_s, Qt::Key_Return);
        QTRY_VERIFY(state().isStoredOffline);
        harness().settle();
        QCOMPARE(toasts.messages(), QStringList{text(u"payment_entry_saved_offline"_s)});
        QVERIFY(!isUsable(u"landscapePaymentEntryPrimary"_s));
        // The site itself still runs, so an empty list shows that the entry was held back and not
        // that sending it failed.
        QVERIFY(requestsTo(u"create_payment_entry"_s).isEmpty());
        // Being online again is enough to send the stored entry; no key is pressed. The desk's own
        // list is awaited because the sending runs in the background.
        Q_EMIT m_reachability->statusChanged(true);
        QTRY_COMPARE(m_desk->entries().size(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }

    void aFailedLoadShowsItsMessage()
    {
        // Scripted before the screen is opened, as opening starts the load. One reply is given, so
        // the reload further down gets the desk's normal answer.
        m_site.script("GET", Api + u"get_payment_entry_master_data"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"No profile"_s)});
        QVERIFY(openScreen({400, 800}));
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::Error);
        harness().settle();
        QCOMPARE(textOf(u"paymentEntryError"_s), u"No profile"_s);
        QVERIFY(!item(u"paymentEntryBottomBar"_s)->isVisible());
        // On failure neither the bar nor the body is usable: the bar is hidden and the portrait
        // body is not created.
        QVERIFY(!item(u"paymentEntryPortrait"_s));
        // Portrait reloads from the keyboard as by pull-to-refresh.
        harness().root()->forceActiveFocus();
        // The key goes to the item with focus, which is why the root was given it first.
        QTest::keyClick(&harness().window(), Qt::Key_F5);
        QTRY_COMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        VIEW_HARNESS_VERIFY_CLEAN(harness());
    }
};

// Supplies main() and runs the private slots. The include after it is needed because a Q_OBJECT
// class defined in a source file has its generated code compiled with that file.
QTEST_MAIN(TestPaymentEntryScreen)
#include "tst_payment_entry_screen.moc"
