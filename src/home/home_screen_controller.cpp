/*
 * Keeps the home screen's modules in step with the signed-in user's features and runs the buttons'
 * actions. Loading and reloading both combine a deletion check with a feature fetch, in opposite
 * orders, while a return from offline to online only fetches. The fetch writes to the shared user
 * data and the modules are built from that same object, so rebuilding comes last in each path. A
 * tapped button must pass the platform check and then the TOTP check before its action runs.
 */
#include "home_screen_controller.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "identity/app_features.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{
/// Lowers the loading flag when the step ends, by any way out.
struct LoadingEnd {
    // `lower` captures the controller, so it may be called only while this pointer is still set;
    // the coroutine holding the guard can end after the controller is gone.
    QPointer<HomeScreenController> controller;
    std::function<void()> lower;
    ~LoadingEnd()
    {
        if (controller) {
            lower();
        }
    }
};
} // namespace

HomeScreenController::HomeScreenController(std::shared_ptr<POSSessionManager> posSessionManager,
                                           std::shared_ptr<UserSessionData> user, FeatureNavigator &navigator,
                                           HomeDialogs &dialogs, DeletionClock clock, QObject *parent)
    : QObject(parent)
    , m_posSessionManager(std::move(posSessionManager))
    , m_user(std::move(user))
    , m_navigator(navigator)
    , m_dialogs(dialogs)
    , m_deletionCheck(std::move(clock))
{
}

HomeScreenController::~HomeScreenController()
{
    onClose();
}

QVariantList HomeScreenController::moduleValues() const
{
    QVariantList values;
    for (const ModuleDescription &module : m_modules) {
        values.append(QVariant::fromValue(module));
    }
    return values;
}

void HomeScreenController::setLoading(bool loading)
{
    if (m_isLoading != loading) {
        m_isLoading = loading;
        Q_EMIT isLoadingChanged();
    }
}

QCoro::Task<> HomeScreenController::load()
{
    setLoading(true);
    const LoadingEnd end{this, [this] { setLoading(false); }};
    // The subscription is made once, before the first wait, so repeated loads do not add a second
    // refresh for each reconnect.
    if (AppOfflineController *offline = AppOfflineController::instance(); offline && !m_onlineSubscription) {
        m_onlineSubscription = connect(offline, &AppOfflineController::onlineChanged, this, [this, offline] {
            // Only a change from offline to online counts; a signal that finds the previous state
            // already online is ignored.
            if (offline->online() && !offline->previousOnline()) {
                runDetached(refreshAfterReconnect());
            }
        });
    }
    const QPointer<HomeScreenController> self(this);
    co_await m_deletionCheck.run(m_user, m_dialogs);
    // The controller may have been destroyed during the wait, so no member may be touched before
    // this test.
    if (!self) {
        co_return;
    }
    co_await getFeatures();
    // The modules are rebuilt even after a failed fetch, then from the features the user data
    // already holds. The loading flag falls after that, when `end` is destroyed.
    if (self) {
        setModulesAndFeatures();
    }
}

QCoro::Task<> HomeScreenController::reload()
{
    const LoadingEnd end{this, [this] { setLoading(false); }};
    const QPointer<HomeScreenController> self(this);
    co_await getFeatures();
    if (!self) {
        co_return;
    }
    // Here the check follows the fetch, the reverse of load(), and the modules change only once it
    // has finished.
    co_await m_deletionCheck.run(m_user, m_dialogs);
    if (self) {
        setModulesAndFeatures();
    }
}

QCoro::Task<> HomeScreenController::refreshAfterReconnect()
{
    const QPointer<HomeScreenController> self(this);
    // No deletion check is made on this path, and the flag is lowered by hand after the rebuild,
    // as no guard is used.
    co_await getFeatures();
    if (self) {
        setModulesAndFeatures();
        setLoading(false);
    }
}

void HomeScreenController::startLoad()
{
    runDetached(load());
}

void HomeScreenController::startReload()
{
    runDetached(reload());
}

QCoro::Task<> HomeScreenController::getFeatures()
{
    // The client, site and token are copied into the function, so the request does not read them
    // from the controller.
    auto fetch = [client = m_identityClient, site = m_user->site, token = m_user->token]() mutable {
        return client.getFeatures(site, token);
    };
    const auto result = co_await callApi(std::move(fetch));
    // A failure is shown and the coroutine then ends normally, leaving the user's features as they
    // were; callers cannot tell it from success.
    if (!result) {
        m_dialogs.showSnackbar(localized(result.error().code), result.error().message);
        co_return;
    }
    QList<FeatureOut> features = AppFeatures::getDefaultFeatures();
    for (const FeatureOut &feature : result->data.features) {
        // An answered feature replaces the default with the same id and moves to the end: defaults
        // A, B with answers B, C give A, then the answered B and C. If the answer repeats an id,
        // the last one wins.
        features.removeIf([&feature](const FeatureOut &held) { return held.id == feature.id; });
        features.append(feature);
    }
    co_await m_user->updateFeatures(std::move(features));
}

void HomeScreenController::setModulesAndFeatures()
{
    m_modules = HomeModuleBuilder{*m_user, m_navigator, *m_posSessionManager}.modules();
    Q_EMIT modulesChanged();
}

QVariantList HomeScreenController::moduleFeatures(const QString &moduleId) const
{
    const auto found = std::ranges::find(m_modules, moduleId, &ModuleDescription::id);
    // An unknown module id gives an empty list, the same as a module without buttons.
    return found == m_modules.end() ? QVariantList{} : found->featureValues();
}

void HomeScreenController::activate(const QString &code)
{
    for (const ModuleDescription &module : std::as_const(m_modules)) {
        // Modules are searched in display order and the first button with the code is used; a code
        // without a button does nothing.
        const auto found = std::ranges::find(module.features, code, &FeatureDescription::code);
        if (found != module.features.end()) {
            runDetached(activateFeature(*found));
            return;
        }
    }
}

// The button is taken by value because the modules may be rebuilt while the TOTP check is waiting,
// which would destroy a referenced button and its action.
QCoro::Task<> HomeScreenController::activateFeature(FeatureDescription feature)
{
    HomeDialogs &dialogs = m_dialogs;
    const bool supported = AppFeatures::checkPlatformFeature(feature.code, [] {}, [&dialogs] {
        dialogs.showFeatureNotSupported();
    });
    // An unsupported feature stops here, before the user is put through the TOTP check.
    if (!supported) {
        co_return;
    }
    // The user data is held for the whole gate, whatever happens to this controller meanwhile.
    const std::shared_ptr<UserSessionData> user = m_user;
    const bool granted = co_await user->checkTOTPFeature(feature.code);
    if (granted) {
        co_await feature.onTap();
    }
}

void HomeScreenController::onClose()
{
    disconnect(m_onlineSubscription);
    // Clearing the handle lets a later load() subscribe again. The destructor may then run this a
    // second time, and disconnecting an empty handle has no effect.
    m_onlineSubscription = {};
}
