/*
 * Maps the cashier enums to fixed texts: names of payment kinds that can be parsed back, status
 * texts for the server's approval filter, and lower-case title keys. The switches have no default
 * branch, so a compiler can warn about an enumerator left out; a value outside the enums gives an
 * empty string.
 */
#include "cashier_enums.h"

using namespace Qt::StringLiterals;

namespace CashierEnums
{
QString salesTransactionTypeText(SalesTransactionType type)
{
    switch (type) {
    case SalesTransactionType::Cash:
        return u"Cash"_s;
    case SalesTransactionType::prepayment:
        return u"Prepayment"_s;
    case SalesTransactionType::creditFacility:
        return u"Credit"_s;
    }
    return {};
}

// Tries the kinds by their own text, matching exactly: "Credit" gives creditFacility, while
// "credit", "credit_facility" or an absent text gives nothing.
std::optional<SalesTransactionType> salesTransactionTypeFromString(const std::optional<QString> &text)
{
    // A new kind must be added to this list as well as to the switch, or its text will not be
    // recognised.
    for (const auto type :
         {SalesTransactionType::Cash, SalesTransactionType::prepayment, SalesTransactionType::creditFacility}) {
        if (text && *text == salesTransactionTypeText(type)) {
            return type;
        }
    }
    return std::nullopt;
}

QString salesTransactionTypeTitleKey(SalesTransactionType type)
{
    switch (type) {
    case SalesTransactionType::Cash:
        return u"cash"_s;
    case SalesTransactionType::prepayment:
        return u"prepayment"_s;
    case SalesTransactionType::creditFacility:
        return u"credit_facility"_s;
    }
    return {};
}

// These texts go into the order search through approvalFilters(), so they must stay as the server
// expects them, whatever the titles say.
QString overdueStatusServerText(OverdueInvoicesStatus status)
{
    switch (status) {
    case OverdueInvoicesStatus::all:
        return u"All"_s;
    case OverdueInvoicesStatus::waitingForApproval:
        return u"Waiting for Approval"_s;
    case OverdueInvoicesStatus::rejected:
        return u"Rejected"_s;
    case OverdueInvoicesStatus::approved:
        return u"Approved"_s;
    }
    return {};
}

QString overdueStatusTitleKey(OverdueInvoicesStatus status)
{
    switch (status) {
    case OverdueInvoicesStatus::all:
        return u"all"_s;
    case OverdueInvoicesStatus::waitingForApproval:
        return u"waiting_for_approval"_s;
    case OverdueInvoicesStatus::rejected:
        return u"rejected"_s;
    case OverdueInvoicesStatus::approved:
        return u"approved"_s;
    }
    return {};
}

// The keys cannot be derived from one pattern: creditFacility has "approval" where the others have
// "approved".
QString approvalTypeTitleKey(ApprovalType type)
{
    switch (type) {
    case ApprovalType::overdue:
        return u"waiting_for_approved_overdue"_s;
    case ApprovalType::discount:
        return u"waiting_for_approved_discount"_s;
    case ApprovalType::customerCreditLimit:
        return u"waiting_for_approved_customer_credit_limit"_s;
    case ApprovalType::customerCreditLimitOrder:
        return u"waiting_for_approved_customer_credit_limit_order"_s;
    case ApprovalType::creditFacility:
        return u"waiting_for_approval_credit_facility"_s;
    }
    return {};
}
} // namespace CashierEnums
