#pragma once

#include "api/models/titled_item.h"
#include "pos_item.h"
#include "pos_transaction.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

/// One tax of a line: the sales tax's title, its percent (never negative) and whether the rate holds it.
struct CartLineTax {
    QString title;
    double percent = 0;
    bool isIncluded = false;

    /// The item's own rate for that tax wins over the profile's. Throws std::invalid_argument for a
    /// sales tax without a title.
    [[nodiscard]] static CartLineTax fromSalesTax(const SalesTax &salesTax, const QList<ItemTax> &itemTaxes);

    bool operator==(const CartLineTax &) const = default;
};

/// The sale data of a line beside its item; values without a default are the caller's.
struct CartLineValues {
    TitledItem currency;
    double enteredQuantity = 1;
    double enteredDiscountValue = 0;
    /// The discount a unit the user gave the line (typed, or brought by the document it came from), when
    /// the server's offers gave it another; none while the entered discount is the user's.
    std::optional<double> ownDiscountValue;
    /// Defaults to the price.
    std::optional<double> enteredRate;
    int lineNumber = 0;
    QList<CartLineTax> lineTaxes;
    /// Defaults to the item's stock unit.
    std::optional<QString> selectedUOM;
    std::optional<QString> serialNumber;
    std::optional<QString> batchCode;
    /// "yyyy-MM-dd".
    std::optional<QString> expiryDate;
    std::optional<QString> returnedLineId;
    QMap<QString, int> lineUOMsWithQty;
    bool isNew = true;
    std::optional<double> originPrice;
    bool isOfferLine = false;
    std::optional<QString> itemId;
    std::optional<QString> discountedQuantityFrom;
    bool isGivenItem = false;
    QStringList invoiceOfferId;
    std::optional<double> fetchedQuantity;
    std::optional<TitledItem> pickingLocation;
    QList<Offer> offers;
    std::optional<QString> rowId;
    bool allowPartialReturn = true;
};

/**
 * @class CartLine
 * An item on a sale line. Quantity, rate, discount, unit and picking location are observable; every
 * amount is computed from them when read, rounded only where noted.
 */
class CartLine : public QObject
{
    Q_OBJECT
    /// @brief Quantity sold, in the selected unit.
    Q_PROPERTY(double enteredQuantity READ enteredQuantity WRITE setEnteredQuantity NOTIFY enteredQuantityChanged)
    /// @brief Discount per unit.
    Q_PROPERTY(double enteredDiscountValue READ enteredDiscountValue WRITE setEnteredDiscountValue NOTIFY enteredDiscountValueChanged)
    /// @brief Rate per selected unit before the line's discount; the line charges `chargedRate`.
    Q_PROPERTY(double enteredRate READ enteredRate WRITE setEnteredRate NOTIFY enteredRateChanged)
    /// @brief Rate per stock unit; sent to the server as the line's rate.
    Q_PROPERTY(double baseRate READ baseRate WRITE setBaseRate NOTIFY baseRateChanged)
    /// @brief The unit the line is sold in.
    Q_PROPERTY(QString selectedUOM READ selectedUOM WRITE setSelectedUOM NOTIFY selectedUOMChanged)
    /// @brief Item code.
    Q_PROPERTY(QString id READ id CONSTANT)
    /// @brief Item name.
    Q_PROPERTY(QString title READ title CONSTANT)
    /// @brief chargedRate × quantity.
    Q_PROPERTY(double lineTotal READ lineTotal NOTIFY amountsChanged)
    /// @brief Net of included taxes, rounded.
    Q_PROPERTY(double lineNet READ lineNet NOTIFY amountsChanged)
    /// @brief What the line charges with its taxes, to the cent; lineNet + lineTaxValue.
    Q_PROPERTY(double lineTaxedTotal READ lineTaxedTotal NOTIFY amountsChanged)
    /// @brief quantity × discount per unit, rounded.
    Q_PROPERTY(double lineDiscountValue READ lineDiscountValue NOTIFY amountsChanged)

public:
    /// Checks a batch-required line after a quantity change; an error key, or none when valid.
    using LineValidator = std::function<QCoro::Task<std::optional<QString>>(const CartLine &line)>;

    /// The item loses its batches, brand, codings and variant data; its price list rate becomes the price.
    CartLine(POSItem item, double price, CartLineValues values, QObject *parent = nullptr);

    struct FromItemOptions {
        std::optional<QString> batchCode;
        std::optional<double> enteredRate;
        std::optional<QString> expiryDate;
        std::optional<double> originPrice;
        std::optional<QString> selectedUOM;
        std::optional<QString> serialNumber;
        QList<ItemUnitOfMeasurement> uoms;
    };
    /// A line of quantity 1 for the item at its price (0 without one); only the given units are kept.
    [[nodiscard]] static std::shared_ptr<CartLine> fromItem(const QList<CartLineTax> &lineTaxes, const TitledItem &currency,
                                                            const POSItem &item, int lineNumber, double minimumSellingRate,
                                                            FromItemOptions options = {});

    /// The item the line sells; its price list rate always holds the line's price.
    [[nodiscard]] const POSItem &item() const { return m_item; }
    [[nodiscard]] QString id() const { return m_item.id; }
    [[nodiscard]] QString title() const { return m_item.title; }
    [[nodiscard]] double priceListRate() const { return m_item.priceListRate.value_or(0); }
    [[nodiscard]] double minimumSellingRate() const { return m_item.minimumSellingRate; }
    [[nodiscard]] const CartLineValues &values() const { return m_values; }

