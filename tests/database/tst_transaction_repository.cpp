// Storing sales and returns with their stock effects, reading them back, held and draft transactions,
// the synchronisation selections, payment entries and the user's shift, on real database files.

#include "sales_store_fixture.h"

#include "pos_v3/database/daos/pos_transaction_dao.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/database_error.h"
#include "pos_v3/database/repositories/pos_shift_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"

#include "test_environment.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Makes an order line whose amounts agree: price 11 less discount 1 gives rate 10. The optional
// arguments come as batch, serial, unit, so a caller that sets a later one passes std::nullopt or
// {} for those before it.
POSTransactionItem line(const QString &itemCode, double quantity, int lineNumber = 1,
                        std::optional<QString> batch = std::nullopt, std::optional<QString> serial = std::nullopt,
                        std::optional<QString> unit = std::nullopt)
{
    POSTransactionItem item;
    item.id = itemCode;
    item.title = itemCode + u" title"_s;
    item.quantity = quantity;
    item.lineNumber = lineNumber;
    item.rate = 10;
    item.price = 11;
    item.discountValue = 1;
    item.taxPercent = 15;
    item.basePrice = 11;
    item.batchNumber = std::move(batch);
    item.serialNumber = std::move(serial);
    item.selectedUOM = std::move(unit);
    return item;
}

// Builds a transaction that no mark has touched yet, which the repository treats as a draft. The
// default time is evaluated at each call, not once.
POSTransaction transaction(TransactionType type, QList<POSTransactionItem> items = {},
                           QDateTime time = QDateTime::currentDateTimeUtc())
{
    POSTransaction result;
    result.transactionType = type;
    result.shiftId = u"SHIFT-1"_s;
    result.userId = u"cashier@example.com"_s;
    result.deviceId = u"machine-7"_s;
    result.deviceName = u"Till2"_s;
    result.timestamp = time;
    result.currency = {u"SAR"_s, u"Saudi Riyal"_s};
    result.customer = {u"CUST-1"_s, u"Walk-in customer"_s};
    // Equals the two payments below, 100 in cash and 15 by card. It is fixed and does not follow
    // the lines passed in.
    result.grandTotal = 115;
    result.items = std::move(items);
    result.payments = {{{u"Cash"_s, u"Cash"_s, 0}, 100}, {{u"Card"_s, u"Bank card"_s, 0}, 15}};
    return result;
}

QDateTime minutesAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes);
}

// Keeps the order of the input, so comparing the result checks the sorting of a query as well as
// its selection. A transaction without an id shows up as an empty string instead of being dropped.
QStringList idsOf(const std::vector<POSTransaction> &transactions)
{
    QStringList ids;
    for (const auto &t : transactions) {
        ids.append(t.posTransactionId.value_or(QString()));
    }
    return ids;
}
} // namespace

// Drives the repository through its public calls and looks at the tables directly through the
// store fixture where the repository offers no view of them, such as stock and row counts.
class TestTransactionRepository : public QObject
{
    Q_OBJECT

private:
    // Declared before the store so that it is set up first and torn down last.
    TestEnvironment m_environment;
    SalesStoreFixture m_store;
    std::unique_ptr<POSTransactionRepository> m_repository;

    // Waits for the save and returns the local id. An error of the task is thrown from here, which
    // storingIsAllOrNothing relies on.
    QString store(const POSTransaction &t) { return waitForTask(m_repository->createTransaction(t)); }

private Q_SLOTS:
    // Qt Test calls this before each test row. The tests expect empty tables and row numbers
    // starting at 1, so they depend on getting a database of their own here.
    void init()
    {
        m_repository = std::make_unique<POSTransactionRepository>(m_store.openDatabase(), u"en"_s);
    }

