/*
 * Holds the current session and moves it between storage and memory. Signing in writes the values,
 * reads them back and publishes the result; restoring at start does only the reading, and signing
 * out removes the values and publishes none. Each change of session passes through setSession(),
 * which signals QML. Storage work runs in coroutines, with independent writes started together and
 * awaited by whenAll().
 */
#include "application.h"

#include "configuration/app_storage.h"

#include <QCoro/QCoroTask>
#include <QJSEngine>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// Does not own the object; the constructor and destructor of IApplication set and clear it.
IApplication *s_application = nullptr;

/// Awaits every task, also when an earlier one fails, and then raises the first failure.
QCoro::Task<> whenAll(std::vector<QCoro::Task<>> tasks)
{
    // All the tasks are already running; waiting for them in turn waits for all of them.
    std::exception_ptr firstError;
    for (auto &task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            // "First" means first in the order of the vector, not in time; later failures are
            // dropped.
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
    }
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}
} // namespace

QString AuthenticatedUserSession::toString() const
{
    return u"{email="_s + data.email + u", site="_s + data.site.toString() + u", fullName="_s + data.fullName + u'}';
}

QString AppLaunchInfo::toString() const
{
    return u"{launchUri = null, isLoggedIn = "_s + (isLoggedIn() ? u"true"_s : u"false"_s)
        + u", lastOAuthProvider = null}"_s;
}

IApplication::IApplication()
{
    // The first object made is registered; a later one does not replace it.
    if (!s_application) {
        s_application = this;
    }
}

IApplication::~IApplication()
{
    if (s_application == this) {
        s_application = nullptr;
    }
}

IApplication *IApplication::instance()
{
    return s_application;
}

Application::Application(QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"Application"_s))
{
}

Application::~Application() = default;

Application *Application::create(QQmlEngine *, QJSEngine *)
{
    // Gives null when the registered object is another implementation of IApplication.
    auto *application = dynamic_cast<Application *>(IApplication::instance());
    QJSEngine::setObjectOwnership(application, QJSEngine::CppOwnership);
    return application;
}

// The parameters are taken by value because the coroutine still uses them after it has been
// suspended, when the caller's own strings may be gone.
QCoro::Task<> Application::logIn(QString email, QString fullName, QUrl site, QString token, QString userId)
{
    AppStorage storage = co_await AppStorage::getInstance();
    std::vector<QCoro::Task<>> writes;
    writes.push_back(storage.setToken(token));
    writes.push_back(storage.setUserId(userId));
    writes.push_back(storage.setFullName(fullName));
    writes.push_back(storage.setEmail(email));
    writes.push_back(storage.setSite(site.toString()));
    // All five writes must have finished before the session is read back; a failed one raises here
    // and leaves the current session as it was.
    co_await whenAll(std::move(writes));

    auto stored = co_await UserSessionData::getInstance();
    if (!stored) {
        throw std::runtime_error(stored.error().toStdString());
    }
    setSession(std::make_shared<AuthenticatedUserSession>(std::move(*stored)));
}

QCoro::Task<> Application::logOut()
{
    AppStorage storage = co_await AppStorage::getInstance();
    // The token goes first: a sign-out interrupted after this leaves no usable session behind.
    co_await storage.removeToken();
    // These removals start only once the token is gone, and their order among themselves does not
    // matter.
    std::vector<QCoro::Task<>> removals;
    removals.push_back(storage.removeSite());
    removals.push_back(storage.removeFullName());
    removals.push_back(storage.removeEmail());
    removals.push_back(storage.removeFeatures());
    removals.push_back(storage.removeWillDeleteAt());
    removals.push_back(storage.removeEnableUserDeletionRequest());
    co_await whenAll(std::move(removals));
    setSession(nullptr);
}

QCoro::Task<> Application::loadLastSession()
{
    auto stored = co_await UserSessionData::getInstance();
    if (stored) {
        setSession(std::make_shared<AuthenticatedUserSession>(std::move(*stored)));
    }
}

void Application::setLaunchInfo(AppLaunchInfo launchInfo)
{
    // Logged before the assignment, while the old value is still there.
    m_logger.info(u"Updating launch info from "_s + m_launchInfo.toString() + u" to "_s + launchInfo.toString());
    m_launchInfo = std::move(launchInfo);
}

void Application::showSignInScreen()
{
    Q_EMIT signInScreenRequested();
}

void Application::setSession(std::shared_ptr<AuthenticatedUserSession> session)
{
    // Assigned before the signal, so that listeners reading signedIn see the new state. Holders of
    // the former session keep it alive through their shared pointer.
    m_session = std::move(session);
    Q_EMIT currentSessionChanged();
}