    [[nodiscard]] double enteredQuantity() const { return m_values.enteredQuantity; }
    void setEnteredQuantity(double quantity);
    [[nodiscard]] double enteredDiscountValue() const { return m_values.enteredDiscountValue; }
    void setEnteredDiscountValue(double discount);
    /// The discount a unit the user gave the line, whatever the server's offers added to it.
    [[nodiscard]] double ownDiscountValue() const { return m_values.ownDiscountValue.value_or(enteredDiscountValue()); }
    /// Takes back what offers gave: the entered discount is the user's own again.
    void resetToOwnDiscount();
    [[nodiscard]] double enteredRate() const { return *m_values.enteredRate; }
    void setEnteredRate(double rate);
    [[nodiscard]] double baseRate() const { return m_baseRate; }
    void setBaseRate(double rate);
    [[nodiscard]] QString selectedUOM() const { return *m_values.selectedUOM; }
    void setSelectedUOM(const QString &unit);
    [[nodiscard]] const std::optional<TitledItem> &pickingLocation() const { return m_values.pickingLocation; }
    void setOriginPrice(std::optional<double> originPrice) { m_values.originPrice = originPrice; }
    /// The line editor's checks set these once the entered value is valid.
    void setSerialNumber(std::optional<QString> serialNumber) { m_values.serialNumber = std::move(serialNumber); }
    void setBatchCode(std::optional<QString> batchCode) { m_values.batchCode = std::move(batchCode); }
    void setExpiryDate(std::optional<QString> expiryDate) { m_values.expiryDate = std::move(expiryDate); }
    /// The line is complete and in the cart.
    void markNotNew() { m_values.isNew = false; }
    /// Takes what the line editor edits (unit, rates, quantity, discount, batch, expiry date, serial and
    /// the counts per unit) from a copy of this line that passed the editor's checks; a discount edited
    /// there is the user's own.
    void assignEdit(const CartLine &edited);

    /// Adds 1 to the quantity and yields the quantity before.
    double increaseQuantity();
    /// Takes 1 off the quantity, never below 0.
    void decreaseQuantity();
    /// Sets the rate of the selected unit from the stock-unit rate and the quantity; a batch-required
    /// line is checked and gets its quantity back when the check fails.
    [[nodiscard]] QCoro::Task<std::optional<QString>> update(double quantity, LineValidator validate);
    /// Clears the picking location when it has the same id, otherwise sets it; then transactionChanged.
    void updatePickingLocation(const TitledItem &location);

    /// The unit of the line's units named by the selected unit, if any.
    [[nodiscard]] std::optional<ItemUnitOfMeasurement> selectedUnit() const;

    /// The server prices a line at its rate net of the discount a unit; the line keeps the rate before it,
    /// so that the discount is taken off once: |server rate| + |discount|.
    [[nodiscard]] static double rateBeforeDiscount(double serverRate, double discountPerUnit);
    /// What a unit is charged: the entered rate less the discount a unit (its size: a return's is signed).
    /// Every amount below is of it.
    [[nodiscard]] double chargedRate() const;
    [[nodiscard]] double lineTotal() const;
    /// Sum of all tax percents.
    [[nodiscard]] double taxPercent() const;
    /// Sum of the percents included in the rate.
    [[nodiscard]] double taxesPercentIncluded() const;
    /// round2(unroundedLineNet).
    [[nodiscard]] double lineNet() const;
    /// The net of the amount charged as the row shows it: round2(lineTotal) / (1 + I / 100). A total of
    /// several lines rounds the sum of these once.
    [[nodiscard]] double unroundedLineNet() const;
    /// Tax per unit at the charged rate.
    [[nodiscard]] double taxValue() const;
    /// lineTaxedTotal − lineNet, so that the three add up to the cent.
    [[nodiscard]] double lineTaxValue() const;
    /// round2(lineTotal) + round2(q × the taxes not included): what the line charges, to the cent.
    [[nodiscard]] double lineTaxedTotal() const;
    [[nodiscard]] double lineDiscountValue() const;
    [[nodiscard]] double enteredDiscountPercent() const;

Q_SIGNALS:
    void enteredQuantityChanged();
    void enteredDiscountValueChanged();
    void enteredRateChanged();
    void baseRateChanged();
    void selectedUOMChanged();
    void pickingLocationChanged();
    /// Any amount of the line may have changed.
    void amountsChanged();
    /// The picking location changed: the transaction must be validated again.
    void transactionChanged();

private:
    /// What of an amount (or a rate) is not the taxes it includes.
    [[nodiscard]] double netOf(double amount) const;

    POSItem m_item;
    CartLineValues m_values;
    double m_baseRate;
};

/// Sums over a list of lines.
namespace CartLinesExtensions
{
/// The lines' unrounded nets summed, each times the share of it the sale charges, rounded once (as the
/// server rounds a sale's net). The share is the grand total over the total: a whole-sale discount comes
/// off every line in proportion to its amount.
[[nodiscard]] double netTotal(const QList<CartLinePtr> &lines, double chargedShare = 1);
/// The lines' taxed totals (each to the cent) summed.
[[nodiscard]] double total(const QList<CartLinePtr> &lines);
[[nodiscard]] double totalQuantity(const QList<CartLinePtr> &lines);
[[nodiscard]] double totalItemQty(const QList<CartLinePtr> &lines, const QString &itemCode);
/// The quantity of the line's item on the other lines.
[[nodiscard]] double totalItemQtyWithoutLine(const QList<CartLinePtr> &lines, const CartLine *line);
[[nodiscard]] int carLinesDistinct(const QList<CartLinePtr> &lines);
} // namespace CartLinesExtensions
