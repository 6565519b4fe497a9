#pragma once

#include "pos_v3/components/checkout/approval_dialog.h"
#include "pos_v3/components/checkout/order_hand_over.h"
#include "pos_v3/components/checkout/sales_person_picker.h"

#include "enums/pos_enums.h"
#include "pos_v3/prepayments/prepayments_cubit.h"
#include "pos_v3/transactions/cashier/cashier_dialogs.h"
#include "pos_v3/invoices/landscape_cashier_side.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class CashierCubit;
class POSClient;
class CreditApprovalTransactionCubit;
class SalesTransactionController;

/**
 * @class SalesCashierSide
 * The sales screen's side of the cashier workflow, for either layout: the cashier and credit-approval
 * holders of the sale (made with the screen, closed with it), how the order is to be paid, the
 * hand-over to the cashier, the credit-facility submission, the sales person, the approvals and the
 * pick-slip preview; for a user who takes payment the landscape cashier side (orders ready to pay and the
 * invoices of "returns"), and the prepaid orders for a seller. The cashier flows' dialogs are drawn by the application's dialogs and toasts;
 * the printing options are asked of the view (`printingOptionsRequested`).
 */
class SalesCashierSide : public QObject, public CashierDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen")

    Q_PROPERTY(TransactionTypeSwitch *transactionType READ transactionType CONSTANT)
    Q_PROPERTY(SendToCashierButton *sendToCashier READ sendToCashier CONSTANT)
    Q_PROPERTY(SubmitCreditFacilityButton *creditFacility READ creditFacility CONSTANT)
    Q_PROPERTY(SalesPersonPicker *salesPersons READ salesPersons CONSTANT)
    /// @brief The payment-kind switch stands: a seller (Sales or CashierAndSales mode).
    Q_PROPERTY(bool showTransactionType READ showTransactionType CONSTANT)
    /// @brief Sales mode, unless the sale goes on credit facility.
    Q_PROPERTY(bool showSendToCashier READ showSendToCashier NOTIFY changed)
    /// @brief The sale goes on credit facility.
    Q_PROPERTY(bool showCreditFacility READ showCreditFacility NOTIFY changed)
    /// @brief The profile lets the seller name a sales person.
    Q_PROPERTY(bool showSalesPerson READ showSalesPerson CONSTANT)
    /// @brief The approvals link stands (never on a return).
    Q_PROPERTY(bool showApprovals READ showApprovals CONSTANT)
    /// @brief Location-based picking is on (and the sale online).
    Q_PROPERTY(bool showPickSlip READ showPickSlip NOTIFY changed)
    /// @brief An order is loaded on the cashier side: the hold and pick-slip buttons rest.
    Q_PROPERTY(bool orderLoaded READ orderLoaded NOTIFY changed)
    /// @brief The landscape side pane of a user who takes payment (Cashier or CashierAndSales mode), else null.
    Q_PROPERTY(LandscapeCashierSide *landscapeSide READ landscapeSide CONSTANT)
    /// @brief In portrait the orders ready to pay take the catalogue's place (Cashier mode).
    Q_PROPERTY(bool showCashierOrders READ showCashierOrders CONSTANT)
    /// @brief The prepaid orders are offered (Sales or CashierAndSales mode).
    Q_PROPERTY(bool showPrepayments READ showPrepayments CONSTANT)

