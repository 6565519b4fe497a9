#pragma once

#include "api/api_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

namespace CallApiDetail
{
template<typename>
struct TaskValue;
template<typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};
template<typename Action>
using ActionValue = typename TaskValue<std::invoke_result_t<Action &>>::type;

/// The failure for what a remote call raised, after the application-wide reaction (log-out, dialogs).
/// Anything that is not a std::exception is raised again.
[[nodiscard]] QCoro::Task<ApiFailure> failureFor(std::exception_ptr error);
/// The reaction of call() to what an action raised; anything that is not a std::exception is raised again.
[[nodiscard]] QCoro::Task<> reactTo(std::exception_ptr error);
} // namespace CallApiDetail

/// The code of a failure made from an error: the type names the server side and the logs know
/// ("FormatException", "SocketException", "TimeoutException", …), else the error's own type name.
[[nodiscard]] QString failureCodeOf(const std::exception &error);

/**
 * Runs a remote call (an action yielding an ApiResult) and yields its result; whatever it raises becomes a
 * failure: 426 opens the force-update dialog ("ForceUpdate"), 401 signs the user out ("Unauthorized"), a
 * socket error is "Offline" (its message says whether the network or the site is out of reach), a time-out
 * gives "Timeout", a call its caller cancelled "RequestAbortedException" without a dialog, any other error a
 * technical-support dialog and the error's type name.
 * Dialogs need no context of their own here, so this is also the context-free form.
 */
template<typename Action>
[[nodiscard]] QCoro::Task<CallApiDetail::ActionValue<Action>> callApi(Action action)
{
    std::exception_ptr error;
    try {
        co_return co_await action();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(co_await CallApiDetail::failureFor(std::move(error)));
}

/// Runs any asynchronous action and yields its value; on any failure it reacts as callApi does for
/// sign-out and version errors (other errors are logged on "Call", programming errors shown) and yields
/// the default value.
template<typename Action>
[[nodiscard]] QCoro::Task<CallApiDetail::ActionValue<Action>> call(Action action,
                                                                   CallApiDetail::ActionValue<Action> defaultValue)
{
    std::exception_ptr error;
    try {
        co_return co_await action();
    } catch (...) {
        error = std::current_exception();
    }
    co_await CallApiDetail::reactTo(std::move(error));
    co_return std::move(defaultValue);
}

/// Signs the user out (Application.logOut), then shows the sign-in screen in place of every route.
[[nodiscard]] QCoro::Task<> logout();
