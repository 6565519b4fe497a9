/*
 * Uploads sales and payment entries made offline, in batches driven by two timers: one for sales
 * never sent, one for those that failed before. updateSyncStatus counts what is waiting and
 * toggleBackgroundSync starts or stops the timers; each tick runs syncBatch, which sends the sales
 * first and the payment entries after them. A process-wide set of running batches keeps
 * controllers of the same store from overlapping. Nearly every step suspends, and the controller
 * can be destroyed meanwhile, so code after a co_await checks a QPointer before touching members.
 */
#include "pos_sync_transaction_controller.h"

#include "app/core/coroutines.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "api/http_errors.h"
#include "api/json/json_model.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/models/payment_entry_models.h"

#include <QDateTime>
#include <QPair>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoro/QCoroTimer>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;


namespace
{
/// The batches uploading now, by store and batch class: the synchronisers of one store (the open
/// module's and the client's) never send the same sales at the same time.
QSet<QPair<const void *, int>> &uploadingBatches()
{
    // A function-local static gives all controllers in the process the same set, which is what
    // lets them see each other's uploads.
    static QSet<QPair<const void *, int>> batches;
    return batches;
}

/// Holds a batch class of a store as uploading until it goes, however the upload ends.
class UploadingBatch
{
public:
    explicit UploadingBatch(QPair<const void *, int> key)
        : m_key(key)
    {
        uploadingBatches().insert(m_key);
    }
    ~UploadingBatch() { uploadingBatches().remove(m_key); }
    // A copy would remove the key in its destructor while the original upload was still running.
    UploadingBatch(const UploadingBatch &) = delete;
    UploadingBatch &operator=(const UploadingBatch &) = delete;

private:
    QPair<const void *, int> m_key;
};
} // namespace

POSSyncTransactionController::POSSyncTransactionController(std::shared_ptr<POSSession> session,
                                                           Milliseconds syncInterval, const UserSessionData &user,
                                                           AppOfflineController &offlineController, Options options,
                                                           QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"POSSyncController"_s))
    , m_session(std::move(session))
    , m_client(std::make_shared<const POSClient>(user.site, user.token))
    , m_offlineController(&offlineController)
    , m_syncInterval(syncInterval)
    , m_options(options)
{
    // Only the intervals are set here. The timers start in toggleBackgroundSync, once the first
    // count shows that something is waiting.
    m_syncTimer.setInterval(m_syncInterval);
    m_failedSyncTimer.setInterval(m_options.failedSyncInterval);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] { runDetached(syncBatch(NeverSynced)); });
    connect(&m_failedSyncTimer, &QTimer::timeout, this, [this] { runDetached(syncBatch(Failed)); });
    // The handler asks the controller for the current flag instead of using the signal. The
    // connection is kept so that dispose can cut it.
    m_onlineConnection = connect(&offlineController, &AppOfflineController::onlineChanged, this,
                                 [this] { startDetached(updateSyncStatus(m_offlineController->online())); });
    startDetached(updateSyncStatus(offlineController.online()));
}

POSSyncTransactionController::~POSSyncTransactionController() = default;

void POSSyncTransactionController::pause()
{
    // The count is read first and the timers stop after it. A batch that is already uploading runs
    // to its end.
    startDetached(updateSyncStatus(false));
}

// The online flag decides, also after a sale: uploading while offline could only fail every tick.
void POSSyncTransactionController::resume()
{
    startDetached(updateSyncStatus(m_offlineController && m_offlineController->online()));
}

// Switches off and on again on purpose: toggleBackgroundSync uploads at once only when it finds
// the timer stopped, so without the first step a running timer would just carry on to its next
// tick.
QCoro::Task<> POSSyncTransactionController::refresh()
{
    QPointer<POSSyncTransactionController> self(this);
    co_await updateSyncStatus(false);
    if (self) {
        co_await updateSyncStatus(m_offlineController && m_offlineController->online());
    }
}

// The key pairs the address of the store with the class, so new and failed sales of one store may
// upload side by side, as may the same class of two stores.
bool POSSyncTransactionController::batchRunning(BatchClass batchClass) const
{
    return uploadingBatches().contains(
        qMakePair(static_cast<const void *>(&m_session->dbController()), static_cast<int>(batchClass)));
}

// Stops new ticks and ignores later online changes. It does not cancel an upload in progress.
void POSSyncTransactionController::dispose()
{
    m_syncTimer.stop();
    m_failedSyncTimer.stop();
    disconnect(m_onlineConnection);
}

