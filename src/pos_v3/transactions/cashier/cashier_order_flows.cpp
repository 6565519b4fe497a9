/*
 * Runs the cashier's order work as coroutines: loading a server order into the sale's cart,
 * handing a sale over, taking a prepayment, submitting a credit-facility order, stopping an order
 * and printing the resulting documents. Requests go through the client or the sale, and their
 * outcome lands in status fields of `CashierState` through `update`, usually loading first, then
 * loaded or error. The cart, customer and invoice id stay in `CashierSale`, so loading an order
 * rewrites the very sale that the later steps read. A wait can outlive the cubit, so a `QPointer`
 * taken before it is tested before members are touched again. Where approval is needed, the same
 * request is sent twice: first without the approval flag, then with it once the cashier confirms.
 */
#include "cashier_cubit.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/device_helper.h"
#include "app/core/coroutines.h"
#include "cashier_dialogs.h"
#include "cashier_sale.h"
#include "pdf/print_dialog.h"
#include "pos_shared/printer_service.h"
#include "pos_v3/pos_client.h"

#include <QDir>
#include <QPointer>
#include <QFile>

#include <cmath>

using namespace Qt::StringLiterals;
using CashierEnums::SalesTransactionType;

namespace
{
// Built from the server's own title and code, because there is no local item to name: title "Pen"
// with id "A1" starts the text with "Pen (A1) not found!".
QString itemNotFoundText(const OrderItemOut &line)
{
    return line.title + u" ("_s + line.id
        + u") not found! Probably returning an invoice from another branch or POS Profile. Returning invoice "
          u"from another branch isn't supported yet"_s;
}
} // namespace

// Loading an order.

QCoro::Task<> CashierCubit::loadOrder(QString orderId, bool fromApproval, bool readOnly)
{
    const QPointer<CashierCubit> alive(this);
    // A sale of the cashier's own is never dropped unasked; an order loaded before stays on the server.
    if (!m_state.orderDetails && m_services.sale.cart().isNotEmpty()) {
        // False means the cashier chose to stay with the sale, so the order is not opened and the
        // cart keeps its lines.
        const bool cleared = co_await m_services.sale.clearSaleForOrder();
        if (!alive || !cleared) {
            co_return;
        }
    }
    co_await openOrder(std::move(orderId), fromApproval, readOnly);
}

// Opens the order without asking about lines already in the cart, so a caller that may hold an
// unsaved sale goes through `loadOrder`. Server refusals and missing items are reported inside
// `loadOrderSteps`; only a `std::logic_error` is turned into an error status here, and other
// exception types pass on to the caller.
QCoro::Task<> CashierCubit::openOrder(QString orderId, bool fromApproval, bool readOnly)
{
    const QPointer<CashierCubit> alive(this);
    try {
        co_await loadOrderSteps(std::move(orderId), fromApproval, readOnly);
    } catch (const std::logic_error &error) {
        // The exception may arrive after a wait during which the cubit was destroyed; updating the
        // state then would touch a dead object.
        if (!alive) {
            co_return;
        }
        update([&](CashierState &state) {
            state.getOrderDetailsErrorMessage = QString::fromUtf8(error.what());
            state.getOrderDetailsStatus = Status::error;
        });
    }
}

