/*
 * Finds table rows straight from the bytes of an SQLite file and its write-ahead log. The
 * constructor maps the file, takes the page size from its header, lets the log replace pages, then
 * decodes the pages that read as table leaves into one list ordered by page number. Later calls
 * work on that list: a tree walk from a root page names the leaves it reaches and the row ranges
 * it lost, and the schema rows are picked from the leaves. Page access goes through one lookup
 * that prefers the logged copy, so the log has to be read before any leaf.
 */
#include "damaged_file_pages.h"

#include "database_error.h"

#include <array>
#include <bit>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{
constexpr uchar TableLeafPage = 0x0d;
constexpr uchar TableInteriorPage = 0x05;
constexpr quint32 LogMagic = 0x377f0682;
/// Deeper than any tree of a file SQLite can write.
constexpr int MaxTreeDepth = 40;

// The bytes are widened before the shift, since a plain uchar becomes a signed int and a high byte
// shifted by 24 would run into its sign bit. The caller makes sure that four bytes are there.
quint32 bigEndian32(const uchar *bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

int bigEndian16(const uchar *bytes)
{
    return (int(bytes[0]) << 8) | int(bytes[1]);
}

/// SQLite's variable-length integer at offset, not reading at or past end; the offset moves past it.
std::optional<quint64> varint(const uchar *bytes, int &offset, int end)
{
    quint64 value = 0;
    // Eight bytes carry 7 bits each and a ninth carries all 8, which makes 64. For example 0x81
    // 0x01 gives (1 << 7) | 1 = 129.
    for (int index = 0; index < 9; ++index) {
        if (offset >= end) {
            return std::nullopt;
        }
        const uchar byte = bytes[offset++];
        if (index == 8) {
            return (value << 8) | byte;
        }
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

/// The values of a record, or none when it is not exactly one well-formed record without blobs.
std::optional<std::vector<SqlValue>> decodeRecord(const QByteArray &payload)
{
    const auto *bytes = reinterpret_cast<const uchar *>(payload.constData());
    const int size = int(payload.size());
    int offset = 0;
    const auto headerSize = varint(bytes, offset, size);
    // The header's size counts its own varint, so a value below the bytes just read is as wrong as
    // one past the payload.
    if (!headerSize || *headerSize < quint64(offset) || *headerSize > quint64(size)) {
        return std::nullopt;
    }
    std::vector<quint64> types;
    while (offset < int(*headerSize)) {
        const auto type = varint(bytes, offset, int(*headerSize));
        if (!type) {
            return std::nullopt;
        }
        types.push_back(*type);
    }
    std::vector<SqlValue> values;
    values.reserve(types.size());
    int body = int(*headerSize);
    for (const quint64 type : types) {
        // Types 5 and 6 break the pattern: they take 6 and 8 bytes.
        static constexpr std::array<int, 7> IntegerSizes{0, 1, 2, 3, 4, 6, 8};
        if (type == 0) {
            values.emplace_back();
        } else if (type <= 6) {
            const int length = IntegerSizes.at(type);
            if (body + length > size) {
                return std::nullopt;
            }
            // Starting from -1 extends the sign of short integers: the bytes FF FE give -1 after
            // the first and -2 after the second.
            qint64 value = (bytes[body] & 0x80) ? -1 : 0;
            for (int index = 0; index < length; ++index) {
                value = qint64(quint64(value) << 8) | bytes[body + index];
            }
            values.emplace_back(value);
            body += length;
        } else if (type == 7) {
            if (body + 8 > size) {
                return std::nullopt;
            }
            quint64 bits = 0;
            for (int index = 0; index < 8; ++index) {
                bits = (bits << 8) | bytes[body + index];
            }
            values.emplace_back(std::bit_cast<double>(bits));
            body += 8;
        } else if (type == 8 || type == 9) {
            // These two types are the constants 0 and 1 and take no bytes of the body.
            values.emplace_back(qint64(type - 8));
        } else if (type >= 13 && type % 2 == 1) {
            // Type 13 is an empty text and type 19 has (19 - 13) / 2 = 3 bytes. The length is
            // compared unsigned, before it is narrowed to int, so a huge one cannot wrap and pass.
            const quint64 length = (type - 13) / 2;
            if (length > quint64(size - body)) {
                return std::nullopt;
            }
            // The files this client writes hold UTF-8 text.
            values.emplace_back(QString::fromUtf8(payload.constData() + body, qsizetype(length)));
            body += int(length);
        } else {
            // A blob (no column of the local records holds one) or a reserved type.
            return std::nullopt;
        }
    }
    // Bytes left over mean that the types and the body do not belong together, so the whole record
    // is refused.
    if (body != size) {
        return std::nullopt;
    }
    return values;
}

/// The write-ahead log's checksum over whole pairs of 32-bit words in the log's byte order.
std::pair<quint32, quint32> logChecksum(const uchar *bytes, int length, bool bigEndianWords,
                                        std::pair<quint32, quint32> sums)
{
    const auto word = [bytes, bigEndianWords](int offset) {
        return bigEndianWords ? bigEndian32(bytes + offset)
                              : (quint32(bytes[offset + 3]) << 24) | (quint32(bytes[offset + 2]) << 16)
                | (quint32(bytes[offset + 1]) << 8) | quint32(bytes[offset]);
    };
    auto [first, second] = sums;
    // Each sum feeds the other, so the order of the words counts; overflow wraps at 32 bits by
    // design. Starting from {0, 0}, the words 1 and 2 give first = 1 and second = 2 + 1 = 3.
    for (int offset = 0; offset + 8 <= length; offset += 8) {
        first += word(offset) + second;
        second += word(offset + 4) + first;
    }
    return {first, second};
}

bool isPageSize(quint32 size)
{
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 1000 & 999 is
    // not.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}
} // namespace

DamagedFilePages::DamagedFilePages(const QString &path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        throw DatabaseError(u"The damaged database "_s + path + u" cannot be read."_s);
    }
    m_size = m_file.size();
    // An empty file cannot be mapped, so it keeps a null pointer without being an error; its pages
    // may still come from the log. The mapping lasts as long as m_file does.
    m_bytes = m_size > 0 ? m_file.map(0, m_size) : nullptr;
    if (m_size > 0 && !m_bytes) {
        throw DatabaseError(u"The damaged database "_s + path + u" cannot be read."_s);
    }
    // The header gives the page size unless page 1 itself is damaged; the log's header is the next witness.
    if (m_size >= 100 && QByteArray(reinterpret_cast<const char *>(m_bytes), 16) == QByteArray("SQLite format 3\0", 16)) {
        // The field has 16 bits and cannot hold 65536, which is stored as 1.
        const quint32 size = bigEndian16(m_bytes + 16) == 1 ? 65536 : quint32(bigEndian16(m_bytes + 16));
        if (isPageSize(size)) {
            m_pageSize = int(size);
            // Byte 20 is the number of bytes reserved at the end of each page, which cells and
            // overflow data do not use.
            m_usableSize = m_pageSize - m_bytes[20];
        }
    }
    // A partial page at the end is not counted: 10000 bytes at 4096 per page make 2 pages.
    m_pageCount = quint32(m_size / m_pageSize);
    readLog(path + u"-wal"_s);
    for (quint32 number = 1; number <= m_pageCount; ++number) {
        if (auto read = readLeaf(number)) {
            // The index is taken before the push, when the list's size is the position the leaf is
            // about to get.
            m_leafIndex.insert(number, qsizetype(m_leaves.size()));
            m_leaves.push_back(std::move(*read));
        }
    }
}

// A log that is absent, too short or has a bad header is passed over silently, and the pages of
// the file stand alone.
void DamagedFilePages::readLog(const QString &path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly) || log.size() < 32) {
        return;
    }
    const QByteArray bytes = log.readAll();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 magic = bigEndian32(data);
    const quint32 pageSize = bigEndian32(data + 8);
    if ((magic & ~1u) != LogMagic || !isPageSize(pageSize)) {
        return;
    }
    const bool bigEndianWords = (magic & 1) != 0;
    // The header's sums also seed the first frame, and each frame continues from the one before,
    // so frames can only be checked in order from the start.
    auto sums = logChecksum(data, 24, bigEndianWords, {0, 0});
    if (sums != std::pair(bigEndian32(data + 24), bigEndian32(data + 28))) {
        return;
    }
    // The log's page size wins when it differs or when the file holds no whole page. The count is
    // then worked out again, and the whole page is taken as usable because the log's header gives
    // no reserved size.
    if (m_pageCount == 0 || int(pageSize) != m_pageSize) {
        m_pageSize = int(pageSize);
        m_usableSize = m_pageSize;
        m_pageCount = quint32(m_size / m_pageSize);
    }
    // Frames count up to the last commit whose salts and running checksum hold, as SQLite reads them.
    QHash<quint32, QByteArray> pending;
    const qsizetype frameSize = 24 + qsizetype(pageSize);
    for (qsizetype offset = 32; offset + frameSize <= bytes.size(); offset += frameSize) {
        const uchar *frame = data + offset;
        // SQLite reuses a log from its start, so frames of an earlier round may follow the current
        // ones; their salts differ.
        if (bigEndian32(frame + 8) != bigEndian32(data + 16) || bigEndian32(frame + 12) != bigEndian32(data + 20)) {
            break;
        }
        // The sum covers the frame's first 8 bytes and the page, leaving out the salts and the
        // stored sums between them.
        sums = logChecksum(frame, 8, bigEndianWords, sums);
        sums = logChecksum(frame + 24, int(pageSize), bigEndianWords, sums);
        const quint32 number = bigEndian32(frame);
        if (sums != std::pair(bigEndian32(frame + 16), bigEndian32(frame + 20)) || number == 0) {
            break;
        }
        // A later frame of the same page replaces the earlier one. Frames with no commit after
        // them stay in pending and are dropped with it.
        pending.insert(number, bytes.mid(offset + 24, qsizetype(pageSize)));
        // A nonzero size marks the last frame of a transaction and gives the database's page count
        // after it, which may be more or less than the file holds.
        if (const quint32 committedSize = bigEndian32(frame + 4); committedSize > 0) {
            m_logPages.insert(pending);
            pending.clear();
            m_pageCount = committedSize;
        }
    }
}

