#pragma once

/// The sales controller cleared the current transaction (the cashier and approval holders reset).
struct TransactionClearedEvent {
    bool operator==(const TransactionClearedEvent &) const = default;
};
