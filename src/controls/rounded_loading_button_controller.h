#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

/**
 * @class RoundedLoadingButtonController
 * The states of the animated loading button and the cycle of the standard form button around them. The
 * view animates from `state` (idle → squeeze into a spinner while loading, then a green check or a red
 * cross circle) with the durations given here, and shows the label while `labelVisible`.
 *
 * A tap (`tap()`) or `start()` squeezes the button; when the squeeze has finished, `squeezed()` asks the
 * button's own action to run (a plain button: the view's `triggered()`, after which its owner calls `stop()`),
 * once per squeeze. A tap while the button is not idle starts nothing.
 *
 * The standard form button's holder gives an asynchronous action instead (`setAction`, answering success)
 * and an optional follow-up (`setOnSuccess`): after the squeeze the action runs; then success shows 750 ms
 * (the follow-up runs then and the button grows back) and 250 ms more, or error 1.5 s; the button resets
 * and the label returns 150 ms later. An action that throws counts as a failure, and its error then goes on
 * to the uncaught-error handler, so the button never stays stuck in its spinner. `start`, `stop`, `success`,
 * `error` and `reset` drive the button from outside.
 */
class RoundedLoadingButtonController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ButtonState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool labelVisible READ labelVisible NOTIFY labelVisibleChanged)
    /// @brief Squeeze from the full width into a circle, in milliseconds.
    Q_PROPERTY(int squeezeDuration READ squeezeDuration CONSTANT)
    /// @brief Corner radius from 35 to round (half the squeeze).
    Q_PROPERTY(int borderDuration READ borderDuration CONSTANT)
    /// @brief The result circle's bloom (elastic).
    Q_PROPERTY(int completionDuration READ completionDuration CONSTANT)

public:
    enum ButtonState { Idle, Loading, Success, Error };
    Q_ENUM(ButtonState)

    struct Timings {
        std::chrono::milliseconds squeeze{500};
        std::chrono::milliseconds successShown{750};
        std::chrono::milliseconds afterSuccess{250};
        std::chrono::milliseconds errorShown{1500};
        std::chrono::milliseconds labelDelay{150};
    };

    explicit RoundedLoadingButtonController(QObject *parent = nullptr);

    /// The action of a tap: true for success, false for failure.
    void setAction(std::function<QCoro::Task<bool>()> action) { m_action = std::move(action); }
    /// Runs 750 ms after a success; the button then grows back at once.
    void setOnSuccess(std::function<void()> onSuccess) { m_onSuccess = std::move(onSuccess); }
    void setTimings(const Timings &timings) { m_timings = timings; }

    [[nodiscard]] ButtonState state() const { return m_state; }
    [[nodiscard]] bool labelVisible() const { return m_labelVisible; }
    [[nodiscard]] int squeezeDuration() const { return int(m_timings.squeeze.count()); }
    [[nodiscard]] int borderDuration() const { return int((m_timings.squeeze.count() + 1) / 2); }
    [[nodiscard]] static int completionDuration() { return 1000; }

    /// "ButtonState." and the state's name ("ButtonState.idle").
    [[nodiscard]] static QString stateText(ButtonState state);

    /// Starts the button when it is idle.
    Q_INVOKABLE void tap();
    /// Loading; squeezes the button unless it is squeezed already.
    Q_INVOKABLE void start();
    /// Back to idle; the button grows back.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void success() { setState(Success); }
    Q_INVOKABLE void error() { setState(Error); }
    /// Back to idle; the view drops the result circle at once.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void stateChanged();
    void labelVisibleChanged();
    void resetRequested();
    /// The squeeze has finished: the button's action runs now.
    void squeezed();

private:
    void onSqueezed();
    QCoro::Task<> cycle();
    void setState(ButtonState state);
    void setLabelVisible(bool visible);

    std::function<QCoro::Task<bool>()> m_action;
    std::function<void()> m_onSuccess;
    Timings m_timings;
    ButtonState m_state = Idle;
    bool m_labelVisible = true;
    bool m_squeezed = false;
    bool m_cycleRunning = false;
    QTimer *m_squeeze;
};
