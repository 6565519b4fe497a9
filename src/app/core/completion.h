#pragma once

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>

/**
 * @class Completion
 * A one-time result that a coroutine awaits through its future while signal handlers, replies or
 * timers settle it. Only the first outcome counts, so a time-out and a late reply cannot both land.
 */
template<typename T>
class Completion
{
public:
    Completion()
        : m_state(std::make_shared<State>())
    {
        m_state->promise.start();
    }

    [[nodiscard]] QFuture<T> future() const { return m_state->promise.future(); }
    [[nodiscard]] bool isSettled() const { return m_state->settled; }

    void succeed(T value) const
    {
        if (settle()) {
            m_state->promise.addResult(std::move(value));
            m_state->promise.finish();
        }
    }

    void fail(std::exception_ptr error) const
    {
        if (settle()) {
            m_state->promise.setException(error);
            m_state->promise.finish();
        }
    }

    template<typename Error>
    void fail(const Error &error) const
    {
        fail(std::make_exception_ptr(error));
    }

private:
    struct State {
        QPromise<T> promise;
        bool settled = false;
    };

    bool settle() const
    {
        if (m_state->settled) {
            return false;
        }
        m_state->settled = true;
        return true;
    }

    std::shared_ptr<State> m_state;
};
