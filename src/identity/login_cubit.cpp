/*
 * Drives the sign-in screen: it holds the typed fields and a LoginState and signals changes of
 * either. A state change copies the current state, alters the copy and passes it to emitState,
 * which signals only a real difference. submit starts one run at a time; that run checks the
 * fields, then login normalises the site, asks the client under a time limit, and either signs the
 * application in or shows a banner. The waits can outlast this object, so code after them goes
 * through a QPointer before touching it.
 */
#include "login_cubit.h"

#include "api/call_api.h"
#include "api/http_errors.h"
#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "app/core/coroutines.h"
#include "app/core/device_helper.h"
#include "app/core/url_helper.h"
#include "configuration/app_storage.h"
#include "configuration/service_configuration.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include <QCoroFuture>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{
/// The task's value, or TimeoutError when the limit passes first; the task then runs on and its late
/// value or error is dropped.
template<typename T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    // Shared by the detached task, the timer and the waiting coroutine, so it lives until the last
    // of them lets go. The flags are plain bools, so all three must run on one thread.
    struct Race {
        QPromise<void> promise;
        std::optional<T> value;
        std::exception_ptr error;
        bool settled = false;
        bool timedOut = false;
        void settle()
        {
            // Lets the promise finish once only: when the timer has won, the task's later call
            // does nothing.
            if (!std::exchange(settled, true)) {
                promise.finish();
            }
        }
    };
    auto race = std::make_shared<Race>();
    race->promise.start();
    // Taken before the task starts, because the task may end without suspending and settle the
    // race at once.
    QFuture<void> settled = race->promise.future();
    // The task and the race are passed as arguments, not captured: arguments move into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement.
    runDetached([](QCoro::Task<T> inner, std::shared_ptr<Race> shared) -> QCoro::Task<> {
        try {
            T value = co_await std::move(inner);
            if (!shared->settled) {
                shared->value.emplace(std::move(value));
            }
        } catch (...) {
            if (!shared->settled) {
                shared->error = std::current_exception();
            }
        }
        shared->settle();
    }(std::move(task), race));
    // Lives in this coroutine's frame and is destroyed with it, so it cannot fire once this
    // function has ended.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [race] {
        if (!race->settled) {
            race->timedOut = true;
            race->settle();
        }
    });
    timer.start(limit);
    co_await settled;
    // After a time-out or an error the value is empty, so both checks must come before it is
    // dereferenced.
    if (race->timedOut) {
        throw TimeoutError(limit, 1);
    }
    if (race->error) {
        std::rethrow_exception(race->error);
    }
    co_return std::move(*race->value);
}
} // namespace

// Reduces the typed text to scheme, host and a port other than the default; path, query and user
// name are dropped. Blank text gives an empty URL, not an error, so callers that need a site must
// check for it. Errors are translation keys.
std::expected<QUrl, QString> normalizedSite(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QUrl();
    }
    // The "://" is required because in "shop:8443" the part before the colon is a host, not a
    // scheme. That text gets https put before it and parses as host "shop", port 8443.
    static const QRegularExpression hasScheme(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    const QUrl parsed(hasScheme.match(trimmed).hasMatch() ? trimmed : u"https://"_s + trimmed, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != "https"_L1 && scheme != "http"_L1)) {
        return std::unexpected(QStringLiteral(QT_TR_NOOP("invalid_site")));
    }
    // Plain http would carry the password unencrypted, so it is accepted for loopback hosts only.
    if (scheme == "http"_L1 && !UrlHelper::isLoopbackHost(parsed.host())) {
        return std::unexpected(QStringLiteral(QT_TR_NOOP("insecure_site")));
    }
    QUrl site;
    site.setScheme(scheme);
    site.setHost(parsed.host());
    // A default port that was typed out is dropped, so https with port 443 and https without a
    // port give the same site.
    const int defaultPort = scheme == "https"_L1 ? 443 : 80;
    if (parsed.port() != -1 && parsed.port() != defaultPort) {
        site.setPort(parsed.port());
    }
    return site;
}

LoginCubit::LoginCubit(QObject *parent)
    : QObject(parent)
{
}

LoginCubit::~LoginCubit() = default;

void LoginCubit::setSite(const QString &site)
{
    if (site != m_site) {
        replaceSite(site);
        setSiteHasError(false);
    }
}

