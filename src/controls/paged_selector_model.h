#pragma once

#include "paged_list_model.h"
#include "selector_rules.h"

#include <QIdentityProxyModel>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

/// A text filter the paged selector offers: its key and the translation key of its label.
struct SelectorFilter {
    QString key;
    QString labelKey;
};

/**
 * @class PagedSelectorModel
 * The paged item selector over its owner's `PagedListModel`: each row adds `title`, `subtitle` and
 * `selected` to the list's `item`. The owner gives how to title an item, how to tell two items are the
 * same (a row loaded again as another object stays selected), the filters it offers and the query update
 * (search text and filters), which re-runs its query and refreshes the list.
 *
 * The view binds the search box to `searchText` (the query runs 800 ms after the last change; its clear
 * button calls `clearSearch()`, which runs it at once), shows the filter button when `hasFilters`, opens
 * the filter screen with `filterValues()` and hands its answer to `applyFilters`, sizes the list with
 * `listHeight`, forwards keys to `keyAction` (landscape only) and calls `choose(index)` on a tap; `chosen`
 * then tells the opener, which reads `selection()`.
 */
class PagedSelectorModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that opens the selector")
    Q_PROPERTY(PagedListModel *list READ list CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// @brief True while the trimmed search text is not empty (the search box offers to clear it).
    Q_PROPERTY(bool searchClearable READ searchClearable NOTIFY searchTextChanged)
    /// @brief The applied filters, filter key to text.
    Q_PROPERTY(QVariantMap filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(bool hasFilters READ hasFilters CONSTANT)
    /// @brief The orientation when the selector was opened (the view keeps it to the window's while open);
    /// keys reach the selector only in landscape.
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY landscapeChanged)

public:
    enum Role { TitleRole = PagedListModel::ItemRole + 1, SubtitleRole, SelectedRole };
    Q_ENUM(Role)

    static constexpr std::chrono::milliseconds SearchDelay{800};

    struct Options {
        std::function<QString(const QVariant &)> title;
        std::function<std::optional<QString>(const QVariant &)> subtitle;
        /// Whether two items are the same item (required: without it nothing shows as selected).
        std::function<bool(const QVariant &, const QVariant &)> itemEquality;
        QList<SelectorFilter> filterSpecifications;
        /// Runs the owner's query again with the search text and the filters.
        std::function<void(const QString &, const QVariantMap &)> filterUpdate;
        bool landscape = false;
        std::chrono::milliseconds searchDelay = SearchDelay;
    };

    PagedSelectorModel(PagedListModel *list, Options options, QVariantList selection, QObject *parent = nullptr);

    [[nodiscard]] PagedListModel *list() const { return m_list; }
    [[nodiscard]] QVariantList selection() const { return m_selection; }
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] bool searchClearable() const { return !m_searchText.trimmed().isEmpty(); }
    [[nodiscard]] QVariantMap filters() const { return m_filters; }
    [[nodiscard]] bool hasFilters() const { return !m_options.filterSpecifications.isEmpty(); }
    [[nodiscard]] bool landscape() const { return m_options.landscape; }
    void setLandscape(bool landscape);

    /// Empties the search text and runs the query at once.
    Q_INVOKABLE void clearSearch();
    /// The filter screen's specifications, which start with the filters in force: each filter's "key", its
    /// translated "label", its applied "value" (or "") and the "type" "Text".
    Q_INVOKABLE QVariantList filterValues() const;
    /// Takes the filter screen's answer (filter key to text) and runs the query.
    Q_INVOKABLE void applyFilters(const QVariantMap &filters);
    /// The selection becomes the row's item alone; `chosen` follows.
    Q_INVOKABLE void choose(int row);
    /// The first row that shows a selected item; −1 when none does.
    Q_INVOKABLE int selectedRow() const;
    Q_INVOKABLE SelectorKeyAction::Action keyAction(int key, int modifiers, bool autoRepeat) const;
    /// The fixed height of the list area.
    Q_INVOKABLE qreal listHeight(qreal screenHeight, qreal statusBarHeight, qreal bottomBarHeight, qreal keyboardHeight) const;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void searchTextChanged();
    void filtersChanged();
    void landscapeChanged();
    void chosen();

private:
    void filterUpdate();

    QPointer<PagedListModel> m_list;
    Options m_options;
    QVariantList m_selection;
    QString m_searchText;
    QVariantMap m_filters;
    QTimer m_searchWorker;
};
