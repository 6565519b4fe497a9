#pragma once

/// What the database_writer program stores, for the tests that check its file: items with one batch
/// each, and sales whose every line takes one unit of an item's batch.
inline constexpr int WriterItemCount = 120;
inline constexpr int WriterSaleLines = 20;
inline constexpr double WriterBatchQuantity = 1'000'000;
