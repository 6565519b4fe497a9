// A customer payment entry against the fake site and a real database file: master data, unpaid
// invoices (stale answers dropped), allocation through the table model, submission with its local
// record and receipt, refusals, an entry the store could not record, and entries taken offline that
// the synchronisation sends once.

#include "../sales/printer_fakes.h"
#include "../shifts/shift_fixtures.h"

#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"
#include "fake_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/payment_entry/payment_entry_cubit.h"
#include "pos_v3/payment_entry/unpaid_invoices_model.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Answers every check with "reachable", whatever probes were configured. A test goes offline by
// emitting statusChanged through setOnline(), not by a failing check, so code that asks checkNow()
// during an "offline" stretch would still be told the site can be reached.
class SwitchedReachability : public ReachabilityChecker
{
public:
    void configure(QList<ReachabilityProbe>, std::chrono::milliseconds) override {}
    QCoro::Task<bool> checkNow() override { co_return true; }
    QCoro::Task<bool> probe(ReachabilityProbe) override { co_return true; }
};

// Collects what the cashier would have been shown. The error dialog returns at once, as if
// dismissed, so a submission never waits for a person. Toasts and errors are kept apart because
// the tests tell them apart: toasts carry refusals made before sending and the offline notice,
// errors carry a server refusal or a failed local record.
class FakeEntryDialogs : public PaymentEntryDialogs
{
public:
    void showToast(QString message) override { toasts.append(message); }
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors.append(message);
        co_return;
    }
    void showSnackbar(QString title, QString message) override { snackbars.append(title + u": "_s + message); }

    QStringList toasts;
    QStringList errors;
    QStringList snackbars;
};

// Put in front of the bare endpoint name, both when a request is looked up and when an answer is
// scripted.
const QString Api = u"/api/method/vexa_pos.api."_s;
// The same user opens the shift in init() and signs in through user(), so a recorded entry must
// carry this id.
const QString UserId = u"cashier@example.com"_s;
} // namespace

