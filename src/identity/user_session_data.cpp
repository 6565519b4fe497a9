/*
 * Moves the signed-in user's data between the persistent AppStorage and the session held in
 * memory. getInstance builds a fresh value from the store, of and signedIn hand out the one the
 * running application holds, and the feature checks read its list. The update coroutines wait for
 * the store before they touch their field, so a store call that throws leaves the old value in
 * memory.
 */
#include "user_session_data.h"

#include "app/core/application.h"
#include "configuration/app_storage.h"
#include "totp/validate_totp_cubit.h"

#include <QStringList>

#include <algorithm>

#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

QCoro::Task<std::expected<UserSessionData, QString>> UserSessionData::getInstance()
{
    AppStorage storage = co_await AppStorage::getInstance();
    if (!storage.holdsSession()) {
        co_return std::unexpected(u"invalid_user_session"_s);
    }
    const std::optional<QString> token = co_await storage.token();
    if (!token) {
        co_return std::unexpected(u"invalid_user_session"_s);
    }
    QList<FeatureOut> features = co_await storage.features();
    // value() throws on an empty optional, so these reads rest on the holdsSession check above.
    // The deletion date and the browser path may be absent and then stay empty; a deletion flag
    // that was not stored counts as false.
    co_return UserSessionData{*token,
                              storage.fullName().value(),
                              storage.userId().value(),
                              storage.email().value(),
                              std::move(features),
                              QUrl(storage.site().value()),
                              storage.willDeleteAt(),
                              storage.enableUserDeletionRequest().value_or(false),
                              storage.browserExecPath()};
}

std::shared_ptr<UserSessionData> UserSessionData::of()
{
    auto data = signedIn();
    if (!data) {
        throw std::logic_error("UserSessionData.of needs a signed-in user");
    }
    return data;
}

std::shared_ptr<UserSessionData> UserSessionData::signedIn()
{
    const IApplication *application = IApplication::instance();
    const auto session = application ? application->currentSession() : nullptr;
    // The aliasing constructor points at the data but shares ownership of the whole session, so
    // nothing is copied and the session lives at least as long as this pointer.
    return session ? std::shared_ptr<UserSessionData>(session, &session->data) : nullptr;
}

bool UserSessionData::hasFeature(const QString &code) const
{
    return std::ranges::any_of(features, [&code](const FeatureOut &feature) { return feature.id == code; });
}

QCoro::Task<bool> UserSessionData::checkTOTPFeature(QString code) const
{
    const auto found = std::ranges::find_if(features, [&code](const FeatureOut &feature) { return feature.id == code; });
    if (found == features.end()) {
        co_return false;
    }
    // Copied out of the list because updateFeatures may replace features while the dialog is open,
    // which would leave the iterator dangling.
    const FeatureOut feature = *found;
    if (!feature.totp || !feature.totp->needsAuth.value_or(false)) {
        co_return true;
    }
    const bool accepted = co_await ValidateTotpCubit::ask(feature);
    co_return accepted;
}

QCoro::Task<> UserSessionData::updateFeatures(QList<FeatureOut> newFeatures)
{
    // The one-time-code settings hold a secret and are not printed.
    QStringList shown;
    for (const FeatureOut &feature : newFeatures) {
        shown.append(u"{id: "_s + feature.id + u", title: "_s + feature.title + u'}');
    }
    const QByteArray line = (u"Features:["_s + shown.join(u", "_s) + u']').toUtf8();
    std::fprintf(stdout, "%s\n", line.constData());
    // Standard output is usually block-buffered when it goes to a pipe or a file; the flush puts
    // the line out before the store is awaited.
    std::fflush(stdout);

    AppStorage storage = co_await AppStorage::getInstance();
    co_await storage.setFeatures(newFeatures);
    features = std::move(newFeatures);
}

QCoro::Task<> UserSessionData::updateWillDeleteAt(QString date)
{
    AppStorage storage = co_await AppStorage::getInstance();
    co_await storage.setWillDeleteAt(date);
    willDeleteAt = std::move(date);
}

QCoro::Task<> UserSessionData::removeWillDeleteAt()
{
    AppStorage storage = co_await AppStorage::getInstance();
    co_await storage.removeWillDeleteAt();
    // With no date, the next SideMenuEntries built from this data goes by
    // enableUserDeletionRequest instead.
    willDeleteAt.reset();
}

QCoro::Task<> UserSessionData::updateEnableUserDeletionRequest(bool enable)
{
    AppStorage storage = co_await AppStorage::getInstance();
    co_await storage.setEnableUserDeletionRequest(enable);
    enableUserDeletionRequest = enable;
}

QCoro::Task<> UserSessionData::updateBrowserExecPath(QString path)
{
    AppStorage storage = co_await AppStorage::getInstance();
    co_await storage.setBrowserExecPath(path);
    browserExecPath = std::move(path);
}
