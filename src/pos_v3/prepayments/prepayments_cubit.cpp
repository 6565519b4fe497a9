/*
 * Pages through a profile's orders with a paid prepayment and hands the chosen id to a callback.
 * Searching or refreshing clears the state and restarts `m_orders`, which calls `fetchPage` for
 * its rows; an answer becomes order cards or an error state. After closing, late answers change
 * nothing.
 */
#include "prepayments_cubit.h"

#include "api/call_api.h"
#include "app/core/coroutines.h"
#include "pos_v3/pos_client.h"

#include <QPointer>

using namespace Qt::StringLiterals;

PrepaymentsCubit::PrepaymentsCubit(std::shared_ptr<const POSClient> client, QString posProfileId, OnSelect onSelect,
                                   QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_posProfileId(std::move(posProfileId))
    , m_onSelect(std::move(onSelect))
    , m_orders([this](int offset) { return fetchPage(offset); })
{
}

PrepaymentsCubit::~PrepaymentsCubit()
{
    close();
}

void PrepaymentsCubit::emitState(PrepaymentsState state)
{
    if (state != m_state) {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }
}

QCoro::Task<QVariantList> PrepaymentsCubit::fetchPage(int offset)
{
    const auto client = m_client;
    const QString profile = m_posProfileId;
    // An empty text is sent as no search at all. Like the client and profile, it is copied, so the
    // call needs nothing from this object while it runs.
    const std::optional<QString> search = m_searchText.isEmpty() ? std::nullopt : std::optional(m_searchText);
    OrderSearchFilters filters;
    filters.prepaymentStatus = PrepaymentStatus::PrepaymentPaid;
    const auto call = [client, offset, profile, search, filters] {
        return client->searchOrders(offset, profile, search, filters);
    };
    const QPointer<PrepaymentsCubit> self(this);
    const auto answer = co_await callApi(call);
    // `self` is tested first, since `m_closed` can be read only while the cubit exists.
    if (!self || m_closed) {
        co_return {};
    }
    QVariantList page;
    if (!answer) {
        // The message stays until a search or refresh clears it; a later good page leaves the
        // state alone.
        emitState({true, answer.error().message});
        co_return page;
    }
    for (const OrderOut &order : answer->data.orders) {
        page.append(QVariant::fromValue(OrderCardData::of(order)));
    }
    co_return page;
}

void PrepaymentsCubit::search(const QString &text)
{
    if (m_searchText != text) {
        m_searchText = text;
        Q_EMIT searchTextChanged();
    }
    refresh();
}

void PrepaymentsCubit::refresh()
{
    emitState({});
    m_orders.refresh();
}

void PrepaymentsCubit::choose(int row)
{
    const QVariant item = m_orders.itemAt(row);
    if (!item.canConvert<OrderCardData>()) {
        return;
    }
    // Copied before the close request, whose handler may take the list away.
    const QString orderId = item.value<OrderCardData>().id;
    m_logger.info(u"Prepaid order chosen: "_s + orderId);
    Q_EMIT closeRequested();
    runDetached(m_onSelect(orderId));
}

void PrepaymentsCubit::close()
{
    m_closed = true;
}
