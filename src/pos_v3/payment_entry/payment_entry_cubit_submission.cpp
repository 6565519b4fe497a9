// Sending, recording and printing a payment entry.

#include "payment_entry_cubit.h"

#include "api/call_api.h"
#include "api/http_errors.h"
#include "api/json/json_model.h"
#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "file/download/stream_file_client.h"
#include "payment_entry_rules.h"
#include "pos/pos_controls.h"
#include "pos_shared/printer_service.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"

#include <QDir>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

// The request for the server and the row for the local store, built together from one snapshot so
// that shift, customer, mode and amount agree in both. sendSubmission needs the pair: an accepted
// entry stores the record alone, a waiting one stores the record with the request as JSON.
struct PaymentEntryCubit::Submission {
    SubmitPaymentEntryIn request;
    POSPaymentEntry record;
};

namespace
{
/// Lowers a flag of the state when the step ends, by any way out, while the cubit lives.
template<typename Lower>
class ScopeExit
{
public:
    explicit ScopeExit(Lower lower)
        : m_lower(std::move(lower))
    {
    }
    // Runs the callable on a normal return, an early co_return or an exception, because a local of
    // a coroutine is destroyed with its scope. Destructors are noexcept by default, so the
    // callable must not throw.
    ~ScopeExit() { m_lower(); }
    // Not copyable, since a copy would run the callable a second time.
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    Lower m_lower;
};
} // namespace

// Builds the request and the record from the current state and the user's open shift. Returns
// nullopt after telling the user why, when a choice or the open shift is missing; the caller then
// sends nothing and lowers isSubmitting.
QCoro::Task<std::optional<PaymentEntryCubit::Submission>> PaymentEntryCubit::prepareSubmission()
{
    // A copy, so that a choice changed while the shift is being read cannot mix into the entry
    // being built.
    const PaymentEntryState state = m_state;
    if (!state.selectedCustomer || !state.selectedModeOfPayment || !state.masterData) {
        m_services.dialogs.showToast(localized(u"select_customer_first"_s));
        co_return std::nullopt;
    }
    auto shifts = co_await m_session->dbController().getPOSShiftRepository();
    const std::optional<POSOpenShift> shift = co_await shifts.getOpenShift(m_userId);
    if (!shift) {
        co_await m_services.dialogs.showErrorDialog(localized(u"no_open_shift"_s));
        co_return std::nullopt;
    }
    QList<InvoiceAllocationIn> allocations;
    if (!state.isDepositMode) {
        for (const POSUnpaidInvoice &invoice : state.selectedInvoices) {
            const double allocated = invoice.allocatedAmount->value();
            // A ticked invoice gets zero when the amount ran out before reaching it; such invoices
            // are left out of the request.
            if (allocated != 0) {
                allocations.append({invoice.id.value_or(QString()), allocated});
            }
        }
    }
    const auto idOf = [](const std::optional<TitledItem> &item) {
        return item ? std::optional(item->id) : std::nullopt;
    };
    const QString modeOfPayment = state.selectedModeOfPayment->id.value_or(QString());
    const QString customer = state.selectedCustomer->idText();
    const QDateTime referenceDate = state.needsReference() ? state.referenceDate() : QDateTime::currentDateTime();
    SubmitPaymentEntryIn request = SubmitPaymentEntryIn::make(
        m_session->sessionProfileId(), modeOfPayment, customer, state.selectedMode, state.enteredAmount, referenceDate,
        state.isDepositMode ? idOf(state.selectedProject) : std::optional(QString()),
        state.isDepositMode ? idOf(state.selectedCostCenter) : std::optional(QString()), shift->id, allocations);
    request.referenceNumber = state.enteredReferenceNumber;
    POSPaymentEntry record{shift->id,
                           m_userId,
                           customer,
                           state.masterData->currency.id.value_or(QString()),
                           paymentModeName(state.selectedMode),
                           modeOfPayment,
                           state.enteredAmount,
                           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)};
    co_return Submission{std::move(request), std::move(record)};
}

