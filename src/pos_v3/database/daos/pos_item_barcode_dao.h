#pragma once

#include "../entities/pos_item_barcode_entity.h"
#include "natural_key_dao.h"

/// Barcodes of items (no unique index: the same row could be stored twice, saves keep them single).
class POSItemBarcodeDAO : public NaturalKeyDAO<POSItemBarcodeEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::vector<POSItemBarcodeEntity> getByItemCodes(const QStringList &itemCodes) { return listByItemCodes(itemCodes); }

    /// Deletes the stored rows that give one of these barcodes to another item than the row's.
    void deleteFromOtherItems(const std::vector<POSItemBarcodeEntity> &rows)
    {
        QHash<QString, QString> owners;
        for (const POSItemBarcodeEntity &row : rows) {
            owners.insert(row.barcode, row.itemCode);
        }
        SqlParams stale;
        MultiRowStatement::forEachChunk(owners.keys(), [&](const QString &placeholders, const SqlParams &barcodes) {
            connection().forEachRow(
                QStringLiteral("SELECT dbId, barcode, itemCode FROM POSItemBarcodeEntity WHERE barcode IN (") + placeholders
                    + u')',
                barcodes, {}, [&](const SqlRow &row) {
                    if (owners.value(row.text(QStringLiteral("barcode"))) != row.text(QStringLiteral("itemCode"))) {
                        stale.push_back(row.integer(QStringLiteral("dbId")));
                    }
                });
        });
        deleteRows(stale);
    }
};