// Pages count from 1, so at 4096 bytes page 3 starts at 8192. Null means that neither the log nor
// the file has the whole page, and callers must check for it.
const uchar *DamagedFilePages::page(quint32 number) const
{
    if (number == 0 || number > m_pageCount) {
        return nullptr;
    }
    if (const auto logged = m_logPages.constFind(number); logged != m_logPages.constEnd()) {
        return reinterpret_cast<const uchar *>(logged->constData());
    }
    const qint64 start = qint64(number - 1) * m_pageSize;
    return start + m_pageSize <= m_size ? m_bytes + start : nullptr;
}

std::optional<QByteArray> DamagedFilePages::payload(const uchar *data, qint64 size, int start) const
{
    // How much of the payload lies on the page itself, as SQLite splits a table leaf's cells.
    const qint64 usable = m_usableSize;
    const qint64 largest = usable - 35;
    qint64 local = size;
    // With 4096 usable bytes, largest is 4061 and smallest 489. A payload of 5000 bytes gives
    // split = 489 + 4511 % 4092 = 908, so 908 bytes stay here and 4092 fill one overflow page
    // exactly.
    if (size > largest) {
        const qint64 smallest = (usable - 12) * 32 / 255 - 23;
        const qint64 split = smallest + (size - smallest) % (usable - 4);
        local = split <= largest ? split : smallest;
    }
    // A payload that spills needs 4 more bytes for the number of its first overflow page.
    if (start + local + (local < size ? 4 : 0) > usable) {
        return std::nullopt;
    }
    QByteArray bytes(reinterpret_cast<const char *>(data + start), qsizetype(local));
    quint32 next = local < size ? bigEndian32(data + start + local) : 0;
    std::set<quint32> seen;
    while (bytes.size() < size) {
        const uchar *overflow = page(next);
        // A page met twice means that the chain loops, so the payload is refused.
        if (!overflow || !seen.insert(next).second) {
            return std::nullopt;
        }
        const qint64 part = std::min<qint64>(size - bytes.size(), usable - 4);
        bytes.append(reinterpret_cast<const char *>(overflow + 4), qsizetype(part));
        next = bigEndian32(overflow);
    }
    // The last overflow page must name no successor; a chain that goes on does not match the
    // stated size.
    return next == 0 ? std::optional(bytes) : std::nullopt;
}

