/*
 * Runs the customer service against a fake site and databases in a temporary folder, checking how
 * it creates, edits and selects customers and shows their balance. Each test calls open() first,
 * which rebuilds the session and service with an online flag, and scripts the site's answers. It
 * then waits for the service's tasks to finish. Results are read from several sides: the returned
 * value, the requests the site recorded, the customer in the database, the current transaction and
 * the messages caught in place of dialogs.
 */
#include "pos_v3/services/customer_service.h"

#include "app/core/app_localizations.h"
#include "fake_customer_desk.h"
#include "fake_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
QString path(const QString &endpoint)
{
    return u"/api/method/vexa_pos.api."_s + endpoint;
}

// Keeps errors and toasts apart because the tests tell them apart: an offline refusal is an error
// dialog, while a refusal by the server is a toast.
class RecordingDialogs : public CustomerDialogs
{
public:
    QStringList errors;
    QStringList toasts;

    // Finishes at once, so a service method that awaits the dialog goes on without anyone closing
    // it.
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors.append(message);
        co_return;
    }
    void showToast(QString message) override { toasts.append(message); }
};

// The id is a placeholder that the server's id replaces on creation. The phone is the parameter
// because a second customer with a stored phone is refused, so tests that create several choose
// different ones.
POSCustomer newCustomer(const QString &phone)
{
    POSCustomer customer;
    customer.id = u"provisional"_s;
    customer.title = u"New customer"_s;
    customer.customerType = TitledItem{u"Individual"_s, u"Individual"_s};
    customer.phone = phone;
    customer.creditLimit = 500;
    return customer;
}

// The company credit limit stays 0, which is why the balances expected from the server end in 0.
QJsonObject balanceAnswer(double unpaid, double limit)
{
    return {{u"company"_s, u"Demo Co"_s},
            {u"total_unpaid"_s, unpaid},
            {u"credit_limit"_s, limit},
            {u"company_credit_limit"_s, 0}};
}
} // namespace

