/*
 * Runs an HTTP server whose single catch-all handler copies a request into a RecordedRequest,
 * chooses an answer and writes it out with its delay, drop or stall. A scripted answer for the
 * method and path goes first, then the endpoint's handler, then a 404. One mutex guards the
 * endpoints, scripts, recorded requests and settings, and it is released before a handler runs, so
 * a handler can call back into the site. start() binds the port before it launches the listening
 * thread; stop() wakes the answers that are waiting before it joins that thread.
 */
#include "fake_site.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{
QByteArray toJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

using EndpointKey = std::pair<QByteArray, QString>;

/// A one-page PDF showing the title, with a correct cross-reference table.
QByteArray onePagePdf(const QString &title)
{
    // The content stream holds one byte per character, so characters outside Latin-1 do not
    // survive into the page.
    QByteArray text = title.toLatin1();
    // Backslashes go first: doubled last, they would also double the ones just put before the
    // parentheses. "a(b" becomes "a\(b", which keeps the PDF string balanced.
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray content = "BT /F1 14 Tf 20 260 Td (" + text + ") Tj ET";
    // The position in this list is the object's number less one, and references such as "4 0 R"
    // rely on it. Moving an entry means renumbering the references.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 226 300] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype index = 0; index < objects.size(); ++index) {
        // The cross-reference table needs the byte position where the object begins, so it is
        // taken before the object is appended.
        offsets.append(pdf.size());
        pdf += QByteArray::number(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count includes the reserved object 0, so five objects give "0 6". Object 0 has this
    // fixed entry of its own.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // A table entry must be exactly 20 bytes: ten digits, a space, five digits, a space, "n",
        // a space and the line end. Readers find an entry by multiplying, so the space before the
        // line end matters.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
} // namespace

FakeResponse FakeResponse::envelope(const QJsonValue &data, const QString &message)
{
    // The status stays at its default of 200, and both error fields are present but empty, which
    // is how a success differs from applicationError().
    const QJsonObject envelope{{u"data"_s, data},
                               {u"message"_s, message},
                               {u"error_code"_s, QString()},
                               {u"developer_message"_s, QString()}};
    return FakeResponse{.body = toJson(QJsonObject{{u"message"_s, envelope}})};
}

FakeResponse FakeResponse::applicationError(int status, const QString &errorCode, const QString &message)
{
    const QJsonObject envelope{{u"message"_s, message}, {u"error_code"_s, errorCode}};
    return FakeResponse{.status = status, .body = toJson(QJsonObject{{u"message"_s, envelope}})};
}

FakeResponse FakeResponse::serverException(int status, const QString &excType, const QString &exception)
{
    return FakeResponse{.status = status,
                        .body = toJson(QJsonObject{{u"exception"_s, exception}, {u"exc_type"_s, excType}})};
}

FakeResponse FakeResponse::versionError(const QString &errorMessage, const QString &link)
{
    QJsonObject data{{u"error_message"_s, errorMessage},
                     {u"current_version"_s, u"1.0.0"_s},
                     {u"minimum_version"_s, u"2.0.0"_s}};
    // A missing link leaves the key out altogether rather than sending an empty text.
    if (!link.isEmpty()) {
        data.insert(u"link"_s, link);
    }
    FakeResponse response = envelope(data, u"Please update the client"_s);
    // envelope() answers 200, so the status has to be set afterwards.
    response.status = 426;
    return response;
}

FakeResponse FakeResponse::unauthorized()
{
    return applicationError(401, u"Unauthorized"_s, u"Not signed in"_s);
}

FakeResponse FakeResponse::unavailable()
{
    return raw(503, "<html><body>Service Unavailable</body></html>");
}

FakeResponse FakeResponse::pdf(const QString &title)
{
    return FakeResponse{.body = onePagePdf(title), .contentType = "application/pdf"};
}

FakeResponse FakeResponse::raw(int status, QByteArray body, QByteArray contentType)
{
    return FakeResponse{.status = status, .body = std::move(body), .contentType = std::move(contentType)};
}

FakeResponse FakeResponse::delayedBy(std::chrono::milliseconds by) const
{
    // The copy keeps the faults already set, so they combine: a dropped answer that is then
    // delayed waits first and drops afterwards.
    FakeResponse copy = *this;
    copy.delay = by;
    return copy;
}

FakeResponse FakeResponse::dropped() const
{
    FakeResponse copy = *this;
    copy.dropConnection = true;
    return copy;
}

FakeResponse FakeResponse::stalled() const
{
    // Only the half-body path in serve() looks at the stall flag, so a stalled answer has to be a
    // dropped one as well.
    FakeResponse copy = dropped();
    copy.stall = true;
    return copy;
}

QString RecordedRequest::queryValue(const QString &name) const
{
    // Repeated names yield the first value sent. A name sent with an empty value looks the same as
    // an absent one.
    for (const auto &[key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

QString posEndpointPath(const QString &name)
{
    return u"/api/method/vexa_pos.api."_s + name;
}

FakeUser FakeUser::demo(const QString &userId, const QString &password)
{
    // A null "totp" marks a feature without a one-time code; the two features that have one
    // overwrite it below.
    const auto feature = [](const QString &id, const QString &title) {
        return QJsonObject{{u"id"_s, id}, {u"title"_s, title}, {u"totp"_s, QJsonValue()}};
    };
    QJsonObject returns = feature(u"VexaPOS_Returns"_s, u"Returns"_s);
    returns.insert(u"totp"_s, QJsonObject{{u"key"_s, u"JBSWY3DPEHPK3PXP"_s}, {u"interval"_s, 30}, {u"needs_auth"_s, true}});
    // The user is also a supervisor: the code generator shows the code that unlocks the returns.
    QJsonObject supervisor = feature(u"LthlYPR_Oeipy_Mdvpxt_Sxm_Pfpwnkgf"_s, u"Supervisor code"_s);
    // The key and the interval must equal those of the returns feature, or the codes generated
    // here would not match the ones it expects.
    supervisor.insert(u"totp"_s, QJsonObject{{u"key"_s, u"JBSWY3DPEHPK3PXP"_s}, {u"interval"_s, 30}, {u"needs_auth"_s, false}});
    return FakeUser{.userId = userId,
                    .password = password,
                    .fullName = u"Demo Cashier"_s,
                    .email = u"cashier@demo.example"_s,
                    .token = u"token demo-api-key:demo-api-secret"_s,
                    .sessionId = u"demo-session-0001"_s,
                    .features = QJsonArray{feature(u"VexaPOS_Sales"_s, u"Sales"_s), returns,
                                           feature(u"VexaPOS_Return_Invoice"_s, u"Return Invoice"_s),
                                           feature(u"VexaPOS_Payment_Entry"_s, u"Payment Entry"_s),
                                           feature(u"VexaPOS_Customer_SOA"_s, u"Customer Statement"_s),
                                           feature(u"VexaPOS_Quotation"_s, u"Quotation"_s),
                                           feature(u"VexaPOS_Material_Requests_Inward"_s, u"Inward Material Requests"_s),
                                           feature(u"VexaPOS_Material_Requests_Outward"_s, u"Outward Material Requests"_s),
                                           feature(u"VexaPOS_Create_Material_Requests"_s, u"Create Material Requests"_s),
                                           supervisor},
                    .companies = {u"Demo Pharmacy"_s}};
}

// The server's handlers and the listening thread reach this through a raw pointer, so it has to
// outlive that thread; the destructor of FakeSite sees to it by stopping first.
struct FakeSite::State {
    httplib::Server server;
    std::thread thread;
    /// Ready once the listening thread has returned.
    std::future<void> listening;
    // 0 before the first start, -1 after a failed bind.
    int port = 0;

    // Guards the members below it. It is not recursive, so no handler or keeper may be called
    // while it is held.
    mutable std::mutex mutex;
    // Lets stop() end the waits of delayed and stalled answers early.
    std::condition_variable stopping;
    bool stopped = false;
    std::map<EndpointKey, Handler> endpoints;
    // Queues of answers still to give; a used-up queue stays in the map, empty.
    std::map<EndpointKey, std::deque<FakeResponse>> scripts;
    QList<RecordedRequest> requests;
    bool documentsRendered = false;
    std::function<bool(QString &)> keeper;

    static RecordedRequest record(const httplib::Request &request)
    {
        RecordedRequest recorded;
        recorded.method = QByteArray::fromStdString(request.method);
        recorded.path = QString::fromStdString(request.path);
        // The path comes without its query, so the query is cut from the request target.
        const auto queryStart = request.target.find('?');
        if (queryStart != std::string::npos) {
            recorded.rawQuery = QByteArray::fromStdString(request.target.substr(queryStart + 1));
            // A form-encoded query writes a space as "+", which QUrlQuery would keep as it is.
            const QUrlQuery query(QString::fromStdString(request.target.substr(queryStart + 1)).replace(u'+', u"%20"_s));
            // With the plus signs replaced first, "x+y%2Bz" reads as "x y+z": an encoded plus
            // survives as a plus.
            for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
                recorded.query.append({name, value});
            }
        }
        for (const auto &[name, value] : request.headers) {
            // Lower-case keys are what header() and hasHeader() look up. The map holds one value
            // per name, so a header sent twice leaves the value read last.
            recorded.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        }
        recorded.body = QByteArray::fromStdString(request.body);
        return recorded;
    }

    FakeResponse answer(const RecordedRequest &request)
    {
        Handler handler;
        std::function<bool(QString &)> keep;
        {
            const std::lock_guard lock(mutex);
            // Recorded before an answer is chosen, so requests that end in a 404, a drop or a
            // stall can be read back too.
            requests.append(request);
            const EndpointKey key{request.method, request.path};
            auto script = scripts.find(key);
            // The queue may exist but be used up, in which case the request goes on to the
            // handler.
            if (script != scripts.end() && !script->second.empty()) {
                FakeResponse next = std::move(script->second.front());
                script->second.pop_front();
                // A scripted answer bypasses both the handler and the keeper, so nothing is booked
                // or saved for it.
                return next;
            }
            const auto endpoint = endpoints.find(key);
            if (endpoint != endpoints.end()) {
                // Copied so that it can run after the lock is released, even if addEndpoint()
                // replaces it meanwhile.
                handler = endpoint->second;
            }
            if (request.method != "GET") {
                keep = keeper;
            }
        }
        if (!handler) {
            return FakeResponse::applicationError(404, u"NotFound"_s, u"No such endpoint: "_s + request.path);
        }
        // Must run without the lock: document(), for one, takes the same mutex, and a slow handler
        // would block the other requests.
        FakeResponse response = handler(request);
        // Asked after the handler, so it sees what the handler changed. A failure replaces the
        // answer but does not undo those changes.
        if (QString reason; keep && !keep(reason)) {
            return FakeResponse::serverException(500, u"IOError"_s, reason);
        }
        return response;
    }

    /// False when the site stops during the wait.
    bool wait(std::chrono::milliseconds delay)
    {
        // The mutex is released during the wait, so other requests are still answered. The wait
        // yields the value of `stopped`: false after the full delay, which becomes true here.
        std::unique_lock lock(mutex);
        return !stopping.wait_for(lock, delay, [this] { return stopped; });
    }

    void serve(const httplib::Request &request, httplib::Response &response)
    {
        const FakeResponse fake = answer(record(request));
        // A site that stops during the delay answers 503 in place of the intended answer.
        if (fake.delay.count() > 0 && !wait(fake.delay)) {
            response.status = 503;
            return;
        }
        response.status = fake.status;
        for (const auto &[name, value] : fake.headers) {
            // Adds a header rather than replacing one of the same name, so both "Set-Cookie"
            // headers of the sign-in go out.
            response.set_header(name.toStdString(), value.toStdString());
        }
        if (!fake.dropConnection) {
            response.set_content(fake.body.toStdString(), fake.contentType.toStdString());
            return;
        }
        // The headers promise the whole body; they go out first, half of the body a moment later, then
        // the connection is closed.
        const std::string body = fake.body.toStdString();
        // Giving the full size makes the announced length larger than what is sent: of a 100-byte
        // body the client gets 50 bytes and then sees the connection end too soon.
        response.set_content_provider(body.size(), fake.contentType.toStdString(),
                                      [this, body, stall = fake.stall](size_t, size_t, httplib::DataSink &sink) {
                                          wait(std::chrono::milliseconds(100));
                                          sink.write(body.data(), body.size() / 2);
                                          if (stall) {
                                              // In practice this lasts until stop() wakes it,
                                              // which ends the stall.
                                              wait(std::chrono::hours(1));
                                          }
                                          // False tells the library that the body failed, so it
                                          // closes the connection instead of completing the
                                          // answer.
                                          return false;
                                      });
    }
};

FakeSite::FakeSite()
    : m_state(std::make_unique<State>())
{
    const auto serve = [state = m_state.get()](const httplib::Request &request, httplib::Response &response) {
        state->serve(request, response);
    };
    // The library's own routing is not used: the pattern takes any path, and answer() looks up the
    // method and path. Endpoints can therefore be added or replaced while the server runs.
    m_state->server.Get(".*", serve);
    m_state->server.Post(".*", serve);
    m_state->server.Put(".*", serve);
    m_state->server.Delete(".*", serve);
    // One request per connection: a connection left idle for reuse would hold stop() for the whole
    // keep-alive time-out. A busy, sanitized client can take over a second between connecting and
    // sending its request, so a connection that never sends one holds stop() for five seconds at most.
    m_state->server.set_keep_alive_max_count(1);
    m_state->server.set_keep_alive_timeout(5);
}

FakeSite::~FakeSite()
{
    // The thread must be joined before the state goes: destroying a joinable std::thread ends the
    // program.
    stop();
}

bool FakeSite::start(quint16 port)
{
    {
        const std::lock_guard lock(m_state->mutex);
        // Cleared before the thread exists; left set by an earlier stop(), it would cut short
        // every delay.
        m_state->stopped = false;
    }
    // Binding here rather than on the thread lets start() report a failure and makes port() valid
    // as soon as it returns true.
    m_state->port = port == 0 ? m_state->server.bind_to_any_port("127.0.0.1")
                              : (m_state->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_state->port <= 0) {
        return false;
    }
    // The packaged task makes the future ready once listening ends, for whatever reason, which is
    // how stop() notices a thread that has already finished.
    std::packaged_task<void()> listen([state = m_state.get()] { state->server.listen_after_bind(); });
    m_state->listening = listen.get_future();
    m_state->thread = std::thread(std::move(listen));
    return true;
}

void FakeSite::stop()
{
    // Covers a site that was not started, one whose start failed and one already stopped, so
    // repeated calls do nothing.
    if (!m_state->thread.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_state->mutex);
        // Set under the mutex, so a waiting answer cannot check the flag, miss the notification
        // and then sleep on.
        m_state->stopped = true;
    }
    m_state->stopping.notify_all();
    // The server ignores stop() until it runs, so a stop right after start() waits for that, unless
    // the listening thread has already ended on its own.
    while (m_state->listening.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout) {
        if (m_state->server.is_running()) {
            m_state->server.stop();
            break;
        }
    }
    // Returns once the requests in progress are finished, so the waits have to be woken before
    // this.
    m_state->thread.join();
}

quint16 FakeSite::port() const
{
    // Meaningful only after start() has returned true.
    return static_cast<quint16>(m_state->port);
}

QUrl FakeSite::url() const
{
    return QUrl(u"http://127.0.0.1:"_s + QString::number(m_state->port));
}

QUrl FakeSite::url(const QString &path) const
{
    QUrl address = url();
    address.setPath(path);
    return address;
}

void FakeSite::addEndpoint(const QByteArray &method, const QString &path, Handler handler)
{
    const std::lock_guard lock(m_state->mutex);
    // Replaces an earlier handler, so one that wraps the old handler must fetch it with endpoint()
    // first.
    m_state->endpoints[{method, path}] = std::move(handler);
}

FakeSite::Handler FakeSite::endpoint(const QByteArray &method, const QString &path) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->endpoints.find({method, path});
    return found == m_state->endpoints.end() ? Handler() : found->second;
}

void FakeSite::addUser(const FakeUser &user)
{
    // The handlers hold their own copies of the user, so later changes to the argument have no
    // effect. A second addUser() replaces the first user, since the paths are the same.
    addEndpoint("POST", u"/api/method/login"_s, [user](const RecordedRequest &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (body.value(u"usr"_s).toString().compare(user.userId, Qt::CaseInsensitive) != 0
            || body.value(u"pwd"_s).toString() != user.password) {
            return FakeResponse{.status = 401,
                                .body = toJson(QJsonObject{{u"message"_s, u"Invalid login credentials"_s}})};
        }
        FakeResponse response{.body = toJson(QJsonObject{{u"message"_s, u"Logged In"_s},
                                                         {u"full_name"_s, user.fullName}})};
        response.headers = {{"Set-Cookie", "sid=" + user.sessionId.toUtf8() + "; Path=/; HttpOnly"},
                            {"Set-Cookie", "system_user=yes; Path=/"}};
        return response;
    });
    addEndpoint("POST", u"/api/method/vexa_pos.api.get_user_data"_s, [user](const RecordedRequest &request) {
        // The whole header is compared, so the request has to carry the "sid" cookie and no other.
        if (request.header("Cookie") != "sid=" + user.sessionId.toUtf8()) {
            return FakeResponse::applicationError(403, u"PermissionError"_s, u"Not signed in"_s);
        }
        return FakeResponse::envelope(QJsonObject{{u"token"_s, user.token},
                                                  {u"user_id"_s, user.userId},
                                                  {u"email"_s, user.email},
                                                  {u"full_name"_s, user.fullName}});
    });
    addEndpoint("GET", u"/api/method/vexa_pos.api.get_user_features"_s, [user](const RecordedRequest &request) {
        // The token is compared with the whole header, so it includes its leading scheme word, as
        // in demo().
        if (request.header("Authorization") != user.token.toUtf8()) {
            return FakeResponse::unauthorized();
        }
        return FakeResponse::envelope(QJsonObject{{u"features"_s, user.features}});
    });
    addEndpoint("GET", u"/api/method/vexa_pos.api.get_companies"_s, [user](const RecordedRequest &request) {
        if (request.header("Authorization") != user.token.toUtf8()) {
            return FakeResponse::unauthorized();
        }
        return FakeResponse::envelope(QJsonArray::fromStringList(user.companies));
    });
}

void FakeSite::setDocumentsRendered(bool rendered)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->documentsRendered = rendered;
}

