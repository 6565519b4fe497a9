/*
 * Holds the entered values of one cart line, computes the line's amounts from them and sums lines
 * into cart figures. The setters skip equal values and emit signals, and assignEdit and update
 * build on them. The amounts are not stored but worked out on demand from the entered rate,
 * discount, quantity and line taxes, starting at chargedRate. Per-unit amounts stay unrounded;
 * rounding happens per line or per cart, and its place decides whether the figures agree to the
 * cent.
 */
#include "cart_line.h"

#include "api/models/money.h"

#include <QSet>

#include <cmath>
#include <stdexcept>

// Throws std::invalid_argument when the title is absent, as the line tax is built from it.
CartLineTax CartLineTax::fromSalesTax(const SalesTax &salesTax, const QList<ItemTax> &itemTaxes)
{
    if (!salesTax.title) {
        throw std::invalid_argument("a sales tax without a title cannot become a line tax");
    }
    double rate = salesTax.rate;
    for (const auto &itemTax : itemTaxes) {
        // The item's own rate replaces the general one when the ids match, and the first match
        // wins. A sales tax without an id keeps its own rate.
        if (salesTax.id && itemTax.id == *salesTax.id) {
            rate = itemTax.rate;
            break;
        }
    }
    // The sign of the rate is dropped, so -15 becomes 15; whether the tax is included still comes
    // from the sales tax, even when the item gave the rate.
    return {*salesTax.title, std::abs(rate), salesTax.isIncluded};
}

namespace
{
// Works on its own copy of the item, so the caller's keeps the details cleared here. The line's
// price becomes the list price, which makes it equal to the base rate at the start.
POSItem lineItem(POSItem item, double price)
{
    item.priceListRate = price;
    item.batches.reset();
    item.brand.reset();
    item.variantOf.reset();
    item.attributes.clear();
    item.companyPartsMovementCode.clear();
    item.companyGrossProfitCode.clear();
    item.companyCostMarkupPercentage = 0;
    item.warehousePartsMovementCode.clear();
    item.warehouseGrossProfitCode.clear();
    item.warehouseCostMarkupPercentage = 0;
    return item;
}
} // namespace

CartLine::CartLine(POSItem item, double price, CartLineValues values, QObject *parent)
    : QObject(parent)
    , m_item(lineItem(std::move(item), price))
    , m_values(std::move(values))
    , m_baseRate(price)
{
    // Must hold a value from here on, because setEnteredRate dereferences it without a check.
    if (!m_values.enteredRate) {
        m_values.enteredRate = price;
    }
    if (!m_values.selectedUOM) {
        m_values.selectedUOM = m_item.defaultUOM;
    }
    // Listeners to the amounts need just amountsChanged. The base rate's signal is not forwarded,
    // since the line amounts are computed from the entered rate.
    for (const auto signal : {&CartLine::enteredQuantityChanged, &CartLine::enteredDiscountValueChanged,
                              &CartLine::enteredRateChanged, &CartLine::selectedUOMChanged}) {
        connect(this, signal, this, &CartLine::amountsChanged);
    }
}

std::shared_ptr<CartLine> CartLine::fromItem(const QList<CartLineTax> &lineTaxes, const TitledItem &currency,
                                             const POSItem &item, int lineNumber, double minimumSellingRate,
                                             FromItemOptions options)
{
    POSItem copy = item;
    copy.uoms = options.uoms;
    copy.minimumSellingRate = minimumSellingRate;
    copy.applicableForOffer = false;
    CartLineValues values{
        .currency = currency,
        .enteredQuantity = 1,
        .enteredRate = options.enteredRate,
        .lineNumber = lineNumber,
        .lineTaxes = lineTaxes,
        .selectedUOM = options.selectedUOM,
        .serialNumber = options.serialNumber,
        .batchCode = options.batchCode,
        .expiryDate = options.expiryDate,
        .originPrice = options.originPrice,
        .isOfferLine = false,
    };
    // The list price becomes the base rate even when the options bring another entered rate, so a
    // later unit change in update starts from the list price. A missing price counts as 0.
    return std::make_shared<CartLine>(std::move(copy), item.priceListRate.value_or(0), std::move(values));
}

void CartLine::setEnteredQuantity(double quantity)
{
    if (quantity == m_values.enteredQuantity) {
        return;
    }
    m_values.enteredQuantity = quantity;
    Q_EMIT enteredQuantityChanged();
}

void CartLine::setEnteredDiscountValue(double discount)
{
    if (discount == m_values.enteredDiscountValue) {
        return;
    }
    m_values.enteredDiscountValue = discount;
    Q_EMIT enteredDiscountValueChanged();
}

