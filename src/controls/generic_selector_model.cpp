/*
 * Serves the rows of a flat list from `m_rows`, which `filter()` rebuilds from the items, the
 * selection and the search text. `setItems()` and `setSearchText()` both end there, while
 * `choose()` only replaces the selection, so the rows keep their places until the next rebuild
 * moves the chosen item to the top.
 */
#include "generic_selector_model.h"

#include "app_theme/string_extensions.h"

#include <utility>

GenericSelectorModel::GenericSelectorModel(bool searchable, bool landscape, Subtitle subtitle, QObject *parent)
    : QAbstractListModel(parent)
    , m_searchable(searchable)
    , m_landscape(landscape)
    , m_subtitle(std::move(subtitle))
{
}

void GenericSelectorModel::setItems(QList<TitledItemRef> items, QList<TitledItemRef> selection)
{
    m_items = std::move(items);
    m_selection = std::move(selection);
    filter();
}

void GenericSelectorModel::setSearchText(const QString &text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    // Emitted before the rows are rebuilt, so a handler of this signal still sees the old rows;
    // `rowsChanged` tells when the new ones are in place.
    Q_EMIT searchTextChanged();
    filter();
}

// Selected items go in at `insertAt`, which moves on with each one, so both groups keep their
// order: A, B, C, D with A and C selected become A, C, B, D. A selected item missing from
// `m_items` gets no row.
QList<TitledItemRef> GenericSelectorModel::sortedItems() const
{
    QList<TitledItemRef> sorted;
    qsizetype insertAt = 0;
    for (const TitledItemRef &item : m_items) {
        if (m_selection.contains(item)) {
            sorted.insert(insertAt++, item);
        } else {
            sorted.append(item);
        }
    }
    return sorted;
}

void GenericSelectorModel::filter()
{
    const QString search = m_searchText.trimmed();
    QList<TitledItemRef> rows = sortedItems();
    if (!search.isEmpty()) {
        rows.removeIf([&](const TitledItemRef &item) { return !StringExtensions::containsIgnoreCase(item->title, search); });
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT rowsChanged();
}

void GenericSelectorModel::choose(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    m_selection = {m_rows.at(row)};
    // The whole list is refreshed because the row that lost the selection is not tracked; the
    // check above proves that there is at least one row, so the last index is valid.
    Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
    Q_EMIT chosen();
}

SelectorKeyAction::Action GenericSelectorModel::keyAction(int key, int modifiers, bool autoRepeat) const
{
    return SelectorKeyAction::of(key, Qt::KeyboardModifiers(modifiers), autoRepeat);
}

qreal GenericSelectorModel::minimumListHeight(qreal screenHeight) const
{
    return m_searchable && m_landscape ? screenHeight / 4 : 0;
}

qreal GenericSelectorModel::maximumListHeight(qreal screenHeight, qreal statusBarHeight, qreal bottomBarHeight,
                                              qreal keyboardHeight) const
{
    return selectorListHeight(m_landscape, screenHeight, statusBarHeight, bottomBarHeight, keyboardHeight);
}

int GenericSelectorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GenericSelectorModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TitledItemRef &item = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item->title;
    case SubtitleRole: {
        // The callback is optional, and calling an empty `std::function` would throw.
        const std::optional<QString> subtitle = m_subtitle ? m_subtitle(*item) : std::nullopt;
        return subtitle ? QVariant(*subtitle) : QVariant();
    }
    case SelectedRole:
        return m_selection.contains(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> GenericSelectorModel::roleNames() const
{
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {SelectedRole, "selected"}};
}

void GenericSelectorModel::setLandscape(bool landscape)
{
    if (std::exchange(m_landscape, landscape) != landscape) {
        Q_EMIT landscapeChanged();
    }
}
