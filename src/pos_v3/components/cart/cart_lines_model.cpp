/*
 * Keeps its own copy of a cart's line list and serves it to views as rows of ready-made texts and
 * flags. When the cart reports a change, that copy is compared with the cart's list to find out
 * whether a line was appended, one was removed, or the rows must be reset. Signals of the single
 * lines refresh their own row or ask for it to be shown. The second model filters by row position
 * and lets through just the first rows until it is expanded.
 */
#include "cart_lines_model.h"

#include "pos/decimal_text.h"

#include "api/models/money.h"
#include "pos_v3/domain_models/pos_cart.h"

#include <algorithm>
#include <cmath>

namespace
{
/// An amount of a row, rounded by the cart's rule, so that the rows show what the totals add up.
QString amountText(double amount)
{
    return DecimalText::fixed(DoubleExtensionHelper::toPrecision(amount));
}
} // namespace

CartLinesModel::CartLinesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CartLinesModel::setCart(POSCart *cart)
{
    if (cart == m_cart) {
        return;
    }
    if (m_cart) {
        disconnect(m_cart, nullptr, this, nullptr);
    }
    m_cart = cart;
    resetTo(cart ? cart->lines() : QList<CartLinePtr>{});
    Q_EMIT countChanged();
    if (cart) {
        connect(cart, &POSCart::linesChanged, this, &CartLinesModel::follow);
        connect(cart, &QObject::destroyed, this, [this] { setCart(nullptr); });
    }
}

// The old lines are disconnected while `m_lines` still holds them, as replacing the list may
// release the last reference. Without this, a line in both lists would be watched twice and signal
// each change twice.
void CartLinesModel::resetTo(const QList<CartLinePtr> &lines)
{
    beginResetModel();
    for (const auto &line : std::as_const(m_lines)) {
        disconnect(line.get(), nullptr, this, nullptr);
    }
    m_lines = lines;
    for (const auto &line : std::as_const(m_lines)) {
        watch(line);
    }
    endResetModel();
}

CartLinePtr CartLinesModel::lineAt(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines.at(row) : nullptr;
}

void CartLinesModel::watch(const CartLinePtr &line)
{
    // The raw pointer serves only to find the line's row when a signal comes, since row numbers
    // shift on removals. Capturing the shared pointer instead would let the line's own connections
    // keep it alive.
    const CartLine *watched = line.get();
    const auto changed = [this, watched] { lineChanged(watched); };
    connect(watched, &CartLine::amountsChanged, this, changed);
    connect(watched, &CartLine::baseRateChanged, this, changed);
    connect(watched, &CartLine::pickingLocationChanged, this, changed);
    // Asks for the row to be shown but emits no `dataChanged`; refreshing is left to the three
    // signals above.
    const auto edited = [this, watched] {
        const auto found = std::ranges::find(m_lines, watched, &CartLinePtr::get);
        if (found != m_lines.end()) {
            Q_EMIT lineToShow(static_cast<int>(found - m_lines.begin()));
        }
    };
    connect(watched, &CartLine::enteredQuantityChanged, this, edited);
    connect(watched, &CartLine::selectedUOMChanged, this, edited);
}

void CartLinesModel::lineChanged(const CartLine *line)
{
    const auto found = std::ranges::find(m_lines, line, &CartLinePtr::get);
    if (found != m_lines.end()) {
        const QModelIndex changed = index(static_cast<int>(found - m_lines.begin()));
        Q_EMIT dataChanged(changed, changed);
    }
}

