/*
 * Takes a sale or return from its check through storing, sending and printing to the cleared
 * screen. createTransaction validates and stores the row, then submitTransaction sends it or,
 * offline, leaves it to the synchronisation; both ways meet in finishSubmission, which prints or
 * clears. Progress is kept twice, as the state object on the screen and as marks on the stored
 * row, and the two have to move together. The steps are coroutines that may resume after the
 * controller has been destroyed, so a QPointer is tested after an await before members are used
 * again.
 */
#include "sales_transaction_controller.h"

#include "app/core/app_localizations.h"
#include "app/core/device_helper.h"
#include "file/download/stream_file_client.h"
#include "pos_shared/printer_service.h"
#include "pos_v3/database/database_error.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/sales_transaction_dialogs.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>

#include <chrono>

using namespace std::chrono_literals;

namespace
{
/// The busy flags one operation raised, all lowered when it ends, also by an exception.
class BusyScope
{
public:
    BusyScope() = default;
    // Not copyable, since a copy would lower the flags when it ended while the first operation was
    // still running.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    ~BusyScope()
    {
        for (const auto &flag : m_flags) {
            flag->setValue(false);
        }
    }

    // Holding the shared pointer keeps the flag alive when its state is replaced meanwhile. The
    // flag is a bool and not a count: if two scopes raise the same one, the first to end lowers
    // it.
    void start(std::shared_ptr<ObservableBool> flag)
    {
        flag->setValue(true);
        m_flags.append(std::move(flag));
    }

private:
    QList<std::shared_ptr<ObservableBool>> m_flags;
};

// Wraps a known answer in a task, so that the approval lambda can return a task on both of its
// paths without being a coroutine itself. A coroutine lambda would read its captures through the
// lambda object, which would have to outlive it.
QCoro::Task<bool> approvalRequestAnswered(bool proceeded)
{
    co_return proceeded;
}
} // namespace

// Collects the figures, lets checkSale judge them and then asks for the rights the outcome calls
// for. When it returns false the cashier has already been shown the reason, so the caller just
// stops.
QCoro::Task<bool> SalesTransactionController::validateTransaction(std::shared_ptr<LoadedState> loaded)
{
    const SalesTransactionViewModel &transaction = currentTransaction();
    const POSProfileData &profile = m_session->profileData();
    SalesTransactionRules::SaleCheckInput input =
        SalesTransactionRules::saleCheckInput(m_transactionType, profile, transaction.cart);
    input.hasCustomer = transaction.selectedCustomer.value().has_value();
    // With 20 entered for Cash and 30 for a card, paymentAmounts becomes 20 and 30 while cashPaid
    // becomes 20.
    for (const auto &method : *loaded->paymentMethods) {
        input.paymentAmounts.append(method->amount);
        if (method->id == u"Cash") {
            input.cashPaid += method->amount;
        }
    }
    input.companyCreditLimit = loaded->customerBalance->value().companyCreditLimit;
    input.maxDiscount = computeMaxDiscount();
    input.approvedDiscountAmount = transaction.approvedDiscountAmount.value();
    const SalesTransactionRules::SaleCheckOutcome outcome = SalesTransactionRules::checkSale(input);

    AppLocalizations &localizations = *AppLocalizations::instance();
    if (outcome.failure) {
        const SalesTransactionRules::SaleCheckFailure &failure = *outcome.failure;
        QString message = failure.arguments.isEmpty() ? localizations.translate(failure.key)
                                                      : localizations.valueOfFormat(failure.key, failure.arguments);
        co_await showError(std::move(message));
        co_return false;
    }
    const QString supervisorRight = QString::fromLatin1(CartService::SupervisorFeature);
    if (outcome.discountNeedsRight) {
        const bool granted = co_await checkRight(supervisorRight);
        if (!granted) {
            // The transaction is fetched again here, not taken from the reference obtained before
            // the right check was awaited.
            const QString allowed = SalesTransactionRules::allowedDiscountText(
                currentTransaction().approvedDiscountAmount.value(), input.maxDiscount, profile.currency.title);
            QString message = localizations.valueOfFormat(QStringLiteral("exceeded_max_discount"), {allowed});
            co_await showError(std::move(message));
            co_return false;
        }
        // The approved amount is kept with the transaction, and the next validation hands it to
        // checkSale as approvedDiscountAmount. After approving a discount of 15, the next check
        // therefore starts from 15.
        currentTransaction().isDiscountApproved.setValue(true);
        currentTransaction().approvedDiscountAmount.setValue(input.discountValue);
    }
    // The right is requested only when the flag is set, as && skips the await otherwise. With both
    // flags set it is requested a second time, even if it was just granted for the discount.
    if (outcome.restrictedReturnNeedsRight && !co_await checkRight(supervisorRight)) {
        co_await showError(localizations.translate(QStringLiteral("returning_item_is_restricted")));
        co_return false;
    }
    co_return true;
}

