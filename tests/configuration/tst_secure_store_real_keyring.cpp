// The secure store against the real system keyring (the Secret Service of the test session). Skipped
// only outside CI when no secret service can be reached; in CI (CI=true) it must run.

#include "app/core/application.h"
#include "configuration/secure_store.h"

#include "test_environment.h"
#include "wait_for_task.h"

#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSecureStoreRealKeyring : public QObject
{
    Q_OBJECT

private:
    KeychainSecureStore m_keyring;
    const QString m_key = u"VexaSellTest-"_s + QString::number(QCoreApplication::applicationPid());

private Q_SLOTS:
    void initTestCase()
    {
        try {
            waitForTask(m_keyring.write(m_key, u"probe"_s));
        } catch (const SecureStoreError &error) {
            if (qEnvironmentVariable("CI") == "true"_L1) {
                QFAIL(error.what());
            }
            QSKIP(qPrintable(u"No secret service: "_s + QString::fromUtf8(error.what())));
        }
    }

    void cleanupTestCase() { waitForTask(m_keyring.remove(m_key)); }

    void readsWritesAndRemoves()
    {
        waitForTask(m_keyring.write(m_key, u"tök€n ✓"_s));
        QCOMPARE(waitForTask(m_keyring.read(m_key)), std::optional<QString>(u"tök€n ✓"_s));
        waitForTask(m_keyring.remove(m_key));
        QCOMPARE(waitForTask(m_keyring.read(m_key)), std::nullopt);
        waitForTask(m_keyring.remove(m_key)); // removing a missing key is no error
    }

    void theSessionTokenLivesInTheKeyringOnly()
    {
        TestEnvironment environment;
        SecureStore::install(nullptr); // the keyring, as in the client
        Application &application = environment.application();
        waitForTask(application.logIn(u"ann@example.com"_s, u"Ann"_s, QUrl(u"https://pos.example.com"_s),
                                      u"real-keyring-token"_s, u"ann"_s));
        QCOMPARE(waitForTask(m_keyring.read(u"UserToken"_s)), std::optional<QString>(u"real-keyring-token"_s));
        QSettings settings;
        settings.sync();
        QFile preferences(settings.fileName());
        QVERIFY(!preferences.open(QIODevice::ReadOnly) || !preferences.readAll().contains("real-keyring-token"));

        waitForTask(application.logOut());
        QCOMPARE(waitForTask(m_keyring.read(u"UserToken"_s)), std::nullopt);
        QCOMPARE(waitForTask(m_keyring.read(u"Features"_s)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSecureStoreRealKeyring)
#include "tst_secure_store_real_keyring.moc"
