#pragma once

/// The sales controller cleared the current transaction (the cashier and approval holders reset).
struct TransactionClearedEvent {
    bool operator==(const TransactionClearedEvent &) const = default;
};

/// The lines, quantities or discount of the current transaction changed: server totals and offers are stale.
struct TransactionChangedEvent {
    bool operator==(const TransactionChangedEvent &) const = default;
};
