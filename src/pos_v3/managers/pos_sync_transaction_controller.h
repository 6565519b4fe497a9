#pragma once

#include "app/core/logging.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/sync_transaction_models.h"
#include "pos_v3/pos_client.h"
#include "pos_session.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <vector>

class AppOfflineController;

/**
 * @class POSSyncTransactionController
 * Uploads the sales stored offline, at most five a tick: never-synced ones every sync interval, failed
 * ones every failed-sync interval, while the online flag holds and unsynchronised sales exist. Each
 * timer stops on its first tick that finds nothing.
 *
 * A tick never overlaps a running batch of its own timer, so a sale is never in two uploads at once.
 * A transport failure (no answer, a time-out) is logged and leaves the rows as they were: the server
 * may have stored them, and it answers a repeated "local_id" as stored, so the next tick settles them.
 * A batch the server rejects is uploaded again one sale at a time, so one bad sale never holds back
 * the others; only the rejected ones are marked failed.
 *
 * Payment entries taken offline travel with the same ticks, one request each, after the tick's sales:
 * the never-refused ones with the sync timer, the refused ones with the failed-sync timer. The server
 * knows no payment entry twice, so an entry whose request may have reached it (a time-out, a dropped
 * answer) is never sent again: it leaves the waiting ones with an error in the log. Only a request that
 * provably never left (refused connection, unknown host) waits for the next tick. Each entry is claimed
 * in the store before it is sent, so two synchronisers (two screens) never send the same one.
 */
class POSSyncTransactionController : public QObject
{
    Q_OBJECT

    /// @brief Sales and payment entries stored offline and not yet uploaded.
    Q_PROPERTY(int unsyncedCount READ unsyncedCount NOTIFY unsyncedCountChanged)

public:
    using Milliseconds = std::chrono::milliseconds;
    static constexpr int BatchSize = 5;

    struct Options {
        Milliseconds failedSyncInterval{std::chrono::seconds(60)};
        /// The time-out of one upload.
        Milliseconds uploadTimeout{POSClient::DefaultTimeout};
    };

    /// Applies the online flag at once and follows its changes.
    POSSyncTransactionController(std::shared_ptr<POSSession> session, Milliseconds syncInterval,
                                 const UserSessionData &user, AppOfflineController &offlineController,
                                 Options options, QObject *parent = nullptr);
    POSSyncTransactionController(std::shared_ptr<POSSession> session, Milliseconds syncInterval,
                                 const UserSessionData &user, AppOfflineController &offlineController)
        : POSSyncTransactionController(std::move(session), syncInterval, user, offlineController, Options{})
    {
    }
    ~POSSyncTransactionController() override;

    /// Stops both timers (while a sale is submitted online).
    void pause();
    /// Starts the timers again when online and sales wait.
    void resume();
    /// Recounts, then starts the timers when online and sales wait.
    QCoro::Task<> refresh();
    /// Stops both timers and stops following the online flag.
    void dispose();
    /// Uploads the waiting sales now instead of at the next ticks (a shift is about to close): the
    /// never-synced ones batch after batch, then the failed ones, each at most once, after any batch a
    /// tick is uploading. Ends early while offline or when the server does not answer.
    QCoro::Task<> syncNow();

    [[nodiscard]] int unsyncedCount() const { return m_unsyncedCount; }
    [[nodiscard]] bool isSyncTimerActive() const { return m_syncTimer.isActive(); }
    [[nodiscard]] bool isFailedSyncTimerActive() const { return m_failedSyncTimer.isActive(); }

Q_SIGNALS:
    void unsyncedCountChanged();
    /// A tick ended (uploaded, skipped, failed or found nothing); for observers of the background work.
    void batchFinished();

private:
    enum class Upload { Stored, Rejected, NotAnswered };
    enum BatchClass { NeverSynced = 0, Failed = 1 };

    QCoro::Task<> updateSyncStatus(bool online);
    QCoro::Task<int> updateUnsyncedCount();
    void toggleBackgroundSync(bool on);
    /// True when a batch was sent and answered (stored or rejected).
    QCoro::Task<bool> syncBatch(BatchClass batchClass);
    /// A batch of this class of the store is uploading, by this synchroniser or another.
    [[nodiscard]] bool batchRunning(BatchClass batchClass) const;
    /// False when the server did not answer.
    QCoro::Task<bool> uploadBatch(std::vector<POSTransaction> batch);
    QCoro::Task<Upload> upload(QList<SyncTransactionsIn> transactions, QString *failureMessage);
    QCoro::Task<SyncTransactionsIn> toUpload(POSTransaction transaction);
    /// False when the server did not answer.
    QCoro::Task<bool> uploadPaymentEntries(std::vector<WaitingPaymentEntry> entries);
    QCoro::Task<Upload> uploadPaymentEntry(WaitingPaymentEntry entry);
    void startDetached(QCoro::Task<> task);

    Logger m_logger;
    std::shared_ptr<POSSession> m_session;
    /// Shared with the uploads in flight, which may outlive the controller.
    std::shared_ptr<const POSClient> m_client;
    QPointer<AppOfflineController> m_offlineController;
    Milliseconds m_syncInterval;
    Options m_options;
    int m_unsyncedCount = 0;
    QTimer m_syncTimer;
    QTimer m_failedSyncTimer;
    QMetaObject::Connection m_onlineConnection;
};
