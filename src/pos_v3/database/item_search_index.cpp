/*
 * Keeps an SQLite FTS5 trigram index over items and their batches, serials and barcodes, and turns
 * search filters into match expressions for it. Triggers only note the codes of changed items in a
 * pending table; refresh later rebuilds the index rows of those items. A search therefore sees
 * earlier changes only after refresh has run. An index row shares its rowid with the item's row in
 * POSItemEntity, which is how the two are tied together.
 */
#include "item_search_index.h"

#include "sql_connection.h"
#include "sql_row.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace
{
/// The search view's columns the index holds.
const QSet<QString> &indexedFields()
{
    // A filter on a field outside this set makes matchExpression give up, so a name may be added
    // only once its text is in the index.
    static const QSet<QString> fields{u"id"_s,           u"title"_s,   u"batchNumber"_s, u"itemGroupId"_s,
                                      u"serialNumber"_s, u"barcode"_s, u"description"_s};
    return fields;
}

/// One row per item; the several batches, serials and barcodes of an item one per line, so no text
/// that a search can hold spans two of them. `items` chooses the item codes (a subquery), or all.
QString indexedRows(const QString &items)
{
    // The same choice limits each grouped subquery as well as the items, so a refresh of a few
    // items need not group the whole child tables.
    const QString chosen = items.isEmpty() ? QString() : u" WHERE itemCode IN ("_s + items + u")"_s;
    const auto lines = [&chosen](const QString &table, const QString &column) -> QString {
        return u"(SELECT itemCode, group_concat("_s + column + u", char(10)) AS lines FROM "_s + table + chosen
            + u" GROUP BY itemCode)"_s;
    };
    // The left joins keep items that have no batch, serial or barcode. Item.rowid is written as
    // the index rowid, which the deletion in refreshStatements relies on.
    return u"INSERT INTO POSItemSearchIndex (rowid, itemCode, title, itemGroupId, description, batches, serials, "
           "barcodes) SELECT item.rowid, item.itemCode, item.itemTitle, item.itemGroupId, item.description, "
           "batch.lines, serial.lines, barcode.lines FROM POSItemEntity item LEFT JOIN "_s
        + lines(u"POSItemBatchEntity"_s, u"batchId"_s) + u" batch ON batch.itemCode = item.itemCode LEFT JOIN "_s
        + lines(u"POSItemSerialEntity"_s, u"serialNumber"_s) + u" serial ON serial.itemCode = item.itemCode LEFT JOIN "_s
        + lines(u"POSItemBarcodeEntity"_s, u"barcode"_s) + u" barcode ON barcode.itemCode = item.itemCode"_s
        + (items.isEmpty() ? QString() : u" WHERE item.itemCode IN ("_s + items + u")"_s);
}

/// Notes the item of a changed row with the row id its index row has: the first one noted that is
/// known (a row of an item deleted with its item no longer knows it). No conflict clause: the outer
/// statement's own (an upsert's) would override it.
QString noteTrigger(const QString &table, const QString &event, const QString &row, const QString &rowId)
{
    const QString code = row + u".itemCode"_s;
    // The insert notes a code once, and the update fills in a row id still missing. If item A is
    // noted at row 7, then deleted and added again at row 9, 7 stays noted, because that is where
    // its old index row is. Only the first word of the event enters the trigger name, so an update
    // on OLD ends in _update_old.
    return u"CREATE TRIGGER IF NOT EXISTS `search_"_s + table + u"_"_s + event.section(u' ', 0, 0).toLower() + u"_"_s
        + row.toLower() + u"` AFTER "_s + event + u" ON `"_s + table
        + u"` BEGIN INSERT INTO POSItemSearchPending (itemCode, itemRowid) SELECT "_s + code + u", "_s + rowId
        + u" WHERE NOT EXISTS (SELECT 1 FROM POSItemSearchPending WHERE itemCode = "_s + code
        + u"); UPDATE POSItemSearchPending SET itemRowid = "_s + rowId + u" WHERE itemCode = "_s + code
        + u" AND itemRowid IS NULL; END"_s;
}

// Gives NULL when the item is already gone; noteTrigger then leaves the row id open for a later
// note.
QString childRowId(const QString &row)
{
    return u"(SELECT rowid FROM POSItemEntity WHERE itemCode = "_s + row + u".itemCode)"_s;
}

// Updates are noted for both OLD and NEW, so a changed item code refreshes the item that lost the
// row and the one that gained it. The triggers are created only if absent: a changed body under an
// old name does not reach a database that already has that trigger.
void createTriggers(SqlConnection &connection)
{
    const QString itemColumns = u"UPDATE OF itemCode, itemTitle, itemGroupId, description"_s;
    connection.execute(noteTrigger(u"POSItemEntity"_s, u"INSERT"_s, u"NEW"_s, u"NEW.rowid"_s));
    connection.execute(noteTrigger(u"POSItemEntity"_s, u"DELETE"_s, u"OLD"_s, u"OLD.rowid"_s));
    connection.execute(noteTrigger(u"POSItemEntity"_s, itemColumns, u"OLD"_s, u"OLD.rowid"_s));
    connection.execute(noteTrigger(u"POSItemEntity"_s, itemColumns, u"NEW"_s, u"NEW.rowid"_s));
    const std::pair<QString, QString> children[] = {
        {u"POSItemBatchEntity"_s, u"batchId"_s},
        {u"POSItemSerialEntity"_s, u"serialNumber"_s},
        {u"POSItemBarcodeEntity"_s, u"barcode"_s},
    };
    for (const auto &[table, column] : children) {
        const QString update = u"UPDATE OF itemCode, "_s + column;
        connection.execute(noteTrigger(table, u"INSERT"_s, u"NEW"_s, childRowId(u"NEW"_s)));
        connection.execute(noteTrigger(table, u"DELETE"_s, u"OLD"_s, childRowId(u"OLD"_s)));
        connection.execute(noteTrigger(table, update, u"OLD"_s, childRowId(u"OLD"_s)));
        connection.execute(noteTrigger(table, update, u"NEW"_s, childRowId(u"NEW"_s)));
    }
}

bool hasIndex(SqlConnection &connection)
{
    bool found = false;
    connection.forEachRow(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'POSItemSearchIndex'"_s, {},
                          {}, [&found](const SqlRow &) { found = true; });
    return found;
}
} // namespace

