#pragma once

#include "api/models/titled_item.h"
#include "app/core/logging.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/pos_client.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <memory>

/**
 * @class ItemStockState
 * The initial state (with its loading flag), the item's stock per warehouse, or a failure's message.
 */
struct ItemStockState {
    Q_GADGET

    /// @brief Which state this is.
    Q_PROPERTY(Kind kind MEMBER kind)
    /// @brief The stock is being asked for.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief One row per warehouse: "warehouse", "qty", "reservedQty", "qtyInTransit", "orderedQty".
    Q_PROPERTY(QVariantList warehouseStocks READ warehouseStockRows)
    /// @brief The failure's message.
    Q_PROPERTY(QString message MEMBER message)

public:
    enum class Kind { Initial, QuantitiesLoaded, Error };
    Q_ENUM(Kind)

    Kind kind = Kind::Initial;
    bool isLoading = false;
    QList<WarehouseStock> warehouseStocks;
    QString message;

    [[nodiscard]] static ItemStockState initial(bool isLoading) { return {Kind::Initial, isLoading, {}, {}}; }
    [[nodiscard]] static ItemStockState quantitiesLoaded(QList<WarehouseStock> stocks)
    {
        return {Kind::QuantitiesLoaded, false, std::move(stocks), {}};
    }
    [[nodiscard]] static ItemStockState error(QString message) { return {Kind::Error, false, {}, std::move(message)}; }

    [[nodiscard]] QVariantList warehouseStockRows() const;
    bool operator==(const ItemStockState &) const = default;
};

/**
 * @class ItemStockCubit
 * Asks the server for one item's stock in the company's other warehouses. A failed call is the error
 * state with the failure's message, never an empty list.
 */
class ItemStockCubit : public QObject
{
    Q_OBJECT

    /// @brief The view's state.
    Q_PROPERTY(ItemStockState state READ state NOTIFY stateChanged)

public:
    /// The item's id is its code; the client is made from the session's site and token.
    ItemStockCubit(TitledItem item, const UserSessionData &session, QObject *parent = nullptr);

    [[nodiscard]] const ItemStockState &state() const { return m_state; }

    QCoro::Task<> getItemStockInOtherWarehouses(QString posProfileId);
    /// Runs getItemStockInOtherWarehouses without waiting (the view opening).
    Q_INVOKABLE void load(const QString &posProfileId);

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(ItemStockState state);

    Logger m_logger = makeLogger(QStringLiteral("ItemStockCubit"));
    TitledItem m_item;
    /// Shared with the calls in flight: a finished call's frame may still touch its client after the
    /// awaiting side has moved on, so no call owns the only copy.
    std::shared_ptr<const POSClient> m_client;
    ItemStockState m_state = ItemStockState::initial(false);
};