class TestCustomerService : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    // Declared before the service, which is built on it and so must be destroyed first.
    std::shared_ptr<POSSession> m_session;
    RecordingDialogs m_dialogs;
    std::unique_ptr<CustomerService> m_service;
    // Gives each open() its own database name, customers-1, customers-2 and so on, so customers
    // stored by one test are not found by the next.
    int m_siteNumber = 0;

    /// A loaded transaction with the online flag, through the service of a sale.
    void open(bool online, POSProfileData profile = {})
    {
        // The service goes before the session it was built on.
        m_service.reset();
        m_session.reset();
        // Empties the recorded messages but keeps the object itself, which is handed to the new
        // service below.
        m_dialogs = {};
        m_site.reset();
        // Changes only the copy passed by value; a test that reuses its own profile afterwards
        // sees it unchanged.
        profile.posProfileId = u"POS-1"_s;
        auto controller = std::make_shared<POSDatabaseController>(u"customers-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-1"_s, {}, {}}, profile, controller);
        m_session->resetCurrentTransaction(online);
        const auto loaded = std::make_shared<LoadedState>(profile, std::make_shared<PaymentMethodList>());
        // The loaded state has to be in place before a test runs, because shownBalance() and the
        // busy check read through loadedState().
        m_session->currentTransaction().state.setValue(loaded);
        m_session->currentTransaction().setDefaults(loaded);
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token"_s;
        m_service = std::make_unique<CustomerService>(*m_session, TransactionType::Sales, user, m_dialogs);
    }

    // Reads the balance held by the transaction's loaded state, not what a service call returned,
    // so it is valid only after open().
    POSCustomerBalance shownBalance() const
    {
        return m_session->currentTransaction().loadedState()->customerBalance->value();
    }

    // Asks the repository rather than the session, so it shows what was really written. An id that
    // is not stored gives nullopt.
    std::optional<POSCustomer> stored(const QString &id)
    {
        auto repository = waitForTask(m_session->dbController().getCustomerRepository());
        return waitForTask(repository.getCustomerById(id));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to run before the first open() creates a database controller, so the databases land
        // in the temporary folder.
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
    }

    void cleanup()
    {
        m_service.reset();
        m_session.reset();
    }

    void offlineEditingIsRefusedWithAMessageAndSendsNothing()
    {
        open(false);
        const QString refusal = m_environment.localizations().translate(u"customer_editing_online_only"_s);
        // The form closes itself when no text comes back, so a refusal must bring one.
        QCOMPARE(waitForTask(m_service->createCustomer(newCustomer(u"0500000001"_s), {})), std::optional(refusal));
        // Here nullopt means failure, the reverse of createCustomer(), where nullopt means success
        // and a text is the reason for refusing.
        QCOMPARE(waitForTask(m_service->createAddress(CustomerAddress{})), std::nullopt);
        QVERIFY(!waitForTask(m_service->updateCustomerAddress(CustomerAddress{})));
        QVERIFY(!waitForTask(m_service->deleteCustomerAddress(u"C"_s, u"A"_s)));
        QVERIFY(!waitForTask(m_service->createCustomerEmail(CustomerEmail{u"C"_s, u"a@b.c"_s})));
        QVERIFY(!waitForTask(m_service->deleteCustomerEmail(u"C"_s, u"a@b.c"_s)));
        QVERIFY(!waitForTask(m_service->createCustomerPhone(newCustomer(u"1"_s), u"2"_s)));
        QVERIFY(!waitForTask(m_service->deleteCustomerPhone(u"C"_s, u"2"_s)));
        // One error for each of the eight calls above, so none of them fails silently or reports
        // twice.
        QCOMPARE(m_dialogs.errors.size(), 8);
        QCOMPARE(m_dialogs.errors.first(), refusal);
        QVERIFY(m_site.requests().isEmpty());
        QCOMPARE(stored(u"provisional"_s), std::nullopt);
    }

    void updatingVatNumberStillCallsTheServerOffline()
    {
        // Unlike the edits refused offline, updateCustomer() must go through with the online flag
        // off and send its one request.
        open(false);
        m_site.script("POST", path(u"update_customer"_s), {FakeResponse::envelope(QJsonValue(true))});
        POSCustomer customer = newCustomer(u"0500000002"_s);
        customer.vatNumber = u"300000000000003"_s;
        // Prints the toasts if the update fails, as the bare false would not tell why.
        QVERIFY2(waitForTask(m_service->updateCustomer(customer)), qPrintable(m_dialogs.toasts.join(u'|')));
        QCOMPARE(m_site.requests().size(), 1);
        const auto body = QJsonDocument::fromJson(m_site.requests().first().body).object();
        // The number travels under the key "vat", not under the name of the field.
        QCOMPARE(body.value(u"vat"_s).toString(), u"300000000000003"_s);
        // A successful update also makes the changed customer the selected one.
        QCOMPARE(m_session->currentTransaction().selectedCustomer.value(), std::optional(customer));
    }

    void createdCustomerIsStoredUnderTheServerIdAndSelected()
    {
        open(true);
        m_site.script("POST", path(u"create_customer"_s), {FakeResponse::envelope(QJsonObject{{u"id"_s, u"CUST-9"_s}})});
        m_site.script("GET", path(u"get_customer_balance"_s), {FakeResponse::envelope(balanceAnswer(120, 500))});
        QCOMPARE(waitForTask(m_service->createCustomer(newCustomer(u"0500000003"_s), {})), std::nullopt);
        // Looked up under the server's CUST-9, although the customer was passed in as
        // "provisional".
        const auto customer = stored(u"CUST-9"_s);
        QVERIFY(customer);
        QCOMPARE(customer->phone, std::optional(u"0500000003"_s));
        QCOMPARE(m_session->currentTransaction().selectedCustomerId(), u"CUST-9"_s);
        // The balance is fetched as part of creating: 120 unpaid against a limit of 500 comes from
        // the scripted answer.
        QCOMPARE(shownBalance(), POSCustomerBalance::of(u"Demo Co"_s, 120, 500, 0));
    }

    void aPhoneAlreadyStoredIsReported()
    {
        open(true);
        // The second answer must stay unused. It is there so that a second request would succeed
        // and show up in the count, which allows two: one creation and one balance lookup.
        m_site.script("POST", path(u"create_customer"_s), {FakeResponse::envelope(QJsonObject{{u"id"_s, u"CUST-1"_s}}),
                                                            FakeResponse::envelope(QJsonObject{{u"id"_s, u"CUST-2"_s}})});
        m_site.script("GET", path(u"get_customer_balance"_s), {FakeResponse::envelope(balanceAnswer(0, 500))});
        QCOMPARE(waitForTask(m_service->createCustomer(newCustomer(u"0500000004"_s), {})), std::nullopt);
        QCOMPARE(waitForTask(m_service->createCustomer(newCustomer(u"0500000004"_s), {})),
                 std::optional(m_environment.localizations().translate(u"customer_already_exist"_s)));
        // The server is not asked to create a customer this device would not store.
        QCOMPARE(m_site.requests().size(), 2);
        QCOMPARE(stored(u"CUST-2"_s), std::nullopt);
    }

    void aCustomerCreatedAfterTheSiteRestartedIsStoredUnderTheNumberItGot()
    {
        // A site numbers the customers it creates from CUST-NEW-0001; restarted, it has forgotten them
        // and numbers them from the start again.
        open(true);
        FakeCustomerDesk().install(m_site);
        // One balance answer for each of the two creations.
        m_site.script("GET", path(u"get_customer_balance"_s),
                      {FakeResponse::envelope(balanceAnswer(0, 500)), FakeResponse::envelope(balanceAnswer(0, 500))});
        // Amal gets an email and a buyer id, which Badr lacks, so anything left over from the
        // first record can be noticed.
        POSCustomer amal = newCustomer(u"0500000011"_s);
        amal.title = u"Amal"_s;
        amal.emails = QList<POSCustomerEmail>{{u"provisional"_s, u"amal@example.com"_s}};
        QCOMPARE(waitForTask(m_service->createCustomer(amal, {{u"CRN"_s, u"CR-1"_s}})), std::nullopt);
        QCOMPARE(stored(u"CUST-NEW-0001"_s)->title, u"Amal"_s);

        // A new desk starts numbering again, so Badr also gets CUST-NEW-0001. His phone differs
        // from Amal's, so the check for a stored phone does not stop him first.
        FakeCustomerDesk().install(m_site);
        POSCustomer badr = newCustomer(u"0500000012"_s);
        badr.title = u"Badr"_s;
        QCOMPARE(waitForTask(m_service->createCustomer(badr, {})), std::nullopt);
        // The customer the server made is the one under its number, with nothing of the one before, and
        // the cashier is told so in words.
        const auto customer = stored(u"CUST-NEW-0001"_s);
        QVERIFY(customer);
        QCOMPARE(customer->title, u"Badr"_s);
        QCOMPARE(customer->phone, std::optional(u"0500000012"_s));
        // A missing list and an empty one are both accepted, here and for the buyer ids; what
        // matters is that nothing of Amal's remains.
        QVERIFY(customer->emails.value_or(QList<POSCustomerEmail>()).isEmpty());
        QVERIFY(!customer->zatcaConfig || customer->zatcaConfig->buyerIds.isEmpty());
        QCOMPARE(m_session->currentTransaction().selectedCustomerId(), u"CUST-NEW-0001"_s);
        // The arguments are the new title, the shared number and the replaced title, in that
        // order.
        QCOMPARE(m_dialogs.toasts, QStringList{m_environment.localizations().valueOfFormat(
                                       u"customer_replaced_stored_format"_s, {u"Badr"_s, u"CUST-NEW-0001"_s, u"Amal"_s})});
        QVERIFY(m_dialogs.errors.isEmpty());
    }

    void serverRefusalIsToastedAndNothingStored()
    {
        open(true);
        m_site.script("POST", path(u"add_customer_phone"_s),
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Phone is invalid"_s)});
        // The method returns only false; the server's own wording reaches the cashier through the
        // toast.
        QVERIFY(!waitForTask(m_service->createCustomerPhone(newCustomer(u"0500000005"_s), u"12"_s)));
        QCOMPARE(m_dialogs.toasts, QStringList{u"Phone is invalid"_s});
    }

    void failedBalanceLookupIsUnknownNotZero()
    {
        open(true);
        // The answers are used in order. If the first call tried again after the 417, it would
        // take the second answer and return 6200 instead of nullopt.
        m_site.script("GET", path(u"get_customer_balance"_s),
                      {FakeResponse::applicationError(417, u"NotFound"_s, u"No customer"_s),
                       FakeResponse::envelope(balanceAnswer(6200, 5000))});
        QCOMPARE(waitForTask(m_service->getCustomerBalance(u"CUST-1"_s, u"POS-1"_s)), std::nullopt);
        // The result is the unpaid total alone, 6200, even though it exceeds the limit of 5000.
        QCOMPARE(waitForTask(m_service->getCustomerBalance(u"CUST-1"_s, u"POS-1"_s)), std::optional(6200.0));
    }

    void balanceShownBesideTheSale_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<double>("creditLimit");
        QTest::addColumn<POSCustomerBalance>("shown");
        // With a customer limit of 0 the balance stays at its default, although the test gives
        // this customer 120 unpaid as well.
        QTest::newRow("offline without credit") << false << 0.0 << POSCustomerBalance();
        // The 120 is the customer's offline unpaid total. The 1000 is the profile's offline
        // maximum, not the customer's own limit of 500, and the company is unknown without the
        // server.
        QTest::newRow("offline from the stored unpaid total")
            << false << 500.0 << POSCustomerBalance::of(std::nullopt, 120, 1000, 0);
        // The server's 6200 and 5000 win over the local 120 and 500.
        QTest::newRow("online from the server") << true << 500.0 << POSCustomerBalance::of(u"Demo Co"_s, 6200, 5000, 0);
    }

    void balanceShownBesideTheSale()
    {
        QFETCH(bool, online);
        QFETCH(double, creditLimit);
        QFETCH(POSCustomerBalance, shown);
        POSProfileData profile;
        profile.offlineMaximumCustomerCreditLimit = 1000;
        open(online, profile);
        // Scripted for the offline rows too, where the request count of 0 proves it was not
        // fetched.
        m_site.script("GET", path(u"get_customer_balance"_s), {FakeResponse::envelope(balanceAnswer(6200, 5000))});
        POSCustomer customer = newCustomer(u"0500000006"_s);
        customer.creditLimit = creditLimit;
        customer.totalUnpaidAmountOffline->setValue(120);
        waitForTask(m_service->setCustomerWithBalance(customer));
        QCOMPARE(shownBalance(), shown);
        QCOMPARE(m_site.requests().size(), online ? 1 : 0);
        // The busy flag must be down again once the balance is set, offline as well as online.
        QVERIFY(!m_session->currentTransaction().loadedState()->busy->value());
    }

    void defaultCustomerDoesNotReplaceTheSelectedOne()
    {
        POSProfileData profile;
        profile.defaultCustomer = newCustomer(u"0500000007"_s);
        open(true, profile);
        // Nobody is selected yet, so the profile's default customer is taken.
        m_service->setDefaultCustomer();
        QCOMPARE(m_session->currentTransaction().selectedCustomer.value(), profile.defaultCustomer);
        POSCustomer other = newCustomer(u"0500000008"_s);
        other.id = u"OTHER"_s;
        m_service->setSelectedCustomer(other);
        // The same call now finds OTHER selected and has to leave that choice alone.
        m_service->setDefaultCustomer();
        QCOMPARE(m_session->currentTransaction().selectedCustomerId(), u"OTHER"_s);
    }
};

QTEST_MAIN(TestCustomerService)
#include "tst_customer_service.moc"
