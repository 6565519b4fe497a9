#pragma once

#include "identity/identity_client.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <optional>

/// The sign-in screen's state; every field is read by the screen, none is computed there.
struct LoginState {
    Q_GADGET
    QML_VALUE_TYPE(loginState)

    /// @brief The password is shown in clear.
    Q_PROPERTY(bool isPasswordVisible MEMBER isPasswordVisible)
    /// @brief The user-id field is marked as wrong.
    Q_PROPERTY(bool userIdHasError MEMBER userIdHasError)
    /// @brief The error banner is wanted.
    Q_PROPERTY(bool shouldShowError MEMBER shouldShowError)
    /// @brief The site field is marked as wrong.
    Q_PROPERTY(bool siteHasError MEMBER siteHasError)
    /// @brief The password field is marked as wrong.
    Q_PROPERTY(bool passwordHasError MEMBER passwordHasError)
    /// @brief The banner's text ("" while there is none).
    Q_PROPERTY(QString errorMessage READ errorMessageText)
    /// @brief The application's version ("" while unknown).
    Q_PROPERTY(QString buildVersion READ buildVersionText)
    /// @brief A sign-in is running.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief The banner is shown in place of the language switch: wanted and with a text.
    Q_PROPERTY(bool showsErrorBanner READ showsErrorBanner)

public:
    bool isPasswordVisible = false;
    bool userIdHasError = false;
    bool shouldShowError = false;
    bool siteHasError = false;
    bool passwordHasError = false;
    std::optional<QString> errorMessage;
    std::optional<QString> buildVersion;
    bool isLoading = false;

    [[nodiscard]] QString errorMessageText() const { return errorMessage.value_or(QString()); }
    [[nodiscard]] QString buildVersionText() const { return buildVersion.value_or(QString()); }
    [[nodiscard]] bool showsErrorBanner() const { return shouldShowError && errorMessage.has_value(); }
    bool operator==(const LoginState &) const = default;
};

/**
 * The site address as typed, reduced to scheme, host and a non-default port. Without a scheme the
 * address is https; plain http is accepted only for this machine (loopback), so that a password never
 * crosses the network in clear. Empty text stays empty. The error is a translation key: "invalid_site"
 * (no host, or not a web address) or "insecure_site" (http to another machine).
 */
[[nodiscard]] std::expected<QUrl, QString> normalizedSite(const QString &text);

/**
 * @class LoginCubit
 * The state holder of the sign-in screen: the three inputs, the site's normalisation, the fields'
 * validation, the error banner with its 5-second delay, and the sign-in itself, limited to 10 seconds,
 * which stores the session (Application.logIn) and the last site, then asks for the home screen.
 */
class LoginCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The screen's state.
    Q_PROPERTY(LoginState state READ state NOTIFY stateChanged)
    /// @brief The site input as typed (normalised when the field is submitted or left).
    Q_PROPERTY(QString site READ site WRITE setSite NOTIFY siteChanged)
    /// @brief The user-id input as typed.
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)
    /// @brief The password input as typed (sent untrimmed).
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

public:
    using Milliseconds = std::chrono::milliseconds;

    /// The screen's three fields.
    enum class Field { Site, UserId, Password };
    Q_ENUM(Field)

    explicit LoginCubit(QObject *parent = nullptr);
    ~LoginCubit() override;

    [[nodiscard]] const LoginState &state() const { return m_state; }
    [[nodiscard]] const QString &site() const { return m_site; }
    [[nodiscard]] const QString &userId() const { return m_userId; }
    [[nodiscard]] const QString &password() const { return m_password; }
    /// The user's edits: a field's mark stays until its text is edited.
    void setSite(const QString &site);
    void setUserId(const QString &userId);
    void setPassword(const QString &password);

    /// How long the banner stays and how long a whole sign-in may take (tests shorten them).
    void setTimings(Milliseconds bannerDuration, Milliseconds signInLimit);

    /// Puts the version into the state and the last site into an empty site input.
    Q_INVOKABLE void load();
    /// Replaces the site input by its normalised form, or marks the site field and shows why it cannot
    /// be used.
    Q_INVOKABLE void onSiteSubmitted();
    /// The sign-in button: marks the missing fields and shows "missing_fields", or signs in. A press while
    /// a sign-in runs starts nothing. submitFinished follows in every case.
    Q_INVOKABLE void submit();
    /// Marks each empty field (blank texts count as empty); true when none is missing.
    Q_INVOKABLE bool validateFields();
    /// Where the keys go after a sign-in that did not go through: the first marked field, else the
    /// password field, so that a password typed again after a refusal stays hidden.
    [[nodiscard]] Q_INVOKABLE LoginCubit::Field fieldToFix() const;

    /// Shows the banner with the text and hides it after the banner duration; the text stays.
    Q_INVOKABLE void showErrorMessage(const QString &message);
    Q_INVOKABLE void dismissErrorMessage();
    Q_INVOKABLE void setSiteHasError(bool hasError);
    Q_INVOKABLE void setUserIdHasError(bool hasError);
    Q_INVOKABLE void setPasswordHasError(bool hasError);
    Q_INVOKABLE void updatePasswordVisibility();

    /// The sign-in; raises only what storing the session raised.
    [[nodiscard]] QCoro::Task<> login();

Q_SIGNALS:
    void stateChanged();
    void siteChanged();
    void userIdChanged();
    void passwordChanged();
    /// The session is stored: every route gives way to the home screen.
    void loggedIn();
    /// The sign-in button may go back to idle.
    void submitFinished();

private:
    void emitState(LoginState state);
    /// The site input replaced by the client (the last site, the normalised address): no edit of the user's.
    void replaceSite(const QString &site);
    /// The banner with the translated key, the site field marked and the other fields' marks cleared.
    void showSiteError(const QString &key);
    /// A sign-in starts (the banner goes) or ends.
    void setLoading(bool loading);
    [[nodiscard]] QCoro::Task<> runSubmit();

    LoginState m_state;
    QString m_site;
    QString m_userId;
    QString m_password;
    IdentityClient m_client;
    Milliseconds m_bannerDuration{5000};
    Milliseconds m_signInLimit{10000};
    bool m_submitting = false;
};
