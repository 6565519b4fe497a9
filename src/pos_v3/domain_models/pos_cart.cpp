#include "pos_cart.h"

#include "api/models/money.h"

#include <algorithm>
#include <cmath>

POSCart::POSCart(QList<CartLinePtr> lines, double discountPercent, QObject *parent)
    : QObject(parent)
    , m_discountPercent(discountPercent)
    , m_ownDiscountPercent(discountPercent)
{
    replaceLines(lines);
}

void POSCart::setDiscountPercent(double percent)
{
    m_ownDiscountPercent = percent;
    if (percent == m_discountPercent) {
        return;
    }
    m_discountPercent = percent;
    Q_EMIT totalsChanged();
}

void POSCart::takeServerDiscount(double percent, double amount)
{
    if (percent == m_discountPercent && m_discountAmount == amount) {
        return;
    }
    m_discountPercent = percent;
    m_discountAmount = amount;
    Q_EMIT totalsChanged();
}

void POSCart::setDiscountAmount(std::optional<double> amount)
{
    if (amount == m_discountAmount) {
        return;
    }
    m_discountAmount = amount;
    Q_EMIT totalsChanged();
}

void POSCart::setFetched(const FetchedTotals &fetched)
{
    if (fetched == m_fetched) {
        return;
    }
    m_fetched = fetched;
    Q_EMIT totalsChanged();
}

void POSCart::attach(const CartLinePtr &line)
{
    connect(line.get(), &CartLine::amountsChanged, this, &POSCart::totalsChanged);
}

void POSCart::detach(const CartLinePtr &line)
{
    disconnect(line.get(), nullptr, this, nullptr);
}

namespace
{
bool mergesWith(const CartLine &existing, const CartLine &added)
{
    const auto &here = existing.pickingLocation();
    const auto &there = added.pickingLocation();
    return existing.id() == added.id() && existing.item().defaultUOM == added.item().defaultUOM
        && existing.selectedUOM() == added.selectedUOM() && here.has_value() == there.has_value()
        && (!here || here->id == there->id);
}
} // namespace

void POSCart::addLine(const CartLinePtr &line, bool allowMergeWithExistingLine)
{
    const bool tryMerge = !m_lines.isEmpty() && !line->item().isSerialRequired && !line->item().isBatchRequired
        && allowMergeWithExistingLine;
    if (tryMerge) {
        for (const auto &existing : std::as_const(m_lines)) {
            if (mergesWith(*existing, *line)) {
                existing->increaseQuantity();
                return;
            }
        }
    }
    m_lines.append(line);
    attach(line);
    Q_EMIT linesChanged();
    Q_EMIT totalsChanged();
    Q_EMIT lineAdded(line);
}

void POSCart::takeLineAt(qsizetype index)
{
    const CartLinePtr line = m_lines.takeAt(index);
    detach(line);
    Q_EMIT linesChanged();
    Q_EMIT totalsChanged();
    Q_EMIT lineRemoved(line);
}

void POSCart::removeLine(const CartLinePtr &line)
{
    const qsizetype index = m_lines.indexOf(line);
    if (index >= 0) {
        takeLineAt(index);
    }
}

void POSCart::removeLineAt(qsizetype index)
{
    if (index >= 0 && index < m_lines.size()) {
        takeLineAt(index);
    }
}

void POSCart::replaceLines(const QList<CartLinePtr> &lines)
{
    for (const auto &line : std::as_const(m_lines)) {
        detach(line);
    }
    m_lines = lines;
    for (const auto &line : std::as_const(m_lines)) {
        attach(line);
    }
    Q_EMIT linesChanged();
    Q_EMIT totalsChanged();
}

void POSCart::updateFetchedData(double discountPercent, double grandTotal, double outstandingAmount,
                                std::optional<double> netTotal, std::optional<double> total,
                                std::optional<double> totalTaxes, std::optional<double> advancePaid)
{
    m_discountPercent = discountPercent;
    m_ownDiscountPercent = discountPercent;
    m_fetched = {netTotal, total, grandTotal, advancePaid, outstandingAmount, totalTaxes};
    Q_EMIT totalsChanged();
}

void POSCart::clearFetchedData()
{
    setFetched({});
}

