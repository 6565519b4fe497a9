#pragma once

#include "enums/pos_enums.h"

#include <QObject>
#include <QString>

#include <optional>

/**
 * The enumerations of the cashier side and of the approval lists. They print as PosEnums' do
 * ("CashierTabs.paid").
 */
namespace CashierEnums
{
Q_NAMESPACE

/// The state of one cashier request.
enum class CashierStatus { initial, loading, loaded, error };
Q_ENUM_NS(CashierStatus)

/// The tabs of the cashier side.
enum class CashierTabs { posItems, readyToPay, paid };
Q_ENUM_NS(CashierTabs)

/// How the current sale is paid.
enum class SalesTransactionType { Cash, prepayment, creditFacility };
Q_ENUM_NS(SalesTransactionType)

/// The approval-status filter of an approval list.
enum class OverdueInvoicesStatus { all, waitingForApproval, rejected, approved };
Q_ENUM_NS(OverdueInvoicesStatus)

/// The kinds of approval the approval dialog switches between.
enum class ApprovalType { overdue, discount, customerCreditLimit, customerCreditLimitOrder, creditFacility };
Q_ENUM_NS(ApprovalType)

/// The payment kind's text ("Cash", "Prepayment", "Credit").
[[nodiscard]] QString salesTransactionTypeText(SalesTransactionType type);
/// The first kind whose text equals this one exactly; none for any other text and for none.
[[nodiscard]] std::optional<SalesTransactionType> salesTransactionTypeFromString(const std::optional<QString> &text);
/// The translation key of the kind's title.
[[nodiscard]] QString salesTransactionTypeTitleKey(SalesTransactionType type);

/// The text the server filters by ("All", "Waiting for Approval", "Rejected", "Approved").
[[nodiscard]] QString overdueStatusServerText(OverdueInvoicesStatus status);
/// The translation key of the filter's title.
[[nodiscard]] QString overdueStatusTitleKey(OverdueInvoicesStatus status);
/// The filters in the order the filter views offer them.
inline constexpr OverdueInvoicesStatus overdueFilters[] = {OverdueInvoicesStatus::all, OverdueInvoicesStatus::waitingForApproval,
                                                           OverdueInvoicesStatus::rejected, OverdueInvoicesStatus::approved};

/// The translation key of the approval kind's title.
[[nodiscard]] QString approvalTypeTitleKey(ApprovalType type);
} // namespace CashierEnums