// Works in two phases. First it empties the cart, fetches the order and finds a local item for
// every line; only when all are found does it write customer, salesperson, lines, discount and
// totals into the sale. A failure in the first phase therefore never leaves half an order in the
// cart.
QCoro::Task<> CashierCubit::loadOrderSteps(QString orderId, bool fromApproval, bool readOnly)
{
    update([&](CashierState &state) {
        state.getOrderDetailsStatus = Status::loading;
        state.isOrderFromApproval = fromApproval;
    });
    CashierSale &sale = m_services.sale;
    // The previous order or sale goes with its server totals and its discount: a failed load leaves an
    // empty cart at 0, and the order's own discount is the only one it takes.
    sale.cart().replaceLines({});
    sale.cart().clearFetchedData();
    sale.cart().resetTransactionDiscount();
    const auto client = m_services.client;
    // The lambda copies the local client and the order id and does not capture `this`, so running
    // the request needs nothing from the cubit.
    const auto call = [=] { return client->getOrderDetails(orderId); };
    // The screen may close while the server or the catalogue answers: the holder and the sale are gone then.
    const QPointer<CashierCubit> alive(this);
    const auto answer = co_await callApi(call);
    if (!alive) {
        co_return;
    }
    if (!answer) {
        update([&](CashierState &state) {
            state.getOrderDetailsErrorMessage = answer.error().message;
            state.getOrderDetailsStatus = Status::error;
        });
        co_return;
    }
    // Holds one entry per order line, in the order of the server's lines; an item on two lines is
    // looked up and appended twice. `toOrder` receives this list together with the sales taxes of
    // the profile.
    QList<POSItem> localItems;
    for (const OrderItemOut &line : answer->data.items) {
        const auto item = co_await sale.findItem(line.id);
        if (!alive) {
            co_return;
        }
        // One unknown item refuses the whole order. With three lines of which the second is
        // missing, the third is not looked up and the cart stays empty.
        if (!item) {
            update([&](CashierState &state) {
                state.getOrderDetailsErrorMessage = itemNotFoundText(line);
                state.getOrderDetailsStatus = Status::error;
            });
            co_return;
        }
        localItems.append(*item);
    }
    const Order order = answer->data.toOrder(localItems, sale.profileData().salesTaxes);
    co_await sale.setCustomerWithBalance(order.customer);
    if (!alive) {
        co_return;
    }
    // Only the first salesperson of the order is taken over; with an empty list the sale's current
    // choice is left as it is.
    if (!order.salesPersons.isEmpty()) {
        sale.updateSalesPerson(order.salesPersons.first());
    }
    POSCart &cart = sale.cart();
    for (const CartLinePtr &line : order.items) {
        cart.addLine(line, false);
    }
    // The sign is dropped, so an order carrying -10 percent sets a discount of 10. The same holds
    // for the totals passed on below.
    cart.setDiscountPercent(std::abs(order.additionalDiscountPercentage));
    cart.updateFetchedData(std::abs(order.additionalDiscountPercentage), std::abs(order.grandTotal),
                           std::abs(order.outstandingAmount));
    // From here on the sale carries the server's order id, which `submitCreditFacility` sends and
    // `createTransaction` stores as the server id.
    sale.updateInvoiceId(order.id);
    update([&](CashierState &state) {
        state.orderDetails = order;
        state.getOrderDetailsStatus = Status::loaded;
        // An order that already has a prepayment request, or already is a credit facility, fixes
        // that choice: the matching flag becomes false and can no longer be changed.
        state.canUpdatePrepaymentFlag = !order.hasPrepaymentRequest();
        state.canUpdateCreditFacilityFlag = !order.isCreditFacility;
        // The prepayment request is tested first, so an order that has both a request and the
        // credit facility counts as prepayment. Cash is what remains when neither applies.
        state.selectedTransactionType = order.hasPrepaymentRequest() ? SalesTransactionType::prepayment
            : order.isCreditFacility                                 ? SalesTransactionType::creditFacility
                                                                     : SalesTransactionType::Cash;
        // A prepayment request locks the cart even when the caller did not ask for read-only:
        // `readOnly` false with a request still gives true.
        state.isReadOnlyCart = readOnly || order.hasPrepaymentRequest();
    });
}

// Handing a sale to the cashier.

QCoro::Task<ApiResult<DraftInvoiceOut>> CashierCubit::validateForSendToCashier(QList<LocalizedObject> paymentMethods,
                                                                                bool isReturn, bool requestApproval)
{
    // The prepayment flag is read from the selected transaction type at the time of the call. Both
    // rounds of `sendToCashier` pass through here, so a change of type between them would change
    // the second request.
    CashierValidationRequest request{
        .paymentMethods = std::move(paymentMethods),
        .isReturn = isReturn,
        .requestApproval = requestApproval,
        .requestPrepayment = m_state.selectedTransactionType == SalesTransactionType::prepayment,
    };
    CashierSale &sale = m_services.sale;
    const auto call = [&sale, request] { return sale.validateForCashier(request); };
    co_return co_await callApi(call);
}

