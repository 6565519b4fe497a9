/*
 * Lays titles, subtitles and selection marks over a paged list without copying its rows. Search
 * and filter changes end in filterUpdate(), which hands both current values to the owner's
 * callback; typing gets there through a restartable timer, the other routes directly. Selection is
 * held as items rather than row numbers, so marks are worked out by the equality callback each
 * time a row is read and survive a reload of the list.
 */
#include "paged_selector_model.h"

#include "app/core/app_localizations.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

PagedSelectorModel::PagedSelectorModel(PagedListModel *list, Options options, QVariantList selection, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_list(list)
    , m_options(std::move(options))
    , m_selection(std::move(selection))
{
    setSourceModel(list);
    m_searchWorker.setSingleShot(true);
    m_searchWorker.setInterval(m_options.searchDelay);
    connect(&m_searchWorker, &QTimer::timeout, this, &PagedSelectorModel::filterUpdate);
}

void PagedSelectorModel::setSearchText(const QString &text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    Q_EMIT searchTextChanged();
    // Starting a running timer restarts it, so with a delay of 800 ms, changes at 0 and 500 ms
    // give one query at 1300 ms.
    m_searchWorker.start();
}

void PagedSelectorModel::clearSearch()
{
    // Stops a pending delayed query, which would otherwise run a second time after the immediate
    // one below.
    m_searchWorker.stop();
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        Q_EMIT searchTextChanged();
    }
    filterUpdate();
}

QVariantList PagedSelectorModel::filterValues() const
{
    QVariantList values;
    for (const SelectorFilter &filter : m_options.filterSpecifications) {
        values.append(QVariantMap{{u"key"_s, filter.key},
                                  {u"label"_s, localized(filter.labelKey)},
                                  {u"value"_s, m_filters.value(filter.key, QString()).toString()},
                                  {u"type"_s, u"Text"_s}});
    }
    return values;
}

void PagedSelectorModel::applyFilters(const QVariantMap &filters)
{
    m_filters = filters;
    Q_EMIT filtersChanged();
    filterUpdate();
}

void PagedSelectorModel::filterUpdate()
{
    if (m_options.filterUpdate) {
        m_options.filterUpdate(m_searchText, m_filters);
    }
}

void PagedSelectorModel::choose(int row)
{
    if (!m_list || row < 0 || row >= rowCount()) {
        return;
    }
    m_selection = {m_list->itemAt(row)};
    // All rows are announced because the previously selected items may sit at other rows. The
    // range check above guarantees at least one row, so both indexes are valid.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {SelectedRole});
    Q_EMIT chosen();
}

int PagedSelectorModel::selectedRow() const
{
    for (int row = 0; row < rowCount(); ++row) {
        // Asking through data() applies the same equality as the marks on screen. Only rows loaded
        // so far are searched, so a selected item on a later page gives −1.
        if (data(index(row, 0), SelectedRole).toBool()) {
            return row;
        }
    }
    return -1;
}

SelectorKeyAction::Action PagedSelectorModel::keyAction(int key, int modifiers, bool autoRepeat) const
{
    return m_options.landscape ? SelectorKeyAction::of(key, Qt::KeyboardModifiers(modifiers), autoRepeat)
                               : SelectorKeyAction::None;
}

qreal PagedSelectorModel::listHeight(qreal screenHeight, qreal statusBarHeight, qreal bottomBarHeight,
                                     qreal keyboardHeight) const
{
    return selectorListHeight(m_options.landscape, screenHeight, statusBarHeight, bottomBarHeight, keyboardHeight);
}

QVariant PagedSelectorModel::data(const QModelIndex &index, int role) const
{
    // Roles below TitleRole, the list's own item role among them, go straight to the source.
    // TitleRole is defined as one above ItemRole, which keeps the two ranges apart.
    if (role < TitleRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QIdentityProxyModel::data(index, role);
    }
    const QVariant item = QIdentityProxyModel::data(index, PagedListModel::ItemRole);
    switch (role) {
    case TitleRole:
        return m_options.title ? m_options.title(item) : QString();
    case SubtitleRole: {
        const std::optional<QString> subtitle = m_options.subtitle ? m_options.subtitle(item) : std::nullopt;
        // A missing subtitle becomes an invalid variant, so the view can tell it from an empty
        // text.
        return subtitle ? QVariant(*subtitle) : QVariant();
    }
    case SelectedRole:
        return m_options.itemEquality && std::ranges::any_of(m_selection, [&](const QVariant &selected) {
                   return m_options.itemEquality(selected, item);
               });
    default:
        return {};
    }
}

QHash<int, QByteArray> PagedSelectorModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(QHash<int, QByteArray>{{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {SelectedRole, "selected"}});
    return names;
}

void PagedSelectorModel::setLandscape(bool landscape)
{
    // The exchange stores the new value and returns the old one, so the signal goes out only on a
    // real change. keyAction() and listHeight() read the stored value at their next call.
    if (std::exchange(m_options.landscape, landscape) != landscape) {
        Q_EMIT landscapeChanged();
    }
}
