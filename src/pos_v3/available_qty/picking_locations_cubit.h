#pragma once

#include "app/core/logging.h"
#include "pos_v3/models/stock_models.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/transactions/paging_controller.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

/// The loading status of one picking-location list.
namespace PickingLocationsStatusNs
{
Q_NAMESPACE
enum class PickingLocationsStatus { initial, loading, loaded, error };
Q_ENUM_NS(PickingLocationsStatus)
} // namespace PickingLocationsStatusNs
using PickingLocationsStatusNs::PickingLocationsStatus;

/// The status of both picking-location lists and the message of the last failed page of either.
struct PickingLocationsState {
    Q_GADGET

    /// @brief The status of the item's locations.
    Q_PROPERTY(PickingLocationsStatusNs::PickingLocationsStatus getPickingLocationsStatus MEMBER getPickingLocationsStatus)
    /// @brief The status of the profile's locations matching the search.
    Q_PROPERTY(PickingLocationsStatusNs::PickingLocationsStatus searchPickingLocationsStatus MEMBER
                   searchPickingLocationsStatus)
    /// @brief The last failure's message ("" while there is none).
    Q_PROPERTY(QString errorMessage READ errorMessageText)

public:
    PickingLocationsStatus getPickingLocationsStatus = PickingLocationsStatus::initial;
    PickingLocationsStatus searchPickingLocationsStatus = PickingLocationsStatus::initial;
    std::optional<QString> errorMessage;

    [[nodiscard]] QString errorMessageText() const { return errorMessage.value_or(QString()); }
    bool operator==(const PickingLocationsState &) const = default;
};

/**
 * @class PickingLocationsCubit
 * Pages through picking locations from the server, 20 rows a page: those holding one item, and those
 * of the POS profile matching a search text. A failed page ends its list with an empty page and sets
 * that list's status to error.
 */
class PickingLocationsCubit : public QObject
{
    Q_OBJECT

    /// @brief The lists' state.
    Q_PROPERTY(PickingLocationsState state READ state NOTIFY stateChanged)
    /// @brief The item's locations read so far: "id", "title", "qty".
    Q_PROPERTY(QVariantList pickingLocations READ pickingLocationRows NOTIFY pickingLocationsChanged)
    /// @brief The matching profile locations read so far: "id", "title", "qty".
    Q_PROPERTY(QVariantList searchPickingLocations READ searchPickingLocationRows NOTIFY searchPickingLocationsChanged)

public:
    PickingLocationsCubit(QString itemCode, POSClient client, QString posProfileId, QObject *parent = nullptr);

    [[nodiscard]] const PickingLocationsState &state() const { return m_state; }
    [[nodiscard]] PagingController<LocationsOut> &pickingLocationsPagingController() { return m_itemLocations; }
    [[nodiscard]] const PagingController<LocationsOut> &pickingLocationsPagingController() const
    {
        return m_itemLocations;
    }
    [[nodiscard]] PagingController<LocationsOut> &searchPickingLocationsPagingController()
    {
        return m_searchLocations;
    }
    [[nodiscard]] const PagingController<LocationsOut> &searchPickingLocationsPagingController() const
    {
        return m_searchLocations;
    }
    [[nodiscard]] QVariantList pickingLocationRows() const;
    [[nodiscard]] QVariantList searchPickingLocationRows() const;
    [[nodiscard]] const QString &searchText() const { return m_search; }

    /// The page of the item's locations at the offset; a failure gives an empty page.
    QCoro::Task<QList<LocationsOut>> getPickingLocations(int offset);
    /// The page of the profile's locations matching the search text at the offset.
    QCoro::Task<QList<LocationsOut>> searchPickingLocations(int offset);
    /// Stores the trimmed text and reads the search list again, unless it equals the stored one.
    QCoro::Task<> searchPickingLocation(QString text);

    /// Reads the next page of the item's locations (the list's end, scrolled to).
    Q_INVOKABLE void loadMorePickingLocations();
    /// Reads the next page of the search list.
    Q_INVOKABLE void loadMoreSearchPickingLocations();
    /// Runs searchPickingLocation without waiting (the search field).
    Q_INVOKABLE void search(const QString &text);

Q_SIGNALS:
    void stateChanged();
    void pickingLocationsChanged();
    void searchPickingLocationsChanged();

private:
    void emitState(PickingLocationsState state);
    /// Emits the list's status (and message on failure) and yields the page's locations.
    using PageCall = std::function<QCoro::Task<ApiResult<PickingLocationOut>>()>;
    QCoro::Task<QList<LocationsOut>> fetchPage(PageCall call, PickingLocationsStatus PickingLocationsState::*status);

    Logger m_logger = makeLogger(QStringLiteral("PickingLocationsCubit"));
    QString m_itemCode;
    /// Shared with the calls in flight: a finished call's frame may still touch its client after the
    /// awaiting side has moved on, so no call owns the only copy.
    std::shared_ptr<const POSClient> m_client;
    QString m_posProfileId;
    QString m_search;
    PickingLocationsState m_state;
    PagingController<LocationsOut> m_itemLocations;
    PagingController<LocationsOut> m_searchLocations;
};