// The row is stored before anything is sent, so that a failed submission still leaves a record to
// mark, retry or hand to the synchronisation.
QCoro::Task<> SalesTransactionController::createTransaction()
{
    const auto loaded = ensureState<LoadedState>();
    const bool valid = co_await validateTransaction(loaded);
    if (!valid) {
        co_return;
    }
    SalesTransactionViewModel &transaction = currentTransaction();
    // A copy, so the profile used for the record stays the same across the awaits below.
    const POSProfileData profile = m_session->profileData();
    SalesTransactionRules::SaleRecordInput input;
    input.type = m_transactionType;
    input.serverId = transaction.invoiceId.value();
    input.shiftId = shiftId();
    input.userId = m_userSession.userId;
    input.deviceId = DeviceHelper::getDeviceId();
    // The dereference needs a selected customer; validateTransaction passed hasCustomer to
    // checkSale for this purpose.
    input.customer = *transaction.selectedCustomer.value();
    input.timestamp = QDateTime::currentDateTime();
    input.notes = notes.value();
    input.needsReview = needsReview.value();
    // Offline the balance before the sale is recorded as 0, whatever figure the state holds.
    input.balanceBefore = transaction.isOnline() ? loaded->customerBalance->value().totalUnpaid : 0;
    input.dueDate = dueDateText.value();
    input.salesPerson = m_selectedSalesPerson.value();

    BusyScope busy;
    busy.start(loaded->busy);
    POSTransaction record = SalesTransactionRules::saleRecord(input, profile, transaction.cart, loadedPayments(*loaded));
    // co_await is not allowed inside a catch handler, so the message is carried out of it and
    // shown below.
    std::optional<QString> storingFailure;
    try {
        // The id must be in the record before it moves into the created state, because
        // submitTransaction finds the row by it.
        record.posTransactionId = co_await m_transactionManager->createTransaction(record);
    } catch (const DatabaseFullError &error) {
        storingFailure = error.message();
    }
    if (storingFailure) {
        // Nothing of the sale was stored; it stays on the screen to be finished once space is freed.
        m_logger.error(QStringLiteral("The sale was not stored"), *storingFailure);
        co_await showError(translated("sale_not_stored_disk_full"));
        co_return;
    }
    const auto created = TransactionCreatedState::fromState(*loaded, std::move(record));
    setState(created);
    // The flag of the replaced loaded state stays raised as well, until this scope ends.
    busy.start(created->busy);
    co_await submitTransaction();
}

