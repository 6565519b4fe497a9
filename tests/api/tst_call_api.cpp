// The call wrapper and the answer envelope: every answer and every exception becomes a result, with the
// application-wide reactions (sign-out, force update, connectivity check, dialogs).

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/api_response.h"
#include "api/call_api.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "app/core/coroutines.h"
#include "configuration/connectivity/app_offline_controller.h"

#include "fake_reachability.h"
#include "fake_site.h"
#include "memory_secure_store.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <QCoroTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets a FakeResponse be a column of the test tables. The macro specialises a Qt template and has
// to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(FakeResponse)

namespace
{
const QString Path = u"/api/method/vexa_pos.api.get_companies"_s;

/// The company list's envelope: data is a list of texts.
ApiResponse<QStringList> readCompanies(const QJsonObject &json)
{
    return ApiResponse<QStringList>::fromJson(json, [](const QJsonValue &value) {
        if (!value.isArray()) {
            // A value of the wrong kind is reported by an exception, the way the envelope's own
            // decoding does it, so that callApi can turn it into a failure.
            throw JsonTypeError(u"data is not a list"_s);
        }
        QStringList names;
        for (const QJsonValue &name : value.toArray()) {
            // An element that is not a text becomes an empty name here and does not fail the list.
            names.append(name.toString());
        }
        return names;
    });
}

// Status and body of a scripted answer without its headers, for tests that decode directly and
// need no connection.
HttpResponse answerOf(const FakeResponse &fake)
{
    return HttpResponse{fake.status, {}, fake.body};
}
} // namespace

