#pragma once

#include "fake_document.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

/// One answer of the fake site, with its faults: a delay before answering, a connection dropped after
/// the headers and half of the body (sent 100 ms after the headers), or one that stalls there instead.
struct FakeResponse {
    int status = 200;
    QByteArray body;
    /// With a charset, which also keeps the server from compressing the answer (costly for a fake).
    QByteArray contentType = "application/json; charset=utf-8";
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    bool dropConnection = false;
    /// After the half body nothing more comes until the site stops (no answer may hang a client).
    bool stall = false;

    /// 200 with the answer envelope {"message": {"data", "message", "error_code", "developer_message"}}.
    [[nodiscard]] static FakeResponse envelope(const QJsonValue &data, const QString &message = {});
    /// An error answer in the application form {"message": {"message", "error_code"}}.
    [[nodiscard]] static FakeResponse applicationError(int status, const QString &errorCode, const QString &message);
    /// An error answer in the server-exception form {"exception", "exc_type"}.
    [[nodiscard]] static FakeResponse serverException(int status, const QString &excType, const QString &exception);
    /// 426 with the version-error envelope; without a link the data has no "link".
    [[nodiscard]] static FakeResponse versionError(const QString &errorMessage, const QString &link = {});
    [[nodiscard]] static FakeResponse unauthorized();
    [[nodiscard]] static FakeResponse unavailable();
    /// 200 with a one-page PDF document showing the title.
    [[nodiscard]] static FakeResponse pdf(const QString &title);
    /// Any status with any body (malformed JSON, an HTML error page, …).
    [[nodiscard]] static FakeResponse raw(int status, QByteArray body, QByteArray contentType = "text/html");

    /// A copy answering after the delay (past a client's time-out, for example).
    [[nodiscard]] FakeResponse delayedBy(std::chrono::milliseconds by) const;
    /// A copy whose connection is dropped in the middle of the body.
    [[nodiscard]] FakeResponse dropped() const;
    /// A copy that sends its headers and half of its body, then nothing more while the site runs.
    [[nodiscard]] FakeResponse stalled() const;
};

/// One request as the fake site received it.
struct RecordedRequest {
    QByteArray method;
    QString path;
    /// Query pairs in the order they were sent, decoded.
    QList<std::pair<QString, QString>> query;
    /// The query exactly as it travelled (without the "?").
    QByteArray rawQuery;
    /// Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    /// The header's value, by its name in any letter case; empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    [[nodiscard]] bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    /// The value of the first query pair with the name; empty when absent.
    [[nodiscard]] QString queryValue(const QString &name) const;
};

/// The demo user of a site: the sign-in and what the site says about the user.
struct FakeUser {
    QString userId;
    QString password;
    QString fullName;
    QString email;
    /// The API token get_user_data hands out; the session id is the "sid" cookie of the sign-in.
    QString token;
    QString sessionId;
    /// The features get_user_features answers with (objects with "id", "title", "totp").
    QJsonArray features;
    QStringList companies;

    /// A user with the demo data: every platform feature, one behind a one-time code, and the
    /// supervisor's right whose codes the user generates.
    [[nodiscard]] static FakeUser demo(const QString &userId, const QString &password);
};

/// "/api/method/vexa_pos.api." + name.
[[nodiscard]] QString posEndpointPath(const QString &name);

/**
 * @class FakeSite
 * An HTTP server on 127.0.0.1 speaking the server's answer envelope, for tests (in-process) and for the
 * demo site program. Endpoints are handlers by method and path; a test scripts answers per endpoint
 * (consumed one per request, before the handler) and reads back every request received.
 *
 * Handlers run on the server's own threads: they may use Qt value types (QByteArray, QJsonObject) but
 * never a QObject of the test or the client.
 */
class FakeSite
{
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    FakeSite();
    ~FakeSite();
    FakeSite(const FakeSite &) = delete;
    FakeSite &operator=(const FakeSite &) = delete;

    /// Listens on 127.0.0.1 (a free port when 0); false when the port cannot be bound.
    bool start(quint16 port = 0);
    /// Stops listening; delayed answers still waiting are cut short.
    void stop();

    [[nodiscard]] quint16 port() const;
    /// "http://127.0.0.1:<port>".
    [[nodiscard]] QUrl url() const;
    /// The address of a path on this site.
    [[nodiscard]] QUrl url(const QString &path) const;

    /// Answers every request for this method and path with the handler.
    void addEndpoint(const QByteArray &method, const QString &path, Handler handler);
    /// The handler answering this method and path (empty when none), for a handler that serves a part of
    /// an endpoint and hands the rest to the one it replaces.
    [[nodiscard]] Handler endpoint(const QByteArray &method, const QString &path) const;
    /**
     * Serves the identity endpoints for this user: "/api/method/login" (200 with the "sid" cookie for the
     * user's id, ignoring letter case, and password; 401 otherwise), get_user_data (the user's data for
     * the cookie, 403 without it), and get_user_features and get_companies (for the token in
     * Authorization, 401 without it).
     */
    void addUser(const FakeUser &user);

    /**
     * Whether documents are served as themselves (FakeDocument::pdf, in the request's Accept-Language) or,
     * as by default, as a one-page PDF of their title, which is quicker and needs no QGuiApplication.
     */
    void setDocumentsRendered(bool rendered);
    /// The PDF answer of a document: its title alone, or the document `make` gives once they are rendered.
    [[nodiscard]] FakeResponse document(const QString &title, const std::function<FakeDocument()> &make,
                                        const RecordedRequest &request) const;
    /**
     * Called after the handler of every request that may book something (all but GET) and before its answer
     * goes out; when it fails (false, with the reason) the answer is a 500 naming the reason instead.
     */
    void setKeeper(std::function<bool(QString &reason)> keeper);

    /// Answers the next requests for this method and path with these answers, one each, in order.
    void script(const QByteArray &method, const QString &path, QList<FakeResponse> responses);

    [[nodiscard]] QList<RecordedRequest> requests() const;
    void clearRequests();
    /// Forgets the recorded requests and the scripted answers not yet given (endpoints stay).
    void reset();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
