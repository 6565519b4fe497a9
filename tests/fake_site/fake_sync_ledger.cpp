/*
 * Plays the server end of the sale upload and records which sales arrived, how often, and whether
 * two uploads carried the same sale at once. handle() works in two locked steps with an unlocked
 * pause between them: the first records the upload as it arrives, the second settles what is
 * stored and answers. Faults are armed and records read from outside the site's threads, so each
 * access to the members takes the mutex and the readers return copies.
 */
#include "fake_sync_ledger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

using namespace Qt::StringLiterals;

void FakeSyncLedger::install(FakeSite &site)
{
    site.addEndpoint("POST", u"/api/method/vexa_pos.api.sync_transactions"_s,
                     [this](const RecordedRequest &request) { return handle(request); });
}

void FakeSyncLedger::reject(const QString &localId)
{
    std::scoped_lock lock(m_mutex);
    m_rejected.insert(localId);
}

void FakeSyncLedger::failNextUploadAfter(int count)
{
    std::scoped_lock lock(m_mutex);
    m_failAfter = count;
}

void FakeSyncLedger::delayNextAnswer(std::chrono::milliseconds delay)
{
    std::scoped_lock lock(m_mutex);
    m_delay = delay;
}

QStringList FakeSyncLedger::stored() const
{
    std::scoped_lock lock(m_mutex);
    return m_stored;
}

QMap<QString, int> FakeSyncLedger::uploadCounts() const
{
    std::scoped_lock lock(m_mutex);
    return m_uploadCounts;
}

QSet<QString> FakeSyncLedger::overlappingUploads() const
{
    std::scoped_lock lock(m_mutex);
    return m_overlapping;
}

QList<QByteArray> FakeSyncLedger::bodies() const
{
    std::scoped_lock lock(m_mutex);
    return m_bodies;
}

FakeResponse FakeSyncLedger::handle(const RecordedRequest &request)
{
    const QJsonArray transactions = QJsonDocument::fromJson(request.body).object().value(u"transactions"_s).toArray();
    QStringList ids;
    for (const auto &transaction : transactions) {
        ids.append(transaction.toObject().value(u"local_id"_s).toString());
    }
    std::chrono::milliseconds delay{0};
    {
        std::scoped_lock lock(m_mutex);
        m_bodies.append(request.body);
        for (const QString &id : ids) {
            ++m_uploadCounts[id];
            // An id still here belongs to an upload that was recorded but not yet settled.
            if (m_inFlight.contains(id)) {
                m_overlapping.insert(id);
            }
            m_inFlight.insert(id);
        }
    }
    // Give an overlapping upload of the same sales the time to arrive while this one is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::scoped_lock lock(m_mutex);
    for (const QString &id : ids) {
        m_inFlight.remove(id);
    }
    for (const QString &id : ids) {
        if (m_rejected.contains(id)) {
            return FakeResponse::applicationError(417, u"ValidationError"_s, u"Sale "_s + id + u" is not valid"_s);
        }
    }
    // The armed failure is used up only after the rejection check, so a refused batch leaves it
    // for the next upload. With 2 and the sales a, b, c, the first two are stored and c gets the
    // 500; the -1 of an unarmed ledger only counts further down and never meets 0.
    int left = m_failAfter;
    m_failAfter = -1;
    for (const QString &id : ids) {
        if (left == 0) {
            return FakeResponse::serverException(500, u"OperationalError"_s, u"Lost the database connection"_s);
        }
        --left;
        if (!m_stored.contains(id)) {
            m_stored.append(id);
        }
    }
    // A refused or failed upload returns earlier and leaves the delay armed.
    delay = std::exchange(m_delay, std::chrono::milliseconds(0));
    return FakeResponse::envelope(QJsonObject{{u"stored"_s, QJsonArray::fromStringList(ids)}}).delayedBy(delay);
}