void CartLinesModel::follow()
{
    const QList<CartLinePtr> &now = m_cart->lines();
    const qsizetype before = m_lines.size();
    if (now == m_lines) {
        return;
    }
    // The cart appends one line or removes one at a time; anything else is a new set of lines.
    qsizetype same = 0;
    // `same` ends as the length of the common beginning, so it is also the row of the first
    // difference.
    while (same < now.size() && same < before && now.at(same) == m_lines.at(same)) {
        ++same;
    }
    if (now.size() == before + 1 && same == before) {
        const int row = static_cast<int>(before);
        beginInsertRows({}, row, row);
        m_lines.append(now.constLast());
        watch(now.constLast());
        endInsertRows();
        Q_EMIT lineToShow(row);
    } else if (now.size() + 1 == before && std::equal(now.cbegin() + same, now.cend(), m_lines.cbegin() + same + 1)) {
        // With A B C D becoming A B D, `same` is 2 and the rest, D, matches the old list from row
        // 3 on: row 2 was removed.
        const int row = static_cast<int>(same);
        beginRemoveRows({}, row, row);
        disconnect(m_lines.at(row).get(), nullptr, this, nullptr);
        m_lines.removeAt(row);
        endRemoveRows();
        // The rows after it move up: their numbers change with them.
        if (row < m_lines.size()) {
            // Removing row 2 of four turns the former number 4 into 3. A filter model on top also
            // tests these rows again on this signal, so one that moved up within its limit can
            // appear.
            Q_EMIT dataChanged(index(row), index(static_cast<int>(m_lines.size()) - 1), {NumberRole});
        }
    } else {
        // A line exchanged for another lands here too, as the size stays the same.
        resetTo(now);
    }
    Q_EMIT countChanged();
}

int CartLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QString CartLinesModel::displayedDiscount(double percent)
{
    return DecimalText::fixed(std::max(0.0, percent)) + u'%';
}

QVariant CartLinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const CartLine &line = *m_lines.at(index.row());
    const double discount = line.enteredDiscountValue();
    const double charged = line.chargedRate();
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case ItemCodeRole:
        return line.id();
    case TitleRole:
        return line.title();
    case DiscountTextRole:
        return displayedDiscount(line.enteredDiscountPercent());
    case HasDiscountRole:
        // A negative discount counts here but strikes no unit price, and its percent is shown as
        // zero.
        return discount != 0;
    case UnitPriceStruckRole:
        return discount > 0;
    case QuantityTextRole:
        return DecimalText::plain(line.enteredQuantity());
    case RateTextRole:
        return QString(amountText(charged) + u' ' + line.values().currency.title);
    case UnitPriceRole:
        return amountText(line.baseRate());
    case PriceAfterDiscountRole:
        // Takes the included taxes out of the charged rate: 115 with 15 percent included gives 115
        // / 1.15 = 100.
        return amountText(charged / (1 + line.taxesPercentIncluded() / 100));
    case LineTotalRole:
        // The sign is dropped: a total of -30 shows as 30.
        return amountText(std::abs(line.lineTotal()));
    case CurrencyRole:
        return line.values().currency.title;
    case PickingLocationRole:
        return line.pickingLocation() ? line.pickingLocation()->title : QString();
    case FreeLineRole:
        return line.values().isOfferLine;
    case QuantityLockedRole:
        return line.item().isSerialRequired;
    case OffersCountRole:
        return static_cast<int>(line.values().offers.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> CartLinesModel::roleNames() const
{
    return {
        {NumberRole, "number"},
        {ItemCodeRole, "itemCode"},
        {TitleRole, "title"},
        {DiscountTextRole, "discountText"},
        {HasDiscountRole, "hasDiscount"},
        {UnitPriceStruckRole, "unitPriceStruck"},
        {QuantityTextRole, "quantityText"},
        {RateTextRole, "rateText"},
        {UnitPriceRole, "unitPrice"},
        {PriceAfterDiscountRole, "priceAfterDiscount"},
        {LineTotalRole, "lineTotal"},
        {CurrencyRole, "currency"},
        {PickingLocationRole, "pickingLocation"},
        {FreeLineRole, "freeLine"},
        {QuantityLockedRole, "quantityLocked"},
        {OffersCountRole, "offersCount"},
    };
}

CollapsedCartLinesModel::CollapsedCartLinesModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void CollapsedCartLinesModel::setExpanded(bool expanded)
{
    if (expanded != m_expanded) {
        // Set before the filter is invalidated, because that call runs `filterAcceptsRow`, which
        // reads it.
        m_expanded = expanded;
        invalidateRowsFilter();
    }
}

bool CollapsedCartLinesModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return m_expanded || sourceRow < CollapsedRows;
}