public:
    struct Screen {
        /// The ready-to-act condition of the screen's buttons, and whether the sale is validated.
        std::function<bool()> readyAndValidated;
        /// Opens the picking locations of a line, whose choice becomes the line's (a pick-slip row's tap).
        std::function<void(const CartLinePtr &)> chooseLocation;
        /// Reads the screen's item list again.
        std::function<void()> refreshItems;
        /// Hides the side pane's offers list (a cashier tab settled).
        std::function<void()> closeOffersList;
    };

    SalesCashierSide(SalesTransactionController &controller, Screen screen, QObject *parent = nullptr);
    ~SalesCashierSide() override;

    [[nodiscard]] CashierCubit &cashier() { return *m_cashier; }
    [[nodiscard]] TransactionTypeSwitch *transactionType() const { return m_transactionType.get(); }
    [[nodiscard]] SendToCashierButton *sendToCashier() const { return m_sendToCashier.get(); }
    [[nodiscard]] SubmitCreditFacilityButton *creditFacility() const { return m_creditFacility.get(); }
    [[nodiscard]] SalesPersonPicker *salesPersons() const { return m_salesPersons.get(); }
    [[nodiscard]] bool showTransactionType() const;
    [[nodiscard]] bool showSendToCashier() const;
    [[nodiscard]] bool showCreditFacility() const;
    [[nodiscard]] bool showSalesPerson() const;
    [[nodiscard]] bool showApprovals() const;
    [[nodiscard]] bool showPickSlip() const;
    [[nodiscard]] bool orderLoaded() const;
    [[nodiscard]] LandscapeCashierSide *landscapeSide() const { return m_landscapeSide.get(); }
    [[nodiscard]] bool showPrepayments() const;
    [[nodiscard]] bool showCashierOrders() const;
    /// A prepaid order or a credit-approval invoice was loaded read-only.
    [[nodiscard]] bool readOnlyCart() const;
    /// The key of the message that says why the cart may not change: a prepaid order, an order loaded to
    /// be paid, else a sale read-only for another cause (a credit-approval invoice, a resumed held sale).
    [[nodiscard]] QString readOnlyReasonKey() const;
    /// An order, its prepayment, a hand-over, a credit-facility submission or stop, a credit-approval
    /// invoice's load, or a print of the order's documents runs: the screen takes no input meanwhile.
    [[nodiscard]] bool busy() const;
    /// The loaded order asks for a prepayment that is not paid yet ("pay_advance").
    [[nodiscard]] bool payingAdvance() const;
    /// The loaded order's prepayment request is not paid: its checkout needs no validation.
    [[nodiscard]] bool prepaymentUnpaid() const;
    /// A seller who also takes payment (CashierAndSales) with no order to pay loaded and no credit-approval
    /// invoice: the checkout button reads "create_order" and hands the sale to the cashier.
    [[nodiscard]] bool checkoutCreatesOrder() const;
    /// The "create_order" checkout: the sale handed to the cashier, the server's refusal told.
    void createOrder();

    /// The approval dialog with its tabs for this user; the view closes it with `closeApprovals`.
    Q_INVOKABLE ApprovalDialog *openApprovals();
    Q_INVOKABLE void closeApprovals();
    /// The cart's lines as the pick slip will list them, with its print button while the sale is
    /// validated; the view closes it with `closePickSlip`.
    Q_INVOKABLE PickSlipPreview *openPickSlip();
    Q_INVOKABLE void closePickSlip();
    /// The orders of the profile whose prepayment was paid; the chosen one is loaded into the sale. The
    /// view closes the list with `closePrepayments`.
    Q_INVOKABLE PrepaymentsCubit *openPrepayments();
    Q_INVOKABLE void closePrepayments();
    /// The printing options' answer: print the order's documents, or not.
    Q_INVOKABLE void printingOptionsAnswered(bool print);
    /// The screen's conditions changed.
    void recheck();

    // CashierDialogs
    QCoro::Task<> showPrintingOptions(QString title, QString message, std::function<QCoro::Task<>()> print,
                                      std::function<void()> no) override;
    QCoro::Task<bool> confirmApproval(QString warningMessage) override;
    QCoro::Task<bool> confirmStopOrder() override;
    QCoro::Task<> showErrorDialog(QString message) override;
    void showToast(QString message) override;
    void showSnackbar(QString title, QString message) override;

Q_SIGNALS:
    void changed();
    /// The printing options of a handed-over order; answered with `printingOptionsAnswered`.
    void printingOptionsRequested(const QString &title, const QString &message);
    /// The printing options' choice has been carried out.
    void printingOptionsFinished();

private:
    QCoro::Task<> handOver();
    /// The return screen of an invoice of "returns", opened validated; completes when it has gone.
    QCoro::Task<> openReturn(InvoiceOut invoice);

    SalesTransactionController &m_controller;
    Screen m_screen;
    std::shared_ptr<const POSClient> m_client;
    std::unique_ptr<CashierCubit> m_cashier;
    std::unique_ptr<CreditApprovalTransactionCubit> m_approvals;
    /// The credit-approval invoice's last load status: its failure is told once.
    PosEnums::RequestStatus m_invoiceLoadStatus = PosEnums::RequestStatus::initial;
    std::unique_ptr<TransactionTypeSwitch> m_transactionType;
    std::unique_ptr<SendToCashierButton> m_sendToCashier;
    std::unique_ptr<SubmitCreditFacilityButton> m_creditFacility;
    std::unique_ptr<SalesPersonPicker> m_salesPersons;
    std::unique_ptr<LandscapeCashierSide> m_landscapeSide;
    QPointer<PrepaymentsCubit> m_prepayments;
    QPointer<ApprovalDialog> m_approvalDialog;
    QPointer<PickSlipPreview> m_pickSlip;
    /// The open printing options' answer, while they are shown.
    std::function<void(bool)> m_printingAnswer;
};