// Hands over an order whose prepayment is paid by its id alone, without validating the cart again.
// The caller has already set the status to loading; this ends it as loaded or error.
QCoro::Task<> CashierCubit::sendPrepaidOrderToCashier(QString orderId, QString shiftId)
{
    const auto client = m_services.client;
    const auto call = [=] { return client->sendOrderToCashier(orderId, shiftId); };
    const QPointer<CashierCubit> alive(this);
    const auto result = co_await callApi(call);
    if (!alive) {
        co_return;
    }
    update([&](CashierState &state) {
        state.sendToCashierStatus = result ? Status::loaded : Status::error;
        if (!result) {
            state.sendToCashierErrorMessage = result.error().message;
        }
    });
}

// Takes one of three ways: a paid prepayment order is sent by id; a sale that needs no approval is
// validated, offered for printing and finished; a sale that needs approval is validated a second
// time after the cashier confirms, and the transaction is then cleared. An invalid customer or an
// empty cart ends the call without changing any status.
QCoro::Task<> CashierCubit::sendToCashier(bool cartIsEmpty, bool isReturn, bool customerIsValid, bool reopenReadOnly,
                                          QList<LocalizedObject> paymentMethods)
{
    if (!customerIsValid || cartIsEmpty) {
        co_return;
    }
    // The order is made of these lines and keeps their batches and serials to its invoice.
    if (!m_state.isPrepaymentPaid() && m_services.sale.askForMissingBatchOrSerial()) {
        co_return;
    }
    // Set only after the checks above, so a refused hand-over or a line waiting for its batch or
    // serial does not leave the status at loading.
    update([](CashierState &state) { state.sendToCashierStatus = Status::loading; });
    const QPointer<CashierCubit> alive(this);
    if (m_state.isPrepaymentPaid()) {
        co_await sendPrepaidOrderToCashier(m_state.orderDetails->id, m_services.sale.shiftId());
        co_return;
    }
    // The first round passes false for approval. The server's answer then tells whether approval
    // is needed at all, and the second round passes true.
    const auto answer = co_await validateForSendToCashier(paymentMethods, isReturn, false);
    if (!alive) {
        co_return;
    }
    if (!answer) {
        update([&](CashierState &state) {
            state.sendToCashierStatus = Status::error;
            state.sendToCashierErrorMessage = answer.error().message;
        });
        co_return;
    }
    const DraftInvoiceOut invoice = answer->data;
    if (!invoice.approval.requiresApproval) {
        const QString title =
            m_services.localizations.valueOfFormat(u"order_number_format"_s, QStringList{invoice.invoiceId});
        const QString message = text("print_order_message");
        // `printReceipt` takes the invoice by value, so the printing task owns its copy and does
        // not read this lambda's captures while it runs.
        const std::function<QCoro::Task<>()> print = [this, invoice] { return printReceipt(invoice); };
        // Declining to print ends the printing status as loaded, the same value a finished
        // `printSalesOrder` leaves.
        const std::function<void()> no = [this] {
            update([](CashierState &state) { state.printingSalesOrderStatus = Status::loaded; });
        };
        co_await m_services.dialogs.showPrintingOptions(title, message, print, no);
        if (!alive) {
            co_return;
        }
        setDefaultTransactionType();
        // Runs before the order is reopened below, so the handed-over sale's type and offers are
        // gone by the time `openOrder` sets the type from the loaded order.
        m_services.sale.resetOffers();
        update([](CashierState &state) { state.sendToCashierStatus = Status::loaded; });
        if (reopenReadOnly) {
            // The sale just handed over comes back as the order it became: nothing to ask.
            co_await openOrder(invoice.invoiceId, false, true);
        }
        co_return;
    }
    const QString warning = invoice.approval.warningMessage.value_or(QString());
    const bool approved = co_await m_services.dialogs.confirmApproval(warning);
    if (!alive) {
        co_return;
    }
    // Without the cashier's consent no second request is sent; the status leaves loading through
    // error.
    if (!approved) {
        update([](CashierState &state) { state.sendToCashierStatus = Status::error; });
        co_return;
    }
    const auto approval = co_await validateForSendToCashier(paymentMethods, isReturn, true);
    if (!alive) {
        co_return;
    }
    if (!approval) {
        update([&](CashierState &state) {
            state.sendToCashierStatus = Status::error;
            state.sendToCashierErrorMessage = approval.error().message;
        });
        co_return;
    }
    co_await m_services.sale.clearCurrentTransactionAndReload();
}

