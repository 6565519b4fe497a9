// Sign-in against the fake site over real loopback sockets (the exact requests, what is stored), the
// site address rules, the session cookie, the feature gates and the POS session manager's identity.

#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "configuration/app_storage.h"
#include "identity/app_features.h"
#include "identity/identity_client.h"
#include "identity/login_cubit.h"
#include "identity/user_session_data.h"
#include "pos_v3/managers/pos_session_manager.h"

#include "fake_site.h"
#include "memory_secure_store.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QString LoginPath = u"/api/method/login"_s;
const QString UserDataPath = u"/api/method/vexa_pos.api.get_user_data"_s;

// A certificate no authority vouches for, as an intercepting proxy or a misconfigured site presents.
const QByteArray SelfSignedCertificate = "-----BEGIN CERTIFICATE-----\n"
                                         "MIIBfzCCASWgAwIBAgIUCBZgDoFya2vnT+kmTtyusCXRN/YwCgYIKoZIzj0EAwIw\n"
                                         "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDE1NTczM1oYDzIxMjYxMTIw\n"
                                         "MTU1NzMzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
                                         "PQMBBwNCAARvfYm/SyNMDlXPYP7UavDS3iUWt4OY0tuh7obdAmd2aYX4OKPbB9m/\n"
                                         "3+4YdOZLqZjcF1ePlFu+87XweNZWkoZ1o1MwUTAdBgNVHQ4EFgQUI3tK68E4Db1r\n"
                                         "V+2gI6b8ik+uR6IwHwYDVR0jBBgwFoAUI3tK68E4Db1rV+2gI6b8ik+uR6IwDwYD\n"
                                         "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiAN6MssaIDqz/H0CoYvklxg\n"
                                         "gxPY0uhLC2bRJhoXivyW8wIhAOq+F6m3a6b1k4/6l6zFzNIJqLHANuAm7ZX0jlz3\n"
                                         "TRPB\n"
                                         "-----END CERTIFICATE-----\n";
const QByteArray SelfSignedKey = "-----BEGIN PRIVATE KEY-----\n"
                                 "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg7gOP7IgMYrPF8X/g\n"
                                 "QPJhRR8kllfMNBFoLzDs0KwkpeKhRANCAARvfYm/SyNMDlXPYP7UavDS3iUWt4OY\n"
                                 "0tuh7obdAmd2aYX4OKPbB9m/3+4YdOZLqZjcF1ePlFu+87XweNZWkoZ1\n"
                                 "-----END PRIVATE KEY-----\n";

QJsonObject jsonOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

QString allLogText(const LogHistory &history)
{
    QStringList lines;
    for (const LogRecord &record : history.records()) {
        lines << record.message + u' ' + record.error;
    }
    return lines.join(u'\n');
}

/// The application headers a request carried, without the transport's own (Host, User-Agent, …) and the
/// fake site's notes on the connection.
QStringList applicationHeaderNames(const RecordedRequest &request)
{
    static const QList<QByteArray> transport{"host",       "user-agent", "accept-encoding", "connection", "content-length",
                                             "local_addr", "local_port", "remote_addr",     "remote_port"};
    QStringList names;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (!transport.contains(it.key())) {
            names << QString::fromLatin1(it.key());
        }
    }
    return names;
}
} // namespace

class TestIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void siteAddressIsNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("error");
        QTest::newRow("https with path, query and fragment")
            << u" https://POS.Example.com/app/login?x=1#top "_s << u"https://pos.example.com"_s << QString();
        QTest::newRow("no scheme becomes https") << u"pos.example.com"_s << u"https://pos.example.com"_s << QString();
        QTest::newRow("no scheme with a port") << u"pos.example.com:8443/x"_s << u"https://pos.example.com:8443"_s
                                               << QString();
        QTest::newRow("default https port dropped") << u"https://pos.example.com:443"_s << u"https://pos.example.com"_s
                                                    << QString();
        QTest::newRow("user information dropped") << u"https://me:pw@pos.example.com"_s << u"https://pos.example.com"_s
                                                  << QString();
        QTest::newRow("http to loopback") << u"http://127.0.0.1:8765/"_s << u"http://127.0.0.1:8765"_s << QString();
        QTest::newRow("http to localhost, default port") << u"http://localhost:80"_s << u"http://localhost"_s << QString();
        QTest::newRow("http to IPv6 loopback") << u"http://[::1]:8000"_s << u"http://[::1]:8000"_s << QString();
        QTest::newRow("http to another machine") << u"http://pos.example.com"_s << QString() << u"insecure_site"_s;
        QTest::newRow("http to a LAN address") << u"HTTP://192.168.1.20:8000"_s << QString() << u"insecure_site"_s;
        QTest::newRow("another scheme") << u"ftp://pos.example.com"_s << QString() << u"invalid_site"_s;
        QTest::newRow("no host") << u"https:///path"_s << QString() << u"invalid_site"_s;
        QTest::newRow("blank stays empty") << u"   "_s << QString() << QString();
    }

    void siteAddressIsNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, site);
        QFETCH(QString, error);
        const auto result = normalizedSite(typed);
        if (error.isEmpty()) {
            QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error()));
            QCOMPARE(result->toString(), site);
        } else {
            QVERIFY(!result.has_value());
            QCOMPARE(result.error(), error);
        }
    }

    void sessionIdComesFromTheSidCookie_data()
    {
        QTest::addColumn<QByteArray>("setCookie");
        QTest::addColumn<QString>("sessionId");
        QTest::newRow("with attributes") << QByteArray("sid=abc123; Path=/; HttpOnly") << u"abc123"_s;
        QTest::newRow("after another cookie line") << QByteArray("system_user=yes; Path=/\nsid=abc; Path=/") << u"abc"_s;
        QTest::newRow("padding in the value") << QByteArray("sid=YWJj==; Path=/") << u"YWJj=="_s;
        QTest::newRow("only another cookie") << QByteArray("xsid=abc; Path=/") << QString();
        QTest::newRow("attribute named sid is no cookie") << QByteArray("other=1; sid=abc") << QString();
        QTest::newRow("empty value") << QByteArray("sid=; Path=/") << QString();
        QTest::newRow("no header") << QByteArray() << QString();
    }

    void sessionIdComesFromTheSidCookie()
    {
        QFETCH(QByteArray, setCookie);
        QFETCH(QString, sessionId);
        QCOMPARE(sessionIdFromSetCookie(setCookie).value_or(QString()), sessionId);
    }

    void signInSendsExactlyTheTwoPlainRequests()
    {
        TestEnvironment environment;
        FakeSite site;
        QVERIFY(site.start());
        FakeUser user = FakeUser::demo(u"Cashier@Demo"_s, u" pass word "_s);
        site.addUser(user);

        IdentityClient client;
        const LoginResult result = waitForTask(client.logIn(u"device-7"_s, u" pass word "_s, site.url(), u"Cashier@Demo"_s));
        QCOMPARE(result, LoginResult(SuccessfulLoginResult{user.token, user.userId, user.fullName, user.email}));

        const QList<RecordedRequest> requests = site.requests();
        QCOMPARE(requests.size(), 2);
        const RecordedRequest &login = requests.at(0);
        QCOMPARE(login.method, "POST");
        QCOMPARE(login.path, LoginPath);
        QCOMPARE(jsonOf(login.body), (QJsonObject{{u"usr"_s, u"Cashier@Demo"_s}, {u"pwd"_s, u" pass word "_s}}));
        QCOMPARE(login.header("Content-Type"), "application/json");
        QCOMPARE(login.header("Accept"), "application/json");
        QCOMPARE(login.header("Accept-Language"), "en");
        QCOMPARE(applicationHeaderNames(login), (QStringList{u"accept"_s, u"accept-language"_s, u"content-type"_s}));

        const RecordedRequest &userData = requests.at(1);
        QCOMPARE(userData.method, "POST");
        QCOMPARE(userData.path, UserDataPath);
        QCOMPARE(userData.body, "{}");
        // Only the session cookie goes back, set by hand: the other cookie of the answer is not replayed.
        QCOMPARE(userData.header("Cookie"), "sid=" + user.sessionId.toUtf8());
        QCOMPARE(applicationHeaderNames(userData),
                 (QStringList{u"accept"_s, u"accept-language"_s, u"content-type"_s, u"cookie"_s}));

        // A later sign-in of the same client carries no cookie from the earlier answers.
        site.clearRequests();
        (void)waitForTask(client.logIn(u"device-7"_s, u" pass word "_s, site.url(), u"Cashier@Demo"_s));
        QVERIFY(!site.requests().at(0).hasHeader("Cookie"));

        const QString log = allLogText(environment.logHistory());
        QVERIFY(log.contains(u"'Cashier@Demo' logging in to site '"_s + site.url().toString() + u"' with device 'device-7'"_s));
        QVERIFY(log.contains(u"EventTracker: Login, Elapsed: "_s));
        QVERIFY(log.contains(u"Retrieving user data"_s));
        QVERIFY(!log.contains(u"pass word"_s));
        QVERIFY(!log.contains(user.sessionId));
    }

    void signInAnswersBecomeResults_data()
    {
        QTest::addColumn<QList<FakeResponse>>("loginAnswers");
        QTest::addColumn<QList<FakeResponse>>("userDataAnswers");
        QTest::addColumn<QString>("expected"); // "failed:<message>" or "invalid"
        const FakeResponse withSid{.body = R"({"message":"Logged In"})", .headers = {{"Set-Cookie", "sid=s1; Path=/"}}};
        QTest::newRow("password refused") << QList<FakeResponse>{FakeResponse{.status = 401, .body = R"({"message":"Invalid login credentials"})"}}
                                          << QList<FakeResponse>{} << u"failed:Invalid login credentials"_s;
        QTest::newRow("refused in the server-exception form")
            << QList<FakeResponse>{FakeResponse::serverException(417, u"AuthenticationError"_s, u"User disabled"_s)}
            << QList<FakeResponse>{} << u"failed:User disabled"_s;
        QTest::newRow("no sid cookie") << QList<FakeResponse>{FakeResponse{.body = R"({"message":"Logged In"})"}}
                                       << QList<FakeResponse>{} << u"failed:The site accepted the sign-in but sent no session. Please try again."_s;
        QTest::newRow("login body not JSON") << QList<FakeResponse>{FakeResponse::raw(502, "<html>Bad gateway</html>")}
                                             << QList<FakeResponse>{} << u"invalid"_s;
        QTest::newRow("user data refused") << QList<FakeResponse>{withSid}
                                           << QList<FakeResponse>{FakeResponse::applicationError(403, u"PermissionError"_s, u"No POS access"_s)}
                                           << u"failed:No POS access"_s;
        QTest::newRow("user data not JSON") << QList<FakeResponse>{withSid}
                                            << QList<FakeResponse>{FakeResponse::raw(200, "not json", "text/plain")}
                                            << u"invalid"_s;
    }

    void signInAnswersBecomeResults()
    {
        QFETCH(QList<FakeResponse>, loginAnswers);
        QFETCH(QList<FakeResponse>, userDataAnswers);
        QFETCH(QString, expected);
        TestEnvironment environment;
        FakeSite site;
        QVERIFY(site.start());
        site.script("POST", LoginPath, loginAnswers);
        site.script("POST", UserDataPath, userDataAnswers);

        const LoginResult result = waitForTask(IdentityClient().logIn(u"d"_s, u"pw"_s, site.url(), u"u"_s));
        if (expected == "invalid"_L1) {
            QVERIFY(std::holds_alternative<InvalidLoginResult>(result));
        } else {
            QVERIFY(std::holds_alternative<FailedLoginResult>(result));
            QCOMPARE(u"failed:"_s + std::get<FailedLoginResult>(result).message, expected);
        }
    }

    void userDataIsDecodedInTheAnswersCharacterSet()
    {
        TestEnvironment environment;
        FakeSite site;
        QVERIFY(site.start());
        site.script("POST", LoginPath, {FakeResponse{.body = "{}", .headers = {{"Set-Cookie", "sid=s1"}}}});
        const QString body = uR"({"message":{"data":{"token":"t","user_id":"u","email":"e","full_name":"Zoë Müller"},"message":"","error_code":"","developer_message":""}})"_s;
        site.script("POST", UserDataPath, {FakeResponse{.body = body.toLatin1(), .contentType = "application/json; charset=ISO-8859-1"}});

        const LoginResult result = waitForTask(IdentityClient().logIn(u"d"_s, u"pw"_s, site.url(), u"u"_s));
        QCOMPARE(std::get<SuccessfulLoginResult>(result).fullName, u"Zoë Müller"_s);
    }

    void featuresAndCompaniesUseTheCommonCalls()
    {
        TestEnvironment environment;
        FakeSite site;
        QVERIFY(site.start());
        FakeUser user = FakeUser::demo(u"demo"_s, u"demo"_s);
        site.addUser(user);

        const auto features = waitForTask(IdentityClient().getFeatures(site.url(), user.token));
        QVERIFY(features.has_value());
        QCOMPARE(features->data.features.size(), user.features.size());
        const FeatureOut &returns = features->data.features.at(1);
        QCOMPARE(returns.id, u"VexaPOS_Returns"_s);
        QCOMPARE(returns.totp, (TotpOut{u"JBSWY3DPEHPK3PXP"_s, 30, true}));
        const RecordedRequest request = site.requests().constLast();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.header("Authorization"), user.token.toUtf8());
        QCOMPARE(request.header("x-client-name"), "VexaPOS");
        // The one-time-code key never reaches the log.
        QVERIFY(!allLogText(environment.logHistory()).contains(u"JBSWY3DPEHPK3PXP"_s));

        const auto companies = waitForTask(IdentityClient().getCompanies(site.url(), user.token));
        QVERIFY(companies.has_value());
        QCOMPARE(companies->data, user.companies);
        QCOMPARE(site.requests().constLast().path, u"/api/method/vexa_pos.api.get_companies"_s);
    }

    void featureAnswersAreReadStrictly()
    {
        const QJsonObject truncated{{u"features"_s, QJsonArray{QJsonObject{{u"id"_s, u"A"_s}, {u"title"_s, u"a"_s},
                                     {u"totp"_s, QJsonObject{{u"interval"_s, 30.9}}}}}}};
        QCOMPARE(GetFeaturesOut::fromJson(truncated).features.at(0).totp->interval, 30);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GetFeaturesOut::fromJson(QJsonObject{{u"features"_s, u"x"_s}}));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 GetFeaturesOut::fromJson(QJsonObject{{u"features"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"title"_s, u"t"_s}}}}}));
    }

    void platformGateKnowsExactlyTheNineCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("supported");
        for (const char *code : {"VexaPOS_Sales", "VexaPOS_Returns", "VexaPOS_Return_Invoice", "VexaPOS_Payment_Entry",
                                 "VexaPOS_Customer_SOA", "VexaPOS_Material_Requests_Inward",
                                 "VexaPOS_Material_Requests_Outward", "VexaPOS_Create_Material_Requests",
                                 "VexaPOS_Quotation"}) {
            QTest::newRow(code) << QString::fromLatin1(code) << true;
        }
        QTest::newRow("a right only the feature gate tests") << u"VexaPOS_Multiple_Printing"_s << false;
        QTest::newRow("other letter case") << u"vexapos_sales"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void platformGateKnowsExactlyTheNineCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, supported);
        int supportedRuns = 0;
        int otherRuns = 0;
        QCOMPARE(AppFeatures::checkPlatformFeature(code, [&] { ++supportedRuns; }, [&] { ++otherRuns; }), supported);
        QCOMPARE(supportedRuns, supported ? 1 : 0);
        QCOMPARE(otherRuns, supported ? 0 : 1);
        QVERIFY(AppFeatures::getDefaultFeatures().isEmpty());
    }

    void sessionManagerIsOnePerSiteAndUser()
    {
        TestEnvironment environment;
        const POSSessionManager manager(QUrl(u"https://POS.Example.com:8443"_s), u"Cashier@Demo"_s);
        QCOMPARE(manager.dbController().siteName(), u"pos.example.com-8443"_s);
        QVERIFY(manager.isSameSite(QUrl(u"https://pos.example.com:8443"_s)));
        QVERIFY(!manager.isSameSite(QUrl(u"https://pos.example.com"_s)));
        QVERIFY(manager.isSameUser(u"cashier@demo"_s));
        QVERIFY(!manager.isSameUser(u"cashier@demo2"_s));
        const POSSessionManager standardPort(QUrl(u"https://pos.example.com:443"_s), u"u"_s);
        QCOMPARE(standardPort.dbController().siteName(), u"pos.example.com"_s);
    }

    void signInStoresTheSessionAndTheLastSite()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite site;
        QVERIFY(site.start());
        FakeUser user = FakeUser::demo(u"demo"_s, u"demo"_s);
        site.addUser(user);

        LoginCubit cubit;
        QSignalSpy loggedIn(&cubit, &LoginCubit::loggedIn);
        QSignalSpy states(&cubit, &LoginCubit::stateChanged);
        cubit.setSite(u"  "_s + site.url().toString() + u"/desk?x=1 "_s);
        cubit.setUserId(u"  demo "_s);
        cubit.setPassword(u"demo"_s);
        waitForTask(cubit.login());

        QCOMPARE(loggedIn.size(), 1);
        QVERIFY(!cubit.state().isLoading);
        QCOMPARE(jsonOf(site.requests().at(0).body).value(u"usr"_s).toString(), u"demo"_s);
        QCOMPARE(QSettings().value(u"login.lastSite"_s).toString(), site.url().toString());
        QCOMPARE(secureStore.values.value(u"UserToken"_s), user.token);
        QCOMPARE(QSettings().value(u"Site"_s).toString(), site.url().toString());
        QCOMPARE(QSettings().value(u"userId"_s).toString(), user.userId);
        QCOMPARE(QSettings().value(u"UserFullName"_s).toString(), user.fullName);
        QCOMPARE(QSettings().value(u"Email"_s).toString(), user.email);
        QVERIFY(!QSettings().contains(u"UserToken"_s)); // the token only in the secure store
        QVERIFY(environment.application().signedIn());
        QCOMPARE(environment.application().currentSession()->data.userId, user.userId);

        // The next sign-in screen offers the remembered site.
        LoginCubit next;
        next.load();
        QCOMPARE(next.site(), site.url().toString());
        QCOMPARE(next.state().buildVersion, std::optional<QString>(QStringLiteral(VEXA_VERSION)));
    }

    void signInFailuresShowTheBanner_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<int>("requests");
        QTest::newRow("wrong password") << QString() << u"wrong"_s << u"Invalid login credentials"_s << 1;
        QTest::newRow("nobody listens") << u"http://127.0.0.1:1"_s << u"demo"_s << u"Could not reach the site or read its answer. Please try again."_s << 0;
        QTest::newRow("insecure site") << u"http://pos.example.com"_s << u"demo"_s
                                       << u"The site must use https. Plain http is accepted only for this computer."_s << 0;
    }

    void signInFailuresShowTheBanner()
    {
        QFETCH(QString, site);
        QFETCH(QString, password);
        QFETCH(QString, banner);
        QFETCH(int, requests);
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite fake;
        QVERIFY(fake.start());
        fake.addUser(FakeUser::demo(u"demo"_s, u"demo"_s));

        LoginCubit cubit;
        cubit.setSite(site.isEmpty() ? fake.url().toString() : site);
        cubit.setUserId(u"demo"_s);
        cubit.setPassword(password);
        waitForTask(cubit.login());
        QVERIFY(cubit.state().showsErrorBanner());
        QCOMPARE(cubit.state().errorMessage, std::optional<QString>(banner));
        QVERIFY(!cubit.state().isLoading);
        QCOMPARE(fake.requests().size(), requests);
        QVERIFY(!environment.application().signedIn());
        QVERIFY(secureStore.values.isEmpty());
    }

    void signInNeverFollowsARedirectToAnotherSite()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite site;
        FakeSite elsewhere; // records whatever reaches it
        QVERIFY(site.start());
        QVERIFY(elsewhere.start());
        elsewhere.addUser(FakeUser::demo(u"demo"_s, u"demo"_s));
        FakeResponse moved = FakeResponse::raw(307, {});
        moved.headers.append({"Location", elsewhere.url(LoginPath).toEncoded()});
        site.script("POST", LoginPath, {moved});

        LoginCubit cubit;
        cubit.setSite(site.url().toString());
        cubit.setUserId(u"demo"_s);
        cubit.setPassword(u"demo"_s);
        waitForTask(cubit.login());
        QCOMPARE(elsewhere.requests().size(), 0); // the password never left for the other site
        QCOMPARE(site.requests().size(), 1);
        QCOMPARE(cubit.state().errorMessage,
                 std::optional<QString>(u"Could not reach the site or read its answer. Please try again."_s));
        QVERIFY(!environment.application().signedIn());
    }

    void aRejectedCertificateSaysTheConnectionIsNotSecure()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(SelfSignedCertificate));
        configuration.setPrivateKey(QSslKey(SelfSignedKey, QSsl::Ec));
        QSslServer server;
        server.setSslConfiguration(configuration);
        QVERIFY(server.listen(QHostAddress::LocalHost));

        LoginCubit cubit;
        cubit.setSite(u"https://127.0.0.1:"_s + QString::number(server.serverPort()));
        cubit.setUserId(u"demo"_s);
        cubit.setPassword(u"demo"_s);
        waitForTask(cubit.login());
        QCOMPARE(cubit.state().errorMessage,
                 std::optional<QString>(environment.localizations().translate(u"secure_connection_failed"_s)));
        QVERIFY(!cubit.state().isLoading);
        QVERIFY(!environment.application().signedIn());
    }

    void anUnusableSiteMarksTheSiteFieldAlone_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("bySigningIn"); // else by leaving the site field
        QTest::addColumn<QString>("banner");
        const QString invalid = u"Please enter a valid site address, such as https://pos.example.com."_s;
        const QString insecure = u"The site must use https. Plain http is accepted only for this computer."_s;
        QTest::newRow("invalid, signing in") << u"ftp://pos.example.com"_s << true << invalid;
        QTest::newRow("insecure, signing in") << u"http://pos.example.com"_s << true << insecure;
        QTest::newRow("invalid, leaving the field") << u"https:///path"_s << false << invalid;
        QTest::newRow("insecure, leaving the field") << u"http://10.0.0.5"_s << false << insecure;
    }

    void anUnusableSiteMarksTheSiteFieldAlone()
    {
        QFETCH(QString, site);
        QFETCH(bool, bySigningIn);
        QFETCH(QString, banner);
        TestEnvironment environment;
        LoginCubit cubit;
        QVERIFY(!cubit.validateFields()); // an earlier attempt marked every field
        cubit.setSite(site);
        cubit.setUserId(u"demo"_s);
        cubit.setPassword(u"demo"_s);
        if (bySigningIn) {
            waitForTask(cubit.login());
        } else {
            cubit.onSiteSubmitted();
        }
        QCOMPARE(cubit.state().errorMessage, std::optional<QString>(banner));
        QVERIFY(cubit.state().showsErrorBanner());
        QVERIFY(cubit.state().siteHasError);
        QVERIFY(!cubit.state().userIdHasError);
        QVERIFY(!cubit.state().passwordHasError);
        QCOMPARE(cubit.site(), site); // kept as typed, to be corrected
    }

    void aSiteThatNeverAnswersEndsAfterTheLimit()
    {
        TestEnvironment environment;
        MemorySecureStore secureStore;
        FakeSite site;
        QVERIFY(site.start());
        FakeUser user = FakeUser::demo(u"demo"_s, u"demo"_s);
        site.addUser(user);
        site.script("POST", UserDataPath, {FakeResponse::envelope(QJsonObject{}).delayedBy(2s)});

        LoginCubit cubit;
        cubit.setTimings(5s, 200ms);
        cubit.setSite(site.url().toString());
        cubit.setUserId(u"demo"_s);
        cubit.setPassword(u"demo"_s);
        QSignalSpy loggedIn(&cubit, &LoginCubit::loggedIn);
        waitForTask(cubit.login());
        QCOMPARE(cubit.state().errorMessage, std::optional<QString>(u"Could not reach the site or read its answer. Please try again."_s));
        QVERIFY(!cubit.state().isLoading);
        QCOMPARE(loggedIn.size(), 0);
        site.stop(); // the late answer is dropped
        QTest::qWait(50); // time for the late answer to arrive, and be dropped
        QVERIFY(!environment.application().signedIn());
    }

    void bannerHidesAfterItsDelayAndTheFieldsAreValidated()
    {
        TestEnvironment environment;
        LoginCubit cubit;
        cubit.setTimings(300ms, 10s);
        cubit.setPassword(u"   "_s);
        cubit.setUserId(u"u"_s);
        QVERIFY(!cubit.validateFields());
        QVERIFY(cubit.state().siteHasError);
        QVERIFY(!cubit.state().userIdHasError);
        QVERIFY(cubit.state().passwordHasError); // blanks only count as missing

        cubit.showErrorMessage(u"first"_s);
        cubit.setTimings(10s, 10s); // the second message's own delay is far longer than the first's
        cubit.showErrorMessage(u"second"_s);
        QVERIFY(cubit.state().showsErrorBanner());
        QCOMPARE(cubit.state().errorMessage, std::optional<QString>(u"second"_s));
        // Each message has its own delay: the first one's hides the second.
        QTRY_VERIFY_WITH_TIMEOUT(!cubit.state().shouldShowError, TestWaits::Bound);
        QCOMPARE(cubit.state().errorMessage, std::optional<QString>(u"second"_s));

        cubit.showErrorMessage(u"third"_s);
        cubit.dismissErrorMessage();
        QVERIFY(!cubit.state().showsErrorBanner());
    }
};

QTEST_MAIN(TestIdentity)
#include "tst_identity.moc"
