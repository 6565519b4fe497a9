#pragma once

#include "pos_v3/available_qty/picking_locations_cubit.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/transactions/row_list_model.h"
#include <QString>

#include <functional>

/**
 * @class PickingLocationSelection
 * The picking-location list of one cart line, paged by its own PickingLocationsCubit: the POS
 * profile's locations matching a search (every opening starts with an empty search), or the locations
 * holding the line's item with their quantities. The row of the line's current location is selected;
 * choosing a row hands it to the caller (who sets the line's location, or clears it when chosen
 * again) and the selection follows the line. A failed page is shown as a failure with a retry, never
 * as an empty list. Without a choice the list only shows.
 */
class PickingLocationSelection : public RowListModel<LocationsOut>
{
    Q_OBJECT
    /// @brief The search text, trimmed.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    /// @brief A page is being read.
    Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
    /// @brief The last page failed: the message shows with a retry.
    Q_PROPERTY(bool failed READ failed NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
    /// @brief The search found no location.
    Q_PROPERTY(bool noItems READ noItems NOTIFY statusChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, QtyRole, SelectedRole };
    Q_ENUM(Role)

    using Choice = std::function<void(const LocationsOut &location)>;
    enum class Source { ProfileSearch, ItemLocations };

    PickingLocationSelection(CartLinePtr line, POSClient client, QString posProfileId, Choice choice,
                             QObject *parent = nullptr, Source source = Source::ProfileSearch);

    [[nodiscard]] PickingLocationsCubit &cubit() { return m_cubit; }
    [[nodiscard]] QString searchText() const { return m_cubit.searchText(); }
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] bool noItems() const;

    /// Reads the first page.
    void load();
    /// Searches the trimmed text (nothing when it is the current one).
    Q_INVOKABLE void search(const QString &text);
    /// Reads the list again from its first page.
    Q_INVOKABLE void retry();
    /// Hands the location at that row to the caller, if it takes one.
    Q_INVOKABLE void choose(int row);
    /// The list's view has gone: the list goes too.
    Q_INVOKABLE void close();

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void searchTextChanged();
    void statusChanged();

private:
    [[nodiscard]] PagingController<LocationsOut> &pages();
    [[nodiscard]] const PagingController<LocationsOut> &pages() const;
    [[nodiscard]] PickingLocationsStatus status() const;

    Source m_source;
    CartLinePtr m_line;
    Choice m_choice;
    PickingLocationsCubit m_cubit;
};
