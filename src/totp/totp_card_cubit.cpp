/*
 * Drives the cards that show time-based codes. TotpListModel makes one TotpCardCubit for each
 * suitable feature, and each card runs its own timer, computes its code and elapsed share through
 * TOTPHelper, and signals only real changes. The set of cards is fixed at construction, so the
 * model never has to announce inserted or removed rows.
 */
#include "totp_card_cubit.h"

#include "identity/user_session_data.h"

using namespace Qt::StringLiterals;

TotpCardCubit::TotpCardCubit(const FeatureOut &feature, TotpClock clock, QObject *parent)
    : QObject(parent)
    , m_title(feature.title)
    , m_parameters(TotpParameters::of(feature.totp))
    , m_clock(std::move(clock))
{
    // tick() dereferences m_parameters, so the timer may start only when they exist.
    if (!m_parameters) {
        return;
    }
    // Fills the state before the constructor returns, so the first reader does not wait for the
    // first timeout.
    tick();
    m_timer.setInterval(TickInterval);
    connect(&m_timer, &QTimer::timeout, this, &TotpCardCubit::tick);
    m_timer.start();
}

void TotpCardCubit::close()
{
    m_timer.stop();
}

void TotpCardCubit::tick()
{
    // The clock is read once for the code and once for the share, as two separate steps.
    TotpCardState withCode = m_state;
    withCode.currentCode = TOTPHelper::generateCode(*m_parameters, m_clock());
    emitState(std::move(withCode));

    // With an interval of 30 the period is 30000 ms, and 7500 ms elapsed give 0.25. The cast to
    // double prevents an integer division, which would always yield 0.
    const qint64 periodMs = m_parameters->intervalSeconds * 1000;
    TotpCardState withShare = m_state;
    withShare.elapsedPercentage
        = static_cast<double>(TOTPHelper::getElapsedTime(m_parameters->intervalSeconds, m_clock())) / periodMs;
    emitState(std::move(withShare));
}

void TotpCardCubit::emitState(TotpCardState state)
{
    if (state != m_state) {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }
}

// The session is read once; a later sign-in does not change this model.
TotpListModel::TotpListModel(QObject *parent)
    : TotpListModel(UserSessionData::signedIn() ? UserSessionData::signedIn()->features : QList<FeatureOut>{},
                    systemTotpClock(), parent)
{
}

TotpListModel::TotpListModel(const QList<FeatureOut> &features, TotpClock clock, QObject *parent)
    : QAbstractListModel(parent)
{
    for (const FeatureOut &feature : features) {
        if (TOTPHelper::isCodeHolder(feature)) {
            // The model is the parent, so the cards and their timers end with it.
            m_cards.push_back(new TotpCardCubit(feature, clock, this));
        }
    }
}

int TotpListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant TotpListModel::data(const QModelIndex &index, int role) const
{
    // Keeps bad rows away from card(), whose at() would throw.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    TotpCardCubit *cubit = card(index.row());
    switch (role) {
    case TitleRole:
        return cubit->title();
    case CardRole:
        return QVariant::fromValue(cubit);
    default:
        return {};
    }
}

QHash<int, QByteArray> TotpListModel::roleNames() const
{
    return {{TitleRole, "title"}, {CardRole, "card"}};
}