std::optional<DamagedFilePages::Leaf> DamagedFilePages::readLeaf(quint32 number) const
{
    const uchar *data = page(number);
    // On page 1 the 100-byte file header comes before the page header.
    const int header = number == 1 ? 100 : 0;
    if (!data || data[header] != TableLeafPage) {
        return std::nullopt;
    }
    const int cells = bigEndian16(data + header + 3);
    const int pointersEnd = header + 8 + 2 * cells;
    if (pointersEnd > m_usableSize) {
        return std::nullopt;
    }
    Leaf leaf{number, {}, 0};
    for (int index = 0; index < cells; ++index) {
        int offset = bigEndian16(data + header + 8 + 2 * index);
        std::optional<quint64> size;
        std::optional<quint64> rowNumber;
        // A cell cannot start inside the header or the pointer list. Such a pointer leaves both
        // numbers empty and the cell is counted as unreadable, while the other cells are still
        // read.
        if (offset >= pointersEnd && offset < m_usableSize) {
            size = varint(data, offset, m_usableSize);
            rowNumber = size ? varint(data, offset, m_usableSize) : std::nullopt;
        }
        // The size is capped because decodeRecord works with int offsets.
        const auto bytes = rowNumber && *size <= quint64(std::numeric_limits<int>::max())
            ? payload(data, qint64(*size), offset)
            : std::nullopt;
        auto values = bytes ? decodeRecord(*bytes) : std::nullopt;
        if (!values) {
            ++leaf.unreadableCells;
            continue;
        }
        leaf.rows.push_back({qint64(*rowNumber), std::move(*values)});
    }
    return leaf;
}

