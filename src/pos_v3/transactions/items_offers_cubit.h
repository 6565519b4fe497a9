#pragma once

#include "app/core/logging.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/pos_client.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class POSSession;

/// The offers side bar: whether it is shown and the offers of the item asked for last.
struct ItemsOffersState {
    Q_GADGET
    /// @brief The side bar is shown.
    Q_PROPERTY(bool showOffersInSideBar MEMBER showOffersInSideBar)
    /// @brief The loading of the item's offers.
    Q_PROPERTY(PosEnums::RequestStatus getItemOffersStatus MEMBER getItemOffersStatus)
    /// @brief The item's offers: "name", "title", "description", "status".
    Q_PROPERTY(QVariantList offers READ offerRows)
    /// @brief Why the last loading failed ("" while none did).
    Q_PROPERTY(QString getItemOffersErrorMessage READ errorText)

public:
    bool showOffersInSideBar = false;
    RequestStatus getItemOffersStatus = RequestStatus::initial;
    QList<OfferOut> offers;
    std::optional<QString> getItemOffersErrorMessage;

    [[nodiscard]] QVariantList offerRows() const;
    [[nodiscard]] QString errorText() const { return getItemOffersErrorMessage.value_or(QString()); }
    bool operator==(const ItemsOffersState &) const = default;
};

/**
 * @class ItemsOffersCubit
 * Backs the offers side bar of a sales screen: the offers the server has for one item, and the bar's
 * visibility. A failure stays in the state (status and message); nothing is retried. Only the answer
 * to the newest request is taken.
 */
class ItemsOffersCubit : public QObject
{
    Q_OBJECT
    /// @brief The side bar's state.
    Q_PROPERTY(ItemsOffersState state READ state NOTIFY stateChanged)

public:
    ItemsOffersCubit(const POSSession &session, const UserSessionData &userSession, QObject *parent = nullptr);

    [[nodiscard]] const ItemsOffersState &state() const { return m_state; }

    QCoro::Task<> getItemOffers(QString itemCode);
    /// Runs getItemOffers without waiting (a tap in the item list).
    Q_INVOKABLE void loadItemOffers(const QString &itemCode);
    Q_INVOKABLE void toggleShowOffers();
    /// Hides a shown side bar; a hidden one stays as it is without a new state.
    Q_INVOKABLE void closeOffersList();

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(ItemsOffersState state);

    Logger m_logger = makeLogger(QStringLiteral("ItemsOffersCubit"));
    const POSSession &m_session;
    /// Shared with the calls in flight, so no finishing call outlives the only copy.
    std::shared_ptr<const POSClient> m_posClient;
    ItemsOffersState m_state;
    int m_request = 0;
};
