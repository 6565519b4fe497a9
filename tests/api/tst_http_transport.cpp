// The rules every HTTP exchange keeps, over real loopback sockets: redirects stay within the site's
// origin (a second server records what reaches it), a POST is never sent twice by the HTTP layer, no
// answer can hang a call, answers are bounded, and a call can be cancelled in the middle of an answer.

#include "api/api_calls.h"
#include "api/call_cancellation.h"
#include "api/http_errors.h"

#include "fake_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QBuffer>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QString Path = u"/api/method/vexa_pos.api.get_companies"_s;
const QString Moved = u"/api/method/vexa_pos.api.moved"_s;

// The target goes into the Location header in its encoded form, because a header carries bytes and
// not a QUrl. The body is empty, so whatever a followed redirect returns must come from the
// target.
FakeResponse redirectTo(int status, const QUrl &target)
{
    FakeResponse answer = FakeResponse::raw(status, {});
    answer.headers.append({"Location", target.toEncoded()});
    return answer;
}

/**
 * A loopback server speaking plain HTTP/1.1 by hand: it counts every request that reaches it in full and
 * answers each with fixed bytes, or, without any, closes the connection as soon as the request is in.
 */
class RawServer
{
public:
    // No port is given to listen(), so the system picks a free one and url() reads it back.
    // Servers of different tests therefore cannot collide on a fixed port.
    explicit RawServer(QByteArray answer)
        : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // drained until it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }

    [[nodiscard]] QUrl url() const { return QUrl(u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()) + Path); }
    [[nodiscard]] int requests() const { return m_requests; }

