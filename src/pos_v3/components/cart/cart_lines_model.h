#pragma once

#include "pos_v3/domain_models/pos_cart.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>


/**
 * @class CartLinesModel
 * The rows of a cart's table (landscape) and list (portrait), one per line in cart order. It follows the
 * cart: a line added or removed becomes one inserted or removed row, and a line's quantity, rate,
 * discount or picking location changes only its own row. Amounts are the line's own: it charges its
 * `chargedRate` a unit, so that the rows add up to the cart's total before and after the server prices it.
 *
 * `lineToShow` names the row the cashier's last step made or changed: a line added (a replacement comes
 * as one), a line whose quantity or unit changed; never a line the server only priced again.
 */
class CartLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart's owner")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NumberRole = Qt::UserRole + 1,
        ItemCodeRole,
        TitleRole,
        /// The discount percent raised to 0, two decimals and "%".
        DiscountTextRole,
        /// The discount a unit is not 0: the row (or the discount cell) is marked.
        HasDiscountRole,
        /// The discount a unit is above 0: the unit price is struck through.
        UnitPriceStruckRole,
        QuantityTextRole,
        /// The charged rate with two decimals, a blank and the currency.
        RateTextRole,
        UnitPriceRole,
        PriceAfterDiscountRole,
        LineTotalRole,
        CurrencyRole,
        /// Empty without a picking location.
        PickingLocationRole,
        /// Given by an offer: shown dimmed, takes no input.
        FreeLineRole,
        /// Serial-tracked: the quantity buttons are grey and do nothing.
        QuantityLockedRole,
        OffersCountRole,
    };
    Q_ENUM(Role)

    explicit CartLinesModel(QObject *parent = nullptr);

    /// Follows another cart (a replaced transaction brings a new one); null shows no rows.
    void setCart(POSCart *cart);
    [[nodiscard]] POSCart *cart() const { return m_cart; }
    [[nodiscard]] CartLinePtr lineAt(int row) const;

    [[nodiscard]] int count() const { return static_cast<int>(m_lines.size()); }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// `percent` raised to 0 with two decimals and "%".
    [[nodiscard]] static QString displayedDiscount(double percent);

Q_SIGNALS:
    void countChanged();
    /// The row to bring into sight.
    void lineToShow(int row);

private:
    void follow();
    void resetTo(const QList<CartLinePtr> &lines);
    void watch(const CartLinePtr &line);
    void lineChanged(const CartLine *line);

    QPointer<POSCart> m_cart;
    QList<CartLinePtr> m_lines;
};

/**
 * @class CollapsedCartLinesModel
 * The portrait list's rows: the first `limit` while collapsed, all while expanded.
 */
class CollapsedCartLinesModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cart's owner")

public:
    static constexpr int CollapsedRows = 5;

    explicit CollapsedCartLinesModel(QObject *parent = nullptr);
    void setExpanded(bool expanded);

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_expanded = false;
};
