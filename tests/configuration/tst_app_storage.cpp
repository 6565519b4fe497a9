// The stored session: what sign-in stores where, what sign-out removes, the token migration and the
// feature list kept as JSON inside JSON.

#include "app/core/application.h"
#include "configuration/app_storage.h"
#include "identity/user_session_data.h"

#include "memory_secure_store.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace
{
const QUrl Site(u"https://pos.example.com"_s);

/// The permission bits of the file.
int modeOf(const QString &path)
{
    // Masks out the file type: a regular file with st_mode 0100600 gives 0600. A failed stat gives
    // -1, which equals no mode a test expects.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Reads the raw file, not the values through QSettings, so that a test sees what is really on
// disk. sync() comes first because QSettings may still hold changes in memory. A file that cannot
// be opened gives an empty text.
QString preferencesFileText()
{
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestAppStorage : public QObject
{
    Q_OBJECT

private:
    // Made first and released last, around the store.
    std::unique_ptr<TestEnvironment> m_environment;
    // Stands in for the keyring: what a test puts into its values is what AppStorage reads, and
    // its reads counter shows whether it was asked at all.
    std::unique_ptr<MemorySecureStore> m_store;

private Q_SLOTS:
    // Runs before each test function and each data row, so none of them sees a token another one
    // stored.
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_store = std::make_unique<MemorySecureStore>();
    }

    void cleanup()
    {
        m_store.reset();
        m_environment.reset();
    }

    void signInStoresTheSessionAndSignOutRemovesExactlyItsKeys()
    {
        Application &application = m_environment->application();
        // Set before signing in, to show further down that signing out leaves it alone.
        QSettings().setValue(QLatin1String(AppStorage::LastSiteKey), u"pos.example.com"_s);
        waitForTask(application.logIn(u"ann@example.com"_s, u"Ann"_s, Site, u"secret-token"_s, u"ann"_s));
        const auto session = UserSessionData::of();
        QCOMPARE(session->token, u"secret-token"_s);
        QCOMPARE(session->site, Site);
        QCOMPARE(session->enableUserDeletionRequest, false);
        // The feature carries a TOTP key, which must stay out of the preferences file just like
        // the token; both are looked for in the raw text below.
        waitForTask(session->updateFeatures({FeatureOut{u"VexaPOS_Sales"_s, u"Sales"_s, TotpOut{u"KEY"_s, 30, true}}}));
        waitForTask(session->updateWillDeleteAt(u"2030-01-01 10:00:00"_s));
        waitForTask(session->updateEnableUserDeletionRequest(true));
        waitForTask(session->updateBrowserExecPath(u"/opt/browser/chrome"_s));
        QCOMPARE(m_store->values.value(u"UserToken"_s), u"secret-token"_s);
        QVERIFY(!preferencesFileText().contains(u"secret-token"_s));
        QVERIFY(!preferencesFileText().contains(u"KEY"_s));

        waitForTask(application.logOut());
        QVERIFY(!application.currentSession());
        QVERIFY(m_store->values.isEmpty());
        const QSettings preferences;
        // The keys are plain C strings so that QVERIFY2 can also print the one that was not
        // removed.
        for (const char *removed : {AppStorage::SiteKey, AppStorage::FullNameKey, AppStorage::EmailKey,
                                    AppStorage::WillDeleteAtKey, AppStorage::EnableUserDeletionRequestKey}) {
            QVERIFY2(!preferences.contains(QLatin1String(removed)), removed);
        }
        // Three preferences outlive the session: the user id, the browser path and the last site.
        QCOMPARE(preferences.value(QLatin1String(AppStorage::UserIdKey)).toString(), u"ann"_s);
        QCOMPARE(preferences.value(QLatin1String(AppStorage::BrowserExecPathKey)).toString(), u"/opt/browser/chrome"_s);
        QCOMPARE(preferences.value(QLatin1String(AppStorage::LastSiteKey)).toString(), u"pos.example.com"_s);

        // "userId" alone is no session, and the keyring is not asked for one.
        m_store->values.insert(u"UserToken"_s, u"left-behind"_s);
        // The token was put straight into the map, so the counter moves only if loadLastSession
        // asks the store. An equal count at the end shows it gave up before that.
        const int readsBefore = m_store->reads;
        waitForTask(application.loadLastSession());
        QVERIFY(!application.currentSession());
        // Asking for the session when there is none throws; it does not return null.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)UserSessionData::of());
        QCOMPARE(m_store->reads, readsBefore);
    }

    void incompleteSessionsAreInvalid_data()
    {
        // Each row after the first takes away one of the five stored values; an empty name takes
        // away none.
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete") << QString() << true;
        QTest::newRow("no token") << u"UserToken"_s << false;
        QTest::newRow("no site") << u"Site"_s << false;
        QTest::newRow("no e-mail") << u"Email"_s << false;
        QTest::newRow("no full name") << u"UserFullName"_s << false;
        QTest::newRow("no user id") << u"userId"_s << false;
    }

    void incompleteSessionsAreInvalid()
    {
        QFETCH(QString, missing);
        QFETCH(bool, valid);
        m_store->values.insert(u"UserToken"_s, u"t"_s);
        QSettings preferences;
        preferences.setValue(u"Site"_s, Site.toString());
        preferences.setValue(u"Email"_s, QString()); // empty texts count as stored
        preferences.setValue(u"UserFullName"_s, u"Ann"_s);
        preferences.setValue(u"userId"_s, u"ann"_s);
        // The token lies in the store and the other four in the preferences. Removing from both
        // spares the test from knowing which is which, as removing an absent key does nothing.
        if (!missing.isEmpty()) {
            m_store->values.remove(missing);
            preferences.remove(missing);
        }
        const auto session = waitForTask(UserSessionData::getInstance());
        QCOMPARE(session.has_value(), valid);
        if (!valid) {
            // All incomplete rows give the same error, whichever value is missing.
            QCOMPARE(session.error(), u"invalid_user_session"_s);
        }
    }

    void aTokenLeftInThePreferencesMovesToTheSecureStore_data()
    {
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<bool>("moved");
        QTest::newRow("non-empty") << u"old-token"_s << true;
        // An empty text is not worth a move: it stays in the preferences and the store gets no
        // entry.
        QTest::newRow("empty") << QString() << false;
    }

    void aTokenLeftInThePreferencesMovesToTheSecureStore()
    {
        QFETCH(QString, legacy);
        QFETCH(bool, moved);
        // Written before getInstance(), which is where the move takes place.
        QSettings().setValue(u"UserToken"_s, legacy);
        AppStorage storage = waitForTask(AppStorage::getInstance());
        QCOMPARE(m_store->values.contains(u"UserToken"_s), moved);
        // A moved token leaves no copy behind in the preferences.
        QCOMPARE(QSettings().contains(u"UserToken"_s), !moved);
        if (moved) {
            QCOMPARE(waitForTask(storage.token()), std::optional<QString>(legacy));
        }
    }

    void featuresAreStoredAsJsonInsideJson()
    {
        AppStorage storage = waitForTask(AppStorage::getInstance());
        // One feature without TOTP and one with it, so that both forms of the field are written
        // and read back.
        const QList<FeatureOut> features{FeatureOut{u"VexaPOS_Sales"_s, u"Sales"_s, std::nullopt},
                                         FeatureOut{u"X"_s, u"Y"_s, TotpOut{u"K"_s, 30, false}}};
        waitForTask(storage.setFeatures(features));
        // A JSON list whose elements are texts, each holding a JSON object of its own, hence the
        // escaped quotes. The exact comparison fixes the field names and their order, and that a
        // missing TOTP is written as null. Data already stored in this form depends on it.
        QCOMPARE(m_store->values.value(u"Features"_s),
                 u"[\"{\\\"id\\\":\\\"VexaPOS_Sales\\\",\\\"title\\\":\\\"Sales\\\",\\\"totp\\\":null}\",\"{\\\"id\\\":\\\"X\\\",\\\"title\\\":\\\"Y\\\",\\\"totp\\\":{\\\"key\\\":\\\"K\\\",\\\"interval\\\":30,\\\"needs_auth\\\":false}}\"]"_s);
        QCOMPARE(waitForTask(storage.features()), features);
    }

    void anUndecodableFeatureListIsEmpty_data()
    {
        // The rows fail at three depths: the text does not parse, it parses to an object instead
        // of a list, and it is a list whose element is an object instead of a text.
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << u"features!"_s;
        QTest::newRow("not a list") << u"{\"id\":1}"_s;
        QTest::newRow("element not a text") << u"[{\"id\":\"A\",\"title\":\"B\"}]"_s;
    }

    void anUndecodableFeatureListIsEmpty()
    {
        QFETCH(QString, stored);
        m_store->values.insert(u"Features"_s, stored);
        AppStorage storage = waitForTask(AppStorage::getInstance());
        QVERIFY(waitForTask(storage.features()).isEmpty());
        int severe = 0;
        for (const LogRecord &record : m_environment->logHistory().records()) {
            // The condition is a bool added to an int, so each record with this level, logger and
            // message start counts one.
            severe += record.level == LogLevel::Severe && record.loggerName == u"AppStorage"_s
                && record.message.startsWith(u"Error decoding string list: "_s);
        }
        // The bad value gives an empty list, but not silently: exactly one severe record tells of
        // it.
        QCOMPARE(severe, 1);
    }

    void launchInfoChangesAreLoggedWithoutTheToken()
    {
        Application &application = m_environment->application();
        application.setLaunchInfo(AppLaunchInfo{u"tok-1"_s});
        QVERIFY(application.launchInfo().isLoggedIn());
        // An empty token counts as not signed in.
        QVERIFY(!AppLaunchInfo{QString()}.isLoggedIn());
        QString last;
        for (const LogRecord &record : m_environment->logHistory().records()) {
            last = record.message;
        }
        // The last record must match in full. It shows isLoggedIn going from false to true, and
        // the token "tok-1" appears nowhere in it.
        QCOMPARE(last, u"Updating launch info from {launchUri = null, isLoggedIn = false, lastOAuthProvider = null}"
                               " to {launchUri = null, isLoggedIn = true, lastOAuthProvider = null}"_s);
    }

    void thePreferencesFileIsTheUsersOnly()
    {
        // setPermissions fails on a missing file, so the preferences file has to exist by the time
        // this test starts.
        const QString path = QSettings().fileName();
        // A file an older version left readable by everyone is narrowed.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // The mode goes from 0644, set above, to 0600.
        QVERIFY(AppStorage::protectPreferences());
        QCOMPARE(modeOf(path), 0600);

        // A missing one is created so, and keeps its mode when the preferences rewrite it.
        QVERIFY(QFile::remove(path));
        QVERIFY(AppStorage::protectPreferences());
        QCOMPARE(modeOf(path), 0600);
        QSettings().setValue(QLatin1String(AppStorage::LastSiteKey), u"pos.example.com"_s);
        // Besides checking the value, this call syncs the settings. The file is therefore
        // rewritten before its mode is read again; otherwise the last check could look at a file
        // not yet touched.
        QVERIFY(preferencesFileText().contains(u"pos.example.com"_s));
        QCOMPARE(modeOf(path), 0600);
    }
};

QTEST_GUILESS_MAIN(TestAppStorage)
#include "tst_app_storage.moc"
