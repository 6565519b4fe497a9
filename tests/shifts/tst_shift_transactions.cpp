// The shift's own transactions on a real database file: one set (completed sales and returns, sent or
// waiting to be sent) for the expected closing amounts, the per-method counts and the cash refund limit.

#include "shift_fixtures.h"

#include "identity/user_session_data.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/shifts/cubit/close_shift/close_shift_state.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ShiftFixtures;

// Runs the shift queries against a real database and checks that they agree on which transactions
// belong to a shift. Before each test, init opens a newly named database, stores one open shift
// and fills it through store, which walks each transaction to its stage. The tests then read that
// data back through the repositories, the closing summary and the transaction manager. The amounts
// are chosen so that a wrongly included or missing record changes a total.
class TestShiftTransactions : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Counts up in init, so each test gets its own database name and no rows carry over from the
    // one before.
    int m_siteNumber = 0;
    std::shared_ptr<POSDatabaseController> m_database;
    std::optional<POSTransactionRepository> m_transactions;
    // Ids of the three transactions that count for SHIFT-0001, set again by init for each test.
    QString m_synced, m_waiting, m_failedUpload;

    /// Stores the transaction and brings it to its state: a draft, waiting to be sent, sent, or failed to upload.
    enum class Stage { Draft, Waiting, Synced, UploadFailed, SubmissionFailed };
    QString store(POSTransaction transaction, Stage stage)
    {
        const QString id = waitForTask(m_transactions->createTransaction(std::move(transaction)));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // A failed submission is marked straight from the draft, without markNonDraft; the other
        // stages past Draft go through that call first.
        if (stage == Stage::SubmissionFailed) {
            waitForTask(m_transactions->markSubmissionFailed(id, now));
        } else if (stage != Stage::Draft) {
            waitForTask(m_transactions->markNonDraft(id));
        }
        // Second step for transactions that have already left the draft state; Waiting stops
        // before it.
        if (stage == Stage::Synced) {
            waitForTask(m_transactions->markSyncedOrSubmitted(id, now));
        } else if (stage == Stage::UploadFailed) {
            waitForTask(m_transactions->markSyncFailed(id, now));
        }
        return id;
    }

