#pragma once

#include <QList>

#include <optional>

/// The pages of an offset-paged list fetched so far: each page's key (the offset of its first row) and rows.
template<typename T>
struct PagingState {
    QList<int> keys;
    QList<QList<T>> pages;
};

/// The key of the next page: 0 before any page, none once a page came back shorter than `pageSize`, else
/// the last key plus `pageSize` (so a full last page costs one more, empty, fetch).
template<typename T>
[[nodiscard]] std::optional<int> nextZeroBasedPage(const PagingState<T> &state, int pageSize = 20)
{
    if (state.keys.isEmpty()) {
        return 0;
    }
    if (state.pages.last().size() < pageSize) {
        return std::nullopt;
    }
    return state.keys.last() + pageSize;
}
