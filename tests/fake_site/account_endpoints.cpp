/*
 * Answers the account deletion and contact form requests from one state held in memory. install
 * gives each handler its own reference to that state, and the accessors read or change the same
 * one, so a test can prepare a pending deletion before a request or look at the result after it.
 * The deletion handlers check the token first, then lock the state and act on it.
 */
#include "account_endpoints.h"

#include "fake_site.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

using namespace Qt::StringLiterals;

// The mutex guards pendingDeletion and messages. The settings are written in the constructor
// alone, before a handler can hold the state, which is why handlers read them without the lock.
struct FakeAccountDesk::State {
    Settings settings;
    mutable std::mutex mutex;
    std::optional<QString> pendingDeletion;
    QList<QJsonObject> messages;
};

namespace
{
// Compares the whole header, so the token in the settings must include any scheme word the client
// sends before it.
bool signedIn(const RecordedRequest &request, const QString &token)
{
    return request.header("Authorization") == token.toUtf8();
}
} // namespace

FakeAccountDesk::FakeAccountDesk(Settings settings)
    : m_state(std::make_shared<State>())
{
    m_state->settings = std::move(settings);
}

void FakeAccountDesk::install(FakeSite &site) const
{
    // The handlers capture this copy and not the desk, which may be a temporary that is gone once
    // install returns.
    const std::shared_ptr<State> state = m_state;
    site.addEndpoint("GET", posEndpointPath(u"get_user_deletion_master_data"_s), [state](const RecordedRequest &request) {
        if (!signedIn(request, state->settings.token)) {
            return FakeResponse::unauthorized();
        }
        const std::lock_guard lock(state->mutex);
        return FakeResponse::envelope(QJsonObject{
            {u"delete_after_days"_s, state->settings.deleteAfterDays},
            {u"deletion_reasons"_s, QJsonArray::fromStringList(state->settings.reasons)},
            {u"has_deletion_request"_s, state->pendingDeletion.has_value()},
            {u"enable_user_deletion_request"_s, state->settings.enableUserDeletionRequest},
            {u"will_delete_at"_s, state->pendingDeletion.value_or(QString())},
        });
    });
    site.addEndpoint("POST", posEndpointPath(u"request_user_deletion"_s), [state](const RecordedRequest &request) {
        if (!signedIn(request, state->settings.token)) {
            return FakeResponse::unauthorized();
        }
        const QString reason = QJsonDocument::fromJson(request.body).object().value(u"reason"_s).toString();
        const std::lock_guard lock(state->mutex);
        // A body that is no JSON object reads as an empty reason, which passes only when no
        // reasons are set up.
        const bool known = state->settings.reasons.isEmpty() ? reason.isEmpty() : state->settings.reasons.contains(reason);
        if (!known) {
            return FakeResponse::applicationError(417, u"ValidationError"_s, u"Please choose one of the reasons"_s);
        }
        // Counted from now: with 30 days, a request at noon UTC falls due at noon UTC 30 days
        // later. A repeated request overwrites the earlier time.
        state->pendingDeletion = QDateTime::currentDateTimeUtc()
                                     .addDays(state->settings.deleteAfterDays)
                                     .toString(u"yyyy-MM-dd HH:mm:ss"_s);
        return FakeResponse::envelope(QJsonObject{{u"will_delete_at"_s, *state->pendingDeletion}});
    });
    site.addEndpoint("POST", posEndpointPath(u"cancel_user_deletion"_s), [state](const RecordedRequest &request) {
        if (!signedIn(request, state->settings.token)) {
            return FakeResponse::unauthorized();
        }
        const std::lock_guard lock(state->mutex);
        // A second cancellation in a row therefore fails with 417.
        if (!state->pendingDeletion) {
            return FakeResponse::applicationError(417, u"ValidationError"_s, u"No deletion is pending"_s);
        }
        state->pendingDeletion.reset();
        return FakeResponse::envelope(QJsonObject{});
    });
    site.addEndpoint("POST", posEndpointPath(u"contact_us"_s), [state](const RecordedRequest &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QStringList types{u"Inquiry"_s, u"Suggestion"_s, u"Complaint"_s};
        for (const QString &key : {u"email"_s, u"title"_s, u"details"_s}) {
            // Missing keys and values that are not strings read as empty, so they are refused like
            // blank text.
            if (body.value(key).toString().trimmed().isEmpty()) {
                return FakeResponse::applicationError(417, u"ValidationError"_s, key + u" is required"_s);
            }
        }
        if (!types.contains(body.value(u"type"_s).toString())) {
            return FakeResponse::applicationError(417, u"ValidationError"_s, u"Unknown message type"_s);
        }
        const std::lock_guard lock(state->mutex);
        state->messages.append(body);
        return FakeResponse::envelope(QJsonObject{});
    });
}

std::optional<QString> FakeAccountDesk::pendingDeletion() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->pendingDeletion;
}

void FakeAccountDesk::setPendingDeletion(std::optional<QString> willDeleteAt) const
{
    const std::lock_guard lock(m_state->mutex);
    m_state->pendingDeletion = std::move(willDeleteAt);
}

// Returns a copy made under the lock, so the caller can walk it while requests add more.
QList<QJsonObject> FakeAccountDesk::messages() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->messages;
}
