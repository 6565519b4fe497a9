/*
 * Runs a listing screen: it loads the metadata, builds the filter controllers from it, then loads
 * rows page by page. initialize must come first, because it creates missing clients and pages are
 * refused until metadata is in the state. The paged model calls fetchPage and nextOffset for its
 * pages and reports back through followRows, which turns its status into the listing state. State
 * and loading flags together decide the rows area that the view shows.
 */
#include "listing_controller.h"

#include "api/call_api.h"
#include "app/core/coroutines.h"
#include "identity/user_session_data.h"

#include <QMetaEnum>
#include <QPointer>

#include <numeric>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
/// A failed page request; the paged list shows its message.
class ListingPageError : public std::runtime_error
{
public:
    explicit ListingPageError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

QString kindName(ListingKinds::State kind)
{
    return QString::fromLatin1(QMetaEnum::fromType<ListingKinds::State>().valueToKey(kind));
}
} // namespace

ListingController::ListingController(QObject *parent)
    : QObject(parent)
    , m_rows(new PagedListModel([this](int offset) { return fetchPage(offset); },
                                [this](const PagingState<QVariant> &pages) { return nextOffset(pages); }, this))
{
    // The model's status is the sole way page results reach the state; fetchPage itself changes
    // nothing in the controller.
    connect(m_rows, &PagedListModel::statusChanged, this, &ListingController::followRows);
}

ListingController::ListingController(std::shared_ptr<const ListingBaseClient> listingClient,
                                     std::shared_ptr<const ListingMetaDataBaseClient> metaDataClient, int pageSize,
                                     QObject *parent)
    : ListingController(parent)
{
    // Setting the clients after the delegated constructor is early enough, since the model's
    // callbacks read them only when a page is requested.
    m_listingClient = std::move(listingClient);
    m_metaDataClient = std::move(metaDataClient);
    setPageSize(pageSize);
}

ListingController::~ListingController() = default;

// Set this before the first initialize: ensureClients puts the name into the clients it creates
// and keeps them once both exist.
void ListingController::setBusinessObject(const QString &businessObject)
{
    if (businessObject != m_businessObject) {
        m_businessObject = businessObject;
        Q_EMIT businessObjectChanged();
    }
}

void ListingController::setPageSize(int pageSize)
{
    // nextOffset divides by the page size, so zero must never be stored; a refused value leaves
    // the earlier size in use.
    if (pageSize < 1) {
        m_logger.warning(u"A page size of "_s + QString::number(pageSize) + u" is not used: it must be positive"_s);
        return;
    }
    if (pageSize != m_pageSize) {
        m_pageSize = pageSize;
        Q_EMIT pageSizeChanged();
    }
}

void ListingController::setSearchText(const QString &text)
{
    if (text != m_searchText) {
        m_searchText = text;
        Q_EMIT searchTextChanged();
    }
}

void ListingController::setQrText(const QString &text)
{
    if (text != m_qrText) {
        m_qrText = text;
        Q_EMIT qrTextChanged();
    }
}

void ListingController::setSelectedSort(std::optional<TitledItem> sort)
{
    m_selectedSort = std::move(sort);
}

QList<ListingItemOut> ListingController::rowList() const
{
    QList<ListingItemOut> rows;
    for (int row = 0; row < m_rows->count(); ++row) {
        rows.append(m_rows->itemAt(row).value<ListingItemOut>());
    }
    return rows;
}

QList<QObject *> ListingController::filterObjects() const
{
    return m_filterOrder;
}

void ListingController::emitState(ListingState state)
{
    m_logger.info(u"State: "_s + kindName(state.kind));
    // Compared before the move below, which leaves the argument without its contents.
    const bool changed = state != m_state;
    m_state = std::move(state);
    if (changed) {
        Q_EMIT stateChanged();
    }
    // Runs even when the state is unchanged, because the loading flag or the row count may have
    // changed since the last call.
    updateRowsArea();
}

void ListingController::setLoading(bool loading)
{
    if (loading != m_loading) {
        m_loading = loading;
        Q_EMIT loadingChanged();
    }
}

void ListingController::setLoadingMore(bool loadingMore)
{
    if (loadingMore != m_loadingMore) {
        m_loadingMore = loadingMore;
        Q_EMIT loadingMoreChanged();
    }
}

