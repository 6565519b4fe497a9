/*
 * Loads, saves and removes the session's values under fixed keys, the token and the features
 * through the secure store and the rest through QSettings. getInstance builds the object and
 * awaits migrateToken before handing it out, so token() needs to look in one place only.
 * Preference access goes through small helpers that keep a missing key apart from an empty text
 * and sync after a change. Values are written one by one, so a session is complete only once its
 * setters have all run.
 */
#include "app_storage.h"

#include "api/json/json_reader.h"
#include "configuration/private_files.h"
#include "configuration/secure_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace
{
QString key(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

// The secure store is not owned and must outlive this object.
AppStorage::AppStorage(SecureStore &secureStore)
    : m_logger(makeLogger(u"AppStorage"_s))
    , m_preferences(std::make_unique<QSettings>())
    , m_secureStore(&secureStore)
{
}

// QSettings without arguments derives its file from the organization and application names, so
// these must be set before this call.
bool AppStorage::protectPreferences()
{
    // QSettings rewrites the file through a temporary copy that takes the old file's mode.
    return ensurePrivateFile(QSettings().fileName());
}

// A move takes m_preferences along and leaves null behind, so the source must not be read or
// written afterwards.
AppStorage::AppStorage(AppStorage &&) noexcept = default;
AppStorage &AppStorage::operator=(AppStorage &&) noexcept = default;
AppStorage::~AppStorage() = default;

QCoro::Task<AppStorage> AppStorage::getInstance()
{
    AppStorage storage(SecureStore::current());
    co_await storage.migrateToken();
    co_return storage;
}

QCoro::Task<> AppStorage::migrateToken()
{
    const std::optional<QString> legacy = text(TokenKey);
    // An empty old token is not moved, so it cannot replace one in the secure store.
    if (legacy && !legacy->isEmpty()) {
        // Write first, remove second: if the write throws, the token stays in the preferences and
        // the next opening tries again.
        co_await m_secureStore->write(key(TokenKey), *legacy);
        removePreference(TokenKey);
    }
}

std::optional<QString> AppStorage::text(const char *name) const
{
    const QVariant value = m_preferences->value(key(name));
    // An invalid value means that the key is absent; toString alone would make it look like a
    // stored empty text.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void AppStorage::setPreference(const char *name, const QVariant &value)
{
    m_preferences->setValue(key(name), value);
    // Without sync the change would reach the file at some later point, and a crash before that
    // would lose it.
    m_preferences->sync();
}

void AppStorage::removePreference(const char *name)
{
    m_preferences->remove(key(name));
    m_preferences->sync();
}

bool AppStorage::holdsSession() const
{
    // Tests presence, not content: an empty stored text still counts, and removing one of the four
    // keys is enough to make this false.
    return site() && fullName() && email() && userId();
}

QCoro::Task<std::optional<QString>> AppStorage::token()
{
    co_return co_await m_secureStore->read(key(TokenKey));
}

std::optional<QString> AppStorage::userId() const
{
    return text(UserIdKey);
}

std::optional<QString> AppStorage::fullName() const
{
    return text(FullNameKey);
}

std::optional<QString> AppStorage::email() const
{
    return text(EmailKey);
}

std::optional<QString> AppStorage::site() const
{
    return text(SiteKey);
}

std::optional<QString> AppStorage::willDeleteAt() const
{
    return text(WillDeleteAtKey);
}

std::optional<QString> AppStorage::browserExecPath() const
{
    return text(BrowserExecPathKey);
}

std::optional<bool> AppStorage::enableUserDeletionRequest() const
{
    const QVariant value = m_preferences->value(key(EnableUserDeletionRequestKey));
    // Keeps "not stored" apart from a stored false, which toBool alone would merge.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toBool();
}

QCoro::Task<QList<FeatureOut>> AppStorage::features()
{
    const std::optional<QString> stored = co_await m_secureStore->read(key(FeaturesKey));
    if (!stored) {
        co_return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        // Valid JSON can still be an object instead of an array; the parser has no error to report
        // then, hence the separate text.
        const QString reason = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                            : u"not a list of texts"_s;
        m_logger.error(u"Error decoding string list: "_s + reason);
        co_return {};
    }
    QList<FeatureOut> features;
    try {
        for (const QJsonValue &element : document.array()) {
            if (!element.isString()) {
                // Thrown into the catch below, so a wrong element type ends like an undecodable
                // feature: two good elements and a bad one give an empty list, not two features.
                throw JsonTypeError(u"a feature is not stored as a text"_s);
            }
            features.append(FeatureOut::fromJson(parseJsonObject(element.toString().toUtf8())));
        }
    } catch (const std::exception &error) {
        // One unreadable element spoils the list; the next sign-in stores a fresh one.
        m_logger.error(u"Error decoding string list: "_s + QString::fromUtf8(error.what()));
        co_return {};
    }
    co_return features;
}

// The value is taken by copy because the coroutine may suspend during the write, when a reference
// to the caller's string could dangle.
QCoro::Task<> AppStorage::setToken(QString value)
{
    co_await m_secureStore->write(key(TokenKey), value);
}

// Awaits nothing, and a QCoro task starts at once, so the preference is already written when the
// call returns. The other preference setters and removers work the same way.
QCoro::Task<> AppStorage::setUserId(QString value)
{
    setPreference(UserIdKey, value);
    co_return;
}

QCoro::Task<> AppStorage::setFullName(QString value)
{
    setPreference(FullNameKey, value);
    co_return;
}

QCoro::Task<> AppStorage::setEmail(QString value)
{
    setPreference(EmailKey, value);
    co_return;
}

QCoro::Task<> AppStorage::setSite(QString value)
{
    setPreference(SiteKey, value);
    co_return;
}

QCoro::Task<> AppStorage::setFeatures(QList<FeatureOut> features)
{
    QJsonArray texts;
    for (const FeatureOut &feature : features) {
        // Stored as a text inside the array, not as a nested object, because features() decodes in
        // two passes and rejects an element that is not a text.
        texts.append(QString::fromUtf8(feature.toJson().toJson()));
    }
    co_await m_secureStore->write(key(FeaturesKey), QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact)));
}

QCoro::Task<> AppStorage::setWillDeleteAt(QString value)
{
    setPreference(WillDeleteAtKey, value);
    co_return;
}

QCoro::Task<> AppStorage::setEnableUserDeletionRequest(bool value)
{
    setPreference(EnableUserDeletionRequestKey, value);
    co_return;
}

QCoro::Task<> AppStorage::setBrowserExecPath(QString value)
{
    setPreference(BrowserExecPathKey, value);
    co_return;
}

QCoro::Task<> AppStorage::removeToken()
{
    co_await m_secureStore->remove(key(TokenKey));
}

QCoro::Task<> AppStorage::removeSite()
{
    removePreference(SiteKey);
    co_return;
}

QCoro::Task<> AppStorage::removeFullName()
{
    removePreference(FullNameKey);
    co_return;
}

QCoro::Task<> AppStorage::removeEmail()
{
    removePreference(EmailKey);
    co_return;
}

// The features live in the secure store, so removing a preference here would leave them behind.
QCoro::Task<> AppStorage::removeFeatures()
{
    co_await m_secureStore->remove(key(FeaturesKey));
}

QCoro::Task<> AppStorage::removeWillDeleteAt()
{
    removePreference(WillDeleteAtKey);
    co_return;
}

// Afterwards the getter returns nullopt, not false.
QCoro::Task<> AppStorage::removeEnableUserDeletionRequest()
{
    removePreference(EnableUserDeletionRequestKey);
    co_return;
}