// Prepayments.

std::optional<LocalizedObject> CashierCubit::paidPaymentMethod() const
{
    for (const LocalizedObject &method : m_services.sale.paymentMethods()) {
        if (method.amount > 0) {
            return method;
        }
    }
    return std::nullopt;
}

// True only for exactly one method with a positive amount. Amounts 0, 50 and 0 give a count of 1
// and pass; 20 and 30 give 2 and fail, and so do all zeros with a count of 0.
bool CashierCubit::ensureSinglePayment() const
{
    const auto methods = m_services.sale.paymentMethods();
    return std::ranges::count_if(methods, [](const LocalizedObject &method) { return method.amount > 0; })
        == 1;
}

// Wraps the payment steps so that any `std::exception` ends the payment status as error with its
// text, instead of leaving it at loading. Server refusals do not come this way; the steps handle
// them themselves.
QCoro::Task<> CashierCubit::payPrepaymentOrder()
{
    const QPointer<CashierCubit> alive(this);
    try {
        co_await payPrepaymentSteps();
    } catch (const std::exception &error) {
        if (!alive) {
            co_return;
        }
        update([&](CashierState &state) {
            state.payPrepaymentOrderStatus = Status::error;
            state.payPrepaymentErrorMessage = QString::fromUtf8(error.what());
        });
    }
}

// Checks that there is an order and a single paid method, sends the payment, then records it
// locally and clears the sale. The order matters: the local entry is written only after the server
// has accepted the payment. Both checks come before the loading status, so refusing to start
// leaves that status unchanged.
QCoro::Task<> CashierCubit::payPrepaymentSteps()
{
    if (!m_state.orderDetails) {
        const QString message = text("order_not_found_error_message");
        co_await m_services.dialogs.showErrorDialog(message);
        co_return;
    }
    if (!ensureSinglePayment()) {
        const QString message = text("select_one_payment_method_error_message");
        co_await m_services.dialogs.showErrorDialog(message);
        co_return;
    }
    update([](CashierState &state) { state.payPrepaymentOrderStatus = Status::loading; });
    CashierSale &sale = m_services.sale;
    // `ensureSinglePayment` has just counted one positive amount and nothing has been awaited
    // since, so the optional holds a value. Moving a wait between the two would break that.
    const LocalizedObject method = *paidPaymentMethod();
    const POSProfileData &profile = sale.profileData();
    const PayPrepaymentIn payment{m_state.orderDetails->id, profile.posProfileId, sale.shiftId(),
                                  method.amount, method.id.value_or(QString()), std::nullopt};
    // Copied before the wait, as are the payment's amount and method, so the stored entry repeats
    // what was sent even if the profile or the entered amounts change meanwhile.
    const QString currency = profile.currency.id;
    const auto client = m_services.client;
    const auto call = [=] { return client->payPrepayment(payment); };
    // The screen may close while the server answers: the holder and the sale are gone then.
    const QPointer<CashierCubit> alive(this);
    const auto result = co_await callApi(call);
    if (!alive) {
        co_return;
    }
    if (!result) {
        update([](CashierState &state) { state.payPrepaymentOrderStatus = Status::error; });
        co_await m_services.dialogs.showErrorDialog(result.error().message);
        co_return;
    }
    const auto customer = sale.customer();
    // The timestamp is UTC text in ISO form with milliseconds, so it ends in "Z";
    // `createTransaction` below stamps with local time instead.
    const POSPaymentEntry entry{
        .shiftId = sale.shiftId(),
        .userId = sale.userId(),
        .customerId = customer ? customer->id : QString(),
        .currency = currency,
        .mode = u"Receive"_s,
        .modeOfPayment = payment.modeOfPayment,
        .amount = payment.amount,
        .timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
    };
    const bool stored = co_await sale.addPaymentEntry(entry);
    if (!alive) {
        co_return;
    }
    // The server has already taken the money at this point, so a failed local save is shown to the
    // cashier but does not turn the payment into an error. The flow goes on to loaded and clears
    // the sale.
    if (!stored) {
        const QString message = text("advance_paid_but_failed_to_save");
        co_await m_services.dialogs.showErrorDialog(message);
        if (!alive) {
            co_return;
        }
    }
    update([](CashierState &state) { state.payPrepaymentOrderStatus = Status::loaded; });
    m_services.dialogs.showToast(text("advance_paid_successfully"));
    // Started without waiting, so refreshing the ready-to-pay list does not have to wait until the
    // sale has been cleared and reloaded.
    runDetached(sale.clearCurrentTransactionAndReload());
    co_await refreshReadyToPayOrders();
}

