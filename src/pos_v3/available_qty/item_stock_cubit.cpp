/*
 * Loads one item's stock in other warehouses and publishes it as a state for the view. A load
 * passes through the loading state, drops the loading flag when the call returns, and ends in
 * either the quantities or an error. Each change goes through emitState, which logs it and signals
 * real changes.
 */
#include "item_stock_cubit.h"

#include "api/call_api.h"
#include "app/core/coroutines.h"

#include <QMetaEnum>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

QVariantList ItemStockState::warehouseStockRows() const
{
    QVariantList rows;
    for (const WarehouseStock &stock : warehouseStocks) {
        rows.append(QVariantMap{{u"warehouse"_s, stock.warehouse},
                                {u"qty"_s, stock.qty},
                                {u"reservedQty"_s, stock.reservedQty},
                                {u"qtyInTransit"_s, stock.qtyInTransit},
                                {u"orderedQty"_s, stock.orderedQty}});
    }
    return rows;
}

ItemStockCubit::ItemStockCubit(TitledItem item, const UserSessionData &session, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_client(std::make_shared<const POSClient>(session.site, session.token))
{
}

// The log line is written even when the state is unchanged, but the signal is not sent then, so
// views do not refresh for nothing.
void ItemStockCubit::emitState(ItemStockState state)
{
    m_logger.info(u"State: "_s
                  + QString::fromLatin1(QMetaEnum::fromType<ItemStockState::Kind>().valueToKey(static_cast<int>(state.kind)))
                  + (state.isLoading ? u" (loading)"_s : QString()));
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// The profile id is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<> ItemStockCubit::getItemStockInOtherWarehouses(QString posProfileId)
{
    emitState(ItemStockState::initial(true));
    const QPointer<ItemStockCubit> self(this);
    // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
    auto call = callApi([client = m_client, code = m_item.id, posProfileId] {
        // The call works on captured copies and not on the cubit, which may be gone before it
        // ends. It asks for a single code, so the first item of the answer is the one wanted.
        return client->getStockItemsAvailability({code}, posProfileId, u"OtherWarehouses"_s);
    });
    const auto result = co_await std::move(call);
    // The cubit may have been destroyed during the wait; from here on its members may be used only
    // if it still exists.
    if (!self) {
        co_return;
    }
    emitState(ItemStockState::initial(false));
    if (!result) {
        emitState(ItemStockState::error(result.error().message));
        co_return;
    }
    QList<WarehouseStock> stocks;
    // An answer without items is a success with no warehouses, not an error.
    if (!result->data.items.isEmpty()) {
        for (const WarehouseStockOut &row : result->data.items.constFirst().warehouseStock) {
            stocks.append(row.toDomainModel());
        }
    }
    emitState(ItemStockState::quantitiesLoaded(std::move(stocks)));
}

void ItemStockCubit::load(const QString &posProfileId)
{
    runDetached(getItemStockInOtherWarehouses(posProfileId));
}
