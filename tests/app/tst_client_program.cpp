// The client program itself, started as a user starts it: signed in from the stored session (preferences
// and the system keyring), signed out when its site no longer takes the stored token, and closed through
// its window as a window manager's close button does. In the test build the sanitizers end the program
// with a failure on any memory fault, so its clean exit is part of the result. Needs an X display and
// the keyring of the test session (scripts/test); outside CI it is skipped without them.

#include "configuration/app_storage.h"
#include "configuration/secure_store.h"

#include "fake_site.h"
#include "test_folder.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{
const QString StaleToken = u"token stale-key:stale-secret"_s;

/// A reply of libxcb, freed with free().
template<typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

/**
 * Asks every shown top-level window of the process to close, as a window manager does for its close
 * button (the WM_DELETE_WINDOW protocol). The number of windows asked; 0 while the process shows none.
 */
int askWindowsToClose(qint64 pid)
{
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                           &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        return 0;
    }
    const xcb_atom_t pidAtom = internAtom(connection.get(), "_NET_WM_PID");
    const xcb_atom_t protocols = internAtom(connection.get(), "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(connection.get(), "WM_DELETE_WINDOW");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), root), nullptr), &std::free);
    if (!tree) {
        return 0;
    }
    int asked = 0;
    const xcb_window_t *windows = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const XcbReply<xcb_get_property_reply_t> owner(
            xcb_get_property_reply(connection.get(),
                                   xcb_get_property(connection.get(), 0, windows[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                                   nullptr),
            &std::free);
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection.get(), xcb_get_window_attributes(connection.get(), windows[i]),
                                            nullptr),
            &std::free);
        if (!owner || xcb_get_property_value_length(owner.get()) != 4 || !attributes
            || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || *static_cast<const quint32 *>(xcb_get_property_value(owner.get())) != quint32(pid)) {
            continue;
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windows[i];
        event.type = protocols;
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection.get(), 0, windows[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        ++asked;
    }
    xcb_flush(connection.get());
    return asked;
}

/// What a skipped precondition means: in CI every one must hold.
bool mustRun()
{
    return qEnvironmentVariable("CI") == "true"_L1;
}
} // namespace

class TestClientProgram : public QObject
{
    Q_OBJECT

    KeychainSecureStore m_keyring;
    TestFolder m_home;

    [[nodiscard]] QString preferencesFile() const { return m_home.filePath(u"config/VexaSell/VexaSell.conf"_s); }

    [[nodiscard]] std::optional<QString> storedToken()
    {
        return waitForTask(m_keyring.read(QString::fromLatin1(AppStorage::TokenKey)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            if (mustRun()) {
                QFAIL("No X display");
            }
            QSKIP("No X display: run through scripts/test");
        }
        try {
            waitForTask(m_keyring.read(QString::fromLatin1(AppStorage::TokenKey)));
        } catch (const SecureStoreError &error) {
            if (mustRun()) {
                QFAIL(error.what());
            }
            QSKIP(qPrintable(u"No secret service: "_s + QString::fromUtf8(error.what())));
        }
        QVERIFY(m_home.isValid());
    }

    void cleanupTestCase() { waitForTask(m_keyring.remove(QString::fromLatin1(AppStorage::TokenKey))); }

    void signedInStartSignOutAndCloseEndCleanly()
    {
        FakeSite site;
        site.addUser(FakeUser::demo(u"demo"_s, u"demo"_s)); // whose token is not the stored one
        QVERIFY(site.start());
        {
            QSettings preferences(preferencesFile(), QSettings::IniFormat);
            preferences.setValue(QLatin1String(AppStorage::SiteKey), site.url().toString());
            preferences.setValue(QLatin1String(AppStorage::UserIdKey), u"demo"_s);
            preferences.setValue(QLatin1String(AppStorage::FullNameKey), u"Demo User"_s);
            preferences.setValue(QLatin1String(AppStorage::EmailKey), u"demo@example.com"_s);
        }
        waitForTask(m_keyring.write(QString::fromLatin1(AppStorage::TokenKey), StaleToken));

        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // Qt Quick's own renderer: without a GPU, OpenGL means Mesa's shader compiler, whose caches
        // live to the end of the process.
        environment.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(QStringLiteral(VEXA_CLIENT_PROGRAM), {u"--no-fullscreen"_s});
        QVERIFY2(client.waitForStarted(), qPrintable(client.errorString()));
        const auto stop = qScopeGuard([&client] {
            client.kill();
            client.waitForFinished();
        });
        // The whole log so far, with how the client ended if it did: a failure shows what led to it.
        QString log;
        const auto output = [&client, &log]() -> QString {
            log += QString::fromLocal8Bit(client.readAll());
            if (client.state() == QProcess::Running) {
                return log;
            }
            const QString how = client.exitStatus() == QProcess::NormalExit ? u"exit code %1"_s.arg(client.exitCode())
                                                                             : u"crashed"_s;
            return log + u"\nThe client ended: "_s + how;
        };
        const auto running = [&client] { return client.state() == QProcess::Running; };

        // The home screen asks for the features with the stored token: the client started signed in.
        const auto askedFeatures = [&site] {
            return std::ranges::any_of(site.requests(), [](const RecordedRequest &request) {
                return request.path.endsWith("get_user_features"_L1)
                    && request.header("Authorization") == StaleToken.toUtf8();
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(askedFeatures() || !running(), TestWaits::Bound);
        QVERIFY2(running() && askedFeatures(), qPrintable(output()));
        // The site refuses it, so the client signs out: the session leaves the keyring and the preferences.
        QTRY_VERIFY_WITH_TIMEOUT(!storedToken() || !running(), TestWaits::Bound);
        const auto siteForgotten = [this] {
            return !QSettings(preferencesFile(), QSettings::IniFormat).contains(QLatin1String(AppStorage::SiteKey));
        };
        QTRY_VERIFY_WITH_TIMEOUT(siteForgotten() || !running(), TestWaits::Bound);
        QVERIFY2(running() && siteForgotten(), qPrintable(output()));

        // The window it closes through, or the log of a client that went before it was asked. Asked once:
        // the wait evaluates its condition again after it holds, when the window may already be gone.
        bool asked = false;
        const auto askToClose = [&] { return asked = asked || askWindowsToClose(client.processId()) > 0; };
        QTRY_VERIFY_WITH_TIMEOUT(!running() || askToClose(), TestWaits::Bound);
        QVERIFY2(asked, qPrintable(output()));
        const bool finished = client.waitForFinished(60000);
        QVERIFY2(finished, qPrintable(output()));
        QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, qPrintable(output()));
        QVERIFY(!storedToken());
    }
};

QTEST_GUILESS_MAIN(TestClientProgram)
#include "tst_client_program.moc"