void CartLine::resetToOwnDiscount()
{
    // Read out before the next statement clears the field that stores it.
    const double own = ownDiscountValue();
    m_values.ownDiscountValue.reset();
    setEnteredDiscountValue(own);
}

void CartLine::setEnteredRate(double rate)
{
    if (rate == *m_values.enteredRate) {
        return;
    }
    m_values.enteredRate = rate;
    Q_EMIT enteredRateChanged();
}

void CartLine::setBaseRate(double rate)
{
    if (rate == m_baseRate) {
        return;
    }
    m_baseRate = rate;
    Q_EMIT baseRateChanged();
}

void CartLine::setSelectedUOM(const QString &unit)
{
    if (unit == *m_values.selectedUOM) {
        return;
    }
    m_values.selectedUOM = unit;
    Q_EMIT selectedUOMChanged();
}

// Takes over what can be edited; the item, line number, taxes and picking location stay. The
// fields without a setter are written first, so listeners woken by the setters below already find
// them in place.
void CartLine::assignEdit(const CartLine &edited)
{
    const CartLineValues &values = edited.values();
    m_values.batchCode = values.batchCode;
    m_values.expiryDate = values.expiryDate;
    m_values.serialNumber = values.serialNumber;
    m_values.lineUOMsWithQty = values.lineUOMsWithQty;
    setSelectedUOM(edited.selectedUOM());
    setBaseRate(edited.baseRate());
    setEnteredRate(edited.enteredRate());
    // Compared before the setter runs, as afterwards both discounts would be equal. A changed
    // discount drops the stored own discount, an unchanged one keeps it.
    if (edited.enteredDiscountValue() != enteredDiscountValue()) {
        m_values.ownDiscountValue.reset();
    }
    setEnteredDiscountValue(edited.enteredDiscountValue());
    setEnteredQuantity(edited.enteredQuantity());
}

// Returns the quantity from before the step, so that a caller can put it back.
double CartLine::increaseQuantity()
{
    const double before = enteredQuantity();
    setEnteredQuantity(before + 1);
    return before;
}

void CartLine::decreaseQuantity()
{
    // Stops at 0: 2.5 becomes 1.5 and 0.5 becomes 0. At 0 nothing changes and no signal is sent.
    setEnteredQuantity(std::max(0.0, enteredQuantity() - 1));
}

std::optional<ItemUnitOfMeasurement> CartLine::selectedUnit() const
{
    for (const auto &unit : m_item.uoms) {
        if (unit.unitOfMeasurement == selectedUOM()) {
            return unit;
        }
    }
    return std::nullopt;
}

// The coroutine uses this line after the validator's suspension, so the line must stay alive until
// the task has finished.
QCoro::Task<std::optional<QString>> CartLine::update(double quantity, LineValidator validate)
{
    const double before = enteredQuantity();
    // The unit editor only offers the line's units; a unit that is not among them keeps the rate.
    if (const auto unit = selectedUnit(); unit && unit->conversionFactor != 0) {
        // Divides the base rate and not the entered one, so repeated updates do not divide twice:
        // a base rate of 12 with factor 4 gives 3 each time. A rate entered by hand is replaced.
        setEnteredRate(m_baseRate / unit->conversionFactor);
    }
    // Set before validating because the validator is handed the line itself; a refusal puts the
    // old quantity back and so signals a second change.
    setEnteredQuantity(quantity);
    if (!m_item.isBatchRequired) {
        co_return std::nullopt;
    }
    auto error = co_await validate(*this);
    if (error) {
        setEnteredQuantity(before);
    }
    co_return error;
}

void CartLine::updatePickingLocation(const TitledItem &location)
{
    // Choosing the location already set, judged by its id, clears it.
    if (m_values.pickingLocation && m_values.pickingLocation->id == location.id) {
        m_values.pickingLocation.reset();
    } else {
        m_values.pickingLocation = location;
    }
    Q_EMIT pickingLocationChanged();
    Q_EMIT transactionChanged();
}

// Takes the included taxes out of an amount. Their percentages are added, not compounded: 115 with
// 10 % and 5 % included gives 115 / 1.15 = 100.
double CartLine::netOf(double amount) const
{
    return amount / (1 + taxesPercentIncluded() / 100);
}

// Undoes chargedRate for figures of either sign: -9 and -1 give 10, from which chargedRate takes 1
// off again.
double CartLine::rateBeforeDiscount(double serverRate, double discountPerUnit)
{
    return std::abs(serverRate) + std::abs(discountPerUnit);
}

double CartLine::chargedRate() const
{
    // A return's lines carry the server's discount signed like the return.
    return enteredRate() - std::abs(enteredDiscountValue());
}