// Credit-facility orders.

QCoro::Task<ApiResult<SubmitOrderOut>> CashierCubit::submitCreditFacility(bool requestApproval, bool requestPrepayment)
{
    CashierSale &sale = m_services.sale;
    // The prepayment flag goes in before the approval flag, the reverse of this method's
    // parameters. Both are bool, so swapping them would still compile.
    const SubmitOrderIn order{*sale.invoiceId(), sale.shiftId(), sale.profileData().posProfileId, requestPrepayment,
                              requestApproval};
    const auto client = m_services.client;
    const auto call = [=] { return client->submitOrder(order); };
    co_return co_await callApi(call);
}

// Submits the loaded order on credit. Without a need for approval it stores the transaction
// locally, offers the order for printing and then prints the delivery note and invoice. With one
// it submits again after the cashier confirms and clears the sale. A customer not accepted or an
// empty cart ends the call silently.
QCoro::Task<> CashierCubit::submitCreditFacilityOrder(bool cartIsEmpty, bool customerAccepted)
{
    if (!customerAccepted || cartIsEmpty) {
        co_return;
    }
    // Without an order id the server would be asked to submit the order "null".
    if (!m_services.sale.invoiceId() || m_services.sale.invoiceId()->isEmpty()) {
        const QString message = text("order_not_found_error_message");
        update([&](CashierState &state) {
            state.submitCreditFacilityStatus = Status::error;
            state.submitCreditFacilityErrorMessage = message;
        });
        co_await m_services.dialogs.showErrorDialog(message);
        co_return;
    }
    update([](CashierState &state) { state.submitCreditFacilityStatus = Status::loading; });
    const QPointer<CashierCubit> alive(this);
    const auto answer = co_await submitCreditFacility(false, false);
    if (!alive) {
        co_return;
    }
    if (!answer) {
        update([&](CashierState &state) {
            state.submitCreditFacilityStatus = Status::error;
            state.submitCreditFacilityErrorMessage = answer.error().message;
        });
        co_await m_services.dialogs.showErrorDialog(answer.error().message);
        co_return;
    }
    const SubmitOrderOut submitted = answer->data;
    if (!submitted.approval.requiresApproval) {
        // Done before any printing, while the cart still holds the order's lines.
        // `createTransaction` catches its own standard exceptions, so a failed local save does not
        // keep the documents from printing.
        co_await createTransaction();
        if (!alive) {
            co_return;
        }
        const QString title =
            m_services.localizations.valueOfFormat(u"order_number_format"_s, QStringList{submitted.salesOrder});
        const QString message = text("print_order_message");
        const std::function<QCoro::Task<>()> print = [this, submitted] { return printSubmittedOrderPdf(submitted); };
        const std::function<void()> no = [this] {
            update([](CashierState &state) { state.printingSalesOrderStatus = Status::loaded; });
        };
        co_await m_services.dialogs.showPrintingOptions(title, message, print, no);
        if (!alive) {
            co_return;
        }
        // Runs whatever the cashier chose in the printing dialog; that choice covers the order
        // document only.
        co_await printDeliveryNoteAndInvoice(submitted);
        if (!alive) {
            co_return;
        }
        setDefaultTransactionType();
        update([](CashierState &state) { state.submitCreditFacilityStatus = Status::loaded; });
        co_return;
    }
    const QString warning = submitted.approval.warningMessage.value_or(QString());
    const bool approved = co_await m_services.dialogs.confirmApproval(warning);
    if (!alive) {
        co_return;
    }
    if (!approved) {
        update([](CashierState &state) { state.submitCreditFacilityStatus = Status::error; });
        co_return;
    }
    const auto approval = co_await submitCreditFacility(true, true);
    if (!alive) {
        co_return;
    }
    if (!approval) {
        update([&](CashierState &state) {
            state.submitCreditFacilityStatus = Status::error;
            state.submitCreditFacilityErrorMessage = approval.error().message;
        });
        co_return;
    }
    co_await m_services.sale.clearCurrentTransactionAndReload();
}

