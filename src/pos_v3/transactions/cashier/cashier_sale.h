#pragma once

#include "api/api_result.h"
#include "api/models/localized_object.h"
#include "api/models/titled_item.h"
#include "enums/pos_enums.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class PrinterService;

/// What a hand-over to the cashier asks the server to validate, beside the current sale.
struct CashierValidationRequest {
    QList<LocalizedObject> paymentMethods;
    bool isReturn = false;
    bool requestApproval = false;
    bool requestPrepayment = false;
};

/**
 * @class CashierSale
 * The current sale as the cashier side and the credit approvals work on it: what the open session, the
 * sales transaction controller and its transaction manager offer them. The sales controller implements
 * it; tests use a fake. Nothing here keeps a copy of the cart: `cart()` is the current transaction's.
 */
class CashierSale
{
public:
    virtual ~CashierSale() = default;

    // The open session.
    [[nodiscard]] virtual const POSProfileData &profileData() const = 0;
    [[nodiscard]] virtual QString shiftId() const = 0;
    [[nodiscard]] virtual QString userId() const = 0;
    /// The signed-in user's token, for document downloads.
    [[nodiscard]] virtual QString token() const = 0;
    [[nodiscard]] virtual PosEnums::SalesOperationMode operationMode() const = 0;

    // The current transaction.
    [[nodiscard]] virtual POSCart &cart() = 0;
    [[nodiscard]] virtual std::optional<POSCustomer> customer() const = 0;
    [[nodiscard]] virtual std::optional<QString> invoiceId() const = 0;
    virtual void updateInvoiceId(QString invoiceId) = 0;
    /// The last validation answer of the transaction.
    [[nodiscard]] virtual std::optional<DraftInvoiceOut> draftInvoice() const = 0;
    /// Location-based picking applies: sales or cashier-and-sales mode, the profile enables it, online.
    [[nodiscard]] virtual bool allowPickingLocation() const = 0;
    /// The payment methods of the controller's loaded state; UnexpectedStateError in any other state.
    [[nodiscard]] virtual QList<LocalizedObject> paymentMethods() const = 0;
    [[nodiscard]] virtual std::optional<TitledItem> selectedSalesPerson() const = 0;
    /// "yyyy-MM-dd".
    [[nodiscard]] virtual std::optional<QString> dueDate() const = 0;

    /// Selects the customer and loads its balance.
    virtual QCoro::Task<> setCustomerWithBalance(POSCustomer customer) = 0;
    /// The customer choice of the sales controller (customer and balance).
    virtual QCoro::Task<> updateCustomer(std::optional<POSCustomer> customer) = 0;
    virtual void updateSalesPerson(TitledItem salesPerson) = 0;
    /// Clears the transaction without the confirmation dialog and the non-empty warning, and reloads it;
    /// fires TransactionClearedEvent.
    virtual QCoro::Task<> clearCurrentTransactionAndReload() = 0;
    /// Makes way for an order loaded over the sale: asks first, as every way out of a sale with lines
    /// does ("clear_transaction"), then clears and reloads it; false when the cashier stays.
    virtual QCoro::Task<bool> clearSaleForOrder() = 0;
    /// Clears the sale's offers and closes the screen's offers list.
    virtual void resetOffers() = 0;
    /// Opens a line still missing its batch or serial in its editor, to be asked for; true when one was.
    virtual bool askForMissingBatchOrSerial() = 0;

    /// The local item by code in the profile's price list; none when the catalogue lacks it.
    virtual QCoro::Task<std::optional<POSItem>> findItem(QString itemCode) = 0;
    /// Validates the current sale as an order ready to pay (submit and ready-to-pay on), 10 seconds.
    virtual QCoro::Task<ApiResult<DraftInvoiceOut>> validateForCashier(CashierValidationRequest request) = 0;

    // The transaction store, through the transaction manager.
    /// Stores the transaction and yields its local transaction id.
    virtual QCoro::Task<QString> createTransaction(POSTransaction transaction) = 0;
    virtual QCoro::Task<> markNonDraft(QString transactionId) = 0;
    virtual QCoro::Task<> markSyncedOrSubmitted(QString transactionId, QDateTime time) = 0;
    /// False when the entry was not stored.
    virtual QCoro::Task<bool> addPaymentEntry(POSPaymentEntry entry) = 0;

    /// The sales controller's printer service.
    [[nodiscard]] virtual PrinterService &printerService() = 0;
};
