/*
 * Shows one of the cubit's two paged location lists as model rows, the source being fixed at
 * construction. Loading, searching and fetching more only start a read; its result arrives through
 * the cubit's signals, which replace the rows and refresh the status. A chosen row goes out
 * through the callback, and the selection mark changes only when the line itself reports a new
 * location.
 */
#include "picking_location_selection.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"

using namespace Qt::StringLiterals;

// The line must not be null. The cubit reads the id from m_line because the parameter has been
// moved from by then, which requires m_line to be declared before m_cubit.
PickingLocationSelection::PickingLocationSelection(CartLinePtr line, POSClient client, QString posProfileId,
                                                   Choice choice, QObject *parent, Source source)
    : RowListModel(parent)
    , m_source(source)
    , m_line(std::move(line))
    , m_choice(std::move(choice))
    , m_cubit(m_line->id(), std::move(client), std::move(posProfileId))
{
    connect(&m_cubit,
            m_source == Source::ProfileSearch ? &PickingLocationsCubit::searchPickingLocationsChanged
                                              : &PickingLocationsCubit::pickingLocationsChanged,
            this, [this] {
                replaceRows(pages().items());
                // Whether the list is empty follows its rows too.
                Q_EMIT statusChanged();
            });
    connect(&m_cubit, &PickingLocationsCubit::stateChanged, this, &PickingLocationSelection::statusChanged);
    connect(m_line.get(), &CartLine::pickingLocationChanged, this, [this] {
        // An empty list has no valid index range to report. Otherwise all rows are refreshed, 0 to
        // 4 for five rows, since one row may lose the mark while another gains it.
        if (!rows().isEmpty()) {
            Q_EMIT dataChanged(index(0), index(int(rows().size()) - 1), {SelectedRole});
        }
    });
}

// Pages and status are both picked by m_source, so the rows and the loading or failure flags
// always describe the same list.
PagingController<LocationsOut> &PickingLocationSelection::pages()
{
    return m_source == Source::ProfileSearch ? m_cubit.searchPickingLocationsPagingController()
                                             : m_cubit.pickingLocationsPagingController();
}

const PagingController<LocationsOut> &PickingLocationSelection::pages() const
{
    return m_source == Source::ProfileSearch ? m_cubit.searchPickingLocationsPagingController()
                                             : m_cubit.pickingLocationsPagingController();
}

PickingLocationsStatus PickingLocationSelection::status() const
{
    return m_source == Source::ProfileSearch ? m_cubit.state().searchPickingLocationsStatus
                                             : m_cubit.state().getPickingLocationsStatus;
}

bool PickingLocationSelection::loading() const
{
    return status() == PickingLocationsStatus::loading;
}

bool PickingLocationSelection::failed() const
{
    return status() == PickingLocationsStatus::error;
}

QString PickingLocationSelection::errorMessage() const
{
    if (!failed()) {
        return {};
    }
    const QString message = m_cubit.state().errorMessageText();
    return message.isEmpty() ? AppLocalizations::instance()->translate(u"error"_s) : message;
}

// An empty list counts as a finding only once loaded; while loading or after a failure it says
// nothing about the locations.
bool PickingLocationSelection::noItems() const
{
    return status() == PickingLocationsStatus::loaded && rows().isEmpty();
}

void PickingLocationSelection::load()
{
    runDetached(pages().refresh());
}

void PickingLocationSelection::search(const QString &text)
{
    // The list of the item's own locations has no search, so the text is dropped.
    if (m_source != Source::ProfileSearch) {
        return;
    }
    // Reading the text before and after the call means the signal goes out only for a real change
    // that the cubit has taken by the time runDetached returns.
    const QString before = searchText();
    runDetached(m_cubit.searchPickingLocation(text));
    if (searchText() != before) {
        Q_EMIT searchTextChanged();
    }
}

void PickingLocationSelection::retry()
{
    load();
}

void PickingLocationSelection::close()
{
    // The view may still be inside its call to this object, so deletion waits for the event loop.
    deleteLater();
}

void PickingLocationSelection::choose(int row)
{
    // With three rows only 0 to 2 pass; -1 or an outdated row is ignored.
    if (m_choice && row >= 0 && row < rows().size()) {
        m_choice(rows().at(row));
    }
}

QVariant PickingLocationSelection::data(const QModelIndex &index, int role) const
{
    const LocationsOut *found = rowAt(index);
    if (!found) {
        return {};
    }
    const LocationsOut &location = *found;
    switch (role) {
    case Qt::DisplayRole:
    case IdRole:
        return location.id;
    case TitleRole:
        return location.title;
    case QtyRole:
        return location.qty;
    case SelectedRole: {
        const auto &current = m_line->pickingLocation();
        // Locations are compared by id, so the mark survives the rows being replaced by fresh
        // copies. A line without a location marks no row.
        return current.has_value() && current->id == location.id;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PickingLocationSelection::roleNames() const
{
    return {{IdRole, "locationId"}, {TitleRole, "title"}, {QtyRole, "qty"}, {SelectedRole, "selected"}};
}

bool PickingLocationSelection::canFetchMore(const QModelIndex &parent) const
{
    // A failed page blocks further fetching, otherwise a view at the end of the list could keep
    // repeating the failing read; retry() starts over instead. The loading check prevents two
    // reads of the next page at once.
    return !parent.isValid() && !pages().isLastPage() && !pages().isLoading() && !failed();
}

void PickingLocationSelection::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) {
        runDetached(pages().fetchNextPage());
    }
}
