#pragma once

#include "cashier_enums.h"
#include "pos_v3/models/order_models.h"

#include <QList>
#include <QString>

#include <optional>

/**
 * @class CashierState
 * What the cashier side shows: the last page of each order list with its status, the order loaded into
 * the sale, the status of every order flow and document print, and how the sale is paid.
 * Every list reports through its own fields, so that one list's loading or failure never shows in
 * another's view.
 */
struct CashierState {
    Q_GADGET
    Q_PROPERTY(CashierEnums::CashierStatus getReadyToPayStatus MEMBER getReadyToPayStatus)
    Q_PROPERTY(CashierEnums::CashierStatus getOverdueOrdersStatus MEMBER getOverdueOrdersStatus)
    Q_PROPERTY(CashierEnums::CashierStatus getDiscountOrdersStatus MEMBER getDiscountOrdersStatus)
    Q_PROPERTY(CashierEnums::CashierStatus getCreditFacilityOrdersStatus MEMBER getCreditFacilityOrdersStatus)
    Q_PROPERTY(CashierEnums::CashierStatus getCustomerCreditLimitOrdersStatus MEMBER getCustomerCreditLimitOrdersStatus)
    Q_PROPERTY(CashierEnums::CashierStatus sendToCashierStatus MEMBER sendToCashierStatus)
    Q_PROPERTY(CashierEnums::CashierStatus getPaidInvoicesStatus MEMBER getPaidInvoicesStatus)
    Q_PROPERTY(CashierEnums::CashierStatus getOrderDetailsStatus MEMBER getOrderDetailsStatus)
    Q_PROPERTY(CashierEnums::CashierStatus payPrepaymentOrderStatus MEMBER payPrepaymentOrderStatus)
    Q_PROPERTY(CashierEnums::CashierStatus submitCreditFacilityStatus MEMBER submitCreditFacilityStatus)
    Q_PROPERTY(CashierEnums::CashierStatus stopOrderStatus MEMBER stopOrderStatus)
    Q_PROPERTY(bool isReadOnlyCart MEMBER isReadOnlyCart)
    Q_PROPERTY(bool canUpdatePrepaymentFlag MEMBER canUpdatePrepaymentFlag)
    Q_PROPERTY(bool canUpdateCreditFacilityFlag MEMBER canUpdateCreditFacilityFlag)
    Q_PROPERTY(bool isPayingAdvance READ isPayingAdvance)
    Q_PROPERTY(bool canValidate READ canValidate)
    Q_PROPERTY(bool canCheckout READ canCheckout)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isPrinting READ isPrinting)

public:
    using Status = CashierEnums::CashierStatus;
    using Filter = CashierEnums::OverdueInvoicesStatus;

    Status getReadyToPayStatus = Status::initial;
    QList<OrderOut> getReadyToOrders;
    std::optional<QString> getReadyToPayErrorMessage;
    std::optional<QString> searchOrder;
    std::optional<QString> searchInvoice;
    Status sendToCashierStatus = Status::initial;
    std::optional<QString> sendToCashierErrorMessage;
    Status getPaidInvoicesStatus = Status::initial;
    QList<InvoiceOut> paidInvoices;
    std::optional<QString> getPaidInvoicesErrorMessage;
    Status getOrderDetailsStatus = Status::initial;
    std::optional<QString> getOrderDetailsErrorMessage;
    std::optional<Order> orderDetails;
    std::optional<QString> pickingPdfPath;
    std::optional<QString> orderPdfPath;
    std::optional<QString> deliveryNotePdfPath;
    std::optional<QString> invoicePdfPath;
    Status printingSalesOrderStatus = Status::initial;
    Status printingPickSlipStatus = Status::initial;
    Status printingDeliveryNoteStatus = Status::initial;
    Status printingInvoiceStatus = Status::initial;
    Filter overDueSalesOrderFilter = Filter::all;
    Status getOverdueOrdersStatus = Status::initial;
    std::optional<QString> getOverdueOrdersErrorMessage;
    QList<OrderOut> overdueOrders;
    Filter discountOrderFilter = Filter::all;
    Status getDiscountOrdersStatus = Status::initial;
    std::optional<QString> getDiscountOrdersErrorMessage;
    QList<OrderOut> discountOrders;
    Status payPrepaymentOrderStatus = Status::initial;
    std::optional<QString> payPrepaymentErrorMessage;
    bool canUpdatePrepaymentFlag = true;
    bool isReadOnlyCart = false;
    std::optional<CashierEnums::SalesTransactionType> selectedTransactionType;
    Status submitCreditFacilityStatus = Status::initial;
    std::optional<QString> submitCreditFacilityErrorMessage;
    Status getCreditFacilityOrdersStatus = Status::initial;
    std::optional<QString> getCreditFacilityOrdersErrorMessage;
    QList<OrderOut> creditFacilityOrders;
    Filter creditFacilityOrderFilter = Filter::all;
    bool canUpdateCreditFacilityFlag = true;
    Status stopOrderStatus = Status::initial;
    std::optional<QString> stopOrderErrorMessage;
    Filter customerCreditLimitOrderFilter = Filter::all;
    Status getCustomerCreditLimitOrdersStatus = Status::initial;
    std::optional<QString> getCustomerCreditLimitOrdersErrorMessage;
    QList<OrderOut> customerCreditLimitOrders;
    bool isOrderFromApproval = false;

    /// The loaded order's prepayment request waits for its prepayment.
    [[nodiscard]] bool isPayingAdvance() const;
    [[nodiscard]] bool isPrepaymentPaid() const;
    /// The sale may be validated: no order, or a cash order without a request or one for payment, else
    /// only once its prepayment is paid.
    [[nodiscard]] bool canValidate() const;
    [[nodiscard]] bool canCheckout() const { return orderDetails.has_value() && !isOrderFromApproval; }
    /// One of the five order flows runs.
    [[nodiscard]] bool isLoading() const;
    /// One of the four documents prints.
    [[nodiscard]] bool isPrinting() const;

    /// The statuses and the payment kind, for the transition log.
    [[nodiscard]] QString toString() const;
    bool operator==(const CashierState &) const = default;
};
