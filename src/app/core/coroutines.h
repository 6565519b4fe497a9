#pragma once

#include <QCoro/QCoroTask>

#include <exception>

/// Hands an exception that escaped every other handler to the process-wide uncaught-error handler.
void reportUncaughtError(std::exception_ptr error);

/// Starts a task that nobody awaits; an exception escaping it reaches the uncaught-error handler
/// instead of vanishing with the task.
template<typename T>
void runDetached(QCoro::Task<T> task)
{
    [](QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
    }(std::move(task));
}