    // The id is built as POS-device-date-time-row. Both an empty and an absent device name fall
    // back to the device id, and the last part is 1 because the sale is the first row of its
    // database.
    void theLocalIdNamesDeviceUtcTimeAndRow_data()
    {
        QTest::addColumn<std::optional<QString>>("deviceName");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        // Month, day, minute and second have one digit, which shows the zero padding: 20240305 and
        // 140709.
        const QDateTime utc(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
        QTest::newRow("device name") << std::optional<QString>(u"Till2"_s) << utc << u"POS-Till2-20240305-140709-1"_s;
        QTest::newRow("empty name: device id") << std::optional<QString>(u""_s) << utc
                                               << u"POS-machine-7-20240305-140709-1"_s;
        QTest::newRow("no name: device id") << std::optional<QString>() << utc << u"POS-machine-7-20240305-140709-1"_s;
        // 17:07:09 at three hours ahead of UTC is 14:07:09 UTC, so the id is the same as in the
        // first row.
        QTest::newRow("local time is written as UTC")
            << std::optional<QString>(u"Till2"_s) << QDateTime(QDate(2024, 3, 5), QTime(17, 7, 9), Qt::OffsetFromUTC, 3 * 3600)
            << u"POS-Till2-20240305-140709-1"_s;
    }

    void theLocalIdNamesDeviceUtcTimeAndRow()
    {
        QFETCH(std::optional<QString>, deviceName);
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        POSTransaction sale = transaction(TransactionType::Sales, {}, time);
        sale.deviceName = deviceName;
        QCOMPARE(store(sale), expected);
        const auto stored = waitForTask(m_repository->getShiftTransactions(u"SHIFT-1"_s));
        QCOMPARE(stored.size(), 1u);
        QCOMPARE(stored.front().posTransactionId, expected);
        // QDateTime compares moments, not clock readings, so the row given with an offset matches
        // whatever zone the read value is in.
        QCOMPARE(stored.front().timestamp, time);
    }

    // The expected numbers follow from three units of A sold or returned, two of them from batch
    // B1. The factor of the unit multiplies each quantity, and the transaction type decides the
    // direction, if there is one.
    void stockFollowsTheTransactionType_data()
    {
        QTest::addColumn<TransactionType>("type");
        QTest::addColumn<std::optional<QString>>("unit");
        QTest::addColumn<double>("itemQuantity");
        QTest::addColumn<double>("batchQuantity");
        QTest::addColumn<QString>("serialStatus");
        // Item A starts at 100 with batch B1 at 50; lines: 2 of A in B1, 1 of A with serial S1 (Active).
        QTest::newRow("sale takes stock") << TransactionType::Sales << std::optional<QString>() << 97.0 << 48.0
                                          << u"Delivered"_s;
        // Two boxes and one box are 24 and 12 stock units: 100 - 36 = 64 for the item, and 50 - 24
        // = 26 for the batch.
        QTest::newRow("sale in boxes of 12") << TransactionType::Sales << std::optional<QString>(u"Box"_s) << 64.0 << 26.0
                                             << u"Delivered"_s;
        QTest::newRow("return puts it back") << TransactionType::Returns << std::optional<QString>() << 103.0 << 52.0
                                             << u"Active"_s;
        // The same 36 and 24 units come back: 100 + 36 = 136 and 50 + 24 = 74.
        QTest::newRow("return in boxes") << TransactionType::Returns << std::optional<QString>(u"Box"_s) << 136.0 << 74.0
                                         << u"Active"_s;
        // No unit "Strip" is stored for A, so the factor is taken as 1 and the result equals the
        // plain sale.
        QTest::newRow("unit without a factor counts as stock unit")
            << TransactionType::Sales << std::optional<QString>(u"Strip"_s) << 97.0 << 48.0 << u"Delivered"_s;
        QTest::newRow("quotation leaves stock") << TransactionType::Quotation << std::optional<QString>() << 100.0 << 50.0
                                                << u"Active"_s;
        QTest::newRow("material request leaves stock") << TransactionType::MaterialRequest << std::optional<QString>()
                                                       << 100.0 << 50.0 << u"Active"_s;
    }

    // Stores one transaction with a batch line and a serial line, then reads the item, batch and
    // serial rows straight from the tables.
    void stockFollowsTheTransactionType()
    {
        QFETCH(TransactionType, type);
        QFETCH(std::optional<QString>, unit);
        QFETCH(double, itemQuantity);
        QFETCH(double, batchQuantity);
        QFETCH(QString, serialStatus);
        m_store.insertItem(u"A"_s, 100);
        m_store.insertUnit(u"A"_s, u"Box"_s, 12);
        m_store.insertBatch(u"A"_s, u"B1"_s, 50);
        m_store.insertSerial(u"A"_s, u"S1"_s, u"Active"_s);
        // Another item's batch of the same number stays untouched.
        m_store.insertItem(u"Z"_s, 5);
        // Batch numbers are unique per item at most, so a stock update that matched on the number
        // alone would also change this row.
        m_store.insertBatch(u"Z"_s, u"B1"_s, 5);

        // The second line names no batch, so it lowers or raises the item's quantity but leaves B1
        // alone; a plain sale ends at 48 for the batch, not 47.
        store(transaction(type, {line(u"A"_s, 2, 1, u"B1"_s, std::nullopt, unit),
                                 line(u"A"_s, 1, 2, std::nullopt, u"S1"_s, unit)}));

        QCOMPARE(m_store.itemQuantity(u"A"_s), itemQuantity);
        QCOMPARE(m_store.batchQuantity(u"A"_s, u"B1"_s), batchQuantity);
        QCOMPARE(m_store.serialStatus(u"A"_s, u"S1"_s), serialStatus);
        QCOMPARE(m_store.itemQuantity(u"Z"_s), 5.0);
        QCOMPARE(m_store.batchQuantity(u"Z"_s, u"B1"_s), 5.0);
    }

    void aSaleChangesOnlyTheQuantityOfItsItems()
    {
        m_store.insertItem(u"A"_s, 10);
        // The second line names an item, a batch and a serial that the database does not know. The
        // sale must still be stored, and the stock of A must still change.
        store(transaction(TransactionType::Sales, {line(u"A"_s, 1), line(u"UNKNOWN"_s, 1, 2, u"NOBATCH"_s, u"NEW-SERIAL"_s)}));
        QCOMPARE(m_store.itemQuantity(u"A"_s), 9.0);
        // An unknown item gets no serial row: there is no item it could belong to.
        QCOMPARE(m_store.serialStatus(u"UNKNOWN"_s, u"NEW-SERIAL"_s), std::nullopt);
        // The text goes on past the table name with a condition, so this counts the items whose
        // other columns still hold the values they were inserted with. An update that rewrote the
        // whole row would lose them.
        QCOMPARE(m_store.rowCount(u"POSItemEntity WHERE attributes = 'colour' AND imageUrl = 'image.png'"_s), 1);
        // The line of the unknown item is kept too: missing master data affects the stock effects,
        // not the record of the sale.
        QCOMPARE(m_store.rowCount(u"POSTransactionItemEntity"_s), 2);
    }

    // The item exists but its serial does not, so the sale creates the serial row already marked
    // as delivered. Compare the unknown item above, which gets none.
    void aSerialUnknownLocallyIsRecorded()
    {
        m_store.insertItem(u"A"_s, 10);
        store(transaction(TransactionType::Sales, {line(u"A"_s, 1, 1, std::nullopt, u"S9"_s)}));
        QCOMPARE(m_store.serialStatus(u"A"_s, u"S9"_s), u"Delivered"_s);
    }

    // Lets the save fail on one bad payment and checks that neither the rows of the sale nor its
    // stock effects remain.
    void storingIsAllOrNothing()
    {
        m_store.insertItem(u"A"_s, 10);
        m_store.insertSerial(u"A"_s, u"S1"_s, u"Active"_s);
        POSTransaction broken = transaction(TransactionType::Sales, {line(u"A"_s, 1, 1, std::nullopt, u"S1"_s)});
        // Gives the sales person table something to write, so that its zero count below means
        // something.
        broken.salesPerson = TitledItem{u"SP-1"_s, u"Sara"_s};
        // A payment method without an id cannot be stored. It comes after two good payments, so
        // the failure is not in the first one.
        broken.payments.append({{std::nullopt, u"No id"_s, 0}, 5});
        QVERIFY_THROWS_EXCEPTION(DatabaseError, store(broken));
        for (const QString &table : {u"POSTransactionEntity"_s, u"POSTransactionItemEntity"_s, u"POSPaymentEntity"_s,
                                    u"SalesPersonTransactionEntity"_s, u"POSTranslationEntity"_s}) {
            QCOMPARE(m_store.rowCount(table), 0);
        }
        // Stock and serial must be back at their starting values as well; a sale that failed must
        // not leave goods marked as taken.
        QCOMPARE(m_store.itemQuantity(u"A"_s), 10.0);
        QCOMPARE(m_store.serialStatus(u"A"_s, u"S1"_s), u"Active"_s);
    }

    void aStoredTransactionReadsBack()
    {
        // The lines are given as number 2, then number 1, so that the read has to sort them.
        POSTransaction sale = transaction(TransactionType::Returns, {line(u"B"_s, 3, 2), line(u"A"_s, 1, 1, u"B7"_s)});
        sale.salesPerson = TitledItem{u"SP-1"_s, u"Sara"_s};
        sale.returnedInvoiceId = u"INV-9"_s;
        sale.notes = u"damaged box"_s;
        sale.held = true;
        sale.bypassGrandTotalDiscountValidations = true;
        const QString id = store(sale);

        const auto read = waitForTask(m_repository->getShiftTransactions(u"SHIFT-1"_s));
        QCOMPARE(read.size(), 1u);
        POSTransaction expected = sale;
        // The first transaction in the database gets row id 1, which the sales person lookup below
        // also uses.
        expected.dbTransactionId = 1;
        expected.posTransactionId = id;
        expected.timestamp = sale.timestamp.toLocalTime();
        expected.held = false; // read as held only through the held list
        // The sales person is not part of this read; it comes from getSalesPersonByTransactionId,
        // asked by row id.
        expected.salesPerson.reset();
        std::swap(expected.items[0], expected.items[1]); // by line number
        // The title falls back to the id, so the payment stored as "Bank card" reads back as
        // "Card".
        for (auto &payment : expected.payments) {
            payment.paymentMethod.title = payment.paymentMethod.id; // no translation of a payment method yet
        }
        QCOMPARE(read.front(), expected);
        QCOMPARE(waitForTask(m_repository->getSalesPersonByTransactionId(1)), SalesPersonTransaction{u"SP-1"_s});
        // An id without a sales person gives an empty answer, not an error.
        QCOMPARE(waitForTask(m_repository->getSalesPersonByTransactionId(2)), std::nullopt);
    }

    void deletingADraftGivesStockBack_data()
    {
        QTest::addColumn<TransactionType>("type");
        QTest::newRow("sale") << TransactionType::Sales;
        QTest::newRow("return") << TransactionType::Returns;
    }

    // Stores a draft that moves stock in plain units, in boxes and by serial, deletes it, and
    // expects the starting values again for both directions.
    void deletingADraftGivesStockBack()
    {
        QFETCH(TransactionType, type);
        m_store.insertItem(u"A"_s, 100);
        m_store.insertUnit(u"A"_s, u"Box"_s, 12);
        m_store.insertBatch(u"A"_s, u"B1"_s, 50);
        m_store.insertItem(u"C"_s, 5);
        // Chosen so that storing the draft changes the status: a sale turns Active into Delivered,
        // a return the reverse. Otherwise the check after the deletion would hold even if nothing
        // had been undone.
        const QString serialBefore = type == TransactionType::Sales ? u"Active"_s : u"Delivered"_s;
        m_store.insertSerial(u"C"_s, u"S1"_s, serialBefore);
        // Two units and one box of 12 make 14 units of A, all in B1. A sale leaves 86 and 36, a
        // return 114 and 64; deleting must apply the same factor the other way.
        POSTransaction draft = transaction(type, {line(u"A"_s, 2, 1, u"B1"_s), line(u"A"_s, 1, 2, u"B1"_s, {}, u"Box"_s),
                                                  line(u"C"_s, 1, 3, std::nullopt, u"S1"_s)});
        draft.salesPerson = TitledItem{u"SP-1"_s, u"Sara"_s};
        store(draft);
        // Makes sure that stock moved at all before the deletion is asked to move it back.
        QVERIFY(m_store.itemQuantity(u"A"_s) != 100.0);

        waitForTask(m_repository->deleteDraftTransactions(false));

        QCOMPARE(m_store.itemQuantity(u"A"_s), 100.0);
        QCOMPARE(m_store.batchQuantity(u"A"_s, u"B1"_s), 50.0);
        QCOMPARE(m_store.itemQuantity(u"C"_s), 5.0);
        QCOMPARE(m_store.serialStatus(u"C"_s, u"S1"_s), serialBefore);
        // The child rows must go with the transaction, or they would stay behind without an owner.
        for (const QString &table : {u"POSTransactionEntity"_s, u"POSTransactionItemEntity"_s, u"POSPaymentEntity"_s,
                                    u"SalesPersonTransactionEntity"_s}) {
            QCOMPARE(m_store.rowCount(table), 0);
        }
    }

    // Stores one sale in each of four states and clears the drafts twice, first without the held
    // ones and then with them. A failed submission counts as possibly received, so it survives
    // both times.
    void clearingDraftsKeepsWhatMayHaveReachedTheServer()
    {
        m_store.insertItem(u"A"_s, 10);
        store(transaction(TransactionType::Sales, {line(u"A"_s, 1)})); // an unfinished sale
        const QString failed = store(transaction(TransactionType::Sales, {line(u"A"_s, 1)}));
        const QString completed = store(transaction(TransactionType::Sales, {line(u"A"_s, 1)}));
        POSTransaction heldSale = transaction(TransactionType::Sales, {line(u"A"_s, 1)});
        heldSale.held = true;
        const QString held = store(heldSale);
        waitForTask(m_repository->markSubmissionFailed(failed, QDateTime::currentDateTimeUtc()));
        waitForTask(m_repository->markNonDraft(completed));

        // Four sales took 10 down to 6. With false just the unfinished sale is removed, which
        // gives one unit back and makes 7.
        waitForTask(m_repository->deleteDraftTransactions(false));
        QCOMPARE(idsOf(waitForTask(m_repository->getShiftTransactions(u"SHIFT-1"_s))), (QStringList{failed, completed, held}));
        QCOMPARE(m_store.itemQuantity(u"A"_s), 7.0);

        // With true the held draft goes as well, so the stock rises to 8; the failed and the
        // completed sale keep their two units.
        waitForTask(m_repository->deleteDraftTransactions(true));
        QCOMPARE(idsOf(waitForTask(m_repository->getShiftTransactions(u"SHIFT-1"_s))), (QStringList{failed, completed}));
        QCOMPARE(m_store.itemQuantity(u"A"_s), 8.0);
    }

    // Covers a sale that was sent but never answered. It must survive clearing, stay out of the
    // synchronisation while this process may still hear back, and enter it once the file is opened
    // again.
    void aSaleSentForSubmissionIsNeverClearedAndSettledAfterARestart()
    {
        m_store.insertItem(u"A"_s, 10);
        const QString sent = store(transaction(TransactionType::Sales, {line(u"A"_s, 1)}));
        const QString retried = store(transaction(TransactionType::Sales, {line(u"A"_s, 1)}));
        const QString answeredFailed = store(transaction(TransactionType::Sales, {line(u"A"_s, 1)}));
        store(transaction(TransactionType::Sales, {line(u"A"_s, 1)})); // an unfinished sale
        waitForTask(m_repository->markSentForSubmission(sent));
        // Failed once, then sent again: in flight as much as the first.
        waitForTask(m_repository->markSubmissionFailed(retried, minutesAgo(2)));
        waitForTask(m_repository->markSentForSubmission(retried));
        waitForTask(m_repository->markSentForSubmission(answeredFailed));
        // This one got its answer, a failure, so it is no longer in flight and is not released by
        // the restart below.
        waitForTask(m_repository->markSubmissionFailed(answeredFailed, minutesAgo(1)));

        // Even with held drafts included, the one sale that was never sent is all that goes: 10 -
        // 4 + 1 = 7.
        waitForTask(m_repository->deleteDraftTransactions(true));
        QCOMPARE(idsOf(waitForTask(m_repository->getShiftTransactions(u"SHIFT-1"_s))),
                 (QStringList{sent, retried, answeredFailed}));
        QCOMPARE(m_store.itemQuantity(u"A"_s), 7.0);
        // The same process may still get the answer: nothing is released while it runs.
        QVERIFY(waitForTask(m_repository->getNeverSyncedOfflineTransactions()).empty());

        // Another process opens the file: what got no answer goes to the synchronisation, as a sale.
        m_store.database().connection().execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        // The file is copied under a new name while the first database stays open. The checkpoint
        // before it moves the write-ahead log into the main file; the copy takes that file alone
        // and could otherwise miss the latest commits.
        const QString copy = m_store.database().connection().path() + u"-restarted.db"_s;
        QVERIFY(QFile::copy(m_store.database().connection().path(), copy));
        // Opening the copy stands in for the restart: it is here that the unanswered sales are
        // released.
        POSTransactionRepository restarted(POSDatabase::open(copy, posMigrations()), u"en"_s);
        // Both in-flight sales come back, including the one with an earlier failure, because
        // sending it again replaced that state. The sale whose failure was the last word is left
        // out.
        QCOMPARE(idsOf(waitForTask(restarted.getNeverSyncedOfflineTransactions())), (QStringList{sent, retried}));
        QCOMPARE(waitForTask(restarted.getUnsyncedOfflineTransactionCount()), 2);
        // Being released does not turn them back into drafts, so clearing still keeps them.
        waitForTask(restarted.deleteDraftTransactions(true));
        QCOMPARE(idsOf(waitForTask(restarted.getShiftTransactions(u"SHIFT-1"_s))),
                 (QStringList{sent, retried, answeredFailed}));
    }

    // Held sales count as active while they are younger than the given number of minutes; the age
    // comes from the transaction's own time, which the test sets in the past.
    void heldTransactionsExpireAfterTheWindow()
    {
        QStringList ids;
        for (const int age : {90, 30, 10}) {
            POSTransaction held = transaction(TransactionType::Sales, {}, minutesAgo(age));
            held.held = true;
            ids.append(store(held));
        }
        store(transaction(TransactionType::Sales, {}, minutesAgo(5))); // a draft, not held

        const auto active = waitForTask(m_repository->getActiveHeldTransactions(60));
        // Of the ages 90, 30 and 10 the last two lie within 60 minutes, and the newest comes
        // first: ids[2] is 10 minutes old, ids[1] is 30.
        QCOMPARE(idsOf(active), (QStringList{ids[2], ids[1]}));
        QVERIFY(active.front().held);
        QCOMPARE(waitForTask(m_repository->getNumActiveHeldTransactions(60)), 2);

        // Removes the 90 minute old one. Three rows remain: the two active held sales and the
        // draft that is not held.
        waitForTask(m_repository->deleteExpiredHeldTransactions(60));
        QCOMPARE(m_store.rowCount(u"POSTransactionEntity"_s), 3);
        // A window of 0 makes each held sale expired, however recent.
        waitForTask(m_repository->deleteExpiredHeldTransactions(0));
        QCOMPARE(m_store.rowCount(u"POSTransactionEntity WHERE isHeld = 1"_s), 0);
        QCOMPARE(waitForTask(m_repository->getNumActiveHeldTransactions(60)), 0);
    }

    // An empty askedId stands for the id of the sale just stored. An empty answer means that the
    // sale was deleted; otherwise the answer is the message shown to the caller.
    void resumingAHeldTransaction_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("askedId");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("held draft") << true << false << QString() << std::optional<QString>();
        QTest::newRow("unknown id") << true << false << u"POS-x"_s
                                    << std::optional<QString>(u"Transaction 'POS-x' not found"_s);
        QTest::newRow("not held") << false << false << QString()
                                  << std::optional<QString>(u"Cannot delete a non-held transaction"_s);
        QTest::newRow("held but completed") << true << true << QString()
                                            << std::optional<QString>(u"Held transaction must be a draft"_s);
    }