// Sends the stored sale and follows the server's answer. A failure, or an approval that is not
// obtained, leaves the created state in place, so the same row can be submitted again.
QCoro::Task<> SalesTransactionController::submitTransaction()
{
    const auto created = ensureState<TransactionCreatedState>();
    BusyScope busy;
    busy.start(created->busy);
    // The screen may be left while the sale is on its way: nothing of it is touched once it has gone.
    const QPointer<SalesTransactionController> self(this);
    // Resumed at the end of every submission, whichever way it ends.
    const auto resumeSync = qScopeGuard([this, self] {
        if (self) {
            m_syncController->resume();
        }
    });
    const QString transactionId = created->transaction.posTransactionId.value_or(QString());

    // The offline path does not pause the synchronisation, but the guard above still resumes it on
    // return.
    if (!currentTransaction().isOnline()) {
        co_await submitStoredSaleOffline(created);
        co_return;
    }

    // Paused before the row is marked and sent; every exit below relies on resumeSync to lift the
    // pause.
    m_syncController->pause();
    // Taken once before sending and passed to the later marks, also by sendForApproval, so they
    // all refer to the same attempt.
    const QDateTime started = QDateTime::currentDateTime();
    // A retry clears the failure of the attempt before, which would otherwise still choose the
    // question in clearCurrentTransaction.
    created->submissionFailed = false;
    co_await m_transactionManager->markSentForSubmission(transactionId);
    // A return asks for approval with this first request. A sale does not: if the answer requires
    // approval, sendForApproval sends it a second time with the request set.
    const auto submission = co_await validateForSubmission(*created, m_transactionType == TransactionType::Returns);
    if (!self) {
        co_return;
    }
    if (!submission) {
        // The row stays stored; going offline from here hands it to the synchronisation as it is.
        created->submissionFailed = true;
        co_await m_transactionManager->markSubmissionFailed(transactionId, started);
        co_await showOfflineOrError(submission.error());
        co_return;
    }
    const DraftInvoiceOut invoice = submission->data;
    const QString warning = invoice.approval.warningMessage.value_or(QString());
    // A return, or a sale needing no approval, keeps both flags true. A sale needing approval
    // always loses printAfterwards, and goOn takes the cashier's answer.
    bool printAfterwards = true;
    bool goOn = true;
    if (m_transactionType == TransactionType::Returns) {
        if (!warning.isEmpty()) {
            co_await showError(warning);
        }
    } else if (invoice.approval.requiresApproval) {
        // The question may outlive the screen: the stored sale is settled from the session then.
        const std::shared_ptr<POSSession> session = m_session;
        const UserSessionData user = m_userSession;
        // Shared because std::function copies the lambda: the copy run by the dialog and the code
        // after the dialog must see the same bool.
        const auto proceededAfterClosing = std::make_shared<bool>(false);
        const std::function<QCoro::Task<bool>()> requestApproval = [this, self, created, started,
                                                                    proceededAfterClosing] {
            if (!self) {
                // "proceed" on a closed screen sends nothing and ends the question.
                *proceededAfterClosing = true;
                return approvalRequestAnswered(true);
            }
            return sendForApproval(created, started);
        };
        goOn = co_await m_dialogs.confirmApproval(warning, requestApproval);
        if (!self) {
            // Closed with the question up is declined, unless the sale had gone for approval before.
            const POSTransactionManager transactions(*session, user);
            // A true answer alone is ambiguous once the screen has closed. True with the flag
            // unset means the approval request went out, so the row is marked submitted; true with
            // the flag set means nothing was sent, so it is marked not submitted, as is a false
            // answer.
            if (goOn && !*proceededAfterClosing) {
                co_await transactions.markSyncedOrSubmitted(transactionId, started);
            } else {
                co_await transactions.markNotSubmitted(transactionId);
            }
            co_return;
        }
        // A sale sent for approval prints nothing yet; the screen is cleared for the next one.
        printAfterwards = false;
    }
    created->validating->setValue(false);
    if (!goOn) {
        // Held back for an approval the cashier did not get: the server booked nothing.
        co_await m_transactionManager->markNotSubmitted(transactionId);
        co_return;
    }

    // Marked before the balance and the PDFs are fetched, so leaving the screen during those
    // downloads cannot leave a booked sale unmarked.
    co_await m_transactionManager->markSyncedOrSubmitted(transactionId, started);
    if (!self) {
        co_return;
    }
    // This first submitted state carries no files yet. It is set early so that
    // clearCurrentTransaction already treats the sale as booked while the balance and PDFs are
    // loading.
    auto submitted = TransactionSubmittedState::fromState(*created, std::nullopt);
    setState(submitted);
    busy.start(submitted->busy);

    const QString customerId = currentTransaction().selectedCustomerId();
    const std::optional<double> balance =
        co_await m_customerService->getCustomerBalance(customerId, m_session->profileData().posProfileId);
    if (!self) {
        co_return;
    }
    // Written to the created state because the final submitted state below is built from it and
    // copies both the transaction and the balance. Without an answer the earlier unpaid total
    // stays.
    created->transaction.balanceAfter = balance;
    if (balance) {
        POSCustomerBalance customerBalance = created->customerBalance->value();
        customerBalance.totalUnpaid = *balance;
        created->customerBalance->setValue(customerBalance);
    }

    const std::optional<QString> invoicePath = co_await downloadInvoice(invoice.pdf, invoice.invoiceId);
    if (!self) {
        co_return;
    }
    const std::optional<QString> deliveryNotePath = co_await downloadDeliveryNote(invoice);
    if (!self) {
        co_return;
    }
    // Replaces the first submitted state, now with the files and the invoice a reprint needs; its
    // print count starts at 0 again.
    submitted = TransactionSubmittedState::fromState(*created, invoicePath, deliveryNotePath, invoice);
    setState(submitted);
    busy.start(submitted->busy);
    co_await finishSubmission(printAfterwards);
}

