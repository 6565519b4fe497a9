#pragma once

#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "app/core/state_controller.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/transactions/sales_transaction_rules.h"
#include "return_invoice_rules.h"
#include "return_invoice_state.h"
#include "return_payment_methods_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppOfflineController;
class POSClient;
class POSSession;
class POSTransactionManager;
class PrinterService;
class ReturnInvoiceDialogs;
class StreamFileClient;

/**
 * @class POSReturnInvoiceController
 * One return of one server invoice, from loading the invoice to printing the refund receipt. It reads
 * the invoice and every line's local item, builds the return cart (each line at most what is left of
 * it to return), takes the refund per payment method, validates the return as a server draft, stores
 * it here for online submission only (the synchronisation never sends it), submits it and prints it.
 *
 * Stock: storing the return gives its quantities back to the local stock (in stock units) once; a
 * submission the server holds back for an approval takes them away again; nothing else moves stock.
 * Operations that need a step of the return fail through the unexpected-state check in any other.
 */
class POSReturnInvoiceController : public StateControllerBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of the return screen, which lends it the services")
    /// @brief The step and the flags of the running operation.
    Q_PROPERTY(ReturnInvoiceState state READ state NOTIFY stateChanged)
    /// @brief The return cart (none until loaded).
    Q_PROPERTY(POSCart *cart READ cart NOTIFY loadedChanged)
    /// @brief The refund's payment methods and their entered amounts.
    Q_PROPERTY(ReturnPaymentMethodsModel *paymentMethods READ paymentMethods CONSTANT)
    /// @brief The server validated the cart as it stands (or the return was opened validated).
    Q_PROPERTY(bool isValidated READ isValidated NOTIFY validatedChanged)
    /// @brief A pick slip is downloaded or printed.
    Q_PROPERTY(bool isPickSlipLoading READ isPickSlipLoading NOTIFY pickSlipLoadingChanged)
    /// @brief The return reason as typed.
    Q_PROPERTY(QString returnReason READ returnReason WRITE setReturnReason NOTIFY returnReasonChanged)
    /// @brief The reason is required and empty: shown under the field after a check.
    Q_PROPERTY(bool returnReasonMissing READ returnReasonMissing NOTIFY returnReasonChanged)
    /// @brief The invoice's customer.
    Q_PROPERTY(QString customerTitle READ customerTitle NOTIFY loadedChanged)
    /// @brief The invoice's first sales person, empty without one.
    Q_PROPERTY(QString salesPersonTitle READ salesPersonTitle NOTIFY loadedChanged)
    /// @brief The invoice's outstanding amount, as a positive figure.
    Q_PROPERTY(double outstandingAmount READ outstandingAmount NOTIFY loadedChanged)
    /// @brief The profile's currency, which every amount of the return is in.
    Q_PROPERTY(QString currencyId READ currencyId CONSTANT)
    Q_PROPERTY(QString currencyTitle READ currencyTitle CONSTANT)
    /// @brief The row of the selected line, -1 without one.
    Q_PROPERTY(int selectedLine READ selectedLine NOTIFY selectedLineChanged)
    /// @brief The rules the screens follow, read again on every change.
    Q_PROPERTY(bool isCartReadOnly READ isCartReadOnly NOTIFY rulesChanged)
    Q_PROPERTY(bool showPayment READ showPayment NOTIFY rulesChanged)
    Q_PROPERTY(bool canEnterAmount READ canEnterAmount CONSTANT)
    Q_PROPERTY(bool showSendToCashier READ showSendToCashier CONSTANT)
    Q_PROPERTY(bool showReturnReasonField READ showReturnReasonField NOTIFY loadedChanged)
    Q_PROPERTY(bool showPickingLocation READ showPickingLocation NOTIFY loadedChanged)
    /// @brief Some line is above 0: a line taken down to 0 stays, to be raised again, but is not returned.
    Q_PROPERTY(bool hasLinesToReturn READ hasLinesToReturn NOTIFY rulesChanged)
    Q_PROPERTY(bool canValidate READ canValidate NOTIFY rulesChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY rulesChanged)
    /// @brief The refund due for the cart as it stands.
    Q_PROPERTY(double amountToReturn READ amountToReturn NOTIFY rulesChanged)
    /// @brief The most the selected method may refund.
    Q_PROPERTY(double maxSelectedAmount READ maxSelectedAmount NOTIFY rulesChanged)
    /// @brief The selected method's amount with two decimals, as the amount field shows it.
    Q_PROPERTY(QString selectedAmountText READ selectedAmountText NOTIFY rulesChanged)
    /// @brief Why the selected method's refund is refused, translated: "invalid_amount" while the field
    /// holds no amount, the method's limit while the amount typed is above it; empty once mended.
    Q_PROPERTY(QString amountError READ amountError NOTIFY amountErrorChanged)