QCoro::Task<> POSSyncTransactionController::syncNow()
{
    const QPointer<POSSyncTransactionController> self(this);
    const int waiting = co_await updateUnsyncedCount();
    for (const BatchClass batchClass : {NeverSynced, Failed}) {
        // An answered batch settles its rows (stored, or marked failed and tried last), so the next
        // round takes others: as many rounds as batches reach every waiting row once.
        for (int round = 0; round * BatchSize < waiting; ++round) {
            // A tick's batch may be uploading: it settles its rows first.
            while (self && batchRunning(batchClass)) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            }
            if (!self || !m_offlineController || !m_offlineController->online()) {
                break;
            }
            const bool answered = co_await syncBatch(batchClass);
            // False means no answer, nothing to send or a skipped batch; another round would fare
            // no better. The break leaves only this class, and the next one is still tried.
            if (!answered) {
                break;
            }
        }
    }
}

void POSSyncTransactionController::startDetached(QCoro::Task<> task)
{
    runDetached(std::move(task));
}

// The count is refreshed even when going offline, so the displayed number stays current. The
// timers run only if online and the count is not zero.
QCoro::Task<> POSSyncTransactionController::updateSyncStatus(bool online)
{
    m_logger.info(u"Updating sync status"_s);
    QPointer<POSSyncTransactionController> self(this);
    const int count = co_await updateUnsyncedCount();
    if (self) {
        toggleBackgroundSync(online && count != 0);
    }
}

QCoro::Task<int> POSSyncTransactionController::updateUnsyncedCount()
{
    QPointer<POSSyncTransactionController> self(this);
    auto repository = co_await m_session->dbController().getPOSTransactionRepository();
    // A missing count is taken as zero. With 3 sales and 2 payment entries waiting the total is 5.
    const int sales = (co_await repository.getUnsyncedOfflineTransactionCount()).value_or(0);
    const int count = sales + co_await repository.getWaitingPaymentEntryCount();
    // The count is returned even if the controller is gone by now; only the member and the signal
    // depend on it.
    if (self && count != m_unsyncedCount) {
        m_unsyncedCount = count;
        Q_EMIT unsyncedCountChanged();
    }
    co_return count;
}

void POSSyncTransactionController::toggleBackgroundSync(bool on)
{
    if (!on) {
        m_syncTimer.stop();
        m_failedSyncTimer.stop();
        return;
    }
    // An active timer is left alone, so calling this repeatedly neither restarts the interval nor
    // triggers another upload.
    if (!m_syncTimer.isActive()) {
        m_logger.info(u"Creating sync timer"_s);
        runDetached(syncBatch(NeverSynced));
        m_syncTimer.start();
    }
    if (!m_failedSyncTimer.isActive()) {
        m_logger.info(u"Creating failed sync timer"_s);
        // Failed sales get no immediate upload; their first retry comes after a full interval.
        m_failedSyncTimer.start();
    }
}

// Returns true only when there was something to send and the server answered, be it with a
// refusal. A skipped tick, an empty batch and a missing answer give false, which ends the rounds
// in syncNow.
QCoro::Task<bool> POSSyncTransactionController::syncBatch(BatchClass batchClass)
{
    m_logger.info(u"Sync tick"_s);
    if (batchRunning(batchClass)) {
        m_logger.info(u"The previous batch is still uploading; tick skipped"_s);
        Q_EMIT batchFinished();
        co_return false;
    }
    // Nothing suspends between the check above and this claim, so no other coroutine on this
    // thread can slip in between. The optional allows an early release below.
    std::optional<UploadingBatch> running(std::in_place, qMakePair(static_cast<const void *>(&m_session->dbController()),
                                                                   static_cast<int>(batchClass)));
    QPointer<POSSyncTransactionController> self(this);
    bool answered = false;
    std::exception_ptr error;
    try {
        auto repository = co_await m_session->dbController().getPOSTransactionRepository();
        std::vector<POSTransaction> batch;
        if (batchClass == Failed) {
            batch = co_await repository.getFailedOfflineTransactions();
        } else {
            batch = co_await repository.getNeverSyncedOfflineTransactions();
        }
        std::vector<WaitingPaymentEntry> entries = co_await repository.getWaitingPaymentEntries(batchClass == Failed);
        if (self && batch.empty() && entries.empty()) {
            // Stops only the timer of the class that ran empty; the other may still have rows.
            QTimer &timer = batchClass == Failed ? m_failedSyncTimer : m_syncTimer;
            m_logger.info(batchClass == Failed ? u"All synced. Stopping failed sync timer"_s
                                               : u"All synced. Stopping sync timer"_s);
            timer.stop();
            // Another synchroniser of the store may have sent what this one counted.
            co_await updateUnsyncedCount();
        } else if (self) {
            answered = true;
            if (!batch.empty()) {
                answered = co_await uploadBatch(std::move(batch));
            }
            // If the sales got no answer, the payment entries are held back for a later tick.
            if (self && answered && !entries.empty()) {
                answered = co_await uploadPaymentEntries(std::move(entries));
            }
        }
    } catch (...) {
        // Kept rather than passed on at once, so that the claim is released and batchFinished is
        // emitted before the exception leaves.
        error = std::current_exception();
    }
    // Released before the signal, so a receiver that starts the next batch does not find this
    // class still taken.
    running.reset();
    if (!self) {
        co_return false;
    }
    Q_EMIT batchFinished();
    if (error) {
        std::rethrow_exception(error);
    }
    co_return answered;
}

