#pragma once

#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/transactions/item_alternatives_cubit.h"
#include "pos_v3/transactions/row_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class POSDatabaseController;

/**
 * @class ItemReplacementDialog
 * The related items of one item from the local catalogue (its alternatives or, on the other tab, its
 * equivalents), as rows to add, look at, check the stock of elsewhere, or, when the dialog was opened
 * for a cart line, to replace that line with. A row without stock cannot be added; replacing is offered
 * for a line whatever the related item's stock (the cart's own checks then speak). The dialog asks to close after info, add and replace.
 */
class ItemReplacementDialog : public RowListModel<POSItem>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the item card, the item details or a cart line")

    Q_PROPERTY(ItemAlternativesState state READ state NOTIFY stateChanged)
    /// @brief The alternatives tab is selected (else the equivalents tab).
    Q_PROPERTY(bool alternativesSelected READ alternativesSelected NOTIFY stateChanged)
    /// @brief The related items are being read.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    /// @brief The related items of the selected tab are read and listed.
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    /// @brief The related items could not be read: `errorMessage` says why.
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    /// @brief Rows offer the info button.
    Q_PROPERTY(bool hasInfo READ hasInfo CONSTANT)
    /// @brief Opened for a cart line: rows offer "replace".
    Q_PROPERTY(bool canReplace READ canReplace CONSTANT)

public:
    enum Role { ItemIdRole = Qt::UserRole + 1, TitleRole, QuantityTextRole, PriceTextRole, CanAddRole };
    Q_ENUM(Role)

    struct Actions {
        /// Adds a related item to the cart.
        std::function<QCoro::Task<>(SearchItemResult)> add;
        /// Shows a related item's details; no info button without it.
        std::function<void(SearchItemResult)> info;
        /// Replaces the line by a related item; needed with a line.
        std::function<QCoro::Task<>(CartLinePtr, POSItem)> replace;
        /// Shows a related item's stock in the other warehouses.
        std::function<void(const POSItem &)> stock;
    };

    ItemReplacementDialog(POSDatabaseController &database, QString priceList, QString currency, POSItem item,
                          CartLinePtr line, Actions actions, QObject *parent = nullptr);

    [[nodiscard]] const ItemAlternativesState &state() const;
    [[nodiscard]] bool alternativesSelected() const { return m_type == RelatedItemType::Alternative; }
    [[nodiscard]] bool loading() const { return state().isLoading; }
    [[nodiscard]] bool loaded() const { return state().kind == ItemAlternativesState::Kind::Loaded; }
    [[nodiscard]] bool failed() const { return state().kind == ItemAlternativesState::Kind::Error; }
    [[nodiscard]] QString errorMessage() const { return state().message; }
    [[nodiscard]] bool hasInfo() const { return bool(m_actions.info); }
    [[nodiscard]] bool canReplace() const { return m_line != nullptr; }

    /// Reads the alternatives (the dialog opening).
    QCoro::Task<> start();
    void load();
    /// Selects a tab and reads its items again, also when it was selected.
    Q_INVOKABLE void selectAlternatives();
    Q_INVOKABLE void selectEquivalents();
    Q_INVOKABLE void showInfo(int row);
    Q_INVOKABLE void showStock(int row);
    /// `waitForCart`: the dialog closes once the cart has taken the item (landscape), else at once
    /// (portrait, where the cart may open its line editor).
    QCoro::Task<> addRow(int row, bool waitForCart);
    QCoro::Task<> replaceRow(int row, bool waitForCart);
    Q_INVOKABLE void add(int row, bool waitForCart);
    Q_INVOKABLE void replace(int row, bool waitForCart);
    /// The dialog closed.
    Q_INVOKABLE void close();

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void stateChanged();
    void closeRequested();

private:
    [[nodiscard]] std::optional<POSItem> itemAt(int row) const;
    void select(RelatedItemType type);
    QCoro::Task<> read(RelatedItemType type);
    QCoro::Task<> runThenClose(QCoro::Task<> action, bool waitForCart);

    QString m_currency;
    CartLinePtr m_line;
    Actions m_actions;
    RelatedItemType m_type = RelatedItemType::Alternative;
    std::unique_ptr<ItemAlternativesCubit> m_cubit;
    POSDatabaseController &m_database;
    QString m_priceList;
    POSItem m_item;
};