double CartLine::lineTotal() const
{
    return chargedRate() * enteredQuantity();
}

double CartLine::taxPercent() const
{
    double sum = 0;
    for (const auto &tax : m_values.lineTaxes) {
        sum += tax.percent;
    }
    return sum;
}

double CartLine::taxesPercentIncluded() const
{
    double sum = 0;
    for (const auto &tax : m_values.lineTaxes) {
        if (tax.isIncluded) {
            sum += tax.percent;
        }
    }
    return sum;
}

double CartLine::lineNet() const
{
    return DoubleExtensionHelper::toPrecision(unroundedLineNet());
}

double CartLine::unroundedLineNet() const
{
    // Of the amount as rounded, not of the rate: the server splits the amount it books (two lines of 9.00
    // less 7.5 % with 15 % included charge 8.32 each, 14.47 net of 16.64, where the unrounded rates give 14.48).
    return netOf(DoubleExtensionHelper::toPrecision(lineTotal()));
}

// Per unit and for included and added taxes together, all on the net: 115 charged with 15 %
// included and 5 % on top gives 20 % of 100 = 20.
double CartLine::taxValue() const
{
    return taxPercent() / 100 * netOf(chargedRate());
}

double CartLine::lineTaxValue() const
{
    // The rest of the taxed total, so that net and tax shown beside it add up to it.
    return DoubleExtensionHelper::toPrecision(lineTaxedTotal() - lineNet());
}

double CartLine::lineTaxedTotal() const
{
    // The amount charged is rounded as a whole, as the server rounds it and the row shows it (net and the
    // included tax rounded apart could add a cent); the taxes on top are rounded as their own amount.
    const double excludedTax = taxValue() - (chargedRate() - netOf(chargedRate()));
    // For 2 units at 115 with 15 % included and 5 % on top, the excluded tax is 20 - (115 - 100) =
    // 5 per unit, so the total is 230 + 10 = 240.
    return DoubleExtensionHelper::toPrecision(DoubleExtensionHelper::toPrecision(lineTotal())
                                              + DoubleExtensionHelper::toPrecision(enteredQuantity() * excludedTax));
}

double CartLine::lineDiscountValue() const
{
    return DoubleExtensionHelper::toPrecision(enteredQuantity() * enteredDiscountValue());
}

double CartLine::enteredDiscountPercent() const
{
    const double price = priceListRate();
    // Written as a negation so that a NaN price is caught along with zero and negative ones before
    // the division.
    if (enteredDiscountValue() == 0 || !(price > 0)) {
        return 0;
    }
    return enteredDiscountValue() / price * 100;
}

namespace CartLinesExtensions
{
double netTotal(const QList<CartLinePtr> &lines, double chargedShare)
{
    // Line nets rounded one by one would drift a cent from the net of the sum (two lines of 8.00 with
    // 15 % included: 6.96 + 6.96 = 13.92 against 13.91), and so from the server's figures.
    double sum = 0;
    for (const auto &line : lines) {
        // The share scales the net before the single rounding at the end; 1 leaves it as it is.
        sum += chargedShare * line->unroundedLineNet();
    }
    return DoubleExtensionHelper::toPrecision(sum);
}

// Adds line totals that are already rounded, so the sum matches the rows shown; the last rounding
// clears what floating-point addition leaves behind.
double total(const QList<CartLinePtr> &lines)
{
    double sum = 0;
    for (const auto &line : lines) {
        sum += line->lineTaxedTotal();
    }
    return DoubleExtensionHelper::toPrecision(sum);
}

double totalQuantity(const QList<CartLinePtr> &lines)
{
    double sum = 0;
    for (const auto &line : lines) {
        sum += line->enteredQuantity();
    }
    return sum;
}

double totalItemQty(const QList<CartLinePtr> &lines, const QString &itemCode)
{
    double sum = 0;
    for (const auto &line : lines) {
        if (line->id() == itemCode) {
            sum += line->enteredQuantity();
        }
    }
    return sum;
}

// Leaves out the line by address, not by item code, so other lines of the same item still count. A
// copy of a line does not exclude its original.
double totalItemQtyWithoutLine(const QList<CartLinePtr> &lines, const CartLine *line)
{
    double sum = 0;
    for (const auto &other : lines) {
        if (other.get() != line && other->id() == line->id()) {
            sum += other->enteredQuantity();
        }
    }
    return sum;
}

int carLinesDistinct(const QList<CartLinePtr> &lines)
{
    // The set keeps each item code once: lines with the codes A, A and B count as 2.
    QSet<QString> codes;
    for (const auto &line : lines) {
        codes.insert(line->id());
    }
    return static_cast<int>(codes.size());
}
} // namespace CartLinesExtensions
