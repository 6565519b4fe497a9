#pragma once

#include "logging.h"
#include "type_name.h"

#include <QObject>
#include <QString>

#include <stdexcept>
#include <variant>

/// An operation ran in a state it does not serve; the text names the expected and the actual state type.
class UnexpectedStateError : public std::logic_error
{
public:
    explicit UnexpectedStateError(const QString &message)
        : std::logic_error(message.toStdString())
    {
    }
};

/// A text form without the "Instance of '…'" wrapping of a default text form.
[[nodiscard]] QString stripInstanceOf(const QString &text);

/// The readable name of a state: its own text form when it has one (toString()), else its type name.
template<typename State>
[[nodiscard]] QString readableStateName(const State &state)
{
    if constexpr (requires { state.toString(); }) {
        return stripInstanceOf(state.toString());
    } else {
        return bareTypeName(typeid(State));
    }
}

/**
 * @class StateControllerBase
 * The signal side of StateController (a template cannot carry signals).
 */
class StateControllerBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    /// The state changed to one that differs from the old one.
    void stateChanged();

protected:
    /// Shows the error dialog (without waiting) and raises UnexpectedStateError with the same text.
    [[noreturn]] static void failUnexpectedState(const QString &message);
};

/**
 * @class StateController
 * Base of the controllers of multi-step screens: exactly one current state (TState is a std::variant of
 * the state types, each comparable), every transition logged on the subclass's logger, and ensureState
 * for operations valid in one state only. A subclass may keep the state elsewhere by overriding
 * currentState and storeState.
 */
template<typename TState>
class StateController : public StateControllerBase
{
public:
    /// Logs "Initial state: " + the state's readable name.
    StateController(TState initial, Logger logger, QObject *parent = nullptr)
        : StateControllerBase(parent)
        , m_logger(std::move(logger))
        , m_state(std::move(initial))
    {
        m_logger.info(QStringLiteral("Initial state: ") + nameOf(m_state));
    }

    [[nodiscard]] const TState &state() const { return currentState(); }

    /// Logs "State transition: A -> B" (also for an equal state), stores the new state and tells the
    /// listeners when it differs from the old one.
    template<typename T>
    const T &setState(T newState)
    {
        const TState &old = currentState();
        m_logger.info(QStringLiteral("State transition: ") + nameOf(old) + QStringLiteral(" -> ") + readableStateName(newState));
        const bool changed = !(std::holds_alternative<T>(old) && std::get<T>(old) == newState);
        storeState(TState(std::move(newState)));
        if (changed) {
            Q_EMIT stateChanged();
        }
        return std::get<T>(currentState());
    }

    /// The current state when it is a T; otherwise the error dialog and UnexpectedStateError
    /// "Unexpected state. Expected T but got U". The state is unchanged either way.
    template<typename T>
    const T &ensureState() const
    {
        const TState &current = currentState();
        if (const T *state = std::get_if<T>(&current)) {
            return *state;
        }
        failUnexpectedState(QStringLiteral("Unexpected state. Expected ") + bareTypeName(typeid(T)) + QStringLiteral(" but got ")
                            + std::visit([](const auto &actual) { return bareTypeName(typeid(actual)); }, current));
    }

    [[nodiscard]] const Logger &logger() const { return m_logger; }

protected:
    [[nodiscard]] virtual const TState &currentState() const { return m_state; }
    virtual void storeState(TState state) { m_state = std::move(state); }

private:
    [[nodiscard]] static QString nameOf(const TState &state)
    {
        return std::visit([](const auto &each) { return readableStateName(each); }, state);
    }

    Logger m_logger;
    TState m_state;
};