FakeResponse FakeSite::document(const QString &title, const std::function<FakeDocument()> &make,
                                const RecordedRequest &request) const
{
    bool rendered = false;
    {
        const std::lock_guard lock(m_state->mutex);
        // The flag is copied and the lock released, because `make` may take locks of its own.
        rendered = m_state->documentsRendered;
    }
    if (!rendered) {
        // `make` is not called here, so its cost and its needs arise only for rendered documents.
        return FakeResponse::pdf(title);
    }
    const QString language = QString::fromLatin1(request.header("Accept-Language"));
    return FakeResponse{.body = make().pdf(language), .contentType = "application/pdf"};
}

void FakeSite::setKeeper(std::function<bool(QString &reason)> keeper)
{
    const std::lock_guard lock(m_state->mutex);
    // An empty function switches the check off.
    m_state->keeper = std::move(keeper);
}

void FakeSite::script(const QByteArray &method, const QString &path, QList<FakeResponse> responses)
{
    const std::lock_guard lock(m_state->mutex);
    // Answers are added behind those still waiting, so several calls for one endpoint play out in
    // the order they were made.
    auto &queue = m_state->scripts[{method, path}];
    for (FakeResponse &response : responses) {
        queue.push_back(std::move(response));
    }
}

QList<RecordedRequest> FakeSite::requests() const
{
    const std::lock_guard lock(m_state->mutex);
    // A snapshot: requests that arrive later do not show up in it.
    return m_state->requests;
}

void FakeSite::clearRequests()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->requests.clear();
}

void FakeSite::reset()
{
    const std::lock_guard lock(m_state->mutex);
    // The keeper and the choice of rendered documents stay as they are too.
    m_state->requests.clear();
    m_state->scripts.clear();
}