// Sends the sale again with the approval request set, run from the approval dialog. True means the
// request was accepted for sending on; false means it failed and the row has been marked so.
QCoro::Task<bool> SalesTransactionController::sendForApproval(std::shared_ptr<TransactionCreatedState> created,
                                                              QDateTime started)
{
    // The screen may be closed while the request is on its way; the failure is recorded all the same.
    const QPointer<SalesTransactionController> self(this);
    // Holding the session and a manager of its own lets the failure be written after the
    // controller and its m_transactionManager are gone.
    const std::shared_ptr<POSSession> session = m_session;
    const POSTransactionManager transactions(*session, m_userSession);
    const auto approval = co_await validateForSubmission(*created, true);
    if (!approval) {
        created->submissionFailed = true;
        co_await transactions.markSubmissionFailed(created->transaction.posTransactionId.value_or(QString()), started);
        if (self) {
            co_await showError(approval.error().message);
        }
        co_return false;
    }
    co_return true;
}

QCoro::Task<> SalesTransactionController::submitStoredSaleOffline(std::shared_ptr<TransactionCreatedState> created)
{
    // The stored row keeps its local id, under which the server takes a sale only once.
    co_await m_transactionManager->markNonDraft(created->transaction.posTransactionId.value_or(QString()));
    auto submitted = TransactionSubmittedState::fromState(*created, std::nullopt);
    // Set before setState, so whoever reacts to the new state already sees it as offline.
    // printTransactionReceipt and clearTransaction read it later.
    submitted->offline = true;
    setState(submitted);
    BusyScope busy;
    busy.start(submitted->busy);
    co_await m_syncController->refresh();
    co_await finishSubmission(true);
}

