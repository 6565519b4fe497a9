#pragma once

#include "../sql_row.h"

#include <QString>

#include <optional>

/**
 * @class POSItemView
 * One row of the item search view: an item joined with one of its batches, serials, barcodes and
 * active ingredients. The search uses only the item code and the batch and serial numbers.
 */
struct POSItemView {
    QString id;
    std::optional<QString> batchNumber;
    std::optional<QString> serialNumber;

    static POSItemView fromRow(const SqlRow &row)
    {
        return {row.text(QStringLiteral("id")), row.optionalText(QStringLiteral("batchNumber")),
                row.optionalText(QStringLiteral("serialNumber"))};
    }
};
