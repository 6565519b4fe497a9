#pragma once

#include "app/core/event_bus.h"
#include "app/core/logging.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

/**
 * @class POSHomeState
 * The POS home's state: the initial state (with its loading flag) or, once known, the success state
 * saying whether the user has an open shift (never loading).
 */
struct POSHomeState {
    Q_GADGET

    /// @brief The open-shift check is running.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief Whether the open shift is known (the success state).
    Q_PROPERTY(bool isSuccess READ isSuccess)
    /// @brief The user has an open shift (false while unknown).
    Q_PROPERTY(bool hasOpenShift READ hasOpenShiftValue)

public:
    bool isLoading = false;
    /// Set only in the success state.
    std::optional<bool> hasOpenShift;

    [[nodiscard]] static POSHomeState initial(bool isLoading) { return {isLoading, std::nullopt}; }
    [[nodiscard]] static POSHomeState success(bool hasOpenShift) { return {false, hasOpenShift}; }

    /// The copy-with of the initial state: always an initial state with the given flag.
    [[nodiscard]] POSHomeState copyWith(bool loading) const { return initial(loading); }

    [[nodiscard]] bool isSuccess() const { return hasOpenShift.has_value(); }
    [[nodiscard]] bool hasOpenShiftValue() const { return hasOpenShift.value_or(false); }
    /// "POSHomeInitialState(isLoading)" or "POSHomeSuccessState(hasOpenShift, isLoading)".
    [[nodiscard]] QString toString() const;

    bool operator==(const POSHomeState &) const = default;
};

/**
 * @class PosHomeCubit
 * The state holder of the POS home: asks whether the user has an open shift and follows the shift
 * openings and closings announced on the event bus. The close-shift button shows only while the
 * success state says a shift is open.
 */
class PosHomeCubit : public QObject
{
    Q_OBJECT

    /// @brief The home's state.
    Q_PROPERTY(POSHomeState state READ state NOTIFY stateChanged)

public:
    /// Whether the signed-in user has an open shift (the session manager's hasOpenShift).
    using OpenShiftCheck = std::function<QCoro::Task<bool>()>;

    /// Starts in the initial state, not loading, and listens to POSShiftStateChangedEvent at once.
    explicit PosHomeCubit(OpenShiftCheck hasOpenShift, QObject *parent = nullptr);

    [[nodiscard]] const POSHomeState &state() const { return m_state; }

    /// Loading, then the success state with the answer. A check that fails is logged and leaves the
    /// initial state, not loading (the database layer has shown its error).
    QCoro::Task<> checkOpenShift();
    /// Runs checkOpenShift without waiting (the screen's start).
    Q_INVOKABLE void startCheckOpenShift();
    /// Stops following the shift events.
    void close();

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(POSHomeState state);

    Logger m_logger = makeLogger(QStringLiteral("PosHomeCubit"));
    OpenShiftCheck m_hasOpenShift;
    POSHomeState m_state;
    EventSubscription m_subscription;
};
