/*
 * Drives the loading button through its states with a single-shot squeeze timer and, when an
 * action is set, a coroutine. start() arms the timer, its timeout reaches onSqueezed(), and that
 * runs cycle(), which awaits the action, shows the result and resets. m_squeezed allows one
 * squeeze until stop(), and m_cycleRunning keeps a second cycle from starting and leaves the label
 * to the running one.
 */
#include "rounded_loading_button_controller.h"

#include "app/core/coroutines.h"

#include <QMetaEnum>
#include <QPointer>

#include <QCoro/QCoroTimer>

#include <exception>

using namespace Qt::StringLiterals;

RoundedLoadingButtonController::RoundedLoadingButtonController(QObject *parent)
    : QObject(parent)
    , m_squeeze(new QTimer(this))
{
    m_squeeze->setSingleShot(true);
    connect(m_squeeze, &QTimer::timeout, this, &RoundedLoadingButtonController::onSqueezed);
}

QString RoundedLoadingButtonController::stateText(ButtonState state)
{
    // Idle has the key "Idle", which becomes "ButtonState.idle".
    const QString name = QString::fromLatin1(QMetaEnum::fromType<ButtonState>().valueToKey(state));
    return u"ButtonState."_s + name.left(1).toLower() + name.mid(1);
}

void RoundedLoadingButtonController::tap()
{
    if (m_state == Idle) {
        start();
    }
}

void RoundedLoadingButtonController::start()
{
    setState(Loading);
    if (m_action) {
        setLabelVisible(false);
    }
    if (!m_squeezed && !m_squeeze->isActive()) {
        m_squeeze->start(m_timings.squeeze);
    }
}

void RoundedLoadingButtonController::stop()
{
    setState(Idle);
    m_squeeze->stop();
    m_squeezed = false;
    // During a cycle the label stays hidden here, because the cycle shows it itself after
    // labelDelay.
    if (!m_cycleRunning) {
        setLabelVisible(true);
    }
}

void RoundedLoadingButtonController::reset()
{
    stop();
    Q_EMIT resetRequested();
}

void RoundedLoadingButtonController::onSqueezed()
{
    m_squeezed = true;
    Q_EMIT squeezed();
    if (m_action && !m_cycleRunning) {
        runDetached(cycle());
    }
}

QCoro::Task<> RoundedLoadingButtonController::cycle()
{
    const QPointer<RoundedLoadingButtonController> alive(this);
    // Copied because the later waits read the timings even if the controller has been destroyed
    // meanwhile.
    const Timings timings = m_timings;
    m_cycleRunning = true;
    setLabelVisible(false);
    bool succeeded = false;
    std::exception_ptr thrown;
    try {
        // The local copy keeps the callable and its captures alive while the action is suspended,
        // even if setAction replaces the member.
        std::function<QCoro::Task<bool>()> action = m_action;
        succeeded = co_await action();
    } catch (...) {
        // A handler cannot contain co_await, so the exception is kept, the error display runs
        // below, and the rethrow comes last.
        thrown = std::current_exception();
    }
    if (!alive) {
        if (thrown) {
            std::rethrow_exception(thrown);
        }
        co_return;
    }
    if (succeeded) {
        success();
        co_await QCoro::sleepFor(timings.successShown);
        if (alive && m_onSuccess) {
            m_onSuccess();
            if (alive) {
                stop();
            }
        }
        co_await QCoro::sleepFor(timings.afterSuccess);
    } else {
        error();
        co_await QCoro::sleepFor(timings.errorShown);
    }
    // With the default timings a failure resets after 1500 ms and shows the label at 1650 ms; a
    // success does so at 1000 and 1150 ms.
    if (alive) {
        reset();
        co_await QCoro::sleepFor(timings.labelDelay);
        if (alive) {
            m_cycleRunning = false;
            setLabelVisible(true);
        }
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
}

void RoundedLoadingButtonController::setState(ButtonState state)
{
    if (state != m_state) {
        m_state = state;
        Q_EMIT stateChanged();
    }
}

void RoundedLoadingButtonController::setLabelVisible(bool visible)
{
    if (visible != m_labelVisible) {
        m_labelVisible = visible;
        Q_EMIT labelVisibleChanged();
    }
}
