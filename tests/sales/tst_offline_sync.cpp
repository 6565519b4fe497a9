/*
 * Runs the background upload of stored offline sales against a fake site, where a ledger records
 * what arrives and what is stored. A test stores finished sales in a database of its own, builds a
 * synchroniser and waits until the ledger and the unsynced count agree. The network is a switch:
 * setOnline() emits the signal of a reachability checker owned by the offline controller, which
 * the synchroniser follows. init() has to create the ledger, controller and session before a test
 * can use them. Delays, failures and refusals are set before the synchroniser is made, because it
 * begins uploading by itself.
 */
#include "pos_v3/managers/pos_sync_transaction_controller.h"

#include "app/core/app_dialogs.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_site.h"
#include "fake_sync_ledger.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
/// The connectivity monitor's reachability, switched by the test.
class SwitchedReachability : public ReachabilityChecker
{
public:
    // The settings are ignored and nothing is probed in the background, so the state changes only
    // when a test says so.
    void configure(QList<ReachabilityProbe>, std::chrono::milliseconds) override {}
    // Both checks answer that the site is reachable, so tests that never call setOnline() run as
    // online.
    QCoro::Task<bool> checkNow() override { co_return true; }
    QCoro::Task<bool> probe(ReachabilityProbe) override { co_return true; }
};

// The number keeps the sales apart through the minute and the serial number: sale 3 is made at
// 10:03 with SN-3. It has to stay below 60, or the time is invalid.
POSTransaction offlineSale(int number)
{
    POSTransaction sale;
    sale.shiftId = u"SHIFT-1"_s;
    sale.userId = u"cashier@example.com"_s;
    sale.deviceId = u"DEVICE-1"_s;
    sale.timestamp = QDateTime(QDate(2026, 3, 1), QTime(10, number));
    sale.currency = {u"SAR"_s, u"SAR"_s};
    sale.customer = {u"CUST-1"_s, u"Walk-in"_s};
    sale.grandTotal = 10;
    sale.payments = {{LocalizedObject{u"Cash"_s, u"Cash"_s, 10}, 10}};
    POSTransactionItem line;
    line.id = u"ITEM-1"_s;
    line.title = u"Paracetamol"_s;
    // Price and rate differ, so taking one for the other would show. Two at the rate of 5 make the
    // total of 10, which the cash payment covers.
    line.price = 4;
    line.rate = 5;
    line.quantity = 2;
    line.selectedUOM = u"Box"_s;
    line.batchNumber = u"B1"_s;
    line.serialNumber = u"SN-%1"_s.arg(number);
    sale.items = {line};
    return sale;
}
} // namespace

