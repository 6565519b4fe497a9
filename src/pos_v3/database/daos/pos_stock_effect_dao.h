#pragma once

#include "../pos_dao.h"

#include <optional>

/**
 * @class POSStockEffectDAO
 * What a stored transaction changes on the item catalogue: item and batch quantities, changed in SQL
 * by an amount (never read, changed and written back, so a stock refresh in between is kept), and the
 * status of serial numbers. Batches and serials are addressed by their item as well as their number.
 */
class POSStockEffectDAO : public POSDao
{
public:
    using POSDao::POSDao;

    static constexpr auto SerialActive = "Active";
    static constexpr auto SerialDelivered = "Delivered";

    /// How many stock units one of the item's unit holds; none when the item has no such unit.
    [[nodiscard]] std::optional<double> conversionFactor(const QString &itemCode, const QString &unitOfMeasurement);
    void addToItemQuantity(const QString &itemCode, double amount);
    void addToBatchQuantity(const QString &itemCode, const QString &batchId, double amount);
    /// Sets the serial's status; a serial of a stored item that has no row yet gets one.
    void setSerialStatus(const QString &itemCode, const QString &serialNumber, const std::optional<QString> &batchNumber,
                         const QString &status);
};