// Copies the submitted sale into the local store in three steps: create it, mark it as no draft,
// then mark it synced or submitted. The later steps need the local id that the first one yields.
// If one throws, the following ones are skipped and the error is shown.
QCoro::Task<> CashierCubit::createTransaction()
{
    CashierSale &sale = m_services.sale;
    const QPointer<CashierCubit> alive(this);
    try {
        const POSProfileData &profile = sale.profileData();
        const POSCart &cart = sale.cart();
        const auto customer = sale.customer();
        POSTransaction transaction{
            .serverId = sale.invoiceId(),
            .transactionType = PosEnums::TransactionType::Sales,
            .shiftId = sale.shiftId(),
            .userId = sale.userId(),
            .deviceId = DeviceHelper::getDeviceId(),
            .deviceName = profile.deviceName,
            .timestamp = QDateTime::currentDateTime(),
            .currency = profile.currency,
            .grandTotal = std::abs(cart.grandTotal()),
            .customer = customer ? customer->toTitledItem() : TitledItem{},
            .forceOnline = profile.forceOnlineMode,
            .grandTotalDiscountPercentage = cart.discountPercent(),
            .grandTotalDiscountValue = cart.discountValue(),
            .bypassGrandTotalDiscountValidations = profile.allowSupervisorToBypassInvoiceGrandTotalDiscount,
        };
        // The lines are copied into the transaction before the first wait, so later changes to the
        // cart do not reach what is stored.
        for (const CartLinePtr &line : cart.lines()) {
            transaction.items.append(POSTransactionItem::fromTableItem(*line));
        }
        const QString id = co_await sale.createTransaction(transaction);
        if (!alive) {
            co_return;
        }
        co_await sale.markNonDraft(id);
        if (!alive) {
            co_return;
        }
        // Uses the transaction's own timestamp rather than a new reading of the clock, so creation
        // and this mark carry the same time.
        co_await sale.markSyncedOrSubmitted(id, transaction.timestamp);
    } catch (const std::exception &error) {
        if (!alive) {
            co_return;
        }
        // C++ does not allow `co_await` inside a catch handler, so the dialog is started detached
        // and the method returns without waiting for it.
        runDetached(m_services.dialogs.showErrorDialog(QString::fromUtf8(error.what())));
    }
}

// Stopping an order.

QCoro::Task<> CashierCubit::stopOrder(QString orderId)
{
    const QPointer<CashierCubit> alive(this);
    const bool confirmed = co_await m_services.dialogs.confirmStopOrder();
    if (!alive || !confirmed) {
        co_return;
    }
    update([](CashierState &state) { state.stopOrderStatus = Status::loading; });
    const StopOrderIn order{m_services.sale.shiftId(), orderId};
    const auto client = m_services.client;
    const auto call = [=] { return client->stopOrder(order); };
    const auto result = co_await callApi(call);
    if (!alive) {
        co_return;
    }
    if (!result) {
        update([&](CashierState &state) {
            state.stopOrderStatus = Status::error;
            state.stopOrderErrorMessage = result.error().message;
        });
        co_return;
    }
    co_await m_services.sale.clearCurrentTransactionAndReload();
    if (!alive) {
        co_return;
    }
    m_services.dialogs.showToast(text("stop_order_message"));
    co_await reloadCashierData();
    if (!alive) {
        co_return;
    }
    update([](CashierState &state) { state.stopOrderStatus = Status::loaded; });
}