private Q_SLOTS:
    // The path is set once, before init opens the first database.
    void initTestCase() { setDatabasesPath(m_environment.tempPath()); }

    // A shift with every kind of stored transaction: three are its own, the rest are not.
    void init()
    {
        m_database = std::make_shared<POSDatabaseController>(u"shift-store-%1"_s.arg(++m_siteNumber));
        auto shifts = waitForTask(m_database->getPOSShiftRepository());
        waitForTask(shifts.createShift(u"cashier@example.com"_s, openShift()));
        m_transactions.emplace(waitForTask(m_database->getPOSTransactionRepository()));

        m_synced = store(sale(95, {{u"Cash"_s, 100}}, 5), Stage::Synced);
        m_waiting = store(sale(50, {{u"Cash"_s, 30}, {u"Card"_s, 20}}), Stage::Waiting);
        m_failedUpload = store(refund(20, {{u"Cash"_s, 20}}), Stage::UploadFailed);
        // Held and plain drafts are both stored, so neither kind may slip into the completed set.
        POSTransaction held = sale(40, {{u"Cash"_s, 40}});
        held.held = true;
        store(held, Stage::Draft);
        store(sale(10, {{u"Cash"_s, 10}}), Stage::Draft);
        store(sale(70, {{u"Cash"_s, 70}}), Stage::SubmissionFailed);
        // Large on purpose: if the other shift leaked in, its 1000 would swamp the expected 235.
        POSTransaction otherShift = sale(1000, {{u"Cash"_s, 1000}});
        otherShift.shiftId = u"SHIFT-0002"_s;
        store(otherShift, Stage::Synced);
        QVERIFY(waitForTask(m_transactions->addPaymentEntry(paymentEntry(u"Receive"_s, u"Cash"_s, 30))));
        POSPaymentEntry otherEntry = paymentEntry(u"Pay"_s, u"Cash"_s, 5);
        otherEntry.shiftId = u"SHIFT-0002"_s;
        QVERIFY(waitForTask(m_transactions->addPaymentEntry(otherEntry)));
    }

    void theShiftsOwnTransactionsAreTheCompletedOnes()
    {
        QStringList ids;
        for (const POSTransaction &transaction : waitForTask(m_transactions->getCompletedShiftTransactions(u"SHIFT-0001"_s))) {
            ids.append(transaction.posTransactionId.value_or(QString()));
        }
        // The list comparison also checks order, so the ids must come back in the order they were
        // stored.
        QCOMPARE(ids, (QStringList{m_synced, m_waiting, m_failedUpload}));
        // The waiting sale and the failed upload make 2; the other shift's only transaction is
        // synced, which gives 0.
        QCOMPARE(waitForTask(m_transactions->getUnsyncedShiftTransactionCount(u"SHIFT-0001"_s)), 2);
        QCOMPARE(waitForTask(m_transactions->getUnsyncedShiftTransactionCount(u"SHIFT-0002"_s)), 0);
    }

    void closingCountsAndRefundLimitReadTheSameSet()
    {
        const auto closing = waitForTask(ClosingShift::load(*m_database, u"cashier@example.com"_s));
        QVERIFY(closing);
        QCOMPARE(closing->shiftTransactionsCount, 3);
        // Only the 30 received counts; the entry of 5 belongs to SHIFT-0002.
        QCOMPARE(closing->paymentEntriesCount, 1);
        QCOMPARE(closing->totalSoldItems, 1.0);
        const POSShiftAmount cash = *closing->openShift.profile.shiftAmount(u"Cash"_s);
        const POSShiftAmount card = *closing->openShift.profile.shiftAmount(u"Card"_s);
        // 100 opening + 95 kept of the sent sale + 30 of the waiting one - 20 refunded + 30 received.
        QCOMPARE(cash.expectedClosingAmount, Money::of(235));
        QCOMPARE(card.expectedClosingAmount, Money::of(20));
        // Cash appears in all three transactions, as the waiting sale was split 30 cash and 20
        // card; that sale is the only one counted for card.
        QCOMPARE(cash.transactionCount.count, 3);
        QCOMPARE(card.transactionCount.count, 1);
        QCOMPARE(cash.paymentEntryCount.count, 1);
        QCOMPARE(card.paymentEntryCount.count, 0);

        UserSessionData user;
        user.site = QUrl(u"https://shop.example.com"_s);
        user.userId = u"cashier@example.com"_s;
        POSSession session(openShift(), POSProfileData{}, m_database);
        const POSTransactionManager manager(session, user);
        // The refund limit must equal the expected closing cash above, including the opening
        // amount and the payment entry.
        QCOMPARE(waitForTask(manager.getCurrentTotalCashAmountInShift()), 235.0);

        // No shift is stored for this user, so the result is 0 even though the session still
        // carries an open shift.
        user.userId = u"someone@example.com"_s;
        QCOMPARE(waitForTask(POSTransactionManager(session, user).getCurrentTotalCashAmountInShift()), 0.0);
    }

    void aShiftStoredAgainIsKeptOnce()
    {
        auto shifts = waitForTask(m_database->getPOSShiftRepository());
        POSOpenShift again = openShift();
        again.profile.title = u"Renamed"_s;
        // Same shift id and user as the one stored by init, so this second write must change
        // nothing: the title stays as first stored and the payment methods stay at two instead of
        // doubling.
        waitForTask(shifts.createShift(u"cashier@example.com"_s, again));
        const auto stored = waitForTask(shifts.getOpenShift(u"cashier@example.com"_s));
        QVERIFY(stored);
        QCOMPARE(stored->profile.title, u"Main POS"_s);
        QCOMPARE(stored->profile.shiftAmounts.size(), 2);
        // Closing by id once must leave the cashier without an open shift, even after the repeated
        // createShift.
        waitForTask(shifts.setShiftAsClosed(u"SHIFT-0001"_s));
        QVERIFY(!waitForTask(shifts.hasOpenShift(u"cashier@example.com"_s)));
    }
};

QTEST_MAIN(TestShiftTransactions)
#include "tst_shift_transactions.moc"
