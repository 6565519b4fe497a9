#pragma once

#include "identity/identity_client.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

/// The home screen's state: the signed-in user and the features the screen lists.
struct HomeState {
    Q_GADGET
    QML_VALUE_TYPE(homeState)

    /// @brief The features are being fetched.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief The user's features, each {"id", "title"}, in the server's order.
    Q_PROPERTY(QVariantList features MEMBER features)
    /// @brief Why the features could not be fetched ("" when they could).
    Q_PROPERTY(QString errorMessage MEMBER errorMessage)
    /// @brief The signed-in user's full name.
    Q_PROPERTY(QString fullName MEMBER fullName)

public:
    bool isLoading = false;
    QVariantList features;
    QString errorMessage;
    QString fullName;

    bool operator==(const HomeState &) const = default;
};

/**
 * @class HomeCubit
 * The state holder of the home screen: shows the stored features at once, then fetches the user's
 * features from the site, merges them with the default ones and stores them with the session. A failed
 * fetch leaves the stored list as it was.
 */
class HomeCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The screen's state.
    Q_PROPERTY(HomeState state READ state NOTIFY stateChanged)

public:
    explicit HomeCubit(QObject *parent = nullptr);

    [[nodiscard]] const HomeState &state() const { return m_state; }

    /// Starts fetching the features (nothing while nobody is signed in).
    Q_INVOKABLE void load();
    [[nodiscard]] QCoro::Task<> fetchFeatures();

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(HomeState state);

    HomeState m_state;
    IdentityClient m_client;
};
