#include "picking_location_selection.h"

#include "app/app_localizations.h"
#include "app/coroutines.h"

using namespace Qt::StringLiterals;

PickingLocationSelection::PickingLocationSelection(CartLinePtr line, POSClient client, QString posProfileId,
                                                   Choice choice, QObject *parent)
    : RowListModel(parent)
    , m_line(std::move(line))
    , m_choice(std::move(choice))
    , m_cubit(m_line->id(), std::move(client), std::move(posProfileId))
{
    connect(&m_cubit, &PickingLocationsCubit::searchPickingLocationsChanged, this,
            [this] { replaceRows(m_cubit.searchPickingLocationsPagingController().items()); });
    connect(&m_cubit, &PickingLocationsCubit::stateChanged, this, &PickingLocationSelection::statusChanged);
    connect(m_line.get(), &CartLine::pickingLocationChanged, this, [this] {
        if (!rows().isEmpty()) {
            Q_EMIT dataChanged(index(0), index(int(rows().size()) - 1), {SelectedRole});
        }
    });
}

bool PickingLocationSelection::loading() const
{
    return m_cubit.state().searchPickingLocationsStatus == PickingLocationsStatus::loading;
}

bool PickingLocationSelection::failed() const
{
    return m_cubit.state().searchPickingLocationsStatus == PickingLocationsStatus::error;
}

QString PickingLocationSelection::errorMessage() const
{
    if (!failed()) {
        return {};
    }
    const QString message = m_cubit.state().errorMessageText();
    return message.isEmpty() ? AppLocalizations::instance()->translate(u"error"_s) : message;
}

bool PickingLocationSelection::noItems() const
{
    return m_cubit.state().searchPickingLocationsStatus == PickingLocationsStatus::loaded && rows().isEmpty();
}

void PickingLocationSelection::load()
{
    runDetached(m_cubit.searchPickingLocationsPagingController().refresh());
}

void PickingLocationSelection::search(const QString &text)
{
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

void PickingLocationSelection::choose(int row)
{
    if (row >= 0 && row < rows().size()) {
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
    const auto &pages = m_cubit.searchPickingLocationsPagingController();
    return !parent.isValid() && !pages.isLastPage() && !pages.isLoading() && !failed();
}

void PickingLocationSelection::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent)) {
        m_cubit.loadMoreSearchPickingLocations();
    }
}