// The site and the printer last for the whole run, while the desk, the database, the session and
// the offline controller are new for each test. The figures asserted below rest on the fake
// listing: CUST-0001 has a credit note of -50 (00103), then invoices of 150 (00101) and 80
// (00102), and CUST-0002 has six open documents.
class TestPaymentEntryCubit : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Before the site, so that the site's threads stop before the desks go.
    std::vector<FakePaymentEntries> m_desks;
    FakeSite m_site;
    // Points at the newest element of m_desks and owns nothing. It is taken again after each
    // emplace_back() in init().
    FakePaymentEntries *m_desk = nullptr;
    std::unique_ptr<FakePrinter> m_printer;
    FakeEntryDialogs m_dialogs;
    // Owned by m_offline once init() has moved it there, so it may be used only between init() and
    // cleanup().
    SwitchedReachability *m_reachability = nullptr;
    std::unique_ptr<AppOfflineController> m_offline;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<PaymentEntryCubit> m_cubit;
    // Numbers the database name, so that no test opens the records an earlier one left behind.
    int m_siteNumber = 0;

    // Signals are public in Qt, so the test can emit this one on the fake's behalf.
    void setOnline(bool online) { Q_EMIT m_reachability->statusChanged(online); }
    QString text(const QString &key) { return m_environment.localizations().translate(key); }
    const PaymentEntryState &state() const { return m_cubit->state(); }

    // Compares the whole path, which carries no query, and keeps the order in which the site lists
    // its requests. first() and last() need a non-empty result, so wait for the request or finish
    // the submission before calling them.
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

    UserSessionData user() const
    {
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token-1"_s;
        user.userId = UserId;
        return user;
    }

    // Returns once the master data call has finished, whether it succeeded or not; the failure
    // test relies on that and looks at the state afterwards. A cubit made earlier in the same test
    // is replaced.
    PaymentEntryCubit &makeCubit()
    {
        m_cubit = std::make_unique<PaymentEntryCubit>(
            m_session, user(), PaymentEntryCubit::Services{m_dialogs, m_printer->service, *m_offline, 100ms});
        waitForTask(m_cubit->getMasterData());
        return *m_cubit;
    }

    static ListingItemOut customer(const QString &id)
    {
        ListingItemOut row;
        row.id = id;
        return row;
    }

    /// The customer chosen and its invoices loaded, as the screen does.
    void chooseCustomer(const QString &id)
    {
        // The load is awaited here, so the state is final when the helper returns.
        // m_cubit->chooseCustomer() starts the load by itself, and a test that calls it has to
        // poll instead.
        m_cubit->updateSelectedCustomer(customer(id));
        waitForTask(m_cubit->getUnpaidInvoices());
    }

    // Gives an empty list both when nothing was loaded and when the customer owes nothing. Tests
    // that need the difference look at state().invoices itself.
    QStringList invoiceIds() const
    {
        QStringList ids;
        for (const POSUnpaidInvoice &invoice : state().invoices.value_or(QList<POSUnpaidInvoice>())) {
            ids.append(*invoice.id);
        }
        return ids;
    }

    // Reads the store instead of the cubit's state. Entries still waiting to be sent are included,
    // so an offline entry counts here as soon as it is taken.
    std::vector<POSPaymentEntry> recordedEntries()
    {
        auto store = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(store.getShiftPaymentEntries(u"SHIFT-0001"_s));
    }

    // Counts the entries the server has not accepted yet, those it refused among them. It drops to
    // 0 only when the store has noted the acceptance.
    int waitingEntries()
    {
        auto store = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(store.getWaitingShiftPaymentEntryCount(u"SHIFT-0001"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must be set before init() creates the first POSDatabaseController, so that the database
        // files land in the temporary directory.
        setDatabasesPath(m_environment.tempPath());
        addListingEndpoints(m_site);
        // Growing the vector would move desks that the site's threads may still be using. One desk
        // is added for each test function or data row, fifteen at present, so raise the number
        // before the run comes to need more than 64.
        m_desks.reserve(64);
        QVERIFY(m_site.start());
        m_printer = std::make_unique<FakePrinter>(m_environment.localizations());
    }

    void init()
    {
        // The reset comes before install(), so that nothing the new desk sets up on the site is
        // cleared again.
        m_site.reset();
        m_desks.emplace_back();
        m_desk = &m_desks.back();
        m_desk->install(m_site);
        m_dialogs = FakeEntryDialogs();
        m_printer->dialog.documents.clear();
        // By default the dialog prints, so a submission that brings a receipt also raises the
        // print counter. A test that wants a cancelled dialog sets this to false itself.
        m_printer->dialog.accept = true;
        m_printer->renderer.pages.clear();
        auto reachability = std::make_unique<SwitchedReachability>();
        // The raw pointer has to be taken before the move below empties the unique_ptr.
        m_reachability = reachability.get();
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::move(reachability), ReachabilitySettings{}, nullptr);
        auto controller = std::make_shared<POSDatabaseController>(u"payments-%1"_s.arg(++m_siteNumber));
        auto shifts = waitForTask(controller->getPOSShiftRepository());
        // The shift is stored before any entry is taken, because entries are recorded and counted
        // under it as SHIFT-0001.
        waitForTask(shifts.createShift(UserId, ShiftFixtures::openShift()));
        POSProfileData profile;
        profile.posProfileId = u"Main POS"_s;
        m_session = std::make_shared<POSSession>(ShiftFixtures::openShift(), profile, controller);
    }

    // The order matters: the cubit was given a reference to *m_offline, so it has to go before the
    // offline controller does. The session is shared and goes in between.
    void cleanup()
    {
        m_cubit.reset();
        m_session.reset();
        m_offline.reset();
    }

    void masterDataStartAFreshEntry()
    {
        // Built here and not through makeCubit(), because the signal has to be connected before
        // the load starts; otherwise the Loading state would be missed.
        m_cubit = std::make_unique<PaymentEntryCubit>(
            m_session, user(), PaymentEntryCubit::Services{m_dialogs, m_printer->service, *m_offline, 100ms});
        QList<PaymentEntryState> states;
        connect(m_cubit.get(), &PaymentEntryCubit::stateChanged, this, [&] { states.append(m_cubit->state()); });
        waitForTask(m_cubit->getMasterData());
        // The count is exact: one change to Loading, one that ends the loading, and one after
        // which the form is ready. An extra notification fails the test as surely as a missing
        // one.
        QCOMPARE(states.size(), 3);
        QCOMPARE(states[0].phase(), PaymentEntryPhase::Loading);
        QVERIFY(!states[1].isLoading);
        QCOMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        QCOMPARE(state().selectedModeOfPaymentId(), u"Cash"_s);
        QCOMPARE(state().currencyTitle(), u"SAR"_s);
        QCOMPARE(state().modesOfPayment().size(), 3);
        QVERIFY(state().isReceive());
        QVERIFY(state().isInitState());
        QVERIFY(!state().canSubmit());
        // The query is compared as an ordered list of pairs, so an added or reordered parameter
        // shows up here.
        QCOMPARE(requestsTo(u"get_payment_entry_master_data"_s).first().query,
                 (QList<std::pair<QString, QString>>{{u"pos_profile"_s, u"Main POS"_s}}));

        // A reload starts afresh, the amount field included.
        m_cubit->enterAmount(u"50"_s);
        QCOMPARE(state().enteredAmount, 50.0);
        waitForTask(m_cubit->getMasterData());
        // The typed text and the parsed number are held separately. Clearing only one of them
        // would leave the field and the totals disagreeing.
        QCOMPARE(m_cubit->amountText(), QString());
        QCOMPARE(state().enteredAmount, 0.0);
    }

    // The expected column holds either a translation key or the server's own words. An empty list
    // of payment modes comes in a successful answer, so the cubit has to find that fault itself;
    // the other two rows are refusals by the server.
    void masterDataFailuresReplaceTheForm_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no modes of payment")
            << u"get_payment_entry_master_data"_s
            << FakeResponse::envelope(QJsonObject{{u"currency"_s, QJsonObject{{u"id"_s, u"SAR"_s}, {u"title"_s, u"SAR"_s}}},
                                                  {u"modes_of_payment"_s, QJsonArray()},
                                                  {u"projects"_s, QJsonArray()},
                                                  {u"cost_centers"_s, QJsonArray()}})
            << u"pos_no_payment_methods"_s;
        QTest::newRow("master data refused") << u"get_payment_entry_master_data"_s
                                             << FakeResponse::applicationError(417, u"ValidationError"_s, u"No profile"_s)
                                             << u"No profile"_s;
        // The listing's metadata is fetched as part of getMasterData(), so its refusal fails the
        // whole form even though the payment master data arrived.
        QTest::newRow("invoice metadata refused") << u"listing_metadata"_s
                                                  << FakeResponse::applicationError(417, u"ValidationError"_s, u"No listing"_s)
                                                  << u"No listing"_s;
    }
    void masterDataFailuresReplaceTheForm()
    {
        QFETCH(QString, endpoint);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, expected);
        // A scripted answer is used for the next matching request and then gone; later requests
        // get the usual answer again. It has to be in place before makeCubit() sends anything.
        m_site.script("GET", Api + endpoint, {answer});
        makeCubit();
        QCOMPARE(state().phase(), PaymentEntryPhase::Error);
        // Only the first row expects a translated text. A server message is shown as it came.
        QCOMPARE(state().errorTextValue(), expected == "pos_no_payment_methods"_L1 ? text(expected) : expected);
        QVERIFY(!state().masterData);
    }

    void unpaidInvoicesOfTheCustomerAndDirection()
    {
        makeCubit();
        chooseCustomer(u"CUST-0001"_s);
        QCOMPARE(state().phase(), PaymentEntryPhase::InvoicesLoaded);
        // Oldest due date first: the credit note, then the two invoices.
        QCOMPARE(invoiceIds(), (QStringList{u"ACC-SINV-2024-00103"_s, u"ACC-SINV-2024-00101"_s, u"ACC-SINV-2024-00102"_s}));
        // A credit note keeps its negative sign all the way from the listing; the allocation tells
        // the two kinds of document apart by it.
        QCOMPARE(state().invoices->first().outstandingAmount, -50.0);
        const RecordedRequest request = requestsTo(u"listing"_s).last();
        // The list is asked for in one page, from offset 0 with a count of 9999, since ticking all
        // and the allocation work on the loaded list. The mode travels as plain text and the
        // statuses as one JSON array in text form.
        QCOMPARE(request.query,
                 (QList<std::pair<QString, QString>>{{u"business_object"_s, u"sales-invoice"_s},
                                                     {u"offset"_s, u"0"_s},
                                                     {u"count"_s, u"9999"_s},
                                                     {u"pos_profile"_s, u"Main POS"_s},
                                                     {u"customer_id"_s, u"CUST-0001"_s},
                                                     {u"mode"_s, u"Receive"_s},
                                                     {u"status"_s, u"[\"Overdue\",\"Unpaid\",\"Partly Paid\",\"Credit Note Issued\"]"_s},
                                                     {u"sort"_s, u"due_date_asc"_s}}));

        // Deposit mode is switched on first, to show that changing the direction switches it off
        // again.
        m_cubit->switchDepositMode();
        QVERIFY(state().isDepositMode);
        m_cubit->chooseMode(u"Pay"_s);
        // chooseMode() starts the reload by itself and is not awaited here, so the test polls
        // until the flag drops.
        QTRY_VERIFY(!state().isLoadingInvoices);
        QVERIFY(!state().isDepositMode);
        // In the paying direction only the credit note is left, as that is what the customer can
        // be paid for.
        QCOMPARE(invoiceIds(), QStringList{u"ACC-SINV-2024-00103"_s});

        // A customer without unpaid invoices has an empty list, not none.
        chooseCustomer(u"CUST-0003"_s);
        QVERIFY(state().invoices && state().invoices->isEmpty());

        m_site.script("GET", Api + u"listing"_s, {FakeResponse::applicationError(417, u"ValidationError"_s, u"Listing down"_s)});
        chooseCustomer(u"CUST-0002"_s);
        QCOMPARE(state().phase(), PaymentEntryPhase::Error);
        QCOMPARE(state().errorTextValue(), u"Listing down"_s);

        m_cubit->clearCustomer();
        QVERIFY(!state().hasCustomer());
        // With no customer there is no list at all, which differs from the empty list of CUST-0003
        // above.
        QVERIFY(!state().invoices);
    }

    void anAnswerForAnEarlierChoiceIsDropped()
    {
        makeCubit();
        QJsonObject stale{{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, u"STALE-1"_s}}}}};
        // Only the first listing request is held back. The second customer's answer is not
        // delayed, so the answers arrive in the opposite order to the questions.
        m_site.script("GET", Api + u"listing"_s, {FakeResponse::envelope(stale).delayedBy(400ms)});
        m_cubit->chooseCustomer(customer(u"CUST-0001"_s));
        // The second choice must wait until the first request has reached the site. Otherwise the
        // second request could take the delayed answer and the order under test would not arise.
        QTRY_COMPARE(requestsTo(u"listing"_s).size(), 1);
        QVERIFY(!state().invoices);
        m_cubit->chooseCustomer(customer(u"CUST-0002"_s));
        QTRY_COMPARE(invoiceIds().size(), 6);
        QTest::qWait(600); // the stale answer, 400 ms late, has come by then: it may not show
        QCOMPARE(invoiceIds().size(), 6);
        QCOMPARE(state().selectedCustomer->idText(), u"CUST-0002"_s);
        // Dropping the late answer must not leave the loading flag on.
        QVERIFY(!state().isLoadingInvoices);
    }

    void allocationThroughTheTable()
    {
        makeCubit();
        UnpaidInvoicesModel model;
        // Watches the model through everything that follows and fails the test if its signals and
        // its row counts ever disagree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two rows for three invoices, so that hasMore() is true. The limit concerns only what is
        // shown; ticking all and the totals still cover the third invoice.
        model.setRowLimit(2);
        model.setCubit(m_cubit.get());
        chooseCustomer(u"CUST-0001"_s);
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(model.hasMore());
        QCOMPARE(model.headerData(UnpaidInvoicesModel::OutstandingColumn, Qt::Horizontal).toString(),
                 text(u"outstanding"_s) + u" (SAR)"_s);
        QCOMPARE(model.data(model.index(0, UnpaidInvoicesModel::OutstandingColumn)).toString(), u"-50.00"_s);

        QSignalSpy allocations(m_cubit.get(), &PaymentEntryCubit::allocationChanged);
        m_cubit->enterAmount(u"200"_s);
        m_cubit->tickInvoice(u"ACC-SINV-2024-00101"_s);
        m_cubit->tickInvoice(u"ACC-SINV-2024-00102"_s);
        // Row 1 is invoice 00101, because the credit note takes row 0. Ticked first, it gets its
        // full 150 of the 200, and 00102 gets the remaining 50 of its 80.
        QCOMPARE(model.data(model.index(1, 0), UnpaidInvoicesModel::AllocatedRole).toString(), u"150.00"_s);
        QCOMPARE(model.data(model.index(1, UnpaidInvoicesModel::TickColumn), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(state().selectedInvoices.last().allocatedAmount->value(), 50.0);
        QCOMPARE(m_cubit->totalAllocatedText(), u"200.00"_s);
        QCOMPARE(m_cubit->unallocatedText(), u"0.00"_s);
        QVERIFY(!allocations.isEmpty());

        // Unticking allocates again from the start.
        model.toggle(1);
        QCOMPARE(state().invoices->at(1).allocatedAmount->value(), 0.0);
        // With 00101 out, 00102 is no longer held to the 50 left over before. It starts from the
        // whole 200, takes all of its 80 and leaves 120.
        QCOMPARE(state().invoices->at(2).allocatedAmount->value(), 80.0);
        QCOMPARE(m_cubit->unallocatedText(), u"120.00"_s);

        // The header box ticks every loaded invoice in list order, the credit note first.
        QVERIFY(!model.allSelected());
        model.toggleAll();
        QVERIFY(model.allSelected());
        // The credit note adds 50 to the 200 paid, giving 250. The invoices take 150 and 80, so 20
        // is left, and the net total is -50 + 150 + 80 = 180.
        QCOMPARE(state().invoices->at(0).allocatedAmount->value(), -50.0);
        QCOMPARE(state().invoices->at(1).allocatedAmount->value(), 150.0);
        QCOMPARE(state().invoices->at(2).allocatedAmount->value(), 80.0);
        QCOMPARE(m_cubit->totalAllocatedText(), u"180.00"_s);
        QCOMPARE(m_cubit->unallocatedText(), u"20.00"_s);
        // Since every invoice is ticked by now, the same call clears them all.
        model.toggleAll();
        QVERIFY(state().selectedInvoices.isEmpty());

        // The search keeps matching ids; the header box still acts on all.
        model.setRowLimit(0);
        // The spaces around the text are ignored, and part of an id is enough to match.
        model.setSearchText(u" 00102 "_s);
        QCOMPARE(model.rowCount(), 1);
        model.toggleAll();
        // One row is visible, yet all three are ticked.
        QCOMPARE(state().selectedInvoices.size(), 3);
        model.setSearchText(u"nothing"_s);
        QVERIFY(model.isEmpty());
        // A new list drops the search.
        chooseCustomer(u"CUST-0002"_s);
        QCOMPARE(model.searchText(), QString());
        QCOMPARE(model.rowCount(), 6);
    }

    void theScreensBindTheEntryAndItsTable()
    {
        makeCubit();
        ViewHarness harness;
        // Uses the entry from QML through its properties alone. Every binding allows for a null
        // cubit, because the root is created first and gets its cubit afterwards. Writing
        // amountText stands for typing in the field, and the table shares the cubit with the root.
        QQuickItem *root = harness.loadData(R"(
            import QtQuick
            import VexaSell.PaymentEntry
            Item {
                id: root
                property PaymentEntryCubit cubit
                readonly property bool invoicesShown: cubit !== null && cubit.state.phase === PaymentEntryPhase.InvoicesLoaded
                readonly property string customer: cubit !== null ? cubit.state.selectedCustomer.id : ""
                readonly property string total: cubit !== null ? cubit.totalAllocatedAmount : ""
                readonly property string unallocated: cubit !== null ? cubit.unallocatedAmount : ""
                readonly property bool canSubmit: cubit !== null && cubit.state.canSubmit
                readonly property bool more: table.hasMore
                readonly property bool all: table.allSelected
                UnpaidInvoicesModel { id: table; objectName: "table"; cubit: root.cubit; rowLimit: 2 }
                function pay() { cubit.amountText = "100"; table.toggle(1); }
            }
        )");
        QVERIFY(root);
        // Set before the customer is chosen, so the values checked below can only be right if the
        // bindings follow the cubit's change signals.
        root->setProperty("cubit", QVariant::fromValue(m_cubit.get()));
        chooseCustomer(u"CUST-0001"_s);
        QVERIFY(root->property("invoicesShown").toBool());
        QCOMPARE(root->property("customer").toString(), u"CUST-0001"_s);
        QVERIFY(root->property("more").toBool());
        // Row 1 is invoice 00101, which owes 150, so it takes the whole 100 and nothing stays
        // unallocated.
        QVERIFY(QMetaObject::invokeMethod(root, "pay"));
        QCOMPARE(root->property("total").toString(), u"100.00"_s);
        QCOMPARE(root->property("unallocated").toString(), u"0.00"_s);
        QVERIFY(root->property("canSubmit").toBool());
        QVERIFY(!root->property("all").toBool());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void anEntryIsSentRecordedAndPrinted()
    {
        makeCubit();
        chooseCustomer(u"CUST-0001"_s);
        m_cubit->enterAmount(u"200"_s);
        m_cubit->tickInvoice(u"ACC-SINV-2024-00101"_s);
        m_cubit->tickInvoice(u"ACC-SINV-2024-00102"_s);
        // No reference date is chosen in this test, so the cubit has to supply the current time.
        // The second taken off allows for rounding between the two clock readings.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        waitForTask(m_cubit->submitPaymentEntry());

        QCOMPARE(m_desk->entries().size(), 1);
        const QByteArray body = requestsTo(u"create_payment_entry"_s).first().body;
        const QJsonObject sent = QJsonDocument::fromJson(body).object();
        // Compared as bytes, because a parsed QJsonObject does not keep the order of its keys. The
        // start is cut off just before the date, which differs from run to run.
        const QByteArray expectedStart = "{\"pos_profile\":\"Main POS\",\"mode_of_payment\":\"Cash\",\"customer\":\"CUST-0001\","
                                         "\"mode\":\"Receive\",\"print_format_type\":\"desktop\",\"total_amount\":200,"
                                         "\"reference_number\":\"\",\"reference_date\":\"";
        QVERIFY(body.startsWith(expectedStart));
        const QDateTime referenceDate = QDateTime::fromString(sent.value(u"reference_date"_s).toString(), Qt::ISODateWithMs);
        QVERIFY(referenceDate >= before);
        // The default "null" comes back for a value that is not a string, so this passes only when
        // an empty string was really sent, not a null or a missing key.
        QCOMPARE(sent.value(u"project"_s).toString(u"null"_s), QString());
        QCOMPARE(sent.value(u"cost_center"_s).toString(u"null"_s), QString());
        QCOMPARE(sent.value(u"open_shift"_s).toString(), u"SHIFT-0001"_s);
        QCOMPARE(sent.value(u"sales_invoices"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"id"_s, u"ACC-SINV-2024-00101"_s}, {u"allocated_amount"_s, 150}},
                             QJsonObject{{u"id"_s, u"ACC-SINV-2024-00102"_s}, {u"allocated_amount"_s, 50}}}));
        // The desk has booked the share: 80 owed less 50 allocated.
        QCOMPARE(m_desk->outstanding(u"ACC-SINV-2024-00102"_s), 30.0);

        const std::vector<POSPaymentEntry> recorded = recordedEntries();
        QCOMPARE(recorded.size(), 1u);
        QCOMPARE(recorded[0].customerId, u"CUST-0001"_s);
        QCOMPARE(recorded[0].currency, u"SAR"_s);
        QCOMPARE(recorded[0].mode, u"Receive"_s);
        QCOMPARE(recorded[0].modeOfPayment, u"Cash"_s);
        QCOMPARE(recorded[0].amount, 200.0);
        QCOMPARE(recorded[0].userId, UserId);

        QCOMPARE(state().phase(), PaymentEntryPhase::Submitted);
        QCOMPARE(state().paymentEntryId(), u"ACC-PAY-2024-00001"_s);
        QCOMPARE(m_printer->dialog.documents.size(), 1);
        // The server's PDF reached the print dialog as bytes; every PDF file starts with this
        // mark.
        QVERIFY(m_printer->dialog.documents.first().startsWith("%PDF"));
        QCOMPARE(state().printCounter, 1);
        QCOMPARE(state().printLabelKey(), u"reprint"_s);
        QVERIFY(!state().isSubmitting);
        QVERIFY(!state().isPrinting);

        // Sent once: a second press changes nothing; a reprint needs no right.
        waitForTask(m_cubit->submitPaymentEntry());
        QCOMPARE(m_desk->entries().size(), 1);
        waitForTask(m_cubit->printReceipt());
        QCOMPARE(state().printCounter, 2);

        // "New" keeps the master data only.
        m_cubit->startNewEntry();
        QCOMPARE(state().phase(), PaymentEntryPhase::MasterDataLoaded);
        QCOMPARE(state().printCounter, 0);
        QVERIFY(!state().hasCustomer());
    }

    void aReceiptPrintsOnlyWhenTheDialogPrints()
    {
        // Without a PDF from the desk the receipt is laid out locally, so the test looks at the
        // renderer's pages instead of the dialog's documents.
        m_desk->setReceiptPdf(false);
        makeCubit();
        chooseCustomer(u"CUST-0002"_s);
        m_cubit->enterAmount(u"10"_s);
        m_cubit->tickAllInvoices();
        m_printer->dialog.accept = false;
        waitForTask(m_cubit->submitPaymentEntry());
        // The page is rendered before the dialog is answered, so it exists even though printing
        // was cancelled. The counter stays at 0 and the button keeps saying "print", not
        // "reprint".
        QCOMPARE(m_printer->renderer.pages.size(), 1);
        QVERIFY(m_printer->renderer.pages.first().contains(u"Payment ACC-PAY-2024-00001"_s));
        QCOMPARE(state().printCounter, 0);
        QCOMPARE(state().printLabelKey(), u"print"_s);
        m_printer->dialog.accept = true;
        waitForTask(m_cubit->printReceipt());
        QCOMPARE(state().printCounter, 1);
    }

    void aDepositWithItsReference()
    {
        makeCubit();
        chooseCustomer(u"CUST-0001"_s);
        m_cubit->chooseModeOfPayment(u"Cheque"_s);
        QVERIFY(state().needsReference());
        m_cubit->enterAmount(u"75.5"_s);
        m_cubit->switchDepositMode();
        waitForTask(m_cubit->submitPaymentEntry());
        // Deposit mode lifts the need for invoices but not for the reference of a cheque. The
        // refusal leaves the entry as it was, so it can be completed and submitted again below.
        QCOMPARE(m_dialogs.toasts, QStringList{text(u"reference_no_is_required"_s)});
        QVERIFY(requestsTo(u"create_payment_entry"_s).isEmpty());

        // A picked day goes out at its midnight.
        m_cubit->enterReferenceNumber(u"  CHQ-0042 "_s);
        // A time late in the day is picked so that the cut to midnight shows in what is sent.
        m_cubit->chooseReferenceDate(QDateTime(QDate(2024, 5, 6), QTime(23, 59, 59)));
        m_cubit->chooseProject(u"PRJ-0002"_s);
        waitForTask(m_cubit->submitPaymentEntry());
        const QJsonObject sent = QJsonDocument::fromJson(requestsTo(u"create_payment_entry"_s).first().body).object();
        QCOMPARE(sent.value(u"reference_number"_s).toString(), u"CHQ-0042"_s);
        QCOMPARE(sent.value(u"reference_date"_s).toString(), u"2024-05-06T00:00:00.000"_s);
        QCOMPARE(sent.value(u"project"_s).toString(), u"PRJ-0002"_s);
        // With a project chosen, the cost centre left open goes out as null. In the earlier test,
        // where neither was chosen, both went out as empty strings.
        QVERIFY(sent.value(u"cost_center"_s).isNull());
        QCOMPARE(sent.value(u"sales_invoices"_s).toArray(), QJsonArray());
        QVERIFY(state().hasReceipt());
    }

    void aRefusedEntryIsNotRecorded()
    {
        makeCubit();
        chooseCustomer(u"CUST-0001"_s);
        waitForTask(m_cubit->submitPaymentEntry());
        // Nothing was typed yet, so the amount is the first thing refused, ahead of the missing
        // invoice.
        QCOMPARE(m_dialogs.toasts, QStringList{text(u"short_paid_amount"_s)});
        // Beyond the ceiling the refusal says so, and nothing is sent.
        m_cubit->enterAmount(u"1"_s + QString(23, u'0'));
        waitForTask(m_cubit->submitPaymentEntry());
        QCOMPARE(m_dialogs.toasts.last(), u"The most this field takes is 999999999.99."_s);
        QVERIFY(requestsTo(u"create_payment_entry"_s).isEmpty());
        m_cubit->enterAmount(u"20"_s);
        waitForTask(m_cubit->submitPaymentEntry());
        QCOMPARE(m_dialogs.toasts.last(), text(u"invoices_allocation_is_required"_s));

        m_cubit->tickInvoice(u"ACC-SINV-2024-00101"_s);
        // Scripted for one request only, and set after the local refusals above, which send
        // nothing and so cannot use it up.
        m_site.script("POST", Api + u"create_payment_entry"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Invoice already paid"_s)});
        waitForTask(m_cubit->submitPaymentEntry());
        QCOMPARE(m_dialogs.errors, QStringList{u"Invoice already paid"_s});
        QVERIFY(recordedEntries().empty());
        QVERIFY(!state().hasReceipt());
        // A refusal by the server leaves the entry open, so the cashier can correct it and try
        // again.
        QVERIFY(state().canSubmit());
        QVERIFY(m_printer->dialog.documents.isEmpty());
    }

    void anAcceptedEntryTheStoreCannotRecordIsNotSentAgain()
    {
        makeCubit();
        chooseCustomer(u"CUST-0001"_s);
        m_cubit->enterAmount(u"20"_s);
        m_cubit->tickInvoice(u"ACC-SINV-2024-00101"_s);
        auto database = waitForTask(m_session->dbController().database());
        // The trigger makes the local insert fail after the server has already accepted the entry.
        // Nothing else in the store is touched.
        database->connection().execute(u"CREATE TRIGGER full_disk BEFORE INSERT ON POSPaymentEntryEntity "
                                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_s);
        waitForTask(m_cubit->submitPaymentEntry());
        // Removed before the second press, so that the entry is held back by its receipt and not
        // by the store still failing.
        database->connection().execute(u"DROP TRIGGER full_disk"_s);
        QCOMPARE(m_desk->entries().size(), 1);
        QVERIFY(state().hasReceipt());
        QCOMPARE(m_dialogs.errors.size(), 1);
        // The message names the server's id, the only trace the cashier has of an entry that is
        // missing from the local store.
        QVERIFY(m_dialogs.errors.first().contains(u"ACC-PAY-2024-00001"_s));
        QCOMPARE(state().printCounter, 1);
        waitForTask(m_cubit->submitPaymentEntry());
        QCOMPARE(m_desk->entries().size(), 1);
    }

    void anEntryTakenOfflineIsSentOnce()
    {
        makeCubit();
        chooseCustomer(u"CUST-0002"_s);
        m_cubit->enterAmount(u"350"_s);
        m_cubit->tickAllInvoices();
        setOnline(false);
        waitForTask(m_cubit->submitPaymentEntry());
        QVERIFY(state().isStoredOffline);
        QCOMPARE(state().phase(), PaymentEntryPhase::Submitted);
        QCOMPARE(m_dialogs.toasts, QStringList{text(u"payment_entry_saved_offline"_s)});
        QVERIFY(requestsTo(u"create_payment_entry"_s).isEmpty());
        // Counted for the shift at once; waiting to be sent.
        QCOMPARE(recordedEntries().size(), 1u);
        QCOMPARE(waitingEntries(), 1);
        // The cubit's synchroniser learns of the stored entry a little later, so its count is
        // polled.
        QTRY_COMPARE(m_cubit->syncController().unsyncedCount(), 1);
        waitForTask(m_cubit->submitPaymentEntry());

        // A second synchroniser (another screen) runs beside the cubit's: still sent once.
        POSSyncTransactionController other(m_session, 50ms, user(), *m_offline);
        // Both synchronisers listen to the same offline controller, so both hear of the connection
        // at the same moment and compete for the one waiting entry.
        setOnline(true);
        QTRY_COMPARE(m_desk->entries().size(), 1);
        // Polled separately, since the store notes the acceptance only after the desk has booked
        // the entry.
        QTRY_COMPARE(waitingEntries(), 0);
        waitForTask(other.syncNow());
        QTest::qWait(300); // time for a second sending, were one made
        QCOMPARE(m_desk->entries().size(), 1);
        // The requests are counted besides the booked entries, so a second sending would be
        // noticed even if the desk did not book it.
        QCOMPARE(requestsTo(u"create_payment_entry"_s).size(), 1);
        const QJsonObject sent = m_desk->entries().first().body;
        QCOMPARE(sent.value(u"total_amount"_s).toDouble(), 350.0);
        // Six invoices were ticked, but an invoice that gets no share of the 350 is not named in
        // the request.
        QCOMPARE(sent.value(u"sales_invoices"_s).toArray().size(), 2);
        // Sending settles the record that was waiting and does not add a second one.
        QCOMPARE(recordedEntries().size(), 1u);
    }

    void anEntryTheServerRefusesLaterWaitsAsRefused()
    {
        makeCubit();
        chooseCustomer(u"CUST-0001"_s);
        m_cubit->enterAmount(u"20"_s);
        m_cubit->tickInvoice(u"ACC-SINV-2024-00101"_s);
        setOnline(false);
        waitForTask(m_cubit->submitPaymentEntry());
        m_site.script("POST", Api + u"create_payment_entry"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Shift closed"_s)});
        POSSyncTransactionController sync(m_session, 10s, user(), *m_offline);
        // The cubit goes before the connection returns, which leaves `sync` as the one sender, so
        // the request count below is exact. The entry survives because it lives in the store, not
        // in the cubit.
        m_cubit.reset();
        setOnline(true);
        QTRY_COMPARE(requestsTo(u"create_payment_entry"_s).size(), 1);
        QTRY_COMPARE(waitingEntries(), 1);
        // The refused one goes with the failed-sync retries.
        auto store = waitForTask(m_session->dbController().getPOSTransactionRepository());
        // The argument decides whether refused entries are included: an ordinary round passes over
        // them, so a refusal is not sent again and again.
        QVERIFY(waitForTask(store.getWaitingPaymentEntries(false)).empty());
        QCOMPARE(waitForTask(store.getWaitingPaymentEntries(true)).size(), 1u);
        // Asking for a synchronisation by hand takes up the refused entry too. The scripted
        // refusal has been used, so this time the desk accepts it.
        waitForTask(sync.syncNow());
        QCOMPARE(m_desk->entries().size(), 1);
        QCOMPARE(waitingEntries(), 0);
    }
};

// Needs a GUI application, unlike the rules test, because the view harness loads Qt Quick items.
QTEST_MAIN(TestPaymentEntryCubit)
#include "tst_payment_entry_cubit.moc"
