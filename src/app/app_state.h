#pragma once

#include "app/core/application.h"
#include "app/core/logging.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

class POSSessionManager;

/**
 * @class AppState
 * The application root's state: the start-up loading (database folder, stored session, launch info),
 * the choice of the first screen, the route table, and the one POSSessionManager of the signed-in site
 * and user. QML sees it as the singleton AppRoot; main (or a test) makes the one instance.
 */
class AppState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppRoot)
    QML_SINGLETON

    /// @brief The start-up loading has ended (successfully or not).
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    /// @brief The session manager made by the last signed-in route, or null.
    Q_PROPERTY(QObject *posSessionManager READ posSessionManagerObject NOTIFY posSessionManagerChanged)
    /// @brief The privacy-policy page (a setting: the maker's web site, path "/privacy_policy").
    Q_PROPERTY(QString privacyPolicyAddress READ privacyPolicyAddress CONSTANT)
    /// @brief The terms-and-conditions page (a setting: the maker's web site, path "/terms_conditions").
    Q_PROPERTY(QString termsAndConditionsAddress READ termsAndConditionsAddress CONSTANT)

public:
    /// No default argument: QML must take the instance from create() (see AppLocalizations).
    AppState(IApplication &application, QObject *parent);
    ~AppState() override;

    static AppState *instance();
    static AppState *create(QQmlEngine *, QJSEngine *);

    /// Starts the loading once the window has presented a frame, so that its loading screen shows at
    /// once; later calls do nothing.
    Q_INVOKABLE void start(QQuickWindow *window);
    /// The loading, one step after the other: the database folder, the stored session, the stored
    /// token as the launch info.
    [[nodiscard]] QCoro::Task<AppLaunchInfo> load();
    [[nodiscard]] bool loaded() const { return m_loaded; }

    /// Whether "/" shows the home screen: the loading succeeded with a token and a complete stored
    /// session (a token left by an interrupted sign-in shows the sign-in screen).
    [[nodiscard]] bool showsHome() const;

    /**
     * The QML file of the screen a route builds ("/" the home page choice, every unknown name the
     * under-construction screen). "/", "/home" and "/pos" make sure of the session manager first; without
     * a signed-in user they build the sign-in screen.
     */
    Q_INVOKABLE QString buildRoute(const QString &route);

    /// The manager of the signed-in user's site and user: kept when both are unchanged (user ignoring
    /// letter case), else made anew and registered over the previous one. Null while nobody is signed in.
    std::shared_ptr<POSSessionManager> ensurePosSessionManager();
    [[nodiscard]] std::shared_ptr<POSSessionManager> posSessionManager() const { return m_posSessionManager; }

    [[nodiscard]] static QString privacyPolicyAddress();
    [[nodiscard]] static QString termsAndConditionsAddress();

    /// The side menu's sign-out: removes the stored session, then the sign-in screen replaces every route.
    Q_INVOKABLE void logOut();

Q_SIGNALS:
    void loadedChanged();
    void posSessionManagerChanged();

private:
    [[nodiscard]] QCoro::Task<> runLoad();
    [[nodiscard]] QObject *posSessionManagerObject() const;

    Logger m_logger;
    IApplication &m_application;
    bool m_started = false;
    bool m_loaded = false;
    bool m_loadSucceeded = false;
    std::shared_ptr<POSSessionManager> m_posSessionManager;
};
