/*
 * Joins the answer of an awaited shift check and the shift events of the bus into one state, which
 * changes only through emitState.
 */
#include "pos_home_cubit.h"

#include "app/core/coroutines.h"
#include "pos_shift_state_changed_event.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace
{
QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}
} // namespace

QString POSHomeState::toString() const
{
    if (hasOpenShift) {
        return u"POSHomeSuccessState("_s + boolText(*hasOpenShift) + u", "_s + boolText(isLoading) + u')';
    }
    return u"POSHomeInitialState("_s + boolText(isLoading) + u')';
}

PosHomeCubit::PosHomeCubit(OpenShiftCheck hasOpenShift, QObject *parent)
    : QObject(parent)
    , m_hasOpenShift(std::move(hasOpenShift))
    , m_subscription(eventBus().subscribe<POSShiftStateChangedEvent>(
          [this](const POSShiftStateChangedEvent &event) { emitState(POSHomeState::success(event.hasOpenShift)); }))
{
}

void PosHomeCubit::emitState(POSHomeState state)
{
    // Logged before the comparison, so a repeated state shows in the log though no signal follows.
    m_logger.info(u"State: "_s + state.toString());
    if (state == m_state) {
        return;
    }
    m_state = state;
    Q_EMIT stateChanged();
}

QCoro::Task<> PosHomeCubit::checkOpenShift()
{
    // A known answer is dropped here, so hasOpenShift reads false until the check ends.
    emitState(m_state.copyWith(true));
    const QPointer<PosHomeCubit> self(this);
    std::optional<bool> hasOpenShift;
    try {
        hasOpenShift = co_await m_hasOpenShift();
    } catch (const std::exception &error) {
        // The logger is a member, so it may be used only while the object still exists.
        if (self) {
            m_logger.error(u"Cannot tell whether a shift is open"_s, QString::fromUtf8(error.what()));
        }
    }
    if (!self) {
        co_return;
    }
    // After a failed check the optional is still empty, which leads back to the initial state.
    emitState(hasOpenShift ? POSHomeState::success(*hasOpenShift) : POSHomeState::initial(false));
}

void PosHomeCubit::startCheckOpenShift()
{
    runDetached(checkOpenShift());
}

void PosHomeCubit::close()
{
    m_subscription.cancel();
}
