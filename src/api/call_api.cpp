#include "call_api.h"

#include "api/api_calls.h"
#include "api/http_errors.h"
#include "api/json/json_reader.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "app/core/coroutines.h"
#include "app/core/logging.h"
#include "app/core/type_name.h"
#include "configuration/connectivity/app_offline_controller.h"

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{
const Logger &apiLogger()
{
    static const Logger logger = makeLogger(u"Call API"_s);
    return logger;
}

QString valueOfFormat(const QString &key, const QString &argument)
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    return localizations ? localizations->valueOfFormat(key, {argument}) : key;
}

/// The typeName() of the first of the error types that the error is, else its own type name.
template<typename... Errors>
QString typeNameOfFirst(const std::exception &error)
{
    QString name;
    const bool known = ((dynamic_cast<const Errors *>(&error) && (name = Errors::typeName(), true)) || ...);
    return known ? name : demangledTypeName(typeid(error));
}

/// Errors of the program itself, as opposed to trouble from outside.
bool isProgramError(const std::exception &error)
{
    return dynamic_cast<const std::logic_error *>(&error) || dynamic_cast<const JsonTypeError *>(&error);
}

VersionErrorOut versionErrorOf(const UnsupportedVersionException &exception)
{
    const VersionErrorResponse &response = exception.response();
    if (response.data) {
        return *response.data;
    }
    // Without version data there is no link; the envelope's message is still worth showing.
    return VersionErrorOut{std::nullopt, response.message.isEmpty() ? localized(u"force_update"_s) : response.message};
}

/// What a remote call raised, sorted by the reaction it needs (a coroutine cannot wait inside a catch).
struct Caught {
    enum Kind { ForceUpdate, Unauthorized, Socket, Timeout, Handshake, Cancelled, Other };
    Kind kind = Other;
    QString text;
    QString typeName;
    bool programError = false;
    QUrl url;
    std::chrono::milliseconds timeout{0};
    VersionErrorOut versionError;

    /// The error's text, "\n", and in place of a stack trace (C++ exceptions carry none) its type.
    [[nodiscard]] QString details() const { return text + u'\n' + typeName; }
};

/// Anything that is not a std::exception is raised again.
Caught classify(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const UnsupportedVersionException &exception) {
        return Caught{.kind = Caught::ForceUpdate, .versionError = versionErrorOf(exception)};
    } catch (const UnauthorizedException &) {
        return Caught{.kind = Caught::Unauthorized};
    } catch (const SocketError &socketError) {
        return Caught{.kind = Caught::Socket, .text = socketError.message(), .typeName = SocketError::typeName(),
                      .url = socketError.url()};
    } catch (const TimeoutError &timeout) {
        return Caught{.kind = Caught::Timeout, .text = timeout.message(), .typeName = TimeoutError::typeName(),
                      .timeout = timeout.timeout()};
    } catch (const TlsHandshakeError &handshake) {
        return Caught{.kind = Caught::Handshake, .text = handshake.message(), .typeName = TlsHandshakeError::typeName()};
    } catch (const RequestAbortedError &aborted) {
        return Caught{.kind = Caught::Cancelled, .text = aborted.message(), .typeName = RequestAbortedError::typeName()};
    } catch (const std::exception &other) {
        return Caught{.text = QString::fromUtf8(other.what()), .typeName = failureCodeOf(other),
                      .programError = isProgramError(other)};
    }
}

QCoro::Task<> showForceUpdate(VersionErrorOut versionError)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showForceUpdateDialog(std::move(versionError));
    }
}

QCoro::Task<> showErrorDialog(QString message, QString details)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(std::move(message), std::move(details));
    }
}

QCoro::Task<bool> isConnected()
{
    AppOfflineController *controller = AppOfflineController::instance();
    if (!controller) {
        co_return false;
    }
    const bool connected = co_await controller->isConnected();
    co_return connected;
}
} // namespace

QString failureCodeOf(const std::exception &error)
{
    // The first type the error is, most derived first: a socket error is a client error too.
    return typeNameOfFirst<JsonTypeError, JsonFormatError, SocketError, HttpClientError, TimeoutError,
                           TlsHandshakeError, RequestAbortedError, AnswerTooLargeError, RedirectRefusedError>(error);
}

QCoro::Task<ApiFailure> CallApiDetail::failureFor(std::exception_ptr error)
{
    const Caught caught = classify(std::move(error));
    switch (caught.kind) {
    case Caught::ForceUpdate:
        co_await showForceUpdate(caught.versionError);
        co_return ApiFailure{u"ForceUpdate"_s, localized(u"force_update"_s)};
    case Caught::Unauthorized:
        runDetached(logout());
        co_return ApiFailure{u"Unauthorized"_s, localized(u"logged_out_msg"_s)};
    case Caught::Socket: {
        apiLogger().error(caught.text, caught.typeName);
        const bool connected = co_await isConnected();
        if (!connected) {
            co_return ApiFailure{u"Offline"_s, localized(u"check_network"_s)};
        }
        // The network is up but the site does not answer: to the cashier that is offline too, said in
        // words (the address is in the log), so that the caller can offer offline work.
        co_return ApiFailure{u"Offline"_s, localized(u"socket_error"_s)};
    }
    case Caught::Timeout: {
        apiLogger().error(caught.text, caught.typeName);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(caught.timeout).count();
        co_return ApiFailure{u"Timeout"_s, valueOfFormat(u"timeout_message_format"_s, QString::number(seconds))};
    }
    case Caught::Handshake: {
        // Not "Offline": a certificate problem repeats on every network and must be seen, not retried.
        apiLogger().error(caught.text, caught.typeName);
        const QString message = localized(u"secure_connection_failed"_s);
        co_await showErrorDialog(message, caught.text);
        co_return ApiFailure{caught.typeName, message};
    }
    case Caught::Cancelled:
        // The caller stopped the call itself: nothing to tell the user.
        apiLogger().info(caught.text);
        co_return ApiFailure{caught.typeName, QString()};
    case Caught::Other:
        break;
    }
    apiLogger().error(caught.text, caught.typeName);
    const QString support = localized(u"need_technical_support"_s);
    co_await showErrorDialog(support, caught.details());
    co_return ApiFailure{caught.typeName, QString()};
}

QCoro::Task<> CallApiDetail::reactTo(std::exception_ptr error)
{
    const Caught caught = classify(std::move(error));
    if (caught.kind == Caught::Unauthorized) {
        runDetached(logout());
    } else if (caught.kind == Caught::ForceUpdate) {
        co_await showForceUpdate(caught.versionError);
    } else if (caught.programError) {
        runDetached(showErrorDialog(localized(u"need_technical_support"_s), caught.details()));
    } else {
        static const Logger logger = makeLogger(u"Call"_s);
        logger.error(caught.text, caught.typeName);
    }
}

QCoro::Task<> logout()
{
    IApplication *application = IApplication::instance();
    if (!application) {
        co_return;
    }
    co_await application->logOut();
    application->showSignInScreen();
}
