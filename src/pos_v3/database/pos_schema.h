#pragma once

#include <QString>

#include <vector>

class SqlConnection;

/**
 * The schema of a POS database file at its current version: 57 tables, then 30 indexes, then 3
 * views, each list in creation order.
 */
namespace POSSchema
{
inline constexpr int Version = 58;

/// The three columns that end most tables: the local row number and two update stamps.
inline const QString StoredRow =
    QStringLiteral(", `dbId` INTEGER PRIMARY KEY AUTOINCREMENT, `lastUpdateLocal` TEXT, `lastUpdateServer` TEXT");

[[nodiscard]] const std::vector<QString> &tableStatements();
[[nodiscard]] const std::vector<QString> &indexStatements();
[[nodiscard]] const std::vector<QString> &viewStatements();

/**
 * Indexes for this client's own reads (item look-ups, searches, stock updates, saves by key), named
 * "lookup_<table>_<columns>", made at every open when missing. They are not part of a version: an index
 * changes no row, column or result, so files stay readable by other clients and versions, and files
 * that lost them (rebuilt tables) get them back at the next open.
 */
[[nodiscard]] const std::vector<QString> &lookupIndexStatements();
/// Runs the lookup index statements in one transaction.
void createLookupIndexes(SqlConnection &connection);

/**
 * Tables of this client's own records outside any version, made at every open when missing (as the
 * lookup indexes are): "POSPaymentEntryUploadEntity", the payment entries waiting to be sent. Other
 * clients and versions read the versioned tables as before.
 */
[[nodiscard]] const std::vector<QString> &unversionedTableStatements();
void createUnversionedTables(SqlConnection &connection);

/// The POSItemView, PaymentMethodTransactionCount and PaymentMethodPaymentEntryCount statements.
[[nodiscard]] QString itemViewStatement();
[[nodiscard]] QString paymentMethodTransactionCountStatement();
[[nodiscard]] QString paymentMethodPaymentEntryCountStatement();

/// Runs every table, index and view statement in order (the caller holds the transaction).
void create(SqlConnection &connection);
} // namespace POSSchema
