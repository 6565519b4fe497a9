#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FakeSite;

/**
 * @class FakeAccountDesk
 * The fake server side of the account deletion and the contact form, with the deletion state kept
 * between requests: the deletion data (reasons, enable flag, the pending deletion), the request (a
 * known reason, or "" when there are none; deletion after the waiting period, in UTC), the
 * cancellation, and the contact messages. Every call but the contact form needs the token.
 * A handle: copies share the state, which the endpoints keep alive.
 */
class FakeAccountDesk
{
public:
    struct Settings {
        QString token;
        QStringList reasons;
        bool enableUserDeletionRequest = true;
        int deleteAfterDays = 30;
    };

    explicit FakeAccountDesk(Settings settings);

    /// Adds the four endpoints to the site.
    void install(FakeSite &site) const;

    /// The pending deletion ("yyyy-MM-dd HH:mm:ss", UTC), if any.
    [[nodiscard]] std::optional<QString> pendingDeletion() const;
    /// Sets or clears the pending deletion, as the server would have recorded it.
    void setPendingDeletion(std::optional<QString> willDeleteAt) const;
    /// The contact messages received, each the body as sent.
    [[nodiscard]] QList<QJsonObject> messages() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