QList<POSCart::UserLine> POSCart::userLines() const
{
    // An item that another document's offer gave (a loaded quotation's gift names the quotation's line)
    // came with the lines the user took over; only the offers of this transaction come and go with it.
    const auto isFree = [](const CartLine &line) {
        const CartLineValues &values = line.values();
        return values.isOfferLine && !(values.isGivenItem && values.returnedLineId);
    };
    QList<UserLine> kept;
    QList<const CartLine *> moved;
    for (const auto &line : m_lines) {
        if (!isFree(*line)) {
            kept.append({line, line->enteredQuantity()});
        } else if (!line->values().isGivenItem) {
            moved.append(line.get());
        }
    }
    // Only a quantity that an offer moved out of the user's line goes back to it, to the line it names,
    // else to the first of its item; an item the offer gives on top was never the user's, and folding
    // it in would grow the line on each validation.
    for (const CartLine *freeLine : std::as_const(moved)) {
        const auto named = [&](const UserLine &user) {
            const std::optional<QString> &itemId = user.line->values().itemId;
            return itemId && itemId == freeLine->values().discountedQuantityFrom;
        };
        auto target = std::ranges::find_if(kept, named);
        if (target == kept.end()) {
            target = std::ranges::find_if(kept, [&](const UserLine &user) {
                return user.line->id() == freeLine->id() && !user.line->values().isOfferLine;
            });
        }
        if (target != kept.end()) {
            target->quantity += freeLine->enteredQuantity();
        }
    }
    return kept;
}

void POSCart::removeFreeOfferLines()
{
    const QList<UserLine> kept = userLines();
    for (const UserLine &user : kept) {
        user.line->setEnteredQuantity(user.quantity);
    }
    const QList<CartLinePtr> lines = m_lines;
    for (const auto &line : lines) {
        if (std::ranges::none_of(kept, [&](const UserLine &user) { return user.line == line; })) {
            removeLine(line);
        }
    }
}

void POSCart::resetItemDiscount()
{
    for (const auto &line : std::as_const(m_lines)) {
        line->setEnteredDiscountValue(0);
    }
}

void POSCart::resetTransactionDiscount()
{
    m_discountPercent = 0;
    m_ownDiscountPercent = 0;
    m_discountAmount = 0;
    Q_EMIT totalsChanged();
}

void POSCart::resetOfferDiscounts()
{
    for (const auto &line : std::as_const(m_lines)) {
        line->resetToOwnDiscount();
    }
    // The server's amount is of the offers' discount; the user's percent is taken of the total again.
    setDiscountPercent(m_ownDiscountPercent);
    setDiscountAmount(std::nullopt);
}

double POSCart::netTotal() const
{
    if (m_fetched.netTotal) {
        return *m_fetched.netTotal;
    }
    // Net and taxes are those of what the sale charges, the whole-sale discount taken off, as the
    // server books them: before it answers the screen shows what it will book.
    const double total = this->total();
    const double grand = grandTotal();
    if (total == 0) {
        return grand;
    }
    return CartLinesExtensions::netTotal(m_lines, grand / total);
}

double POSCart::totalTaxes() const
{
    // The rest of the grand total, so that net and taxes add up to it; no taxed line, no taxes.
    return m_fetched.totalTaxes.value_or(DoubleExtensionHelper::toPrecision(grandTotal() - netTotal()));
}

double POSCart::total() const
{
    return m_fetched.total.value_or(CartLinesExtensions::total(m_lines));
}

double POSCart::discountValue() const
{
    if (m_discountAmount && *m_discountAmount > 0) {
        return DoubleExtensionHelper::toPrecision(*m_discountAmount);
    }
    return discountOf(m_discountPercent, total());
}

double POSCart::discountOf(double percent, double total)
{
    // percent × total is the discount in cents: rounded there, halves away from zero, 5 % of 20.50
    // (102.5 cents) is 1.03 as on paper, where a share taken first (1.02499… in binary) would lose the half.
    return std::round(percent * total) / 100;
}

double POSCart::grandTotal() const
{
    if (m_fetched.grandTotal) {
        return *m_fetched.grandTotal;
    }
    return DoubleExtensionHelper::toPrecision(total() - discountValue());
}

double POSCart::outstandingAmount() const
{
    return m_fetched.outstandingAmount.value_or(grandTotal());
}

bool POSCart::allItemsFree() const
{
    return std::all_of(m_lines.cbegin(), m_lines.cend(), [](const CartLinePtr &line) { return line->values().isOfferLine; });
}

double POSCart::cartLinesTotalQty() const
{
    return CartLinesExtensions::totalQuantity(m_lines);
}

int POSCart::cartLinesCountDistinct() const
{
    return CartLinesExtensions::carLinesDistinct(m_lines);
}

QList<QObject *> POSCart::lineObjects() const
{
    QList<QObject *> objects;
    objects.reserve(m_lines.size());
    for (const auto &line : m_lines) {
        objects.append(line.get());
    }
    return objects;
}
