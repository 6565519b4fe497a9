/*
 * Grows a flat list of rows page by page, with the status deciding which calls may start a fetch.
 * Entry points pick a key and hand it to the fetch coroutine, which awaits the page, appends it
 * and sets the next status. The paging state records the pages behind the rows and feeds the
 * next-key rule; a generation counter ties each running fetch to the list it was started for.
 */
#include "paged_list_model.h"

#include "app/core/coroutines.h"
#include "app/core/logging.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

PagedListModel::PagedListModel(Fetcher fetcher, NextKey nextKey, QObject *parent)
    : QAbstractListModel(parent)
    , m_fetcher(std::move(fetcher))
    , m_nextKey(nextKey ? std::move(nextKey) : NextKey([](const PagingState<QVariant> &state) { return nextZeroBasedPage(state); }))
{
}

QVariant PagedListModel::itemAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariant();
}

void PagedListModel::loadFirstPage()
{
    if (m_status == Idle) {
        runDetached(fetch(0));
    }
}

void PagedListModel::refresh()
{
    // Raised before anything is cleared, so a fetch still awaiting its page finds a different
    // number on resuming and leaves the new list alone.
    ++m_generation;
    beginResetModel();
    m_state = {};
    m_rows.clear();
    endResetModel();
    setStatus(Idle);
    loadFirstPage();
}

void PagedListModel::rowShown(int row)
{
    // With 20 rows loaded, rows 17 to 19 pass. Only Ongoing passes, and fetch() leaves that status
    // before it awaits, so neighbouring rows do not request the same page again.
    if (m_status != Ongoing || row < m_rows.size() - 3) {
        return;
    }
    if (const std::optional<int> key = m_nextKey(m_state)) {
        runDetached(fetch(*key));
    }
}

void PagedListModel::retry()
{
    if (m_status != FirstPageError && m_status != NextPageError) {
        return;
    }
    // A failed page is never recorded in the state, so the rule is asked from the same state as
    // before the failure.
    if (const std::optional<int> key = m_nextKey(m_state)) {
        runDetached(fetch(*key));
    }
}

QCoro::Task<> PagedListModel::fetch(int key)
{
    const bool first = m_state.keys.isEmpty();
    setStatus(first ? LoadingFirstPage : LoadingNextPage);
    const int generation = m_generation;
    const QPointer<PagedListModel> alive(this);
    QVariantList page;
    std::optional<QString> failure;
    try {
        page = co_await m_fetcher(key);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The model may have been destroyed during the await, so the pointer is tested before the
    // member is read.
    if (!alive || generation != m_generation) {
        co_return;
    }
    if (failure) {
        makeLogger(u"PagedListModel"_s).error(u"Page "_s + QString::number(key) + u" failed"_s, *failure);
        setStatus(first ? FirstPageError : NextPageError, *failure);
        co_return;
    }
    // An empty page has no valid row range to announce; 5 rows after 20 announce 20 to 24.
    if (!page.isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    }
    // Recorded even when empty: under the default rule, an empty page after a full one of 20 ends
    // the list as Completed.
    m_state.keys.append(key);
    m_state.pages.append(page);
    if (!page.isEmpty()) {
        m_rows.append(page);
        endInsertRows();
    }
    if (m_rows.isEmpty()) {
        setStatus(NoItemsFound);
    } else {
        setStatus(m_nextKey(m_state) ? Ongoing : Completed);
    }
}

void PagedListModel::setStatus(Status status, const QString &error)
{
    if (status != m_status || error != m_error) {
        m_status = status;
        m_error = error;
        Q_EMIT statusChanged();
    }
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (role != ItemRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    return m_rows.at(index.row());
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    return {{ItemRole, "item"}};
}
