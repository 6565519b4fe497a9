// The HTTP layer against the fake site over real loopback sockets: common headers, logging with secrets
// redacted, retries with growing time-outs, and the two application-wide answers 401 and 426.

#include "api/api_calls.h"
#include "api/http_errors.h"
#include "api/log_redaction.h"
#include "app/core/app_localizations.h"

#include "fake_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QString Path = u"/api/method/vexa_pos.api.get_companies"_s;

// The messages in the order they were recorded; an empty logger name selects the records of every
// logger.
QStringList loggedMessages(const LogHistory &history, const QString &loggerName = {})
{
    QStringList messages;
    for (const LogRecord &record : history.records()) {
        if (loggerName.isEmpty() || record.loggerName == loggerName) {
            messages.append(record.message);
        }
    }
    return messages;
}

/// An address on which nothing listens.
QUrl closedPortUrl()
{
    // The system picks a free port. The server is destroyed on return, which closes that port, so
    // a connection to the address is refused rather than left waiting.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QUrl(u"http://127.0.0.1:"_s + QString::number(server.serverPort()) + Path);
}
} // namespace

// Each test scripts the answers of the fake site, makes calls through ApiCalls and then compares
// three traces: the requests the site recorded, the pauses asked for between attempts and the
// lines in the log history.
class TestApiCalls : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test, so the log history and the language start fresh.
    std::unique_ptr<TestEnvironment> m_environment;
    FakeSite m_site;
    // The retry count handed to the delay function at each pause, so its length is the number of
    // retries.
    QList<int> m_pauses;
    const Logger m_logger = makeLogger(u"IdentityClient"_s);

    // Runs one GET to its end with the logger and the event name that the log checks look for;
    // exceptions of the call pass through to the test.
    HttpResponse get(std::chrono::milliseconds timeout, const QString &token = u"tok-123"_s)
    {
        return waitForTask(ApiCalls::get(m_site.url(Path), timeout, token, u"getCompanies"_s, m_logger));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_site.start()); }

    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_site.reset();
        m_pauses.clear();
        // The delay function is shared by the whole process. The default pauses of 500, 750 and
        // 1125 ms would add over two seconds to each test that uses up its retries.
        ApiCalls::setRetryDelay([this](int retryCount) {
            m_pauses.append(retryCount);
            return 5ms;
        });
    }

    void cleanup()
    {
        // The function set in init() captures this object, so it is taken out again after each
        // test.
        ApiCalls::resetRetryDelay();
        m_environment.reset();
    }

    void everyRequestCarriesTheCommonHeaders()
    {
        // Scripted answers are used up in order, one per request: one for the GET and two for the
        // POSTs.
        m_site.script("GET", Path, {FakeResponse::envelope(QJsonValue(true))});
        m_site.script("POST", Path, {FakeResponse::envelope(QJsonValue(true)), FakeResponse::envelope(QJsonValue(true))});
        QCOMPARE(get(2s).status, 200);
        waitForTask(ApiCalls::post(m_site.url(Path), u"post"_s, QByteArray("{\"a\":1}"), m_logger, 2s, u"tok-123"_s));
        // The language changes between the second and the third request, which is why the first is
        // expected to carry "en" and the last "ar".
        m_environment->localizations().updateLanguageAndReloadApp(u"ar"_s);
        waitForTask(ApiCalls::post(m_site.url(Path), u"post"_s, std::nullopt, m_logger, 2s));

        const QList<RecordedRequest> requests = m_site.requests();
        QCOMPARE(requests.size(), 3);
        QSet<QByteArray> requestIds;
        for (const RecordedRequest &request : requests) {
            QCOMPARE(request.header("Content-Type"), "application/json");
            QCOMPARE(request.header("Accept"), "application/json");
            QCOMPARE(request.header("x-client-name"), "VexaPOS");
            QCOMPARE(request.header("x-client-version"), QByteArray(VEXA_BUILD_NUMBER));
            QCOMPARE(request.header("x-client-semantic-version"), QByteArray(VEXA_VERSION));
            QCOMPARE(request.header("x-client-platform"), "Linux");
            const QUuid id = QUuid::fromString(QString::fromLatin1(request.header("x-request-id")));
            // A UUID's text has 36 characters without braces and 38 with them, so this also rules
            // out the braced form.
            QCOMPARE(request.header("x-request-id").size(), 36);
            QCOMPARE(id.version(), QUuid::Random);
            requestIds.insert(request.header("x-request-id"));
            QVERIFY(!request.hasHeader("Cookie"));
        }
        QCOMPARE(requestIds.size(), 3); // a fresh id per call
        QCOMPARE(requests[0].method, "GET");
        QCOMPARE(requests[0].header("Authorization"), "tok-123"); // the raw token, no scheme word
        QCOMPARE(requests[0].header("Accept-Language"), "en");
        QCOMPARE(requests[1].body, "{\"a\":1}");
        QCOMPARE(requests[1].header("Authorization"), "tok-123");
        QVERIFY(!requests[2].hasHeader("Authorization")); // a POST without one sends none
        QVERIFY(requests[2].body.isEmpty());
        QCOMPARE(requests[2].header("Accept-Language"), "ar");

        const QStringList lines = loggedMessages(m_environment->logHistory(), u"IdentityClient"_s);
        // Two POSTs were made but only one had a body, so exactly one input line is expected.
        QCOMPARE(lines.filter(u"JSON INPUT: "_s), QStringList{u"JSON INPUT: {\"a\":1}"_s}); // none for no body
        QVERIFY(lines.contains(u"GET: "_s + m_site.url(Path).toString()));
        QVERIFY(lines.contains(u"OUTPUT 200 : "_s + QString::fromUtf8(FakeResponse::envelope(QJsonValue(true)).body)));
        // Both POSTs use the event name "post"; the GET is tracked as "getCompanies" and does not
        // count here.
        QCOMPARE(loggedMessages(m_environment->logHistory(), u"AppCenterEvents"_s).filter(u"EventTracker: post, Elapsed: "_s).size(), 2);
    }

    void getWithoutLoggerOrAnalyticsNameWritesNothing()
    {
        m_site.script("GET", Path, {FakeResponse::envelope(QJsonValue(1))});
        waitForTask(ApiCalls::get(m_site.url(Path), 2s, u"t"_s));
        // No logger name is given, so a line from any logger would fail this.
        QVERIFY(loggedMessages(m_environment->logHistory()).isEmpty());
        QVERIFY(m_site.requests().constFirst().hasHeader("Authorization")); // GET always sends it
    }

    void secretsNeverReachTheLog()
    {
        // The key sits in the answer's body, which the call logs in its output line, so this
        // covers received secrets; the request below covers sent ones.
        const QJsonObject features{{u"features"_s, QJsonArray{QJsonObject{
                                                        {u"id"_s, u"VexaPOS_Sales"_s},
                                                        {u"title"_s, u"Sales"_s},
                                                        {u"totp"_s, QJsonObject{{u"key"_s, u"JBFHX9CSUMMI2IFV"_s}}}}}}};
        FakeResponse answer = FakeResponse::envelope(features);
        answer.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "sid=s3cr3t-sid; Path=/"));
        m_site.script("POST", Path, {answer, FakeResponse::envelope(QJsonValue(1))});
        // The password contains an escaped quote, so the redaction meets a quote that does not end
        // the value.
        waitForTask(ApiCalls::post(m_site.url(Path), u"login"_s,
                                      QByteArray("{\"usr\":\"cashier\",\"pwd\":\"pa\\\"ss\",\"token\":\"tok-abc\"}"), m_logger, 2s));
        // A second request to the same site shows whether the cookie set by the first answer was
        // stored.
        waitForTask(ApiCalls::post(m_site.url(Path), u"again"_s, std::nullopt, m_logger, 2s));
        QVERIFY(!m_site.requests().at(1).hasHeader("Cookie")); // the answer's cookie is not replayed

        m_logger.info(u"Cookie: sid=s3cr3t-sid; other=1"_s);
        // Here the settings are JSON inside a JSON string, so the logged text has a backslash
        // before each inner quote. Redaction has to recognise the key in this form as well as in
        // plain JSON.
        m_logger.info(u"Features: [\"{\\\"id\\\":\\\"A\\\",\\\"totp\\\":{\\\"key\\\":\\\"JBFHX9CSUMMI2IFV\\\"}}\"]"_s);
        // The lines of all loggers are joined, so a secret is found whichever logger wrote it.
        const QString all = loggedMessages(m_environment->logHistory()).join(u'\n');
        for (const QString &secret : {u"JBFHX9CSUMMI2IFV"_s, u"pa\\\"ss"_s, u"tok-abc"_s, u"s3cr3t-sid"_s}) {
            QVERIFY2(!all.contains(secret), qPrintable(secret));
        }
        QVERIFY(all.contains(u"\"usr\":\"cashier\""_s)); // only secrets go
        QVERIFY(all.contains(u"\"pwd\":\"<redacted>\""_s));
        QVERIFY(all.contains(u"\\\"key\\\":\\\"<redacted>\\\""_s));
        QVERIFY(all.contains(u"sid=<redacted>; other=1"_s));
    }

    void retriesOn503WithTheSameRequest()
    {
        // Three refusals use up the three retries, and the fourth attempt gets the real answer.
        m_site.script("POST", Path,
                      {FakeResponse::unavailable(), FakeResponse::unavailable(), FakeResponse::unavailable(),
                       FakeResponse::envelope(QJsonValue(u"done"_s))});
        const HttpResponse response = waitForTask(
            ApiCalls::post(m_site.url(Path), u"post"_s, QByteArray("{\"n\":1}"), m_logger, 2s, u"t"_s));
        QCOMPARE(response.status, 200);
        const QList<RecordedRequest> requests = m_site.requests();
        QCOMPARE(requests.size(), 4);
        for (const RecordedRequest &request : requests) {
            QCOMPARE(request.body, "{\"n\":1}");
            // The id belongs to the call and not to the attempt: a retry repeats it, while a new
            // call gets a fresh one.
            QCOMPARE(request.header("x-request-id"), requests.first().header("x-request-id"));
        }
        // The delay function counts from 0, while the log lines below count attempts from 1.
        QCOMPARE(m_pauses, (QList<int>{0, 1, 2}));
        // With a base of 2 s the attempts wait 2, 4 and 6 s. Each pair of lines describes an
        // attempt that is about to be repeated, so the successful fourth attempt adds none.
        QCOMPARE(loggedMessages(m_environment->logHistory(), u"OnRetry"_s),
                 (QStringList{u"RETRY REQUEST "_s + Path + u" - Attempt 1 - Timeout 2s"_s,
                              u"RETRY RESPONSE 503 : Service Unavailable"_s,
                              u"RETRY REQUEST "_s + Path + u" - Attempt 2 - Timeout 4s"_s,
                              u"RETRY RESPONSE 503 : Service Unavailable"_s,
                              u"RETRY REQUEST "_s + Path + u" - Attempt 3 - Timeout 6s"_s,
                              u"RETRY RESPONSE 503 : Service Unavailable"_s}));
    }

    void theFourth503IsTheAnswer()
    {
        m_site.script("GET", Path, QList<FakeResponse>(4, FakeResponse::unavailable()));
        // When the retries are used up, the last 503 comes back as an ordinary response and not as
        // an exception.
        QCOMPARE(get(2s).status, 503);
        QCOMPARE(m_site.requests().size(), 4);
    }

    void otherStatusesEndTheCallAtOnce()
    {
        // A 500 is an answer of the application, so it is returned without a pause or a second
        // request.
        m_site.script("GET", Path, {FakeResponse::applicationError(500, u"E"_s, u"boom"_s)});
        QCOMPARE(get(2s).status, 500);
        QCOMPARE(m_site.requests().size(), 1);
        QVERIFY(m_pauses.isEmpty());
    }

    void eachAttemptWaitsLongerForTheHeaders()
    {
        const auto base = 300ms;
        // The waits are one, two and three times the base.
        QCOMPARE(ApiCalls::clientWithTimeout(base).timeouts(), (std::vector<std::chrono::milliseconds>{300ms, 600ms, 900ms}));
        // The first attempt gives up after t; the second, given 2t, receives the same slow answer.
        const FakeResponse slow = FakeResponse::envelope(QJsonValue(1)).delayedBy(450ms);
        // The delay of 450 ms lies between the first wait of 300 ms and the second of 600 ms, so
        // exactly one retry is needed.
        m_site.script("GET", Path, {slow, slow});
        QCOMPARE(get(base).status, 200);
        QCOMPARE(m_site.requests().size(), 2);
        // The wait is logged in whole seconds, so 300 ms reads "0s". No response arrived, which
        // gives "null" and an empty reason.
        QCOMPARE(loggedMessages(m_environment->logHistory(), u"OnRetry"_s),
                 (QStringList{u"RETRY REQUEST "_s + Path + u" - Attempt 1 - Timeout 0s"_s, u"RETRY RESPONSE null : "_s}));
    }

    void aServerThatNeverAnswersTimesOutOnTheFourthAttempt()
    {
        // Longer than all four waits together (100 + 200 + 300 + 300 = 900 ms), so no attempt can
        // receive it.
        const FakeResponse late = FakeResponse::envelope(QJsonValue(1)).delayedBy(3s);
        m_site.script("GET", Path, QList<FakeResponse>(4, late));
        try {
            get(100ms);
            QFAIL("no time-out");
        } catch (const TimeoutError &error) {
            QCOMPARE(error.message(), u"Request timed out after 0 seconds (attempt 4)"_s);
            // There are three waits for four attempts; the fourth uses the last one again, three
            // times the base of 100 ms.
            QCOMPARE(error.timeout(), 300ms);
        }
        QCOMPARE(m_site.requests().size(), 4);
    }

    void aPostThatMayHaveArrivedIsNotSentAgain()
    {
        // The site receives the request at once but answers long after the 100 ms wait. The client
        // cannot tell whether the POST took effect, and sending it again could submit it twice.
        m_site.script("POST", Path, {FakeResponse::envelope(QJsonValue(1)).delayedBy(2s)});
        QVERIFY_THROWS_EXCEPTION(TimeoutError, waitForTask(ApiCalls::post(m_site.url(Path), u"submit"_s,
                                                                             QByteArray("{}"), m_logger, 100ms)));
        QCOMPARE(m_site.requests().size(), 1);
        QVERIFY(m_pauses.isEmpty());
    }

    void refusedConnectionsAreRetriedThenRaised_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        // A refused connection carried no data, so even a POST can be repeated without being
        // submitted twice.
        QTest::newRow("POST never left") << QByteArray("POST");
    }

    void refusedConnectionsAreRetriedThenRaised()
    {
        QFETCH(QByteArray, method);
        const QUrl url = closedPortUrl();
        try {
            if (method == "GET") {
                waitForTask(ApiCalls::get(url, 1s, u"t"_s));
            } else {
                waitForTask(ApiCalls::post(url, u"p"_s, QByteArray("{}"), m_logger, 1s));
            }
            QFAIL("no socket error");
        } catch (const SocketError &error) {
            QCOMPARE(error.url(), url);
            // This flag separates the case from the timed-out POST above, which is not repeated.
            QVERIFY(error.requestNotSent());
        }
        // Three pauses mean four attempts, for the POST as well as for the GET.
        QCOMPARE(m_pauses, (QList<int>{0, 1, 2}));
        // The retry lines have a logger of their own, so they appear for the GET too, which was
        // given no logger.
        QCOMPARE(loggedMessages(m_environment->logHistory(), u"OnRetry"_s).count(u"RETRY RESPONSE null : "_s), 3);
    }

    void aConnectionLostWhileReadingTheAnswerIsNotRetried()
    {
        // The status and headers arrived: the attempt is over, the loss belongs to reading the body.
        m_site.script("GET", Path, {FakeResponse::envelope(QJsonValue(u"long enough to cut in half"_s)).dropped(),
                                    FakeResponse::envelope(QJsonValue(1))});
        // The second scripted answer is intact, so a retry would have succeeded and no exception
        // would be raised.
        QVERIFY_THROWS_EXCEPTION(HttpClientError, get(2s));
        QCOMPARE(m_site.requests().size(), 1);
    }

    void unauthorizedIsRaisedAfterTheOutputLine()
    {
        m_site.script("GET", Path, {FakeResponse::unauthorized()});
        QVERIFY_THROWS_EXCEPTION(UnauthorizedException, get(2s));
        const QStringList lines = loggedMessages(m_environment->logHistory());
        // The output line and the event are both written although the call ends in an exception.
        QCOMPARE(lines.filter(u"OUTPUT 401 : "_s).size(), 1);
        QCOMPARE(lines.filter(u"EventTracker: getCompanies, Elapsed: "_s).size(), 1);
    }

    void versionErrorCarriesTheEnvelope()
    {
        m_site.script("GET", Path, {FakeResponse::versionError(u"Too old"_s, u"example.com/get"_s)});
        try {
            get(2s);
            QFAIL("no version error");
        } catch (const UnsupportedVersionException &error) {
            // The address arrives as the server wrote it, without a scheme.
            QCOMPARE(error.response().data, (VersionErrorOut{u"example.com/get"_s, u"Too old"_s}));
        }
    }

    void brokenVersionErrorsFailToDecode()
    {
        // This body is valid JSON but lacks the fields of a version error, so it fails by its
        // type; the HTML page fails earlier, as text that is not JSON.
        FakeResponse missingVersions = FakeResponse::envelope(QJsonObject{{u"error_message"_s, u"x"_s}});
        // The envelope helper answers with 200, so the status is set by hand.
        missingVersions.status = 426;
        m_site.script("GET", Path, {FakeResponse::raw(426, "<html>upgrade</html>"), missingVersions});
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, get(2s));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, get(2s));
    }

    void oneClientPerBaseTimeout()
    {
        IncreasingTimeoutRetryClient &first = ApiCalls::clientWithTimeout(10s);
        // Addresses are compared, because the point is that the same client object is handed out
        // again and not an equal one.
        QCOMPARE(&ApiCalls::clientWithTimeout(10s), &first);
        QVERIFY(&ApiCalls::clientWithTimeout(60s) != &first);
    }

    void retryClientRules()
    {
        // Each pause is one and a half times the one before: 500, 750, 1125 ms.
        QCOMPARE(IncreasingTimeoutRetryClient::defaultDelay(0), 500ms);
        QCOMPARE(IncreasingTimeoutRetryClient::defaultDelay(1), 750ms);
        QCOMPARE(IncreasingTimeoutRetryClient::defaultDelay(2), 1125ms);
        // The constructor wants a retry rule; this one is never asked, as both constructions below
        // throw.
        const auto never = [](const std::exception_ptr &, const HttpRequest &) { return false; };
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, IncreasingTimeoutRetryClient({}, never));
        try {
            // Three retries need at least three waits in the list, so two are refused at
            // construction and not at the third attempt.
            IncreasingTimeoutRetryClient({1s, 2s}, never);
            QFAIL("accepted two time-outs");
        } catch (const std::invalid_argument &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"maxRetries 3 cannot exceed timeouts list length 2"_s);
        }
        // The first letter is raised and the rest are lowered, so the result does not depend on
        // the case of the input.
        QCOMPARE(StringExtensionHelper::capitalizeFirst(u"wINDOWS"_s), u"Windows"_s);
    }
};

// The calls need an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestApiCalls)
#include "tst_api_calls.moc"
