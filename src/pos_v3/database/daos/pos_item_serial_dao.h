/*
 * Looks up and deletes serial rows, on top of the saves inherited from NaturalKeyDAO. The lookups
 * need the exact item code and return only rows whose status is Active, so a serial in another
 * status looks the same as one that is not stored. Two of them search by part of the text, for
 * example 12 finds A123.
 */
#pragma once

#include "../entities/pos_item_serial_entity.h"
#include "natural_key_dao.h"

/// Serial numbers of items, found by item code and serial number; only "Active" ones may be sold.
class POSItemSerialDAO : public NaturalKeyDAO<POSItemSerialEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::optional<POSItemSerialEntity> getSerialWithItemCode(const QString &itemCode, const QString &serialNumber)
    {
        return connection().querySingle<POSItemSerialEntity>(
            QStringLiteral("SELECT * FROM POSItemSerialEntity WHERE itemCode = ?1 AND serialNumber = ?2 "
                           "AND status == 'Active'"),
            {itemCode, serialNumber});
    }

    // An empty text turns the pattern into %%, which lists all active serials of the item.
    std::vector<POSItemSerialEntity> getSerialsByItemCode(const QString &itemCode, const QString &text)
    {
        return connection().queryList<POSItemSerialEntity>(
            QStringLiteral("SELECT * FROM POSItemSerialEntity WHERE itemCode = ?1 AND serialNumber LIKE '%' || ?2 || '%' "
                           "AND status == 'Active'"),
            {itemCode, text});
    }

    // A serial whose batchNumber is NULL is never returned, even for an empty batchText, because
    // NULL LIKE '%%' is not true.
    std::vector<POSItemSerialEntity> getSerialByBatchCode(const QString &itemCode, const QString &text,
                                                          const QString &batchText)
    {
        return connection().queryList<POSItemSerialEntity>(
            QStringLiteral("SELECT * FROM POSItemSerialEntity WHERE itemCode = ?1 AND serialNumber LIKE '%' || ?2 || '%' "
                           "AND batchNumber LIKE '%' || ?3 || '%' AND status == 'Active'"),
            {itemCode, text, batchText});
    }

    // Only the serial number decides: the row goes whatever its status or item.
    void deleteSerial(const QString &serialNumber)
    {
        connection().execute(QStringLiteral("DELETE FROM POSItemSerialEntity WHERE serialNumber = ?1"), {serialNumber});
    }
};
