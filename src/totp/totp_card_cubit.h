#pragma once

#include "totp/totp_helper.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/// One code card's state.
struct TotpCardState {
    Q_GADGET
    QML_VALUE_TYPE(totpCardState)

    /// @brief Share of the current period already elapsed: 0 (inclusive) to 1 (exclusive).
    Q_PROPERTY(double elapsedPercentage MEMBER elapsedPercentage)
    /// @brief The current six-digit code ("" while there is none).
    Q_PROPERTY(QString currentCode MEMBER currentCode)
    /// @brief The ring's value: 1 − elapsedPercentage, emptying as the period runs out.
    Q_PROPERTY(double remaining READ remaining)

public:
    double elapsedPercentage = 0;
    QString currentCode;

    [[nodiscard]] double remaining() const { return 1 - elapsedPercentage; }
    bool operator==(const TotpCardState &) const = default;
};

/**
 * @class TotpCardCubit
 * The state holder of one code card: with usable settings it publishes the current code and the elapsed
 * share at once and again every 100 ms (an equal state is not published again, so the code changes once
 * a period). Without them the state stays initial and nothing ticks.
 */
class TotpCardCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the code generator's list")

    /// @brief The card's state.
    Q_PROPERTY(TotpCardState state READ state NOTIFY stateChanged)
    /// @brief The feature's title.
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    static constexpr std::chrono::milliseconds TickInterval{100};

    TotpCardCubit(const FeatureOut &feature, TotpClock clock, QObject *parent = nullptr);

    [[nodiscard]] const TotpCardState &state() const { return m_state; }
    [[nodiscard]] QString title() const { return m_title; }
    /// Whether the timer runs.
    [[nodiscard]] bool isTicking() const { return m_timer.isActive(); }
    /// Stops the timer; the card publishes nothing more.
    void close();

Q_SIGNALS:
    void stateChanged();

private:
    void tick();
    void emitState(TotpCardState state);

    QString m_title;
    std::optional<TotpParameters> m_parameters;
    TotpClock m_clock;
    QTimer m_timer;
    TotpCardState m_state;
};

/**
 * @class TotpListModel
 * The code generator's cards: one per feature of the signed-in user that is a code holder
 * (TOTPHelper::isCodeHolder), in the order of the feature list. Each card's holder lives as long as the
 * model, so leaving the screen stops every timer. The keys never leave C++.
 */
class TotpListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief No feature qualifies: the screen shows "no_codes_to_generate".
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    enum Role { TitleRole = Qt::UserRole + 1, CardRole };

    /// The signed-in user's features (none while nobody is signed in), on the system clock.
    explicit TotpListModel(QObject *parent = nullptr);
    TotpListModel(const QList<FeatureOut> &features, TotpClock clock, QObject *parent = nullptr);

    [[nodiscard]] bool isEmpty() const { return m_cards.empty(); }
    [[nodiscard]] TotpCardCubit *card(int row) const { return m_cards.at(row); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    /// Children of the model, so that the view never owns them.
    std::vector<TotpCardCubit *> m_cards;
};
