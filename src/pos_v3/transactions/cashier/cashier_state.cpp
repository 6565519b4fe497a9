/*
 * Answers the questions the cashier screen asks of its state: whether the loaded order waits for a
 * prepayment, whether the sale may be validated, and whether an order flow or a print is running.
 * The answers are worked out from the stored fields on each call, so no flag has to be kept in
 * step with them.
 */
#include "cashier_state.h"

using namespace Qt::StringLiterals;

bool CashierState::isPayingAdvance() const
{
    // An order without a prepayment status equals no text, so the answer is then false.
    return orderDetails && orderDetails->prepaymentStatus() == QString::fromUtf16(PrepaymentRequest::RequestPrepayment);
}

bool CashierState::isPrepaymentPaid() const
{
    return orderDetails && orderDetails->prepaymentStatus() == QString::fromUtf16(PrepaymentRequest::PrepaymentPaid);
}

bool CashierState::canValidate() const
{
    if (!orderDetails) {
        return true;
    }
    const auto status = orderDetails->prepaymentStatus();
    // A credit facility order skips this branch whatever its status, and so needs a paid
    // prepayment to pass.
    if (!orderDetails->isCreditFacility && (!status || *status == QString::fromUtf16(PrepaymentRequest::RequestPayment))) {
        return true;
    }
    return isPrepaymentPaid();
}

bool CashierState::isLoading() const
{
    // The statuses of the order lists and of the paid invoices stay out, so fetching a page does
    // not count as loading.
    return std::ranges::any_of(std::array{getOrderDetailsStatus, payPrepaymentOrderStatus, submitCreditFacilityStatus,
                                          stopOrderStatus, sendToCashierStatus},
                               [](Status status) { return status == Status::loading; });
}

bool CashierState::isPrinting() const
{
    return std::ranges::any_of(std::array{printingSalesOrderStatus, printingPickSlipStatus, printingDeliveryNoteStatus,
                                          printingInvoiceStatus},
                               [](Status status) { return status == Status::loading; });
}

QString CashierState::toString() const
{
    using PosEnums::enumName;
    return u"CashierState(readyToPay: %1, paid: %2, order: %3, sendToCashier: %4, prepayment: %5, credit: %6, "
           u"stop: %7, type: %8)"_s.arg(enumName(getReadyToPayStatus), enumName(getPaidInvoicesStatus),
                                       enumName(getOrderDetailsStatus), enumName(sendToCashierStatus),
                                       enumName(payPrepaymentOrderStatus), enumName(submitCreditFacilityStatus),
                                       enumName(stopOrderStatus),
                                       selectedTransactionType ? enumName(*selectedTransactionType) : u"null"_s);
}
