#pragma once

#include <QString>

#include <expected>
#include <optional>
#include <stdexcept>
#include <utility>

/// The failure side of every server call: a code and a message that can be shown unchanged (may be empty).
struct ApiFailure {
    QString code;
    QString message;

    bool operator==(const ApiFailure &) const = default;
};

/// The success side of every server call: the decoded data and a message ("" when made by ok()).
template<typename T>
struct ApiSuccess {
    T data;
    QString message;

    bool operator==(const ApiSuccess &) const = default;
};

/// What every server call yields: a failure or a success, never an exception.
template<typename T>
using ApiResult = std::expected<ApiSuccess<T>, ApiFailure>;

/// A success with the message "".
template<typename T>
[[nodiscard]] ApiResult<std::decay_t<T>> ok(T &&data)
{
    return ApiSuccess<std::decay_t<T>>{std::forward<T>(data), QString()};
}

/// A failure; converts to the ApiResult of any data type.
[[nodiscard]] inline std::unexpected<ApiFailure> err(QString code, QString message)
{
    return std::unexpected(ApiFailure{std::move(code), std::move(message)});
}

/// "" for a success, the failure's message otherwise.
template<typename T>
[[nodiscard]] QString resultMessage(const ApiResult<T> &result)
{
    return result ? QString() : result.error().message;
}

template<typename T, typename E>
[[nodiscard]] bool isSuccess(const std::expected<T, E> &result)
{
    return result.has_value();
}

template<typename T, typename E>
[[nodiscard]] bool isFailure(const std::expected<T, E> &result)
{
    return !result.has_value();
}

/// The success value; std::logic_error "Cannot access value on failure" on a failure.
template<typename T, typename E>
[[nodiscard]] const T &valueOf(const std::expected<T, E> &result)
{
    if (!result) {
        throw std::logic_error("Cannot access value on failure");
    }
    return *result;
}

/// The failure value; std::logic_error "Cannot access error on success" on a success.
template<typename T, typename E>
[[nodiscard]] const E &errorOf(const std::expected<T, E> &result)
{
    if (result) {
        throw std::logic_error("Cannot access error on success");
    }
    return result.error();
}

/// The value of an option; std::logic_error "Cannot access value on none" when there is none.
template<typename T>
[[nodiscard]] const T &valueOf(const std::optional<T> &option)
{
    if (!option) {
        throw std::logic_error("Cannot access value on none");
    }
    return *option;
}