// The common end of online and offline sales. It expects the submitted state to be set, because
// printing looks it up.
QCoro::Task<> SalesTransactionController::finishSubmission(bool printAfterwards)
{
    // The sale is stored and sent: the cashier may leave the screen while its stock is read again.
    const QPointer<SalesTransactionController> self(this);
    // The items are collected before the await, so the cart is not read again once the stock
    // answer arrives.
    QList<POSItem> items;
    for (const auto &line : currentTransaction().cart.lines()) {
        items.append(line->item());
    }
    const auto failure = co_await m_itemService->updateItemStock(items);
    if (!self) {
        co_return;
    }
    // A failed stock update is only reported: the balance update and printing still follow.
    if (failure) {
        m_dialogs.showSnackBar(translated("stock_update_failed"), failure->message);
    } else {
        refreshItems();
    }
    co_await m_customerService->updateCustomerBalanceAfterTransaction();
    if (!self) {
        co_return;
    }
    if (printAfterwards) {
        co_await printReceipt(true);
        if (!self) {
            co_return;
        }
        co_await printDeliveryNote();
    } else {
        // The sale is already booked, so the screen is cleared without a question and with the
        // online mode left to clearTransaction.
        co_await clearCurrentTransactionAndReload(false, std::nullopt, false, false);
    }
}

// The created state comes by reference and is read while the task runs, so the caller has to keep
// it alive until the task ends; both callers hold a shared pointer to it.
QCoro::Task<ApiResult<DraftInvoiceOut>> SalesTransactionController::validateForSubmission(
    const TransactionCreatedState &created, bool requestApproval)
{
    const POSProfileData profile = m_session->profileData();
    ValidateTransactionOptions options;
    options.dueDate = m_dueDate;
    options.isReadyToPay = true;
    // The same local id goes with the first request, the approval request and any retry, which
    // lets the server recognise them as one sale.
    options.localId = created.transaction.posTransactionId;
    options.orderId = tryGetOrderId();
    options.requestApproval = requestApproval;
    options.salesPersons = salesPersonsIn();
    options.timeoutDuration = 30s;
    const QString customerId = currentTransaction().selectedCustomerId();
    const std::optional<QString> draftInvoiceId = currentTransaction().invoiceId.value();
    co_return co_await m_transactionManager->validateTransaction(
        profile.allowSupervisorToBypassInvoiceGrandTotalDiscount, profile.currency.id, customerId, draftInvoiceId,
        m_transactionType == TransactionType::Returns, true, shiftId(), loadedPayments(created),
        currentTransaction().cart, std::move(options));
}

// isFirstPrint only decides whether the invoice is downloaded again; the need for a right follows
// from the print count. At count 0 no right is asked and a successful print makes it 1, so the
// next print asks. A failed print leaves the count as it was.
QCoro::Task<> SalesTransactionController::printReceipt(bool isFirstPrint)
{
    const auto submitted = ensureState<TransactionSubmittedState>();
    BusyScope busy;
    busy.start(submitted->busy);
    std::optional<QString> path;
    // A sale submitted offline has no invoice and skips the download. If the download fails, path
    // stays empty and the PDF saved at submission is used, if there is one.
    if (!isFirstPrint && submitted->invoice) {
        // A reprint prints a fresh copy of the server's invoice.
        path = co_await downloadInvoice(submitted->invoice->pdf, submitted->invoice->invoiceId);
    }
    if (submitted->printCount->value() > 0
        && !co_await checkRight(QStringLiteral("VexaPOS_Multiple_Printing"))) {
        co_await showError(translated("already_printed"));
        co_return;
    }
    const bool printed = co_await printTransactionReceipt(submitted, path);
    if (printed) {
        submitted->printCount->setValue(submitted->printCount->value() + 1);
    }
}

