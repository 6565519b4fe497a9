#pragma once

#include <QList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

/**
 * @class PagingController
 * A list read page by page, keyed by row offset: the first page has offset 0, a full page moves the
 * offset on by the page size, a shorter page ends the list, and a refresh starts again at 0. A page that
 * arrives after a refresh belongs to the old list and is dropped, as is one that arrives after the
 * controller is gone or disposed.
 */
template<typename T>
class PagingController
{
public:
    using Fetcher = std::function<QCoro::Task<QList<T>>(int offset)>;

    /// `changed` is called whenever the rows or the end of the list change.
    PagingController(int pageSize, Fetcher fetcher, std::function<void()> changed)
        : m_pageSize(pageSize)
        , m_fetcher(std::move(fetcher))
        , m_changed(std::move(changed))
        , m_alive(std::make_shared<bool>(true))
    {
    }
    ~PagingController() { *m_alive = false; }
    PagingController(const PagingController &) = delete;
    PagingController &operator=(const PagingController &) = delete;

    [[nodiscard]] const QList<T> &items() const { return m_items; }
    [[nodiscard]] bool isLastPage() const { return m_lastPage; }
    [[nodiscard]] int nextOffset() const { return m_nextOffset; }

    /// Drops the shown rows and reads the first page.
    QCoro::Task<> refresh()
    {
        if (m_disposed) {
            co_return;
        }
        ++m_generation;
        m_items.clear();
        m_nextOffset = 0;
        m_lastPage = false;
        notify();
        co_await fetchNextPage();
    }

    /// Reads the page at the next offset (nothing once the list has ended).
    QCoro::Task<> fetchNextPage()
    {
        if (m_lastPage || m_disposed) {
            co_return;
        }
        const int generation = m_generation;
        const int offset = m_nextOffset;
        const std::shared_ptr<bool> alive = m_alive;
        QList<T> page = co_await m_fetcher(offset);
        if (!*alive || m_disposed || generation != m_generation || offset != m_nextOffset) {
            co_return;
        }
        m_items.append(page);
        if (page.size() < m_pageSize) {
            m_lastPage = true;
        } else {
            m_nextOffset = offset + m_pageSize;
        }
        notify();
    }

    /// Ends the list: nothing is fetched or kept from now on.
    void dispose()
    {
        m_disposed = true;
        m_items.clear();
    }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

private:
    void notify()
    {
        if (m_changed) {
            m_changed();
        }
    }

    int m_pageSize;
    Fetcher m_fetcher;
    std::function<void()> m_changed;
    std::shared_ptr<bool> m_alive;
    QList<T> m_items;
    int m_nextOffset = 0;
    bool m_lastPage = false;
    int m_generation = 0;
    bool m_disposed = false;
};
