#pragma once

#include "app/core/logging.h"
#include "controls/paged_list_model.h"
#include "listing_clients.h"
#include "listing_filters.h"
#include "listing_models.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// What a listing shows; the kinds of its state and of its rows area.
namespace ListingKinds
{
Q_NAMESPACE
QML_ELEMENT

/// The state of a listing: nothing yet, the metadata, the metadata with rows, or a failure.
enum State { Initial, LoadedMetaData, LoadedItems, Error };
Q_ENUM_NS(State)

/// What the rows area of the listing view draws.
enum RowsArea { Nothing, Placeholders, Rows, NoItems, ErrorView };
Q_ENUM_NS(RowsArea)
} // namespace ListingKinds

/// The state of a listing; a new state replaces the old one as a whole.
struct ListingState {
    Q_GADGET
    QML_VALUE_TYPE(listingState)

    Q_PROPERTY(ListingKinds::State kind MEMBER kind)
    /// @brief True in the states that hold the metadata (the header and the hint line show).
    Q_PROPERTY(bool hasMetadata READ hasMetadata)
    /// @brief True when the metadata names a free-text search.
    Q_PROPERTY(bool hasSearch READ hasSearch)
    /// @brief The search field's hint, from the metadata.
    Q_PROPERTY(QString searchHint READ searchHint)
    /// @brief With rows: whether the listing may have further pages.
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    /// @brief The failure's message in the error state.
    Q_PROPERTY(QString errorMessage MEMBER errorMessage)

public:
    ListingKinds::State kind = ListingKinds::Initial;
    std::optional<ListingMetadataOut> metadata;
    bool hasMorePages = false;
    QString errorMessage;

    [[nodiscard]] bool hasMetadata() const { return metadata.has_value(); }
    [[nodiscard]] bool hasSearch() const { return metadata && metadata->search; }
    [[nodiscard]] QString searchHint() const { return hasSearch() ? metadata->search->title : QString(); }

    bool operator==(const ListingState &) const = default;
};

/**
 * @class ListingController
 * Runs one server-described listing: loads its metadata, makes its filter controllers from the initial
 * values, then loads pages of rows by offset into `rows` (a `PagedListModel` whose items are
 * `ListingItemOut` values). Every request carries the search text, the scanned code, the chosen sort and
 * the filter values the metadata names.
 *
 * Only the newest request counts: a metadata answer of an earlier initialisation and a page asked for
 * before the latest search or initialisation are dropped when they arrive. A request for more rows in a
 * state without rows (a scroll racing a refresh) is ignored.
 *
 * QML makes one with a `businessObject` and `pageSize`; its clients are then made from the signed-in
 * session at the first initialisation. The view calls `initializeWith(values)` when it first shows, from
 * its refresh button and from pull-to-refresh, `search(text)` from its search field and
 * `rows.rowShown(row)` as rows show; it draws what `rowsArea` says.
 */
class ListingController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The business object of the default clients ("customer" unless set before the first start).
    Q_PROPERTY(QString businessObject READ businessObject WRITE setBusinessObject NOTIFY businessObjectChanged)
    /// @brief Rows per request (positive).
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY pageSizeChanged)
    Q_PROPERTY(ListingState state READ state NOTIFY stateChanged)
    /// @brief True while the metadata or a first page is being requested.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// @brief True while a further page is being requested.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(ListingKinds::RowsArea rowsArea READ rowsArea NOTIFY rowsAreaChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// @brief A scanned code (the listing view sets none).
    Q_PROPERTY(QString qrText READ qrText WRITE setQrText NOTIFY qrTextChanged)
    Q_PROPERTY(PagedListModel *rows READ rows CONSTANT)
    /// @brief The filter controllers, in the metadata's order (`ListingFilterController` kinds).
    Q_PROPERTY(QList<QObject *> filters READ filterObjects NOTIFY filtersChanged)