public:
    /// What the screen lends the controller for its life.
    struct Services {
        AppOfflineController &offlineController;
        PrinterService &printerService;
        ReturnInvoiceDialogs &dialogs;
    };

    /// `openedValidated`: the invoice is a return a sales user validated and sent to the cashier.
    /// std::invalid_argument "Invalid operation mode" when the profile's user has no role.
    POSReturnInvoiceController(QString invoiceId, bool openedValidated, std::shared_ptr<POSSession> session,
                               UserSessionData user, Services services, QObject *parent = nullptr);
    ~POSReturnInvoiceController() override;

    [[nodiscard]] const ReturnInvoiceState &state() const { return m_state; }
    [[nodiscard]] POSCart *cart() const { return m_cart.get(); }
    [[nodiscard]] ReturnPaymentMethodsModel *paymentMethods() { return &m_paymentMethodsModel; }
    [[nodiscard]] const std::optional<ReturnInvoice> &invoice() const { return m_invoice; }
    [[nodiscard]] bool isValidated() const { return m_isValidated; }
    [[nodiscard]] bool isPickSlipLoading() const { return m_isPickSlipLoading; }
    [[nodiscard]] const std::optional<QString> &draftInvoiceId() const { return m_draftInvoiceId; }
    [[nodiscard]] const std::optional<POSTransaction> &transaction() const { return m_transaction; }
    [[nodiscard]] const QString &returnReason() const { return m_returnReason; }
    void setReturnReason(const QString &reason);
    [[nodiscard]] bool returnReasonMissing() const { return m_reasonChecked && reasonMissing(); }
    [[nodiscard]] QString customerTitle() const;
    [[nodiscard]] QString salesPersonTitle() const;
    [[nodiscard]] double outstandingAmount() const;
    [[nodiscard]] QString currencyId() const;
    [[nodiscard]] QString currencyTitle() const;
    [[nodiscard]] int selectedLine() const;
    [[nodiscard]] PosEnums::SalesOperationMode operationMode() const { return m_operationMode; }

    // Rules.
    [[nodiscard]] bool isCartReadOnly() const;
    [[nodiscard]] bool showPayment() const;
    /// A user who takes payment enters the refund; a sales user sends the return to the cashier.
    [[nodiscard]] bool canEnterAmount() const;
    [[nodiscard]] bool showSendToCashier() const { return !canEnterAmount(); }
    [[nodiscard]] bool showReturnReasonField() const;
    [[nodiscard]] bool showPickingLocation() const;
    [[nodiscard]] bool hasLinesToReturn() const;
    [[nodiscard]] bool canValidate() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] double amountToReturn() const;
    [[nodiscard]] double totalPaidAmount() const;
    [[nodiscard]] double maxSelectedAmount() const;
    [[nodiscard]] QString selectedPaymentMethodId() const { return m_selectedMethodId; }
    [[nodiscard]] QString selectedAmountText() const;
    [[nodiscard]] QString amountError() const { return m_amountError; }
    /// The amounts entered per method, in the profile's order (the ones stored and sent).
    [[nodiscard]] const QList<POSPaymentMethod> &availablePaymentMethods() const { return m_available; }

    // Loading and the lines.
    /// Reads the invoice and its items; `isValidated` takes the invoice as a validated return.
    QCoro::Task<> initialize(bool isValidated);
    /// The most of the line at that row that can be returned (0 for another row).
    Q_INVOKABLE double maxReturnQuantity(int row) const;
    /// The line at that row takes + and - (a partial return of it is allowed).
    Q_INVOKABLE bool allowsPartialReturn(int row) const;
    /// The line editor's change: the return changed. A line at 0 stays in the cart (not returned).
    Q_INVOKABLE void checkQuantity();
    /// Sets a line's quantity within 0 and what is left of it to return, then as checkQuantity.
    Q_INVOKABLE void setLineQuantity(int row, double quantity);
    Q_INVOKABLE void removeItem(int row);
    /// + and - of a line that allows a partial return: between 0 and what is left of it; - at 0 changes nothing.
    Q_INVOKABLE void incrementLineQuantity(int row);
    Q_INVOKABLE void decrementLineQuantity(int row);
    Q_INVOKABLE void selectLine(int row);
    Q_INVOKABLE void clearSelection();

    // The refund.
    /// Chooses a method the profile offers, then fills it where the profile asks for that.
    Q_INVOKABLE void selectPaymentMethod(const QString &methodId);
    /// The amount field's text as it is typed or left: an empty text is 0. The amount read becomes the
    /// selected method's, even above its limit, so that the field, the method's row and `amountError`
    /// say the same; a text that is no amount, or one beyond the ceiling (Money::Ceiling), refunds nothing
    /// with the method and sets `amountError`, so no row shows a figure made of it. While a refund is
    /// refused the return is neither validated nor created.
    Q_INVOKABLE void typeAmount(const QString &text);

    // Validation, creation, submission and printing.
    QCoro::Task<> validate();
    /// Checks the return (restricted items, amounts, reason, the shift's cash), stores it and submits it.
    QCoro::Task<> createTransaction();
    QCoro::Task<> submitTransaction();
    /// The receipt; a second print needs the supervisor's code.
    QCoro::Task<> printReceipt();
    QCoro::Task<> printPickSlip();

    // The screens' entry points: each starts the operation above without waiting for it.
    Q_INVOKABLE void start();
    /// Reads the invoice again (pull to refresh), keeping the validation.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void startValidate();
    Q_INVOKABLE void create();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void print();
    Q_INVOKABLE void startPrintPickSlip();

