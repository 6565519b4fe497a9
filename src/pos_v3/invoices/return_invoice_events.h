#pragma once

/// The lines or quantities of the return being built changed: its validation is stale.
struct ReturnTransactionChangedEvent {
    bool operator==(const ReturnTransactionChangedEvent &) const = default;
};

/// A return changed what the server's invoices look like: open invoice searches read them again.
struct RefreshSearchInvoicesRequestedEvent {
    bool operator==(const RefreshSearchInvoicesRequestedEvent &) const = default;
};
