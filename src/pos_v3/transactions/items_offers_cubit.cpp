/*
 * Loads the offers of one item from the server and keeps them, together with the side bar's
 * visibility, in a single state value. Each change copies m_state, alters the copy and hands it to
 * emitState, the one place that replaces the state and signals it. loadItemOffers starts the
 * getItemOffers coroutine detached; a request counter and a guarded pointer let that coroutine
 * drop an answer that comes too late.
 */
#include "items_offers_cubit.h"

#include "api/call_api.h"
#include "app/core/coroutines.h"
#include "pos_v3/managers/pos_session.h"

#include <QMetaEnum>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

QVariantList ItemsOffersState::offerRows() const
{
    QVariantList rows;
    for (const OfferOut &offer : offers) {
        rows.append(QVariantMap{{u"name"_s, offer.name},
                                {u"title"_s, offer.title},
                                {u"description"_s, offer.description},
                                {u"status"_s, offer.status}});
    }
    return rows;
}

ItemsOffersCubit::ItemsOffersCubit(const POSSession &session, const UserSessionData &userSession, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_posClient(std::make_shared<const POSClient>(userSession.site, userSession.token))
{
}

void ItemsOffersCubit::emitState(ItemsOffersState state)
{
    // An equal state is dropped, so stateChanged means a real difference: a second load started
    // while one is still loading emits nothing here.
    if (state == m_state) {
        return;
    }
    m_logger.info(u"State: "_s
                  + QString::fromLatin1(QMetaEnum::fromType<PosEnums::RequestStatus>().valueToKey(static_cast<int>(state.getItemOffersStatus)))
                  + (state.showOffersInSideBar ? u" (side bar shown)"_s : QString()));
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<> ItemsOffersCubit::getItemOffers(QString itemCode)
{
    ItemsOffersState loading = m_state;
    loading.getItemOffersStatus = RequestStatus::loading;
    emitState(std::move(loading));
    const QPointer<ItemsOffersCubit> self(this);
    // With requests 1 and 2 in flight m_request is 2, so answer 1 fails the test below whichever
    // arrives first.
    const int request = ++m_request;
    auto call = callApi([client = m_posClient, itemCode, profileId = m_session.sessionProfileId()] {
        return client->getItemOffers(itemCode, profileId);
    });
    const auto result = co_await std::move(call);
    // self is tested first, because m_request may be read only while this object exists.
    if (!self || request != m_request) {
        co_return;
    }
    // Copied after the wait, so a side bar toggled meanwhile keeps its new setting.
    ItemsOffersState next = m_state;
    if (result) {
        next.getItemOffersStatus = RequestStatus::success;
        next.offers = result->data.availableOffers;
    } else {
        next.getItemOffersStatus = RequestStatus::error;
        next.getItemOffersErrorMessage = result.error().message;
    }
    emitState(std::move(next));
}

void ItemsOffersCubit::loadItemOffers(const QString &itemCode)
{
    runDetached(getItemOffers(itemCode));
}

void ItemsOffersCubit::toggleShowOffers()
{
    ItemsOffersState next = m_state;
    next.showOffersInSideBar = !next.showOffersInSideBar;
    emitState(std::move(next));
}

void ItemsOffersCubit::closeOffersList()
{
    if (m_state.showOffersInSideBar) {
        ItemsOffersState next = m_state;
        next.showOffersInSideBar = false;
        emitState(std::move(next));
    }
}
