#pragma once

#include "pos_v3/transactions/paging_controller.h"

/// A server list of orders or invoices, which the server pages 20 rows at a time.
template<typename Row>
class OffsetPager : public PagingController<Row>
{
public:
    static constexpr int PageSize = 20;

    /// `changed` is called whenever the rows or the end of the list change.
    explicit OffsetPager(typename PagingController<Row>::Fetcher fetch, std::function<void()> changed = {})
        : PagingController<Row>(PageSize, std::move(fetch), std::move(changed))
    {
    }
};
