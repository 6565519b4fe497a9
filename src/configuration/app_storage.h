#pragma once

#include "app/core/logging.h"
#include "identity/feature_out.h"

#include <QList>
#include <QSettings>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class SecureStore;

/**
 * @class AppStorage
 * The stored session and settings: the token and the feature list in the secure store, everything else
 * in the preferences (QSettings). A new object each time it is opened; nothing is cached between openings.
 */
class AppStorage
{
public:
    // Secure store.
    static constexpr auto TokenKey = "UserToken";
    static constexpr auto FeaturesKey = "Features";
    // Preferences.
    static constexpr auto UserIdKey = "userId";
    static constexpr auto FullNameKey = "UserFullName";
    static constexpr auto EmailKey = "Email";
    static constexpr auto SiteKey = "Site";
    static constexpr auto WillDeleteAtKey = "WillDeleteAt";
    static constexpr auto EnableUserDeletionRequestKey = "EnableUserDeletionRequest";
    static constexpr auto BrowserExecPathKey = "BrowserExecPath";
    static constexpr auto LastSiteKey = "login.lastSite";

    /// Opens the preferences and the secure store, and moves a token left in the preferences by older
    /// versions into the secure store.
    [[nodiscard]] static QCoro::Task<AppStorage> getInstance();

    /// Makes the preferences file readable by the user only (0600, in folders made 0700), creating it
    /// when missing; called at start-up, before anything writes a preference. False when it cannot.
    static bool protectPreferences();

    AppStorage(AppStorage &&) noexcept;
    AppStorage &operator=(AppStorage &&) noexcept;
    ~AppStorage();

    /// Whether the preferences hold a signed-in user's site, name, e-mail and id; without them there is
    /// no session to restore, and the secure store need not be woken (nor loaded) for its token.
    [[nodiscard]] bool holdsSession() const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> token();
    [[nodiscard]] std::optional<QString> userId() const;
    [[nodiscard]] std::optional<QString> fullName() const;
    [[nodiscard]] std::optional<QString> email() const;
    [[nodiscard]] std::optional<QString> site() const;
    [[nodiscard]] std::optional<QString> willDeleteAt() const;
    [[nodiscard]] std::optional<QString> browserExecPath() const;
    [[nodiscard]] std::optional<bool> enableUserDeletionRequest() const;
    /// Empty when none is stored or the stored list cannot be decoded (logged at SEVERE).
    [[nodiscard]] QCoro::Task<QList<FeatureOut>> features();

    [[nodiscard]] QCoro::Task<> setToken(QString value);
    [[nodiscard]] QCoro::Task<> setUserId(QString value);
    [[nodiscard]] QCoro::Task<> setFullName(QString value);
    [[nodiscard]] QCoro::Task<> setEmail(QString value);
    [[nodiscard]] QCoro::Task<> setSite(QString value);
    /// Each feature as the JSON text of its object, the list as one JSON array of those texts.
    [[nodiscard]] QCoro::Task<> setFeatures(QList<FeatureOut> features);
    [[nodiscard]] QCoro::Task<> setWillDeleteAt(QString value);
    [[nodiscard]] QCoro::Task<> setEnableUserDeletionRequest(bool value);
    [[nodiscard]] QCoro::Task<> setBrowserExecPath(QString value);

    [[nodiscard]] QCoro::Task<> removeToken();
    [[nodiscard]] QCoro::Task<> removeSite();
    [[nodiscard]] QCoro::Task<> removeFullName();
    [[nodiscard]] QCoro::Task<> removeEmail();
    [[nodiscard]] QCoro::Task<> removeFeatures();
    [[nodiscard]] QCoro::Task<> removeWillDeleteAt();
    [[nodiscard]] QCoro::Task<> removeEnableUserDeletionRequest();

private:
    explicit AppStorage(SecureStore &secureStore);

    [[nodiscard]] std::optional<QString> text(const char *key) const;
    void setPreference(const char *key, const QVariant &value);
    void removePreference(const char *key);
    [[nodiscard]] QCoro::Task<> migrateToken();

    Logger m_logger;
    std::unique_ptr<QSettings> m_preferences;
    SecureStore *m_secureStore;
};
