/*
 * Runs a transaction manager against a scripted site and a database of its own, and checks both
 * the draft invoice request it sends and the rows it stores. init() builds session, user and
 * manager anew for each test, and cleanup() takes them down in the reverse order. Request tests
 * script a refusal, call validateTransaction() and read the recorded body back. Storage tests
 * create sales through the manager or the repository and then ask the repository what is left.
 */
#include "pos_v3/managers/pos_transaction_manager.h"

#include "fake_site.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Used both to script the answer and to recognise the recorded request, so the two cannot drift
// apart.
const QString DraftPath = u"/api/method/vexa_pos.api.create_update_validate_draft_invoice"_s;

// A sale with no lines or payments, which is enough for the storage tests. Its shift is the one
// init() gives the session and the one the tests query by.
POSTransaction storedSale(bool held = false)
{
    POSTransaction sale;
    sale.shiftId = u"SHIFT-1"_s;
    sale.userId = u"cashier@example.com"_s;
    sale.deviceId = u"DEVICE-1"_s;
    sale.timestamp = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    sale.currency = {u"SAR"_s, u"SAR"_s};
    sale.customer = {u"CUST-1"_s, u"Walk-in"_s};
    sale.grandTotal = 10;
    sale.held = held;
    return sale;
}
} // namespace