namespace ItemSearchIndex
{
void create(SqlConnection &connection)
{
    connection.inTransaction([&] {
        // Asked before the table is created, since afterwards the answer would be yes in every
        // case.
        const bool existed = hasIndex(connection);
        connection.execute(u"CREATE VIRTUAL TABLE IF NOT EXISTS POSItemSearchIndex USING fts5(itemCode, title, "
                           "itemGroupId, description, batches, serials, barcodes, tokenize = 'trigram')"_s);
        connection.execute(u"CREATE TABLE IF NOT EXISTS POSItemSearchPending (itemCode TEXT NOT NULL PRIMARY KEY, "
                           "itemRowid INTEGER)"_s);
        createTriggers(connection);
        // A new index is filled from all items, which makes earlier notes pointless. An existing
        // one keeps its notes for the next refresh.
        if (!existed) {
            connection.execute(u"DELETE FROM POSItemSearchPending"_s);
            connection.execute(indexedRows(QString()));
        }
    });
}

// Looks for a note first, so a call with nothing pending opens no transaction. The statements run
// in one transaction, because between the first two the noted items are missing from the index.
void refresh(SqlConnection &connection)
{
    bool pending = false;
    connection.forEachRow(u"SELECT 1 FROM POSItemSearchPending LIMIT 1"_s, {}, {},
                          [&pending](const SqlRow &) { pending = true; });
    if (!pending) {
        return;
    }
    connection.inTransaction([&] {
        for (const QString &statement : refreshStatements()) {
            connection.execute(statement);
        }
    });
}

// The order matters: delete the old index rows, insert the current ones, and only then clear the
// notes both steps read. With item A moved from row 7 to 9, both rows are deleted and 9 is written
// anew; a deleted item is removed and not inserted again.
const QStringList &refreshStatements()
{
    // The noted row ids, and the current ones of the noted items, so no item is indexed twice.
    static const QStringList statements{
        u"DELETE FROM POSItemSearchIndex WHERE rowid IN (SELECT itemRowid FROM POSItemSearchPending UNION SELECT rowid "
        "FROM POSItemEntity WHERE itemCode IN (SELECT itemCode FROM POSItemSearchPending))"_s,
        indexedRows(u"SELECT itemCode FROM POSItemSearchPending"_s),
        u"DELETE FROM POSItemSearchPending"_s,
    };
    return statements;
}

// Empty means the index cannot answer the search; one unsuitable filter is enough for that. The
// field is checked but not put in the expression, so a phrase may match in another column and the
// rows are only candidates.
std::optional<QString> matchExpression(const QList<Filter> &filters, const QString &searchMode)
{
    if (searchMode != u"Standard"_s || filters.isEmpty()) {
        return std::nullopt;
    }
    QStringList phrases;
    for (const Filter &filter : filters) {
        const QString text = filter.text.toLower();
        // Trigrams are of characters: a text of fewer would match no row.
        if (!indexedFields().contains(filter.field) || text.toUcs4().size() < 3 || text.contains(u'%') || text.contains(u'_')
            || text.contains(u'\n') || text.contains(u'\r')) {
            return std::nullopt;
        }
        QString phrase = text;
        // Inside an FTS5 phrase a quote is doubled: the text 5" pipe becomes "5"" pipe". Quoting
        // also keeps words such as OR from being read as operators.
        phrase.replace(u'"', u"\"\""_s);
        phrase = u'"' + phrase + u'"';
        // The same text searched in title and barcode gives one phrase, not two.
        if (!phrases.contains(phrase)) {
            phrases.append(phrase);
        }
    }
    return phrases.join(u" OR "_s);
}

// Counts no further than one past CandidateLimit: a result above the limit means "too many", not
// the true number. The bound also keeps the work small for common texts.
int candidateCount(SqlConnection &connection, const QString &match)
{
    int count = 0;
    connection.forEachRow(u"SELECT count(*) AS count FROM (SELECT rowid FROM POSItemSearchIndex "
                          "WHERE POSItemSearchIndex MATCH ?1 LIMIT ?2)"_s,
                          {match, CandidateLimit + 1}, {},
                          [&count](const SqlRow &row) { count = int(row.integer(u"count"_s)); });
    return count;
}
} // namespace ItemSearchIndex
