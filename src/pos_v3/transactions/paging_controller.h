#pragma once

#include "pos_v3/domain_models/observable.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

/**
 * @class PagingController
 * A list read page by page, keyed by row offset: the first page has offset 0, a full page moves the
 * offset on by the page size, a shorter page ends the list, and a refresh starts again at 0. A page that
 * arrives after a refresh belongs to the old list and is dropped, as is one that arrives after the
 * controller is gone or disposed. While a page of the list is being read no other is asked for, so a
 * view asking for more and a refresh never read the same page twice. A page whose fetch throws ends
 * its reading (the exception goes on to the caller), so the list can be read again.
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
    /// A page of the current list is being read.
    [[nodiscard]] bool isLoading() const { return m_loadingGeneration == m_generation; }
    /// Emits `changed` whenever the rows, the end of the list or the reading of a page change, for the
    /// views of a list that its owner made without a callback.
    [[nodiscard]] const ObservableBase &changes() const { return m_changes; }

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
        // A view told of the emptied list may ask for more at once: this refresh is reading it already.
        m_loadingGeneration = m_generation;
        notify();
        co_await readPage();
    }

    /// Reads the page at the next offset (nothing once the list has ended or while a page is read).
    QCoro::Task<> fetchNextPage()
    {
        if (m_lastPage || m_disposed || isLoading()) {
            co_return;
        }
        m_loadingGeneration = m_generation;
        co_await readPage();
    }

    /// Ends the list: nothing is fetched or kept from now on.
    void dispose()
    {
        m_disposed = true;
        m_items.clear();
    }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

private:
    QCoro::Task<> readPage()
    {
        const int generation = m_generation;
        const int offset = m_nextOffset;
        const std::shared_ptr<bool> alive = m_alive;
        QList<T> page;
        try {
            page = co_await m_fetcher(offset);
        } catch (...) {
            if (*alive && m_loadingGeneration == generation) {
                m_loadingGeneration.reset();
                notify();
            }
            throw;
        }
        if (!*alive) {
            co_return;
        }
        if (m_loadingGeneration == generation) {
            m_loadingGeneration.reset();
        }
        if (m_disposed || generation != m_generation || offset != m_nextOffset) {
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

    void notify()
    {
        if (m_changed) {
            m_changed();
        }
        Q_EMIT m_changes.changed();
    }

    int m_pageSize;
    Fetcher m_fetcher;
    std::function<void()> m_changed;
    ObservableBase m_changes;
    std::shared_ptr<bool> m_alive;
    QList<T> m_items;
    int m_nextOffset = 0;
    bool m_lastPage = false;
    int m_generation = 0;
    std::optional<int> m_loadingGeneration;
    bool m_disposed = false;
};