public:
    /// For QML: the clients are made from the signed-in session when the listing first starts.
    explicit ListingController(QObject *parent = nullptr);
    ListingController(std::shared_ptr<const ListingBaseClient> listingClient,
                      std::shared_ptr<const ListingMetaDataBaseClient> metaDataClient, int pageSize,
                      QObject *parent = nullptr);
    ~ListingController() override;

    [[nodiscard]] const QString &businessObject() const { return m_businessObject; }
    void setBusinessObject(const QString &businessObject);
    [[nodiscard]] int pageSize() const { return m_pageSize; }
    void setPageSize(int pageSize);
    [[nodiscard]] const ListingState &state() const { return m_state; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool loadingMore() const { return m_loadingMore; }
    [[nodiscard]] ListingKinds::RowsArea rowsArea() const { return m_rowsArea; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] const QString &qrText() const { return m_qrText; }
    void setQrText(const QString &text);
    [[nodiscard]] const std::optional<TitledItem> &selectedSort() const { return m_selectedSort; }
    void setSelectedSort(std::optional<TitledItem> sort);
    [[nodiscard]] PagedListModel *rows() const { return m_rows; }
    /// The loaded rows, in order.
    [[nodiscard]] QList<ListingItemOut> rowList() const;
    [[nodiscard]] const ListingFilterControllers &filterControllers() const { return m_filterControllers; }
    [[nodiscard]] QList<QObject *> filterObjects() const;

    /**
     * Starts over from the metadata: state Initial, then the metadata; on success new filter controllers
     * from the initial values (filter id → a value of its plug-in's type), no sort, and the first page is
     * requested without waiting for it. A failure is the error state. Completes when the metadata step is
     * done. An initial value of the wrong type raises ListingFilterValueError.
     */
    QCoro::Task<> initialize(QVariantMap initialValues);
    /// Runs initialize without waiting (the view's start, refresh button and pull to refresh).
    Q_INVOKABLE void initializeWith(const QVariantMap &initialValues);
    /// Reads the first page again with the current parameters (ignored before the metadata is loaded).
    Q_INVOKABLE void getListingItems();
    /// Reads the next page (ignored unless rows are shown and more may come).
    Q_INVOKABLE void getMoreListingItems();
    /// The search field's report: the search text, then the first page.
    Q_INVOKABLE void search(const QString &text);

    /// The parameters of every page request in a state with metadata: search, scanned code and sort
    /// (each only when its key is not there yet), then the filter values, which replace equal keys.
    [[nodiscard]] ListingParams getListParams(const ListingState &state) const;

Q_SIGNALS:
    void businessObjectChanged();
    void pageSizeChanged();
    void stateChanged();
    void loadingChanged();
    void loadingMoreChanged();
    void rowsAreaChanged();
    void searchTextChanged();
    void qrTextChanged();
    void filtersChanged();

private:
    void emitState(ListingState state);
    void setLoading(bool loading);
    void setLoadingMore(bool loadingMore);
    /// Takes the paged list's status into the state and the flags, once pages are asked for.
    void followRows();
    void updateRowsArea();
    void ensureClients();
    [[nodiscard]] QCoro::Task<QVariantList> fetchPage(int offset);
    [[nodiscard]] std::optional<int> nextOffset(const PagingState<QVariant> &pages) const;

    Logger m_logger = makeLogger(QStringLiteral("ListingController"));
    QString m_businessObject = QStringLiteral("customer");
    /// Shared with the calls in flight: a call may finish after the controller is gone.
    std::shared_ptr<const ListingBaseClient> m_listingClient;
    std::shared_ptr<const ListingMetaDataBaseClient> m_metaDataClient;
    int m_pageSize = 20;
    ListingState m_state;
    bool m_loading = false;
    bool m_loadingMore = false;
    ListingKinds::RowsArea m_rowsArea = ListingKinds::Nothing;
    QString m_searchText;
    QString m_qrText;
    std::optional<TitledItem> m_selectedSort;
    ListingFilterControllers m_filterControllers;
    QList<QObject *> m_filterOrder;
    PagedListModel *m_rows = nullptr;
    /// Counts initialisations: a metadata answer of an earlier one is dropped.
    int m_initialization = 0;
    /// True once pages are asked for after the latest metadata; the rows' status is followed only then.
    bool m_pagesRequested = false;
};