void ListingController::followRows()
{
    // initialize clears both the flag and the metadata, so a status from pages of the previous run
    // cannot overwrite the new run's state.
    if (!m_pagesRequested || !m_state.metadata) {
        updateRowsArea();
        return;
    }
    using Status = PagedListModel::Status;
    switch (m_rows->status()) {
    case Status::Idle:
        break;
    case Status::LoadingFirstPage:
        setLoading(true);
        break;
    case Status::LoadingNextPage:
        setLoadingMore(true);
        break;
    case Status::FirstPageError:
    case Status::NextPageError:
        // The flags are cleared before emitState; with loading still set, updateRowsArea would
        // choose the placeholders over the error view.
        setLoading(false);
        setLoadingMore(false);
        m_pagesRequested = false;
        // The error state carries no metadata, so getListingItems does nothing until initialize
        // has loaded it again.
        emitState({ListingKinds::Error, std::nullopt, false, m_rows->error()});
        return;
    case Status::NoItemsFound:
    case Status::Ongoing:
    case Status::Completed: {
        setLoading(false);
        setLoadingMore(false);
        const ListingState rows{ListingKinds::LoadedItems, m_state.metadata, m_rows->status() == Status::Ongoing, {}};
        // When a second page arrives and more remain, the state equals the current one and no
        // state change is signalled; only the rows area is worked out again below.
        if (rows != m_state) {
            emitState(rows);
            return;
        }
        break;
    }
    }
    updateRowsArea();
}

void ListingController::updateRowsArea()
{
    ListingKinds::RowsArea area = ListingKinds::Nothing;
    // Loading the first page wins over any state; loading a further page does not count here, so
    // the rows stay visible.
    if (m_loading) {
        area = ListingKinds::Placeholders;
    } else if (m_state.kind == ListingKinds::LoadedItems) {
        area = m_rows->count() > 0 ? ListingKinds::Rows : ListingKinds::NoItems;
    } else if (m_state.kind == ListingKinds::Error) {
        area = ListingKinds::ErrorView;
    }
    if (area != m_rowsArea) {
        m_rowsArea = area;
        Q_EMIT rowsAreaChanged();
    }
}

void ListingController::ensureClients()
{
    // Clients given to the constructor are kept, but if either is missing both are created from
    // the session.
    if (m_listingClient && m_metaDataClient) {
        return;
    }
    const std::shared_ptr<UserSessionData> session = UserSessionData::of();
    m_listingClient = std::make_shared<DefaultListingClient>(session->site, session->token, m_businessObject);
    m_metaDataClient = std::make_shared<DefaultListingMetaDataClient>(session->site, session->token, m_businessObject);
}

QCoro::Task<> ListingController::initialize(QVariantMap initialValues)
{
    ensureClients();
    // Numbers this run so that a late answer can be recognised: if run 2 starts while run 1 waits,
    // run 1 finds 2 in the member and stops.
    const int initialization = ++m_initialization;
    m_pagesRequested = false;
    setLoadingMore(false);
    setLoading(true);
    // The empty state drops the old metadata, which blocks page requests until the new metadata
    // arrives.
    emitState({});
    const QPointer<ListingController> self(this);
    const std::shared_ptr<const ListingMetaDataBaseClient> client = m_metaDataClient;
    auto call = [client] { return client->getMetaData(); };
    // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
    auto pending = callApi(std::move(call));
    const ApiResult<ListingMetadataOut> result = co_await std::move(pending);
    // The pointer is tested first, as the controller may have been deleted during the await. A
    // superseded run leaves the loading flag alone because the newer run owns it.
    if (!self || initialization != m_initialization) {
        co_return;
    }
    setLoading(false);
    if (!result) {
        emitState({ListingKinds::Error, std::nullopt, false, result.error().message});
        co_return;
    }
    const ListingMetadataOut metadata = result->data;
    m_filterControllers = ListingControllerFactory::createFiltersControllers(initialValues, metadata);
    m_filterOrder.clear();
    for (const ListingFilterOut &filter : metadata.filters.value_or(QList<ListingFilterOut>())) {
        QObject *controller = m_filterControllers.value(filter.id).get();
        // Filters may share one controller, which is then listed once, at the place of its first
        // filter; filters without a controller are skipped.
        if (controller && !m_filterOrder.contains(controller)) {
            m_filterOrder.append(controller);
        }
    }
    Q_EMIT filtersChanged();
    // A chosen sort belongs to the previous metadata, so it is dropped; the search and QR texts
    // are kept and apply to the first page.
    m_selectedSort.reset();
    // Must come before getListingItems, which reads the metadata from the state.
    emitState({ListingKinds::LoadedMetaData, metadata, false, {}});
    getListingItems();
}

