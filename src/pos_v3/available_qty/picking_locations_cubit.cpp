/*
 * Feeds two paged lists of picking locations, those of one item and those matching a search text.
 * Each list calls back into the cubit with an offset, and both callbacks go through fetchPage,
 * which runs the request and records its progress in that list's own status. Rows reach the view
 * through the lists' change signals, statuses through stateChanged.
 */
#include "picking_locations_cubit.h"

#include "api/call_api.h"
#include "app/core/coroutines.h"

#include <QMetaEnum>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace
{
QVariantList locationRows(const QList<LocationsOut> &locations)
{
    QVariantList rows;
    for (const LocationsOut &location : locations) {
        rows.append(QVariantMap{{u"id"_s, location.id}, {u"title"_s, location.title}, {u"qty"_s, location.qty}});
    }
    return rows;
}

QString statusName(PickingLocationsStatus status)
{
    return QString::fromLatin1(QMetaEnum::fromType<PickingLocationsStatus>().valueToKey(static_cast<int>(status)));
}
} // namespace

// The lists' callbacks capture `this` and read the members when a page is fetched, not now. The
// client is moved into shared ownership so that each request can hold on to it by itself.
PickingLocationsCubit::PickingLocationsCubit(QString itemCode, POSClient client, QString posProfileId, QObject *parent)
    : QObject(parent)
    , m_itemCode(std::move(itemCode))
    , m_client(std::make_shared<const POSClient>(std::move(client)))
    , m_posProfileId(std::move(posProfileId))
    , m_itemLocations(POSClient::PageSize, [this](int offset) { return getPickingLocations(offset); },
                      [this] { Q_EMIT pickingLocationsChanged(); })
    , m_searchLocations(POSClient::PageSize, [this](int offset) { return searchPickingLocations(offset); },
                        [this] { Q_EMIT searchPickingLocationsChanged(); })
{
}

void PickingLocationsCubit::emitState(PickingLocationsState state)
{
    m_logger.info(u"State: item locations "_s + statusName(state.getPickingLocationsStatus) + u", search "_s
                  + statusName(state.searchPickingLocationsStatus));
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QVariantList PickingLocationsCubit::pickingLocationRows() const
{
    return locationRows(m_itemLocations.items());
}

QVariantList PickingLocationsCubit::searchPickingLocationRows() const
{
    return locationRows(m_searchLocations.items());
}

// Fetches one page for either list. The member pointer picks the status to update, so one list's
// loading or failure leaves the other's status alone.
QCoro::Task<QList<LocationsOut>> PickingLocationsCubit::fetchPage(PageCall call,
                                                                   PickingLocationsStatus PickingLocationsState::*status)
{
    PickingLocationsState loading = m_state;
    loading.*status = PickingLocationsStatus::loading;
    emitState(std::move(loading));
    const QPointer<PickingLocationsCubit> self(this);
    // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
    auto pending = callApi(std::move(call));
    auto result = co_await std::move(pending);
    // The cubit was destroyed during the wait, so its state must not be touched; the empty page
    // merely completes the task.
    if (!self) {
        co_return {};
    }
    // Copied afresh from m_state because the other list may have changed its status during the
    // wait. Reusing the copy from before would undo that, for example turning a finished search
    // back to loading.
    PickingLocationsState done = m_state;
    if (!result) {
        done.*status = PickingLocationsStatus::error;
        done.errorMessage = result.error().message;
        emitState(std::move(done));
        // The list receives an empty page, as it would for a result without locations; the error
        // status is what tells the two apart.
        co_return {};
    }
    done.*status = PickingLocationsStatus::loaded;
    emitState(std::move(done));
    co_return std::move(result->data.locations);
}

QCoro::Task<QList<LocationsOut>> PickingLocationsCubit::getPickingLocations(int offset)
{
    return fetchPage([client = m_client, code = m_itemCode, offset, profile = m_posProfileId] {
        return client->getItemPickingLocations(code, offset, profile);
    }, &PickingLocationsState::getPickingLocationsStatus);
}

QCoro::Task<QList<LocationsOut>> PickingLocationsCubit::searchPickingLocations(int offset)
{
    // The search text is copied when the request is made, so typing on does not alter a request
    // already under way.
    return fetchPage([client = m_client, offset, profile = m_posProfileId, search = m_search] {
        return client->searchPickingLocations(offset, profile, search);
    }, &PickingLocationsState::searchPickingLocationsStatus);
}

QCoro::Task<> PickingLocationsCubit::searchPickingLocation(QString text)
{
    const QString trimmed = text.trimmed();
    // Spaces around the text make no difference: " bin " after "bin" sends no request. An empty
    // text after "bin" does, with an empty filter.
    if (trimmed == m_search.trimmed()) {
        co_return;
    }
    // Must be set before the refresh, since searchPickingLocations reads it for each page it
    // fetches.
    m_search = trimmed;
    co_await m_searchLocations.refresh();
}

void PickingLocationsCubit::loadMorePickingLocations()
{
    runDetached(m_itemLocations.fetchNextPage());
}

// Further pages use the text in m_search at the time of the fetch, so they continue the current
// search.
void PickingLocationsCubit::loadMoreSearchPickingLocations()
{
    runDetached(m_searchLocations.fetchNextPage());
}

// Returns without waiting for the result, which the view learns of through the signals.
void PickingLocationsCubit::search(const QString &text)
{
    runDetached(searchPickingLocation(text));
}