    void resumingAHeldTransaction()
    {
        QFETCH(bool, held);
        QFETCH(bool, completed);
        QFETCH(QString, askedId);
        QFETCH(std::optional<QString>, answer);
        POSTransaction sale = transaction(TransactionType::Sales);
        sale.held = held;
        const QString id = store(sale);
        if (completed) {
            waitForTask(m_repository->markNonDraft(id));
        }
        // Refusals come back as a value, not as an exception, so the same comparison covers
        // success and failure.
        QCOMPARE(waitForTask(m_repository->deleteHeldTransaction(askedId.isEmpty() ? id : askedId)), answer);
        // A refused deletion must leave the row in place, so one row is expected whenever there is
        // a message.
        QCOMPARE(m_store.rowCount(u"POSTransactionEntity"_s), answer ? 1 : 0);
    }

    // Sets up seven completed sales, one forced online, one with a failed upload and one draft,
    // then checks which of them each query picks up.
    void offlineTransactionsAreSelectedForSynchronisation()
    {
        QStringList waiting;
        for (int i = 0; i < 7; ++i) {
            waiting.append(store(transaction(TransactionType::Sales)));
            waitForTask(m_repository->markNonDraft(waiting.last()));
        }
        POSTransaction forced = transaction(TransactionType::Sales);
        // Marked to go online directly, so it must appear neither in the selections nor in the
        // count, although it is completed.
        forced.forceOnline = true;
        waitForTask(m_repository->markNonDraft(store(forced)));
        const QString failedUpload = store(transaction(TransactionType::Sales));
        waitForTask(m_repository->markNonDraft(failedUpload));
        waitForTask(m_repository->markSyncFailed(failedUpload, minutesAgo(3)));
        store(transaction(TransactionType::Sales)); // still a draft

        // Seven are waiting but a call hands out at most five, the oldest first; the others come
        // in a later call.
        QCOMPARE(idsOf(waitForTask(m_repository->getNeverSyncedOfflineTransactions())), waiting.mid(0, 5));
        QCOMPARE(idsOf(waitForTask(m_repository->getFailedOfflineTransactions())), QStringList{failedUpload});
        // Seven waiting and one failed make 8. The count is not cut off at five, and it leaves out
        // the forced sale and the draft.
        QCOMPARE(waitForTask(m_repository->getUnsyncedOfflineTransactionCount()), 8);

        waitForTask(m_repository->markSyncedOrSubmitted(waiting[0], QDateTime::currentDateTimeUtc()));
        waitForTask(m_repository->markSyncFailed(waiting[1], minutesAgo(1)));
        // One sale was synchronised and one moved to the failed list, so the sales at positions 2
        // to 6 remain, which just fills a batch of five.
        QCOMPARE(idsOf(waitForTask(m_repository->getNeverSyncedOfflineTransactions())), waiting.mid(2, 5));
        // The least recently tried first.
        QCOMPARE(idsOf(waitForTask(m_repository->getFailedOfflineTransactions())), (QStringList{failedUpload, waiting[1]}));
        // Five waiting and two failed make 7.
        QCOMPARE(waitForTask(m_repository->getUnsyncedOfflineTransactionCount()), 7);
        QCOMPARE(idsOf(waitForTask(m_repository->getSyncedShiftTransactions(u"SHIFT-1"_s))), QStringList{waiting[0]});
        waitForTask(m_repository->markNonDraft(u"POS-none"_s)); // no such row: no error
    }