void ListingController::initializeWith(const QVariantMap &initialValues)
{
    // initialize takes its map by value, so the coroutine has its own copy after this call
    // returns.
    runDetached(initialize(initialValues));
}

void ListingController::getListingItems()
{
    if (!m_state.metadata) {
        m_logger.info(u"First page not requested: the metadata is not loaded"_s);
        return;
    }
    // Set before refresh, so that followRows does not ignore a status signalled during that call.
    m_pagesRequested = true;
    m_rows->refresh();
}

void ListingController::getMoreListingItems()
{
    if (m_state.kind != ListingKinds::LoadedItems || m_rows->count() == 0) {
        m_logger.info(u"Further page not requested: no rows are shown"_s);
        return;
    }
    // Reporting the last row as shown is how the model is asked for more; with 20 rows that is
    // index 19. The guard above keeps an empty list from giving -1.
    m_rows->rowShown(m_rows->count() - 1);
}

void ListingController::search(const QString &text)
{
    setSearchText(text);
    getListingItems();
}

ListingParams ListingController::getListParams(const ListingState &state) const
{
    ListingParams params;
    if (!state.metadata) {
        return params;
    }
    const ListingMetadataOut &metadata = *state.metadata;
    // The first text set for a key wins among search, QR and sort: if search and QR share an id,
    // the search text is sent.
    const auto addOnce = [&params](const QString &key, const QString &value) {
        if (!params.contains(key)) {
            params.set(key, {value});
        }
    };
    if (metadata.search && !m_searchText.isEmpty()) {
        addOnce(metadata.search->id, m_searchText);
    }
    if (metadata.qr && metadata.qr->id && !m_qrText.isEmpty()) {
        addOnce(*metadata.qr->id, m_qrText);
    }
    if (metadata.sort && metadata.sort->id && m_selectedSort) {
        addOnce(*metadata.sort->id, m_selectedSort->id);
    }
    if (!metadata.filters.value_or(QList<ListingFilterOut>()).isEmpty()) {
        const ListingParams filters = ListingControllerFactory::getFiltersControllersValues(m_filterControllers, metadata);
        for (const auto &[key, values] : filters.entries()) {
            // Filters use set instead of addOnce, so a filter with the same key replaces a search,
            // QR or sort text.
            params.set(key, values);
        }
    }
    return params;
}

QCoro::Task<QVariantList> ListingController::fetchPage(int offset)
{
    // Everything needed is copied into locals, and nothing after the await touches the controller.
    // The parameters are read anew for each page.
    const ListingParams params = getListParams(m_state);
    const int pageSize = m_pageSize;
    const std::shared_ptr<const ListingBaseClient> client = m_listingClient;
    auto call = [client, pageSize, params, offset] { return client->getList(pageSize, params, offset); };
    auto pending = callApi(std::move(call));
    const ApiResult<ListingItemsOut> result = co_await std::move(pending);
    if (!result) {
        // The exception carries the message to the model, from where followRows copies it into the
        // error state.
        throw ListingPageError(result.error().message);
    }
    QVariantList rows;
    // An answer without "items" is a page without rows.
    for (const ListingItemOut &item : result->data.items.value_or(QList<ListingItemOut>())) {
        rows.append(QVariant::fromValue(item));
    }
    co_return rows;
}

std::optional<int> ListingController::nextOffset(const PagingState<QVariant> &pages) const
{
    if (pages.keys.isEmpty()) {
        return 0;
    }
    // Paging goes on after a page of a multiple of the page size (the server may answer more rows than
    // asked for); the next request starts after every row loaded so far.
    const qsizetype last = pages.pages.last().size();
    // With a page size of 20, pages of 20 and 20 rows lead to offset 40, and a last page of 7 ends
    // the list. The test for zero is needed because 0 % 20 is also 0, which would request the same
    // offset again.
    if (last == 0 || last % m_pageSize != 0) {
        return std::nullopt;
    }
    return std::accumulate(pages.pages.begin(), pages.pages.end(), 0,
                           [](int total, const QList<QVariant> &page) { return total + int(page.size()); });
}