// Leaves the error mark alone, unlike setSite; load and onSiteSubmitted use it for text the user
// did not type.
void LoginCubit::replaceSite(const QString &site)
{
    if (site != m_site) {
        m_site = site;
        Q_EMIT siteChanged();
    }
}

void LoginCubit::setUserId(const QString &userId)
{
    if (userId != m_userId) {
        m_userId = userId;
        Q_EMIT userIdChanged();
        setUserIdHasError(false);
    }
}

void LoginCubit::setPassword(const QString &password)
{
    if (password != m_password) {
        m_password = password;
        Q_EMIT passwordChanged();
        setPasswordHasError(false);
    }
}

void LoginCubit::setTimings(Milliseconds bannerDuration, Milliseconds signInLimit)
{
    m_bannerDuration = bannerDuration;
    m_signInLimit = signInLimit;
}

// The new state is in place before the signal goes out, so a slot that reads it sees the new
// values.
void LoginCubit::emitState(LoginState state)
{
    if (state != m_state) {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }
}

void LoginCubit::load()
{
    LoginState next = m_state;
    next.buildVersion = ServiceConfiguration::clientSemanticVersion();
    emitState(std::move(next));
    const QString lastSite = QSettings().value(QLatin1String(AppStorage::LastSiteKey)).toString();
    // The remembered site fills an empty field only; text already there is kept.
    if (!lastSite.isEmpty() && m_site.isEmpty()) {
        replaceSite(lastSite);
    }
}

void LoginCubit::onSiteSubmitted()
{
    const auto site = normalizedSite(m_site);
    if (!site) {
        showSiteError(site.error());
        return;
    }
    // Blank text arrives here as an empty URL, so the field is just emptied without a banner;
    // submitting is what reports it as missing.
    replaceSite(site->toString());
}

void LoginCubit::showSiteError(const QString &key)
{
    // The banner speaks of the site alone: the site is marked, marks of an earlier check go.
    LoginState next = m_state;
    next.siteHasError = true;
    next.userIdHasError = false;
    next.passwordHasError = false;
    emitState(std::move(next));
    showErrorMessage(localized(key));
}

bool LoginCubit::validateFields()
{
    LoginState next = m_state;
    next.siteHasError = m_site.trimmed().isEmpty();
    next.userIdHasError = m_userId.trimmed().isEmpty();
    // The trimming serves this check alone: a password of spaces counts as missing, but login
    // sends the password as typed.
    next.passwordHasError = m_password.trimmed().isEmpty();
    const bool valid = !next.siteHasError && !next.userIdHasError && !next.passwordHasError;
    emitState(std::move(next));
    return valid;
}

// With several marks the first in the order site, user id, password wins. Password is also the
// answer when nothing is marked, so the result means something only after a failed check.
LoginCubit::Field LoginCubit::fieldToFix() const
{
    if (m_state.siteHasError) {
        return Field::Site;
    }
    return m_state.userIdHasError ? Field::UserId : Field::Password;
}

void LoginCubit::submit()
{
    if (m_submitting) {
        return;
    }
    // Set before the coroutine starts and cleared by its Finish guard, so a second tap during a
    // sign-in does nothing.
    m_submitting = true;
    runDetached(runSubmit());
}

QCoro::Task<> LoginCubit::runSubmit()
{
    // Whatever happens, the button goes back to idle (unless the screen is gone meanwhile).
    struct Finish {
        QPointer<LoginCubit> cubit;
        ~Finish()
        {
            if (cubit) {
                cubit->m_submitting = false;
                Q_EMIT cubit->submitFinished();
            }
        }
    } finish{this};
    if (!validateFields()) {
        showErrorMessage(localized(u"missing_fields"_s));
        co_return;
    }
    co_await login();
}

