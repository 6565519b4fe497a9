#pragma once

#include "identity/feature_out.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <expected>
#include <memory>
#include <optional>

/**
 * @class UserSessionData
 * The signed-in user as every screen reads it. The update operations write the stored value first and
 * change the field only once the store has it.
 */
struct UserSessionData {
    QString token;
    QString fullName;
    QString userId;
    QString email;
    QList<FeatureOut> features;
    QUrl site;
    std::optional<QString> willDeleteAt;
    bool enableUserDeletionRequest = false;
    std::optional<QString> browserExecPath;

    /// The stored session, or "invalid_user_session" when site, token, full name, e-mail or user id is
    /// not stored (empty texts count as stored).
    [[nodiscard]] static QCoro::Task<std::expected<UserSessionData, QString>> getInstance();

    /// The current session's data; std::logic_error while nobody is signed in. The pointer keeps the data
    /// alive across an update even if the user signs out meanwhile.
    [[nodiscard]] static std::shared_ptr<UserSessionData> of();
    /// The current session's data, or null while nobody is signed in.
    [[nodiscard]] static std::shared_ptr<UserSessionData> signedIn();

    /// True when some feature has this code.
    [[nodiscard]] bool hasFeature(const QString &code) const;
    /// The feature gate: false without the feature; with it, the first feature of that code decides:
    /// when its one-time-code settings ask for authorisation the answer of the one-time-code dialog
    /// (ValidateTotpCubit::ask; a dismissal counts as false), otherwise true.
    [[nodiscard]] QCoro::Task<bool> checkTOTPFeature(QString code) const;

    [[nodiscard]] QCoro::Task<> updateFeatures(QList<FeatureOut> newFeatures);
    [[nodiscard]] QCoro::Task<> updateWillDeleteAt(QString date);
    [[nodiscard]] QCoro::Task<> removeWillDeleteAt();
    [[nodiscard]] QCoro::Task<> updateEnableUserDeletionRequest(bool enable);
    [[nodiscard]] QCoro::Task<> updateBrowserExecPath(QString path);

    bool operator==(const UserSessionData &) const = default;
};