const DamagedFilePages::Leaf *DamagedFilePages::leaf(quint32 page) const
{
    const auto found = m_leafIndex.constFind(page);
    return found == m_leafIndex.constEnd() ? nullptr : &m_leaves.at(size_t(*found));
}

std::vector<DamagedFilePages::SchemaRow> DamagedFilePages::schemaRows() const
{
    static const QStringList Types{u"table"_s, u"index"_s, u"view"_s, u"trigger"_s};
    const auto schemaRow = [](const Row &row) -> std::optional<SchemaRow> {
        if (row.values.size() != 5) {
            return std::nullopt;
        }
        const auto *type = std::get_if<QString>(&row.values.at(0).storage());
        const auto *name = std::get_if<QString>(&row.values.at(1).storage());
        const auto *table = std::get_if<QString>(&row.values.at(2).storage());
        const auto *root = std::get_if<qint64>(&row.values.at(3).storage());
        const auto *sql = std::get_if<QString>(&row.values.at(4).storage());
        // Indexes that SQLite makes by itself have a null statement, so they drop out here.
        if (!type || !Types.contains(*type) || !name || !table || !sql || !sql->startsWith(u"CREATE "_s)) {
            return std::nullopt;
        }
        // Views and triggers have no tree; they, and entries whose root is no valid page number,
        // get 0.
        return SchemaRow{*type, *name, root && *root > 0 && *root <= 0xffffffff ? quint32(*root) : 0};
    };
    // The schema's own tree when it is whole; else its rows wherever a leaf still holds them.
    const Tree schema = tree(1);
    std::vector<SchemaRow> rows;
    QStringList names;
    for (const Leaf &leaf : m_leaves) {
        if (schema.lostRanges.empty() && !schema.leaves.contains(leaf.page)) {
            continue;
        }
        for (const Row &row : leaf.rows) {
            // Old copies of a schema row can survive on other leaves; the one on the lowest page
            // number wins.
            if (auto found = schemaRow(row); found && !names.contains(found->name)) {
                names.append(found->name);
                rows.push_back(std::move(*found));
            }
        }
    }
    return rows;
}

DamagedFilePages::Tree DamagedFilePages::tree(quint32 root) const
{
    Tree tree;
    std::set<quint32> seen;
    // Root 0 has no page, so it yields no leaves and a single lost range open at both ends.
    walk(root, std::nullopt, std::nullopt, 0, tree, seen);
    return tree;
}

// Narrows the range on the way down: for keys 10 and 20 the children cover (low, 10], (10, 20] and
// (20, high]. A page that is neither a leaf nor a sound interior page, lies too deep or was
// already visited adds its range to the lost ones, which also ends cycles.
void DamagedFilePages::walk(quint32 number, std::optional<qint64> low, std::optional<qint64> high, int depth,
                            Tree &tree, std::set<quint32> &seen) const
{
    const uchar *data = page(number);
    const int header = number == 1 ? 100 : 0;
    if (data && data[header] == TableLeafPage && m_leafIndex.contains(number) && seen.insert(number).second) {
        tree.leaves.insert(number);
        return;
    }
    const int cells = data && data[header] == TableInteriorPage ? bigEndian16(data + header + 3) : -1;
    if (cells < 0 || header + 12 + 2 * cells > m_usableSize || depth > MaxTreeDepth || !seen.insert(number).second) {
        tree.lostRanges.emplace_back(low, high);
        return;
    }
    std::optional<qint64> from = low;
    for (int index = 0; index < cells; ++index) {
        // An interior page's header has 12 bytes, 4 more than a leaf's, for the rightmost child
        // read after the loop. Each cell is a 4-byte child number followed by its key.
        int offset = bigEndian16(data + header + 12 + 2 * index);
        const bool inPage = offset >= header + 12 + 2 * cells && offset + 4 < m_usableSize;
        const quint32 child = inPage ? bigEndian32(data + offset) : 0;
        offset += 4;
        const auto key = inPage ? varint(data, offset, m_usableSize) : std::nullopt;
        if (!key) {
            // A broken cell hides its child and where its rows end: every row from here on may be among them.
            tree.lostRanges.emplace_back(from, std::nullopt);
            // The lower bound stays at the last readable key, so the next child's range also takes
            // in the broken cell's.
            continue;
        }
        walk(child, from, qint64(*key), depth + 1, tree, seen);
        from = qint64(*key);
    }
    walk(bigEndian32(data + header + 8), from, high, depth + 1, tree, seen);
}
