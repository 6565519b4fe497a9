#pragma once

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <optional>

/**
 * @class OffsetPager
 * A server list paged by row offset, 20 rows a page: the first page has offset 0, a full page is
 * followed by the next offset, a shorter one ends the list. A refresh drops every row and starts again
 * at 0; the answer of a page asked before a refresh is dropped, so an old page never joins a new list.
 */
template<typename Row>
class OffsetPager
{
public:
    static constexpr int PageSize = 20;
    using Fetch = std::function<QCoro::Task<QList<Row>>(int offset)>;

    explicit OffsetPager(Fetch fetch)
        : m_fetch(std::move(fetch))
    {
    }

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    /// The offset of the next page; none once the list has ended.
    [[nodiscard]] std::optional<int> nextOffset() const { return m_nextOffset; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

    /// Fetches the next page, if the list has not ended.
    QCoro::Task<> fetchNextPage()
    {
        if (m_disposed || !m_nextOffset) {
            co_return;
        }
        const int offset = *m_nextOffset;
        const int generation = m_generation;
        const QList<Row> page = co_await m_fetch(offset);
        if (m_disposed || generation != m_generation) {
            co_return;
        }
        m_rows.append(page);
        m_nextOffset = page.size() < PageSize ? std::nullopt : std::optional(offset + PageSize);
    }

    /// Drops every row and fetches the first page again.
    QCoro::Task<> refresh()
    {
        ++m_generation;
        m_rows.clear();
        m_nextOffset = 0;
        co_await fetchNextPage();
    }

    /// Ends the list: nothing is fetched or kept from now on.
    void dispose()
    {
        m_disposed = true;
        m_rows.clear();
    }

private:
    Fetch m_fetch;
    QList<Row> m_rows;
    std::optional<int> m_nextOffset = 0;
    int m_generation = 0;
    bool m_disposed = false;
};