// Tries the whole batch in one request and falls back to single sales when it is refused, so one
// bad sale does not block the rest. With sales 1, 2 and 3 where only 2 is bad, the batch is
// refused, then 1 and 3 are marked stored and 2 failed. Returns false if the server gave no
// answer.
QCoro::Task<bool> POSSyncTransactionController::uploadBatch(std::vector<POSTransaction> batch)
{
    QPointer<POSSyncTransactionController> self(this);
    m_logger.info(u"Syncing a batch of "_s + QString::number(batch.size()) + u" unsynced transactions"_s);
    QList<SyncTransactionsIn> uploads;
    for (POSTransaction &transaction : batch) {
        POSTransaction taken = std::move(transaction);
        SyncTransactionsIn upload = co_await toUpload(std::move(taken));
        uploads.append(std::move(upload));
    }
    QString failure;
    // Read before sending, so the mark carries the time of the request and not that of the answer.
    const QDateTime moment = QDateTime::currentDateTime();
    const Upload outcome = co_await upload(uploads, &failure);
    if (!self || outcome == Upload::NotAnswered) {
        co_return false;
    }
    auto repository = co_await m_session->dbController().getPOSTransactionRepository();
    if (outcome == Upload::Stored) {
        for (const SyncTransactionsIn &stored : uploads) {
            co_await repository.markSyncedOrSubmitted(stored.localId, moment);
        }
    } else if (uploads.size() == 1) {
        // A batch of one needs no second try: the refusal already concerns this sale alone.
        m_logger.error(u"Sync failed: "_s + failure);
        co_await repository.markSyncFailed(uploads.first().localId, moment);
    } else {
        m_logger.error(u"Sync failed: "_s + failure + u". Uploading the batch one transaction at a time"_s);
        for (const SyncTransactionsIn &single : uploads) {
            const QDateTime singleMoment = QDateTime::currentDateTime();
            QList<SyncTransactionsIn> one{single};
            const Upload singleOutcome = co_await upload(std::move(one), &failure);
            if (!self || singleOutcome == Upload::NotAnswered) {
                // Sales settled in earlier rounds keep their marks; this one and those after it
                // are left unmarked for a later tick.
                co_return false;
            }
            if (singleOutcome == Upload::Stored) {
                co_await repository.markSyncedOrSubmitted(single.localId, singleMoment);
            } else {
                m_logger.error(u"Sync failed for "_s + single.localId + u": "_s + failure);
                co_await repository.markSyncFailed(single.localId, singleMoment);
            }
        }
    }
    if (self) {
        co_await updateUnsyncedCount();
    }
    co_return true;
}

QCoro::Task<POSSyncTransactionController::Upload>
POSSyncTransactionController::upload(QList<SyncTransactionsIn> transactions, QString *failureMessage)
{
    // Local copies, because the catch block logs after the wait, when the controller may no longer
    // exist. The failure text is written only for Rejected and belongs to the awaiting caller's
    // frame.
    const auto client = m_client;
    const Logger logger = m_logger;
    try {
        const auto result = co_await client->syncTransactions(transactions, m_options.uploadTimeout);
        if (result) {
            co_return Upload::Stored;
        }
        *failureMessage = result.error().message;
        co_return Upload::Rejected;
    } catch (const std::exception &error) {
        // Whether the server stored the batch is unknown; the rows wait for the next tick.
        logger.error(u"Sync failed: "_s + QString::fromUtf8(error.what()));
        co_return Upload::NotAnswered;
    }
}