// Runs the checks, then prepareSubmission and sendSubmission, holding isSubmitting up throughout.
// That flag is raised before the first suspension, so a second call made meanwhile returns at the
// first test.
QCoro::Task<> PaymentEntryCubit::submitPaymentEntry()
{
    if (m_state.isSubmitting || m_state.isSubmitted()) {
        co_return;
    }
    // Tested on the raw text and ahead of refusalKey: PaymentEntryRules::enteredAmount turns an
    // amount above the ceiling into 0, which refusalKey would report as short_paid_amount.
    if (Money::aboveCeiling(PosControls::reportedAmount(m_amountText))) {
        m_services.dialogs.showToast(Money::ceilingMessage());
        co_return;
    }
    if (const std::optional<QString> refusal = PaymentEntryRules::refusalKey(m_state)) {
        m_services.dialogs.showToast(localized(*refusal));
        co_return;
    }
    // The cubit may be destroyed during an await; the QPointer then reads null and the code after
    // the await must leave the members alone.
    const QPointer<PaymentEntryCubit> self(this);
    // The allocation the request carries is the one of this state.
    allocateInvoices();
    PaymentEntryState submitting = m_state;
    submitting.isSubmitting = true;
    emitState(std::move(submitting));
    std::exception_ptr error;
    try {
        auto prepare = prepareSubmission();
        std::optional<Submission> submission = co_await std::move(prepare);
        if (self && submission) {
            auto send = sendSubmission(std::move(*submission));
            co_await std::move(send);
        }
    } catch (...) {
        error = std::current_exception();
    }
    // sendSubmission lowers the flag itself on the outcomes it shows. This covers the rest, such
    // as a refusal in prepareSubmission or an exception, which would otherwise leave the screen
    // stuck as submitting.
    if (self && m_state.isSubmitting) {
        PaymentEntryState done = m_state;
        done.isSubmitting = false;
        emitState(std::move(done));
    }
    // Rethrown only now, so that the flag is already down when the caller sees the exception.
    if (error) {
        std::rethrow_exception(error);
    }
}

