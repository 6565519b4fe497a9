#pragma once

#include "pos_v3/domain_models/pos_item.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <optional>

class SqlConnection;

/**
 * The trigram index of the item search ("POSItemSearchIndex", an FTS5 table with one row per item: its
 * code, title, group, description, batches, serials and barcodes). A title or code search asks it for
 * the items that contain the text anywhere, then runs the search statement over those items only, so
 * the statement and its results stay exactly those of the plain search, which scans every item.
 *
 * It belongs to no schema version: it is made at every open when missing, as the lookup indexes are.
 * Triggers on the four item tables only note which items changed ("POSItemSearchPending"); the index
 * takes those items again in one statement when a page of items has been saved and before each search,
 * because indexing row by row would slow a catalogue download several times over.
 */
namespace ItemSearchIndex
{
/// Beyond this many candidate items the plain search is used: it stops at its page, while the narrowed
/// one reads every candidate first. A text that many items hold is met early in the walk through the
/// items (a page of 20 among 2,000 of 100,000 items is found in about 1,000 of them), while reading
/// 20,000 candidates costs tens of milliseconds.
inline constexpr int CandidateLimit = 2'000;

/// Makes the index, its pending list and their triggers when missing, and indexes every stored item.
void create(SqlConnection &connection);
/// Indexes the items changed since the last refresh (the caller may hold a transaction).
void refresh(SqlConnection &connection);
/// The statements of a refresh that finds items noted, in order.
[[nodiscard]] const QStringList &refreshStatements();
/**
 * The full-text query that finds every item a search of these filters may list, or none when the
 * index cannot narrow it: an advanced search (all filters at once), a filter on a column the index does
 * not hold, a text under three characters (a trigram) or one holding a LIKE wildcard or a line break.
 */
[[nodiscard]] std::optional<QString> matchExpression(const QList<Filter> &filters, const QString &searchMode);
/// The number of items the query finds, counted up to one beyond the candidate limit.
[[nodiscard]] int candidateCount(SqlConnection &connection, const QString &match);
} // namespace ItemSearchIndex
