#pragma once

#include "api/models/titled_item.h"
#include "selector_rules.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

/// A titled item as the generic selector holds it: shared, so that a selection is told by identity.
using TitledItemRef = std::shared_ptr<const TitledItem>;

/**
 * @class GenericSelectorModel
 * The rows of the generic item selector: the selected items first (in the items' order), then the others,
 * narrowed by the search text (trimmed, case ignored, anywhere in the title) at every change. An item is
 * selected when the selection holds that very object; an equal-looking copy is not.
 *
 * The screen that opens the selector makes the model with the items and the current selection and hands
 * it to the view; the view binds `searchText`, shows `isEmpty`/`noResults` views, draws each row from the
 * roles `title`, `subtitle` and `selected`, and calls `choose(index)` on a tap. `chosen` then tells the
 * opener, which reads `selection()` (exactly the chosen item) and closes the selector.
 */
class GenericSelectorModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that opens the selector")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// @brief True while the trimmed search text is not empty (the search box offers to clear it).
    Q_PROPERTY(bool searchClearable READ searchClearable NOTIFY searchTextChanged)
    /// @brief The selector shows a search box and puts the focus into it when it opens.
    Q_PROPERTY(bool searchable READ searchable CONSTANT)
    /// @brief The orientation when the selector was opened; the view keeps it to the window's while open.
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY landscapeChanged)
    /// @brief No items at all: the view shows the caller's empty view.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rowsChanged)
    /// @brief Items exist but the search matches none: the view shows the no-results view.
    Q_PROPERTY(bool noResults READ noResults NOTIFY rowsChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, SelectedRole };
    Q_ENUM(Role)

    /// A subtitle for an item (the phone of a customer), or none.
    using Subtitle = std::function<std::optional<QString>(const TitledItem &)>;

    GenericSelectorModel(bool searchable, bool landscape, Subtitle subtitle = {}, QObject *parent = nullptr);

    /// The items in the caller's order and the current selection (empty, or the current item).
    void setItems(QList<TitledItemRef> items, QList<TitledItemRef> selection);
    [[nodiscard]] QList<TitledItemRef> selection() const { return m_selection; }

    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] bool searchClearable() const { return !m_searchText.trimmed().isEmpty(); }
    [[nodiscard]] bool searchable() const { return m_searchable; }
    [[nodiscard]] bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] bool noResults() const { return !m_items.isEmpty() && m_rows.isEmpty(); }

    /// The selection becomes the row's item alone; `chosen` follows.
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE SelectorKeyAction::Action keyAction(int key, int modifiers, bool autoRepeat) const;
    /// The least height of the list area: a quarter of the screen with a search box in landscape, else 0.
    Q_INVOKABLE qreal minimumListHeight(qreal screenHeight) const;
    /// The greatest height of the list area.
    Q_INVOKABLE qreal maximumListHeight(qreal screenHeight, qreal statusBarHeight, qreal bottomBarHeight,
                                        qreal keyboardHeight) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void searchTextChanged();
    void landscapeChanged();
    void rowsChanged();
    void chosen();

private:
    [[nodiscard]] QList<TitledItemRef> sortedItems() const;
    void filter();

    bool m_searchable;
    bool m_landscape;
    Subtitle m_subtitle;
    QList<TitledItemRef> m_items;
    QList<TitledItemRef> m_selection;
    QList<TitledItemRef> m_rows;
    QString m_searchText;
};
