/*
 * Applies the stock changes of a sale or return to the catalogue tables with direct SQL updates.
 * The caller gives signed amounts, which are added as they are: conversionFactor supplies the
 * factor between units, but the quantity methods do not apply it themselves.
 */
#include "pos_stock_effect_dao.h"

using namespace Qt::StringLiterals;

namespace
{
struct FactorRow {
    double factor = 1;

    static FactorRow fromRow(const SqlRow &row) { return {row.real(u"conversionFactor"_s)}; }
};
} // namespace

std::optional<double> POSStockEffectDAO::conversionFactor(const QString &itemCode, const QString &unitOfMeasurement)
{
    // An unknown unit stays distinct from a factor of 1: the caller gets no value and must decide
    // what to do.
    const auto row = connection().querySingle<FactorRow>(
        u"SELECT conversionFactor FROM POSItemUnitOfMeasurementEntity WHERE itemCode = ?1 AND unitOfMeasurement = ?2"_s,
        {itemCode, unitOfMeasurement});
    return row ? std::optional(row->factor) : std::nullopt;
}

void POSStockEffectDAO::addToItemQuantity(const QString &itemCode, double amount)
{
    // Adding -3 to a quantity of 10 leaves 7; nothing stops the result from going below zero, and
    // an unknown item changes no row.
    connection().execute(u"UPDATE POSItemEntity SET quantity = quantity + ?2 WHERE itemCode = ?1"_s, {itemCode, amount});
}

void POSStockEffectDAO::addToBatchQuantity(const QString &itemCode, const QString &batchId, double amount)
{
    connection().execute(u"UPDATE POSItemBatchEntity SET batchQty = batchQty + ?3 WHERE itemCode = ?1 AND batchId = ?2"_s,
                         {itemCode, batchId, amount});
}

void POSStockEffectDAO::setSerialStatus(const QString &itemCode, const QString &serialNumber,
                                        const std::optional<QString> &batchNumber, const QString &status)
{
    // Updates a known serial first; its stored batch number is kept, since batchNumber is used
    // just for a new row.
    connection().execute(u"UPDATE POSItemSerialEntity SET status = ?3 WHERE itemCode = ?1 AND serialNumber = ?2"_s,
                         {itemCode, serialNumber, status});
    // Inserts when the item exists and the update above found no such serial, so one of the two
    // statements takes effect at most.
    connection().execute(
        u"INSERT INTO POSItemSerialEntity (serialNumber, itemCode, batchNumber, status) SELECT ?2, ?1, ?3, ?4 "
        "WHERE EXISTS (SELECT 1 FROM POSItemEntity WHERE itemCode = ?1) AND NOT EXISTS "
        "(SELECT 1 FROM POSItemSerialEntity WHERE itemCode = ?1 AND serialNumber = ?2)"_s,
        {itemCode, serialNumber, batchNumber, status});
}
