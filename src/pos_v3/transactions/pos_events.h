#pragma once

/// The sales controller cleared the current transaction (the cashier and approval holders reset).
struct TransactionClearedEvent {
    bool operator==(const TransactionClearedEvent &) const = default;
};

/// The lines, quantities or discount of the current transaction changed: server totals and offers are stale.
struct TransactionChangedEvent {
    bool operator==(const TransactionChangedEvent &) const = default;
};

/// The discount shortcut: the main view of the sales screen opens the transaction discount.
struct DiscountRequestedEvent {
    bool operator==(const DiscountRequestedEvent &) const = default;
};

/// A shortcut of the sales screen: the log history opens.
struct LogHistoryRequestedEvent {
    bool operator==(const LogHistoryRequestedEvent &) const = default;
};

/// The new-customer shortcut of the sales screen.
struct POSCreateNewCustomerEvent {
    bool operator==(const POSCreateNewCustomerEvent &) const = default;
};

/// The customer-details shortcut of the sales screen.
struct POSDetailsCustomerEvent {
    bool operator==(const POSDetailsCustomerEvent &) const = default;
};

/// A POS screen's close-shift entry: the shift's closing runs above the screens.
struct POSCloseShiftRequestedEvent {
    bool operator==(const POSCloseShiftRequestedEvent &) const = default;
};

/// The select-customer shortcut of the sales screen.
struct POSSelectCustomerEvent {
    bool operator==(const POSSelectCustomerEvent &) const = default;
};