    // Follows one sale through a failed online submission, completion offline and a successful
    // retry. The failure time outlasts the completion and decides which of the two queries returns
    // it.
    void saleCompletedOfflineAfterAFailedOnlineSubmissionIsRetriedAsFailed()
    {
        const QString id = store(transaction(TransactionType::Sales));
        waitForTask(m_repository->markSubmissionFailed(id, minutesAgo(3)));
        // The sale is still a draft at this point, and a draft is not counted as waiting even
        // after a failed submission.
        QCOMPARE(waitForTask(m_repository->getUnsyncedOfflineTransactionCount()), 0);
        waitForTask(m_repository->markNonDraft(id));
        // Waiting, and counted so, but only with the retries of failed uploads.
        QCOMPARE(waitForTask(m_repository->getUnsyncedOfflineTransactionCount()), 1);
        QVERIFY(waitForTask(m_repository->getNeverSyncedOfflineTransactions()).empty());
        QCOMPARE(idsOf(waitForTask(m_repository->getFailedOfflineTransactions())), QStringList{id});
        waitForTask(m_repository->markSyncedOrSubmitted(id, QDateTime::currentDateTimeUtc()));
        QVERIFY(waitForTask(m_repository->getFailedOfflineTransactions()).empty());
        QCOMPARE(waitForTask(m_repository->getUnsyncedOfflineTransactionCount()), 0);
    }