// Documents.

QCoro::Task<> CashierCubit::printReceipt(DraftInvoiceOut answer)
{
    if (m_services.sale.allowPickingLocation() && answer.pickSlipPrintFormat) {
        co_await printPickSlip(std::move(answer));
    } else {
        co_await printSalesOrder(std::move(answer));
    }
}

QCoro::Task<> CashierCubit::printSalesOrder(DraftInvoiceOut answer)
{
    update([](CashierState &state) { state.printingSalesOrderStatus = Status::loading; });
    // A relative address from the answer is completed with the site's address, while an absolute
    // one is kept as it is.
    const QUrl url = m_services.client->siteAddress().resolved(answer.pdf);
    const QString fileName = answer.invoiceId + u".pdf"_s;
    const QPointer<CashierCubit> alive(this);
    const auto file = co_await m_fileClient.streamFile(url, m_services.temporaryFolder, fileName);
    if (!alive) {
        co_return;
    }
    if (!file) {
        update([](CashierState &state) { state.printingSalesOrderStatus = Status::error; });
        m_services.dialogs.showSnackbar(text("invoice_pdf_download_failed"), file.error().message);
        co_return;
    }
    // The path is stored before printing starts, so the state knows the downloaded file while the
    // printer is still busy.
    update([&](CashierState &state) { state.orderPdfPath = file->data; });
    PrintedDocument order{PrintedDocument::SalesOrder, answer.invoiceId};
    co_await m_services.sale.printerService().printPdf(file->data, std::move(order));
    if (!alive) {
        co_return;
    }
    update([](CashierState &state) { state.printingSalesOrderStatus = Status::loaded; });
}

// Prefers the server's PDF and falls back to the profile's template when there is no PDF, the
// download fails or the file is unreadable. An empty `path` after the download step is what
// selects the template. An error set on the way is replaced by loaded once the template has been
// printed.
QCoro::Task<> CashierCubit::printPickSlip(DraftInvoiceOut answer)
{
    update([](CashierState &state) { state.printingPickSlipStatus = Status::loading; });
    CashierSale &sale = m_services.sale;
    const QPointer<CashierCubit> alive(this);
    std::optional<QString> path;
    if (answer.pickSlipPrintFormat) {
        const QUrl url = m_services.client->siteAddress().resolved(*answer.pickSlipPrintFormat);
        const QString fileName = answer.invoiceId + u".pdf"_s;
        const auto file = co_await m_fileClient.streamFile(url, m_services.temporaryFolder, fileName);
        if (!alive) {
            co_return;
        }
        if (!file) {
            update([](CashierState &state) { state.printingPickSlipStatus = Status::error; });
            m_services.dialogs.showSnackbar(text("invoice_pdf_download_failed"), file.error().message);
        } else if (!isReadablePdf(file->data)) {
            // An error page or a cut-off download: the profile's template prints instead.
            m_logger.warning(u"The pick slip %1 is not a readable PDF"_s.arg(url.toString()));
            // The unusable file is deleted and `path` stays empty, so neither the printer nor
            // `pickingPdfPath` gets it.
            QFile::remove(file->data);
            m_services.dialogs.showSnackbar(text("invoice_pdf_download_failed"), text("downloaded_file_not_pdf"));
        } else {
            path = file->data;
            update([&](CashierState &state) { state.pickingPdfPath = path; });
        }
    }
    if (path) {
        PrintedDocument slip{PrintedDocument::PickSlip, answer.invoiceId};
        co_await sale.printerService().printPdf(*path, std::move(slip));
    } else {
        const auto &templateText = sale.profileData().pickSlipPrintFormatMobile;
        if (!templateText) {
            // Nothing to print from: the slip's button must not stay busy.
            update([](CashierState &state) { state.printingPickSlipStatus = Status::error; });
            co_return;
        }
        const auto customer = sale.customer();
        const QString customerName = customer ? customer->title : QString();
        co_await sale.printerService().printPickingSlipReceipt(sale.cart(), customerName, answer,
                                                               sale.profileData().posProfileId, *templateText);
    }
    if (!alive) {
        co_return;
    }
    update([](CashierState &state) { state.printingPickSlipStatus = Status::loaded; });
}

