#pragma once

#include "sql_value.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <optional>
#include <set>
#include <utility>
#include <vector>

/**
 * @class DamagedFilePages
 * The rows that the pages of a damaged SQLite file still hold, read from the bytes without SQLite, so
 * that a damaged page costs only its own rows: a table whose schema row or root page is gone still has
 * its leaf pages. The file is read with the committed frames of its write-ahead log ("<path>-wal"), as
 * SQLite would read it.
 *
 * Conservative: a cell is taken only when its whole record (overflow pages included) decodes and ends
 * exactly where its size says; anything else on a page is counted as unreadable, never guessed.
 */
class DamagedFilePages
{
public:
    /// One row of a table page: its row number and its values in column order (blobs are refused).
    struct Row {
        qint64 rowNumber = 0;
        std::vector<SqlValue> values;
    };

    /// A page that reads as a leaf of a table.
    struct Leaf {
        quint32 page = 0;
        std::vector<Row> rows;
        /// Cells the page lists that could not be read.
        int unreadableCells = 0;
    };

    /// The leaves of one table, found from its root page.
    struct Tree {
        std::set<quint32> leaves;
        /// Row-number ranges (exclusive, inclusive) of subtrees whose pages could not be read; a bound
        /// that is not known is none.
        std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> lostRanges;
    };

    /// A row of the schema table (type, name, table name, root page, statement).
    struct SchemaRow {
        QString type;
        QString name;
        quint32 rootPage = 0;
    };

    /// Reads the file and its log. Throws DatabaseError when the file cannot be read.
    explicit DamagedFilePages(const QString &path);

    /// Every page that reads as a table leaf, by page number.
    [[nodiscard]] const std::vector<Leaf> &leaves() const { return m_leaves; }
    [[nodiscard]] const Leaf *leaf(quint32 page) const;
    /// The schema rows found on any leaf page (page 1 itself may be gone).
    [[nodiscard]] std::vector<SchemaRow> schemaRows() const;
    /// Follows the interior pages from the root down to the leaves.
    [[nodiscard]] Tree tree(quint32 root) const;

private:
    [[nodiscard]] const uchar *page(quint32 number) const;
    [[nodiscard]] std::optional<Leaf> readLeaf(quint32 number) const;
    [[nodiscard]] std::optional<QByteArray> payload(const uchar *page, qint64 size, int start) const;
    void walk(quint32 number, std::optional<qint64> low, std::optional<qint64> high, int depth, Tree &tree,
              std::set<quint32> &seen) const;
    void readLog(const QString &path);

    QFile m_file;
    const uchar *m_bytes = nullptr;
    qint64 m_size = 0;
    QHash<quint32, QByteArray> m_logPages;
    int m_pageSize = 4096;
    int m_usableSize = 4096;
    quint32 m_pageCount = 0;
    std::vector<Leaf> m_leaves;
    QHash<quint32, qsizetype> m_leafIndex;
};