QCoro::Task<bool> SalesTransactionController::printTransactionReceipt(std::shared_ptr<TransactionSubmittedState> submitted,
                                                                      std::optional<QString> path)
{
    // A freshly downloaded file takes precedence over the saved one. With neither, or when PDF
    // printing is not preferred, the receipt is built from the cart below.
    if (PrinterService::preferPdfPrinting() && (path || submitted->invoicePdfPath)) {
        // Chosen first: GCC 12 mishandles a conditional inside an awaited call.
        QString pdf = path ? *path : *submitted->invoicePdfPath;
        PrintedDocument receipt = PrintedDocument::receiptOf(submitted->transaction);
        co_return co_await m_printerService.printPdf(std::move(pdf), std::move(receipt));
    }
    const SalesTransactionViewModel &transaction = currentTransaction();
    // value() throws when no customer is selected, so the cart must still belong to this sale when
    // it is printed.
    const POSCustomer customer = transaction.selectedCustomer.value().value();
    // Either condition is enough: a sale queued after its online submission failed prints as
    // offline although the transaction is still online.
    const bool isOffline = !transaction.isOnline() || submitted->offline;
    co_return co_await m_printerService.printTransactionReceipt(transaction.cart, customer,
                                                                submitted->printCount->value() > 0, isOffline,
                                                                m_session->profileData().receiptPrintFormat,
                                                                submitted->transaction);
}

// Returns true whether or not there was a note to print; the printer's own result is not passed
// on.
QCoro::Task<bool> SalesTransactionController::printDeliveryNote()
{
    const auto submitted = ensureState<TransactionSubmittedState>();
    if (PrinterService::preferPdfPrinting() && submitted->deliveryNoteStandardOnlinePdf) {
        PrintedDocument note{PrintedDocument::DeliveryNote, PrintedDocument::receiptOf(submitted->transaction).number};
        co_await m_printerService.printPdf(*submitted->deliveryNoteStandardOnlinePdf, std::move(note));
    }
    co_return true;
}

QCoro::Task<> SalesTransactionController::validateStateAndPrint()
{
    // The state test comes on top of the flags because printReceipt works on a submitted state.
    const bool printable = validated.value() && currentTransaction().isOnline()
        && currentTransaction().hasCheckedOut.value() && std::dynamic_pointer_cast<TransactionSubmittedState>(state());
    if (!printable) {
        co_await showError(translated("cannot_print_receipt"));
        co_return;
    }
    co_await printReceipt(true);
}

QCoro::Task<std::optional<QString>> SalesTransactionController::downloadInvoice(QUrl address, QString invoiceId)
{
    // A relative address is resolved against the user's site, while an absolute one is used
    // unchanged.
    const QUrl url = m_userSession.site.resolved(address);
    const QPointer<SalesTransactionController> self(this);
    // Invoice INV-7 is saved as INV-7.pdf in the temporary directory. A failure yields an empty
    // result and a notice, so the submission goes on without a file.
    const auto file = co_await m_fileClient->streamFile(url, QDir::tempPath(), invoiceId + QStringLiteral(".pdf"));
    if (!self) {
        co_return std::nullopt;
    }
    if (!file) {
        m_dialogs.showSnackBar(translated("invoice_pdf_download_failed"), file.error().message);
        co_return std::nullopt;
    }
    co_return file->data;
}

// The invoice is taken by value, so it stays valid in the coroutine while suspended. No member is
// used after the await, so no QPointer is needed here; a failed download gives an empty result
// without a notice.
QCoro::Task<std::optional<QString>> SalesTransactionController::downloadDeliveryNote(DraftInvoiceOut invoice)
{
    if (!invoice.deliveryNoteStandardOnlinePdf) {
        co_return std::nullopt;
    }
    const QUrl url = m_userSession.site.resolved(*invoice.deliveryNoteStandardOnlinePdf);
    const QString name = invoice.invoiceId + QStringLiteral("_delivery_note.pdf");
    const auto file = co_await m_fileClient->streamFile(url, QDir::tempPath(), name);
    if (!file) {
        co_return std::nullopt;
    }
    co_return file->data;
}

QCoro::Task<bool> SalesTransactionController::clearCurrentTransactionAndReload(bool clearHeld, std::optional<bool> isOnline,
                                                                               bool showAlterDialog,
                                                                               bool warnAboutNonEmptyTransaction)
{
    const QPointer<SalesTransactionController> self(this);
    const bool cleared =
        co_await clearCurrentTransaction(clearHeld, isOnline, showAlterDialog, warnAboutNonEmptyTransaction);
    // The new transaction starts with the profile's default customer, whose balance the credit rules, the
    // customer cards and a credit sale's balance before read: left cleared, they would all read zero.
    if (self && cleared && currentTransaction().loadedState()) {
        co_await m_customerService->setCustomerBalance();
    }
    co_return cleared;
}

