#pragma once

#include "fake_site.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <mutex>

/**
 * @class FakeSyncLedger
 * The server side of "sync_transactions": it stores each uploaded sale once by its "local_id" and
 * answers a repeated local id as stored (the server's idempotency rule). A batch holding a rejected
 * local id is refused whole, as the server's validation does. Faults: the next upload may store only
 * its first sales and then fail, or store the whole batch and answer late (past a client's time-out).
 *
 * Thread-safe: the fake site's handlers run on its own threads.
 */
class FakeSyncLedger
{
public:
    /// Answers "sync_transactions" on the site from this ledger.
    void install(FakeSite &site);

    /// Every upload holding this local id is refused with a validation error.
    void reject(const QString &localId);
    /// The next upload stores its first `count` sales, then fails with 500.
    void failNextUploadAfter(int count);
    /// The next upload stores its whole batch, then answers only after the delay.
    void delayNextAnswer(std::chrono::milliseconds delay);

    /// The local ids stored, in the order they were stored (each once).
    [[nodiscard]] QStringList stored() const;
    /// How many uploads carried each local id.
    [[nodiscard]] QMap<QString, int> uploadCounts() const;
    /// Sales that were in two uploads at the same time.
    [[nodiscard]] QSet<QString> overlappingUploads() const;
    /// The body of every upload, in order of arrival.
    [[nodiscard]] QList<QByteArray> bodies() const;

private:
    FakeResponse handle(const RecordedRequest &request);

    mutable std::mutex m_mutex;
    QStringList m_stored;
    QSet<QString> m_rejected;
    QMap<QString, int> m_uploadCounts;
    QSet<QString> m_inFlight;
    QSet<QString> m_overlapping;
    QList<QByteArray> m_bodies;
    int m_failAfter = -1;
    std::chrono::milliseconds m_delay{0};
};
