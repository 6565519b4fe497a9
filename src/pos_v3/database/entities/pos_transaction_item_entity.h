/*
 * Maps one line of a stored transaction to a row and back. Lines belong to their transaction
 * through dbTransactionId, and lineNumber is stored as a column of its own, so the position of a
 * line need not be guessed from the row number. Prices, discount and tax percentage are stored
 * side by side as given; none is derived from another here.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>
#include <optional>

/// One line of a stored transaction; `quantity` is in the line's selected unit.
struct POSTransactionItemEntity {
    static constexpr const char *Table = "POSTransactionItemEntity";
    static constexpr std::array PrimaryKey{"dbItemId"};

    // The row's own number and the key. The text id below is no key, so two lines of one
    // transaction may carry the same id.
    std::optional<qint64> dbItemId;
    qint64 dbTransactionId = 0;
    qint64 lineNumber = 0;
    QString id;
    QString title;
    double quantity = 0;
    double untaxedPrice = 0;
    double priceListRate = 0;
    double discountValue = 0;
    double taxPercent = 0;
    std::optional<QString> serialNumber;
    std::optional<QString> batchNumber;
    // The unit that quantity counts in; the two have to be read and changed together.
    std::optional<QString> selectedUOM;
    double basePrice = 0;

    // The column names here and in fromRow have to stay the same pair by pair.
    [[nodiscard]] SqlColumns toColumns() const
    {
        return {
            {QStringLiteral("dbItemId"), dbItemId},
            {QStringLiteral("dbTransactionId"), dbTransactionId},
            {QStringLiteral("lineNumber"), lineNumber},
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("untaxedPrice"), untaxedPrice},
            {QStringLiteral("priceListRate"), priceListRate},
            {QStringLiteral("discountValue"), discountValue},
            {QStringLiteral("taxPercent"), taxPercent},
            {QStringLiteral("serialNumber"), serialNumber},
            {QStringLiteral("batchNumber"), batchNumber},
            {QStringLiteral("selectedUOM"), selectedUOM},
            {QStringLiteral("basePrice"), basePrice},
        };
    }

    // Assigned by name, not by position: six fields are doubles, and a positional list would let,
    // say, untaxedPrice and basePrice trade places unnoticed.
    [[nodiscard]] static POSTransactionItemEntity fromRow(const SqlRow &row)
    {
        POSTransactionItemEntity entity;
        entity.dbItemId = row.optionalInteger(QStringLiteral("dbItemId"));
        entity.dbTransactionId = row.integer(QStringLiteral("dbTransactionId"));
        entity.lineNumber = row.integer(QStringLiteral("lineNumber"));
        entity.id = row.text(QStringLiteral("id"));
        entity.title = row.text(QStringLiteral("title"));
        entity.quantity = row.real(QStringLiteral("quantity"));
        entity.untaxedPrice = row.real(QStringLiteral("untaxedPrice"));
        entity.priceListRate = row.real(QStringLiteral("priceListRate"));
        entity.discountValue = row.real(QStringLiteral("discountValue"));
        entity.taxPercent = row.real(QStringLiteral("taxPercent"));
        entity.serialNumber = row.optionalText(QStringLiteral("serialNumber"));
        entity.batchNumber = row.optionalText(QStringLiteral("batchNumber"));
        entity.selectedUOM = row.optionalText(QStringLiteral("selectedUOM"));
        entity.basePrice = row.real(QStringLiteral("basePrice"));
        return entity;
    }

    bool operator==(const POSTransactionItemEntity &) const = default;
};