QCoro::Task<> LoginCubit::login()
{
    const auto site = normalizedSite(m_site);
    if (!site || site->isEmpty()) {
        showSiteError(site ? u"invalid_site"_s : site.error());
        co_return;
    }
    setLoading(true);
    // Done in a destructor so that each way out, an exception included, ends the loading state.
    struct StopLoading {
        QPointer<LoginCubit> cubit;
        ~StopLoading()
        {
            if (cubit) {
                cubit->setLoading(false);
            }
        }
    } stopLoading{this};
    const QPointer<LoginCubit> self(this);

    const QString deviceId = DeviceHelper::getDeviceId();
    // The request works on copies of the fields, so typing or closing the screen meanwhile does
    // not change it.
    const QString userId = m_userId.trimmed();
    // The action and its fallback are named: GCC 12 mishandles temporaries inside a co_await expression.
    auto signIn = [client = m_client, deviceId, password = m_password, site = *site, userId,
                   limit = m_signInLimit]() -> QCoro::Task<LoginResult> {
        // The copy of the client goes with the task, which may outlive this call after a time-out.
        return withTimeLimit(
            [](IdentityClient identity, QString device, QString secret, QUrl address, QString user) -> QCoro::Task<LoginResult> {
                QString handshakeFailure;
                // Only a failed handshake becomes a result here; other exceptions leave the task
                // and are rethrown by withTimeLimit, unless the limit has passed.
                try {
                    co_return co_await identity.logIn(device, secret, address, user);
                } catch (const TlsHandshakeError &error) {
                    handshakeFailure = error.message();
                }
                // A rejected certificate is not a server error: the user must hear that the line is not safe.
                makeLogger(u"IdentityClient"_s).error(u"Secure connection failed"_s, handshakeFailure);
                co_return FailedLoginResult{localized(u"secure_connection_failed"_s)};
            }(client, deviceId, password, site, userId),
            limit);
    };
    LoginResult fallback = InvalidLoginResult{};
    const LoginResult result = co_await call(std::move(signIn), std::move(fallback));
    if (!self) {
        co_return; // the screen was closed meanwhile; its result is dropped
    }

    if (const auto *success = std::get_if<SuccessfulLoginResult>(&result)) {
        // Stored only after a successful sign-in and in its normalised form, so load offers a site
        // that has worked.
        QSettings().setValue(QLatin1String(AppStorage::LastSiteKey), site->toString());
        IApplication *application = IApplication::instance();
        if (!application) {
            throw std::logic_error("Signing in needs the application object");
        }
        co_await application->logIn(success->email, success->fullName, *site, success->token, success->userId);
        // This second wait can outlast the screen too, so the pointer is checked again.
        if (self) {
            Q_EMIT loggedIn();
        }
    } else if (const auto *failed = std::get_if<FailedLoginResult>(&result)) {
        showErrorMessage(failed->message);
    } else {
        // What remains is InvalidLoginResult, which has no text of its own, so a general message
        // is shown.
        showErrorMessage(localized(u"server_error"_s));
    }
}

void LoginCubit::setLoading(bool loading)
{
    LoginState next = m_state;
    // Only the start of loading hides the banner. The end must leave it, because login shows its
    // error before StopLoading runs.
    if (loading) {
        next.shouldShowError = false;
    }
    next.isLoading = loading;
    emitState(std::move(next));
}

void LoginCubit::showErrorMessage(const QString &message)
{
    LoginState next = m_state;
    next.errorMessage = message;
    next.shouldShowError = true;
    emitState(std::move(next));
    // Each message has its own delay, tied to this object: a closed screen hides nothing.
    QTimer::singleShot(m_bannerDuration, this, [this] {
        // Starts from the state at the end of the delay, not from the one the message was shown
        // with, so changes made meanwhile are kept.
        LoginState hidden = m_state;
        hidden.shouldShowError = false;
        emitState(std::move(hidden));
    });
}

void LoginCubit::dismissErrorMessage()
{
    LoginState next = m_state;
    // Only the flag falls; the message text stays in the state.
    next.shouldShowError = false;
    emitState(std::move(next));
}

// Like its two siblings below, it starts from the full current state, so the marks of the other
// fields stay as they are.
void LoginCubit::setSiteHasError(bool hasError)
{
    LoginState next = m_state;
    next.siteHasError = hasError;
    emitState(std::move(next));
}

void LoginCubit::setUserIdHasError(bool hasError)
{
    LoginState next = m_state;
    next.userIdHasError = hasError;
    emitState(std::move(next));
}

void LoginCubit::setPasswordHasError(bool hasError)
{
    LoginState next = m_state;
    next.passwordHasError = hasError;
    emitState(std::move(next));
}

void LoginCubit::updatePasswordVisibility()
{
    LoginState next = m_state;
    next.isPasswordVisible = !next.isPasswordVisible;
    emitState(std::move(next));
}
