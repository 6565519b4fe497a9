#pragma once

#include "logging.h"
#include "identity/user_session_data.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// A signed-in user's session.
class IUserSession
{
public:
    virtual ~IUserSession() = default;
    [[nodiscard]] virtual QString toString() const = 0;
};

/// The session of a user signed in to a site, holding the user's data.
class AuthenticatedUserSession : public IUserSession
{
public:
    explicit AuthenticatedUserSession(UserSessionData sessionData)
        : data(std::move(sessionData))
    {
    }
    /// "{email=…, site=…, fullName=…}".
    [[nodiscard]] QString toString() const override;

    UserSessionData data;
};

/// What the client knew at start: the stored token.
struct AppLaunchInfo {
    std::optional<QString> token;

    /// True when the token is present and not empty.
    [[nodiscard]] bool isLoggedIn() const { return token && !token->isEmpty(); }
    /// "{launchUri = null, isLoggedIn = …, lastOAuthProvider = null}"; never shows the token.
    [[nodiscard]] QString toString() const;
};

/**
 * @class IApplication
 * The process-wide application object: the current session, the launch information, sign-in and
 * sign-out. The call wrapper signs out through it when the server answers 401.
 */
class IApplication
{
public:
    virtual ~IApplication();

    /// Stores the five session values together, then makes the stored session the current one; raises
    /// when the stored session cannot be read back.
    [[nodiscard]] virtual QCoro::Task<> logIn(QString email, QString fullName, QUrl site, QString token,
                                              QString userId) = 0;
    /// Removes the token first, then the other session values; the current session becomes none.
    [[nodiscard]] virtual QCoro::Task<> logOut() = 0;
    /// The stored session becomes the current one when it is complete; otherwise nothing changes.
    [[nodiscard]] virtual QCoro::Task<> loadLastSession() = 0;

    [[nodiscard]] virtual std::shared_ptr<AuthenticatedUserSession> currentSession() const = 0;
    [[nodiscard]] virtual const AppLaunchInfo &launchInfo() const = 0;
    virtual void setLaunchInfo(AppLaunchInfo launchInfo) = 0;

    /// Asks the root to show the sign-in screen in place of every route.
    virtual void showSignInScreen() = 0;

    /// The instance made at start-up (or by a test); null before.
    [[nodiscard]] static IApplication *instance();

protected:
    IApplication();
};

/**
 * @class Application
 * The application object; exactly one exists per process, made by main (or a test). QML sees it as the
 * singleton AppSession to hear when the sign-in screen must replace every route.
 */
class Application : public QObject, public IApplication
{
    Q_OBJECT
    // QtQuick has a type named Application of its own.
    QML_NAMED_ELEMENT(AppSession)
    QML_SINGLETON

    /// @brief True while a user is signed in.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY currentSessionChanged)

public:
    /// No default argument: QML must take the instance from create() (see AppLocalizations).
    explicit Application(QObject *parent);
    ~Application() override;

    static Application *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] QCoro::Task<> logIn(QString email, QString fullName, QUrl site, QString token,
                                      QString userId) override;
    [[nodiscard]] QCoro::Task<> logOut() override;
    [[nodiscard]] QCoro::Task<> loadLastSession() override;

    [[nodiscard]] std::shared_ptr<AuthenticatedUserSession> currentSession() const override { return m_session; }
    [[nodiscard]] const AppLaunchInfo &launchInfo() const override { return m_launchInfo; }
    /// Logs "Updating launch info from " old " to " new.
    void setLaunchInfo(AppLaunchInfo launchInfo) override;
    void showSignInScreen() override;

    [[nodiscard]] bool signedIn() const { return m_session != nullptr; }

Q_SIGNALS:
    void currentSessionChanged();
    /// The root replaces every route with the sign-in screen.
    void signInScreenRequested();

private:
    void setSession(std::shared_ptr<AuthenticatedUserSession> session);

    Logger m_logger;
    AppLaunchInfo m_launchInfo;
    std::shared_ptr<AuthenticatedUserSession> m_session;
};