// Asks first if needed, then resets the screen and deletes the drafts. It returns false only when
// the cashier declines, with nothing changed by then.
QCoro::Task<bool> SalesTransactionController::clearCurrentTransaction(bool clearHeld, std::optional<bool> isOnline,
                                                                      bool showAlterDialog,
                                                                      bool warnAboutNonEmptyTransaction)
{
    // A submitted sale is booked, printed or not: clearing it loses nothing, and a question would only eat
    // the next scan.
    const bool submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(state()) != nullptr;
    const bool warn = warnAboutNonEmptyTransaction && !currentTransaction().isEmpty() && !submitted;
    if (warn && showAlterDialog) {
        Q_EMIT focusRequested(false);
        // Passing false while the transaction is online counts as switching; passing no value or
        // the present mode does not. A created state takes precedence in choosing the message,
        // even when switching.
        const bool switching = isOnline && *isOnline != currentTransaction().isOnline();
        // A stored sale the server did not book is deleted with the drafts; one whose submission failed
        // may be on the server and stays stored: say which.
        const auto created = std::dynamic_pointer_cast<TransactionCreatedState>(state());
        const QString message = translated(created     ? (created->submissionFailed ? "keep_unconfirmed_transaction"
                                                                                    : "discard_stored_transaction")
                                           : switching ? "toggle_transaction_online_status"
                                                       : "clear_transaction");
        const bool confirmed = co_await m_dialogs.confirm(message, translated("proceed"), translated("cancel"));
        if (!confirmed) {
            co_return false;
        }
    }
    clearTransaction(false, isOnline);
    co_await m_transactionManager->deleteDraftTransactions(clearHeld);
    co_return true;
}

// Puts the screen back to an empty sale. What is needed from the old transaction has to be read
// before resetCurrentTransaction, as currentTransaction() refers to the new one afterwards.
void SalesTransactionController::clearTransaction(bool forceReloadItems, std::optional<bool> isOnline)
{
    // A sale completed offline after its online submission failed leaves the till offline.
    const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(state());
    const bool stayOnline = currentTransaction().isOnline() && !(submitted && submitted->offline);
    // The offers go with their sale, before the next one's first change could find them applied; a
    // notice about them still up speaks of a sale that is gone.
    clearOffers();
    m_offersNoticeUp = false;
    // An explicit isOnline wins over the mode carried over. After an online sale that was
    // completed offline, stayOnline is false, so without an argument the next transaction starts
    // offline.
    m_session->resetCurrentTransaction(isOnline.value_or(stayOnline));
    // Gathers the reasons for a reload, so a search text and filters cleared together cause one
    // refresh, made after both are gone.
    bool reloadItems = forceReloadItems;
    if (!searchText.value().isEmpty()) {
        searchText.setValue({});
        reloadItems = true;
    }
    if (!m_itemService->filters.isEmpty()) {
        m_itemService->filters.clear();
        reloadItems = true;
    }
    if (reloadItems) {
        refreshItems();
    }
    notes.setValue({});
    needsReview.setValue(false);
    currentTransaction().hasCheckedOut.setValue(false);
    m_itemService->selectedItem.setValue(std::nullopt);
    m_cartService->selectedCartLine.setValue(nullptr);
    clearSelectedSalesPerson();
    resetDueDateToDefault();
    m_session->updateInvoiceId(std::nullopt);
    m_dueDateReadOnly = false;
    validated.setValue(false);
    // Fired last, so listeners find the fields above already reset.
    eventBus().fire(TransactionClearedEvent{});
}