// Covers two layers: decodeApiAnswer, which turns a response into a result, and callApi around it,
// which turns exceptions into results and triggers the application's reactions. Most tests go
// through callCompanies() and then look at both the result and the signals that were emitted.
class TestCallApi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<MemorySecureStore> m_store;
    std::unique_ptr<AppOfflineController> m_offline;
    // Not owned: the object belongs to m_offline and is gone once cleanup() resets that.
    FakeReachabilityChecker *m_checker = nullptr;
    FakeSite m_site;
    const Logger m_logger = makeLogger(u"IdentityClient"_s);

    /// A client method as every API client writes it.
    QCoro::Task<ApiResult<QStringList>> getCompanies(QUrl url, std::chrono::milliseconds timeout = 2s)
    {
        const HttpResponse response = co_await ApiCalls::get(url, timeout, u"tok"_s, u"getCompanies"_s, m_logger);
        co_return decodeApiAnswer(response, u"getCompanies"_s, m_logger, &readCompanies);
    }

    // The whole path of an API call in the application: request, decoding and the wrapper.
    // Failures of the request come back as a result, so the tests compare values and catch
    // nothing.
    ApiResult<QStringList> callCompanies(QUrl url, std::chrono::milliseconds timeout = 2s)
    {
        return waitForTask(callApi([this, url, timeout] { return getCompanies(url, timeout); }));
    }

    /// Closes every dialog the wrapper opens, as a user would.
    void closeDialogsWhenShown()
    {
        AppDialogs &dialogs = m_environment->dialogs();
        // The close is put off to the next turn of the event loop, so it arrives after the signal
        // has returned to the code that opened the dialog.
        connect(&dialogs, &AppDialogs::errorDialogRequested, &dialogs,
                [&dialogs](int id) { QTimer::singleShot(0, &dialogs, [&dialogs, id] { dialogs.errorDialogClosed(id); }); });
        connect(&dialogs, &AppDialogs::forceUpdateDialogRequested, &dialogs, [&dialogs](int id) {
            QTimer::singleShot(0, &dialogs, [&dialogs, id] { dialogs.forceUpdateDialogClosed(id); });
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_site.start()); }

    void init()
    {
        // The environment comes first, because the store, the connectivity monitor and the dialog
        // connections are set up on top of it.
        m_environment = std::make_unique<TestEnvironment>();
        m_store = std::make_unique<MemorySecureStore>();
        auto checker = std::make_unique<FakeReachabilityChecker>();
        // The pointer is taken before the ownership moves into the controller below.
        m_checker = checker.get();
        m_offline = std::make_unique<AppOfflineController>(std::make_unique<FakeConnectivitySource>(), std::move(checker),
                                                           ReachabilitySettings::fromPreferences(), nullptr);
        m_site.reset();
        ApiCalls::setRetryDelay([](int) { return 1ms; });
        // Connected anew for each test, since the dialogs belong to an environment that is
        // replaced every time.
        closeDialogsWhenShown();
    }

    void cleanup()
    {
        ApiCalls::resetRetryDelay();
        // Taken down in the reverse order of init(), the environment last.
        m_offline.reset();
        m_store.reset();
        m_environment.reset();
    }

    void answersBecomeResults_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString unexpected = u"The server sent an unexpected answer. Please try again."_s;
        // The first two rows are error forms the client understands, so the server's own code and
        // words reach the caller. The remaining rows share one general text, and nothing of the
        // raw body is shown.
        QTest::newRow("application error") << FakeResponse::applicationError(417, u"ShiftClosed"_s, u"Open a shift"_s)
                                           << u"ShiftClosed"_s << u"Open a shift"_s;
        QTest::newRow("server exception") << FakeResponse::serverException(500, u"ValidationError"_s, u"Bad item"_s)
                                          << u"ValidationError"_s << u"Bad item"_s;
        QTest::newRow("neither error form") << FakeResponse::raw(500, "{\"detail\":1}", "application/json")
                                            << u"UnexpectedResponse"_s << unexpected;
        QTest::newRow("proxy error page") << FakeResponse::raw(502, "<html>Bad Gateway</html>")
                                          << u"UnexpectedResponse"_s << unexpected;
        // A status of 200 is not enough: without data there is nothing to hand over, so this
        // counts as a failure.
        QTest::newRow("success without data") << FakeResponse::envelope(QJsonValue::Null) << u"UnexpectedResponse"_s
                                              << unexpected;
    }

    void answersBecomeResults()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, code);
        QFETCH(QString, message);
        // Decoded without callApi, so these failures come from the decoding alone and no exception
        // is involved.
        const ApiResult<QStringList> result = decodeApiAnswer(answerOf(answer), u"getCompanies"_s, m_logger, &readCompanies);
        QCOMPARE(result.error(), (ApiFailure{code, message}));
    }

    void successCarriesTheData()
    {
        // The comma operator scripts the answer first and then yields the address for the call.
        const auto result = callCompanies((m_site.script("GET", Path, {FakeResponse::envelope(QJsonArray{u"Acme"_s})}),
                                           m_site.url(Path)));
        QCOMPARE(result, ok(QStringList{u"Acme"_s}));
        QCOMPARE(resultMessage(result), QString());
        QCOMPARE(valueOf(result).data, QStringList{u"Acme"_s});
        // Asking a success for its error is a mistake of the caller and raises an exception; the
        // message above is merely empty.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)errorOf(result));
    }

    void brokenAnswersBecomeTechnicalFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("code");
        // The two rows fail at different stages: the first is not JSON at all, the second is JSON
        // whose envelope lacks a field.
        QTest::newRow("not JSON") << FakeResponse::raw(200, "<html>hi</html>") << u"FormatException"_s;
        QTest::newRow("no developer message")
            << FakeResponse::raw(200, R"({"message":{"data":[],"message":"","error_code":""}})", "application/json")
            << u"TypeError"_s;
    }

    void brokenAnswersBecomeTechnicalFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, code);
        m_site.script("GET", Path, {answer});
        QSignalSpy dialogs(&m_environment->dialogs(), &AppDialogs::errorDialogRequested);
        const auto result = callCompanies(m_site.url(Path));
        QCOMPARE(result.error().code, code);
        // The text is empty because the wrapper has already shown a dialog; a caller that shows
        // the message adds nothing to it.
        QCOMPARE(result.error().message, QString());
        QCOMPARE(dialogs.size(), 1);
        // The signal's first argument is the dialog's id and the second is its text.
        QCOMPARE(dialogs[0][1].toString(), m_environment->localizations().translate(u"need_technical_support"_s));
    }

    void unauthorizedSignsTheUserOut()
    {
        Application &application = m_environment->application();
        // A session has to exist first, otherwise the checks after the call would pass without any
        // sign-out.
        waitForTask(application.logIn(u"a@b.c"_s, u"Ann"_s, m_site.url(), u"tok"_s, u"ann"_s));
        QVERIFY(application.currentSession());
        // Attached after the sign-in, so it counts only requests caused by the refused call.
        QSignalSpy signIn(&application, &Application::signInScreenRequested);
        m_site.script("GET", Path, {FakeResponse::unauthorized()});

        const auto result = callCompanies(m_site.url(Path));
        QCOMPARE(result.error(), (ApiFailure{u"Unauthorized"_s, u"Your session has ended. Please sign in again."_s}));
        // The sign-in screen may be requested after the result is returned, so the test waits for
        // it.
        QTRY_COMPARE(signIn.size(), 1);
        QVERIFY(!application.currentSession());
        QVERIFY(!m_store->values.contains(u"UserToken"_s));
    }

    void versionErrorOpensOneForceUpdateDialog()
    {
        QSignalSpy requested(&m_environment->dialogs(), &AppDialogs::forceUpdateDialogRequested);
        m_site.script("GET", Path, {FakeResponse::versionError(u"Too old"_s, u"example.com/app"_s)});
        const auto result = callCompanies(m_site.url(Path));
        QCOMPARE(result.error().code, u"ForceUpdate"_s);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested[0][1].toString(), u"https://example.com/app"_s);
        QCOMPARE(requested[0][2].toString(), u"Too old"_s);

        // A second dialog closes the open one first.
        disconnect(&m_environment->dialogs(), &AppDialogs::forceUpdateDialogRequested, nullptr, nullptr);
        // The automatic closing from init() was disconnected just above, so the dialogs opened
        // below stay open until the test closes them.
        QSignalSpy closeRequested(&m_environment->dialogs(), &AppDialogs::forceUpdateDialogCloseRequested);
        AppDialogs &dialogs = m_environment->dialogs();
        // Run detached, because the test has to go on while this dialog is still open.
        runDetached(dialogs.showForceUpdateDialog(VersionErrorOut{std::nullopt, u"one"_s}));
        const int first = dialogs.openForceUpdateDialog();
        runDetached(dialogs.showForceUpdateDialog(VersionErrorOut{std::nullopt, u"two"_s}));
        QCOMPARE(closeRequested.size(), 1);
        QCOMPARE(closeRequested[0][0].toInt(), first);
        QVERIFY(dialogs.openForceUpdateDialog() != first);
        dialogs.forceUpdateDialogClosed(dialogs.openForceUpdateDialog());
        // An id of 0 means that no such dialog is open.
        QCOMPARE(dialogs.openForceUpdateDialog(), 0);
    }

    void socketErrorsAskTheConnectivityMonitor_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("internet answers") << true;
        QTest::newRow("internet down") << false;
    }

    void socketErrorsAskTheConnectivityMonitor()
    {
        QFETCH(bool, reachable);
        // Decides what the monitor's probe finds; the request itself fails in both rows.
        m_checker->reachable = reachable;
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const QUrl url(u"http://127.0.0.1:"_s + QString::number(closed.serverPort()) + Path);
        // Closed after its port was read, so the address is valid but connections to it are
        // refused.
        closed.close();
        QSignalSpy dialogs(&m_environment->dialogs(), &AppDialogs::errorDialogRequested);

        const auto result = callCompanies(url, 200ms);
        // The request is tried several times, but the monitor is asked once, after the last
        // attempt has failed.
        QCOMPARE(m_checker->probed.size(), 1);
        // The probe goes to the configured address and not to the server that refused, which is
        // how the two rows can be told apart.
        QCOMPARE(m_checker->probed[0].address, ReachabilitySettings::fromPreferences().reachabilityProbeAddress);
        // Either way the caller gets words to show (never the address) and no dialog of its own.
        if (reachable) {
            QCOMPARE(result.error(), (ApiFailure{u"Offline"_s, u"Could not connect to the server. Please check your network connection."_s}));
        } else {
            QCOMPARE(result.error(), (ApiFailure{u"Offline"_s, u"You are offline. Please check your network connection."_s}));
        }
        QCOMPARE(dialogs.size(), 0);
    }

    void timeoutsNameTheLastWait()
    {
        // Each answer takes 2 s, while the attempts wait 100, 200, 300 and 300 ms, so all four
        // time out.
        m_site.script("GET", Path, QList<FakeResponse>(4, FakeResponse::envelope(QJsonArray()).delayedBy(2s)));
        const auto result = callCompanies(m_site.url(Path), 100ms);
        QCOMPARE(result.error().code, u"Timeout"_s);
        // The last wait was 300 ms, which is 0 in whole seconds.
        QCOMPARE(result.error().message, u"The server did not answer within 0 seconds. Please try again."_s);
    }

    void callYieldsTheDefaultAndNeverRaises()
    {
        const auto failing = []() -> QCoro::Task<int> {
            // The pause makes the task suspend first, so the exception is raised after it resumes
            // and not while it is being created.
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("lost");
        };
        QCOMPARE(waitForTask(call(failing, 7)), 7);
        // The same default is passed here, and the result of 3 shows that it is used only on
        // failure.
        const auto succeeding = []() -> QCoro::Task<int> { co_return 3; };
        QCOMPARE(waitForTask(call(succeeding, 7)), 3);
        // The exception does not reach the caller, so the log is where its text has to turn up.
        bool logged = false;
        for (const LogRecord &record : m_environment->logHistory().records()) {
            logged = logged || (record.loggerName == u"Call"_s && record.message == u"lost"_s);
        }
        QVERIFY(logged);
    }
};

QTEST_GUILESS_MAIN(TestCallApi)
#include "tst_call_api.moc"