class TestPOSTransactionManager : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<POSTransactionManager> m_manager;
    int m_siteNumber = 0;

    // Asked for anew on each call, so it belongs to the session that init() made for the running
    // test.
    POSTransactionRepository repository()
    {
        return waitForTask(m_session->dbController().getPOSTransactionRepository());
    }

    // Gives an empty object unless exactly one request arrived and it went to the draft path. A
    // repeated or stray request therefore shows up as missing values in the caller's checks.
    QJsonObject sentDraftRequest()
    {
        const auto requests = m_site.requests();
        if (requests.size() != 1 || requests.first().path != DraftPath) {
            return {};
        }
        return QJsonDocument::fromJson(requests.first().body).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
    }

    void init()
    {
        m_site.reset();
        // A new name for each test, manager-1, manager-2 and so on, so no test sees rows stored by
        // another.
        auto controller = std::make_shared<POSDatabaseController>(u"manager-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-1"_s, {}, {}}, POSProfileData{}, controller);
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token"_s;
        user.userId = u"cashier@example.com"_s;
        m_manager = std::make_unique<POSTransactionManager>(*m_session, user);
    }

    void cleanup()
    {
        // The manager was built on a reference to the session, so it has to go first.
        m_manager.reset();
        m_session.reset();
    }

    void changeAmountIsSignedAndKeepsTwoDecimals_data()
    {
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<double>("change");
        QTest::newRow("overpaid") << QList<double>{60, 50} << 100.0 << 10.0;
        // 33.333 - 33.33 leaves 0.003, which has to become exactly 0: a fuzzy comparison of
        // doubles leaves no room when one side is zero.
        QTest::newRow("rounded to cents") << QList<double>{33.333} << 33.33 << 0.0;
        QTest::newRow("short-paid stays negative") << QList<double>{10} << 12.0 << -2.0;
        QTest::newRow("nothing paid") << QList<double>{} << 5.5 << -5.5;
    }

    void changeAmountIsSignedAndKeepsTwoDecimals()
    {
        QFETCH(QList<double>, paid);
        QFETCH(double, grandTotal);
        QFETCH(double, change);
        QList<LocalizedObject> entries;
        for (double amount : paid) {
            entries.append({u"Cash"_s, u"Cash"_s, amount});
        }
        QCOMPARE(POSTransactionManager::changeAmount(entries, grandTotal), change);
    }

    void returnedInvoiceIsSentOnlyForReturns_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<std::optional<QString>>("returnedInvoiceId");
        QTest::addColumn<std::optional<QString>>("invoiceId");
        QTest::addColumn<QJsonValue>("sent");
        // The default QJsonValue is null, and a missing key reads as undefined, which is not equal
        // to it. So for a sale the key has to be sent, with null.
        QTest::newRow("sale ignores it") << false << std::optional(u"INV-1"_s) << std::optional(u"INV-2"_s) << QJsonValue();
        QTest::newRow("return with its own") << true << std::optional(u"INV-1"_s) << std::optional(u"INV-2"_s)
                                             << QJsonValue(u"INV-1"_s);
        QTest::newRow("return falls back to the invoice") << true << std::optional<QString>() << std::optional(u"INV-2"_s)
                                                          << QJsonValue(u"INV-2"_s);
    }

    void returnedInvoiceIsSentOnlyForReturns()
    {
        QFETCH(bool, isReturn);
        QFETCH(std::optional<QString>, returnedInvoiceId);
        QFETCH(std::optional<QString>, invoiceId);
        QFETCH(QJsonValue, sent);
        // The refusal ends the call once the request is out, so the body can be examined without
        // scripting a whole invoice as the answer.
        m_site.script("POST", DraftPath, {FakeResponse::applicationError(417, u"ValidationError"_s, u"No items"_s)});
        POSCart cart;
        const auto result = waitForTask(m_manager->validateTransaction(
            false, u"SAR"_s, u"CUST-1"_s, std::nullopt, isReturn, false, u"SHIFT-1"_s, {}, cart,
            {.invoiceId = invoiceId, .returnedInvoiceId = returnedInvoiceId}));
        QVERIFY(!result);
        QCOMPARE(result.error().message, u"No items"_s);
        const QJsonObject body = sentDraftRequest();
        QVERIFY(!body.isEmpty());
        QCOMPARE(body.value(u"returned_invoice_id"_s), sent);
        QCOMPARE(body.value(u"is_return"_s).toBool(), isReturn);
    }

    void draftRequestCarriesTheArgumentsAndDefaults()
    {
        m_site.script("POST", DraftPath, {FakeResponse::applicationError(417, u"ValidationError"_s, u"x"_s)});
        POSCart cart;
        // Gives the cart the total of 100 that the payments are measured against: 60 + 50 - 100
        // leaves a change of 10.
        cart.updateFetchedData(0, 100, 100);
        const QList<LocalizedObject> payments{{u"Cash"_s, u"Cash"_s, 60}, {u"Card"_s, u"Card"_s, 50}};
        (void)waitForTask(m_manager->validateTransaction(true, u"SAR"_s, u"CUST-1"_s, u"DRAFT-1"_s, false, true,
                                                         u"SHIFT-1"_s, payments, cart,
                                                         {.dueDate = QDateTime(QDate(2026, 4, 30), QTime(23, 0)),
                                                          .localId = u"LOCAL-1"_s}));
        const QJsonObject body = sentDraftRequest();
        QCOMPARE(body.value(u"change_amount"_s).toDouble(), 10.0);
        QCOMPARE(body.value(u"payments"_s).toArray().size(), 2);
        QCOMPARE(body.value(u"invoice"_s).toString(), u"DRAFT-1"_s);
        QCOMPARE(body.value(u"local_id"_s).toString(), u"LOCAL-1"_s);
        // The due date was given with a time of 23:00; only the day is sent.
        QCOMPARE(body.value(u"due_date"_s).toString(), u"2026-04-30"_s);
        QCOMPARE(body.value(u"bypass_grand_total_discount_validations"_s).toBool(), true);
        QCOMPARE(body.value(u"is_submit"_s).toBool(), true);
        // Compared as a JSON value because toBool() would also give false for a missing key. The
        // empty list below is compared whole for the same reason.
        QCOMPARE(body.value(u"is_ready_to_pay"_s), QJsonValue(false));
        QCOMPARE(body.value(u"sales_persons"_s), QJsonValue(QJsonArray()));
        // isNull() is false for a missing key, so these two checks require the keys to be present
        // with null.
        QVERIFY(body.value(u"pdf_print_format"_s).isNull());
        QVERIFY(body.value(u"sales_order"_s).isNull());
    }

    void storedTransactionGoesFromDraftToSubmitted()
    {
        const QString id = waitForTask(repository().createTransaction(storedSale()));
        waitForTask(m_manager->markNonDraft(id));
        // Leaving the draft state makes the sale count as waiting for upload, and the mark below
        // takes it out of that count.
        QCOMPARE(waitForTask(repository().getUnsyncedOfflineTransactionCount()), std::optional(1));
        waitForTask(m_manager->markSyncedOrSubmitted(id, QDateTime::currentDateTimeUtc()));
        // With nothing waiting, both nullopt and 0 are accepted.
        QCOMPARE(waitForTask(repository().getUnsyncedOfflineTransactionCount()).value_or(0), 0);
    }

    void createdTransactionIsStoredAsDraft()
    {
        waitForTask(m_manager->createTransaction(storedSale()));
        QCOMPARE(waitForTask(repository().getShiftTransactions(u"SHIFT-1"_s)).size(), size_t(1));
        waitForTask(m_manager->deleteDraftTransactions());
        QVERIFY(waitForTask(repository().getShiftTransactions(u"SHIFT-1"_s)).empty());
    }

    void deletingDraftsKeepsHeldOnesUnlessAsked()
    {
        waitForTask(m_manager->createTransaction(storedSale(true)));
        waitForTask(m_manager->deleteDraftTransactions());
        // The argument is ten years in minutes, 5,256,000, so the sale's fixed date does not drop
        // it from the count.
        QCOMPARE(waitForTask(repository().getNumActiveHeldTransactions(60 * 24 * 365 * 10)), 1);
        waitForTask(m_manager->deleteDraftTransactions(true));
        QCOMPARE(waitForTask(repository().getNumActiveHeldTransactions(60 * 24 * 365 * 10)), 0);
    }

    void withoutAnOpenShiftThereIsNone()
    {
        // The session object was built with SHIFT-1 but no shift was stored, so nullopt shows that
        // the answer does not come from the session object.
        QCOMPARE(waitForTask(m_manager->getOpenShift()), std::nullopt);
        QVERIFY(waitForTask(m_manager->getSalesPersons()).isEmpty());
    }
};

QTEST_MAIN(TestPOSTransactionManager)
#include "tst_pos_transaction_manager.moc"
