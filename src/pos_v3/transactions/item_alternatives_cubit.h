#pragma once

#include "enums/pos_enums.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/domain_models/pos_item.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

/**
 * @class ItemAlternativesState
 * The initial state (with its loading flag), the loaded related items, or an error's text.
 */
struct ItemAlternativesState {
    Q_GADGET

    /// @brief Which state this is.
    Q_PROPERTY(Kind kind MEMBER kind)
    /// @brief The related items are being read.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief The loaded items as rows ("id", "title", "price", "quantity").
    Q_PROPERTY(QVariantList items READ itemList)
    /// @brief The error's text.
    Q_PROPERTY(QString message MEMBER message)

public:
    enum class Kind { Initial, Loaded, Error };
    Q_ENUM(Kind)

    Kind kind = Kind::Initial;
    bool isLoading = false;
    QList<POSItem> items;
    QString message;

    [[nodiscard]] static ItemAlternativesState initial(bool isLoading) { return {Kind::Initial, isLoading, {}, {}}; }
    [[nodiscard]] static ItemAlternativesState loaded(QList<POSItem> items)
    {
        return {Kind::Loaded, false, std::move(items), {}};
    }
    [[nodiscard]] static ItemAlternativesState error(QString message) { return {Kind::Error, false, {}, std::move(message)}; }

    [[nodiscard]] QVariantList itemList() const;
    bool operator==(const ItemAlternativesState &) const = default;
};

/**
 * @class ItemAlternativesCubit
 * Lists an item's alternative or equivalent items from the local store, completed with the price list,
 * for the item-replacement view. Codes the store does not know are left out.
 */
class ItemAlternativesCubit : public QObject
{
    Q_OBJECT

    /// @brief The view's state.
    Q_PROPERTY(ItemAlternativesState state READ state NOTIFY stateChanged)

public:
    ItemAlternativesCubit(POSItemRepository repository, QString priceList, POSItem item, QObject *parent = nullptr);

    [[nodiscard]] const ItemAlternativesState &state() const { return m_state; }

    /// Loading, then the related items of that kind in the order of their codes; any error becomes the
    /// error state with its text.
    QCoro::Task<> getAlternativeOrEquivalent(RelatedItemType type);
    /// Runs getAlternativeOrEquivalent without waiting (opening the view, switching its tab).
    Q_INVOKABLE void load(RelatedItemType type);

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(ItemAlternativesState state);

    Logger m_logger = makeLogger(QStringLiteral("ItemAlternativesCubit"));
    POSItemRepository m_repository;
    QString m_priceList;
    POSItem m_item;
    ItemAlternativesState m_state = ItemAlternativesState::initial(false);
};
