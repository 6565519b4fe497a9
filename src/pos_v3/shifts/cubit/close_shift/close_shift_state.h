#pragma once

#include "pos_v3/domain_models/pos_shift.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <optional>

class POSDatabaseController;

/**
 * @class ClosingShift
 * The open shift as it closes: its profile's amounts carry the expected closing amounts and, as the
 * user counts, the counted amounts and invoices; with the shift's counts and the user's roles.
 */
struct ClosingShift {
    POSOpenShift openShift;
    /// The shift's own transactions (completed, sent or waiting to be sent).
    int shiftTransactionsCount = 0;
    int paymentEntriesCount = 0;
    /// Items sold, returns subtracted.
    double totalSoldItems = 0;
    bool separateCashierFromSalesUser = false;
    bool cashier = false;
    bool sales = false;

    /// The user's open shift with every expected amount computed from the shift's own transactions and
    /// payment entries; none without an open shift.
    [[nodiscard]] static QCoro::Task<std::optional<ClosingShift>> load(POSDatabaseController &database, QString userId);

    bool operator==(const ClosingShift &) const = default;
};

/**
 * @class RefusedCount
 * A count that the close does not take (invoices that are no whole number, an amount beyond the
 * ceiling): kept as typed with its message, so that the method's page shows both again until the count
 * is put right.
 */
struct RefusedCount {
    QString text;
    QString message;

    bool operator==(const RefusedCount &) const = default;
};

/**
 * @class CloseShiftState
 * The close-shift screens' state: loading and the failure of the start (the initial state), or the
 * closing shift (the initialized state) with the loading of the close.
 */
struct CloseShiftState {
    Q_GADGET

    /// @brief The shift is being read or closed.
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    /// @brief Why there is nothing to close, such as "no_open_shift" translated ("" while none).
    Q_PROPERTY(QString errorText READ errorTextValue)
    /// @brief The shift is read (the initialized state).
    Q_PROPERTY(bool isInitialized READ isInitialized)
    /// @brief The list of methods shows: the profile does not separate cashiers, or the user is one.
    Q_PROPERTY(bool showsAmounts READ showsAmounts)
    /// @brief The shift's server id.
    Q_PROPERTY(QString shiftId READ shiftId)
    /// @brief The shift's opening date in local time, "yyyy-MM-dd".
    Q_PROPERTY(QString openShiftDate READ openShiftDate)
    /// @brief The methods: "id", "title", "isCash", "closingAmount", "expectedClosingAmount",
    /// "openingAmount", "closingDifference" (two decimals each), "closingInvoices", "transactionCount",
    /// "differenceInvoices", "isMandatory"; "differenceText", the difference as expected minus counted
    /// (a shortage is positive in every row); "countText", what the method's count field shows (the
    /// counted cash or invoices, or a refused count as typed), and "countError", why that count was
    /// refused ("" while it is taken).
    Q_PROPERTY(QVariantList amounts READ amountRows)
    /// @brief The sum of the counted amounts, two decimals.
    Q_PROPERTY(QString totalClosingAmount READ totalClosingAmount)
    /// @brief The sum of the expected amounts, two decimals.
    Q_PROPERTY(QString expectedTotalClosingAmount READ expectedTotalClosingAmount)
    /// @brief Items sold in the shift, returns subtracted.
    Q_PROPERTY(double totalSoldItems READ totalSoldItems)
    /// @brief The title of the profile's currency, beside every amount ("" before the shift is read).
    Q_PROPERTY(QString currency READ currency)

public:
    bool isLoading = false;
    std::optional<QString> errorText;
    /// Set in the initialized state only.
    std::optional<ClosingShift> shift;
    /// The refused counts by method id; each counts 0 meanwhile, and the shift does not close.
    QMap<QString, RefusedCount> refusedCounts;

    /// The method's amount in the closing shift; none outside the initialized state or for an unknown id.
    [[nodiscard]] std::optional<POSShiftAmount> getShiftAmount(const QString &id) const;

    [[nodiscard]] QString errorTextValue() const { return errorText.value_or(QString()); }
    [[nodiscard]] bool isInitialized() const { return shift.has_value(); }
    [[nodiscard]] bool showsAmounts() const;
    [[nodiscard]] QString shiftId() const;
    [[nodiscard]] QString openShiftDate() const;
    [[nodiscard]] QVariantList amountRows() const;
    [[nodiscard]] QString totalClosingAmount() const;
    [[nodiscard]] QString expectedTotalClosingAmount() const;
    [[nodiscard]] double totalSoldItems() const { return shift ? shift->totalSoldItems : 0; }
    [[nodiscard]] QString currency() const { return shift ? shift->openShift.profile.currency.title : QString(); }
    /// For the log: the kind of state, its flags and the counted total.
    [[nodiscard]] QString toString() const;

    bool operator==(const CloseShiftState &) const = default;
};