QCoro::Task<SyncTransactionsIn> POSSyncTransactionController::toUpload(POSTransaction transaction)
{
    // Only a sale with a database id can have a sales person looked up. The row supplies just an
    // id here, so it fills both the id and the title.
    if (transaction.dbTransactionId) {
        auto repository = co_await m_session->dbController().getPOSTransactionRepository();
        if (const auto person = co_await repository.getSalesPersonByTransactionId(*transaction.dbTransactionId)) {
            transaction.salesPerson = TitledItem{person->salesPersonId, person->salesPersonId};
        }
    }
    co_return SyncTransactionsIn::fromDomainModel(transaction);
}

QCoro::Task<bool> POSSyncTransactionController::uploadPaymentEntries(std::vector<WaitingPaymentEntry> entries)
{
    QPointer<POSSyncTransactionController> self(this);
    m_logger.info(u"Sending "_s + QString::number(entries.size()) + u" payment entries taken offline"_s);
    for (WaitingPaymentEntry &entry : entries) {
        WaitingPaymentEntry taken = std::move(entry);
        const Upload outcome = co_await uploadPaymentEntry(std::move(taken));
        // A refused entry does not stop the loop, since the next may be accepted. A missing answer
        // does, and the entries behind it stay unclaimed.
        if (!self || outcome == Upload::NotAnswered) {
            co_return false;
        }
    }
    co_await updateUnsyncedCount();
    co_return true;
}

// Sends one payment at most once: read the saved request, claim the row, send, then record the
// outcome. The claim has to come before the send, or two senders could both submit the same
// payment.
QCoro::Task<POSSyncTransactionController::Upload> POSSyncTransactionController::uploadPaymentEntry(WaitingPaymentEntry entry)
{
    const auto client = m_client;
    const Logger logger = m_logger;
    const QString entryName = u"Payment entry "_s + QString::number(entry.dbPaymentEntryId);
    auto repository = co_await m_session->dbController().getPOSTransactionRepository();
    std::optional<SubmitPaymentEntryIn> request;
    // Error texts are carried out of the catch blocks in variables, because C++ does not allow
    // co_await inside a handler and the store still has to be updated.
    QString unreadable;
    try {
        request = readJsonModel<SubmitPaymentEntryIn>(QJsonDocument::fromJson(entry.request.toUtf8()).object());
    } catch (const std::exception &error) {
        unreadable = QString::fromUtf8(error.what());
    }
    if (!request) {
        logger.error(entryName + u" cannot be read: "_s + unreadable);
        // An unreadable request would fail the same way on each attempt, so it is recorded as
        // refused instead of being retried.
        co_await repository.markPaymentEntryRefused(entry.dbPaymentEntryId, QDateTime::currentDateTime(), unreadable);
        co_return Upload::Rejected;
    }
    const bool claimed = co_await repository.claimWaitingPaymentEntry(entry.dbPaymentEntryId);
    if (!claimed) {
        logger.info(entryName + u" is being sent by another sender"_s);
        // Nothing is left to do here for this entry, so Stored lets the caller go on to the next
        // one.
        co_return Upload::Stored;
    }
    bool mayHaveArrived = false;
    QString transportFailure;
    try {
        const auto result = co_await client->submitPaymentEntry(*request);
        if (result) {
            logger.info(entryName + u" sent as "_s + result->data.paymentEntryId);
            co_await repository.markPaymentEntrySent(entry.dbPaymentEntryId);
            co_return Upload::Stored;
        }
        logger.error(entryName + u" refused: "_s + result.error().message);
        co_await repository.markPaymentEntryRefused(entry.dbPaymentEntryId, QDateTime::currentDateTime(),
                                                    result.error().message);
        co_return Upload::Rejected;
    } catch (const SocketError &error) {
        // The socket error can tell that the request never left, the one case in which sending
        // again cannot duplicate the payment.
        mayHaveArrived = !error.requestNotSent();
        transportFailure = error.message();
    } catch (const std::exception &error) {
        // Here the outcome is open. The store writes above lie in the same try, so their failure
        // after a successful send also lands here and must count as arrived.
        mayHaveArrived = true;
        transportFailure = QString::fromUtf8(error.what());
    }
    if (!mayHaveArrived) {
        logger.error(entryName + u" not sent: "_s + transportFailure);
        // Gives up the claim, so a later tick can take the entry again.
        co_await repository.releasePaymentEntry(entry.dbPaymentEntryId);
        co_return Upload::NotAnswered;
    }
    // Sending it again could book the customer's payment twice.
    logger.error(entryName + u" may or may not have reached the server and is not sent again: "_s + transportFailure);
    co_await repository.markPaymentEntrySent(entry.dbPaymentEntryId);
    // The row is settled, yet NotAnswered is returned so that the remaining entries wait instead
    // of meeting the same trouble.
    co_return Upload::NotAnswered;
}