// Takes one of three ways: offline or not sent, the entry is stored to wait; failed otherwise, the
// error is shown and nothing is stored; accepted, it is recorded, its receipt put into the state
// and printed.
QCoro::Task<> PaymentEntryCubit::sendSubmission(Submission submission)
{
    const QPointer<PaymentEntryCubit> self(this);
    if (!m_services.offline.online()) {
        co_await storeForLater(std::move(submission));
        co_return;
    }
    // Local copies keep the client and the logger usable after the await, even if the cubit has
    // been destroyed by then.
    const auto client = m_client;
    const Logger logger = m_logger;
    std::optional<ApiResult<SubmitPaymentEntryOut>> result;
    // C++ forbids co_await inside a catch handler, so the handlers just note what happened and the
    // awaiting work follows below.
    std::exception_ptr error;
    bool neverLeft = false;
    try {
        result = co_await client->submitPaymentEntry(submission.request);
    } catch (const SocketError &socketError) {
        // Storing is limited to requests known not to have left. After a timeout, say, the server
        // may already hold the entry, and a later synchronisation would create it twice.
        neverLeft = socketError.requestNotSent();
        if (!neverLeft) {
            error = std::current_exception();
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (neverLeft) {
        logger.info(u"The payment entry could not reach the server; it is kept to be sent later"_s);
        if (self) {
            co_await storeForLater(std::move(submission));
        }
        co_return;
    }
    if (error) {
        result = std::unexpected(co_await CallApiDetail::failureFor(error));
    }
    if (!*result) {
        if (self) {
            PaymentEntryState failed = m_state;
            // Lowered before the dialog is awaited, because showErrorDialog completes only when
            // the user closes it.
            failed.isSubmitting = false;
            emitState(std::move(failed));
            co_await m_services.dialogs.showErrorDialog(result->error().message);
        }
        co_return;
    }
    // Accepted: recorded for the shift even if the screen has gone meanwhile.
    const POSPaymentEntryReceipt receipt = (*result)->data.toDomainModel();
    // Stays false when addPaymentEntry reports false or throws a std::exception. A local storage
    // failure must not hide that the server accepted the entry, so it is reported separately
    // below.
    bool recorded = false;
    try {
        auto store = co_await m_session->dbController().getPOSTransactionRepository();
        recorded = co_await store.addPaymentEntry(submission.record);
    } catch (const std::exception &storeError) {
        logger.error(u"The payment entry "_s + receipt.paymentEntryId + u" could not be recorded"_s,
                     QString::fromUtf8(storeError.what()));
    }
    if (!self) {
        co_return;
    }
    // The receipt is kept either way: the entry exists on the server and must not be sent again.
    PaymentEntryState submitted = m_state;
    submitted.isSubmitting = false;
    submitted.entryReceipt = receipt;
    emitState(std::move(submitted));
    if (!recorded) {
        m_logger.error(u"The payment entry "_s + receipt.paymentEntryId + u" is on the server but not recorded here"_s);
        const QString message = AppLocalizations::instance()->valueOfFormat(u"payment_entry_not_recorded_format"_s,
                                                                            {receipt.paymentEntryId});
        co_await m_services.dialogs.showErrorDialog(message);
    }
    // Checked again because the cubit may have gone while the error dialog was open.
    if (self) {
        co_await printReceipt();
    }
}

// Serialises the request and stores it beside the record. If storing throws, isStoredOffline stays
// unset and the exception travels through sendSubmission to submitPaymentEntry, which lowers
// isSubmitting and rethrows it.
QCoro::Task<> PaymentEntryCubit::storeForLater(Submission submission)
{
    const QPointer<PaymentEntryCubit> self(this);
    const QString request = QString::fromUtf8(writeJsonModel(submission.request).toJson());
    auto store = co_await m_session->dbController().getPOSTransactionRepository();
    co_await store.addWaitingPaymentEntry(submission.record, request);
    if (!self) {
        co_return;
    }
    PaymentEntryState stored = m_state;
    stored.isSubmitting = false;
    stored.isStoredOffline = true;
    emitState(std::move(stored));
    m_services.dialogs.showToast(localized(u"payment_entry_saved_offline"_s));
    co_await m_sync->refresh();
}

// Prints the receipt held in the state, so it can be called again for another copy; returns at
// once without a receipt or while a print is running.
QCoro::Task<> PaymentEntryCubit::printReceipt()
{
    if (!m_state.entryReceipt || m_state.isPrinting) {
        co_return;
    }
    const QPointer<PaymentEntryCubit> self(this);
    const POSPaymentEntryReceipt receipt = *m_state.entryReceipt;
    PaymentEntryState printing = m_state;
    printing.isPrinting = true;
    emitState(std::move(printing));
    // Covers the failed and abandoned prints. After a successful one the flag is already down when
    // this runs, so it emits nothing more. self is tested before m_state because the cubit may be
    // gone.
    const ScopeExit lower([this, self] {
        if (self && m_state.isPrinting) {
            PaymentEntryState done = m_state;
            done.isPrinting = false;
            emitState(std::move(done));
        }
    });
    bool printed = false;
    // The PDF way needs both the preference and a non-empty address in the receipt; otherwise the
    // receipt content itself is printed through the headless browser.
    if (!PrinterService::preferPdfPrinting() || !receipt.printFormatDesktop || receipt.printFormatDesktop->isEmpty()) {
        PrintedDocument document{PrintedDocument::PaymentReceipt, receipt.paymentEntryId};
        printed = co_await m_services.printer.printInHeadlessBrowser(receipt.receipt, std::move(document));
    } else {
        // Resolving against the site lets the server give a relative address.
        const QUrl address = m_site.resolved(*receipt.printFormatDesktop);
        auto download = m_fileClient->streamFile(address, QDir::tempPath(), receipt.paymentEntryId + u".pdf"_s);
        const ApiResult<QString> file = co_await std::move(download);
        if (!self) {
            co_return;
        }
        if (file) {
            PrintedDocument document{PrintedDocument::PaymentReceipt, receipt.paymentEntryId};
            printed = co_await m_services.printer.printPdf(file->data, std::move(document));
        } else {
            m_services.dialogs.showSnackbar(localized(u"invoice_pdf_download_failed"_s), file.error().message);
        }
    }
    if (self && printed) {
        PaymentEntryState counted = m_state;
        // Flag and counter change in one state, so observers do not see the print finished with
        // the old count.
        counted.isPrinting = false;
        ++counted.printCounter;
        emitState(std::move(counted));
    }
}