Q_SIGNALS:
    void loadedChanged();
    void validatedChanged();
    void pickSlipLoadingChanged();
    void returnReasonChanged();
    void selectedLineChanged();
    void rulesChanged();
    void amountErrorChanged();
    /// The screen closes (after the approval warning).
    void closeRequested();

private:
    using Step = ReturnInvoiceState::Step;

    void setState(ReturnInvoiceState state);
    /// The most the method may refund.
    [[nodiscard]] double maxAmount(const QString &methodId) const;
    /// The refusal of a method's refund above its limit, naming the limit; none within it.
    [[nodiscard]] std::optional<QString> refundAboveLimit(const POSPaymentMethod &method) const;
    /// The first refusal of the refunds entered: the field's, else any method above its limit.
    [[nodiscard]] std::optional<QString> amountRefusal() const;
    /// `amountError` for the selected method as things stand now.
    void updateAmountError();
    void setAmountError(QString error);
    void updateState(const std::function<void(ReturnInvoiceState &)> &change);
    /// The unexpected-state check: the error dialog and UnexpectedStateError unless the return is at `step`.
    void ensureStep(Step step, bool orLater = false) const;
    void setValidated(bool validated);
    void setPickSlipLoading(bool loading);
    void onReturnChanged();
    void refreshPaymentRows();
    [[nodiscard]] bool reasonMissing() const;
    /// Checks the reason (its message then shows under the field); true when it is missing.
    bool validateReturnReason();
    [[nodiscard]] CartLinePtr lineAt(int row) const;
    [[nodiscard]] QList<LocalizedObject> paymentEntries() const;
    /// The refunds a validation sends: one that is refused goes as nothing refunded, never as typed (the
    /// lines may still be validated, and the return is not created until it is mended).
    [[nodiscard]] QList<LocalizedObject> draftPaymentEntries() const;
    [[nodiscard]] POSPaymentMethod *availableMethod(const QString &id);
    [[nodiscard]] double enteredAmount(const QString &methodId) const;
    void fireChanged();

    QCoro::Task<> loadInvoice();
    QCoro::Task<bool> validateTransaction();
    QCoro::Task<bool> rebuildFromDraft(DraftInvoiceOut draft);
    QCoro::Task<bool> printTransactionReceipt();
    QCoro::Task<std::optional<QString>> download(QUrl address, QString fileName);
    QCoro::Task<> showError(QString message);
    [[nodiscard]] POSTransaction returnRecord() const;
    /// The cart as it is sent, stored and printed: its lines above 0, its discount and the server's totals.
    [[nodiscard]] std::unique_ptr<POSCart> returnedCart() const;

    Logger m_logger;
    QString m_invoiceId;
    bool m_openedValidated;
    std::shared_ptr<POSSession> m_session;
    UserSessionData m_user;
    Services m_services;
    std::shared_ptr<const POSClient> m_client;
    std::shared_ptr<StreamFileClient> m_fileClient;
    std::unique_ptr<POSTransactionManager> m_transactionManager;
    PosEnums::SalesOperationMode m_operationMode;

    ReturnInvoiceState m_state;
    std::optional<ReturnInvoice> m_invoice;
    QList<ReturnInvoiceRules::InvoicedLine> m_invoicedLines;
    std::unique_ptr<POSCart> m_cart;
    QList<POSPaymentMethod> m_available;
    QString m_selectedMethodId;
    bool m_grandTotalAssigned = false;
    QString m_amountError;
    /// Why the amount field's text is no refund (no amount, or one beyond the ceiling); empty otherwise.
    QString m_typedRefusal;
    ReturnPaymentMethodsModel m_paymentMethodsModel;
    CartLinePtr m_selectedLine;
    std::optional<POSTransaction> m_transaction;
    std::optional<QString> m_pdfPath;

    /// Keeps the validation answers in step with the return: only the answer to the last request for
    /// the cart as it stands is taken.
    SalesTransactionRules::ValidationSequence m_validations;
    int m_validationsRunning = 0;
    bool m_isValidated = false;
    bool m_isPickSlipLoading = false;
    std::optional<QString> m_draftInvoiceId;
    std::optional<DraftInvoiceOut> m_draftInvoice;
    QString m_returnReason;
    bool m_reasonChecked = false;
    EventSubscription m_changes;
};