QCoro::Task<> CashierCubit::printSubmittedOrderPdf(SubmitOrderOut answer)
{
    if (!answer.pdfs) {
        co_return;
    }
    // The suffix keeps the documents of one order apart in the shared temporary folder: order "A1"
    // gives "A1 - order.pdf", next to "A1 - delivery_note.pdf" and "A1 - invoice.pdf".
    const QString fileName = answer.salesOrder + u" - order.pdf"_s;
    PrintedDocument order{PrintedDocument::SalesOrder, answer.salesOrder};
    co_await streamAndPrintFile(u"order_pdf_download_failed"_s, &CashierState::orderPdfPath,
                                &CashierState::printingSalesOrderStatus, answer.pdfs->orderPdf, fileName,
                                std::move(order));
}

// Prints the two documents one after the other, each only if the answer has its address. A failed
// download of the delivery note is reported by `streamAndPrintFile` and does not stop the invoice;
// a destroyed cubit does.
QCoro::Task<> CashierCubit::printDeliveryNoteAndInvoice(SubmitOrderOut answer)
{
    if (!answer.pdfs) {
        co_return;
    }
    const QPointer<CashierCubit> alive(this);
    if (answer.pdfs->deliveryNotePdf) {
        const QString fileName = answer.salesOrder + u" - delivery_note.pdf"_s;
        PrintedDocument note{PrintedDocument::DeliveryNote, answer.salesOrder};
        co_await streamAndPrintFile(u"delivery_note_pdf_download_failed"_s, &CashierState::deliveryNotePdfPath,
                                    &CashierState::printingDeliveryNoteStatus, *answer.pdfs->deliveryNotePdf, fileName,
                                    std::move(note));
    }
    if (alive && answer.pdfs->invoicePdf) {
        const QString fileName = answer.salesOrder + u" - invoice.pdf"_s;
        PrintedDocument invoice{PrintedDocument::Invoice, answer.salesOrder};
        co_await streamAndPrintFile(u"invoice_pdf_download_failed"_s, &CashierState::invoicePdfPath,
                                    &CashierState::printingInvoiceStatus, *answer.pdfs->invoicePdf, fileName,
                                    std::move(invoice));
    }
}

// Shared download-and-print path for the documents of a submitted order. The member pointers pick
// which path and status of `CashierState` to write, so each document keeps its own progress. For
// the invoice, `state.*status` is `printingInvoiceStatus`. The title is passed as a translation
// key and translated only when the download fails.
QCoro::Task<> CashierCubit::streamAndPrintFile(QString failureTitleKey, std::optional<QString> CashierState::*path,
                                               Status CashierState::*status, QUrl address, QString defaultFileName,
                                               PrintedDocument document)
{
    update([&](CashierState &state) { state.*status = Status::loading; });
    const StreamFileClient &files = m_fileClient;
    const QUrl url = m_services.client->siteAddress().resolved(address);
    const QString folder = m_services.temporaryFolder;
    const auto call = [&files, url, folder, defaultFileName] { return files.streamFile(url, folder, defaultFileName); };
    const QPointer<CashierCubit> alive(this);
    const auto file = co_await callApi(call);
    if (!alive) {
        co_return;
    }
    if (!file) {
        update([&](CashierState &state) { state.*status = Status::error; });
        m_services.dialogs.showSnackbar(m_services.localizations.translate(failureTitleKey), file.error().message);
        co_return;
    }
    update([&](CashierState &state) { state.*path = file->data; });
    co_await m_services.sale.printerService().printPdf(file->data, std::move(document));
    if (alive) {
        update([&](CashierState &state) { state.*status = Status::loaded; });
    }
}
