/*
 * Loads the home screen's features and publishes each change as a whole new state. load() starts
 * fetchFeatures() without waiting; it shows the stored list, asks the site, updates the session
 * and then shows the outcome, each time through emitState().
 */
#include "home_cubit.h"

#include "api/call_api.h"
#include "app/application.h"
#include "app/coroutines.h"
#include "identity/app_features.h"
#include "identity/user_session_data.h"

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace
{
QVariantList listed(const QList<FeatureOut> &features)
{
    QVariantList list;
    for (const FeatureOut &feature : features) {
        list.append(QVariantMap{{u"id"_s, feature.id}, {u"title"_s, feature.title}});
    }
    return list;
}
} // namespace

HomeCubit::HomeCubit(QObject *parent)
    : QObject(parent)
{
}

void HomeCubit::emitState(HomeState state)
{
    // An equal state sends no signal, so bindings are not evaluated again for nothing.
    if (state != m_state) {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }
}

void HomeCubit::load()
{
    runDetached(fetchFeatures());
}

QCoro::Task<> HomeCubit::fetchFeatures()
{
    const IApplication *application = IApplication::instance();
    if (!application || !application->currentSession()) {
        co_return;
    }
    // Held for the whole fetch: the features go to this session even if the user signs out meanwhile.
    const std::shared_ptr<UserSessionData> user = UserSessionData::of();
    // Starting from the current state keeps an earlier error message until the new result arrives.
    HomeState loading = m_state;
    loading.isLoading = true;
    loading.fullName = user->fullName;
    loading.features = listed(user->features);
    emitState(std::move(loading));

    const QPointer<HomeCubit> self(this);
    // The request carries its own copies of client, site and token, so it does not depend on this
    // object while it runs.
    auto fetch = [client = m_client, site = user->site, token = user->token]() mutable {
        return client.getFeatures(site, token);
    };
    const auto result = co_await callApi(std::move(fetch));
    if (result) {
        QList<FeatureOut> features = AppFeatures::getDefaultFeatures();
        features.append(result->data.features);
        co_await user->updateFeatures(std::move(features));
    }
    // The object may have been deleted during either wait, so no member may be touched before this
    // check. The session's update above is done regardless.
    if (!self) {
        co_return;
    }
    // The state is read afresh, since it may have changed during the waits.
    HomeState done = m_state;
    done.isLoading = false;
    done.features = listed(user->features);
    done.errorMessage = result ? QString() : result.error().message;
    emitState(std::move(done));
}