private:
    // TCP may deliver a request in pieces, so this runs once per arrival and returns early until
    // the headers and the declared body are both in. Only then is the request counted, which lets
    // requests() stand for requests the server has really taken.
    void read(QTcpSocket *socket)
    {
        QByteArray &received = m_buffers[socket];
        received += socket->readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        // A request without the header keeps a length of 0 and is complete at the blank line, as
        // with a GET.
        qsizetype length = 0;
        for (const QByteArray &line : received.left(end).split('\n')) {
            // Header names are case-insensitive, hence the lower-casing. The 15 skips
            // "content-length:" itself, and trimmed() drops the carriage return left over from
            // splitting at the line feed.
            if (line.toLower().startsWith("content-length:")) {
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        // The 4 is the blank-line separator found at end. With end at 100 and a declared length of
        // 13, the request is whole at 117 bytes.
        if (received.size() < end + 4 + length) {
            return;
        }
        ++m_requests;
        // This ends the life of the reference held in received, so nothing below may use it.
        m_buffers.remove(socket);
        if (!m_answer.isEmpty()) {
            socket->write(m_answer);
        }
        // Qt closes the socket only after pending bytes are written, so the fixed answer still
        // goes out whole before the hang-up.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_answer;
    // Bytes of requests still arriving, kept apart by socket so that parallel connections do not
    // mix.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_requests = 0;
};
} // namespace

// Lets an optional body be a test data column; addColumn and QFETCH need the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestHttpTransport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    FakeSite m_site;
    FakeSite m_elsewhere;
    const Logger m_logger = makeLogger(u"POSClient"_s);

private Q_SLOTS:
    void initTestCase()
    {
        // Both servers listen for the whole run. init() resets them before every test function and
        // data row, so the request counts below start from zero.
        QVERIFY(m_site.start());
        QVERIFY(m_elsewhere.start());
        // Shortens the pause between attempts to 1 ms for all tests here. The setting outlives a
        // single test, so cleanupTestCase() puts the default back.
        ApiCalls::setRetryDelay([](int) { return 1ms; });
    }

    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_site.reset();
        m_elsewhere.reset();
    }

    void cleanup() { m_environment.reset(); }

    void cleanupTestCase() { ApiCalls::resetRetryDelay(); }

    // A 307 or 308 obliges the client to repeat the method and body at the new address, so those
    // rows would carry the body to the other server if the redirect were followed.
    void redirectsAreFollowedOnlyWithinTheOrigin_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("GET 302 on the site") << QByteArray("GET") << 302 << true;
        QTest::newRow("POST 307 on the site keeps its body") << QByteArray("POST") << 307 << true;
        QTest::newRow("GET 302 to another site") << QByteArray("GET") << 302 << false;
        QTest::newRow("POST 307 to another site") << QByteArray("POST") << 307 << false;
        QTest::newRow("POST 308 to another site") << QByteArray("POST") << 308 << false;
    }

    void redirectsAreFollowedOnlyWithinTheOrigin()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        const QUrl target = sameOrigin ? m_site.url(Moved) : m_elsewhere.url(Moved);
        m_site.script(method, Path, {redirectTo(status, target)});
        // The target is scripted on both servers, so a redirect followed by mistake would get a
        // normal answer and show up in the records instead of failing for some other reason.
        m_site.script(method, Moved, {FakeResponse::envelope(QJsonValue(1))});
        m_elsewhere.script(method, Moved, {FakeResponse::envelope(QJsonValue(1))});
        const QByteArray body("{\"pwd\":\"secret\"}");
        // Wrapped in a lambda so that the call is created inside the expression that waits for it,
        // where the expected exception is caught.
        const auto call = [&] {
            return method == "GET" ? ApiCalls::get(m_site.url(Path), 2s, u"tok-123"_s)
                                   : ApiCalls::post(m_site.url(Path), u"p"_s, body, m_logger, 2s, u"tok-123"_s);
        };
        if (!sameOrigin) {
            QVERIFY_THROWS_EXCEPTION(RedirectRefusedError, waitForTask(call()));
            QCOMPARE(m_elsewhere.requests().size(), 0); // neither the token nor the body went there
            QCOMPARE(m_site.requests().size(), 1); // and the refusal is not retried
            return;
        }
        QCOMPARE(waitForTask(call()).status, 200);
        const QList<RecordedRequest> requests = m_site.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[1].path, Moved);
        QCOMPARE(requests[1].header("Authorization"), "tok-123");
        // The body must survive the 307 unchanged, while the redirected GET must arrive with none.
        QCOMPARE(requests[1].body, method == "POST" ? body : QByteArray());
    }

    void aPostIsNeverSentTwiceOverADroppedConnection_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::newRow("with a body") << std::optional<QByteArray>("{\"amount\":10}");
        QTest::newRow("without a body") << std::optional<QByteArray>();
    }

    void aPostIsNeverSentTwiceOverADroppedConnection()
    {
        // The server takes the whole request and hangs up without a word: it may have booked it.
        QFETCH(std::optional<QByteArray>, body);
        // An empty answer makes the server close the connection once the request is in.
        RawServer server({});
        try {
            waitForTask(ApiCalls::post(server.url(), u"submit"_s, body, m_logger, 2s));
            QFAIL("the dropped connection went unnoticed");
        } catch (const SocketError &error) {
            // The server has read the request in full, so the error must not report it as unsent;
            // a caller could otherwise take a repeat to be harmless.
            QVERIFY(!error.requestNotSent());
        }
        QCOMPARE(server.requests(), 1);
    }

    void aStalledAnswerTimesOut_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST") << QByteArray("POST");
    }

    // The call's own limit is 300 ms and the outer wait 10 s, so a working timeout ends the call
    // long before the wait gives up.
    void aStalledAnswerTimesOut()
    {
        QFETCH(QByteArray, method);
        m_site.script(method, Path, {FakeResponse::envelope(QJsonValue(u"long enough to stall in the middle"_s)).stalled()});
        const QUrl url = m_site.url(Path);
        try {
            if (method == "GET") {
                waitForTask(ApiCalls::get(url, 300ms, u"t"_s), 10s);
            } else {
                waitForTask(ApiCalls::post(url, u"sync"_s, QByteArray("{}"), m_logger, 300ms), 10s);
            }
            QFAIL("the stalled answer went unnoticed");
        } catch (const TimeoutError &error) {
            // The message counts whole seconds, so 300 ms reads as 0. The exact limit is checked
            // through timeout() on the next line.
            QCOMPARE(error.message(), u"No part of the answer arrived for 0 seconds"_s);
            QCOMPARE(error.timeout(), 300ms);
        }
        QCOMPARE(m_site.requests().size(), 1); // the body is never asked for again
    }

    // The rows sit on both sides of the 1000-byte limit set in the test. A declared length can be
    // refused from the headers, but a chunked answer gives no total in advance, so its excess
    // shows only as the body arrives.
    void answersAreBounded_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        const QByteArray body(1000, 'x');
        const QByteArray head("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n");
        QTest::newRow("declared, within") << head + "Content-Length: 1000\r\n\r\n" + body << true;
        QTest::newRow("declared, too long") << head + "Content-Length: 1001\r\n\r\n" + body + 'x' << false;
        const QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
        // Chunk sizes are hexadecimal: 3e8 is 1000, exactly the limit. The next row adds a chunk
        // of 1 byte, which makes 1001.
        QTest::newRow("chunked, within") << chunked + "3e8\r\n" + body + "\r\n0\r\n\r\n" << true;
        QTest::newRow("chunked, too long")
            << chunked + "3e8\r\n" + body + "\r\n" + "1\r\nx\r\n0\r\n\r\n" << false;
        QTest::newRow("error answers too") << "HTTP/1.1 500 Oops\r\nConnection: close\r\nContent-Length: 1001\r\n\r\n"
                + body + 'x' << false;
    }

    void answersAreBounded()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        RawServer server(answer);
        AnswerOptions options;
        options.maxBodyBytes = 1000;
        auto call = ApiCalls::get(server.url(), 2s, u"t"_s, std::nullopt, std::nullopt, std::move(options));
        if (accepted) {
            QCOMPARE(waitForTask(std::move(call)).body.size(), 1000);
        } else {
            QVERIFY_THROWS_EXCEPTION(AnswerTooLargeError, waitForTask(std::move(call)));
        }
        // One request in every row: an oversized answer is not fetched again, not even when its
        // status is 500.
        QCOMPARE(server.requests(), 1);
    }

    // The 30 s limit of the call is longer than the 10 s wait, so only the cancellation can end it
    // in time with the expected error.
    void aCancelledCallEndsInTheMiddleOfItsAnswer()
    {
        m_site.script("GET", Path, {FakeResponse::envelope(QJsonValue(u"long enough to stall in the middle"_s)).stalled()});
        auto cancellation = std::make_shared<CallCancellation>();
        // The progress callback writes here by reference, so the variable has to outlive the call.
        qint64 received = 0;
        AnswerOptions options;
        options.cancellation = cancellation;
        options.onProgress = [&](qint64 bytes, qint64) {
            received = bytes;
            cancellation->cancel(); // half of the body is in
        };
        auto call = ApiCalls::get(m_site.url(Path), 30s, u"t"_s, std::nullopt, std::nullopt, std::move(options));
        QVERIFY_THROWS_EXCEPTION(RequestAbortedError, waitForTask(std::move(call), 10s));
        // Shows that part of the body had arrived, so the abort did not come before the answer.
        QVERIFY(received > 0);

        // A call cancelled before it starts sends nothing.
        AnswerOptions cancelled;
        // The same object is still cancelled from the first call, so this call starts out
        // cancelled. The request count below stays at the 1 of the first call.
        cancelled.cancellation = cancellation;
        auto late = ApiCalls::get(m_site.url(Path), 30s, u"t"_s, std::nullopt, std::nullopt, std::move(cancelled));
        QVERIFY_THROWS_EXCEPTION(RequestAbortedError, waitForTask(std::move(late)));
        QCOMPARE(m_site.requests().size(), 1);
    }

    void aSuccessfulBodyGoesToTheSink()
    {
        const QByteArray content(100'000, 'p');
        // The two answers are used up in order: the first call gets the 200, the second the 404.
        m_site.script("GET", Path, {FakeResponse::raw(200, content, "application/pdf"), FakeResponse::raw(404, "gone")});
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QList<std::pair<qint64, qint64>> progress;
        AnswerOptions options;
        options.bodySink = &sink;
        options.onProgress = [&](qint64 received, qint64 total) { progress.append({received, total}); };
        const HttpResponse response =
            waitForTask(ApiCalls::get(m_site.url(Path), 2s, u"t"_s, std::nullopt, std::nullopt, options));
        QVERIFY(response.body.isEmpty());
        QCOMPARE(sink.data(), content);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), (std::pair<qint64, qint64>(100'000, 100'000)));

        // An error answer stays in memory: the sink receives only what the caller asked for.
        sink.buffer().clear();
        // Clearing the bytes leaves the write position at 100000, so it is moved back to the start
        // before the sink is used again.
        sink.seek(0);
        QCOMPARE(waitForTask(ApiCalls::get(m_site.url(Path), 2s, u"t"_s, std::nullopt, std::nullopt, options)).body,
                 "gone");
        QVERIFY(sink.data().isEmpty());
    }
};

QTEST_MAIN(TestHttpTransport)
#include "tst_http_transport.moc"