    // The plain shift query ignores the state, so held, draft and synchronised sales all appear in
    // the order they were stored. The synchronised query filters by state and by shift.
    void aShiftsTransactionsAreReadInEveryStateAndItsSyncedOnesApart()
    {
        const QString held = [this] {
            POSTransaction sale = transaction(TransactionType::Sales);
            sale.held = true;
            return store(sale);
        }();
        const QString draft = store(transaction(TransactionType::Sales));
        const QString synced = store(transaction(TransactionType::Returns));
        waitForTask(m_repository->markSyncedOrSubmitted(synced, QDateTime::currentDateTimeUtc()));
        POSTransaction elsewhere = transaction(TransactionType::Sales);
        elsewhere.shiftId = u"SHIFT-2"_s;
        const QString otherShift = store(elsewhere);
        // Synchronised too, but in another shift, so a query that looked at the state alone would
        // return it for SHIFT-1.
        waitForTask(m_repository->markSyncedOrSubmitted(otherShift, QDateTime::currentDateTimeUtc()));

        QCOMPARE(idsOf(waitForTask(m_repository->getShiftTransactions(u"SHIFT-1"_s))), (QStringList{held, draft, synced}));
        QCOMPARE(idsOf(waitForTask(m_repository->getSyncedShiftTransactions(u"SHIFT-1"_s))), QStringList{synced});
        QCOMPARE(idsOf(waitForTask(m_repository->getSyncedShiftTransactions(u"SHIFT-2"_s))), QStringList{otherShift});
        QVERIFY(waitForTask(m_repository->getShiftTransactions(u"SHIFT-3"_s)).empty());
    }