class TestOfflineSync : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Declared before the site, so the site's threads stop before the ledgers go.
    std::vector<std::unique_ptr<FakeSyncLedger>> m_ledgers;
    FakeSite m_site;
    // Points at the newest entry of m_ledgers, which owns it; init() replaces it for each test.
    FakeSyncLedger *m_ledger = nullptr;
    std::unique_ptr<AppOfflineController> m_offline;
    // Owned by m_offline and kept only for switching the network. It is valid from init() to
    // cleanup(), and setOnline() must not be called outside that span.
    SwitchedReachability *m_reachability = nullptr;
    std::shared_ptr<POSSession> m_session;
    int m_siteNumber = 0;

    void setOnline(bool online) { Q_EMIT m_reachability->statusChanged(online); }

    /// Stores finished offline sales and yields their local ids.
    QStringList storeOfflineSales(int count)
    {
        QStringList ids;
        // Counts from 1, so the first sale has the serial number SN-1, as the test of the uploaded
        // lines expects.
        for (int n = 1; n <= count; ++n) {
            auto repository = waitForTask(m_session->dbController().getPOSTransactionRepository());
            const QString id = waitForTask(repository.createTransaction(offlineSale(n)));
            // A newly created transaction is a draft; this call makes it a finished sale that is
            // due for upload.
            waitForTask(repository.markNonDraft(id));
            ids.append(id);
        }
        return ids;
    }

    // Never-synced sales are tried at every tick of 100 ms, failed ones at the failed-sync
    // interval. The synchroniser works with the controller in m_offline, so it has to be gone
    // before cleanup(); as a local of the test it is.
    std::unique_ptr<POSSyncTransactionController> makeSync(std::chrono::milliseconds uploadTimeout = 5s,
                                                           std::chrono::milliseconds failedSyncInterval = 250ms)
    {
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token"_s;
        return std::make_unique<POSSyncTransactionController>(
            m_session, 100ms, user, *m_offline,
            POSSyncTransactionController::Options{.failedSyncInterval = failedSyncInterval, .uploadTimeout = uploadTimeout});
    }

    // Asks the database instead of the synchroniser's own counter, so the two can be compared. A
    // missing count reads as 0.
    int storedUnsynced()
    {
        auto repository = waitForTask(m_session->dbController().getPOSTransactionRepository());
        return waitForTask(repository.getUnsyncedOfflineTransactionCount()).value_or(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before any database is opened, so that the files land in the temporary
        // directory.
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
    }

    void init()
    {
        m_site.reset();
        // An upload of the previous test may still be inside its ledger on a server thread: ledgers
        // live as long as the site.
        m_ledgers.push_back(std::make_unique<FakeSyncLedger>());
        m_ledger = m_ledgers.back().get();
        m_ledger->install(m_site);
        auto reachability = std::make_unique<SwitchedReachability>();
        // Taken before the pointer is moved into the controller, since the unique_ptr is empty
        // afterwards.
        m_reachability = reachability.get();
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<ConnectivitySource>(),
                                                           std::move(reachability), ReachabilitySettings{}, nullptr);
        // A database of its own for every test: the site name picks the file.
        auto controller = std::make_shared<POSDatabaseController>(u"sync-%1"_s.arg(++m_siteNumber));
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-1"_s, {}, {}}, POSProfileData{}, controller);
    }

    // Runs after the locals of the test are destroyed, synchronisers included, and also after a
    // failed test.
    void cleanup()
    {
        m_session.reset();
        m_offline.reset();
    }

    void salesStoredOfflineReachTheServerOnceWhenOnlineAgain()
    {
        setOnline(false);
        // Seven sales are more than one batch of five holds, so the rest must follow in a second
        // upload.
        const QStringList ids = storeOfflineSales(7);
        auto sync = makeSync();
        QTRY_COMPARE(sync->unsyncedCount(), 7);
        QTest::qWait(300); // time for a sync to start, were one started while offline
        QVERIFY(!sync->isSyncTimerActive());
        QVERIFY(m_ledger->bodies().isEmpty());

        setOnline(true);
        QTRY_COMPARE(m_ledger->stored().size(), 7);
        // The ledger stores the sales before the synchroniser has handled the answer, so the count
        // may lag behind and is waited for too.
        QTRY_COMPARE(sync->unsyncedCount(), 0);
        QTRY_VERIFY(!sync->isSyncTimerActive());
        // With nothing left to send both timers must stop, not only the one for new sales.
        QTRY_VERIFY(!sync->isFailedSyncTimerActive());
        const auto firstBatch = QJsonDocument::fromJson(m_ledger->bodies().first()).object();
        QCOMPARE(firstBatch.value(u"transactions"_s).toArray().size(), 5);
        for (const QString &id : ids) {
            // One upload for each sale: the second batch must not repeat anything from the first.
            QCOMPARE(m_ledger->uploadCounts().value(id), 1);
        }
        QCOMPARE(storedUnsynced(), 0);
    }

    void twoSynchronisersOfOneStoreSendEachSaleOnce()
    {
        // The open sales screen's synchroniser and the client's, both woken by the network coming back.
        setOnline(false);
        const QStringList ids = storeOfflineSales(3);
        // Holds the first upload open for about three ticks of 100 ms, giving the other
        // synchroniser time to send the same rows if nothing kept it back.
        m_ledger->delayNextAnswer(300ms);
        auto screens = makeSync();
        auto clients = makeSync();
        setOnline(true);
        QTRY_COMPARE(m_ledger->stored().size(), 3);
        // Both counters must reach zero, including that of the synchroniser which did not send the
        // sales itself.
        QTRY_COMPARE(screens->unsyncedCount(), 0);
        QTRY_COMPARE(clients->unsyncedCount(), 0);
        QVERIFY(m_ledger->overlappingUploads().isEmpty());
        for (const QString &id : ids) {
            QCOMPARE(m_ledger->uploadCounts().value(id), 1);
        }
    }

    void aServerFailingMidBatchStillGetsEachSaleOnce()
    {
        // The upload breaks off after two of the five sales are stored, so the server has them
        // while the synchroniser has no success to go by.
        m_ledger->failNextUploadAfter(2);
        const QStringList ids = storeOfflineSales(5);
        auto sync = makeSync();
        QTRY_COMPARE(sync->unsyncedCount(), 0);
        QCOMPARE(m_ledger->stored().size(), 5);
        for (const QString &id : ids) {
            // Counts entries in the stored list and not uploads: sending a sale again is allowed
            // here, storing it twice is not.
            QCOMPARE(m_ledger->stored().count(id), 1);
        }
        QVERIFY(m_ledger->overlappingUploads().isEmpty());
    }

    void aTimeOutAfterTheServerStoredLeavesTheRowsForTheNextTick()
    {
        QSignalSpy dialogs(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        // The time-out leaves a loaded machine room to deliver the upload before it fires; the answer comes
        // after it. Failed rows wait an hour here, so only the never-synced tick can take the rows again.
        m_ledger->delayNextAnswer(15s);
        const QStringList ids = storeOfflineSales(3);
        auto sync = makeSync(5s, 1h);
        // Reached while the answer is still held back: the server has the sales and the client
        // cannot know it yet.
        QTRY_COMPARE(m_ledger->stored().size(), 3);
        // The rows must stay unsynced until an answer confirms them.
        QCOMPARE(storedUnsynced(), 3);
        // The time-out of 5 s has to pass before the next upload starts, which is already the
        // whole default wait of QTRY_COMPARE, hence the longer bound.
        QTRY_COMPARE_WITH_TIMEOUT(sync->unsyncedCount(), 0, TestWaits::Bound);
        QCOMPARE(m_ledger->stored(), ids);
        for (const QString &id : ids) {
            // Two uploads of each sale, the timed-out one and its repeat, while the stored list
            // above still holds each id once.
            QCOMPARE(m_ledger->uploadCounts().value(id), 2);
        }
        // A time-out in the background must not interrupt the cashier with a dialog.
        QCOMPARE(dialogs.count(), 0);
    }

    void anAnswerThatStallsReleasesTheUploadForTheNextTick()
    {
        // Headers and half a body, then nothing: the upload must end, or no offline sale would go up again.
        m_site.script("POST", u"/api/method/vexa_pos.api.sync_transactions"_s,
                      {FakeResponse::envelope(QJsonValue(u"stored, or perhaps not"_s)).stalled()});
        const QStringList ids = storeOfflineSales(2);
        // The short time-out ends the stalled upload soon, well within the default wait of the
        // next line.
        auto sync = makeSync(300ms);
        QTRY_COMPARE(sync->unsyncedCount(), 0);
        // The scripted answer takes the place of the ledger's, so the ledger sees only the second
        // upload.
        QCOMPARE(m_ledger->stored(), ids);
        QCOMPARE(m_site.requests().size(), 2); // the stalled upload, then the one the ledger stored
    }

    void aSlowAnswerIsNeverOverlappedByTheNextTick()
    {
        // Longer than several ticks of 100 ms and than the failed-sync interval of 250 ms, but far
        // below the time-out of 5 s. Both timers get a chance to interfere, and the upload still
        // succeeds.
        m_ledger->delayNextAnswer(600ms);
        const QStringList ids = storeOfflineSales(2);
        auto sync = makeSync();
        QTRY_COMPARE(sync->unsyncedCount(), 0);
        QVERIFY(m_ledger->overlappingUploads().isEmpty());
        for (const QString &id : ids) {
            QCOMPARE(m_ledger->uploadCounts().value(id), 1);
        }
    }

    void aRejectedSaleNeverHoldsBackTheOthers()
    {
        const QStringList ids = storeOfflineSales(4);
        // The refused sale sits among the others, with accepted ones before and after it in the
        // same batch.
        m_ledger->reject(ids.at(1));
        auto sync = makeSync();
        QTRY_COMPARE(m_ledger->stored().size(), 3);
        // The refused sale stays in the count, so a remainder of 1 is the settled state here and
        // not a sync still under way.
        QTRY_COMPARE(sync->unsyncedCount(), 1);
        QVERIFY(!m_ledger->stored().contains(ids.at(1)));
        // The failed-sync timer tries the rejected one again, alone; the stored ones are never re-sent.
        waitForTask(sync->refresh());
        // A third upload shows that the retries go on beyond the two uploads the accepted sales
        // got.
        QTRY_VERIFY(m_ledger->uploadCounts().value(ids.at(1)) >= 3);
        for (const QString &id : {ids.at(0), ids.at(2), ids.at(3)}) {
            QCOMPARE(m_ledger->uploadCounts().value(id), 2);
        }
        // A retry of the rejected sale may still be on its way, and the next test's site must not
        // receive it: no upload outlives its time-out.
        QSignalSpy finished(sync.get(), &POSSyncTransactionController::batchFinished);
        sync->dispose();
        // The result is ignored on purpose: with no retry under way no signal comes, and the wait
        // just runs out. Its 5 s match the upload time-out of makeSync().
        finished.wait(5000);
    }

    void syncNowSendsEveryWaitingSaleAtOnce()
    {
        const QStringList ids = storeOfflineSales(12);
        // The seventh of twelve sales falls in the second batch when batches hold five, so the
        // sales behind it must get past a refusal.
        m_ledger->reject(ids.at(6));
        UserSessionData user;
        user.site = m_site.url();
        user.token = u"token"_s;
        // Ticks an hour apart: only the first, at start, runs beside it.
        POSSyncTransactionController sync(m_session, 1h, user, *m_offline,
                                          POSSyncTransactionController::Options{.failedSyncInterval = 1h});
        waitForTask(sync.syncNow());
        // Checked without waiting: when syncNow() ends, every waiting sale has been tried. Twelve
        // less the refused one makes eleven.
        QCOMPARE(m_ledger->stored().size(), 11);
        QVERIFY(!m_ledger->stored().contains(ids.at(6)));
        QCOMPARE(sync.unsyncedCount(), 1);
        QVERIFY(m_ledger->overlappingUploads().isEmpty());

        // Offline nothing is tried.
        setOnline(false);
        // Taken after the uploads above, so any further body would be an attempt made while
        // offline.
        const qsizetype uploads = m_ledger->bodies().size();
        waitForTask(sync.syncNow());
        QCOMPARE(m_ledger->bodies().size(), uploads);
        sync.dispose();
    }

    void offlineStopsTheTimersAndResumeWaitsForTheConnection()
    {
        QSignalSpy dialogs(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        // Dropped connections make the uploads fail without any answer from the server, so the
        // sale becomes a failed one and the failed-sync timer starts.
        m_site.script("POST", u"/api/method/vexa_pos.api.sync_transactions"_s,
                      {FakeResponse::unavailable().dropped(), FakeResponse::unavailable().dropped(),
                       FakeResponse::unavailable().dropped(), FakeResponse::unavailable().dropped()});
        storeOfflineSales(1);
        auto sync = makeSync();
        QTRY_VERIFY(sync->isFailedSyncTimerActive());
        setOnline(false);
        QTRY_VERIFY(!sync->isSyncTimerActive());
        QVERIFY(!sync->isFailedSyncTimerActive());
        // Resuming while offline must not start the timer; only the return of the connection may.
        sync->resume();
        QTest::qWait(200); // time for a sync to start, were one started while offline
        QVERIFY(!sync->isSyncTimerActive());
        QCOMPARE(sync->unsyncedCount(), 1);
        QCOMPARE(dialogs.count(), 0);
    }

    void uploadedLinesCarryWhatTheSaleCharged()
    {
        // The store knows the item's box of twelve: the upload must not take the box's rate for a piece's.
        POSItem item;
        item.id = u"ITEM-1"_s;
        item.title = u"Paracetamol"_s;
        item.priceListRate = 9;
        item.defaultUOM = u"Unit"_s;
        // A box holds twelve units. At the list rate of 9 for a unit a box costs 12 x 9 = 108, the
        // rate given to the first line below.
        item.uoms = {{u"ITEM-1"_s, u"Unit"_s, 1}, {u"ITEM-1"_s, u"Box"_s, 12}};
        auto items = waitForTask(m_session->dbController().getPOSItemRepository());
        waitForTask(items.saveItems({item}));
        POSTransaction sale = offlineSale(1);
        POSTransactionItem &box = sale.items.first();
        box.price = 9;
        box.rate = 108;
        box.discountValue = 8.1;
        box.quantity = 1;
        // Copied from the box and then changed, so the two lines share the item and differ in
        // unit, rate, discount, batch and serial number.
        POSTransactionItem piece = box;
        piece.lineNumber = 3;
        piece.rate = 9;
        piece.discountValue = 0;
        piece.quantity = 2;
        // Without a chosen unit, the upload has to leave the key out, which is checked below.
        piece.selectedUOM.reset();
        piece.batchNumber.reset();
        piece.serialNumber.reset();
        // Appending may move the list's elements, so the reference box must not be used after this
        // line.
        sale.items.append(piece);
        auto repository = waitForTask(m_session->dbController().getPOSTransactionRepository());
        const QString id = waitForTask(repository.createTransaction(sale));
        waitForTask(repository.markNonDraft(id));

        auto sync = makeSync();
        QTRY_COMPARE(m_ledger->stored(), QStringList{id});
        const QJsonObject body = QJsonDocument::fromJson(m_ledger->bodies().constFirst())
                                     .object()
                                     .value(u"transactions"_s)
                                     .toArray()
                                     .at(0)
                                     .toObject();
        const QJsonArray lines = body.value(u"items"_s).toArray();
        // As the online request sends them: the rate of one unit sold, before its discount.
        const QJsonObject boxed = lines.at(0).toObject();
        // Line numbers are stored from 0 and uploaded from 1: the box, left at its default,
        // becomes 1, and the piece with 3 becomes 4.
        QCOMPARE(boxed.value(u"line_number"_s).toInt(), 1);
        QCOMPARE(boxed.value(u"rate"_s).toDouble(), 108.0);
        // The discount travels beside the rate and is not taken off it: 108 and 8.1, not 99.9.
        QCOMPARE(boxed.value(u"total_applied_discount_value"_s).toDouble(), 8.1);
        QCOMPARE(boxed.value(u"quantity"_s).toDouble(), 1.0);
        QCOMPARE(boxed.value(u"uom"_s).toString(), u"Box"_s);
        QCOMPARE(boxed.value(u"batch_number"_s).toString(), u"B1"_s);
        QCOMPARE(boxed.value(u"serial_number"_s).toString(), u"SN-1"_s);
        const QJsonObject plain = lines.at(1).toObject();
        QCOMPARE(plain.value(u"line_number"_s).toInt(), 4);
        QCOMPARE(plain.value(u"rate"_s).toDouble(), 9.0);
        QVERIFY(!plain.contains(u"uom"_s) && !plain.contains(u"batch_number"_s));
        // Values the sale does not have are left out of the body altogether, not sent as null.
        for (const auto key : {u"returned_invoice", u"notes", u"needs_review", u"due_date",
                               u"bypass_grand_total_discount_validations"}) {
            QVERIFY2(!body.contains(QString::fromUtf16(key)), qPrintable(QString::fromUtf16(key)));
        }
        // The sales persons are the exception: with none, the key is still sent, holding an empty
        // array.
        QCOMPARE(body.value(u"sales_persons"_s).toArray().size(), 0);
        // Fixes the size of the whole body, so a field added to the upload or dropped from it
        // fails here even if no line above names it.
        QCOMPARE(body.keys().size(), 14);
    }
};

QTEST_MAIN(TestOfflineSync)
#include "tst_offline_sync.moc"
