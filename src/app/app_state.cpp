/*
 * Takes the application from its first window frame to its first screen and maps route names to
 * QML files. start() arms a one-time load, which fills the launch info and then announces
 * loadedChanged; from then on buildRoute("/") can choose between home and sign-in. Routes that
 * need the session manager get it through ensurePosSessionManager(), which reuses the manager
 * while site and user stay the same. A failed load still counts as loaded, but leads "/" to the
 * sign-in screen.
 */
#include "app_state.h"

#include "api/call_api.h"
#include "app/core/coroutines.h"
#include "app/core/instance_locator.h"
#include "configuration/app_storage.h"
#include "identity/user_session_data.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session_manager.h"

#include <QJSEngine>

#include <map>

using namespace Qt::StringLiterals;

namespace
{
AppState *s_instance = nullptr;

const QString LoginScreen = u"LoginScreen.qml"_s;
const QString HomeScreen = u"HomeScreen.qml"_s;
const QString UnderConstructionScreen = u"UnderConstructionScreen.qml"_s;

/// The screens this client has so far; the other routes of the table build the under-construction screen.
const std::map<QString, QString> &routeTable()
{
    // Lookups are exact and case-sensitive, so "/Home" is an unknown route. "/" is absent because
    // buildRoute answers it before the lookup.
    static const std::map<QString, QString> table{
        {u"/home"_s, HomeScreen},
        {u"/sideMenu"_s, u"SideMenuDrawer.qml"_s},
        {u"/underConstruction"_s, UnderConstructionScreen},
        {u"/login"_s, LoginScreen},
        {u"/about/info"_s, u"InfoScreen.qml"_s},
        {u"/settings"_s, u"qrc:/qt/qml/VexaSell/Home/LanguageScreen.qml"_s},
        {u"/contactUs"_s, u"qrc:/qt/qml/VexaSell/Home/ContactUsScreen.qml"_s},
        {u"/pos"_s, u"PosHomeScreen.qml"_s},
        {u"/totp"_s, u"qrc:/qt/qml/VexaSell/Home/TOTPListScreen.qml"_s},
        {u"/material-request"_s, u"MaterialRequestHomeScreen.qml"_s},
        {u"/quotation"_s, u"QuotationHomeScreen.qml"_s},
    };
    return table;
}
} // namespace

AppState::AppState(IApplication &application, QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"AppState"_s))
    , m_application(application)
{
    if (!s_instance) {
        s_instance = this;
    }
}

AppState::~AppState()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

AppState *AppState::instance()
{
    return s_instance;
}

AppState *AppState::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

void AppState::start(QQuickWindow *window)
{
    // exchange() returns the old value, so the first call passes and later ones stop here, even
    // before the frame has arrived.
    if (std::exchange(m_started, true)) {
        return;
    }
    // With no session stored the loading ends without waiting, and the next screen would be built before
    // the window's first frame.
    connect(window, &QQuickWindow::frameSwapped, this, [this] { runDetached(runLoad()); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

QCoro::Task<> AppState::runLoad()
{
    try {
        co_await load();
        m_loadSucceeded = true;
    } catch (const std::exception &error) {
        // The error ends here, so that loadedChanged is emitted in either case and the loading
        // screen does not wait forever. m_loadSucceeded stays false.
        m_logger.error(u"Loading the last session failed"_s, QString::fromUtf8(error.what()));
    }
    m_loaded = true;
    Q_EMIT loadedChanged();
}

QCoro::Task<AppLaunchInfo> AppState::load()
{
    co_await setDatabasePath();
    co_await m_application.loadLastSession();
    AppStorage storage = co_await AppStorage::getInstance();
    std::optional<QString> token;
    // The token is read only when a session is stored; otherwise the launch info is made without
    // one.
    if (storage.holdsSession()) {
        token = co_await storage.token();
    }
    AppLaunchInfo launchInfo{std::move(token)};
    m_application.setLaunchInfo(launchInfo);
    co_return launchInfo;
}

bool AppState::showsHome() const
{
    // The order matters: the launch info is not asked for until load() has set it.
    return m_loaded && m_loadSucceeded && m_application.launchInfo().isLoggedIn()
        && m_application.currentSession() != nullptr;
}

QString AppState::buildRoute(const QString &route)
{
    if (route == "/"_L1) {
        if (!showsHome()) {
            return LoginScreen;
        }
        return ensurePosSessionManager() ? HomeScreen : LoginScreen;
    }
    const auto found = routeTable().find(route);
    if (found == routeTable().end()) {
        return UnderConstructionScreen;
    }
    // The screen alone is not enough for these two routes: without a session, "/pos" gives
    // LoginScreen.qml instead of PosHomeScreen.qml. Other table routes, such as "/quotation", are
    // answered without this check.
    if ((route == "/home"_L1 || route == "/pos"_L1) && !ensurePosSessionManager()) {
        return LoginScreen;
    }
    return found->second;
}

std::shared_ptr<POSSessionManager> AppState::ensurePosSessionManager()
{
    const auto session = m_application.currentSession();
    if (!session) {
        // m_posSessionManager is left as it is, so the QML property keeps showing the last manager
        // made.
        return nullptr;
    }
    const UserSessionData &user = session->data;
    if (m_posSessionManager && m_posSessionManager->isSameSite(user.site)
        && m_posSessionManager->isSameUser(user.userId)) {
        m_logger.info(u"POS Session Manager already initialized with no change: "_s + user.site.toString() + u' '
                      + user.userId);
        return m_posSessionManager;
    }
    m_posSessionManager = InstanceLocator::instance().putOver(std::make_shared<POSSessionManager>(user.site, user.userId));
    // The shared pointer owns the manager, so the QML engine must not delete it. This is settled
    // before the signal makes QML read the property.
    QJSEngine::setObjectOwnership(m_posSessionManager.get(), QJSEngine::CppOwnership);
    Q_EMIT posSessionManagerChanged();
    return m_posSessionManager;
}

QString AppState::privacyPolicyAddress()
{
    // The macro has to be a string literal, as QStringLiteral needs one at compile time.
    return QStringLiteral(VEXA_WEBSITE) + u"/privacy_policy"_s;
}

QString AppState::termsAndConditionsAddress()
{
    return QStringLiteral(VEXA_WEBSITE) + u"/terms_conditions"_s;
}

void AppState::logOut()
{
    // The caller does not wait for the sign-out to finish.
    runDetached(logout());
}

QObject *AppState::posSessionManagerObject() const
{
    // Defined here because the header only forward-declares POSSessionManager, and the conversion
    // to QObject needs the full type.
    return m_posSessionManager.get();
}