    // Each row spoils one column that has to be parsed when a transaction is read: the type or the
    // time.
    void oneDamagedRowDoesNotStallTheOthers_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown type") << u"transactionType"_s << u"Exchange"_s;
        QTest::newRow("unreadable time") << u"timestamp"_s << u"yesterday"_s;
    }

    // Six sales wait and the first one becomes unreadable. Reading must skip it without giving up
    // on the rest, and it must not hold a place in every later batch.
    void oneDamagedRowDoesNotStallTheOthers()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QStringList ids;
        for (int i = 0; i < 6; ++i) {
            ids.append(store(transaction(TransactionType::Sales)));
            waitForTask(m_repository->markNonDraft(ids.last()));
        }
        // The column name is one of two fixed test names.
        m_store.database().connection().execute(u"UPDATE POSTransactionEntity SET "_s + column
                                                    + u" = ?1 WHERE transactionId = ?2"_s,
                                                {value, ids[0]});

        // The batch of five starts with the damaged sale, which is dropped, so four remain: ids 1
        // to 4. The next call no longer selects it and returns ids 1 to 5.
        QCOMPARE(idsOf(waitForTask(m_repository->getNeverSyncedOfflineTransactions())), ids.mid(1, 4));
        // Moved to the failed ones, where it is tried last and skipped again.
        QCOMPARE(idsOf(waitForTask(m_repository->getNeverSyncedOfflineTransactions())), ids.mid(1, 5));
        // The damaged sale is now among the failed ones but cannot be read there either, so the
        // list comes back empty without an error.
        QVERIFY(waitForTask(m_repository->getFailedOfflineTransactions()).empty());
        QCOMPARE(waitForTask(m_repository->getShiftTransactions(u"SHIFT-1"_s)).size(), 5u);
    }

    void paymentEntriesAreStoredAndListed()
    {
        // The copies below differ in mode, method or shift, so a field lost on the way to the
        // table would show in the comparison.
        const POSPaymentEntry receive{u"SHIFT-1"_s, u"cashier"_s, u"CUST-1"_s, u"SAR"_s, u"Receive"_s, u"Cash"_s, 50.5,
                                      u"2024-03-05T14:07:09.000Z"_s};
        POSPaymentEntry pay = receive;
        pay.mode = u"Pay"_s;
        pay.modeOfPayment = u"Card"_s;
        POSPaymentEntry otherShift = receive;
        otherShift.shiftId = u"SHIFT-2"_s;
        for (const auto &entry : {receive, pay, otherShift}) {
            QVERIFY(waitForTask(m_repository->addPaymentEntry(entry)));
        }
        // Entries come back in the order they were added, and the one of SHIFT-2 is left out.
        QCOMPARE(waitForTask(m_repository->getShiftPaymentEntries(u"SHIFT-1"_s)), (std::vector<POSPaymentEntry>{receive, pay}));
        QVERIFY(waitForTask(m_repository->getShiftPaymentEntries(u"SHIFT-3"_s)).empty());
    }

    // Stores a shift with three payment methods, adds transactions and payment entries, and checks
    // that reading the open shift returns the opening amounts together with fresh counts per
    // method.
    void aShiftIsStoredRebuiltWithItsCountsAndClosed()
    {
        POSShiftRepository shifts(m_store.sharedDatabase(), u"en"_s);
        // With no shift stored the answer is empty, not an error.
        QCOMPARE(waitForTask(shifts.getOpenShift(u"cashier"_s)), std::nullopt);
        QVERIFY(!waitForTask(shifts.hasOpenShift(u"cashier"_s)));

        POSShiftAmount cash;
        cash.id = u"Cash"_s;
        cash.title = u"Cash"_s;
        cash.type = u"Cash"_s;
        // Has three decimals on purpose: the value read back is 100.13, so amounts end up rounded
        // to two places.
        cash.openingAmount = Money::of(100.125);
        POSShiftAmount card = cash;
        card.id = u"Card"_s;
        card.title = u"Bank card"_s;
        // Leaves the type empty, so that an absent value has to survive storing and reading. The
        // voucher copies this from the card.
        card.type.reset();
        card.openingAmount = Money::of(0);
        POSShiftAmount voucher = card;
        voucher.id = u"Voucher"_s;
        voucher.title = u"Gift voucher"_s;
        POSOpenShift shift{u"SHIFT-1"_s,
                           {u"PROFILE-1"_s, u"Main till"_s, {u"SAR"_s, u"Saudi Riyal"_s}, {cash, card, voucher},
                            {true, false}, true},
                           u"2024-03-05T08:00:00.000Z"_s};
        waitForTask(shifts.createShift(u"cashier"_s, shift));

        // Completed: a sale paid by cash and card, a return paid 0 by card; drafts and held ones do not count.
        const QString sale = store(transaction(TransactionType::Sales));
        // Completing the sale makes it count. Its user id differs from the one the shift is opened
        // for, so the counts go by shift and not by user.
        waitForTask(m_repository->markNonDraft(sale));
        POSTransaction zeroCard = transaction(TransactionType::Returns);
        // A card payment of 0 must not raise the card's count, which therefore stays at the 1 that
        // comes from the sale.
        zeroCard.payments = {{{u"Card"_s, u"Bank card"_s, 0}, 0}};
        waitForTask(m_repository->markNonDraft(store(zeroCard)));
        POSTransaction heldSale = transaction(TransactionType::Sales);
        heldSale.held = true;
        store(heldSale);
        store(transaction(TransactionType::Sales));
        const POSPaymentEntry entry{u"SHIFT-1"_s, u"cashier"_s, u"CUST-1"_s, u"SAR"_s, u"Pay"_s, u"Cash"_s, 10,
                                    u"2024-03-05T10:00:00.000Z"_s};
        POSPaymentEntry receive = entry;
        receive.mode = u"Receive"_s;
        waitForTask(m_repository->addPaymentEntry(entry));
        waitForTask(m_repository->addPaymentEntry(receive));

        POSOpenShift expected = shift;
        expected.profile.shiftAmounts[0].openingAmount = Money::of(100.13);
        expected.profile.shiftAmounts[0].transactionCount.paymentMethod = u"Cash"_s;
        expected.profile.shiftAmounts[0].transactionCount.count = 1;
        expected.profile.shiftAmounts[0].paymentEntryCount.paymentMethod = u"Cash"_s;
        // The entry paid out and the one received both count, so cash has 2.
        expected.profile.shiftAmounts[0].paymentEntryCount.count = 2;
        // Card and voucher have no payment entries, and the voucher has no transactions, yet their
        // counts still carry the method's id with a count of zero.
        for (const int i : {1, 2}) {
            auto &amount = expected.profile.shiftAmounts[i];
            amount.transactionCount.paymentMethod = amount.id;
            amount.paymentEntryCount.paymentMethod = amount.id;
        }
        expected.profile.shiftAmounts[1].transactionCount.count = 1;
        QCOMPARE(waitForTask(shifts.getOpenShift(u"cashier"_s)), expected);
        QVERIFY(waitForTask(shifts.hasOpenShift(u"cashier"_s)));
        // Another user does not see this shift, although it is open.
        QCOMPARE(waitForTask(shifts.getOpenShift(u"someone else"_s)), std::nullopt);

        // Closing takes the shift's id alone; the user then has no open shift.
        waitForTask(shifts.setShiftAsClosed(u"SHIFT-1"_s));
        QVERIFY(!waitForTask(shifts.hasOpenShift(u"cashier"_s)));
    }

    // Two shifts of one user are open together, and the one created later must win.
    void theShiftOpenedLastIsTheOpenShift()
    {
        POSShiftRepository shifts(m_store.sharedDatabase(), u"en"_s);
        POSOpenShift first{u"SHIFT-1"_s, {u"P"_s, u"P"_s, {u"SAR"_s, u"SAR"_s}, {}, {}, false}, u"t1"_s};
        // A copy with the same opening time, so the time cannot decide between the two and the
        // order of creation has to.
        POSOpenShift second = first;
        second.id = u"SHIFT-2"_s;
        waitForTask(shifts.createShift(u"cashier"_s, first));
        waitForTask(shifts.createShift(u"cashier"_s, second));
        QCOMPARE(waitForTask(shifts.getOpenShift(u"cashier"_s))->id, u"SHIFT-2"_s);
    }
};

QTEST_GUILESS_MAIN(TestTransactionRepository)
#include "tst_transaction_repository.moc"
